/*
 * Shows a bitmap of contacts in a window sized around it, after making sure that the bitmap is
 * there. AtivarTelefone() notes the widget that gets the focus back and calls mostra(), which may
 * talk to the user and fetch the file, and the window is displayed only if that succeeds. Success
 * and refusal both end in closeEvent(), where the focus is returned.
 */
#include "sectors/filme/telas/QxTelefone.h"

#include "common/telas/ConvencoesJanela.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Servicos.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/Formularios.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

// The file name has to agree with the one mostra() asks the download for, or its loop would not
// find what was fetched.
QString ArquivoContatos() { return CaminhoPrograma(QStringLiteral("\\telefonezelvar.bmp")); }

}  // namespace

TFrmTelefonesZelvar::TFrmTelefonesZelvar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmTelefonesZelvar"));
    setWindowFlags(windowFlags() | Qt::Window);
    setWindowTitle(QStringLiteral("Telefones Zelvar"));
    PnContato = new QWidget(this);
    PnContato->setObjectName(QStringLiteral("PnContato"));
    PnContato->hide();
    ImContatoZelvar = new QLabel(PnContato);
    ImContatoZelvar->setObjectName(QStringLiteral("ImContatoZelvar"));
    ImContatoZelvar->move(10, 10);
    // Both stay hidden: the window is a picture, closed with Esc.
    BtAtualizar = new QPushButton(QStringLiteral("Atualizar"), PnContato);
    BtSair = new QPushButton(QStringLiteral("Sair"), PnContato);
    BtAtualizar->hide();
    BtSair->hide();
    // A first background; mostra() replaces it when DegradeePadrao holds an image.
    if (Variaveis) fundo_ = Variaveis->DegradeeAzul;
    AjustaForm(this);
    InstalaConvencoesJanela(this);
}

TFrmTelefonesZelvar::~TFrmTelefonesZelvar() = default;

bool TFrmTelefonesZelvar::mostra() {
    const QString arquivo = ArquivoContatos();
    // The file itself is the test of success: after each fetch the loop looks again, so a download
    // that brought nothing leads to the same question. It ends without a picture when the answer
    // is not "SIM" or no download hook is set.
    while (!ArquivoExiste(arquivo)) {
        Mensagem(UsuarioLogado + QStringLiteral(", não encontrei o arquivo de contatos da Zelvar !!!"), QStringLiteral("Falta de arquivo"),
                 QStringLiteral("ERRO"));
        if (Mensagem(UsuarioLogado + QStringLiteral(", deseja atualizar o telefones da Zelvar via internet ?"),
                     QStringLiteral("Atualização de Contatos"), QStringLiteral("?")) != u"SIM")
            return false;
        if (!InternetReceberGancho) return false;
        InternetReceberGancho(CaminhoPrograma(QStringLiteral("\\")), QStringLiteral("/public/util/telefonezelvar.bmp"),
                              QStringLiteral("/public/util"), QStringLiteral("telefonezelvar.bmp"));
    }
    if (Variaveis && !Variaveis->DegradeePadrao.isNull()) fundo_ = Variaveis->DegradeePadrao;
    const QPixmap foto(arquivo);
    ImContatoZelvar->setPixmap(foto);
    ImContatoZelvar->resize(foto.size());
    // Room for the button row is kept although the buttons are hidden. A picture 400 wide gives a
    // panel of 430 and a window of 450, so centring below puts the panel 10 pixels from the left
    // edge; the 30 spare pixels of height put it 15 from the top.
    PnContato->resize(foto.width() + 30, foto.height() + BtSair->sizeHint().height() + 20);
    resize(PnContato->width() + 20, PnContato->height() + 30);
    PnContato->move((width() - PnContato->width()) / 2, (height() - PnContato->height()) / 2);
    PnContato->show();
    if (const QScreen* tela = QGuiApplication::primaryScreen()) move(tela->availableGeometry().center() - rect().center());
    update();
    return true;
}

void TFrmTelefonesZelvar::AtivarTelefone(QWidget* foco, bool modal) {
    // Stored before mostra(), because a refusal there closes the form and closeEvent() already
    // needs it.
    foco_ = foco;
    if (!mostra()) {
        close();
        return;
    }
    ExibeFormulario(this, modal);
}

void TFrmTelefonesZelvar::keyPressEvent(QKeyEvent* e) {
    // Acts only on a timer that is already on, so a key pressed here does not bring back the films
    // that an open lesson catalogue has stopped.
    if (Variaveis && Variaveis->TempoFilme.enabled()) Variaveis->TempoFilme.setEnabled(true);
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFrmTelefonesZelvar::closeEvent(QCloseEvent* e) {
    // The pointer is null when no widget was given or when it was destroyed while this window was
    // open.
    if (foco_) foco_->setFocus();
    QWidget::closeEvent(e);
}

void TFrmTelefonesZelvar::paintEvent(QPaintEvent* e) {
    if (!fundo_.isNull()) {
        QPainter p(this);
        // Stretched to the whole window, whatever the image's own size; the panel is a child
        // widget and is drawn over it.
        p.drawImage(rect(), fundo_);
    }
    QWidget::paintEvent(e);
}

void RegistraTelasTelefones() {
    const QString classe = QStringLiteral("TFrmTelefonesZelvar");
    RegistraFormulario(classe, [] {
        auto* f = new TFrmTelefonesZelvar;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("AtivarTelefone"), [](QWidget* form, const PedidoEntrada& p) {
        // The focused widget is read before AtivarTelefone() runs, since its messages and the
        // window itself would move the focus.
        if (auto* f = qobject_cast<TFrmTelefonesZelvar*>(form)) f->AtivarTelefone(QApplication::focusWidget(), p.modal);
    });
}
