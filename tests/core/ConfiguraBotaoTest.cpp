/*
 * Checks that ConfiguraBotao marks, unmarks and frees a picture button according to a key, and
 * that DecideAcaoBotao chooses the action from the key and the button's hint. The fixture points
 * the program folder at a temporary directory with two generated mark pictures, so colour and size
 * tell which one was loaded. Its tests call ConfiguraBotao and then read the enabled state, hint,
 * Picture3 and shown picture. The marker text in the hint carries the state from one call to the
 * next, so the order of calls within a test matters.
 */
#include "support/DireitosTeste.h"

#include "core/Direitos.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/ImageGen.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Pure colours come back from a BMP file unchanged, so pixels can be compared exactly.
const QColor Vermelho(255, 0, 0);
const QColor Azul(0, 0, 255);
const QColor Branco(255, 255, 255);

// A mark of one colour whose bottom-left pixel (the transparent colour of a
// bitmap mark) is white.
void GravaMarca(const QString& arquivo, int lado, const QColor& cor) {
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(cor);
    // Rows count from the top, so lado - 1 is the bottom one: pixel (0, 9) for a side of 10.
    img.setPixelColor(0, lado - 1, Branco);
    ASSERT_TRUE(img.save(arquivo, "BMP")) << arquivo.toStdString();
}

// One common format for both sides: images of different formats would not compare equal even with
// the same picture.
QImage Imagem(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace

class ConfiguraBotaoTeste : public DireitosTeste {
protected:
    void SetUp() override {
        DireitosTeste::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        // Kept before the folder is redirected, because TearDown has to put it back.
        pastaAnterior_ = PastaPrograma();
        DefinePastaPrograma(pasta_.path());
        QDir(pasta_.path()).mkpath(QStringLiteral("bmp"));
        // The sides are 10 and 20, not the 40 and 80 of the file names; they only need to differ,
        // so that the size of Picture3 shows which file was used.
        GravaMarca(pasta_.filePath(QStringLiteral("bmp/semdireito40.bmp")), 10, Vermelho);
        GravaMarca(pasta_.filePath(QStringLiteral("bmp/semdireito80.bmp")), 20, Azul);

        QPixmap normal(60, 60);
        normal.fill(Qt::green);
        // Owned by pai_, which deletes it when the fixture goes; the tests must not delete it.
        botao_ = new TImageGen(&pai_);
        botao_->setPicture1(normal);
        botao_->setToolTip(QStringLiteral("Excluir produto"));
        normal_ = Imagem(normal);
    }
    void TearDown() override {
        // The temporary folder is removed with the fixture, so the program folder must stop
        // pointing to it.
        DefinePastaPrograma(pastaAnterior_);
        DireitosTeste::TearDown();
    }

    // Pixel (2, 2) lies inside even the 10x10 mark, clear of its white corner, and the normal
    // picture is green there.
    bool mostraMarca(const QColor& cor) const { return Imagem(botao_->imagemMostrada()).pixelColor(2, 2) == cor; }
    bool mostraNormal() const { return Imagem(botao_->imagemMostrada()) == normal_; }

    QTemporaryDir pasta_;
    QString pastaAnterior_;
    QWidget pai_;
    TImageGen* botao_ = nullptr;
    QImage normal_;
};

// "false" marks, a second "false" takes the mark off but keeps the button
// disabled, a third marks again, and "true" gives back exactly what it was.
TEST_F(ConfiguraBotaoTeste, FalseMarksUnmarksRemarksAndTrueRestoresExactly) {
    ConfiguraBotao(botao_, QStringLiteral("false"), QStringLiteral("40"));
    EXPECT_FALSE(botao_->isEnabled());
    EXPECT_EQ(botao_->toolTip(), QStringLiteral("Excluir produto [você não tem direito]"));
    EXPECT_EQ(botao_->Picture3().size(), QSize(10, 10));
    EXPECT_TRUE(mostraMarca(Vermelho));

    // The same call as before has the opposite effect, because the hint now carries the marker.
    ConfiguraBotao(botao_, QStringLiteral("false"), QStringLiteral("40"));
    EXPECT_FALSE(botao_->isEnabled());
    EXPECT_EQ(botao_->toolTip(), QStringLiteral("Excluir produto"));
    EXPECT_TRUE(botao_->Picture3().isNull());
    EXPECT_TRUE(mostraNormal());

    ConfiguraBotao(botao_, QStringLiteral("false"), QStringLiteral("40"));
    EXPECT_FALSE(botao_->isEnabled());
    EXPECT_EQ(botao_->toolTip(), QStringLiteral("Excluir produto [você não tem direito]"));
    EXPECT_TRUE(mostraMarca(Vermelho)) << "a button already disabled must show the mark again";

    // Hidden on purpose: "true" must also bring the button back into view.
    botao_->hide();
    ConfiguraBotao(botao_, QStringLiteral("true"));
    EXPECT_TRUE(botao_->isEnabled());
    // isHidden and not isVisible, since the parent window is never shown and isVisible would be
    // false either way.
    EXPECT_FALSE(botao_->isHidden());
    EXPECT_EQ(botao_->toolTip(), QStringLiteral("Excluir produto"));
    EXPECT_TRUE(botao_->Picture3().isNull());
    EXPECT_TRUE(mostraNormal());
    // The mark goes into Picture3, so the normal picture in Picture1 must come through the whole
    // cycle unchanged.
    EXPECT_EQ(Imagem(botao_->Picture1()), normal_);
}

// A rights key: not held marks (large mark with "80"); once granted, the same
// call clears the mark; taken away again, it marks again.
TEST_F(ConfiguraBotaoTeste, RightsKeyFollowsTheUsersRights) {
    proceda().ListaDireitos.clear();
    ConfiguraBotao(botao_, QStringLiteral("EstExcluirEstoque"), QStringLiteral("80"));
    EXPECT_FALSE(botao_->isEnabled());
    EXPECT_EQ(botao_->Picture3().size(), QSize(20, 20));
    EXPECT_TRUE(mostraMarca(Azul));
    EXPECT_EQ(botao_->toolTip(), QStringLiteral("Excluir produto [você não tem direito]"));

    // The list has the right in lower case and the key is in mixed case; they must still match.
    proceda().ListaDireitos = {QStringLiteral("estexcluirestoque")};
    ConfiguraBotao(botao_, QStringLiteral("EstExcluirEstoque"), QStringLiteral("80"));
    EXPECT_TRUE(botao_->isEnabled());
    EXPECT_EQ(botao_->toolTip(), QStringLiteral("Excluir produto"));
    EXPECT_TRUE(mostraNormal());

    proceda().ListaDireitos.clear();
    ConfiguraBotao(botao_, QStringLiteral("EstExcluirEstoque"));
    EXPECT_FALSE(botao_->isEnabled());
    EXPECT_EQ(botao_->Picture3().size(), QSize(10, 10)) << "any size but 80 takes the small mark";
    EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << "the marking never refuses aloud";
}

TEST_F(ConfiguraBotaoTeste, HeldKeyLeavesAnUnmarkedButtonAsItWas) {
    proceda().ListaDireitos = {QStringLiteral("vendaalterar")};
    ConfiguraBotao(botao_, QStringLiteral("VendaAlterar"), QStringLiteral("40"));
    EXPECT_TRUE(botao_->isEnabled());
    EXPECT_EQ(botao_->toolTip(), QStringLiteral("Excluir produto"));
    EXPECT_TRUE(botao_->Picture3().isNull());
    EXPECT_TRUE(mostraNormal());
}

TEST_F(ConfiguraBotaoTeste, EmptyKeyOrNoNormalPictureChangesNothing) {
    ConfiguraBotao(botao_, QString(), QStringLiteral("40"));
    EXPECT_TRUE(botao_->isEnabled());
    EXPECT_EQ(botao_->toolTip(), QStringLiteral("Excluir produto"));

    // Declared after the fixture's parent and destroyed first, it leaves the parent's child list
    // by itself, so it is not deleted twice. With no Picture1, even "false" leaves it enabled.
    TImageGen semFigura(&pai_);
    semFigura.setToolTip(QStringLiteral("Gravar"));
    ConfiguraBotao(&semFigura, QStringLiteral("false"), QStringLiteral("40"));
    EXPECT_TRUE(semFigura.isEnabled());
    EXPECT_EQ(semFigura.toolTip(), QStringLiteral("Gravar"));
    EXPECT_TRUE(semFigura.Picture3().isNull());

    // Passes if the call returns without touching the null button.
    ConfiguraBotao(static_cast<TImageGen*>(nullptr), QStringLiteral("false"));
}

// Without the mark picture the button must still be unusable: a missing file
// may not hand a forbidden action to the user.
TEST_F(ConfiguraBotaoTeste, MissingMarkPictureStillDisablesTheButton) {
    QFile::remove(pasta_.filePath(QStringLiteral("bmp/semdireito40.bmp")));
    ConfiguraBotao(botao_, QStringLiteral("false"), QStringLiteral("40"));
    EXPECT_FALSE(botao_->isEnabled());
    EXPECT_EQ(botao_->toolTip(), QStringLiteral("Excluir produto [você não tem direito]"));
    EXPECT_TRUE(mostraNormal());

    // The hint got its marker even without a picture, so "true" has something to strip here too.
    ConfiguraBotao(botao_, QStringLiteral("true"));
    EXPECT_TRUE(botao_->isEnabled());
    EXPECT_EQ(botao_->toolTip(), QStringLiteral("Excluir produto"));
}

// The decision needs no button, only two texts. "false" alternates between Marca and Desmarca by
// the marker in the hint, "true" gives Libera with or without it, and an empty key gives Nada.
TEST(DecideAcaoBotao, FollowsTheHintMarker) {
    struct Caso {
        const char* chave;
        const char* dica;
        AcaoBotao acao;
    } casos[] = {
        {"", "Gravar", AcaoBotao::Nada},
        {"false", "Gravar", AcaoBotao::Marca},
        {"false", "Gravar [você não tem direito]", AcaoBotao::Desmarca},
        {"true", "Gravar [você não tem direito]", AcaoBotao::Libera},
        {"true", "Gravar", AcaoBotao::Libera},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DecideAcaoBotao(QString::fromUtf8(c.chave), QString::fromUtf8(c.dica)), c.acao)
            << c.chave << " / " << c.dica;
    // Every repeated marker goes, together with the blank before it.
    EXPECT_EQ(DicaSemMarca(QStringLiteral("Gravar [você não tem direito] [você não tem direito]")),
              QStringLiteral("Gravar"));
}
