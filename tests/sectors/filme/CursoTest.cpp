// The recorded lessons: the lesson a request names, its file, and the
// download of a missing lesson.

#include "core/Globais.h"
#include "core/Servicos.h"
#include "sectors/filme/Curso.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

TEST(Curso, TheRequestNamesTheLessonAndItsFile) {
    const struct {
        const char *pedido, *codigo, *titulo;
    } casos[] = {{"Fornecedor [ TAB01 ] (00:06:20)", "TAB01", "Fornecedor [ TAB01 ] (00:06:20)"},
                 {"&Número de Série [ EST01 ] (00:19:54)", "EST01", "Número de Série [ EST01 ] (00:19:54)"},
                 {"Sem aula ", "", "Sem aula "},
                 {"Aberto [ GRINTERNET", "GRINTERNET", "Aberto [ GRINTERNET"}};
    for (const auto& c : casos) {
        EXPECT_EQ(CodigoLicao(QString::fromUtf8(c.pedido)), QString::fromUtf8(c.codigo)) << c.pedido;
        EXPECT_EQ(TituloLicao(QString::fromUtf8(c.pedido)), QString::fromUtf8(c.titulo)) << c.pedido;
    }
    DriveSistema.clear();
    PastaSistema = QStringLiteral("/opt/zelvar");
    EXPECT_EQ(QDir::fromNativeSeparators(ArquivoLicao(QStringLiteral("EST01"), QStringLiteral("avi"))),
              QStringLiteral("/opt/zelvar/curso/EST01.avi"));
    EXPECT_EQ(QDir::fromNativeSeparators(ArquivoLicao(QStringLiteral("btmenuvenda"), QStringLiteral("wmv"))),
              QStringLiteral("/opt/zelvar/curso/wmv/btmenuvenda.wmv"));
    // Every lesson of the catalogue sits under a group.
    ASSERT_FALSE(CatalogoCurso().empty());
    EXPECT_EQ(CatalogoCurso().front().nivel, 0);
    int licoes = 0;
    for (const ItemCurso& i : CatalogoCurso()) licoes += !CodigoLicao(QString::fromUtf8(i.dica)).isEmpty();
    EXPECT_GT(licoes, 40);
}

TEST(Curso, TheDownloadProbesTheInternetAndRunsOneAtATime) {
    ApresentadorRoteirizado apresentador;
    UsuarioLogado = QStringLiteral("ANA");
    PastaSistema = QStringLiteral("/opt/zelvar");
    ConfigModulo.testeinternetligada = false;  // the option would skip the probe
    int sondagens = 0;
    bool internet = false, noSite = true, baixando = false;
    QStringList pedidos;
    TestaInternetGancho = [&] { return ++sondagens, internet; };
    ExisteArquivoInternetGancho = [&](const QString& remoto, bool) { return pedidos << remoto, noSite; };
    TransferirAbertoGancho = [&] { return baixando; };
    InternetReceberGancho = [&](const QString& pasta, const QString& remoto, const QString&, const QString& arquivo) {
        pedidos << QDir::fromNativeSeparators(pasta) + u'|' + remoto + u'|' + arquivo;
    };

    BaixarCursoWmv(QStringLiteral("BtMenuVenda"));
    EXPECT_EQ(sondagens, 1);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA curso [btmenuvenda] áudio visual não disponível no seu HD local")));
    EXPECT_TRUE(pedidos.isEmpty());

    internet = true;
    noSite = false;
    apresentador.limpa();
    BaixarCursoWmv(QStringLiteral("EST09"));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA o curso áudio-visual [est09] não está disponível no site da Zelvar")));

    noSite = true;
    baixando = true;
    apresentador.limpa();
    pedidos.clear();
    BaixarCursoWmv(QStringLiteral("EST01"));
    EXPECT_EQ(apresentador.textos(), QStringList{"ANA existe um download em andamento aguarde conclusão !!!"});
    EXPECT_EQ(pedidos, QStringList{"/public/curso/wmv/est01.wmv"});

    baixando = false;
    pedidos.clear();
    BaixarCursoWmv(QStringLiteral("EST01"));
    EXPECT_EQ(pedidos, (QStringList{"/public/curso/wmv/est01.wmv", "/opt/zelvar/curso/wmv/|/public/curso/wmv/est01.wmv|est01.wmv"}));

    TestaInternetGancho = nullptr;
    ExisteArquivoInternetGancho = nullptr;
    TransferirAbertoGancho = nullptr;
    InternetReceberGancho = nullptr;
}

}  // namespace
