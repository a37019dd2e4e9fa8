// The idle film window: without films it still shows, closes on the first
// mouse move and logs the idle period; the idle timer opens it through the
// hook; the viewer sizes itself to the picture and ignores input.

#include "support/SqlTeste.h"

#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "sectors/filme/telas/MktFilme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVideoWidget>

namespace {

// Opens the film window through the form registry and compares what the same mouse move does in
// its two uses. Started by the idle hook, the window closes on the move and writes one log entry;
// started by DisplayFoto, it stays open and logs nothing. RegistraTelasFilme must run first, since
// it fills both the hook and the registry.
class TelaFilme : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Returning here does not stop the test body from running, which is why each test asks
        // preparado() again.
        if (!preparado()) return;
        criaSincronia();
        ASSERT_TRUE(pasta.isValid());
        PastaSistema = pasta.path();
        UsuarioLogado = QStringLiteral("ANA");
    }
    void TearDown() override {
        // The QPointer becomes null if the window has already been freed, so it is not deleted
        // twice. The window goes before the registry and the base fixture are taken down.
        if (janela) delete janela.data();
        TMktFilme::Sorteio = nullptr;
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }
    QTemporaryDir pasta;
    QPointer<TMktFilme> janela;
};

TEST_F(TelaFilme, WithoutFilmsTheWindowClosesOnTheFirstMoveAndLogsTheIdleTime) {
    if (!preparado()) return;
    RegistraTelasFilme();
    ASSERT_TRUE(ExibirFilmeInatividadeGancho);
    ExibirFilmeInatividadeGancho();
    janela = qobject_cast<TMktFilme*>(InstanciaFormulario(QStringLiteral("TMktFilme")));
    ASSERT_TRUE(janela);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->filmeAtual().isEmpty());
    QMouseEvent mover(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The move is sent to the film panel, not to the window, and sendEvent delivers it before
    // returning, so the result can be checked on the next line.
    QApplication::sendEvent(janela->PnFilme, &mover);
    // A hidden window and one already freed both count as closed.
    EXPECT_FALSE(janela && janela->isVisible());
    const QStringList log = detalhesLog();
    ASSERT_EQ(operacoesLog(), QStringList{QStringLiteral("inatividade")});
    EXPECT_TRUE(log.value(0).contains(QStringLiteral("Começo="))) << log.value(0).toStdString();
    EXPECT_TRUE(log.value(0).contains(QStringLiteral("\r\nFim=")));
    EXPECT_TRUE(log.value(0).contains(QStringLiteral("\r\nDuração=")));
}

TEST_F(TelaFilme, ThePictureViewerFitsThePictureAndStaysOpenOnInput) {
    if (!preparado()) return;
    QImage imagem(200, 100, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    const QString arquivo = pasta.filePath(QStringLiteral("foto.png"));
    ASSERT_TRUE(imagem.save(arquivo));
    RegistraTelasFilme();
    janela = qobject_cast<TMktFilme*>(CriaFormulario(QStringLiteral("TMktFilme")));
    ASSERT_TRUE(janela);
    // The two arguments are the picture's path and the text for the window title.
    ChamaEntrada(janela, QStringLiteral("TMktFilme"), PedidoEntrada{QStringLiteral("DisplayFoto"), {arquivo, QStringLiteral("P 15")}, false});
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("P 15"));
    // The picture is 200 x 100 and the window adds 80 each way.
    EXPECT_EQ(janela->size(), QSize(280, 180));
    QMouseEvent mover(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(janela->PnFilme, &mover);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(operacoesLog().isEmpty());
}

}  // namespace
