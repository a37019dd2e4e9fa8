/*
 * Runs a three-tab dialog that settles open entries in bulk or from a bank's return file. The
 * constructor only builds the widgets; MontaBaixaMultipla must follow, because it stores the kind
 * of entry and loads the lists. On the first tab pedido() gathers the fields into a request,
 * BaixaMultipla does the settling, and the dialog closes when something was settled. On the second
 * tab the file, the account and the posting accounts go to LerRetornoBaixa, whose report lines
 * fill the third tab while the dialog stays open.
 */
#include "finance/telas/BaixaMultiplaTela.h"

#include "finance/RetornoBoletos.h"
#include <QFileDialog>
#include <QFileInfo>

#include "common/telas/Calendario.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/sys/Caminhos.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The blank first item, when asked for, makes "nothing chosen" possible and is what the box shows
// at first. Without it the first value read is already selected.
QStringList Lista(Conexao& c, const QString& sql, bool branco) {
    QStringList itens = ValoresSql(sql, &c);
    if (branco) itens.prepend(QString());
    return itens;
}

}  // namespace

// The lists stay empty here, except the fixed entry types of `MultiTipo`, since the kind of entry
// is not known yet.
TBaixaMultipla::TBaixaMultipla(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("BaixaMultipla"));
    setWindowTitle(QStringLiteral("Baixa multipla"));
    auto* raiz = new QVBoxLayout(this);
    Paginas = new QTabWidget(this);
    raiz->addWidget(Paginas);

    // Created without a parent: addTab further down hands the page to the tab widget, which then
    // owns it. The other two pages work the same way.
    auto* pg = new QWidget;
    auto* v = new QVBoxLayout(pg);
    auto* filtro = new QGroupBox(QStringLiteral(" Caracteristicas dos Eventos a serem Baixados "), pg);
    auto* g = new QGridLayout(filtro);
    // Takes the member pointer by reference and fills it, returning the small container of field
    // and calendar button that goes into the grid. The object name matters: SigaMultiBaixaClick
    // finds a field by it.
    auto data = [this](QLineEdit*& e, const char* nome, QWidget* pai) {
        auto* w = new QWidget(pai);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        e = new QLineEdit(w);
        e->setObjectName(QString::fromUtf8(nome));
        // With this mask an untouched field does not read as empty: its text is "//", the
        // separators alone, and pedido() passes it on like that.
        e->setInputMask(QStringLiteral("99/99/9999"));
        auto* b = new QToolButton(w);
        b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("Calendário"));
        h->addWidget(e);
        h->addWidget(b);
        // The pointer itself is copied into the click handler, which runs long after this lambda
        // and its parameters are gone.
        QLineEdit* edit = e;
        connect(b, &QToolButton::clicked, this, [edit] { AbreCalendario(edit, nullptr, 0, 0); });
        return w;
    };
    auto combo = [](QComboBox*& c, const char* nome, QWidget* pai) {
        c = new QComboBox(pai);
        c->setObjectName(QString::fromUtf8(nome));
        return c;
    };
    MultiDocumento = new QLineEdit(filtro);
    MultiDocumento->setObjectName(QStringLiteral("MultiDocumento"));
    g->addWidget(new QLabel(QStringLiteral(" Número do Documento"), filtro), 0, 0);
    g->addWidget(MultiDocumento, 1, 0);
    g->addWidget(new QLabel(QStringLiteral(" Vencimento Começo"), filtro), 0, 1);
    g->addWidget(data(InicioMultiVencimento, "InicioMultiVencimento", filtro), 1, 1);
    g->addWidget(new QLabel(QStringLiteral(" Vencimento Fim"), filtro), 0, 2);
    g->addWidget(data(FimMultiVencimento, "FimMultiVencimento", filtro), 1, 2);
    LbMulti = new QLabel(filtro);
    g->addWidget(LbMulti, 2, 0);
    g->addWidget(combo(DbMultiCliente, "DbMultiCliente", filtro), 3, 0);
    // Names can be typed as well as picked. For kinds other than "2" and "5" no list is loaded, so
    // typing is the only way to give a name.
    DbMultiCliente->setEditable(true);
    g->addWidget(new QLabel(QStringLiteral(" Forma de Pagamento"), filtro), 2, 1);
    g->addWidget(combo(MultiFormaPagamento, "MultiFormaPagamento", filtro), 3, 1);
    g->addWidget(new QLabel(QStringLiteral(" Empresa:"), filtro), 2, 2);
    g->addWidget(combo(MultiEmpresa, "MultiEmpresa", filtro), 3, 2);
    LbAtividade = new QLabel(QStringLiteral(" Atividade do Cliente"), filtro);
    g->addWidget(LbAtividade, 4, 0);
    g->addWidget(combo(MultiAtividade, "MultiAtividade", filtro), 5, 0);
    v->addWidget(filtro);

    auto* completa = new QGroupBox(QStringLiteral(" Completar Lançamento com  "), pg);
    auto* c = new QGridLayout(completa);
    c->addWidget(new QLabel(QStringLiteral(" Data do Pagamento"), completa), 0, 0);
    c->addWidget(data(MultiPagamento, "MultiPagamento", completa), 1, 0);
    LbConta = new QLabel(completa);
    c->addWidget(LbConta, 0, 1);
    c->addWidget(combo(MultiConta, "MultiConta", completa), 1, 1);
    c->addWidget(new QLabel(QStringLiteral(" Tipo de Lançamento"), completa), 2, 0);
    c->addWidget(combo(MultiTipo, "MultiTipo", completa), 3, 0);
    // Left blank, each settled entry keeps its own type (a DISTRIBUIDOR mark
    // must not become NORMAL because the list always had a first item).
    MultiTipo->addItems({QString(), QStringLiteral("NORMAL"), QStringLiteral("DISTRIBUIDO"), QStringLiteral("DISTRIBUIDOR")});
    c->addWidget(new QLabel(QStringLiteral(" Forma de Pagamento"), completa), 2, 1);
    c->addWidget(combo(MultiForma, "MultiForma", completa), 3, 1);
    CkBaixaConciliada = new QCheckBox(QStringLiteral("Conciliado"), completa);
    CkBaixaConciliada->setObjectName(QStringLiteral("CkBaixaConciliada"));
    c->addWidget(CkBaixaConciliada, 3, 2);
    v->addWidget(completa);
    SigaMultiBaixa = new QPushButton(QStringLiteral("Siga"), pg);
    SigaMultiBaixa->setObjectName(QStringLiteral("SigaMultiBaixa"));
    SigaMultiBaixa->setToolTip(QStringLiteral("Executar"));
    auto* b1 = new QHBoxLayout;
    b1->addStretch();
    b1->addWidget(SigaMultiBaixa);
    v->addLayout(b1);
    Paginas->addTab(pg, QStringLiteral("Baixa Multipla"));

    auto* auto_ = new QWidget;
    auto* ga = new QGridLayout(auto_);
    ImLocalRetornoBanco = new QToolButton(auto_);
    ImLocalRetornoBanco->setObjectName(QStringLiteral("ImLocalRetornoBanco"));
    ImLocalRetornoBanco->setText(QStringLiteral("Local do Arquivo de retorno do Banco"));
    ImLocalRetornoBanco->setToolTip(QStringLiteral("Localizar Arquivo de Retorno do Banco"));
    ImLocalRetornoBanco->setAutoRaise(true);
    ga->addWidget(ImLocalRetornoBanco, 0, 0, Qt::AlignLeft);
    EdArquivoBanco = new QLineEdit(auto_);
    EdArquivoBanco->setObjectName(QStringLiteral("EdArquivoBanco"));
    ga->addWidget(EdArquivoBanco, 1, 0, 1, 2);
    ga->addWidget(new QLabel(QStringLiteral(" Conta"), auto_), 2, 0);
    ga->addWidget(combo(CbBancoConta, "CbBancoConta", auto_), 3, 0);
    // Builds the same pair of fields for the fee and for the interest. The order of its arguments
    // is centre first, then plan, the reverse of each pair in ContasRetorno.
    auto lancamento = [auto_](const QString& titulo, QLineEdit*& centro, const char* nomeCentro, QLineEdit*& plano,
                              const char* nomePlano) {
        auto* grupo = new QGroupBox(titulo, auto_);
        auto* gg = new QGridLayout(grupo);
        gg->addWidget(new QLabel(QStringLiteral(" Centro de Resultado"), grupo), 0, 0);
        centro = new QLineEdit(grupo);
        centro->setObjectName(QString::fromLatin1(nomeCentro));
        gg->addWidget(centro, 1, 0);
        gg->addWidget(new QLabel(QStringLiteral(" Plano de Contas"), grupo), 0, 1);
        plano = new QLineEdit(grupo);
        plano->setObjectName(QString::fromLatin1(nomePlano));
        gg->addWidget(plano, 1, 1);
        return grupo;
    };
    ga->addWidget(lancamento(QStringLiteral(" Lançamento de Tarifa "), EdTarifaCentro, "EdTarifaCentro", EdTarifaPlano,
                             "EdTarifaPlano"),
                  4, 0, 1, 2);
    ga->addWidget(lancamento(QStringLiteral(" Lançamento de Juros "), EdJurosCentro, "EdJurosCentro", EdJurosPlano,
                             "EdJurosPlano"),
                  5, 0, 1, 2);
    CkDataCredito = new QCheckBox(QStringLiteral("Usar a data de crédito para a baixa"), auto_);
    CkDataCredito->setObjectName(QStringLiteral("CkDataCredito"));
    CkDataCredito->setToolTip(
        QStringLiteral("Usar a data de crédito para a baixa, se desmarcar ele usa a data da ocorrência"));
    // The credit date is the default; unticking the box makes the occurrence date the settlement
    // date.
    CkDataCredito->setChecked(true);
    ga->addWidget(CkDataCredito, 6, 0);
    SigaBaixaAutomatica = new QPushButton(QStringLiteral("Siga"), auto_);
    SigaBaixaAutomatica->setObjectName(QStringLiteral("SigaBaixaAutomatica"));
    ga->addWidget(SigaBaixaAutomatica, 7, 1);
    ga->setRowStretch(8, 1);
    Paginas->addTab(auto_, QStringLiteral("Baixa Automática"));

    MeBaixaMultipla = new QPlainTextEdit;
    MeBaixaMultipla->setObjectName(QStringLiteral("MeBaixaMultipla"));
    MeBaixaMultipla->setReadOnly(true);
    Paginas->addTab(MeBaixaMultipla, QStringLiteral("Relatorio de Baixa"));

    // An AbortoSilencioso ends the click quietly, with the dialog still open and its fields as
    // they were. It has to be caught here, because Qt does not support exceptions leaving a slot.
    connect(SigaMultiBaixa, &QPushButton::clicked, this, [this] {
        try {
            SigaMultiBaixaClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(SigaBaixaAutomatica, &QPushButton::clicked, this, [this] { SigaBaixaAutomaticaClick(); });
    connect(ImLocalRetornoBanco, &QToolButton::clicked, this, [this] { ImLocalRetornoBancoClick(); });
}

// Prepares the dialog for one kind: "2" works with customers, "5" with sellers, and other values
// get the supplier label. Call it once per dialog, before showing it: only `DbMultiCliente` is
// emptied first, and the other lists are appended to, so a second call would repeat their items.
void TBaixaMultipla::MontaBaixaMultipla(const QString& tipo) {
    tipo_ = tipo;
    Conexao& rede = FormProceda->ZelvarRede;
    LbMulti->setText(tipo == u"2" ? QStringLiteral(" Nome Cliente") : tipo == u"5" ? QStringLiteral(" Nome Vendedor") : QStringLiteral(" Nome Fornecededor"));
    LbConta->setText(tipo == u"2" ? QStringLiteral(" Conta Depósito") : QStringLiteral(" Conta Saque"));
    DbMultiCliente->clear();
    if (tipo == u"2") DbMultiCliente->addItems(Lista(rede, QStringLiteral("select fantasia from cliente order by fantasia"), true));
    else if (tipo == u"5") DbMultiCliente->addItems(Lista(rede, QStringLiteral("select nome from vendedor order by nome"), true));
    // The activity belongs to customers only. Hiding the box also keeps it out of the request,
    // since pedido() looks at its visibility.
    LbAtividade->setVisible(tipo == u"2");
    MultiAtividade->setVisible(tipo == u"2");
    if (tipo == u"2") MultiAtividade->addItems(Lista(rede, QStringLiteral("select atividade from atividad order by atividade"), true));
    // Read once and used twice: in the filter for the entries to be settled, and in the group that
    // completes them.
    const QStringList formas = Lista(rede, QStringLiteral("select Descricao from formapag order by Descricao"), true);
    MultiFormaPagamento->addItems(formas);
    MultiForma->addItems(formas);
    // The companies come from the scratch connection, unlike the other lists here.
    MultiEmpresa->addItems(Lista(FormProceda->Tmp, QStringLiteral("select Descricao from ") + TabelaTempEmpresaV, true));
    MultiConta->addItems(Lista(rede, QStringLiteral("select ClienteConta from conta where ativa<>'N' order by ClienteConta"), true));
    // No blank item, so the first account is preselected. When no account qualifies the box is
    // empty, and SigaBaixaAutomaticaClick refuses to go on.
    CbBancoConta->addItems(Lista(rede, QStringLiteral("select ClienteConta from conta where nossonumero>0 and ativa<>'N'"), false));
    Consulta padrao(&rede);
    AbreSql(padrao, rede,
            QStringLiteral("select baixacentroresultadotarifa,baixaplanocontatarifa,baixacentroresultadojuros,"
                           "baixaplanocontajuros from configtavimax limit 0,1"));
    // The fields are read by position, so the order of the select must match the four lines below:
    // fee centre, fee plan, interest centre, interest plan. Without a row in `configtavimax` they
    // stay blank and can be typed.
    if (padrao.ativo() && !padrao.vazio()) {
        EdTarifaCentro->setText(padrao.campo(0).comoTextoSql());
        EdTarifaPlano->setText(padrao.campo(1).comoTextoSql());
        EdJurosCentro->setText(padrao.campo(2).comoTextoSql());
        EdJurosPlano->setText(padrao.campo(3).comoTextoSql());
    }
    Paginas->setCurrentIndex(0);
}

// Copies the fields as they stand and checks nothing; whatever has to be refused is left to
// BaixaMultipla.
PedidoBaixaMultipla TBaixaMultipla::pedido() const {
    PedidoBaixaMultipla p;
    p.tipo = tipo_;
    p.documento = MultiDocumento->text();
    p.inicioVencimento = InicioMultiVencimento->text();
    p.fimVencimento = FimMultiVencimento->text();
    p.cliente = DbMultiCliente->currentText();
    p.formaFiltro = MultiFormaPagamento->currentText();
    // isVisibleTo asks whether the box would show together with the dialog, so the answer does not
    // depend on the dialog being on screen already, as isVisible would.
    p.atividade = MultiAtividade->isVisibleTo(this) ? MultiAtividade->currentText() : QString();
    p.empresa = MultiEmpresa->currentText();
    p.pagamento = MultiPagamento->text();
    p.conta = MultiConta->currentText();
    p.tipoLancamento = MultiTipo->currentText();
    p.forma = MultiForma->currentText();
    p.conciliado = CkBaixaConciliada->isChecked();
    return p;
}

// BaixaMultipla answers in three ways. A negative number is a refusal, with `foco` naming the
// field to correct; zero means no entry matched, and the dialog stays open for other parameters; a
// positive number is how many entries were settled, and it alone closes the dialog.
bool TBaixaMultipla::SigaMultiBaixaClick() {
    QString foco;
    const int n = BaixaMultipla(pedido(), &foco);
    if (n < 0) {
        // The name must equal an objectName set in the constructor. Renaming a widget there
        // without its counterpart would leave the focus where it is, with no error.
        if (QWidget* w = findChild<QWidget*>(foco)) w->setFocus();
        return false;
    }
    if (n == 0) {
        Mensagem(QStringLiteral("Nenhum Lançamento atendeu aos seus Parametros ") + UsuarioLogado + QStringLiteral(", Tente outra vez !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    Mensagem(QStringLiteral("Foram Baixados ( ") + QString::number(n) + QStringLiteral(" ) Lançamentos, ") + UsuarioLogado + QStringLiteral(" !!!"),
             QStringLiteral("Sucesso"));
    accept();
    return true;
}

// File and account are checked before the old report is cleared, so a refused click leaves the
// last report readable.
void TBaixaMultipla::SigaBaixaAutomaticaClick() {
    if (EdArquivoBanco->text().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" necessário definir o arquivo para leitura !!!"), QStringLiteral("Atenção"));
        EdArquivoBanco->setFocus();
        return;
    }
    if (CbBancoConta->currentText().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" necessário definir a conta corrente da baixa automática !!!"), QStringLiteral("Atenção"));
        CbBancoConta->setFocus();
        return;
    }
    MeBaixaMultipla->clear();
    Paginas->setCurrentWidget(MeBaixaMultipla);
    // The reader wants name and folder apart. For "C:/banco/ret.txt" they are "ret.txt" and
    // "C:/banco"; a name without a folder is taken relative to the current directory.
    const QFileInfo arquivo(EdArquivoBanco->text().trimmed());
    // Filled by position: account before centre, fee before interest. The four are all QString, so
    // a swapped pair would compile and post to the wrong place.
    const ContasRetorno contas{EdTarifaPlano->text(), EdTarifaCentro->text(), EdJurosPlano->text(), EdJurosCentro->text()};
    QStringList memo;
    // A failure is told by the reading, and the memo shows what stood.
    static_cast<void>(LerRetornoBaixa(arquivo.fileName(), arquivo.absolutePath(), CbBancoConta->currentText().trimmed(),
                                      contas, memo, CkDataCredito->isChecked()));
    MeBaixaMultipla->setPlainText(memo.join(u'\n'));
}

void TBaixaMultipla::ImLocalRetornoBancoClick() {
    const QString nome = QFileDialog::getOpenFileName(
        this, QStringLiteral("Localizar Arquivo de Retorno do Banco"), JuntaCaminho(PastaPrograma(), QStringLiteral("banco")),
        QStringLiteral("Documentos (*.dat *.doc *.txt);;Todos (*)"));
    // Cancelling returns an empty name, and the path already in the field is then kept.
    if (!nome.isEmpty() && QFileInfo::exists(nome)) EdArquivoBanco->setText(nome);
}

void TBaixaMultipla::keyPressEvent(QKeyEvent* evento) {
    // QDialog would close at once on Escape; here the user is asked first, and any answer other
    // than "SIM" keeps the dialog open.
    if (evento->key() == Qt::Key_Escape) {
        if (Mensagem(UsuarioLogado + QStringLiteral(", deseja sair da baixa multipla ?"), QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM")
            reject();
        return;
    }
    // Enter walks through the fields. Left to QDialog it would press the default button and could
    // start a settlement from the middle of the form. From `MultiTipo` it jumps back to the first
    // due date instead of following the tab order.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        if (MultiTipo->hasFocus()) InicioMultiVencimento->setFocus();
        else focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}
