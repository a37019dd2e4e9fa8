// A form class whose entry routines arrive one by one: a routine not built
// yet opens the stand-in, as it did before the class had a factory.

#include "formularios/RegistroFormularios.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QString Q(const char* t) { return QString::fromUtf8(t); }

class Entradas : public ::testing::Test {
protected:
    void SetUp() override {
        LimpaRegistroFormularios();
        RegistraFormulario(Q("TTabelasX"), [this] {
            auto* w = new QWidget(nullptr, Qt::Window);
            reais << w;
            return w;
        });
        RegistraEntrada(Q("TTabelasX"), Q("EditarPronta"), [this](QWidget* f, const PedidoEntrada&) {
            chamadas << Q("EditarPronta");
            ExibeFormulario(f, false);
        });
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) delete w;
        LimpaRegistroFormularios();
    }
    QWidget* chama(const char* entrada) {
        QWidget* f = CriaFormulario(Q("TTabelasX"));
        ChamaEntrada(f, Q("TTabelasX"), PedidoEntrada{Q(entrada), {Q("M")}, false});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return InstanciaFormulario(Q("TTabelasX"));
    }
    QList<QPointer<QWidget>> reais;
    QStringList chamadas;
};

}  // namespace

TEST_F(Entradas, UnbuiltEntryOfAClassThatRequiresEntriesOpensTheStandIn) {
    ExigeEntradaRegistrada(Q("TTabelasX"));
    QWidget* f = chama("EditarFalta");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(EhFormularioProvisorio(f));
    EXPECT_EQ(DescricaoProvisorio(f), Q("TTabelasX.EditarFalta(M)"));
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(reais.size(), 1);
    EXPECT_TRUE(reais[0].isNull());  // the real form made for it is gone
    f->close();

    f = chama("EditarPronta");
    EXPECT_FALSE(EhFormularioProvisorio(f));
    EXPECT_EQ(chamadas, QStringList{Q("EditarPronta")});
    // Showing the form itself is no entry routine.
    f = chama("Show");
    EXPECT_FALSE(EhFormularioProvisorio(f));
    EXPECT_TRUE(f->isVisible());
}

TEST_F(Entradas, OtherClassesStillShowTheirRealFormForAnyEntry) {
    QWidget* f = chama("EditarFalta");
    EXPECT_FALSE(EhFormularioProvisorio(f));
    EXPECT_TRUE(f->isVisible());
}
