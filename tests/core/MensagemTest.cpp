// Mensagem through the scripted presenter: the request it builds, the answer
// it hands back, and the silent end of the caller's action after a refusal.
#include "core/Mensagem.h"
#include "platform/ui/AplicacaoZelvar.h"
#include "support/ApresentadorRoteirizado.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

// No control to focus is passed, so the call returns normally instead of ending in an exception,
// and the recorded request can be compared field by field.
TEST(Mensagem, CarriesEveryArgumentIntoTheRequest) {
    ApresentadorRoteirizado roteiro;
    Mensagem(QStringLiteral("João, não há saldo"), QStringLiteral("Atenção"), QStringLiteral("ERRO1"), 142, 0x00FFFF,
             30, 420, nullptr, true, nullptr, nullptr, 20);
    // An ASSERT rather than an EXPECT, because first() below must not run on an empty list.
    ASSERT_EQ(roteiro.pedidos().size(), 1);
    const PedidoMensagem& p = roteiro.pedidos().first();
    EXPECT_EQ(p.texto, QStringLiteral("João, não há saldo"));
    EXPECT_EQ(p.titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(p.tipo, QStringLiteral("ERRO1"));
    EXPECT_EQ(p.codigoEspecial, 142);
    EXPECT_EQ(p.corTexto, 0x00FFFF);
    EXPECT_EQ(p.tempoResposta, 30);
    EXPECT_EQ(p.largura, 420);
    EXPECT_EQ(p.topo, 20);
}

TEST(Mensagem, AnswersNaoUnlessSimWasChosen) {
    ApresentadorRoteirizado roteiro;
    // Starts with junk, so that the checks prove the out-parameter is written even when nothing
    // was scripted and the answer falls to "NAO".
    QString resposta = QStringLiteral("lixo");
    EXPECT_EQ(Mensagem(QStringLiteral("Informação"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0,
                       nullptr, false, nullptr, nullptr, 0, &resposta),
              QStringLiteral("NAO"));
    EXPECT_EQ(resposta, QStringLiteral("NAO"));

    roteiro.responde(QStringLiteral("SIM"));
    EXPECT_EQ(Mensagem(QStringLiteral("Continua?"), QStringLiteral("Responda-me"), QStringLiteral("?"), 0, 0, 0, 0,
                       nullptr, false, nullptr, nullptr, 0, &resposta),
              QStringLiteral("SIM"));
    EXPECT_EQ(resposta, QStringLiteral("SIM"));
}

// A form with one edit, shown so that the edit can take the focus.
class FormComCampo : public ::testing::Test {
protected:
    // Focus starts on the other edit, so that finding it on campo afterwards can only come from
    // the message call.
    void SetUp() override {
        form = new QWidget;
        auto* l = new QVBoxLayout(form);
        outro = new QLineEdit(form);
        campo = new QLineEdit(form);
        l->addWidget(outro);
        l->addWidget(campo);
        form->show();
        outro->setFocus();
    }
    // The form owns its layout and both edits, so one delete frees them all. If the test already
    // destroyed the form, the QPointer is null and the delete does nothing.
    void TearDown() override { delete form.data(); }
    QPointer<QWidget> form;
    // The two edit pointers are owned by the form and are valid only while it lives.
    QLineEdit* outro = nullptr;
    QLineEdit* campo = nullptr;
    // Built with the fixture, so it is in place before SetUp runs. Its requests pile up over the
    // whole test body.
    ApresentadorRoteirizado roteiro;
};

// Runs one action per message type. Every type here except "?" throws after the focus has moved; a
// question returns, because the caller still has to act on the answer. "Erro" beside "ERRO" shows
// that the case of the type does not change this.
TEST_F(FormComCampo, FocusControlEndsTheActionExceptForQuestions) {
    struct Caso { const char* tipo; bool termina; };
    const Caso casos[] = {{"OK", true}, {"ERRO", true}, {"ERRO1", true}, {"Erro", true}, {"?", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // Puts the focus back for each case; otherwise the move made by the previous case would
        // satisfy the focus check.
        outro->setFocus();
        bool continuou = false;
        QString resposta;
        roteiro.responde(QStringLiteral("SIM"));
        // Stands for a caller's action: the flag after the call is reached only if Mensagem
        // returns. For "ERRO" it stays false, for "?" it becomes true.
        auto acao = [&] {
            Mensagem(QStringLiteral("Informe o código"), QStringLiteral("Atenção"), QString::fromUtf8(c.tipo), 0, 255,
                     0, 0, campo, false, nullptr, nullptr, 0, &resposta);
            continuou = true;
        };
        if (c.termina)
            EXPECT_THROW(acao(), AbortoSilencioso);
        else
            EXPECT_NO_THROW(acao());
        EXPECT_EQ(continuou, !c.termina);
        EXPECT_EQ(resposta, QStringLiteral("SIM"));  // the answer is out before the action ends
        // focusWidget() reports the child that last took the focus inside the form, so the check
        // does not depend on the window being active on the desktop.
        EXPECT_EQ(form->focusWidget(), campo);
    }
}

TEST_F(FormComCampo, HiddenFocusControlIsSkippedButTheActionStillEnds) {
    // Hidden before the call, so the focus has to stay on outro, where SetUp put it, while the
    // exception is still thrown.
    campo->hide();
    EXPECT_THROW(Mensagem(QStringLiteral("x"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255, 0, 0, campo),
                 AbortoSilencioso);
    EXPECT_EQ(form->focusWidget(), outro);
}

// A presenter that closes the caller's form while the message is open, as a
// timer of another window may do.
class ApresentadorQueFechaForm final : public ApresentadorMensagem {
public:
    // Not owned in the usual sense: a guarded pointer to the form, which turns null once the form
    // is deleted.
    QPointer<QWidget> alvo;
    // Deletes the form, and with it both edits, while Mensagem is still waiting for the answer.
    // Whatever Mensagem does with its control after this returns meets a destroyed widget.
    QString apresenta(const PedidoMensagem&) override {
        delete alvo.data();
        return QStringLiteral("NAO");
    }
};

TEST_F(FormComCampo, FocusControlFreedWhileTheMessageIsOpenIsNotTouched) {
    ApresentadorQueFechaForm fecha;
    fecha.alvo = form;
    // The fixture's presenter is kept and put back after the call, since fecha is a local and the
    // global pointer must not outlive it.
    ApresentadorMensagem* antes = Apresentador();
    DefineApresentador(&fecha);
    // campo is passed twice, as the control to focus and as the later widget argument, so both
    // pointers refer to freed widgets when the answer arrives.
    EXPECT_THROW(Mensagem(QStringLiteral("x"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255, 0, 0, campo,
                          false, campo),
                 AbortoSilencioso);
    DefineApresentador(antes);
    // Proves that the form really was destroyed during the message, and leaves TearDown with a
    // null pointer to delete.
    EXPECT_TRUE(form.isNull());
}

// The wrapper returns the handler's own result when nothing is thrown, and true when it caught
// something. A silent abort leaves no message and no log entry; another exception gives one of
// each, carrying its what() text.
TEST(AplicacaoZelvar, SilentAbortIsSwallowedAndOtherErrorsAreReported) {
    ApresentadorRoteirizado roteiro;
    QStringList registrados;
    DefineRegistroErro([&](const QString& d) { registrados << d; });

    // The return type is spelled out because the body only throws and has no return statement to
    // deduce bool from.
    EXPECT_TRUE(EntregaProtegida([]() -> bool { AbortaSilenciosamente(); }));
    EXPECT_TRUE(roteiro.pedidos().isEmpty());
    EXPECT_TRUE(registrados.isEmpty());

    EXPECT_FALSE(EntregaProtegida([] { return false; }));

    EXPECT_TRUE(EntregaProtegida([]() -> bool { throw std::runtime_error("tabela travada"); }));
    ASSERT_EQ(roteiro.pedidos().size(), 1);
    EXPECT_EQ(roteiro.pedidos().first().texto, QStringLiteral("tabela travada"));
    EXPECT_EQ(roteiro.pedidos().first().tipo, QStringLiteral("ERRO"));
    EXPECT_EQ(registrados, QStringList{QStringLiteral("tabela travada")});
    // The handler refers to the local list, so it is removed before the list goes away.
    DefineRegistroErro({});
}

// The typed forms must build exactly the request the positional call builds,
// and Pergunta must read only "SIM" as yes.
TEST(MensagemTipada, EachFormBuildsItsRequestAndReadsTheAnswer) {
    // One row per typed form: the call, the title, type and time it must put in the request, the
    // scripted answer, and the result expected from the call.
    struct Caso {
        const char* nome;
        std::function<bool()> chama;
        const char* titulo;
        const char* tipo;
        int tempo;
        const char* resposta;
        bool esperado;
    };
    const QString texto = QStringLiteral("Confirma a baixa?");
    const Caso casos[] = {
        {"Atencao", [&] { Atencao(texto); return false; }, "Atenção", "OK", 0, "SIM", false},
        {"Erro", [&] { Erro(texto); return false; }, "Atenção", "ERRO", 0, "SIM", false},
        {"Pergunta sim", [&] { return Pergunta(texto); }, "Responda-me", "?", 0, "SIM", true},
        {"Pergunta não", [&] { return Pergunta(texto); }, "Responda-me", "?", 0, "NAO", false},
        {"Pergunta com prazo", [&] { return Pergunta(texto, 15); }, "Responda-me", "?", 15, "SIM", true},
        {"MostraMensagem", [&] {
             // Only the named options are set. The time is left out, and the row expects it to
             // arrive as 0.
             return MostraMensagem(texto, {.titulo = QStringLiteral("Muita Atenção"), .tipo = TipoMensagem::Erro1,
                                           .corTexto = 255}) == RespostaMensagem::Sim;
         }, "Muita Atenção", "ERRO1", 0, "SIM", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new presenter for each case, so that the count of one request covers this call alone.
        ApresentadorRoteirizado roteiro;
        roteiro.responde(QString::fromUtf8(c.resposta));
        EXPECT_EQ(c.chama(), c.esperado);
        ASSERT_EQ(roteiro.pedidos().size(), 1);
        const PedidoMensagem& p = roteiro.pedidos().first();
        EXPECT_EQ(p.texto, texto);
        EXPECT_EQ(p.titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(p.tipo, QString::fromUtf8(c.tipo));
        EXPECT_EQ(p.tempoResposta, c.tempo);
    }
}

// Unlike Mensagem, which returns when given no control, AtencaoEFoca throws in both cases, so code
// after it never runs.
TEST_F(FormComCampo, AtencaoEFocaFocusesAndEndsTheActionEvenWithoutAControl) {
    bool continuou = false;
    EXPECT_THROW(([&] {
                     AtencaoEFoca(QStringLiteral("Informe o código"), campo);
                     continuou = true;
                 }()),
                 AbortoSilencioso);
    EXPECT_EQ(form->focusWidget(), campo);
    EXPECT_THROW(AtencaoEFoca(QStringLiteral("Sem controle"), nullptr), AbortoSilencioso);
    EXPECT_FALSE(continuou);
    // Two requests show that each message was presented before its exception, including the one
    // without a control.
    ASSERT_EQ(roteiro.pedidos().size(), 2);
    EXPECT_EQ(roteiro.pedidos().first().corTexto, 255);
}
