// The message window: its size and colour rules, the buttons of each kind,
// and once for real, modally, the countdown that answers by itself.
#include "core/Mensagem.h"
#include "platform/ui/DisplayZelvar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

TEST(DisplayZelvar, SizeFollowsTextLengthWidthAndCode) {
    struct Caso {
        int comprimento, medida, pedida;
        const char* tipo;
        int codigo, tela;
        int largura, linhas, altura;
    };
    const Caso casos[] = {
        {79, 300, 0, "OK", 0, 1024, 300 + 59 + 60, 2, 2 * 25 + 40 + 65},
        {80, 700, 0, "OK", 0, 1024, 509, 3, 3 * 25 + 40 + 65},
        {80, 700, 0, "OK", 0, 800, 509, 3, 3 * 19 + 23 + 65},
        {30, 200, 300, "OK", 0, 1024, 320, 2, 155},
        {300, 2000, 300, "OK", 0, 1024, 300, 6, 6 * 25 + 40 + 65},
        {5, 40, 0, "?", 0, 1024, 200, 2, 155},
        {5, 40, 0, "OK", 0, 1024, 159, 2, 155},
        {5, 40, 0, "OK", 7, 1024, 600, 2, 155},
        {5, 40, 0, "OK", 5000, 1024, 159, 2, 155},
        {5, 40, 0, "OK", -1, 1024, 159, 2, 155},
        {140, 40, 0, "?", 142, 1024, 600, 4, 4 * 25 + 40 + 65},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.comprimento << " " << c.tipo << " " << c.codigo << " " << c.pedida);
        const MedidasDisplay m =
            CalculaMedidasDisplay(c.comprimento, c.medida, c.pedida, QString::fromUtf8(c.tipo), c.codigo, c.tela);
        EXPECT_EQ(m.largura, c.largura);
        EXPECT_EQ(m.linhas, c.linhas);
        EXPECT_EQ(m.altura, c.altura);
    }
}

TEST(DisplayZelvar, TextColourPicksThePanelColour) {
    struct Caso { long long texto; bool muda; long long painel, mostrado; };
    const Caso casos[] = {
        {255, true, 0x000080, 0xFFFFFF},      {0x800000, true, 0x800000, 0xFFFFFF},
        {0x008000, true, 0x008000, 0xFFFFFF}, {0x00FFFF, true, 0, 0x00FFFF},
        {0xFFFFFF, true, 0, 0xFFFFFF},        {0, false, 0, 0},
        {0xFF0000, false, 0, 0xFF0000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const CoresDisplay r = CoresDoDisplay(c.texto);
        EXPECT_EQ(r.mudaPainel, c.muda);
        if (c.muda) EXPECT_EQ(r.painel, c.painel);
        EXPECT_EQ(r.texto, c.mostrado);
    }
}

TEST(DisplayZelvar, KindChoosesPictureAndButtons) {
    struct Caso { const char* tipo; bool pergunta, interrogacao; };
    const Caso casos[] = {{"OK", false, false}, {"ERRO", false, false}, {"Erro", false, false},
                          {"?", true, true},    {"ERRO1", true, false}, {"qualquer", false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        TDisplayZelvar d;
        PedidoMensagem p;
        p.texto = QStringLiteral("Texto");
        p.titulo = QStringLiteral("Responda-me");
        p.tipo = QString::fromUtf8(c.tipo);
        d.Pergunta(p);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Responda-me"));
        EXPECT_EQ(d.BtSim->isVisibleTo(&d), c.pergunta);
        EXPECT_EQ(d.BtNao->isVisibleTo(&d), c.pergunta);
        EXPECT_EQ(d.BtOk->isVisibleTo(&d), !c.pergunta);
        EXPECT_EQ(d.Interrogacao->isVisibleTo(&d), c.interrogacao);
        EXPECT_EQ(d.Exclamacao->isVisibleTo(&d), !c.interrogacao);
        EXPECT_EQ(d.resposta(), QStringLiteral("NAO"));
    }
}

// Runs Mensagem with the real window, the given action running every 50 ms
// while it is open.
template <typename Acao>
QString MensagemReal(const QString& tipo, int tempo, Acao&& acao) {
    ApresentadorDialogo dialogo;
    ApresentadorMensagem* antes = Apresentador();
    DefineApresentador(&dialogo);
    QTimer relogio;
    relogio.setInterval(50);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TDisplayZelvar*>(QApplication::activeModalWidget())) acao(d);
    });
    relogio.start();
    const QString r = Mensagem(QStringLiteral("Confirma a gravação?"), QStringLiteral("Responda-me"), tipo, 0, 0, tempo);
    DefineApresentador(antes);
    return r;
}

TEST(DisplayZelvar, QuestionWithCountdownAnswersSimByItselfWhileTimersRun) {
    QStringList legendas;
    int batidas = 0;
    QElapsedTimer decorrido;
    decorrido.start();
    const QString r = MensagemReal(QStringLiteral("?"), 1, [&](TDisplayZelvar* d) {
        ++batidas;
        if (legendas.isEmpty() || legendas.last() != d->BtSim->text()) legendas << d->BtSim->text();
    });
    EXPECT_EQ(r, QStringLiteral("SIM"));
    EXPECT_EQ(legendas, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Sim [1 seg]")}));
    // The first tick shows the full count a second after opening, the next
    // one answers: about two seconds, during which the other timer kept firing.
    // A coarse one-second timer may fire 5 % early, twice.
    EXPECT_GE(decorrido.elapsed(), 1800);
    EXPECT_GE(batidas, 20);
}

TEST(DisplayZelvar, EnterOnAFreshQuestionAnswersNao) {
    bool enviado = false;
    const QString r = MensagemReal(QStringLiteral("?"), 0, [&](TDisplayZelvar* d) {
        if (enviado || !d->focusWidget()) return;
        enviado = true;
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d->focusWidget(), &tecla);
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d->focusWidget(), &solta);
    });
    EXPECT_TRUE(enviado);
    EXPECT_EQ(r, QStringLiteral("NAO"));
}

// A question is answered with the letter of its button, no Alt needed, as on
// every Brazilian desktop: S for Sim, N for Não, whichever button has the
// focus.  A message with only OK takes no letter.
TEST(DisplayZelvar, PlainSAndNKeysAnswerAQuestion) {
    const struct {
        const char* tipo;
        Qt::Key tecla;
        const char* texto;
        bool noSim;  // the focus on Sim when the key comes
        const char* resposta;
        bool fecha;
    } casos[] = {
        {"?", Qt::Key_S, "s", false, "SIM", true},
        {"?", Qt::Key_S, "S", false, "SIM", true},
        {"?", Qt::Key_N, "n", true, "NAO", true},
        {"ERRO1", Qt::Key_S, "s", false, "SIM", true},
        {"ERRO1", Qt::Key_N, "N", true, "NAO", true},
        {"!", Qt::Key_S, "s", false, "", false},
    };
    for (const auto& c : casos) {
        bool enviado = false, aindaAberta = false;
        const QString r = MensagemReal(QString::fromUtf8(c.tipo), 0, [&](TDisplayZelvar* d) {
            if (enviado) {
                aindaAberta = true;
                d->reject();
                return;
            }
            if (!d->focusWidget()) return;
            enviado = true;
            if (c.noSim && d->BtSim->isVisible()) d->BtSim->setFocus();
            QKeyEvent tecla(QEvent::KeyPress, c.tecla, Qt::NoModifier, QString::fromUtf8(c.texto));
            QApplication::sendEvent(d->focusWidget(), &tecla);
            QKeyEvent solta(QEvent::KeyRelease, c.tecla, Qt::NoModifier, QString::fromUtf8(c.texto));
            QApplication::sendEvent(d->focusWidget(), &solta);
        });
        EXPECT_TRUE(enviado) << c.tipo << c.texto;
        EXPECT_EQ(aindaAberta, !c.fecha) << c.tipo << c.texto;
        if (c.fecha) EXPECT_EQ(r, QString::fromUtf8(c.resposta)) << c.tipo << c.texto;
    }
}

namespace {

// A box whose first typed key asks whether to alter the record, as the
// registers ask it: "Sim" lets the key go on to the box, "Não" drops it.
class PerguntaNaPrimeiraTecla : public QObject {
public:
    bool editando = false;
    int perguntas = 0;

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress || editando || static_cast<QKeyEvent*>(evento)->text().isEmpty())
            return false;
        ++perguntas;
        editando = Pergunta(QStringLiteral("ANA, deseja realmente alterar este arquivo ?"));
        return !editando;
    }
};

}  // namespace

// A question opened at a key of a text being typed (a register's "deseja
// realmente alterar este arquivo ?" at the first key of an edit): the keys
// typed on while it is up -- S, N and the blank among them -- answer
// nothing; Enter, Esc, Alt with the button's letter or a click do.
// Answered "Sim", the key that opened it and every key typed meanwhile
// reach the box in their order, as they would without the question;
// answered "Não", none does.
TEST(DisplayZelvar, AQuestionOpenedAtATypedKeyKeepsTheTextTypedWhileItIsUp) {
    const struct {
        const char* caso;
        std::function<void(TDisplayZelvar*)> responde;
        const char* resposta;
        const char* caixa;
    } casos[] = {
        {"Alt+S", [](TDisplayZelvar* d) { QTest::keyClick(d, Qt::Key_S, Qt::AltModifier); }, "SIM", "JOAO DOS SANTOS"},
        {"clique em Sim", [](TDisplayZelvar* d) { QTest::mouseClick(d->BtSim, Qt::LeftButton); }, "SIM", "JOAO DOS SANTOS"},
        {"Enter em Sim",
         [](TDisplayZelvar* d) {
             d->BtSim->setFocus();
             QTest::keyClick(d->BtSim, Qt::Key_Return);
         },
         "SIM", "JOAO DOS SANTOS"},
        {"Enter", [](TDisplayZelvar* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Return); }, "NAO", ""},
        {"Esc", [](TDisplayZelvar* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); }, "NAO", ""},
        {"Alt+N", [](TDisplayZelvar* d) { QTest::keyClick(d, Qt::Key_N, Qt::AltModifier); }, "NAO", ""},
    };
    ApresentadorDialogo dialogo;
    ApresentadorMensagem* antes = Apresentador();
    DefineApresentador(&dialogo);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QWidget janela;
        auto* caixa = new QLineEdit(&janela);
        PerguntaNaPrimeiraTecla pergunta;
        caixa->installEventFilter(&pergunta);
        janela.show();
        QApplication::setActiveWindow(&janela);
        caixa->setFocus();
        QApplication::processEvents();
        bool digitado = false, abertaDepois = false;
        QString aberta;
        QTimer relogio;
        relogio.setInterval(20);
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            QPointer<TDisplayZelvar> d = qobject_cast<TDisplayZelvar*>(QApplication::activeModalWidget());
            if (digitado || !d || !d->focusWidget()) return;
            digitado = true;
            QApplication::setActiveWindow(d);
            for (const QChar letra : QStringLiteral("OAO DOS SANTOS")) {
                if (!d) break;
                const int tecla = letra == u' ' ? int(Qt::Key_Space) : int(letra.unicode());
                QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, QString(letra));
                QApplication::sendEvent(d->focusWidget(), &aperta);
                if (!d) break;
                QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(letra));
                QApplication::sendEvent(d->focusWidget(), &solta);
            }
            abertaDepois = d && d->isVisible();
            if (d) c.responde(d);
        });
        relogio.start();
        QTest::keyClick(caixa, 'J');
        relogio.stop();
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
        EXPECT_TRUE(digitado);
        EXPECT_TRUE(abertaDepois) << "a letter of the text answered the question";
        EXPECT_EQ(pergunta.perguntas, 1);
        EXPECT_EQ(pergunta.editando, QByteArray(c.resposta) == "SIM");
        EXPECT_EQ(caixa->text(), QString::fromUtf8(c.caixa));
    }
    DefineApresentador(antes);
}
