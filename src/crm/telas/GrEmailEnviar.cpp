/*
 * Lets a user write an e-mail, pick its addresses and attachments and send it, or sends one at
 * once for another screen. Callers reach the form through the entries made by RegistraTelasEmail,
 * which fill its fields and then call CriarEmailUnico or CriarEmail; sending itself happens in
 * BtEnviarClick. The account in conta_ comes from the stored settings or, for immediate sending,
 * from the caller. FormProceda carries what other screens left behind: the customer in focus, the
 * attachments and the text of a direct message. Two panels over the form serve the address search
 * and the account settings.
 */
#include "crm/telas/GrEmailEnviar.h"

#include "common/Comunicacao.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/report/PreImprime.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/Formularios.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// A file that is missing or cannot be opened reads as empty text, so a preview or body without its
// file comes out blank.
QString LeTexto(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void GravaTexto(const QString& arquivo, const QString& texto) {
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(texto.toUtf8());
}

QString PastaPrograma_() { return PastaPrograma(); }

// The look-up lists: button, table, search label.
struct ModoListaEmail {
    const char* botao;
    const char* tabela;
    const char* rotulo;
};
// The table name is the key of a mode: it names the button, goes to ModoLista and selects the
// statement in SqlListaEmail. The "&" marks the letter that works with Alt.
const ModoListaEmail ModosLista[] = {
    {"&Cliente", "cliente", "Nome para pesquisa de Cliente"},
    {"&Amigos", "amigos", "Nome para pesquisa de Parceiro"},
    {"&Fornecedor", "fornec", "Nome para pesquisa de Fornecedor"},
    {"F&uncionarios", "vendedor", "Nome para pesquisa de Vendedor"},
    {"&Potencial", "clipot", "Nome para pesquisa de Potencial"},
    {"&Indicador", "indica", "Nome para pesquisa de Indicador"},
};

QPlainTextEdit* Memo(QWidget* pai, const char* nome, int linhas) {
    auto* m = new QPlainTextEdit(pai);
    m->setObjectName(QLatin1String(nome));
    // The 12 pixels leave room for frame and margins: two lines at a spacing of 15 give a height
    // of 42.
    m->setFixedHeight(m->fontMetrics().lineSpacing() * linhas + 12);
    return m;
}

}  // namespace

// Builds the widgets first and loads the data last, because the account, the suggestions and the
// attachments are written into or depend on widgets that must exist by then.
TFormEmailEnviar::TFormEmailEnviar(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FormEmailEnviar"));
    setWindowTitle(QStringLiteral("Enviar E-mail"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setStyleSheet(QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus { background: #FFFFE0; }"));
    auto* l = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // `rotulo` captures this by reference and labels the current row; the last widget placed in a
    // row moves it on with `linha++`. A new field has to keep that order or it lands on its
    // neighbour.
    int linha = 0;
    const auto rotulo = [&](const QString& t) { g->addWidget(new QLabel(t, this), linha, 0, Qt::AlignTop); };
    EdFoco = new QLineEdit(this);
    EdFoco->setObjectName(QStringLiteral("EdFoco"));
    EdFoco->setReadOnly(true);
    EmailAssinatura = new QLineEdit(this);
    EmailAssinatura->setObjectName(QStringLiteral("EmailAssinatura"));
    EmailAssinatura->setReadOnly(true);
    rotulo(QStringLiteral("Foco"));
    g->addWidget(EdFoco, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("Email Assinatura"), this), linha, 2);
    g->addWidget(EmailAssinatura, linha++, 3);
    EdDestino = Memo(this, "EdDestino", 2);
    ListaDestino = new QComboBox(this);
    ListaDestino->setObjectName(QStringLiteral("ListaDestino"));
    rotulo(QStringLiteral("Destino"));
    g->addWidget(EdDestino, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("Sugestões"), this), linha, 2, Qt::AlignTop);
    g->addWidget(ListaDestino, linha++, 3, Qt::AlignTop);
    Copia = Memo(this, "Copia", 2);
    ListaCopia = new QComboBox(this);
    ListaCopia->setObjectName(QStringLiteral("ListaCopia"));
    rotulo(QStringLiteral("Cópia"));
    g->addWidget(Copia, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("Sugestões"), this), linha, 2, Qt::AlignTop);
    g->addWidget(ListaCopia, linha++, 3, Qt::AlignTop);
    Assunto = new QLineEdit(this);
    Assunto->setObjectName(QStringLiteral("Assunto"));
    rotulo(QStringLiteral("Assunto"));
    g->addWidget(Assunto, linha++, 1, 1, 3);
    lstAnexos = new QListWidget(this);
    lstAnexos->setObjectName(QStringLiteral("lstAnexos"));
    lstAnexos->setFixedHeight(lstAnexos->fontMetrics().lineSpacing() * 3 + 8);
    BtAnexar = new QPushButton(QStringLiteral("Anexar"), this);
    BtApagar = new QPushButton(QStringLiteral("Apagar"), this);
    auto* anexos = new QVBoxLayout;
    anexos->addWidget(BtAnexar);
    anexos->addWidget(BtApagar);
    anexos->addStretch();
    rotulo(QStringLiteral("Anexos"));
    g->addWidget(lstAnexos, linha, 1, 1, 2);
    g->addLayout(anexos, linha++, 3);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    l->addLayout(g);
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // A click on a link in the preview must not replace the message shown.
    WebBrowser1->setOpenLinks(false);
    l->addWidget(WebBrowser1, 1);
    // Never shown: it holds the files of the figures inside the body, one path per line, which
    // BtEnviarClick reads. MemoEmail below holds the body's HTML in the same way until FormShow
    // writes it out.
    ImageFilesMemo = new QPlainTextEdit(this);
    ImageFilesMemo->setObjectName(QStringLiteral("ImageFilesMemo"));
    ImageFilesMemo->hide();
    MemoEmail = new QPlainTextEdit(this);
    MemoEmail->setObjectName(QStringLiteral("MemoEmail"));
    MemoEmail->hide();
    auto* barra = new QHBoxLayout;
    // Buttons join the bar in the order of the calls, which is why Status is added between BtSms
    // and BtSaida: its stretch pushes the exit button to the far right.
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        barra->addWidget(b);
        return b;
    };
    BtSiga = botao("BtSiga", QStringLiteral("&Enviar"), QStringLiteral("Enviar o e-mail"));
    BtLista = botao("BtLista", QStringLiteral("&Lista"), QStringLiteral("Procurar endereços"));
    BtConfig = botao("BtConfig", QStringLiteral("C&onfiguração"), QStringLiteral("Conta de e-mail"));
    BtSms = botao("BtSms", QStringLiteral("Disparar SMS"), QStringLiteral("Disparar SMS"));
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    barra->addWidget(Status, 1);
    BtSaida = botao("BtSaida", QStringLiteral("&Saída"), QStringLiteral("Fechar"));
    l->addLayout(barra);

    // The look-up panel, over the message.
    PnLista = new QFrame(this);
    // The panel is in no layout of the form, so it floats over the fields and gets its place from
    // mostraPainel each time it opens.
    PnLista->setObjectName(QStringLiteral("PnLista"));
    PnLista->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Without its own background the fields underneath would show through.
    PnLista->setAutoFillBackground(true);
    {
        auto* pl = new QVBoxLayout(PnLista);
        auto* modos = new QHBoxLayout;
        for (const ModoListaEmail& m : ModosLista) {
            auto* b = new QPushButton(QString::fromUtf8(m.botao), PnLista);
            b->setObjectName(QStringLiteral("BtModo_") + QLatin1String(m.tabela));
            // Captured by value, so each button keeps its own table after the loop has moved on.
            const QString tabela = QLatin1String(m.tabela);
            connect(b, &QPushButton::clicked, this, [this, tabela] { ModoLista(tabela); });
            modos->addWidget(b);
        }
        pl->addLayout(modos);
        LbPesquisa = new QLabel(PnLista);
        pl->addWidget(LbPesquisa);
        EdPesquisa = new QLineEdit(PnLista);
        EdPesquisa->setObjectName(QStringLiteral("EdPesquisa"));
        pl->addWidget(EdPesquisa);
        GrLista = new QTableWidget(PnLista);
        GrLista->setObjectName(QStringLiteral("GrLista"));
        GrLista->setSelectionBehavior(QAbstractItemView::SelectRows);
        GrLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
        GrLista->horizontalHeader()->setStretchLastSection(true);
        pl->addWidget(GrLista, 1);
        auto* emailLista = new QHBoxLayout;
        emailLista->addWidget(new QLabel(QStringLiteral("Email"), PnLista));
        EdEmailLista = new QLineEdit(PnLista);
        EdEmailLista->setObjectName(QStringLiteral("EdEmailLista"));
        EdEmailLista->setReadOnly(true);
        emailLista->addWidget(EdEmailLista, 1);
        auto* p1 = new QPushButton(QStringLiteral("Email Principal"), PnLista);
        auto* c1 = new QPushButton(QStringLiteral("Cópia"), PnLista);
        // ModoLista finds the two contact buttons further down by their object names, so those
        // names must stay as they are there and here.
        p1->setObjectName(QStringLiteral("BtListaPrincipal"));
        c1->setObjectName(QStringLiteral("BtListaCopia"));
        emailLista->addWidget(p1);
        emailLista->addWidget(c1);
        pl->addLayout(emailLista);
        GrContatos = new QTableWidget(PnLista);
        GrContatos->setObjectName(QStringLiteral("GrContatos"));
        GrContatos->setSelectionBehavior(QAbstractItemView::SelectRows);
        GrContatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
        GrContatos->horizontalHeader()->setStretchLastSection(true);
        pl->addWidget(GrContatos, 1);
        auto* emailContato = new QHBoxLayout;
        emailContato->addWidget(new QLabel(QStringLiteral("Email"), PnLista));
        EdEmailContato = new QLineEdit(PnLista);
        EdEmailContato->setObjectName(QStringLiteral("EdEmailContato"));
        EdEmailContato->setReadOnly(true);
        emailContato->addWidget(EdEmailContato, 1);
        auto* p2 = new QPushButton(QStringLiteral("Email Principal"), PnLista);
        auto* c2 = new QPushButton(QStringLiteral("Cópia"), PnLista);
        p2->setObjectName(QStringLiteral("BtContatoPrincipal"));
        c2->setObjectName(QStringLiteral("BtContatoCopia"));
        emailContato->addWidget(p2);
        emailContato->addWidget(c2);
        pl->addLayout(emailContato);
        connect(p1, &QPushButton::clicked, this, [this] { TransfereLista(true, false); });
        connect(c1, &QPushButton::clicked, this, [this] { TransfereLista(false, false); });
        connect(p2, &QPushButton::clicked, this, [this] { TransfereLista(true, true); });
        connect(c2, &QPushButton::clicked, this, [this] { TransfereLista(false, true); });
        // textEdited answers to typing alone. The clear() in ModoLista does not set it off, which
        // is why ModoLista calls Pesquisa itself and the search runs once.
        connect(EdPesquisa, &QLineEdit::textEdited, this, &TFormEmailEnviar::Pesquisa);
        // The address sits in hidden column 1 and is copied to the field below, from which
        // TransfereLista takes it. With no current row (-1) the field is emptied. The contacts
        // follow the customer, so they are reloaded on each move.
        connect(GrLista, &QTableWidget::currentCellChanged, this, [this] {
            const int r = GrLista->currentRow();
            EdEmailLista->setText(r >= 0 && GrLista->item(r, 1) ? GrLista->item(r, 1)->text() : QString());
            carregaContatos();
        });
        connect(GrContatos, &QTableWidget::currentCellChanged, this, [this] {
            const int r = GrContatos->currentRow();
            EdEmailContato->setText(r >= 0 && GrContatos->item(r, 1) ? GrContatos->item(r, 1)->text() : QString());
        });
    }
    PnLista->hide();

    // The settings panel (supervisors).
    PnConfig = new QFrame(this);
    PnConfig->setObjectName(QStringLiteral("PnConfig"));
    PnConfig->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PnConfig->setAutoFillBackground(true);
    {
        auto* f = new QFormLayout(PnConfig);
        const auto campo = [&](const char* nome, const QString& rotuloCampo) {
            auto* e = new QLineEdit(PnConfig);
            e->setObjectName(QLatin1String(nome));
            f->addRow(rotuloCampo, e);
            return e;
        };
        EdServidor = campo("EdServidor", QStringLiteral("Servidor smtp"));
        EdConta = campo("EdConta", QStringLiteral("Nome da Conta"));
        EdSenha = campo("EdSenha", QStringLiteral("Senha"));
        EdSenha->setEchoMode(QLineEdit::Password);
        CbProtocolo = new QComboBox(PnConfig);
        CbProtocolo->setObjectName(QStringLiteral("CbProtocolo"));
        // These texts are also the stored values: SalvarConfigClick saves the current text and
        // BtConfigClick looks it up again. Rewording one makes accounts saved with the old text
        // fall back to the first entry.
        CbProtocolo->addItems({QStringLiteral("Não usar"), QStringLiteral("Implicit (TLS Connection)"),
                               QStringLiteral("Explicit (STARTTLS)")});
        f->addRow(QStringLiteral("Protocolo SSL"), CbProtocolo);
        EdPorta = campo("EdPorta", QStringLiteral("Porta"));
        BtSalvarConfig = new QPushButton(QStringLiteral("Salvar configuração"), PnConfig);
        BtSalvarConfig->setObjectName(QStringLiteral("BtSalvarConfig"));
        f->addRow(BtSalvarConfig);
        connect(BtSalvarConfig, &QPushButton::clicked, this, &TFormEmailEnviar::SalvarConfigClick);
    }
    PnConfig->hide();

    connect(BtSiga, &QPushButton::clicked, this, &TFormEmailEnviar::BtEnviarClick);
    connect(BtLista, &QPushButton::clicked, this, &TFormEmailEnviar::BtListaClick);
    connect(BtConfig, &QPushButton::clicked, this, &TFormEmailEnviar::BtConfigClick);
    connect(BtSaida, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtAnexar, &QPushButton::clicked, this, &TFormEmailEnviar::AnexarClick);
    connect(BtApagar, &QPushButton::clicked, this, &TFormEmailEnviar::ApagarClick);
    connect(BtSms, &QPushButton::clicked, this, [] {
        // What the SMS window should be given from here is not settled: it is
        // only made, as before.
        CriaFormulario(QStringLiteral("TGeralTorpedo"))->deleteLater();
    });
    // activated fires on a choice by the user, not while preencheSugestoes clears and refills the
    // lists, so no address slips into the message by itself.
    connect(ListaDestino, &QComboBox::activated, this, &TFormEmailEnviar::ListaDestinoChange);
    connect(ListaCopia, &QComboBox::activated, this, &TFormEmailEnviar::ListaCopiaChange);

    // Creation.
    AjustaForm(this);
    AssimilaConfigEmail();
    // The enabled state serves as the permission elsewhere too: BtConfigClick tests it and
    // BtEnviarClick hands it to VerificaEnvioEmail.
    BtConfig->setEnabled(TipoUsuarioLogado.toUpper() == u"SUPERVISOR");
    // Changes the current folder of the whole process, so relative file names used after this
    // resolve against the program folder.
    if (!PastaPrograma_().isEmpty()) QDir::setCurrent(PastaPrograma_());
    preencheSugestoes();
    const QString pdf = JuntaCaminho(PastaPrograma_(), QStringLiteral("pdfrel.pdf"));
    // The last report's PDF goes along when the option is on and the file exists. CriarEmail takes
    // it off again for a direct message.
    if (ConfigAtiva(QStringLiteral("emailenviarpdf")) && QFile::exists(pdf)) lstAnexos->addItem(pdf);
    if (FormProceda)
        for (const QString& a : FormProceda->MemoEmail)
            if (!a.trimmed().isEmpty()) lstAnexos->addItem(a.trimmed());
    resize(900, 640);
}

TFormEmailEnviar::~TFormEmailEnviar() = default;

// Runs at creation and again when CriarEmail changes the customer, so both lists are cleared
// first. The blank first entry keeps a suggestion from looking chosen before the user picks one.
void TFormEmailEnviar::preencheSugestoes() {
    EdFoco->setText(FormProceda ? FormProceda->ClienteEmail : QString());
    ListaDestino->clear();
    ListaCopia->clear();
    const QStringList sugestoes = SugestoesEmail(EdFoco->text(), FormProceda ? FormProceda->VendedorEmail : QString());
    ListaDestino->addItem(QString());
    ListaCopia->addItem(QString());
    ListaDestino->addItems(sugestoes);
    ListaCopia->addItems(sugestoes);
}

// The "::" is needed: without it the name would find this method instead of the shared function
// that reads the account.
void TFormEmailEnviar::AssimilaConfigEmail() { conta_ = ::AssimilaConfigEmail(); }

void TFormEmailEnviar::preve(const QString& arquivo) {
    // Set before the HTML, so that figures named relative to the file are found when the text is
    // laid out.
    WebBrowser1->setSearchPaths({QFileInfo(arquivo).absolutePath()});
    WebBrowser1->setHtml(LeTexto(arquivo));
}

// Writes the body to email.htm before anything is sent: BtEnviarClick does not read MemoEmail, so
// a body left only in that field would not leave this form.
void TFormEmailEnviar::FormShow() {
    EmailAssinatura->setText(AssinaturaEmail);
    GravaTexto(JuntaCaminho(PastaPrograma_(), QStringLiteral("email.htm")), MemoEmail->toPlainText());
    preve(ArquivoCorpoEmail());
    EdDestino->setFocus();
}

void TFormEmailEnviar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The skip holds for one showing: CriarEmailUnico sets it because it has filled the window
    // itself, and the next show runs FormShow again.
    if (!pulaShow_) FormShow();
    pulaShow_ = false;
}

// Two ways in one. With `modo` "N" the message leaves at once on the account given and the result
// tells whether it was sent. With another `modo` the window is filled for the user, the account
// arguments are not used, and the answer is false even if the user sends the mail.
bool TFormEmailEnviar::CriarEmailUnico(const QString& corpo, const QString& previa, const QString& protocolo,
                                       const QString& porta, const QString& servidor, const QString& senha,
                                       const QString& conta, const QString& modo, bool modal) {
    if (modo != u"N") {
        // FormShow would replace the preview taken from `previa` and write email.htm again.
        pulaShow_ = true;
        EmailAssinatura->setText(AssinaturaEmail);
        MemoEmail->setPlainText(LeTexto(corpo));
        preve(previa);
        setWindowTitle(QStringLiteral("Enviar E-mail"));
        EdDestino->setFocus();
        setWindowState(Qt::WindowMaximized);
        // With WA_DeleteOnClose set, as RegistraTelasEmail does, exec() frees the dialog before it
        // returns. Nothing of the form may be touched after it, so the answer is a constant.
        if (modal) exec();
        return false;
    }
    // The order is account, password, server, port, protocol, which differs from the order of the
    // parameters. All five are strings, so the compiler would not notice a swap.
    conta_ = {conta, senha, servidor, porta, protocolo};
    // This account answers for the user until the next login.
    AssinaturaEmail = conta;
    EmailAssinatura->setText(conta);
    MemoEmail->setPlainText(LeTexto(corpo));
    preve(previa);
    // No window is shown in this mode, so showEvent does not run FormShow. It is called by hand,
    // and before the sending, to write the body out.
    FormShow();
    BtEnviarClick();
    // Still readable after the close() in BtEnviarClick, because closing frees a WA_DeleteOnClose
    // widget through deleteLater, back in the event loop.
    return enviado_;
}

// Opens the window for a direct message whose text waits in FormProceda->MemoDescricao. A `modo`
// other than "Direto" does nothing, and the second argument is not used.
void TFormEmailEnviar::CriarEmail(const QString& modo, const QString&, const QString& cliente, bool modal) {
    if (modo != u"Direto") return;
    // The window was made with the customer another screen left in focus: the
    // message is about the one given here, shown as "Foco" with its own
    // suggestions.
    if (FormProceda && !cliente.isEmpty()) {
        FormProceda->ClienteEmail = cliente;
        preencheSugestoes();
    }
    const QString pdf = JuntaCaminho(PastaPrograma_(), QStringLiteral("pdfrel.pdf"));
    // A report's PDF from earlier has no place in a direct message, so the file is deleted along
    // with the entry the constructor may have made for it.
    if (QFile::exists(pdf)) {
        QFile::remove(pdf);
        // Runs backwards, so that taking an entry out does not shift those still to be visited.
        // takeItem hands over the item, which then has to be deleted here.
        for (int i = lstAnexos->count() - 1; i >= 0; --i)
            if (lstAnexos->item(i)->text() == pdf) delete lstAnexos->takeItem(i);
    }
    // Filled before exec(), since showing the window runs FormShow, which writes this text out and
    // previews it.
    MemoEmail->setPlainText(HtmlEmailDireto(FormProceda ? FormProceda->MemoDescricao : QString()).join(u'\n'));
    setWindowTitle(QStringLiteral("Enviar Email"));
    if (modal) exec();
}

// Checks, gathers the lists, sends and closes. When the check refuses, the method returns with the
// window and its contents as they were, and opens the settings panel if `abrePainel` asks for it.
void TFormEmailEnviar::BtEnviarClick() {
    bool abrePainel = false;
    if (!VerificaEnvioEmail(EdDestino->toPlainText(), Assunto->text(), conta_, BtConfig->isEnabled(), &abrePainel)) {
        if (abrePainel) BtConfigClick();
        if (EdDestino->toPlainText().trimmed().isEmpty()) EdDestino->setFocus();
        return;
    }
    // Figures shown inside the body and files attached to it travel in separate lists; blank lines
    // between the figures are dropped.
    QStringList imagens, anexos;
    for (const QString& linha : ImageFilesMemo->toPlainText().split(u'\n'))
        if (!linha.trimmed().isEmpty()) imagens << linha.trimmed();
    for (int i = 0; i < lstAnexos->count(); ++i) anexos << lstAnexos->item(i)->text();
    Status->setText(QStringLiteral(" Enviando...."));
    setCursor(Qt::WaitCursor);
    QString falha;
    enviado_ = EnviaEmail(imagens, QString(), EdDestino->toPlainText().trimmed(), Copia->toPlainText().trimmed(),
                          Assunto->text(), conta_.conta, conta_.senha, conta_.servidor, conta_.porta, conta_.protocolo,
                          QString(), QString(), anexos, &falha);
    unsetCursor();
    // A mail that did not leave left its traces (log and rejected-mail
    // activity), which nobody at the window reads: the person is told, and
    // the message stays in the window to be sent again.  Without a window
    // (the immediate mode) the caller hears the answer.
    if (!enviado_ && !falha.isEmpty() && isVisible()) {
        Status->setText(QStringLiteral(" Não enviado"));
        Mensagem(UsuarioLogado + QStringLiteral(", o e-mail não foi enviado (") + falha +
                     QStringLiteral("). A mensagem continua na janela: confira o destino e os dados do e-mail e "
                                    "envie de novo !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        BtSiga->setFocus();
        return;
    }
    close();
}

void TFormEmailEnviar::ListaDestinoChange(int indice) {
    // The suggestion's text is more than an address, so EnderecoSugestao takes the address out; an
    // entry without one, such as the blank first line, leaves the field alone.
    const QString e = EnderecoSugestao(ListaDestino->itemText(indice));
    if (!e.isEmpty()) EdDestino->setPlainText(AcrescentaEndereco(EdDestino->toPlainText(), e));
}

void TFormEmailEnviar::ListaCopiaChange(int indice) {
    const QString e = EnderecoSugestao(ListaCopia->itemText(indice));
    if (!e.isEmpty()) Copia->setPlainText(AcrescentaEndereco(Copia->toPlainText(), e));
}

// Centres the panel, at most 760 by 480 and 20 pixels smaller than the form. A form of 900 by 640
// gives the full size at (70, 80); one of 600 by 400 gives 580 by 380 at (10, 10).
void TFormEmailEnviar::mostraPainel(QFrame* painel) {
    const QSize t(qMin(width() - 20, 760), qMin(height() - 20, 480));
    painel->setGeometry(QRect(QPoint((width() - t.width()) / 2, (height() - t.height()) / 2), t));
    painel->show();
    // Brings it above the sibling widgets, and above the other panel should that be open.
    painel->raise();
}

void TFormEmailEnviar::BtListaClick() {
    mostraPainel(PnLista);
    ModoLista(QStringLiteral("cliente"));
}

void TFormEmailEnviar::ModoLista(const QString& tabela) {
    // Set before Pesquisa, which takes the statement and the heading from it and reaches
    // carregaContatos through the selected row.
    tabelaLista_ = tabela;
    for (const ModoListaEmail& m : ModosLista)
        if (tabela == QLatin1String(m.tabela)) LbPesquisa->setText(QString::fromUtf8(m.rotulo));
    // Contacts are kept for customers alone, so the lower grid, its address and its two buttons
    // vanish in the other modes.
    const bool cliente = tabela == u"cliente";
    GrContatos->setVisible(cliente);
    PnLista->findChild<QPushButton*>(QStringLiteral("BtContatoPrincipal"))->setVisible(cliente);
    PnLista->findChild<QPushButton*>(QStringLiteral("BtContatoCopia"))->setVisible(cliente);
    EdEmailContato->setVisible(cliente);
    EdPesquisa->clear();
    Pesquisa();
    EdPesquisa->setFocus();
}

void TFormEmailEnviar::Pesquisa() {
    // clear() drops the items and the headings but keeps the rows, hence the row count set to 0
    // and the headings given again.
    GrLista->clear();
    GrLista->setRowCount(0);
    GrLista->setColumnCount(2);
    GrLista->setHorizontalHeaderLabels({tabelaLista_ == u"cliente" ? QStringLiteral("Nome Fantasia")
                                                                   : QStringLiteral("Nome"),
                                        QStringLiteral("Email")});
    const QString sql = SqlListaEmail(tabelaLista_, EdPesquisa->text());
    if (sql.isEmpty() || !FormProceda) return;
    Consulta q(&FormProceda->ZelvarRede);
    if (AbreSql(q, FormProceda->ZelvarRede, sql))
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const int r = GrLista->rowCount();
            GrLista->insertRow(r);
            GrLista->setItem(r, 0, new QTableWidgetItem(q.campo(0).comoTextoSql()));
            GrLista->setItem(r, 1, new QTableWidgetItem(q.campo(1).comoTextoSql()));
        }
    // The address shows in the field below the list.
    GrLista->setColumnHidden(1, true);
    // Selecting the first row sets off the handler that fills the address and loads the contacts.
    // An empty list has no row to select, so the field is cleared directly.
    if (GrLista->rowCount() > 0) GrLista->setCurrentCell(0, 0);
    else EdEmailLista->clear();
}

// Empties the grid and the address before any test, so the contacts of the previous customer do
// not linger when the new row has none or the mode is not customers.
void TFormEmailEnviar::carregaContatos() {
    GrContatos->clear();
    GrContatos->setRowCount(0);
    GrContatos->setColumnCount(2);
    GrContatos->setHorizontalHeaderLabels({QStringLiteral("Contato"), QStringLiteral("Email")});
    EdEmailContato->clear();
    const int r = GrLista->currentRow();
    if (tabelaLista_ != u"cliente" || r < 0 || !GrLista->item(r, 0) || !FormProceda) return;
    Consulta q(&FormProceda->ZelvarRede);
    // The contacts are looked up by the trade name shown in column 0.
    if (AbreSql(q, FormProceda->ZelvarRede, SqlContatosEmail(GrLista->item(r, 0)->text())))
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const int n = GrContatos->rowCount();
            GrContatos->insertRow(n);
            GrContatos->setItem(n, 0, new QTableWidgetItem(q.campo(0).comoTextoSql()));
            GrContatos->setItem(n, 1, new QTableWidgetItem(q.campo(1).comoTextoSql()));
        }
    GrContatos->setColumnHidden(1, true);
    if (GrContatos->rowCount() > 0) GrContatos->setCurrentCell(0, 0);
}

// Serves four buttons: `destino` chooses between recipient and copy, `contato` between the
// contact's address and that of the list. The panel stays open, so several addresses can be taken
// one after another.
void TFormEmailEnviar::TransfereLista(bool destino, bool contato) {
    const QString email = (contato ? EdEmailContato : EdEmailLista)->text().trimmed();
    if (email.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existe email para Transferir !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"));
        return;
    }
    QPlainTextEdit* campo = destino ? EdDestino : Copia;
    campo->setPlainText(AcrescentaEndereco(campo->toPlainText(), email, true));
}

void TFormEmailEnviar::BtConfigClick() {
    // Tested here as well, because BtEnviarClick calls this method without a click on the button.
    if (!BtConfig->isEnabled()) return;
    AssimilaConfigEmail();
    EdServidor->setText(conta_.servidor);
    EdConta->setText(conta_.conta);
    EdSenha->setText(conta_.senha);
    const int i = CbProtocolo->findText(conta_.protocolo);
    // A stored protocol that matches no entry, blank included, shows as the first one, "Não usar".
    CbProtocolo->setCurrentIndex(i < 0 ? 0 : i);
    EdPorta->setText(conta_.porta);
    mostraPainel(PnConfig);
    EdServidor->setFocus();
}

void TFormEmailEnviar::SalvarConfigClick() {
    // Not saved (shown by the executor): the panel stays, with what was typed.
    if (!SalvaConfigEmail(
            {EdConta->text(), EdSenha->text(), EdServidor->text(), EdPorta->text(), CbProtocolo->currentText()}))
        return;
    // Reads the account back, so the next sending uses what was stored; the password then leaves
    // the hidden field.
    AssimilaConfigEmail();
    EdSenha->clear();
    PnConfig->hide();
    EdDestino->setFocus();
}

void TFormEmailEnviar::AnexarClick() {
    showMinimized();
    // The dialog lives on the heap and the form is watched: should the form
    // be closed and freed while the dialog runs, it takes its child dialog
    // with it and nothing here touches either afterwards.
    const QPointer<TFormEmailEnviar> vivo(this);
    QPointer<QFileDialog> dialogo = new QFileDialog(this, QStringLiteral("Anexar"));
    dialogo->setFileMode(QFileDialog::ExistingFiles);
    const int resposta = dialogo->exec();
    if (!vivo || !dialogo) return;
    // Copied out before the dialog is deleted; a cancelled dialog gives an empty list and the
    // window simply comes back.
    const QStringList arquivos = resposta == QDialog::Accepted ? dialogo->selectedFiles() : QStringList();
    delete dialogo.data();
    for (const QString& a : arquivos) {
        bool existe = false;
        // A file already listed, compared by its exact path, is not added twice.
        for (int i = 0; i < lstAnexos->count(); ++i) existe = existe || lstAnexos->item(i)->text() == a;
        if (!existe) lstAnexos->addItem(a);
    }
    showNormal();
}

void TFormEmailEnviar::ApagarClick() {
    // Takes the entry off the list and leaves the file on disk. With nothing selected nothing
    // happens.
    if (QListWidgetItem* item = lstAnexos->currentItem()) delete lstAnexos->takeItem(lstAnexos->row(item));
}

void TFormEmailEnviar::keyPressEvent(QKeyEvent* e) {
    // With a panel open, Escape closes the panel. Passed on to QDialog it would close the whole
    // window and lose the message being written.
    if (e->key() == Qt::Key_Escape && (PnLista->isVisible() || PnConfig->isVisible())) {
        // Leaving a panel drops what was not saved.
        PnLista->hide();
        PnConfig->hide();
        EdSenha->clear();
        EdDestino->setFocus();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormEmailEnviar::done(int r) {
    // Escape and the exit button come here through reject. Emptying the shared list keeps these
    // attachments out of the next message.
    if (FormProceda) FormProceda->MemoEmail.clear();
    QDialog::done(r);
}

QStringList FigurasCorpoEmail(const QString& corpo) {
    QStringList r;
    // Captures the file name in the `alt` that follows a figure's reference. In a body stored in
    // /rel, src="cid:IMAGE1" alt="pag1.png" gives /rel/pag1.png.
    static const QRegularExpression figura(QStringLiteral("cid:IMAGE\\d+\"?\\s+alt=\"?([^\">\\s]+)"));
    const QString pasta = QFileInfo(corpo).absolutePath();
    auto it = figura.globalMatch(LeTexto(corpo));
    while (it.hasNext()) r << QDir(pasta).filePath(it.next().captured(1));
    return r;
}

// Makes the form reachable by name, so other screens need not know the class. Arguments travel by
// position, and value() gives an empty text for those missing at the end, so a caller may pass a
// shorter list.
void RegistraTelasEmail() {
    const QString classe = QStringLiteral("TFormEmailEnviar");
    RegistraFormulario(classe, [] {
        auto* f = new TFormEmailEnviar;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("CriarEmailUnico"), [](QWidget* w, const PedidoEntrada& p) {
        auto* f = dynamic_cast<TFormEmailEnviar*>(w);
        if (!f) return;
        const QStringList& a = p.argumentos;
        // Positions 8 to 11 are recipient, subject, figures and copy. They are filled in before
        // CriarEmailUnico, which may send or wait on the window before it returns.
        if (!a.value(8).isEmpty()) f->EdDestino->setPlainText(a.value(8));
        if (!a.value(9).isEmpty()) f->Assunto->setText(a.value(9));
        if (!a.value(10).isEmpty()) f->ImageFilesMemo->setPlainText(a.value(10));
        if (!a.value(11).isEmpty()) f->Copia->setPlainText(a.value(11));
        const bool enviado = f->CriarEmailUnico(a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5),
                                                a.value(6), a.value(7));
        // Uses the local result, as the form may already be gone. A caller that wants no answer
        // leaves `resposta` null.
        if (p.resposta) *p.resposta = enviado;
    });
    RegistraEntrada(classe, QStringLiteral("CriarEmail"), [](QWidget* w, const PedidoEntrada& p) {
        auto* f = dynamic_cast<TFormEmailEnviar*>(w);
        if (!f) return;
        if (!p.argumentos.value(3).isEmpty()) f->Assunto->setText(p.argumentos.value(3));
        // A reply to one contact: its address, and a subject that stays as given.
        if (!p.argumentos.value(4).isEmpty()) {
            f->EdDestino->setPlainText(p.argumentos.value(4));
            f->Assunto->setEnabled(false);
        }
        // Comes last, because a modal window keeps the call from returning until it is closed, and
        // the form may not be touched after that.
        f->CriarEmail(p.argumentos.value(0), p.argumentos.value(1), p.argumentos.value(2));
    });
    // A report preview hands over its mail body and page files.
    EmailRelatorioGancho = [](const QString& corpo, const QString& pagina) {
        auto* f = new TFormEmailEnviar;
        f->setAttribute(Qt::WA_DeleteOnClose);
        // The figures are collected from the body itself, so they reach the mail along with it. No
        // "N" is passed, so the user gets the window and sends the report from there.
        f->ImageFilesMemo->setPlainText(FigurasCorpoEmail(corpo).join(u'\n'));
        f->CriarEmailUnico(corpo, pagina, QString(), QString(), QString(), QString(), QString(), QString());
    };
}
