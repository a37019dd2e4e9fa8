// The shared progress window never outlives what it shows: the work it
// opened in ends, or the window the person worked in is left, and it goes.

#include "common/telas/ZelvarProgresso.h"
#include "core/Progresso.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

class ProgressoDaObra : public ::testing::Test {
protected:
    void TearDown() override {
        JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What a web-service status event does in the middle of a sending.
    static void Andamento() {
        JanelaProgresso(QStringLiteral("Gerando NFCe..."), QStringLiteral("andamento"), QStringLiteral("Enviando dados Sefaz..."),
                        1, 1);
    }
};

}  // namespace

// However a work ends (at its end, by a refusal's exception, inside an outer
// work), the window opened during it closes when the outermost work ends.
TEST_F(ProgressoDaObra, TheWindowEndsWithItsWorkHoweverTheWorkEnds) {
    const struct {
        const char* nome;
        std::function<void(bool& abertaDentro)> roda;
    } casos[] = {
        {"to its end",
         [](bool& aberta) {
             const TrabalhoComProgresso t;
             JanelaProgresso(QStringLiteral("Gerando NFCe..."), QStringLiteral("criar"), QString(), 0, 7);
             aberta = ProgressoAberto() != nullptr;
         }},
        {"a status event only",
         [](bool& aberta) {
             const TrabalhoComProgresso t;
             Andamento();
             aberta = ProgressoAberto() != nullptr;
         }},
        {"by an exception",
         [](bool& aberta) {
             try {
                 const TrabalhoComProgresso t;
                 Andamento();
                 aberta = ProgressoAberto() != nullptr;
                 throw std::runtime_error("recusada");
             } catch (const std::runtime_error&) {
             }
         }},
        {"inside an outer work",
         [](bool& aberta) {
             const TrabalhoComProgresso fora;
             {
                 const TrabalhoComProgresso dentro;
                 Andamento();
             }
             aberta = ProgressoAberto() != nullptr;
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        bool aberta = false;
        c.roda(aberta);
        EXPECT_TRUE(aberta) << "open while its work runs";
        EXPECT_EQ(ProgressoAberto(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A window opened before a work began is not that work's to close.
    Andamento();
    { const TrabalhoComProgresso t; }
    EXPECT_NE(ProgressoAberto(), nullptr);
}

// Whatever way the person leaves the window that was in front when the
// progress opened, the progress goes with it; minimised, the window is still
// open and so is its progress.
TEST_F(ProgressoDaObra, TheWindowGoesWithTheScreenItWasOpenedOver) {
    const struct {
        const char* nome;
        std::function<void(QWidget*)> sai;
        bool fica;
    } casos[] = {
        {"closed", [](QWidget* t) { t->close(); }, false},
        {"hidden", [](QWidget* t) { t->hide(); }, false},
        {"destroyed", [](QWidget* t) { delete t; }, false},
        {"closed and freed",
         [](QWidget* t) {
             t->setAttribute(Qt::WA_DeleteOnClose);
             t->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         false},
        {"minimised", [](QWidget* t) { t->showMinimized(); }, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QPointer<QWidget> tela = new QWidget;
        tela->setWindowTitle(QStringLiteral("Nota Fiscal Eletrônica - NF-e"));
        tela->resize(400, 300);
        tela->show();
        tela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela));
        Andamento();
        QPointer<TZelvarProgresso> progresso = ProgressoAberto();
        ASSERT_NE(progresso, nullptr);
        EXPECT_EQ(progresso->dona(), tela.data());
        c.sai(tela);
        QApplication::processEvents();
        EXPECT_EQ(ProgressoAberto() != nullptr, c.fica);
        if (!c.fica) EXPECT_TRUE(progresso.isNull() || !progresso->isVisible());
        JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
        delete tela.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
