// The registration window's filter panel and the sort by a column title.
// Both rebuild the table's SELECT and reopen it on the server: the count in
// the caption, the listings and the next sort see the same rows.

#include "registry/telas/TabelasAdmin.h"

#include "common/telas/ArrastaPainel.h"
#include "common/telas/Calendario.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/sys/Apresentador.h"
#include "platform/db/Conexao.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "schema/CarregaConfiguracao.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The date masks of the pages: the legal follow-up takes the time too.
QString MascaraData(const CampoFiltro& c) {
    // In a Qt mask each 9 demands a digit, and the part after the semicolon sets the blank mark.
    // The separators belong to the mask, so an untouched date field still returns its slashes from
    // text(). Testing the string for emptiness would not do, which is why SigaFiltrarClick asks
    // DataInformada.
    return c.condicao == CondicaoCampo::MomentoDesde || c.condicao == CondicaoCampo::MomentoAte
               ? QStringLiteral("99/99/9999 99:99;_")
               : QStringLiteral("99/99/9999;_");
}

// Works on its own copy of the text, since replace changes the string in place; a text without the
// marker comes back as it was.
QString ExtraConfigurado(QString texto) {
    return texto.replace(QStringLiteral("{extra1}"), ConfigGlobal.NomeExtra1);
}

}  // namespace

// Serves both the filter and the print panel. The action comes as a member pointer and runs on
// this window. An AbortoSilencioso thrown below it stops in the lambda instead of unwinding
// through Qt's event loop; other exceptions pass on.
QPushButton* TTabelasAdmin::botaoPainel(QWidget* painel, const char* nome, const char* texto, const char* dica,
                                        void (TTabelasAdmin::*acao)()) {
    auto* b = new QPushButton(QString::fromUtf8(texto), painel);
    b->setObjectName(QString::fromUtf8(nome));
    b->setToolTip(QString::fromUtf8(dica));
    connect(b, &QPushButton::clicked, this, [this, acao] {
        try {
            (this->*acao)();
        } catch (const AbortoSilencioso&) {
        }
    });
    return b;
}

// Builds one stacked page per entry of PaginasFiltro and leaves the panel hidden. Two maps tie it
// to the other methods: camposFiltro_ finds an input by component name, paginasFiltro_ finds a
// page's index by table. The first map serves all the pages together, so a component name stands
// for the input registered last under it.
void TTabelasAdmin::montaPainelFiltro() {
    PnFiltrar = new QFrame(this);
    PnFiltrar->setObjectName(QStringLiteral("PnFiltrar"));
    PnFiltrar->setFrameShape(QFrame::Box);
    PnFiltrar->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(PnFiltrar);
    l->setContentsMargins(0, 0, 0, 6);
    LbFiltro = new QLabel(QStringLiteral(" Filtrar"), PnFiltrar);
    LbFiltro->setObjectName(QStringLiteral("LbFiltro"));
    LbFiltro->setStyleSheet(QStringLiteral("background: #14305e; color: white; font-weight: bold; padding: 3px;"));
    l->addWidget(LbFiltro);
    ArrastaPeloTituloEFundo(LbFiltro, PnFiltrar);
    PgFiltro = new QStackedWidget(PnFiltrar);
    PgFiltro->setObjectName(QStringLiteral("PgFiltro"));
    for (const PaginaFiltroTabela& p : PaginasFiltro()) {
        // Created without a parent; the stacked widget takes ownership when the finished page is
        // added at the end of the loop.
        auto* pagina = new QWidget;
        pagina->setObjectName(QStringLiteral("PgFiltro_") + p.tabela);
        auto* f = new QFormLayout(pagina);
        f->setContentsMargins(8, 6, 8, 6);
        for (const CampoFiltro& c : p.campos) {
            QWidget* campo = nullptr;
            if (c.marca()) {
                campo = new QCheckBox(c.rotulo, pagina);
                // The check box carries its own caption, so the label side of the row stays empty.
                f->addRow(QString(), campo);
            } else {
                auto* e = new QLineEdit(c.inicial, pagina);
                if (c.data()) {
                    e->setInputMask(MascaraData(c));
                } else {
                    // Typed in capitals, as the tables keep their names.
                    connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                        // setText sends the cursor to the end, so its place is kept and put back:
                        // a "b" typed inside "AC" gives "AbC" with the cursor at 2, and after
                        // "ABC" is set it returns to 2, not 3. textEdited answers to the user's
                        // typing and not to setText, so the handler does not call itself.
                        const int pos = e->cursorPosition();
                        e->setText(t.toUpper());
                        e->setCursorPosition(pos);
                    });
                }
                campo = e;
                // The period's two dates have a calendar beside them.
                const char* icone = c.componente == u"EdInicio" ? "Image4" : c.componente == u"EdFim" ? "Image5" : nullptr;
                if (icone) {
                    auto* linha = new QHBoxLayout;
                    linha->setContentsMargins(0, 0, 0, 0);
                    linha->addWidget(e, 1);
                    auto* calendario = new QToolButton(pagina);
                    calendario->setObjectName(QString::fromLatin1(icone));
                    calendario->setIcon(QIcon::fromTheme(QStringLiteral("x-office-calendar"),
                                                         QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
                    calendario->setToolTip(QStringLiteral("Calendário"));
                    // Clicking the calendar leaves the keyboard focus where it was.
                    calendario->setFocusPolicy(Qt::NoFocus);
                    connect(calendario, &QToolButton::clicked, this, [e, calendario] {
                        // The lower left corner of the button, in screen coordinates.
                        // AbreCalendario receives y before x.
                        const QPoint p = calendario->mapToGlobal(QPoint(0, calendario->height()));
                        AbreCalendario(e, nullptr, p.y(), p.x());
                    });
                    linha->addWidget(calendario);
                    f->addRow(c.rotulo, linha);
                } else {
                    f->addRow(c.rotulo, campo);
                }
            }
            campo->setObjectName(c.componente);
            camposFiltro_.insert(c.componente, campo);
        }
        // addWidget returns the page's index in the stack, which FiltroClick later looks up by
        // table name.
        paginasFiltro_.insert(p.tabela, PgFiltro->addWidget(pagina));
    }
    l->addWidget(PgFiltro);
    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 0, 8, 0);
    botoes->addWidget(botaoPainel(PnFiltrar, "SigaFiltrar", "Siga", "Executar", &TTabelasAdmin::SigaFiltrarClick));
    botoes->addWidget(botaoPainel(PnFiltrar, "FtCancelar", "Cancelar", "", &TTabelasAdmin::FtCancelarClick));
    botoes->addWidget(botaoPainel(PnFiltrar, "SaidaFiltrarBordero", "Esc", "Saída",
                                  &TTabelasAdmin::SaidaFiltrarClick));
    l->addLayout(botoes);
    PnFiltrar->hide();
    if (TImageGen* b = botao(QStringLiteral("BtFiltro"))) b->setToolTip(QStringLiteral("Filtrar"));
}

// TabGen can hold one table or another, so its table is read from the SELECT it has open; another
// dataset is known by its own name, in lower case. Empty when no dataset is on show, and the
// filter methods then find no page to work with.
QString TTabelasAdmin::TabelaAtual() const {
    if (!consulta_) return QString();
    if (consulta_ == &tabela_->TabGen) return TabelaDoSql(consulta_->sql());
    return consulta_->nome().toLower();
}

// Collects the page's inputs as texts by component name. A ticked box becomes "S" and an unticked
// one an empty text, so it reads like a field left blank. A component without a widget gets no
// entry, and a later value() on it is empty as well.
QHash<QString, QString> TTabelasAdmin::valoresFiltro(const PaginaFiltroTabela& p) const {
    QHash<QString, QString> v;
    for (const CampoFiltro& c : p.campos) {
        QWidget* w = camposFiltro_.value(c.componente);
        if (auto* e = qobject_cast<QLineEdit*>(w)) v.insert(c.componente, e->text());
        else if (auto* k = qobject_cast<QCheckBox*>(w)) v.insert(c.componente, k->isChecked() ? QStringLiteral("S") : QString());
    }
    return v;
}

void TTabelasAdmin::FiltroClick() {
    // Reset first, because an earlier opening may have left the extra field's name in the title.
    LbFiltro->setText(QStringLiteral(" Filtrar"));
    const PaginaFiltroTabela* p = PaginaFiltroDe(TabelaAtual());
    if (!p) return;
    PgFiltro->setCurrentIndex(paginasFiltro_.value(p->tabela));
    // The panel takes the size of the page shown, not of the largest page.
    for (int i = 0; i < PgFiltro->count(); ++i)
        PgFiltro->widget(i)->setSizePolicy(i == PgFiltro->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                           i == PgFiltro->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    PnFiltrar->setMinimumWidth(320);
    // The extra table's page bears the configured name of the extra field.
    if (p->tabela == u"extra1") LbFiltro->setText(u' ' + ConfigGlobal.NomeExtra1);
    // Must follow the size policies and the title, which decide the size, and come before the
    // move, which centres the panel by its final width and height.
    PnFiltrar->adjustSize();
    QWidget* foco = p->campos.empty() ? nullptr : camposFiltro_.value(p->campos.front().componente);
    // Centred in the window but kept from negative coordinates: with the panel 320 wide, a window
    // of 1000 gives x = 340, and one of 300 would give -10 and is held at 0.
    PnFiltrar->move(std::max(0, (width() - PnFiltrar->width()) / 2), std::max(0, (height() - PnFiltrar->height()) / 2));
    PnFiltrar->setEnabled(true);
    PnFiltrar->show();
    PnFiltrar->raise();
    if (foco) foco->setFocus();
}

// The common road for filtering, cancelling and sorting. False means there is no dataset or it did
// not open, and the callers then leave caption and highlight alone; true also covers a SELECT that
// brought no rows. Layout and pickups are set up again after the opening, as the fields may be
// new.
bool TTabelasAdmin::reabre(Consulta* q, const QString& sql, const QString& tabela) {
    if (!q) return false;
    Conexao* conexao = q->conexao() ? q->conexao() : &FormProceda->ZelvarRede;
    AbreSql(*q, *conexao, sql);
    if (!q->ativo()) return false;
    q->primeiro();
    // MontaTabela is run for the generic dataset alone, and needs the table name from the caller;
    // named datasets pass an empty one.
    if (q == &tabela_->TabGen && !tabela.isEmpty()) tabela_->MontaTabela(tabela);
    aplicaLayout();
    MontaPickup();
    return true;
}

void TTabelasAdmin::SigaFiltrarClick() {
    const PaginaFiltroTabela* p = PaginaFiltroDe(TabelaAtual());
    if (!p || !consulta_) return;
    const QHash<QString, QString> valores = valoresFiltro(*p);
    // Dates are read before anything is sent: a date that cannot be read is
    // refused on its field and the run ends there.
    for (const CampoFiltro& c : p->campos) {
        // A date left blank is no error: it is passed over here and goes on to the condition
        // builder as it stands.
        if (!c.data() || !DataInformada(valores.value(c.componente))) continue;
        const QString texto = valores.value(c.componente);
        // The check takes the day part alone: "31/12/2024 08:30" is cut to "31/12/2024", ten
        // characters.
        ValidaData(texto.left(10), c.rotulo, camposFiltro_.value(c.componente));
    }
    // Emptied after the dates have been checked, so a refused date leaves the earlier condition in
    // place.
    CondicaoFiltro.clear();
    DescricaoFiltro.clear();
    const QString condicao = MontaCondicaoFiltro(*p, valores);
    // A page that insists on a condition closes its panel here without sending a SELECT. The
    // others go on with the empty condition.
    if (condicao.isEmpty() && p->exigeCondicao) {
        SaidaFiltrarClick();
        return;
    }
    CondicaoFiltro = condicao;
    // A page without a named dataset belongs to the generic one. The comparison that follows
    // ensures that the SELECT is opened in the dataset the window is showing.
    Consulta* q = p->conjunto.isEmpty() ? &tabela_->TabGen : tabela_->conjunto(p->conjunto);
    if (q != consulta_) return;
    const QString sql = SqlFiltro(*p, CondicaoFiltro, OrdemTabela);
    if (!reabre(q, sql, p->conjunto.isEmpty() ? p->tabela : QString())) return;
    cabecalho_->defineDestaque(0, QColor(0, 128, 0), Qt::white);
    // The count is taken after the reopening, so it is that of the filtered rows.
    // SaidaFiltrarClick comes last because it derives the button's hint from CondicaoFiltro.
    setWindowTitle(ExtraConfigurado(p->prefixo) + QString::number(q->totalRegistros()) + QStringLiteral(" Registro(s)"));
    SaidaFiltrarClick();
}

// Drops the condition and brings the rows back by one of two roads: a named dataset gets a SELECT
// rebuilt from its name with an empty condition and the current OrdemTabela, the generic one its
// opening statement. The condition is cleared first, so the exit at the end sets the hint back to
// "Filtrar".
void TTabelasAdmin::FtCancelarClick() {
    CondicaoFiltro.clear();
    for (const char* nome : {"EdEmpresa", "EdInicio", "EdFim"})
        if (auto* e = qobject_cast<QLineEdit*>(camposFiltro_.value(QString::fromUtf8(nome)))) e->clear();
    if (consulta_ && consulta_ != &tabela_->TabGen) {
        const QString nome = consulta_->nome().toLower();
        if (reabre(consulta_, SqlTabelaOrdenada(nome, QString(), OrdemTabela), QString()))
            setWindowTitle(QStringLiteral("Tabela de ") + PrimeiraMaiuscula(nome) + QStringLiteral(" - ") +
                           QString::number(consulta_->totalRegistros()) + QStringLiteral(" Registro(s)"));
    } else if (consulta_ && !sqlAbertura_.isEmpty()) {
        // The generic table goes back to its opener's own statement, so the
        // grid never stays filtered behind a button that says "Filtrar".
        if (reabre(consulta_, sqlAbertura_, TabelaDoSql(sqlAbertura_)))
            setWindowTitle(LegendaContagem(TituloTabela, consulta_->totalRegistros()));
    }
    cabecalho_->defineDestaque(ColunaClicada, QColor(0, 128, 0), Qt::white);
    SaidaFiltrarClick();
}

// The exit of both panels: the print panel's Esc button comes here too. That is why it also hides
// PnImprimir, found by object name, and enables the controls that ImprimirClick disabled before
// showing its list. The hint is worked out from CondicaoFiltro, which has to be settled before the
// call.
void TTabelasAdmin::SaidaFiltrarClick() {
    PnFiltrar->hide();
    if (QWidget* impressao = findChild<QWidget*>(QStringLiteral("PnImprimir"))) impressao->hide();
    if (consulta_) consulta_->habilitaControles();
    if (TImageGen* b = botao(QStringLiteral("BtFiltro")))
        b->setToolTip(CondicaoFiltro.isEmpty() ? QStringLiteral("Filtrar") : QStringLiteral("Filtro ativo"));
    FocaCampo(Grid1, QStringLiteral("N"));
}

// ---- sorting --------------------------------------------------------------------------------------

void TTabelasAdmin::Grid1TitleClick(int coluna) {
    if (!consulta_ || !modelo_ || !consulta_->ativo()) return;
    // The grid's column number is not the field's index; a negative answer means that no field
    // stands behind the column, and there is nothing to sort.
    const int indice = modelo_->campoDaColuna(coluna);
    if (indice < 0) return;
    ColunaClicada = coluna;
    // Held as a copy, so the definition remains valid when the dataset is reopened further down.
    const DefinicaoCampo def = consulta_->definicoes()[indice];
    const QString campo = def.nome;
    // The name goes into the order clause unquoted, so one that is not a valid identifier ends the
    // sort here.
    if (!IdentificadorSqlValido(campo)) return;
    // Reopening would lose a row being edited or inserted, so the user is asked first. An answer
    // other than "SIM" leaves the row in its edit state; with "SIM" the edit is cancelled before
    // the SELECT is replaced.
    if (consulta_->estado() == EstadoConsulta::Edicao || consulta_->estado() == EstadoConsulta::Insercao) {
        const QString modo = Status[0] ? Status[0]->text() : QString();
        if (Mensagem(UsuarioLogado + QStringLiteral(", Atenção. você clicou no barra de títulos ") + u'[' + campo +
                         QStringLiteral("] para ordenar por este campo porém  você está no modo de ") + u'[' + modo +
                         QStringLiteral("] de itens, se o sistema ordenar pelo título que ") +
                         QStringLiteral("clicou os dados alterados serão perdidos, confirma operação ?"),
                     QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM") {
            FocaCampo(Grid1, QStringLiteral("N"));
            return;
        }
        consulta_->cancela();
    }
    const bool generico = consulta_ == &tabela_->TabGen;
    const QString tabela = TabelaAtual();
    // A looked-up name is sorted through a join of the table that holds it
    // (the customer history), or by its id column when the row has one.
    if (def.calculado) {
        if (generico && tabela == u"ocorreuhst") {
            static const struct {
                const char* coluna;
                const char* juncao;
                const char* ordem;
            } juncoes[] = {
                {"nomecliente", " inner join cliente on ocorreuhst.id_cliente=cliente.id_cliente ", "cliente.fantasia"},
                {"nomeocorrencia", " inner join taboco on ocorreuhst.id_ocorrencia=taboco.recno ", "taboco.Ocorrencia"},
                {"apelidovendedor", " inner join vendedor on ocorreuhst.id_vendedor=vendedor.id_vendedor ",
                 "vendedor.apelido"},
            };
            for (const auto& j : juncoes) {
                // The title's field is matched to its join without regard to case; a calculated
                // column outside the list leaves the rows as they are.
                if (campo.compare(QString::fromUtf8(j.coluna), Qt::CaseInsensitive) != 0) continue;
                ColunaDestaque = ColunaClicada;
                // The join takes the place between table name and order clause that CondicaoFiltro
                // fills in the other statements. For nomecliente the SELECT reads "select * from
                // ocorreuhst", the join with cliente, then "order by cliente.fantasia".
                CondicaoFiltro = QString::fromUtf8(j.juncao);
                // Read before the reopening, which moves to the first row; localiza then returns
                // to the record the user was on.
                const Campo r = consulta_->campoSeExiste(u"recno");
                const QString recno = r.valido() ? r.comoTexto() : QString();
                const QString titulo = windowTitle();
                if (reabre(consulta_, QStringLiteral("select * from ocorreuhst ") + CondicaoFiltro +
                                          QStringLiteral(" order by ") + QString::fromUtf8(j.ordem),
                           tabela)) {
                    cabecalho_->defineDestaque(ColunaDestaque, QColor(0, 128, 0), Qt::white);
                    setWindowTitle(titulo);
                    if (!recno.isEmpty()) consulta_->localiza(QStringLiteral("recno"), recno, LocalizaSemCaixa);
                }
                FocaCampo(Grid1, QStringLiteral("N"));
                return;
            }
            return;
        }
        const QString id = QStringLiteral("id_") + campo;
        if (consulta_->temCampo(id)) {
            // The name is taken from the definitions, so OrdemTabela holds the field's own
            // spelling and not the one put together from the title.
            OrdemTabela = consulta_->definicoes()[consulta_->indiceCampo(id)].nome;
            return;
        }
        Mensagem(UsuarioLogado + QStringLiteral(", esta celula não permite ordenação !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, 0, 0, 0, Grid1);
        return;
    }
    const QString titulo = windowTitle();
    OrdemTabela = campo;
    if (generico) {
        const Campo r = consulta_->campoSeExiste(u"recno");
        // With no rows there is no record to return to, and the empty text skips the later search.
        const QString recno = r.valido() && !consulta_->vazio() ? r.comoTexto() : QString();
        // The statement up to its order clause keeps the filter, a join or a
        // group clause of the current SELECT.
        QString base = consulta_->sql();
        // From "select * from grupo where ativo=1 Order By nome", the part before "Order By" is
        // kept and a click on codigo adds " order by codigo". Without the cut a second click would
        // leave two order clauses.
        const int ordem = base.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
        if (ordem >= 0) base = base.left(ordem);
        ColunaDestaque = ColunaClicada;
        if (reabre(consulta_, base + QStringLiteral(" order by ") + campo, tabela)) {
            cabecalho_->defineDestaque(ColunaDestaque, QColor(0, 128, 0), Qt::white);
            if (!recno.isEmpty()) consulta_->localiza(QStringLiteral("recno"), recno, LocalizaSemCaixa);
        }
    } else {
        // A named dataset has its SELECT put together again from table, condition and order
        // instead of being cut from the current text. An empty condition merely leaves extra
        // spaces.
        if (reabre(consulta_, QStringLiteral("select * from ") + tabela + u' ' + CondicaoFiltro +
                                  QStringLiteral(" order by ") + OrdemTabela,
                   QString()))
            cabecalho_->defineDestaque(ColunaClicada, QColor(0, 128, 0), Qt::white);
    }
    // The caption saved before the reopening is put back, since a sort does not change which rows
    // are counted.
    setWindowTitle(titulo);
    FocaCampo(Grid1, QStringLiteral("N"));
}
