// Calculator key sequences and the on-screen keyboard's refusals.

#include "core/Proceda.h"
#include "common/telas/Calculadora.h"
#include "common/telas/Teclado.h"
#include "support/ApresentadorRoteirizado.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QLineEdit>
#include <QComboBox>

namespace {

// Types key sequences into the calculator engine and compares its display, tape, indicator and
// accumulator, then checks the calculator window and the on-screen keyboard. Engine tests own a
// MotorCalculadora and call Limpa before typing; Digita turns each character into one Tecla call.
// The window works on the state shared through EstadoCalculadora(), so the tests that open it
// clear that state when they finish.
struct CasoCalculo {
    const char* teclas;  // one key per character
    const char* display;
};

void Digita(MotorCalculadora& m, const char* teclas) {
    for (const char* c = teclas; *c; ++c) m.Tecla(QString(QChar(*c)));
}

class CalculadoraTeste : public ::testing::TestWithParam<CasoCalculo> {};

TEST_P(CalculadoraTeste, SequenciaDeTeclas_DaOTotal) {
    MotorCalculadora m;
    m.Limpa();
    Digita(m, GetParam().teclas);
    EXPECT_EQ(m.display, QString::fromUtf8(GetParam().display)) << GetParam().teclas;
}

// Percent is taken of the first number and closes the sum without "=": 200+10% is 200+20=220,
// while 200*10% is just 20. In "5+3+=" the total is added to itself, 8+8=16, but "10-3-=" gives 4,
// which is 7-3. A second "=" changes nothing.
INSTANTIATE_TEST_SUITE_P(Sequencias, CalculadoraTeste,
                         ::testing::Values(CasoCalculo{"5+3=", "8,00"}, CasoCalculo{"10-3=", "7,00"},
                                           CasoCalculo{"10-3-=", "4,00"}, CasoCalculo{"5+3+=", "16,00"},
                                           CasoCalculo{"200+10%", "220,00"}, CasoCalculo{"200-10%", "180,00"},
                                           CasoCalculo{"200*10%", "20,00"}, CasoCalculo{"5+3==", "8,00"},
                                           CasoCalculo{"6*7=", "42,00"}, CasoCalculo{"1000*1000=", "1.000.000,00"},
                                           CasoCalculo{"9/4=", "2,25"}, CasoCalculo{"2,5+1=", "3,50"}));

TEST(Calculadora, Fita_QuatroLinhasDeUmaSoma) {
    MotorCalculadora m;
    m.Limpa();
    Digita(m, "5+3=");
    EXPECT_EQ(m.bobina, (QStringList{"   5", " + 3", " = 8,00", "   "}));
    EXPECT_EQ(m.indicador, "=");
}

TEST(Calculadora, DepoisDoTotal_OperacaoSoTrocaOIndicador) {
    MotorCalculadora m;
    m.Limpa();
    Digita(m, "5+3=");
    // A copy of the tape, to show that the operation key adds no line after a total.
    const QStringList fita = m.bobina;
    m.Tecla("*");
    EXPECT_EQ(m.bobina, fita);
    EXPECT_EQ(m.indicador, "*");
    EXPECT_EQ(m.display, "8,00");
}

// Point and comma both write the decimal comma, and the second one is ignored. Erasing goes one
// character at a time, from "1," to "1" and then to "0", so the display does not become empty.
TEST(Calculadora, VirgulaRepetidaEPonto) {
    MotorCalculadora m;
    m.Limpa();
    m.Digita(u'1');
    m.Digita(u'.');
    m.Digita(u',');
    m.Digita(u'5');
    EXPECT_EQ(m.display, "1,5");
    m.Digita(u'\b');
    EXPECT_EQ(m.display, "1,");
    m.Retrocede();
    m.Retrocede();
    EXPECT_EQ(m.display, "0");
}

TEST(Calculadora, MaisMenos) {
    MotorCalculadora m;
    m.Limpa();
    // Zero takes no sign.
    m.MaisMenos();
    EXPECT_EQ(m.display, "0");
    Digita(m, "12");
    m.MaisMenos();
    EXPECT_EQ(m.display, "-12");
    m.MaisMenos();
    EXPECT_EQ(m.display, "12");
}

TEST(Calculadora, EntradaInvalidaEDivisaoPorZero_DaoMensagemSemExcecao) {
    ApresentadorRoteirizado apresentador;
    MotorCalculadora m;
    m.Limpa();
    // Starts as true so that the false checked below can only come from Tecla.
    bool ok = true;
    EXPECT_NO_THROW(ok = m.Tecla(","));
    EXPECT_FALSE(ok);
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    EXPECT_TRUE(apresentador.algumContem("não é um valor numérico válido"));

    m.Limpa();
    Digita(m, "8/");
    const double antes = m.acumulador;
    EXPECT_NO_THROW(ok = m.Tecla("0"));
    // The second "/" is what carries out the pending 8/0. It is refused with a message and the
    // accumulator keeps its value; further down, "=" takes the same route.
    EXPECT_NO_THROW(ok = m.Tecla("/"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(m.acumulador, antes);
    EXPECT_TRUE(apresentador.algumContem("Divisão por zero"));

    m.Limpa();
    Digita(m, "8/0");
    EXPECT_NO_THROW(ok = m.Tecla("="));
    EXPECT_FALSE(ok);
    EXPECT_EQ(m.acumulador, 8);
}

TEST(Calculadora, JanelaMostraOEstado) {
    EstadoCalculadora().Limpa();
    TCalculadora c;
    for (const char* t : {"7", "+", "1", "="}) c.ClicaTecla(QString::fromLatin1(t));
    EXPECT_EQ(c.HpDisplay->text(), "8,00");
    EstadoCalculadora().Limpa();
}

// A calculator left open without modality (a window's "Total" button) is
// the one a report preview's "Calc" asks for modally: it comes up modal,
// above the preview, instead of waiting behind it out of reach of every key
// and click.
TEST(Calculadora, PedidaModalQuandoJaAbertaSemModalidadeFicaNaFrente) {
    AbreCalculadora(QStringLiteral("N"));
    // Guarded, because the calculator may be gone by the time the inner timer or the final delete
    // uses it.
    QPointer<TCalculadora> aberta = CalculadoraAberta();
    ASSERT_TRUE(aberta && aberta->isVisible());
    QDialog previa;
    const char* naFrente = "nenhuma";
    // The outer timer runs inside the preview's loop. The inner one is queued before the modal
    // call blocks, so it runs inside that call, sees which window is in front and rejects it,
    // which lets the call return and the preview be accepted.
    QTimer::singleShot(0, &previa, [&] {
        QTimer::singleShot(0, &previa, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            naFrente = !modal ? "nenhuma" : modal == aberta.data() ? "calculadora" : "outra";
            if (aberta) aberta->reject();
        });
        AbreCalculadora(QStringLiteral("M"));
        previa.accept();
    });
    previa.exec();
    EXPECT_STREQ(naFrente, "calculadora");
    delete aberta.data();
    EstadoCalculadora().Limpa();
}

TEST(Teclado, RecusaComboESemToqueSemForca) {
    TFormProceda proceda;
    TFormProceda* anterior = FormProceda;
    // The global points to a local object during the test and is put back before that object goes.
    // The combo is refused even with "S", the edit because of "N".
    FormProceda = &proceda;
    QComboBox combo;
    QLineEdit edit;
    EXPECT_FALSE(AbreTeclado(&combo, 0, 0, QString(), "S", "A"));
    EXPECT_FALSE(AbreTeclado(&edit, 0, 0, QString(), "N", "A"));
    FormProceda = anterior;
}

TEST(Teclado, ConfirmaEscreveNoEdit_ClasseDesconhecidaNada) {
    QLineEdit edit;
    auto* t = new TGeralTeclado;
    t->Prepara(&edit, 0, "senha", "A", 0);
    t->MemoTexto->setText("abc");
    // Confirming writes the typed text in capitals, "abc" as "ABC". The keyboard is still read
    // after this, so the test deletes it itself.
    t->LetraSigaClick();
    EXPECT_TRUE(t->confirmado());
    EXPECT_EQ(edit.text(), "ABC");
    EXPECT_EQ(t->MemoTexto->echoMode(), QLineEdit::Password);
    delete t;

    QWidget outro;
    TGeralTeclado t2;
    // This keyboard lives on the stack, so Qt must not delete it when it closes.
    t2.setAttribute(Qt::WA_DeleteOnClose, false);
    // The target is a plain widget with no text to fill in; confirming still succeeds.
    t2.Prepara(&outro, 0, QString(), "N", 0);
    t2.TeclaNumero("1");
    t2.TeclaNumero(",");
    t2.NumeroSigaClick();
    EXPECT_TRUE(t2.confirmado());
}

} // namespace
