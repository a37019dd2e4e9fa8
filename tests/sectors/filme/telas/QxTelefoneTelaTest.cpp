// The contact-list picture: shown at its size when present, fetched while
// the user agrees when missing, closed when declined.

#include "support/ApresentadorRoteirizado.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"

#include "core/Globais.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "sectors/filme/telas/QxTelefone.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Opens the contact window through the form registry and follows what it does with the picture
// file in PastaSistema. A present file is shown at once. A missing one starts a round of notice,
// question and fetch, repeated until the file is there or the user declines. The presenter
// supplies the scripted answers and InternetReceberGancho stands for the network, so the fake
// fetch decides when the file appears.
class TelaTelefones : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        DriveSistema.clear();
        PastaSistema = pasta.path();
        UsuarioLogado = QStringLiteral("ANA");
        RegistraTelasTelefones();
    }
    void TearDown() override {
        if (janela) delete janela.data();
        // The hook's lambdas capture locals of a test that has already ended by now, so it must
        // not stay set.
        InternetReceberGancho = nullptr;
        LimpaRegistroFormularios();
    }
    // Folder and file name must be the ones the window looks for, or it would go on asking.
    void gravaContatos() {
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        // The temporary painter is destroyed at the end of this statement, so the drawing is
        // finished before the image is saved.
        QPainter(&img).drawText(10, 50, QStringLiteral("Suporte (11) 4000-0000"));
        ASSERT_TRUE(img.save(pasta.path() + QStringLiteral("/telefonezelvar.bmp"), "BMP"));
    }
    // The instance is looked up after the entry has run, questions included. If the user declined,
    // the result can be null or a hidden window.
    TFrmTelefonesZelvar* abre() {
        AbreEntrada(QStringLiteral("TFrmTelefonesZelvar"), PedidoEntrada{QStringLiteral("AtivarTelefone"), {}, false});
        janela = qobject_cast<TFrmTelefonesZelvar*>(InstanciaFormulario(QStringLiteral("TFrmTelefonesZelvar")));
        return janela;
    }
    ApresentadorRoteirizado apresentador;
    QTemporaryDir pasta;
    QPointer<TFrmTelefonesZelvar> janela;
};

TEST_F(TelaTelefones, ThePictureIsShownAtItsSize) {
    gravaContatos();
    TFrmTelefonesZelvar* f = abre();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
    EXPECT_EQ(f->ImContatoZelvar->size(), QSize(200, 100));
    // The panel is 30 wider than the picture, 200 + 30 = 230, and the window 20 wider than the
    // panel, 230 + 20 = 250.
    EXPECT_EQ(f->PnContato->width(), 230);
    EXPECT_EQ(f->width(), 250);
    EXPECT_EQ(f->height(), f->PnContato->height() + 30);
    EXPECT_FALSE(f->BtSair->isVisible());
    SalvaCaptura(f, QStringLiteral("telefones-zelvar"));
}

TEST_F(TelaTelefones, AMissingPictureIsFetchedWhileTheUserAgrees) {
    QStringList pedidos;
    int vezes = 0;
    // The first fetch fails, the second brings the picture.
    InternetReceberGancho = [&](const QString& local, const QString& remoto, const QString&, const QString& arquivo) {
        pedidos << QDir::fromNativeSeparators(local) + u'|' + remoto + u'|' + arquivo;
        // The first call writes nothing, so the window finds no file and asks again; the second
        // writes it and ends the rounds.
        if (++vezes == 2) gravaContatos();
    };
    // Each round uses two answers in order, OK for the notice and SIM for the question, so two
    // rounds need four.
    apresentador.responde(QStringLiteral("OK"));
    apresentador.responde(QStringLiteral("SIM"));
    apresentador.responde(QStringLiteral("OK"));
    apresentador.responde(QStringLiteral("SIM"));
    TFrmTelefonesZelvar* f = abre();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(pedidos.size(), 2);
    // The local folder is passed with a trailing slash, and the file keeps the same name on both
    // sides.
    EXPECT_EQ(pedidos.value(0), QDir::fromNativeSeparators(pasta.path()) + QStringLiteral("/|/public/util/telefonezelvar.bmp|telefonezelvar.bmp"));
    EXPECT_EQ(apresentador.textos(), (QStringList{"ANA, não encontrei o arquivo de contatos da Zelvar !!!",
                                                  "ANA, deseja atualizar o telefones da Zelvar via internet ?",
                                                  "ANA, não encontrei o arquivo de contatos da Zelvar !!!",
                                                  "ANA, deseja atualizar o telefones da Zelvar via internet ?"}));
}

TEST_F(TelaTelefones, DecliningTheFetchClosesTheWindow) {
    bool pedido = false;
    InternetReceberGancho = [&](const QString&, const QString&, const QString&, const QString&) { pedido = true; };
    // No answer is queued, and the window treats what it gets back as a refusal.
    abre();
    EXPECT_FALSE(janela && janela->isVisible());
    EXPECT_FALSE(pedido);
    // One notice and one question: a refusal ends the rounds without asking again.
    EXPECT_EQ(apresentador.textos().size(), 2);
}

}  // namespace
