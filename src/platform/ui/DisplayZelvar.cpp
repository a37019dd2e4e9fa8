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

} // namespace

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
    connect(BtSim, &QPushButton::clicked, this, &TDisplayZelvar::BtSimClick);
    connect(BtNao, &QPushButton::clicked, this, &TDisplayZelvar::BtNaoClick);
    connect(BtOk, &QPushButton::clicked, this, &TDisplayZelvar::BtOkClick);
}

void TDisplayZelvar::Pergunta(const PedidoMensagem& p) {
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
// the focus stands in the window: people here answer Sim/Não that way.
void TDisplayZelvar::keyPressEvent(QKeyEvent* evento) {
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

void TDisplayZelvar::done(int resultado) {
    TempoResposta->stop();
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
}
