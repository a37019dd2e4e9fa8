// The price tables on the registration window: the adjustment panel under
// the items of the current table and the import of a company's products.
// The work itself is registry/TabelasPreco (one transaction per run); here
// the questions, the messages and the gauge.

#include "registry/telas/TabelasAdmin.h"

#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Formularios.h"
#include "registry/TabelasPreco.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds the price panel and runs its three jobs: a percentage change, a recalculation from cost
// or margin, and the import of stock products. Each run goes the same way: the current grid record
// is checked, the user must answer SIM, the gauge is reset and shown, the job reports its progress
// to it, and then the panel is tidied up before a failure is told. The company, the table code and
// the header percentage come from the grid's current record, so that record decides which table is
// changed. Slots connected through this wrapper end quietly on AbortoSilencioso, which would
// otherwise leave a Qt slot as an exception.
void Executa(const std::function<void()>& f) {
    try {
        f();
    } catch (const AbortoSilencioso&) {
    }
}

// The caption that toggles the margin box.
class RotuloClicavel : public QLabel {
public:
    // The callback is kept by the label and may be empty, in which case a click does nothing.
    RotuloClicavel(const QString& texto, QWidget* pai, std::function<void()> clique)
        : QLabel(texto, pai), clique_(std::move(clique)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The base class handles the release first; only the left button then runs the callback.
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && clique_) clique_();
    }

private:
    std::function<void()> clique_;
};

// A null, closed or empty query and an unknown field all give an empty text, so callers can pass
// the grid's query unchecked and let the header check deal with the blanks.
QString Texto(Consulta* c, const char* campo) {
    if (!c || !c->ativo() || c->vazio()) return QString();
    const Campo f = c->campoSeExiste(QString::fromLatin1(campo));
    return f.valido() ? f.comoTexto() : QString();
}

}  // namespace

// The controls are children of the panel and the panel of PgQuery, so Qt's parent ownership frees
// them. The panel ends hidden, and showing it is left to other code.
void TTabelasAdmin::montaPainelPreco() {
    PnAjustarPreco = new QFrame(PgQuery);
    PnAjustarPreco->setObjectName(QStringLiteral("PnAjustarPreco"));
    auto* l = new QHBoxLayout(PnAjustarPreco);
    l->setContentsMargins(2, 0, 2, 2);
    l->addWidget(new QLabel(QStringLiteral("% ajuste preço"), PnAjustarPreco));
    EdAjustePrecoSinal = new QLineEdit(QStringLiteral("+"), PnAjustarPreco);
    EdAjustePrecoSinal->setObjectName(QStringLiteral("EdAjustePrecoSinal"));
    EdAjustePrecoSinal->setMaxLength(1);
    EdAjustePrecoSinal->setFixedWidth(22);
    // textEdited comes only from the user's typing, so the setText in the slot does not call the
    // slot again.
    connect(EdAjustePrecoSinal, &QLineEdit::textEdited, EdAjustePrecoSinal,
            [this](const QString& t) { EdAjustePrecoSinal->setText(t.toUpper()); });
    EdAjustePreco = new QLineEdit(QStringLiteral("0,00"), PnAjustarPreco);
    EdAjustePreco->setObjectName(QStringLiteral("EdAjustePreco"));
    EdAjustePreco->setFixedWidth(70);
    EdAjustePreco->setAlignment(Qt::AlignRight);
    CkMargemLucro = new QCheckBox(PnAjustarPreco);
    CkMargemLucro->setObjectName(QStringLiteral("CkMargemLucro"));
    LbMargemLucro = new RotuloClicavel(QStringLiteral("em função da margem de lucro"), PnAjustarPreco,
                                       [this] { LbMargemLucroClick(); });
    BtAjusteSiga = new QPushButton(QStringLiteral("Ajustar"), PnAjustarPreco);
    BtAjusteSiga->setObjectName(QStringLiteral("BtAjusteSiga"));
    BtAjusteSiga->setToolTip(QStringLiteral("Ajusta o preço de venda pelo % x Preço de custo"));
    BtImportarAux = new QPushButton(QStringLiteral("Importar"), PnAjustarPreco);
    BtImportarAux->setObjectName(QStringLiteral("BtImportarAux"));
    BtImportarAux->setToolTip(QStringLiteral("Importar cadastro de estoque"));
    GaugePreco = new QProgressBar(PnAjustarPreco);
    GaugePreco->setObjectName(QStringLiteral("GaugePreco"));
    GaugePreco->hide();
    // The order of this list is the order from left to right on the panel. The casts give the
    // braces one element type, which the loop needs in order to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(EdAjustePrecoSinal), static_cast<QWidget*>(EdAjustePreco),
                       static_cast<QWidget*>(CkMargemLucro), static_cast<QWidget*>(LbMargemLucro),
                       static_cast<QWidget*>(BtAjusteSiga), static_cast<QWidget*>(BtImportarAux),
                       static_cast<QWidget*>(GaugePreco)})
        l->addWidget(w);
    l->addStretch();
    // Index 1 puts the panel second in the page, after the layout's first item. A page whose
    // layout is not a QVBoxLayout gets no insertion.
    if (auto* lq = qobject_cast<QVBoxLayout*>(PgQuery->layout())) lq->insertWidget(1, PnAjustarPreco);
    // editingFinished fires on Enter as well as on loss of focus, so leaving either box runs its
    // handler; for the percentage box that means the whole adjustment with its question.
    connect(EdAjustePrecoSinal, &QLineEdit::editingFinished, this, [this] { Executa([this] { EdAjustePrecoSinalExit(); }); });
    connect(EdAjustePreco, &QLineEdit::editingFinished, this, [this] { Executa([this] { EdAjustePrecoExit(); }); });
    connect(BtAjusteSiga, &QPushButton::clicked, this, [this] { Executa([this] { BtAjusteSigaClick(); }); });
    connect(BtImportarAux, &QPushButton::clicked, this, [this] { Executa([this] { BtImportarAuxClick(); }); });
    PnAjustarPreco->hide();
}

// The box takes back what SinalAjustePreco makes of the typed sign, and the focus goes on to the
// percentage, whose own exit starts the adjustment.
void TTabelasAdmin::EdAjustePrecoSinalExit() {
    EdAjustePrecoSinal->setText(SinalAjustePreco(EdAjustePrecoSinal->text()));
    EdAjustePreco->setFocus();
}

void TTabelasAdmin::LbMargemLucroClick() { CkMargemLucro->setChecked(!CkMargemLucro->isChecked()); }

// Gathers the three header fields of the current record and lets ConfereCabecalhoPreco judge them.
// An empty message means accepted; otherwise the user has been told by the time false is returned,
// so callers simply leave. With selecionaColuna the grid also moves to the column at fault.
bool TTabelasAdmin::confereCabecalhoPreco(bool selecionaColuna) {
    Consulta* q = consultaGrade();
    const CabecalhoTabelaPreco c{Texto(q, "Empresa"), Texto(q, "TabelaCodigo"), Texto(q, "ajustepercentual")};
    const RecusaTabelaPreco r = ConfereCabecalhoPreco(c);
    if (r.mensagem.isEmpty()) return true;
    if (selecionaColuna && modeloGrade()) {
        const int col = IndexFieldGrid(r.coluna);
        // A position below zero is taken as row 0, so the index stays on a real row of a filled
        // grid.
        if (col >= 0) Grid1->setCurrentIndex(modeloGrade()->index(std::max(0, q ? q->posicaoAtual() : 0), col));
    }
    Mensagem(UsuarioLogado + r.mensagem, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, Grid1);
    return false;
}

// Runs after success and failure alike, and before the failure message, so the gauge is already
// gone when that message appears.
void TTabelasAdmin::terminaFerramentaPreco() {
    GaugePreco->hide();
    Tabela().Scroll(consultaGrade());
    FocaCampo(DbgQuery, QStringLiteral("N"));
}

namespace {

// A run that failed changed nothing: said so, with the reason (the server's
// words are the activity log's).
void AvisaFalhaPreco(const ResultadoTabelaPreco& r, QWidget* foco) {
    // Success is silent; callers pass each result here without testing it.
    if (r.ok) return;
    Mensagem(UsuarioLogado + QStringLiteral(", a operação falhou e nenhum preço da tabela foi alterado: ") + r.motivo +
                 QStringLiteral(" !!!"),
             QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, foco);
}

}  // namespace

// The percentage is normalised in the box first, because the run further down reads it back from
// there. Any answer but SIM returns the focus to the items with no price touched.
void TTabelasAdmin::EdAjustePrecoExit() {
    EdAjustePreco->setText(PercentualAjustePreco(EdAjustePreco->text()));
    if (!confereCabecalhoPreco(false)) return;
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja ajustar preço de venda ") +
                     QStringLiteral("em todos os produtos desta tabela ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM") {
        FocaCampo(DbgQuery, QStringLiteral("N"));
        return;
    }
    GaugePreco->setValue(0);
    GaugePreco->show();
    // The maximum is set before the value because QProgressBar ignores a value outside its range:
    // with 250 items, step 150 would be lost while the maximum was still the default 100.
    auto progresso = [this](int feitos, int total) {
        GaugePreco->setMaximum(total);
        GaugePreco->setValue(feitos);
    };
    // The sign goes through SinalAjustePreco again here, so the run does not depend on the sign
    // box having been left first.
    const ResultadoTabelaPreco r =
        AjustaPrecoPercentual(FormProceda->ZelvarRede, Texto(consultaGrade(), "TabelaCodigo"),
                              SinalAjustePreco(EdAjustePrecoSinal->text()), EdAjustePreco->text(), progresso);
    terminaFerramentaPreco();
    AvisaFalhaPreco(r, DbgQuery);
}

// The margin box picks the calculation: ticked, prices follow each product's profit margin over
// cost; unticked, cost price and the header's percentage. Both branches ask first and show the
// gauge only after SIM, so the early returns leave no gauge behind.
void TTabelasAdmin::BtAjusteSigaClick() {
    EdAjustePreco->setText(PercentualAjustePreco(EdAjustePreco->text()));
    if (!confereCabecalhoPreco(true)) return;
    Consulta* q = consultaGrade();
    const QString tabela = Texto(q, "TabelaCodigo");
    auto progresso = [this](int feitos, int total) {
        GaugePreco->setMaximum(total);
        GaugePreco->setValue(feitos);
    };
    ResultadoTabelaPreco r;
    if (CkMargemLucro->isChecked()) {
        if (Mensagem(UsuarioLogado + QStringLiteral(", deseja ajustar preço de venda ") +
                         QStringLiteral("em todos os produtos em função da margem de lucro x o preço de custo ?"),
                     QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
            return;
        GaugePreco->setValue(0);
        GaugePreco->show();
        r = AjustaPrecoMargem(FormProceda->ZelvarRede, tabela, progresso);
    } else {
        if (Mensagem(UsuarioLogado + QStringLiteral(", deseja ajustar preço de venda ") +
                         QStringLiteral("em todos os produtos calculando o preço de custo x % de ajuste ?"),
                     QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
            return;
        // The percentage comes from the record's ajustepercentual column, not from the panel's
        // box.
        const double p = AjusteDoCabecalho({Texto(q, "Empresa"), tabela, Texto(q, "ajustepercentual")});
        // Written as a negation so that a NaN is refused along with zero and negatives: 0 stops
        // here, 12.5 goes on. The grid is moved to the column to be filled in before the message.
        if (!(p > 0)) {
            const int col = IndexFieldGrid(QStringLiteral("ajustepercentual"));
            if (col >= 0 && modeloGrade()) Grid1->setCurrentIndex(modeloGrade()->index(std::max(0, q->posicaoAtual()), col));
            Mensagem(UsuarioLogado + QStringLiteral(", % de ajuste não pode ficar em branco !!!"),
                     QStringLiteral("Responda-me"));
            return;
        }
        GaugePreco->setValue(0);
        GaugePreco->show();
        r = AjustaPrecoCusto(FormProceda->ZelvarRede, tabela, p, progresso);
    }
    terminaFerramentaPreco();
    AvisaFalhaPreco(r, DbgQuery);
}

// Needs an accepted header, since the company whose products are brought in and the table that
// receives them are both read from the current record.
void TTabelasAdmin::BtImportarAuxClick() {
    if (!confereCabecalhoPreco(false)) return;
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja importar o cadastro de ") +
                     QStringLiteral("estoque para essa tabela ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return;
    GaugePreco->setValue(0);
    GaugePreco->show();
    // The call returns only with its result; meanwhile the callback moves the gauge, again with
    // the maximum ahead of the value.
    const ResultadoTabelaPreco r = ImportaEstoqueTabelaPreco(
        FormProceda->ZelvarRede, Texto(consultaGrade(), "Empresa"), Texto(consultaGrade(), "TabelaCodigo"),
        [this](int feitos, int total) {
            GaugePreco->setMaximum(total);
            GaugePreco->setValue(feitos);
        });
    terminaFerramentaPreco();
    AvisaFalhaPreco(r, DbgQuery);
}
