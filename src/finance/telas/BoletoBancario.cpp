/*
 * Shows the dialog that issues the boletos waiting in the scratch table `boleto`, and registers it
 * and two windowless entries by name. When it is opened, MostraLote and FormShow run before the
 * window is displayed; showEvent then places it and FormActivate puts the cursor in the bank's
 * free text. Focus in that text is what enables the Siga button, and SigaBoletoClick disables it
 * again before passing the choice to EmitirBoletos. A selection with several bank accounts is
 * refused: the window is parked off screen and `TimerSaida` closes it.
 */
#include "finance/telas/BoletoBancario.h"

#include "common/Sessao.h"
#include "common/telas/GradesTela.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "finance/Boletos.h"
#include "finance/CompromissoDeposito.h"
#include "finance/telas/ImpressaoBoletos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Cores.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "core/Conversoes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Called on user activity to begin the wait of `TempoFilme` again. A timer that is not enabled is
// left alone, and `Variaveis` may still be null.
void ReiniciaFilmeBoleto() {
    if (Variaveis && Variaveis->TempoFilme.enabled()) ReiniciaTimer(Variaveis->TempoFilme);
}

QPushButton* Botao(const char* nome, const QString& texto, const QString& dica, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setMinimumWidth(90);
    return b;
}

}  // namespace

TBoletoBancario::TBoletoBancario(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      Banco(&FormProceda->ZelvarRede),
      ArqBoleto(&FormProceda->Tmp),
      Conta(&FormProceda->ZelvarRede) {
    setObjectName(QStringLiteral("BoletoBancario"));
    setWindowTitle(QStringLiteral("Emitir Boleto Bancário"));
    // Closing destroys the dialog, so it has to be created with new, and no pointer to it should
    // be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    Banco.setSql(QStringLiteral("select * from banco"));
    ArqBoleto.setSql(QStringLiteral("select * from boleto"));
    Conta.setSql(QStringLiteral("select * from conta"));

    auto* raiz = new QVBoxLayout(this);
    Pg = new QTabWidget(this);
    Pg->setObjectName(QStringLiteral("Pg"));
    raiz->addWidget(Pg);

    PgBoletoEmitir = new QWidget;
    PgBoletoEmitir->setObjectName(QStringLiteral("PgBoletoEmitir"));
    auto* emitir = new QVBoxLayout(PgBoletoEmitir);
    LbBanco = new QLabel(QStringLiteral("Nome do Banco"), PgBoletoEmitir);
    LbBanco->setObjectName(QStringLiteral("LbBanco"));
    LbBanco->setAlignment(Qt::AlignCenter);
    LbBanco->setMinimumHeight(30);
    QFont f = LbBanco->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    LbBanco->setFont(f);
    LbBanco->setAutoFillBackground(true);
    emitir->addWidget(LbBanco);
    auto* moldura = new QGroupBox(QStringLiteral(" Descrição Livre no Boleto Bancário "), PgBoletoEmitir);
    auto* m = new QVBoxLayout(moldura);
    DbObservacaoBanco = new QPlainTextEdit(moldura);
    DbObservacaoBanco->setObjectName(QStringLiteral("DbObservacaoBanco"));
    // The filter turns the memo's focus events into DbObservacaoBancoEnter and
    // DbObservacaoBancoExit, without a subclass of the editor.
    DbObservacaoBanco->installEventFilter(this);
    m->addWidget(DbObservacaoBanco);
    emitir->addWidget(moldura);
    CkBoletoLazer = new QCheckBox(QStringLiteral("Boleto Completo ( Lazer ou DeskJet )"), PgBoletoEmitir);
    CkBoletoLazer->setObjectName(QStringLiteral("CkBoletoLazer"));
    CkLote = new QCheckBox(QStringLiteral("Arquivo de Lote ( Lazer ou DeskJet )"), PgBoletoEmitir);
    CkLote->setObjectName(QStringLiteral("CkLote"));
    // Hidden until MostraLote asks for it, which the "MostraBoletos" entry does when "lote" is
    // among its arguments.
    CkLote->setVisible(false);
    CkEmitirLocal = new QCheckBox(QStringLiteral("Imprima no Campo Local do Pagamento"), PgBoletoEmitir);
    CkEmitirLocal->setObjectName(QStringLiteral("CkEmitirLocal"));
    emitir->addWidget(CkBoletoLazer);
    emitir->addWidget(CkLote);
    emitir->addWidget(CkEmitirLocal);
    Pg->addTab(PgBoletoEmitir, QStringLiteral("Emitir Boleto"));

    PgBoletoRelacao = new QWidget;
    PgBoletoRelacao->setObjectName(QStringLiteral("PgBoletoRelacao"));
    auto* relacao = new QVBoxLayout(PgBoletoRelacao);
    DbgRecPag = new GradeDados(PgBoletoRelacao);
    DbgRecPag->setObjectName(QStringLiteral("DbgRecPag"));
    PreparaGradeDados(DbgRecPag);
    DbgRecPag->setSomenteLeitura(true);
    // The grid, and `DbCliente` below, keep a pointer to a query that is a member of this dialog.
    // They must be detached before it is closed or destroyed.
    DbgRecPag->setConsulta(&ArqBoleto);
    DbgRecPag->setColunas({QStringLiteral("Documento"), QStringLiteral("DataDocumento"), QStringLiteral("DataVencimento"),
                           QStringLiteral("ValorPrevisto"), QStringLiteral("ClienteConta"),
                           QStringLiteral("NumeroDocumento")});
    DbgRecPag->setTitulo(QStringLiteral("Documento"), QStringLiteral("Documento"));
    DbgRecPag->setTitulo(QStringLiteral("DataDocumento"), QStringLiteral("Emissão"));
    DbgRecPag->setTitulo(QStringLiteral("DataVencimento"), QStringLiteral("Vencimento"));
    DbgRecPag->setTitulo(QStringLiteral("ValorPrevisto"), QStringLiteral("Valor"));
    DbgRecPag->setTitulo(QStringLiteral("ClienteConta"), QStringLiteral("Conta"));
    DbgRecPag->setTitulo(QStringLiteral("NumeroDocumento"), QStringLiteral("Número Boleto"));
    DbgRecPag->setCasasDecimais(QStringLiteral("ValorPrevisto"), 2);
    // Overdue in red, still to come in green, due today plain.
    DbgRecPag->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula c;
        // The grid may ask for colours while the query is closed or for a row it no longer has;
        // the default colours are returned then.
        if (!ArqBoleto.ativo() || linha < 0 || linha >= ArqBoleto.totalRegistros()) return c;
        const QDate venc = ArqBoleto.valorNaLinha(linha, ArqBoleto.campo(u"DataVencimento").indice()).toDate();
        // The program's own date decides, with the system date as a fallback. With today 10/05, a
        // title due on 09/05 is red, one due on 11/05 dark green, and one due on 10/05 keeps the
        // plain colours, as does a row without a valid date.
        const QDate hoje = DataHoje.isValid() ? DataHoje : QDate::currentDate();
        if (!venc.isValid() || venc == hoje) return c;
        c.fundo = Qt::white;
        c.texto = venc < hoje ? QColor(Qt::red) : QColor(Qt::darkGreen);
        return c;
    });
    relacao->addWidget(DbgRecPag);
    auto* linhaCliente = new QHBoxLayout;
    linhaCliente->addWidget(new QLabel(QStringLiteral("Cliente"), PgBoletoRelacao));
    DbCliente = new EditDados(PgBoletoRelacao);
    DbCliente->setObjectName(QStringLiteral("DbCliente"));
    DbCliente->liga(&ArqBoleto, QStringLiteral("Cliente"));
    DbCliente->setReadOnly(true);
    linhaCliente->addWidget(DbCliente);
    relacao->addLayout(linhaCliente);
    Pg->addTab(PgBoletoRelacao, QStringLiteral("Relação de Boletos"));

    auto* botoes = new QHBoxLayout;
    DefineImpressora = Botao("DefineImpressora", QStringLiteral("Impressora"), QStringLiteral("Escolher Impressora"), this);
    SigaBoleto = Botao("SigaBoleto", QStringLiteral("&Siga"), QStringLiteral("Executar"), this);
    SaidaBoleto = Botao("SaidaBoleto", QStringLiteral("Esc"), QStringLiteral("Saída"), this);
    botoes->addWidget(DefineImpressora);
    botoes->addStretch();
    botoes->addWidget(SigaBoleto);
    botoes->addWidget(SaidaBoleto);
    raiz->addLayout(botoes);

    // Started only by a refusal in FormShow. The timer repeats, so its handler stops it before
    // closing.
    TimerSaida.setInterval(500);
    TimerSaida.setSingleShot(false);
    connect(&TimerSaida, &QTimer::timeout, this, [this] {
        TimerSaida.stop();
        close();
    });
    connect(SaidaBoleto, &QPushButton::clicked, this, &QWidget::close);
    connect(DefineImpressora, &QPushButton::clicked, this, [this] { EscolheImpressora(this); });
    connect(SigaBoleto, &QPushButton::clicked, this, [this] { SigaBoletoClick(); });
    connect(CkBoletoLazer, &QCheckBox::clicked, this, [this] { CkBoletoLazerClick(); });
    connect(CkLote, &QCheckBox::clicked, this, [this] { CkLoteClick(); });
    connect(DbObservacaoBanco, &QPlainTextEdit::textChanged, this, [] { ReiniciaFilmeBoleto(); });
    resize(560, 420);
    AjustaForm(this);
}

// Members are destroyed before the child widgets, which the QDialog base deletes last. Without
// this the grid and the edit would outlive `ArqBoleto` and still point to it. closeEvent does the
// same, but a dialog deleted without being closed does not pass there.
TBoletoBancario::~TBoletoBancario() {
    DbgRecPag->setConsulta(nullptr);
    DbCliente->liga(nullptr, QString());
}

void TBoletoBancario::MostraLote(bool mostra) { CkLote->setVisible(mostra); }

// Looks the bank up by description, ignoring case, and shows its name, instructions and
// local-printing flag. An unknown name falls back to the first bank in the list; with no banks at
// all the widgets keep what they had.
void TBoletoBancario::posicionaBanco(const QString& nomeBanco) {
    if (!Banco.ativo()) return;
    for (Banco.primeiro(); !Banco.eof(); Banco.proximo())
        if (Banco.campo(u"descricao").comoTextoSql().compare(nomeBanco, Qt::CaseInsensitive) == 0) break;
    if (Banco.eof()) Banco.primeiro();
    if (Banco.vazio()) return;
    LbBanco->setText(Banco.campo(u"descricao").comoTextoSql());
    DbObservacaoBanco->setPlainText(Banco.campo(u"Instrucao").comoTextoSql());
    CkEmitirLocal->setChecked(Banco.campo(u"EmitirLocal").comoTextoSql().trimmed().toUpper() == u"T");
}

// An ordinary method that the registered entry calls before showing the window, not a Qt event. It
// returns false when the selection is refused, and the window is displayed all the same, so a
// refusal has to get rid of it by itself.
bool TBoletoBancario::FormShow() {
    if (ContasDoTrabalho().size() >= 2) {
        Mensagem(UsuarioLogado + QStringLiteral(" existe mais de uma conta bancária na seleção de boletos e para emissão ") +
                     QStringLiteral("só pode ter 1 única conta bancária por geração, você pode marcar apenas os registros que "
                                    "quer gerar boleto/lote ") +
                     QStringLiteral("dando duplo click sobre eles !!!"),
                 QStringLiteral("Atenção"));
        // Out of sight, because the entry still shows the dialog after this returns. The timer
        // closes it half a second later, from the event loop; meanwhile showEvent and changeEvent
        // check `TimerSaida` so as not to bring it back into view.
        move(x(), -50000);
        TimerSaida.start();
        return false;
    }
    ConectaSeNecessario(FormProceda->ZelvarRede);
    ConectaSeNecessario(FormProceda->Tmp);
    AbreSql(Banco, FormProceda->ZelvarRede, QStringLiteral("select * from banco order by descricao"), true);
    AbreSql(ArqBoleto, FormProceda->Tmp, QStringLiteral("select * from boleto order by documento"), true);
    CorTituloGrade(DbgRecPag, CorMarinho, CorBranca, -1);
    QString nomeBanco;
    if (ArqBoleto.ativo() && !ArqBoleto.vazio()) {
        // The first boleto is enough to find the bank, since a selection with two or more accounts
        // was refused above.
        ArqBoleto.primeiro();
        AbreSql(Conta, FormProceda->ZelvarRede,
                QStringLiteral("select * from conta where clienteconta=") +
                    Aspas(ArqBoleto.campo(u"ClienteConta").comoTextoSql()),
                true);
        if (Conta.ativo() && !Conta.vazio()) nomeBanco = Conta.campo(u"nomebanco").comoTextoSql();
    }
    posicionaBanco(nomeBanco);
    // Without `Variaveis` the banner falls back to navy with white text.
    const long long solida = Variaveis ? Variaveis->CorSolida : CorMarinho;
    const long long fonte = Variaveis ? Variaveis->CorSolidaFonte : CorBranca;
    QPalette p = LbBanco->palette();
    p.setColor(QPalette::Window, CorDeInteiro(solida));
    p.setColor(QPalette::WindowText, CorDeInteiro(fonte));
    LbBanco->setPalette(p);
    return true;
}

void TBoletoBancario::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (TimerSaida.isActive()) return;
    if (const QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        // A nonzero `EdTopo` fixes the top edge; otherwise the dialog is centred. On a screen area
        // 1040 high starting at 0, a dialog 420 high gets 310. The value is kept in `topo_` for
        // FormActivate.
        topo_ = EdTopo != 0 ? EdTopo : area.top() + (area.height() - height()) / 2;
        move(area.left() + (area.width() - width()) / 2, topo_);
    }
    FormActivate();
}

void TBoletoBancario::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    // Back from the preview (or any other window) the person finds the memo
    // in hand, and its entry makes Siga usable for the next run: a click
    // leaves Siga disabled until then.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && !TimerSaida.isActive())
        FormActivate();
}

// Runs on first display and again each time the window becomes active. It restores the vertical
// position, leaving the horizontal one alone, and returns to the first tab. Setting the focus
// triggers DbObservacaoBancoEnter, which enables Siga.
void TBoletoBancario::FormActivate() {
    if (topo_ != 0 && y() != topo_) move(x(), topo_);
    Pg->setCurrentWidget(PgBoletoEmitir);
    DbObservacaoBanco->setFocus();
}

void TBoletoBancario::DbObservacaoBancoEnter() {
    QPalette p = DbObservacaoBanco->palette();
    p.setColor(QPalette::Base, CorDeInteiro(CorAmareloClaro));
    DbObservacaoBanco->setPalette(p);
    SigaBoleto->setEnabled(true);
}

// An empty palette drops the highlight and lets the editor inherit its colours again.
void TBoletoBancario::DbObservacaoBancoExit() { DbObservacaoBanco->setPalette(QPalette()); }

// Complete boleto and batch exclude each other, here and in CkLoteClick, though both may be off.
// The handlers hang on `clicked`, which setChecked does not emit, so they do not set each other
// off.
void TBoletoBancario::CkBoletoLazerClick() {
    if (CkBoletoLazer->isChecked()) CkLote->setChecked(false);
}

void TBoletoBancario::CkLoteClick() {
    if (CkLote->isChecked()) CkBoletoLazer->setChecked(false);
}

// Issues either the batch file or the complete boletos; with neither box ticked nothing is issued.
// The batch run closes the dialog afterwards, while the other leaves it open for another run.
void TBoletoBancario::SigaBoletoClick() {
    SigaBoleto->setEnabled(false);
    // Takes the focus away from the memo, so that returning to it raises a new focus event and
    // enables Siga again.
    CkBoletoLazer->setFocus();
    // Takes the customer of the row `ArqBoleto` stands on, which need not be the first.
    if (ArqBoleto.ativo() && !ArqBoleto.vazio()) FormProceda->ClienteEmail = ArqBoleto.campo(u"Cliente").comoTextoSql();
    const QString texto = DbObservacaoBanco->toPlainText();
    if (CkLote->isVisibleTo(this) && CkLote->isChecked()) {
        // Counted again because FormShow looked at the selection only when the dialog opened.
        const QStringList contas = ContasDoTrabalho();
        if (contas.size() > 1) {
            Mensagem(QStringLiteral("Existe mais de uma conta bancária na seleção de boletos pra emitir lote, Verifique !!!"),
                     QStringLiteral("Atenção"));
            DbObservacaoBanco->setFocus();
            return;
        }
        // An empty answer means the batch may go ahead; any text is the reason shown to the user.
        // With no account in the list, value(0) yields an empty string instead of reading past the
        // end.
        const QString recusa = RecusaLoteDoDia(CodigoBancoDaConta(contas.value(0)));
        if (!recusa.isEmpty()) {
            Mensagem(recusa, QStringLiteral("Atenção"));
            // Besides placing the cursor, this makes Siga usable again through
            // DbObservacaoBancoEnter; without it the button would stay disabled after the refusal.
            DbObservacaoBanco->setFocus();
            return;
        }
        // A refusal or a failure is told by the issue itself.
        static_cast<void>(EmitirBoletos(CkBoletoLazer->isChecked(), true, false, QString(), texto));
        close();
        return;
    }
    // A refusal or a failure is told by the issue itself.
    if (CkBoletoLazer->isChecked()) static_cast<void>(EmitirBoletos(true, false, false, QString(), texto));
}

bool TBoletoBancario::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == DbObservacaoBanco) {
        if (evento->type() == QEvent::FocusIn) DbObservacaoBancoEnter();
        else if (evento->type() == QEvent::FocusOut) DbObservacaoBancoExit();
    }
    // Only observed: the event goes on to the base class and reaches its target as usual.
    if (evento->type() == QEvent::MouseMove || evento->type() == QEvent::KeyPress) ReiniciaFilmeBoleto();
    return QDialog::eventFilter(alvo, evento);
}

void TBoletoBancario::keyPressEvent(QKeyEvent* evento) {
    ReiniciaFilmeBoleto();
    if (evento->key() == Qt::Key_Escape) {
        // Goes through closeEvent, so the widgets let go of the query as they do with the exit
        // button.
        close();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// The grid and the edit are detached before `ArqBoleto` is closed, so that neither is left bound
// to a closed query.
void TBoletoBancario::closeEvent(QCloseEvent* evento) {
    Banco.fecha();
    DbgRecPag->setConsulta(nullptr);
    DbCliente->liga(nullptr, QString());
    ArqBoleto.fecha();
    QDialog::closeEvent(evento);
}

// Ties form names to factories and entry names to actions, so other screens can open these by text
// alone. It has to run before any of them is requested.
void RegistraTelasBoleto() {
    const QString classe = QStringLiteral("TBoletoBancario");
    RegistraFormulario(classe, [] { return new TBoletoBancario; });
    RegistraEntrada(classe, QStringLiteral("MostraBoletos"), [](QWidget* f, const PedidoEntrada& pedido) {
        auto* tela = qobject_cast<TBoletoBancario*>(f);
        if (!tela) return;
        // Both calls come before ExibeFormulario, so the batch box and the bank's data are in
        // place when the window appears. The result of FormShow is not needed, since a refused
        // dialog closes itself.
        tela->MostraLote(pedido.argumentos.contains(QStringLiteral("lote")));
        tela->FormShow();
        ExibeFormulario(tela, pedido.modal);
    });
    // The sales screen's boleto button reaches the preparation here; the
    // holder form is not a window.
    const QString boletos = QStringLiteral("TBoletos");
    // The registry expects a widget for each form, so a bare one stands in; it is not shown here,
    // and the entry disposes of it once the work is done.
    RegistraFormulario(boletos, [] { return new QWidget; });
    RegistraEntrada(boletos, QStringLiteral("GerarBoletos"), [](QWidget* f, const PedidoEntrada& pedido) {
        QString saida;
        // Arguments the caller left out arrive as empty strings through value(). What comes back
        // in `saida` is not used.
        GerarBoletos(pedido.argumentos.value(0), pedido.argumentos.value(1), saida);
        if (f) f->deleteLater();
    });
    // The ledger's and the sales screen's deposit commitment.
    ImprimeCompromissoDepositoGancho = ImprimeCompromissoDeposito;
    const QString compromisso = QStringLiteral("TCompromissoDeposito");
    RegistraFormulario(compromisso, [] { return new QWidget; });
    RegistraEntrada(compromisso, QStringLiteral("CompromissoDeposito"), [](QWidget* f, const PedidoEntrada& pedido) {
        CompromissoDeposito(pedido.argumentos.value(0), pedido.argumentos.value(1));
        // Deferred deletion, because whoever called the entry may still be holding the widget when
        // this returns.
        if (f) f->deleteLater();
    });
}
