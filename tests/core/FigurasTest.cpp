// Working folders and the pictures of "bmp/"; the choice of button pictures.

#include "support/PastaTeste.h"

#include "core/Figuras.h"
#include "common/telas/FigurasTela.h"
#include "platform/ui/ImageGen.h"

#include <QDirIterator>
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

    // Only a normal picture, small button: the small fallback as hover picture.
    FigurasEscolhidas f = EscolheFigurasBotao(pasta + QStringLiteral("So"), true, QString(), 30);
    EXPECT_EQ(f.normal, pasta + QStringLiteral("so1.jpg"));
    EXPECT_EQ(QFileInfo(f.hover).fileName().toLower(), QStringLiteral("indefinido322.jpg"));
    EXPECT_TRUE(QFileInfo::exists(f.hover));  // drawn from the store when missing
    EXPECT_TRUE(f.mostraBotao);

    // ".bmp" before ".jpg" before ".png".
    f = EscolheFigurasBotao(pasta + QStringLiteral("varios"), true, QString(), 30);
    EXPECT_EQ(f.normal, pasta + QStringLiteral("varios1.bmp"));
    EXPECT_EQ(f.hover, pasta + QStringLiteral("varios2.png"));
    EXPECT_TRUE(f.hoverPng);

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
