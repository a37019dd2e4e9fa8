/*
 * Checks path joining, the program folder, the file and folder queries and the program search. The
 * tests of the program folder and of the search change state shared by the whole process, so each
 * saves the old value first and puts it back at the end.
 */
#include "platform/sys/Caminhos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

struct CasoCaminho {
    QStringList partes;
    const char* esperado;
};

} // namespace

TEST(JuntaCaminho, MapsWindowsPathsOfTheOriginalToLinux) {
    // A drive is dropped from whichever part holds it, backslashes become slashes, repeated
    // separators shrink to one and a final one is kept: "/opt/zelvar" with "C:\mysql\data\" gives
    // "/opt/zelvar/mysql/data/". Empty parts add no separator.
    const CasoCaminho casos[] = {
        {{"C:\\zelvar\\nfe\\"}, "/zelvar/nfe/"},
        {{"/opt/zelvar", "\\bmp\\lgreg.bmp"}, "/opt/zelvar/bmp/lgreg.bmp"},
        // drive and folder composed the way the original does it
        {{"C:", "\\zelvar", "\\zelvar.ini"}, "/zelvar/zelvar.ini"},
        {{"d:\\Dados\\XML\\NFe-Envio.xml"}, "/Dados/XML/NFe-Envio.xml"},
        {{"/opt/zelvar/", "/bmp/"}, "/opt/zelvar/bmp/"},
        {{"/opt/zelvar", "C:\\mysql\\data\\"}, "/opt/zelvar/mysql/data/"},
        {{"\\\\servidor\\dados\\\\x.txt"}, "/servidor/dados/x.txt"},
        {{"relatorios\\mes", "jan.txt"}, "relatorios/mes/jan.txt"},
        {{"", "/a", "", "b"}, "/a/b"},
        {{"/opt/zelvar", ""}, "/opt/zelvar"},
        {{"/opt/Zelvar", "Ação\\Relatório Mensal.TXT"}, "/opt/Zelvar/Ação/Relatório Mensal.TXT"},
        // a colon that is not a drive stays
        {{"/tmp", "ab:c"}, "/tmp/ab:c"},
        {{"C:"}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.partes.join(QLatin1String(" + ")).toStdString());
        EXPECT_EQ(JuntaCaminho(c.partes), QString::fromUtf8(c.esperado));
    }
    // the variadic form is the same routine
    EXPECT_EQ(JuntaCaminho(QStringLiteral("/opt/zelvar"), "\\bmp\\", QStringLiteral("saida.bmp")),
              QStringLiteral("/opt/zelvar/bmp/saida.bmp"));
}

TEST(PastaPrograma, TakesTheFolderGivenWithoutTrailingSeparator) {
    const QString antes = PastaPrograma();
    DefinePastaPrograma(QStringLiteral("C:\\Zelvar\\"));
    EXPECT_EQ(PastaPrograma(), QStringLiteral("/Zelvar"));
    EXPECT_EQ(JuntaCaminho(PastaPrograma(), "\\zelvar.ini"), QStringLiteral("/Zelvar/zelvar.ini"));
    // The root is the exception to the stripping: without its only slash it would become an empty
    // path.
    DefinePastaPrograma(QStringLiteral("/"));
    EXPECT_EQ(PastaPrograma(), QStringLiteral("/"));
    DefinePastaPrograma(antes);
}

TEST(Arquivos, ExistenceTellsFilesFromFoldersAndCriaPastaMakesParents) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pasta = JuntaCaminho(tmp.path(), "mysql\\data\\banco");
    EXPECT_FALSE(PastaExiste(pasta));
    EXPECT_TRUE(CriaPasta(pasta));
    // Success means that the folder exists afterwards, not that this call made it.
    EXPECT_TRUE(CriaPasta(pasta));  // again: already there is fine
    EXPECT_TRUE(PastaExiste(pasta));
    EXPECT_FALSE(ArquivoExiste(pasta));
    QFile f(JuntaCaminho(pasta, "x.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(ArquivoExiste(f.fileName()));
    EXPECT_FALSE(PastaExiste(f.fileName()));
    EXPECT_FALSE(ArquivoExiste(JuntaCaminho(pasta, "X.TXT")));  // case matters on Linux
}

TEST(LocalizaPrograma, FindsServerProgramsOutsideThePath) {
    EXPECT_FALSE(LocalizaPrograma(QStringLiteral("sh")).isEmpty());
    EXPECT_TRUE(LocalizaPrograma(QStringLiteral("programa-que-nao-existe-zv")).isEmpty());
    const QByteArray path = qgetenv("PATH");
    // With a PATH that leads nowhere, a hit below has to come from folders the search knows by
    // itself. The check is EXPECT, not ASSERT, so a failure still reaches the line that restores
    // PATH.
    qputenv("PATH", "/nonexistent");
    if (QFile::exists(QStringLiteral("/usr/sbin/mariadbd"))) {
        EXPECT_EQ(LocalizaPrograma(QStringLiteral("mariadbd")), QStringLiteral("/usr/sbin/mariadbd"));
    }
    qputenv("PATH", path);
}
