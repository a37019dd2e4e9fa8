// A form class whose entry routines arrive one by one: a routine not built
// yet opens the stand-in, as it did before the class had a factory.  A form
// run modally, which frees itself on close: what its routine and its caller
// may still read of it.

#include "formularios/RegistroFormularios.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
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

// ---- a form run modally --------------------------------------------------------------------------

namespace {

// A dialog that keeps the answer it was closed with, as the program's choosers do.
class DialogoResposta : public QDialog {
public:
    QString resposta;
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) resposta = Q("saiu");
        QDialog::keyPressEvent(e);
    }
};

// A plain window that keeps what it was told before it closed.
class JanelaResposta : public QWidget {
public:
    JanelaResposta() : QWidget(nullptr, Qt::Window) {}
    QString resposta;
};

QString RespostaDe(QWidget* w) {
    if (auto* d = dynamic_cast<DialogoResposta*>(w)) return d->resposta;
    if (auto* j = dynamic_cast<JanelaResposta*>(w)) return j->resposta;
    return QString();
}

// Whoever is waiting modally: the person leaves it with Esc (a dialog) or
// its close button (a window), after the dialog wrote its answer.
void FechaAoAbrir(QObject* contexto) {
    QTimer::singleShot(0, contexto, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        if (auto* j = dynamic_cast<JanelaResposta*>(w)) {
            j->resposta = Q("fechou");
            j->close();
        } else {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w, &esc);
        }
    });
}

class Execucao : public ::testing::Test {
protected:
    void SetUp() override {
        LimpaRegistroFormularios();
        RegistraFormulario(Q("TDialogoX"), [] { return new DialogoResposta; });
        RegistraFormulario(Q("TJanelaX"), [] { return new JanelaResposta; });
        for (const char* classe : {"TDialogoX", "TJanelaX"}) {
            // The way the program's entries run a form: its own exec(), or the registry's display.
            RegistraEntrada(Q(classe), Q("Executa"), [this](QWidget* f, const PedidoEntrada&) {
                FechaAoAbrir(&contexto);
                static_cast<QDialog*>(f)->exec();
                depois(f);
            });
            RegistraEntrada(Q(classe), Q("Mostra"), [this](QWidget* f, const PedidoEntrada&) {
                FechaAoAbrir(&contexto);
                ExibeFormulario(f, true);
                depois(f);
            });
            RegistraEntrada(Q(classe), Q("Abre"), [](QWidget* f, const PedidoEntrada&) { ExibeFormulario(f, false); });
            RegistraEntrada(Q(classe), Q("Recusa"), [](QWidget* f, const PedidoEntrada&) { f->close(); });
        }
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) delete w;
        LimpaRegistroFormularios();
    }
    // What the routine finds of its form once the modal run is over.
    void depois(QWidget* f) {
        vivoNaRotina = !vigia.isNull();
        visivelNaRotina = vivoNaRotina && f->isVisible();
        if (vivoNaRotina) lido = RespostaDe(f);
    }
    QObject contexto;
    QPointer<QWidget> vigia;
    bool vivoNaRotina = false, visivelNaRotina = true;
    QString lido;
};

}  // namespace

TEST_F(Execucao, AnEntryReadsItsFormAfterTheModalRunAndTheClosedFormIsFreedAsTheEntryReturns) {
    struct Caso {
        const char *classe, *entrada, *resposta;
    };
    const Caso casos[] = {
        {"TDialogoX", "Executa", "saiu"},  // a dialog's exec() frees it before returning
        {"TDialogoX", "Mostra", "saiu"},
        {"TJanelaX", "Mostra", "fechou"},  // a window closed within the wait is freed there
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.classe) + "." + c.entrada);
        vivoNaRotina = false;
        visivelNaRotina = true;
        lido.clear();
        QWidget* f = CriaFormulario(Q(c.classe));
        vigia = f;
        ChamaEntrada(f, Q(c.classe), PedidoEntrada{Q(c.entrada), {}, true});
        EXPECT_TRUE(vivoNaRotina);
        EXPECT_FALSE(visivelNaRotina);
        EXPECT_EQ(lido, Q(c.resposta));
        // Freed at once, as before: a guarded pointer of the caller sees it gone.
        EXPECT_TRUE(vigia.isNull());
    }
}

TEST_F(Execucao, AFormShownModallyOutsideAnEntryIsReadableAfterwardsAndOneClosedOtherwiseIsFreedAsBefore) {
    for (const char* classe : {"TDialogoX", "TJanelaX"}) {
        SCOPED_TRACE(classe);
        QPointer<QWidget> f = CriaFormulario(Q(classe));
        FechaAoAbrir(&contexto);
        ExibeFormulario(f, true);
        ASSERT_FALSE(f.isNull());
        EXPECT_FALSE(f->isVisible());
        EXPECT_FALSE(RespostaDe(f).isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.isNull());

        // Closed by its entry without being shown, as a refusal does: freed
        // once the event loop is back, as close() always did.
        f = CriaFormulario(Q(classe));
        ChamaEntrada(f, Q(classe), PedidoEntrada{Q("Recusa"), {}, true});
        ASSERT_FALSE(f.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.isNull());

        // Left open by its entry, a form frees itself when the person closes it.
        f = CriaFormulario(Q(classe));
        ChamaEntrada(f, Q(classe), PedidoEntrada{Q("Abre"), {}, true});
        ASSERT_FALSE(f.isNull());
        EXPECT_TRUE(f->isVisible());
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.isNull());
    }
}
