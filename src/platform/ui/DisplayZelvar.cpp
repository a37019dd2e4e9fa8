#include "platform/ui/DisplayZelvar.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/RegrasJanelas.h"

#include "platform/ui/Cores.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

QFont FonteTexto() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(12);
    return f;
}

QFont FonteBotao() {
    QFont f;
    // Comic Sans is rarely installed here; the font matcher would otherwise
    // pick a script face for it.
    f.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")});
    f.setPointSize(12);
    f.setBold(true);
    return f;
}

QPushButton* NovoBotao(const QString& texto, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setFont(FonteBotao());
    b->setMinimumSize(100, 40);
    b->setFixedHeight(40);
    b->setAutoDefault(true);
    b->hide();
    return b;
}

QLabel* NovaFigura(QStyle::StandardPixmap qual, QWidget* pai) {
    auto* l = new QLabel(pai);
    l->setFixedWidth(LarguraColunaFigura);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setContentsMargins(0, 16, 0, 0);
    l->setPixmap(pai->style()->standardIcon(qual).pixmap(40, 40));
    l->hide();
    return l;
}

int LarguraDaTela(QWidget* janela) {
    QScreen* tela = janela && janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    return tela ? tela->geometry().width() : 1024;
}

QRect AreaLivreDaTela(QWidget* janela) {
    QScreen* tela = janela && janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    return tela ? tela->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A key of the text a person types: a character that prints (a letter, a
// digit, a blank) or Backspace, without Ctrl, Alt or Meta, which make a
// command of it.
bool TeclaDeTexto(const QKeyEvent* k) {
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (k->key() == Qt::Key_Backspace) return true;
    const QString texto = k->text();
    if (texto.isEmpty()) return false;
    for (const QChar c : texto)
        if (!c.isPrint()) return false;
    return true;
}

bool EmMensagem(const QObject* o) {
    for (; o; o = o->parent())
        if (qobject_cast<const TDisplayZelvar*>(o)) return true;
    return false;
}

bool MensagemAberta() { return qobject_cast<TDisplayZelvar*>(QApplication::activeModalWidget()) != nullptr; }

// The key of a person's typing on its way to a control now, and the control.
struct Digitacao {
    QPointer<QWidget> controle;
    int tecla = 0;
};

Digitacao& DigitacaoEmCurso() {
    static Digitacao d;
    return d;
}

// Where a key first arrives: an open list, or the control with the focus
// (not the parents a key nobody took is handed on to).
bool PrimeiroDestino(const QWidget* w) {
    if (QWidget* lista = QApplication::activePopupWidget()) return w == lista || w == lista->focusWidget();
    return w == QApplication::focusWidget();
}

// Follows the keys of typing.  One is under way from its press until its
// release, a click, another key, or the event loop's next turn -- whichever
// comes first; a message opened in the meantime opened at it.
class VigiaDigitacao : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        switch (evento->type()) {
            case QEvent::KeyPress: {
                auto* w = alvo->isWidgetType() ? static_cast<QWidget*>(alvo) : nullptr;
                if (!w || EmMensagem(w) || !PrimeiroDestino(w)) return false;
                const auto* k = static_cast<const QKeyEvent*>(evento);
                if (!TeclaDeTexto(k)) {
                    DigitacaoEmCurso() = Digitacao();
                    return false;
                }
                DigitacaoEmCurso() = Digitacao{w, k->key()};
                // A message the key opens reads it before its own loop runs
                // this; one still open (answered, another of the same key
                // may follow) leaves it to the key's release.
                QMetaObject::invokeMethod(
                    this,
                    [] {
                        if (!MensagemAberta()) DigitacaoEmCurso() = Digitacao();
                    },
                    Qt::QueuedConnection);
                return false;
            }
            case QEvent::KeyRelease:
                if (static_cast<const QKeyEvent*>(evento)->key() == DigitacaoEmCurso().tecla) DigitacaoEmCurso() = Digitacao();
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (!EmMensagem(alvo)) DigitacaoEmCurso() = Digitacao();
                return false;
            default:
                return false;
        }
    }
};

// Where a key typed now goes in `janela`: its open list, or its control with
// the focus; none when another window (a message) holds the keyboard.
QWidget* DestinoNaJanela(QWidget* janela) {
    if (QWidget* lista = QApplication::activePopupWidget()) return lista->focusWidget() ? lista->focusWidget() : lista;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != janela) return nullptr;
    QWidget* foco = QApplication::focusWidget();
    if (foco && foco->window() == janela) return foco;
    return foco ? nullptr : janela->focusWidget();
}

// Runs `acao` once the message's loop is over and the key that opened it
// has reached its control (the message deleted, or its exec() returned); it
// goes with `contexto`.
class DepoisDaMensagem : public QObject {
public:
    DepoisDaMensagem(QObject* contexto, TDisplayZelvar* mensagem, std::function<void()> acao)
        : QObject(contexto), mensagem_(mensagem), acao_(std::move(acao)) {
        agenda();
    }

private:
    void agenda() { QMetaObject::invokeMethod(this, [this] { tenta(); }, Qt::QueuedConnection); }
    void tenta() {
        if (mensagem_ && mensagem_->emExecucao() && ++voltas_ < 1000) {
            agenda();
            return;
        }
        const std::function<void()> acao = std::move(acao_);
        deleteLater();
        acao();
    }
    QPointer<TDisplayZelvar> mensagem_;
    std::function<void()> acao_;
    int voltas_ = 0;
};

} // namespace

void InstalaDigitacaoSobMensagem() {
    static QPointer<VigiaDigitacao> vigia;
    if (vigia || !qApp) return;
    vigia = new VigiaDigitacao(qApp);
    qApp->installEventFilter(vigia);
}

MedidasDisplay CalculaMedidasDisplay(int comprimentoTexto, int larguraMedida, int larguraPedida,
                                     const QString& tipo, int codigoEspecial, int larguraTela) {
    MedidasDisplay m;
    if (comprimentoTexto < 80) {
        m.largura = larguraPedida > 0 ? larguraPedida + 20 : larguraMedida + LarguraColunaFigura + 60;
        m.linhas = 2;
    } else {
        m.largura = larguraPedida > 0 ? larguraPedida : LarguraColunaFigura + 450;
        m.linhas = comprimentoTexto / 70 + 2;
    }
    if (tipo == QLatin1String("?")) m.largura = std::max(m.largura, 200);
    if (codigoEspecial > 0 && codigoEspecial != 5000) m.largura = std::max(m.largura, 600);
    m.altura = larguraTela > 800 ? m.linhas * 25 + 40 + AlturaPainelResposta
                                 : m.linhas * 19 + 23 + AlturaPainelResposta;
    return m;
}

CoresDisplay CoresDoDisplay(long long corTexto) {
    switch (corTexto) {
    case CorVermelha: return {true, CorMarrom, CorBranca};
    case CorMarinho: return {true, CorMarinho, CorBranca};
    case CorVerde: return {true, CorVerde, CorBranca};
    case CorAmarela:
    case CorBranca: return {true, CorPreta, corTexto};
    default: return {false, 0, corTexto};
    }
}

bool TipoPergunta(const QString& tipo) {
    return tipo == QLatin1String("?") || tipo == QLatin1String("ERRO1");
}

TDisplayZelvar::TDisplayZelvar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DisplayZelvar"));
    setWindowTitle(QStringLiteral("Display"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(551, 219);

    PnMensagem = new QWidget(this);
    PnMensagem->setObjectName(QStringLiteral("PnMensagem"));
    PnMensagem->setAutoFillBackground(true);
    PnMensagem->hide();

    Interrogacao = NovaFigura(QStyle::SP_MessageBoxQuestion, PnMensagem);
    Exclamacao = NovaFigura(QStyle::SP_MessageBoxWarning, PnMensagem);

    MemoMensagem = new QPlainTextEdit(PnMensagem);
    MemoMensagem->setObjectName(QStringLiteral("MemoMensagem"));
    MemoMensagem->setReadOnly(true);
    MemoMensagem->setFrameShape(QFrame::NoFrame);
    MemoMensagem->setFont(FonteTexto());
    MemoMensagem->setFocusPolicy(Qt::NoFocus);  // Enter must reach the buttons
    MemoMensagem->setMinimumSize(1, 1);
    MemoMensagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Borda = new QWidget(PnMensagem);
    Borda->setFixedWidth(14);

    PnResposta = new QWidget(PnMensagem);
    PnResposta->setObjectName(QStringLiteral("PnResposta"));
    PnResposta->setFixedHeight(AlturaPainelResposta);
    BtSim = NovoBotao(QStringLiteral("&Sim"), PnResposta);
    BtNao = NovoBotao(QStringLiteral("&Não"), PnResposta);
    BtOk = NovoBotao(QStringLiteral("OK"), PnResposta);
    BtSim->setObjectName(QStringLiteral("BtSim"));
    BtNao->setObjectName(QStringLiteral("BtNao"));
    BtOk->setObjectName(QStringLiteral("BtOk"));

    Lb = new QLabel(this);
    Lb->setFont(FonteTexto());
    Lb->hide();

    auto* botoes = new QHBoxLayout(PnResposta);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->setSpacing(12);
    botoes->addStretch();
    botoes->addWidget(BtSim);
    botoes->addWidget(BtNao);
    botoes->addWidget(BtOk);
    botoes->addStretch();

    auto* corpo = new QHBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    corpo->addWidget(Interrogacao);
    corpo->addWidget(Exclamacao);
    corpo->addWidget(MemoMensagem, 1);
    corpo->addWidget(Borda);

    auto* painel = new QVBoxLayout(PnMensagem);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->setSpacing(0);
    painel->addLayout(corpo, 1);
    painel->addWidget(PnResposta);

    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->addWidget(PnMensagem);

    TempoResposta = new QTimer(this);
    TempoResposta->setInterval(1000);
    connect(TempoResposta, &QTimer::timeout, this, &TDisplayZelvar::TempoRespostaTimer);
    // The keys of a text being typed reach the buttons first (a blank would
    // press the one with the focus).
    for (QPushButton* b : {BtSim, BtNao, BtOk}) b->installEventFilter(this);
    connect(BtSim, &QPushButton::clicked, this, &TDisplayZelvar::BtSimClick);
    connect(BtNao, &QPushButton::clicked, this, &TDisplayZelvar::BtNaoClick);
    connect(BtOk, &QPushButton::clicked, this, &TDisplayZelvar::BtOkClick);
}

void TDisplayZelvar::Pergunta(const PedidoMensagem& p) {
    const Digitacao& digitacao = DigitacaoEmCurso();
    sobDigitacao_ = digitacao.controle && !EmMensagem(digitacao.controle);
    digitado_ = sobDigitacao_ ? digitacao.controle : nullptr;
    guardadas_.clear();
    segundosRestantes_ = p.tempoResposta;
    if (segundosRestantes_ > 0)
        TempoResposta->start();
    else
        BtSim->setMinimumWidth(BtNao->minimumWidth());

    const CoresDisplay cores = CoresDoDisplay(p.corTexto);
    QPalette paleta = PnMensagem->palette();
    if (cores.mudaPainel) {
        paleta.setColor(QPalette::Window, CorDeInteiro(cores.painel));
        paleta.setColor(QPalette::Base, CorDeInteiro(cores.painel));
    }
    paleta.setColor(QPalette::Text, CorDeInteiro(cores.texto));
    PnMensagem->setPalette(paleta);
    QPalette paletaMemo = MemoMensagem->palette();
    paletaMemo.setColor(QPalette::Base, paleta.color(cores.mudaPainel ? QPalette::Base : QPalette::Window));
    paletaMemo.setColor(QPalette::Text, CorDeInteiro(cores.texto));
    MemoMensagem->setPalette(paletaMemo);
    // The buttons keep the normal look on a coloured panel.
    PnResposta->setPalette(QGuiApplication::palette());
    PnResposta->setAutoFillBackground(false);

    Resposta = QStringLiteral("NAO");
    MemoMensagem->setPlainText(QStringLiteral("\n") + p.texto + QStringLiteral("\n"));
    Lb->setText(p.texto);
    const int larguraMedida = QFontMetrics(Lb->font()).boundingRect(QRect(), 0, p.texto).width();

    const MedidasDisplay m = CalculaMedidasDisplay(int(p.texto.size()), larguraMedida, p.largura, p.tipo,
                                                   p.codigoEspecial, LarguraDaTela(parentWidget()));
    PnMensagem->show();
    // A long text scrolls in its memo: the window, with its OK button,
    // stays inside the screen.
    const QRect livre = AreaLivreDaTela(parentWidget());
    resize(std::min(m.largura, livre.width() - 16), std::min(m.altura, livre.height() - 40));
    setWindowTitle(p.titulo);

    const bool pergunta = TipoPergunta(p.tipo);
    Interrogacao->setVisible(p.tipo == QLatin1String("?"));
    Exclamacao->setVisible(p.tipo != QLatin1String("?"));
    BtSim->setVisible(pergunta);
    BtNao->setVisible(pergunta);
    BtOk->setVisible(!pergunta);
    BtSim->setDefault(pergunta);
    BtOk->setDefault(!pergunta);

    topo_ = p.topo;
    if (p.codigoEspecial == 5000)
        QWidget::setTabOrder(BtSim, BtNao);
    else
        QWidget::setTabOrder(BtNao, BtSim);
    focoNoSim_ = p.codigoEspecial == -1;
    setWindowFlag(Qt::WindowStaysOnTopHint, p.codigoEspecial != 1234);
}

void TDisplayZelvar::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (topo_ > 0) move(x(), topo_);
    raise();
    activateWindow();
    // A fresh question answers "NAO" to a bare Enter unless asked otherwise.
    if (focoNoSim_ && BtSim->isVisibleTo(this)) {
        focoNoSim_ = false;
        BtSim->setFocus();
    } else if (BtNao->isVisibleTo(this)) {
        BtNao->setFocus();
    } else if (BtOk->isVisibleTo(this)) {
        BtOk->setFocus();
    }
}

// A question is answered with its button's letter alone, S or N, wherever
// the focus stands in the window: people here answer Sim/Não that way --
// unless it opened in the middle of a text, whose letters are kept.
void TDisplayZelvar::keyPressEvent(QKeyEvent* evento) {
    if (guardaDigitada(evento)) return;
    const bool semModificador = !(evento->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    if (semModificador && BtSim->isVisibleTo(this) && BtNao->isVisibleTo(this)) {
        if (evento->key() == Qt::Key_S) {
            BtSim->click();
            return;
        }
        if (evento->key() == Qt::Key_N) {
            BtNao->click();
            return;
        }
    }
    QDialog::keyPressEvent(evento);
}

bool TDisplayZelvar::eventFilter(QObject* alvo, QEvent* evento) {
    if (guardaDigitada(evento)) return true;
    return QDialog::eventFilter(alvo, evento);
}

bool TDisplayZelvar::guardaDigitada(QEvent* evento) {
    if (!sobDigitacao_ || (evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease)) return false;
    const auto* k = static_cast<const QKeyEvent*>(evento);
    if (!TeclaDeTexto(k)) return false;
    if (evento->type() == QEvent::KeyPress) guardadas_.append({k->key(), k->modifiers(), k->text()});
    return true;
}

int TDisplayZelvar::exec() {
    emExecucao_ = true;
    const QPointer<TDisplayZelvar> viva(this);
    const int resultado = QDialog::exec();
    if (viva) emExecucao_ = false;
    return resultado;
}

void TDisplayZelvar::done(int resultado) {
    TempoResposta->stop();
    if (Resposta == QLatin1String("SIM") && digitado_ && !guardadas_.isEmpty()) {
        // The rest of the text, where the person goes on typing.
        QWidget* janela = digitado_->window();
        const QPointer<QWidget> janelaViva(janela);
        const QList<TeclaGuardada> teclas = guardadas_;
        new DepoisDaMensagem(janela, this, [janelaViva, teclas] {
            for (const TeclaGuardada& t : teclas) {
                QWidget* destino = janelaViva ? DestinoNaJanela(janelaViva) : nullptr;
                if (!destino) return;
                const QPointer<QWidget> vivo(destino);
                QKeyEvent aperta(QEvent::KeyPress, t.tecla, t.modificadores, t.texto);
                QApplication::sendEvent(destino, &aperta);
                if (!vivo) continue;
                QKeyEvent solta(QEvent::KeyRelease, t.tecla, t.modificadores, t.texto);
                QApplication::sendEvent(vivo, &solta);
            }
        });
    }
    guardadas_.clear();
    QDialog::done(resultado);
}

void TDisplayZelvar::BtSimClick() {
    Resposta = QStringLiteral("SIM");
    accept();
}

void TDisplayZelvar::BtNaoClick() {
    Resposta = QStringLiteral("NAO");
    reject();
}

void TDisplayZelvar::BtOkClick() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    accept();
}

void TDisplayZelvar::TempoRespostaTimer() {
    const QString seg = QString::number(segundosRestantes_);
    if (BtSim->isVisibleTo(this)) {
        BtSim->setText(QStringLiteral("&Sim [") + seg + QStringLiteral(" seg]"));
        if (segundosRestantes_ <= 0) {
            BtSim->setFocus();
            Resposta = QStringLiteral("SIM");
            accept();
            return;
        }
    }
    if (BtOk->isVisibleTo(this)) {
        BtOk->setText(QStringLiteral("Ok [") + seg + QStringLiteral(" seg]"));
        if (segundosRestantes_ <= 0) {
            while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
            accept();
            return;
        }
    }
    --segundosRestantes_;
}

QString ApresentadorDialogo::apresenta(const PedidoMensagem& pedido) {
    // The window is parented to the window the person works in so that it
    // centres on it (not to a progress window, which the work may close
    // under it);
    // that window may close while the message is open (a timer can do it),
    // taking the message with it, hence the guarded pointer.
    const QPointer<QWidget> dono = JanelaDona();
    QPointer<TDisplayZelvar> janela = new TDisplayZelvar(dono);
    janela->Pergunta(pedido);
    janela->exec();
    if (!janela) return QStringLiteral("NAO");
    const QString resposta = janela->resposta();
    delete janela.data();
    // The window the person works in gets the keyboard back, whatever the
    // window system would give it to (the main window behind it).
    if (dono && dono->isVisible() && QApplication::activeWindow() != dono &&
        (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == dono)) {
        dono->raise();
        dono->activateWindow();
    }
    return resposta;
}

namespace {

class ControlesQt final : public ServicoControles {
public:
    QObject* objeto(QWidget* controle) override { return controle; }
    void focaControle(QWidget* controle) override { FocaCampo(controle, QStringLiteral("N")); }
    void trazFrente(QWidget* janela) override {
        if (janela) janela->raise();
    }
    void restauraCursor() override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
};

} // namespace

void InstalaServicoControles() {
    static ControlesQt controles;
    DefineServicoControles(&controles);
}

void InstalaDialogoMensagem() {
    static ApresentadorDialogo dialogo;
    DefineApresentadorPadrao(&dialogo);
    InstalaServicoControles();
    InstalaDigitacaoSobMensagem();
}
