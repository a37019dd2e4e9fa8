/*
 * Asks a person entitled to a key to authorise an action and answers whether he did.
 * LiberacaoAutorizacao fills the list of people, settles the cases that need no window, then runs
 * the modal dialog. AutorizacaoSenhaSigaClick checks the entry against the key kept in CampoSenha
 * and the number obtained in the constructor, and sets liberado_, which LiberacaoAutorizacao reads
 * once exec() returns. On success the releaser's name is left in
 * FormProceda->UsuarioLiberadorSenha. Callers that use LiberacaoSupervisorGancho depend on
 * InstalaSenhaLiberacao having run.
 */
#include "common/telas/SenhaLiberacao.h"

#include "common/VerificacoesNegocio.h"
#include "common/telas/Teclado.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Servicos.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/Cores.h"
#include "platform/ui/Formularios.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The password box shows "#" for every character.
class EstiloSenha : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint dica, const QStyleOption* opcao, const QWidget* widget,
                  QStyleHintReturn* retorno) const override {
        if (dica == SH_LineEdit_PasswordCharacter) return u'#';
        return QProxyStyle::styleHint(dica, opcao, widget, retorno);
    }
};

const QColor AmareloFoco = CorDeInteiro(0x80FFFF);

}  // namespace

TSenhaLiberacao::TSenhaLiberacao(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SenhaLiberacao"));
    setWindowTitle(QStringLiteral("Senha liberação"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
    // The window may live on the stack, as InstalaSenhaLiberacao makes it, so closing must not
    // delete it; its controls are also read after exec() returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    PnTop = new QFrame(this);
    PnTop->setObjectName(QStringLiteral("PnTop"));
    PnTop->setAutoFillBackground(true);
    auto* topo = new QHBoxLayout(PnTop);
    ImTitulo = new QLabel(PnTop);
    ImTitulo->setObjectName(QStringLiteral("ImTitulo"));
    QFont negrito = ImTitulo->font();
    negrito.setBold(true);
    ImTitulo->setFont(negrito);
    AutorizacaoSenhaSiga = new QPushButton(QStringLiteral("Siga"), PnTop);
    AutorizacaoSenhaSiga->setObjectName(QStringLiteral("AutorizacaoSenhaSiga"));
    AutorizacaoSenhaSiga->setToolTip(QStringLiteral("Siga ( Alt + S )"));
    // Buttons in a QDialog are auto-default and Return could click one; here eventFilter decides
    // what Return does.
    AutorizacaoSenhaSiga->setAutoDefault(false);
    AutorizacaoSenhaSaida = new QPushButton(QStringLiteral("Saída"), PnTop);
    AutorizacaoSenhaSaida->setObjectName(QStringLiteral("AutorizacaoSenhaSaida"));
    AutorizacaoSenhaSaida->setToolTip(QStringLiteral("Saída ( Esc )"));
    AutorizacaoSenhaSaida->setAutoDefault(false);
    topo->addWidget(ImTitulo, 1);
    topo->addWidget(AutorizacaoSenhaSiga);
    topo->addWidget(AutorizacaoSenhaSaida);
    layout->addWidget(PnTop);

    auto* corpo = new QGridLayout;
    corpo->setContentsMargins(12, 4, 12, 0);
    corpo->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
    corpo->addWidget(new QLabel(QStringLiteral("Senha"), this), 0, 1);
    ApelidoAutorizacaoSenha = new QComboBox(this);
    ApelidoAutorizacaoSenha->setObjectName(QStringLiteral("ApelidoAutorizacaoSenha"));
    ApelidoAutorizacaoSenha->setEditable(false);
    ApelidoAutorizacaoSenha->setMinimumWidth(180);
    SenhaAutorizacaoSenha = new QLineEdit(this);
    SenhaAutorizacaoSenha->setObjectName(QStringLiteral("SenhaAutorizacaoSenha"));
    SenhaAutorizacaoSenha->setEchoMode(QLineEdit::Password);
    auto* estilo = new EstiloSenha;
    // setStyle does not take ownership, so the style is parented to the edit and deleted with it.
    estilo->setParent(SenhaAutorizacaoSenha);
    SenhaAutorizacaoSenha->setStyle(estilo);
    // textEdited fires for user edits but not for setText, so this does not call itself. setText
    // moves the cursor to the end, hence the saved position: typing b after the A of AC gives ABC
    // with the cursor still after the B.
    connect(SenhaAutorizacaoSenha, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int p = SenhaAutorizacaoSenha->cursorPosition();
        SenhaAutorizacaoSenha->setText(t.toUpper());
        SenhaAutorizacaoSenha->setCursorPosition(p);
    });
    PnNumeroRandomico = new QLabel(this);
    PnNumeroRandomico->setObjectName(QStringLiteral("PnNumeroRandomico"));
    PnNumeroRandomico->setAlignment(Qt::AlignCenter);
    PnNumeroRandomico->setAutoFillBackground(true);
    PnNumeroRandomico->setMinimumWidth(90);
    PnNumeroRandomico->setFont(negrito);
    corpo->addWidget(ApelidoAutorizacaoSenha, 1, 0);
    corpo->addWidget(SenhaAutorizacaoSenha, 1, 1);
    corpo->addWidget(PnNumeroRandomico, 1, 2);
    layout->addLayout(corpo);

    PnMotivoLiberacao = new QGroupBox(QStringLiteral("Motivo da Liberação"), this);
    PnMotivoLiberacao->setObjectName(QStringLiteral("PnMotivoLiberacao"));
    auto* motivo = new QVBoxLayout(PnMotivoLiberacao);
    MemoLiberacao = new QPlainTextEdit(PnMotivoLiberacao);
    MemoLiberacao->setObjectName(QStringLiteral("MemoLiberacao"));
    motivo->addWidget(MemoLiberacao);
    auto* margem = new QHBoxLayout;
    margem->setContentsMargins(12, 0, 12, 0);
    margem->addWidget(PnMotivoLiberacao);
    layout->addLayout(margem);
    PnMotivoLiberacao->hide();

    Transformado = new QLineEdit(this);
    Transformado->setObjectName(QStringLiteral("Transformado"));
    Transformado->hide();
    // Carries the lower-case key from LiberacaoAutorizacao to the check in
    // AutorizacaoSenhaSigaClick.
    CampoSenha = new QLineEdit(this);
    CampoSenha->setObjectName(QStringLiteral("CampoSenha"));
    CampoSenha->hide();

    connect(AutorizacaoSenhaSiga, &QPushButton::clicked, this, &TSenhaLiberacao::AutorizacaoSenhaSigaClick);
    connect(AutorizacaoSenhaSaida, &QPushButton::clicked, this, &QDialog::reject);
    auto* altS = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), this);
    connect(altS, &QShortcut::activated, this, &TSenhaLiberacao::AutorizacaoSenhaSigaClick);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] {
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("COMOUSAR"), QString());
    });
    for (QWidget* w : {static_cast<QWidget*>(ApelidoAutorizacaoSenha), static_cast<QWidget*>(SenhaAutorizacaoSenha),
                       static_cast<QWidget*>(MemoLiberacao)})
        w->installEventFilter(this);
    AjustaForm(this);

    // A name left by an earlier release must not pass for this one if the request ends refused.
    if (FormProceda) FormProceda->UsuarioLiberadorSenha.clear();
    // Set once per window, so each try is checked against the same number the user was shown.
    PnNumeroRandomico->setText(NumeroRandomicoLiberacao());
}

bool TSenhaLiberacao::LiberacaoAutorizacao(const QString& titulo, const QString& chave0, const QString& texto,
                                           bool motivo, long long cor, double, const QString&) {
    const QString chave = chave0.toLower();
    const QStringList pessoas = LiberadoresChave(chave);
    ApelidoAutorizacaoSenha->clear();
    ApelidoAutorizacaoSenha->addItems(pessoas);
    // Filling an empty combo box selects its first entry; -1 undoes that, so a person must be
    // chosen on purpose and the blank check in AutorizacaoSenhaSigaClick can catch a missing
    // choice.
    ApelidoAutorizacaoSenha->setCurrentIndex(-1);
    setWindowTitle(chave.trimmed() == u"supervisor" ? titulo + QStringLiteral(" [ SUPERVISOR ]") : titulo);
    ImTitulo->setText(windowTitle());
    liberado_ = false;
    texto_ = texto;
    motivo_ = motivo;
    if (pessoas.isEmpty()) {
        MostraMensagem(UsuarioLogado + QStringLiteral(", Nenhum usuário tem direito a liberar [") + titulo +
                           QStringLiteral("] fale com o supervisor !!!"),
                       {.corTexto = CorVermelha});
        return false;
    }
    // With motivo even a holder of the key goes through the window, since the reason is typed
    // there. contains() is case-sensitive, so the login must be spelled as in the list.
    if (!motivo && pessoas.contains(UsuarioLogado)) {
        RegistraLog(windowTitle().trimmed(), texto + QStringLiteral("\r\nUsuário Logado:") + UsuarioLogado, UsuarioLogado);
        if (FormProceda) FormProceda->UsuarioLiberadorSenha = UsuarioLogado;
        return true;
    }
    const QColor destaque = CorDeInteiro(cor ? cor : 5723991);
    for (QWidget* w : {static_cast<QWidget*>(PnNumeroRandomico), static_cast<QWidget*>(PnTop)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, destaque);
        p.setColor(QPalette::WindowText, Qt::white);
        w->setPalette(p);
    }
    QPalette p = PnMotivoLiberacao->palette();
    p.setColor(QPalette::WindowText, destaque);
    PnMotivoLiberacao->setPalette(p);
    CampoSenha->setText(chave);
    PnMotivoLiberacao->setVisible(motivo);
    // Must follow the showing or hiding of the reason box, because the centring below uses the
    // resulting size.
    adjustSize();
    // rect() starts at 0,0, so its centre is the offset from the window's own corner. On a 1920 x
    // 1040 area at 0,0 with a 400 x 200 window, 959,519 minus 199,99 puts the corner at 760,420.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    ApelidoAutorizacaoSenha->setFocus();
    // Blocks until the window closes. The dialog's result is not used: liberado_ is set in one
    // place, after ConfereLiberacao agrees, and decides what follows.
    exec();

    if (!liberado_) {
        RegistraLog(QStringLiteral("Desconto Liberação"),
                    QStringLiteral("Foi feita Tentativa com Senha Errada de Liberação de desconto para:") + texto,
                    UsuarioLogado);
        return false;
    }
    const QString liberador = ApelidoAutorizacaoSenha->currentText().trimmed();
    if (FormProceda) FormProceda->UsuarioLiberadorSenha = liberador;
    RegistraLog(windowTitle().trimmed(),
                texto + QStringLiteral("\r\n") +
                    (motivo ? QStringLiteral("Justificativa:") + MemoLiberacao->toPlainText() + QStringLiteral("\r\n")
                            : QString()) +
                    QStringLiteral("Liberador:") + liberador,
                UsuarioLogado);
    return true;
}

// Checks the reason, then the person, then the password. The first one found blank shows its
// message, takes the focus and ends the step without counting as a failed try.
void TSenhaLiberacao::AutorizacaoSenhaSigaClick() {
    const auto recusa = [](const QString& texto, QWidget* foco) {
        MostraMensagem(texto, {.corTexto = 255});
        if (foco) foco->setFocus();
    };
    if (motivo_ && MemoLiberacao->toPlainText().trimmed().isEmpty())
        return recusa(UsuarioLogado + QStringLiteral(", tem que preencher o motivo !!!."), MemoLiberacao);
    const QString pessoa = ApelidoAutorizacaoSenha->currentText().trimmed();
    if (pessoa.isEmpty())
        return recusa(UsuarioLogado + QStringLiteral(", usuário não pode ficar em branco !!! por favor verifique."),
                      ApelidoAutorizacaoSenha);
    if (SenhaAutorizacaoSenha->text().trimmed().isEmpty())
        return recusa(UsuarioLogado + QStringLiteral(", senha não pode ficar em Branco !!! por favor verifique."),
                      SenhaAutorizacaoSenha);
    QString motivo;
    if (ConfereLiberacao(pessoa, SenhaAutorizacaoSenha->text(), CampoSenha->text(), PnNumeroRandomico->text(),
                         &motivo)) {
        liberado_ = true;
        accept();
        return;
    }
    // Each failure is logged as it happens (never what was typed), and a
    // window gives only so many tries: codes are five digits at most.
    ++falhas_;
    RegistraLog(windowTitle().trimmed(),
                QStringLiteral("Tentativa de liberação recusada (") + QString::number(falhas_) +
                    QStringLiteral(") para ") + pessoa + QStringLiteral(":\r\n") + texto_,
                UsuarioLogado);
    // Each new try has to be typed again; a bare Return now meets the blank check and uses up no
    // try.
    SenhaAutorizacaoSenha->clear();
    // With TentativasPorJanela at 3, refusals 1 to 3 leave the window open; the fourth makes
    // falhas_ 4 and closes it without showing the refusal text.
    if (falhas_ > TentativasPorJanela) {
        reject();
        return;
    }
    // The focus depends on the wording of the message: text containing "senha incorreta" sends it
    // to the password, any other text to the person list. A change to that wording moves the focus
    // too.
    recusa(motivo, motivo.contains(QLatin1String("senha incorreta")) ? static_cast<QWidget*>(SenhaAutorizacaoSenha)
                                                                     : ApelidoAutorizacaoSenha);
}

// Walks from person to password to reason, then confirms. The reason step is skipped when its box
// is hidden or read-only, so Return in the password then confirms at once. In the reason box
// Return also confirms and adds no line.
void TSenhaLiberacao::Enter(QWidget* origem) {
    if (origem == ApelidoAutorizacaoSenha)
        SenhaAutorizacaoSenha->setFocus();
    else if (origem == SenhaAutorizacaoSenha && PnMotivoLiberacao->isVisible() && !MemoLiberacao->isReadOnly())
        MemoLiberacao->setFocus();
    else
        AutorizacaoSenhaSigaClick();
}

bool TSenhaLiberacao::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    switch (evento->type()) {
    case QEvent::KeyPress: {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            Enter(w);
            return true;
        }
        // The key is not consumed: the list opens first, then the combo box handles the key
        // itself.
        if (w == ApelidoAutorizacaoSenha && !tecla->text().isEmpty() && tecla->text().at(0).isPrint())
            ApelidoAutorizacaoSenha->showPopup();
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Losing the focus puts back the dialog's own base colour, not a colour saved from the
        // control.
        QPalette p = w->palette();
        p.setColor(QPalette::Base, evento->type() == QEvent::FocusIn ? AmareloFoco : palette().color(QPalette::Base));
        w->setPalette(p);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (w == SenhaAutorizacaoSenha || w == MemoLiberacao) {
            // "N" does not force the on-screen keyboard, so it appears only where UsoTouchScreen
            // is set. A true answer means its text was confirmed, which counts as Return in this
            // control. The keyboard adds 100 to the left position, so x - 50 ends as x + 50.
            if (AbreTeclado(w, w->mapTo(this, QPoint()).y(), w->mapTo(this, QPoint()).x() - 50, QString(),
                            QStringLiteral("N"), QStringLiteral("A")))
                Enter(w);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// accept(), reject() and closing the window all end here, so a typed reason is handed over even
// when the release is refused. A blank reason leaves MemoApoio as it was.
void TSenhaLiberacao::done(int resultado) {
    const QString motivo = MemoLiberacao->toPlainText();
    if (!motivo.trimmed().isEmpty() && FormProceda) FormProceda->MemoApoio = motivo.split(u'\n');
    QDialog::done(resultado);
}

void InstalaSenhaLiberacao() {
    LiberacaoSupervisorGancho = [](const PedidoLiberacao& pedido) {
        // A new window per request starts with falhas_ at zero, empty password and reason boxes
        // and a newly obtained number.
        TSenhaLiberacao janela;
        return janela.LiberacaoAutorizacao(pedido.titulo, pedido.chave, pedido.texto, pedido.motivo,
                                           pedido.cor ? pedido.cor : 5723991, pedido.numero);
    };
}
