/*
 * Hands chosen addresses to the system's browser and shows the user's stored e-mails with the body
 * of the selected one. The Show entry calls FormShow, which reads the user's rights and sets the
 * window up either with the address pages or with the e-mail deposit alone. One address box and
 * its buttons serve the nine free pages: paginaAtiva tells which page they act on, and
 * EnderecosWeb holds the addresses kept per page. The grid and the body share the single Email
 * query, so a row change must move the query before mostraEmail reads it.
 */
#include "maintenance/telas/Web.h"

#include "common/telas/ConvencoesJanela.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "maintenance/Navegador.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/Formularios.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Shows the e-mail's body and nothing fetched from elsewhere: pictures and
// style sheets the body points at are not loaded.
class CorpoEmail : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // The base class would read local files named by the body; an invalid QVariant leaves the
    // reference unresolved.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// The label's name "Endereco" is the key by which AtivaPaginaClick finds it to show the opened
// address, so the two must change together. The page is made without a parent because addTab takes
// it over.
QWidget* PaginaLivre(int n) {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("Page%1").arg(n));
    auto* l = new QVBoxLayout(p);
    auto* t = new QLabel(QStringLiteral("As páginas abrem no navegador do sistema."), p);
    t->setObjectName(QStringLiteral("Endereco"));
    t->setWordWrap(true);
    l->addWidget(t);
    l->addStretch();
    return p;
}

} // namespace

TWebZelvar::TWebZelvar(QWidget* parent) : QWidget(parent), Email(nullptr, QStringLiteral("Email")) {
    setObjectName(QStringLiteral("WebZelvar"));
    setWindowTitle(QStringLiteral("Zelvar ® Web Browser"));
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint);
    WebPage = new QTabWidget(this);
    PageZelvar = new QWidget;
    PageZelvar->setObjectName(QStringLiteral("PageZelvar"));
    WebPage->addTab(PageZelvar, QStringLiteral("Zelvar"));
    // Counting from 1 keeps Pages[n] in step with the page's number and leaves Pages[0] null,
    // which frees 0 to mean "no free page" in paginaAtiva.
    for (int n = 1; n <= 9; ++n) {
        Pages[n] = PaginaLivre(n);
        WebPage->addTab(Pages[n], QStringLiteral("Página %1").arg(n));
    }
    PgEmail = new QWidget;
    PgEmail->setObjectName(QStringLiteral("PgEmail"));
    DbgEmail = new QTableView(PgEmail);
    DbgEmail->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgEmail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgEmail->setAlternatingRowColors(true);
    // Every other row light blue, the chosen one yellow.
    QPalette cores = DbgEmail->palette();
    cores.setColor(QPalette::AlternateBase, QColor(223, 239, 255));
    cores.setColor(QPalette::Highlight, Qt::yellow);
    cores.setColor(QPalette::HighlightedText, Qt::black);
    DbgEmail->setPalette(cores);
    auto* modelo = new ModeloConsulta(&Email, this);
    modelo->setColunas({QStringLiteral("datahora"), QStringLiteral("usuario"), QStringLiteral("assunto"),
                        QStringLiteral("destino"), QStringLiteral("copia")});
    modelo->setTitulo(QStringLiteral("datahora"), QStringLiteral("Data + Hora"));
    modelo->setTitulo(QStringLiteral("usuario"), QStringLiteral("Usuário"));
    modelo->setTitulo(QStringLiteral("assunto"), QStringLiteral("Assunto"));
    modelo->setTitulo(QStringLiteral("destino"), QStringLiteral("Destino"));
    modelo->setTitulo(QStringLiteral("copia"), QStringLiteral("Cópia"));
    DbgEmail->setModel(modelo);
    DbgEmail->horizontalHeader()->setStretchLastSection(true);
    WebMail = new CorpoEmail(PgEmail);
    // A click on a link must not navigate, or the linked page would replace the body on display.
    WebMail->setOpenLinks(false);
    auto* le = new QVBoxLayout(PgEmail);
    le->addWidget(DbgEmail, 1);
    le->addWidget(new QLabel(QStringLiteral("Conteúdo do Email "), PgEmail));
    le->addWidget(WebMail, 1);
    WebPage->addTab(PgEmail, QStringLiteral("Depósito de Emails"));

    CbPage = new QComboBox(this);
    CbPage->setObjectName(QStringLiteral("CbPage"));
    CbPage->setMinimumWidth(360);
    // The filter sees the keys before the combo box does, which lets eventFilter hold back typing
    // and take Esc and Enter.
    CbPage->installEventFilter(this);
    AtivaPagina = new QPushButton(QStringLiteral("Executar"), this);
    Principal = new QPushButton(QStringLiteral("Principal"), this);
    Seguranca = new QPushButton(QStringLiteral("Segurança"), this);
    Seguranca->setObjectName(QStringLiteral("Seguranca"));
    Saida = new QPushButton(QStringLiteral("Esc"), this);
    auto* barra = new QHBoxLayout;
    barra->addWidget(Principal);
    barra->addWidget(CbPage, 1);
    barra->addWidget(AtivaPagina);
    barra->addStretch();
    barra->addWidget(Seguranca);
    barra->addWidget(Saida);
    auto* geral = new QVBoxLayout(this);
    geral->addLayout(barra);
    geral->addWidget(WebPage, 1);
    resize(900, 600);

    connect(AtivaPagina, &QPushButton::clicked, this, &TWebZelvar::AtivaPaginaClick);
    connect(Principal, &QPushButton::clicked, this, &TWebZelvar::PrincipalClick);
    connect(Seguranca, &QPushButton::clicked, this, &TWebZelvar::SegurancaClick);
    connect(Saida, &QPushButton::clicked, this, &QWidget::close);
    // Connected after the tabs are added: the first addTab already emits currentChanged, and
    // WebPageChange needs CbPage and AtivaPagina to exist.
    connect(WebPage, &QTabWidget::currentChanged, this, &TWebZelvar::WebPageChange);
    // activated comes from the user's choice only, not from setCurrentIndex, so WebPageChange can
    // preselect an address without opening it.
    connect(CbPage, &QComboBox::activated, this, [this](int) { AtivaPaginaClick(); });
    // The selection model is created by setModel, so this connection has to follow it and would be
    // lost if another model were set later.
    connect(DbgEmail->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        // A cleared grid reports an invalid index, and a closed query has no record to move to.
        if (!i.isValid() || !Email.ativo()) return;
        // Grid rows count from 0 and the query's records from 1: row 0 is record 1.
        Email.vaiPara(i.row() + 1);
        mostraEmail();
    });
    AjustaForm(this);
    InstalaConvencoesJanela(this);
}

// Compares widgets rather than tab positions. The Zelvar page and the e-mail deposit both give 0.
int TWebZelvar::paginaAtiva() const {
    for (int n = 1; n <= 9; ++n)
        if (WebPage->currentWidget() == Pages[n]) return n;
    return 0;
}

// Has to run before the window is displayed, because it decides which tabs and buttons the user
// gets. It may run again on the same window, hence the clearing of the list before it is filled.
void TWebZelvar::FormShow() {
    CbPage->clear();
    supervisor_ = UsuarioSupervisor(UsuarioLogado);
    // Only supervisors type addresses; the others pick from their list.
    CbPage->setEditable(supervisor_);
    if (TemDireito(QStringLiteral("webacesso"))) {
        CbPage->addItems(SitesDoUsuario(UsuarioLogado));
        WebPage->setCurrentWidget(Pages[1]);
        // setCurrentWidget emits nothing when page 1 is already the current one, so the address
        // box is refreshed by an explicit call.
        WebPageChange();
        return;
    }
    // Without the right "webacesso" only the deposit's tab stays visible, and the controls that
    // act on addresses are hidden with the others.
    for (int i = 0; i < WebPage->count(); ++i) WebPage->setTabVisible(i, WebPage->widget(i) == PgEmail);
    WebPage->setCurrentWidget(PgEmail);
    Principal->hide();
    Seguranca->hide();
    CbPage->hide();
    AtivaPagina->hide();
    abreEmails();
}

// Brings the shared address box in line with the page just chosen. Text typed for the previous
// page is dropped first, so that it is not opened on the wrong page.
void TWebZelvar::WebPageChange() {
    const int n = paginaAtiva();
    if (CbPage->isEditable()) CbPage->setEditText(QString());
    CbPage->setVisible(n > 0);
    AtivaPagina->setVisible(n > 0);
    // The deposit is queried on the first visit; while the query stays open, later visits reuse
    // it.
    if (WebPage->currentWidget() == PgEmail && !Email.ativo()) abreEmails();
    if (n == 0) return;
    const EnderecosPaginaWeb& e = EnderecosWeb[size_t(n)];
    // The page's current address wins over its first one. findText gives -1 for an address missing
    // from the user's list, which leaves nothing selected.
    const QString atual = e.atual.isEmpty() ? e.primeiro : e.atual;
    CbPage->setCurrentIndex(atual.isEmpty() ? -1 : CbPage->findText(atual));
}

// Does nothing outside the free pages or with a blank address. The text NavegaPagina returns
// becomes the tab's caption, and the address itself goes to the page's label.
void TWebZelvar::AtivaPaginaClick() {
    const int n = paginaAtiva();
    const QString endereco = CbPage->currentText().trimmed();
    if (n == 0 || endereco.isEmpty()) return;
    const QString legenda = NavegaPagina(n, endereco);
    WebPage->setTabText(WebPage->indexOf(Pages[n]), legenda);
    if (auto* t = Pages[n]->findChild<QLabel*>(QStringLiteral("Endereco"))) t->setText(endereco);
}

// Opens the page's first address again, whatever the box shows; a page without one ignores the
// click.
void TWebZelvar::PrincipalClick() {
    const int n = paginaAtiva();
    if (n == 0 || EnderecosWeb[size_t(n)].primeiro.isEmpty()) return;
    AbreEnderecoExterno(EnderecosWeb[size_t(n)].primeiro);
}

void TWebZelvar::SegurancaClick() {
    Mensagem(UsuarioLogado + QStringLiteral(", o objetivo deste Web Browser é permitir que você limite a cada usuário do "
                                            "Sistema entrar nos Sites que você definir em Direitos do Usuário, "
                                            "certifique-se que tais sites são seguros !!! "),
             QStringLiteral("Aviso Importante de Segurança"), QStringLiteral("ERRO"), 0, CorAmarela);
}

bool TWebZelvar::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo == CbPage && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Tested before the supervisor check, so that Esc closes the window for every user.
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (!supervisor_) return true;  // picked from the list only
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QString texto = CbPage->currentText().trimmed();
            // A typed address joins the list once. The comparison heeds upper and lower case, so
            // two spellings make two entries. Blank text selects nothing, and AtivaPaginaClick
            // then returns without opening anything.
            if (!texto.isEmpty() && CbPage->findText(texto) < 0) CbPage->addItem(texto);
            CbPage->setCurrentIndex(CbPage->findText(texto));
            AtivaPaginaClick();
            return true;
        }
    }
    return QWidget::eventFilter(alvo, e);
}

// When the connection's form is absent or the query fails, Email stays closed and WebPageChange
// tries again on the next visit to the deposit.
void TWebZelvar::abreEmails() {
    if (!FormProceda) return;
    Email.setConexao(&FormProceda->ZelvarRede);
    Email.setSql(ConsultaEmailsUsuario(UsuarioLogado));
    if (!Email.abre()) return;
    if (auto* m = qobject_cast<ModeloConsulta*>(DbgEmail->model()))
        m->setColunas({QStringLiteral("datahora"), QStringLiteral("usuario"), QStringLiteral("assunto"),
                       QStringLiteral("destino"), QStringLiteral("copia")});
    mostraEmail();
}

// Shows the record on which Email stands, so callers position the query first. A closed or empty
// query clears the body, lest the previous message stay on screen.
void TWebZelvar::mostraEmail() {
    if (!Email.ativo() || Email.vazio()) {
        WebMail->clear();
        return;
    }
    const QString corpo = Email.campo(u"corpo").comoTexto();
    // The body goes to the program's own temporary folder, never to the
    // folder the program happens to run in.
    const QString pasta = CaminhoPrograma(QStringLiteral("\\tmp"));
    QDir().mkpath(pasta);
    QFile f(pasta + QStringLiteral("/depemail.htm"));
    // The file is replaced at each message shown. Failing to write it does not stop the display,
    // which uses the text in memory.
    if (f.open(QIODevice::WriteOnly)) f.write(corpo.toUtf8());
    WebMail->setHtml(corpo);
    // The column is asked for first because the result may come without it.
    const QString assinatura = Email.temCampo(u"assinatura") ? Email.campo(u"assinatura").comoTexto() : QString();
    if (!assinatura.isEmpty()) WebPage->setTabText(WebPage->indexOf(PgEmail), assinatura);
}

void RegistraTelaWeb() {
    const QString classe = QStringLiteral("TWebZelvar");
    RegistraFormulario(classe, [] {
        auto* f = new TWebZelvar;
        // The window frees itself when closed, so nobody may keep its pointer beyond that.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* form, const PedidoEntrada&) {
        auto* f = qobject_cast<TWebZelvar*>(form);
        if (!f) return;
        // Rights are applied before the window appears, so a restricted user does not see the
        // address pages flash by.
        f->FormShow();
        ExibeFormulario(f, false, 2);
    });
}
