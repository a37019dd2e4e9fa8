// Working folders and the pictures of "bmp/"; the choice of button pictures.

#include "support/PastaTeste.h"

#include "core/Figuras.h"
#include "common/telas/FigurasTela.h"
#include "platform/ui/ImageGen.h"

#include <QDirIterator>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

TEST(PastasEFiguras, FreshFolderGetsEveryWorkingFolderAnd319Pictures) {
    PastaTeste p;
    TFrmIcones::Executa();
    for (const QString& pasta : PastasDeTrabalho()) EXPECT_TRUE(QFileInfo(p.caminho(pasta)).isDir()) << pasta.toStdString();
    for (const char* pasta : {"schemas/ve310", "som/plxpendente", "btn/boletologo", "btn/zelvar", "projeto/etapa/debug",
                              "perfil/debug/pdf", "procedimentos/pdf", "nuvem/scrum/projeto"})
        EXPECT_TRUE(QFileInfo(p.caminho(QLatin1String(pasta))).isDir()) << pasta;
    EXPECT_EQ(PastasModulosBotao().size(), 21);

    QStringList esperadas = FigurasDaPastaBmp();
    EXPECT_EQ(esperadas.size(), 319);
    EXPECT_EQ(esperadas.removeDuplicates(), 0);
    const QStringList escritas = QDir(p.caminho(QStringLiteral("bmp"))).entryList(QDir::Files);
    EXPECT_EQ(escritas.size(), 319);
    for (const char* nome : {"siga.bmp", "oficina.bmp", "impressora.bmp", "ScrumSoftware.jpg", "g001.jpg", "g040.jpg",
                             "NewMaquina.bmp", "semdireito80.bmp"}) {
        SCOPED_TRACE(nome);
        EXPECT_FALSE(QImage(p.caminho(QStringLiteral("bmp/")) + QLatin1String(nome)).isNull());
    }
    // The fallbacks of every module folder and the mascot.
    EXPECT_FALSE(QImage(p.caminho(QStringLiteral("btn/caixa/indefinido322.jpg"))).isNull());
    EXPECT_FALSE(QImage(p.caminho(QStringLiteral("btn/zelvar/zadudeze.bmp"))).isNull());
}

TEST(PastasEFiguras, PicturesAShopPutThereAreKept) {
    PastaTeste p;
    QDir().mkpath(p.caminho(QStringLiteral("bmp")));
    p.escreve(QStringLiteral("bmp/g007.bmp"), QByteArray("foto da loja"));
    p.escreve(QStringLiteral("bmp/oficina.bmp"), QByteArray("oficina da loja"));
    p.escreve(QStringLiteral("bmp/siga.bmp"), QByteArray("seta da loja"));
    TFrmIcones::Executa();
    EXPECT_FALSE(QFileInfo::exists(p.caminho(QStringLiteral("bmp/g007.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(p.caminho(QStringLiteral("bmp/g008.jpg"))));
    EXPECT_EQ(p.le(QStringLiteral("bmp/oficina.bmp")), QByteArray("oficina da loja"));
    EXPECT_EQ(p.le(QStringLiteral("bmp/siga.bmp")), QByteArray("seta da loja"));
}

TEST(FigurasBotao, NormalPngIsTheOneWhoseNameEndsInOne) {
    struct Caso { const char* arquivo; bool normal; };
    const Caso casos[] = {
        {"/opt/loja1/btn/caixa/peqsair1.png", true},
        {"/opt/loja1/btn/caixa/peqsair2.png", false},
        {"/opt/loja/btn/caixa1/peqsair2.png", false},  // a digit of the folders does not count
        {"c:\\zelvar1\\btn\\erp\\novo2.png", false},
        {"/opt/loja/btn/erp/grupo11.png", true},
    };
    for (const auto& c : casos) EXPECT_EQ(PngEhNormal(QLatin1String(c.arquivo)), c.normal) << c.arquivo;
}

TEST(FigurasBotao, ChoiceOfFilesFallbacksAndHiding) {
    PastaTeste p;
    const QString pasta = p.caminho(QStringLiteral("btn/caixa/"));
    QDir().mkpath(pasta);
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(pasta + QStringLiteral("so1.jpg"));
    img.save(pasta + QStringLiteral("varios1.png"));
    img.save(pasta + QStringLiteral("varios1.jpg"));
    img.save(pasta + QStringLiteral("varios1.bmp"));
    img.save(pasta + QStringLiteral("varios2.png"));

    // Only a normal picture: it stays under the pointer too, never the
    // fallback's question mark.
    FigurasEscolhidas f = EscolheFigurasBotao(pasta + QStringLiteral("So"), true, QString(), 30);
    EXPECT_EQ(f.normal, pasta + QStringLiteral("so1.jpg"));
    EXPECT_EQ(f.hover, f.normal);
    EXPECT_FALSE(f.indefinida);
    EXPECT_TRUE(f.mostraBotao);
    f = EscolheFigurasMenu(pasta + QStringLiteral("varios"), true, QString(), 30);
    EXPECT_EQ(f.normal, pasta + QStringLiteral("varios1.png"));
    EXPECT_EQ(f.hover, pasta + QStringLiteral("varios2.png"));

    // ".bmp" before ".jpg" before ".png".
    f = EscolheFigurasBotao(pasta + QStringLiteral("varios"), true, QString(), 30);
    EXPECT_EQ(f.normal, pasta + QStringLiteral("varios1.bmp"));
    EXPECT_EQ(f.hover, pasta + QStringLiteral("varios2.png"));
    EXPECT_TRUE(f.hoverPng);

    // Nothing at all: the fallbacks, and the picture's name for the store.
    f = EscolheFigurasBotao(pasta + QStringLiteral("Falta"), true, QString(), 30);
    EXPECT_TRUE(f.indefinida);
    EXPECT_EQ(QFileInfo(f.hover).fileName().toLower(), QStringLiteral("indefinido322.jpg"));
    EXPECT_TRUE(QFileInfo::exists(f.hover));  // drawn from the store when missing
    EXPECT_EQ(f.figura, QStringLiteral("falta"));

    // Nothing there, no fetching: the button and its image are hidden.
    f = EscolheFigurasBotao(pasta + QStringLiteral("falta"), false, QString(), 30);
    EXPECT_FALSE(f.mostraBotao);
    EXPECT_TRUE(f.escondeImagem);

    // A wide button, or the size "64", takes the large fallback.
    f = EscolheFigurasBotao(pasta + QStringLiteral("falta"), true, QStringLiteral("64"), 30);
    EXPECT_EQ(QFileInfo(f.normal).fileName().toLower(), QStringLiteral("indefinido641.jpg"));
    EXPECT_EQ(QFileInfo(f.hover).fileName().toLower(), QStringLiteral("indefinido322.jpg"));
    f = EscolheFigurasBotao(pasta + QStringLiteral("falta"), true, QString(), 80);
    EXPECT_EQ(QFileInfo(f.hover).fileName().toLower(), QStringLiteral("indefinido642.jpg"));

    // On a real button.
    TImageGen botao;
    botao.resize(30, 30);
    CarregaImagemBotao(&botao, pasta + QStringLiteral("varios"), nullptr, true);
    EXPECT_FALSE(botao.Picture1().isNull());
    EXPECT_FALSE(botao.Picture2().isNull());
    TImageGen menu;
    menu.resize(30, 30);
    CarregaImagemMenu(&menu, pasta + QStringLiteral("ausente"), nullptr, QString(), false);
    EXPECT_TRUE(menu.isHidden());
}

TEST(FigurasBotao, RandomBackgroundNeverUses0Or40) {
    QSet<int> vistos;
    for (int i = 0; i < 4000; ++i) {
        const int n = NumeroImagemAleatoria();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 39);
        vistos.insert(n);
    }
    EXPECT_EQ(vistos.size(), 39);
    EXPECT_TRUE(ArquivoImagemAleatoria(7).endsWith(QStringLiteral("/bmp/g007.jpg")));
}

namespace {

// Pixels of a picture that are not the colour of its top-left corner.
int PixelsDesenhados(const QImage& imagem, const QRect& area) {
    const QImage img = imagem.convertToFormat(QImage::Format_ARGB32);
    const QRgb fundo = img.pixel(area.topLeft());
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAbs(qRed(img.pixel(x, y)) - qRed(fundo)) + qAbs(qGreen(img.pixel(x, y)) - qGreen(fundo)) +
                    qAbs(qBlue(img.pixel(x, y)) - qBlue(fundo)) > 60)
                ++n;
    return n;
}

}  // namespace

// A hover picture ("...2") is its button's picture, never a lettered tile of
// its own; names the store does not know stay lettered.
TEST(FigurasBotao, HoverNamesDrawTheirButtonsPicture) {
    const struct {
        const char* nome;
        bool propria;
    } casos[] = {{"estoque", true}, {"estoque2", true}, {"Pagar1.bmp", true}, {"movimento2.bmp", true},
                 {"relogio22", true}, {"btclientetelemarketing", true}, {"semnome", false}, {"semnome2", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TemFiguraPropria(QLatin1String(c.nome)), c.propria);
    }
    EXPECT_EQ(FiguraDoPrograma(QStringLiteral("estoque2"), QSize(64, 64)),
              FiguraDoPrograma(QStringLiteral("estoque"), QSize(64, 64)));
}

// A menu tile without its files: the store's picture over the caption, in both
// states; the caption is written no smaller than 8 pt and the tile grows
// sideways rather than shrink it.
TEST(FigurasBotao, MenuTileShowsItsPictureAndCaptionInBothStates) {
    EXPECT_GE(LetraLegendaBotao * 72.0 / 96.0, 8.0);
    const struct {
        const char* figura;
        const char* legenda;
    } casos[] = {{"estoque", "Estoque"}, {"pagar", "A Pagar"}, {"transferencia", "Transferência"},
                 {"centroresultado", "Centro de Resultado"}, {"formapagamento", "Forma de Pagamento"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.figura);
        const QString legenda = QString::fromUtf8(c.legenda);
        const QSize t = TamanhoFiguraDoBotao(QSize(64, 64), legenda);
        EXPECT_EQ(t.height(), 64);
        EXPECT_GE(t.width(), 64);
        EXPECT_LE(t.width(), 128);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(LetraLegendaBotao);
        const QFontMetricsF m(f);
        const QRectF precisa =
            m.boundingRect(QRectF(0, 0, t.width() - 8, 1000), Qt::AlignHCenter | Qt::TextWordWrap, legenda);
        EXPECT_LE(precisa.width(), t.width() - 8);
        EXPECT_LE(precisa.height(), 2 * m.lineSpacing() + 1);

        const QImage normal = FiguraDoBotao(t, QLatin1String(c.figura), legenda, false);
        const QImage hover = FiguraDoBotao(t, QLatin1String(c.figura), legenda, true);
        ASSERT_EQ(normal.size(), t);
        EXPECT_NE(normal, hover);
        // The picture's part (above the caption) is drawn in both states.
        const QRect figura(8, 8, t.width() - 16, 20);
        EXPECT_GT(PixelsDesenhados(normal, figura), 40);
        EXPECT_GT(PixelsDesenhados(hover, figura), 40);
        // And it is the store's drawing, not the lettered tile of an unknown name.
        EXPECT_NE(normal, FiguraDoBotao(t, QStringLiteral("semnome"), legenda, false));
    }
}

namespace {

// The box of a caption's white letters on a tile, inside the tile's border.
QRect TintaDaLegenda(const QImage& tile) {
    const QImage img = tile.convertToFormat(QImage::Format_RGB32);
    QRect caixa;
    for (int y = 4; y < img.height() - 4; ++y)
        for (int x = 4; x < img.width() - 4; ++x)
            if (const QRgb c = img.pixel(x, y); qMin(qRed(c), qMin(qGreen(c), qBlue(c))) > 200)
                caixa |= QRect(x, y, 1, 1);
    return caixa;
}

}  // namespace

// A small button that names itself (its picture file missing) is as tall as
// two caption lines and as wide as its name needs: the name is written whole
// at 8 pt or more, in one line or two, however long a word it has; a button
// to be refused keeps it clear of the mark's corner (half the tile high).
TEST(FigurasBotao, NamedTileWritesTheWholeNameAtAReadableSize) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(LetraLegendaBotao);
    const QFontMetricsF m(f);
    const struct {
        const char* nome;
        bool canto;
    } casos[] = {{"Ondrel", false},
                 {"Calculadora", false},
                 {"Telefones da Zelvar", false},
                 {"Informações do sistema", false},
                 {"Reprocessamentodecomissoes", false},
                 {"Cadastro de Produtos e Serviços", false},
                 {"Agenda de telefone", true},
                 {"Parlex", true}};
    int altura = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString legenda = QString::fromUtf8(c.nome);
        const QSize t = TamanhoFiguraComLegenda(QSize(32, 32), legenda, c.canto);
        if (altura == 0) altura = t.height();
        EXPECT_EQ(t.height(), altura);  // one height for every tile of a row
        const int esquerda = c.canto ? t.height() / 2 : 4;
        const QRectF area(esquerda, 4, t.width() - 4 - esquerda, t.height() - 8);
        const QRectF precisa = m.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, legenda);
        EXPECT_LE(precisa.width(), area.width());
        EXPECT_LE(precisa.height(), area.height());
        EXPECT_LE(precisa.height(), 2 * m.lineSpacing() + 1);

        // The letters on the tile are as wide and as tall as the name at that
        // size: a caption written smaller leaves a narrower, lower trace.
        const QImage normal = FiguraComLegenda(t, legenda, false, c.canto);
        ASSERT_EQ(normal.size(), t);
        EXPECT_NE(normal, FiguraComLegenda(t, legenda, true, c.canto));
        const QRect tinta = TintaDaLegenda(normal);
        const int linhas = qRound(precisa.height() / m.lineSpacing());
        EXPECT_GE(tinta.width(), precisa.width() - 4);
        EXPECT_GE(tinta.height(), (linhas - 1) * m.lineSpacing() + m.capHeight() - 1);
        EXPECT_GE(tinta.left(), esquerda);
    }
    EXPECT_GE(LetraLegendaBotao * 72.0 / 96.0, 8.0);
}
