/*
 * Checks the line-based text routines against real files in a temporary folder. Reading is fed raw
 * bytes in several encodings and must return the same Unicode lines; writing is judged by the
 * bytes and the permission bits left on disk.
 */
#include "platform/sys/ArquivoTexto.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

void gravaBytes(const QString& caminho, const QByteArray& b) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Gives 0 when stat fails, which no test expects, so a missing file shows up as a wrong mode.
unsigned modo(const QString& caminho) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

} // namespace

TEST(ArquivoTexto, ReadsLatin1OrUtf8WithEitherLineEnd) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A line end closes a line and does not open another: "LOCAL IP\n\n" is two lines, the second
    // empty, and a last line without a line end still counts.
    struct Caso {
        const char* nome;
        QByteArray bytes;
        QStringList linhas;
    } casos[] = {
        {"latin1-crlf", QByteArray("REDE IPSERVIDOR=192.168.1.10  IPLOCAL=192.168.1.20\r\nAten\xE7\xE3o\r\n"),
         {"REDE IPSERVIDOR=192.168.1.10  IPLOCAL=192.168.1.20", "Atenção"}},
        {"utf8-lf", QByteArray("SERVIDOR IP\nAten\xC3\xA7\xC3\xA3o"), {"SERVIDOR IP", "Atenção"}},
        {"utf8-bom", QByteArray("\xEF\xBB\xBFLOCAL IP\n\n"), {"LOCAL IP", ""}},
        {"empty", QByteArray(), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = tmp.filePath(QString::fromLatin1(c.nome));
        gravaBytes(caminho, c.bytes);
        bool ok = false;
        EXPECT_EQ(LeLinhas(caminho, &ok), c.linhas);
        EXPECT_TRUE(ok);
        EXPECT_EQ(LePrimeiraLinha(caminho), c.linhas.value(0));
    }
    // Starts as true so that the false checked below can only come from the call.
    bool ok = true;
    EXPECT_EQ(LePrimeiraLinha(tmp.filePath(QStringLiteral("missing")), &ok), QString());
    EXPECT_FALSE(ok);
}

TEST(ArquivoTexto, SecretFilesAreOwnerOnlyEvenWhenTheyExistedWider) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString novo = tmp.filePath(QStringLiteral("zelsql.ini"));
    ASSERT_TRUE(GravaLinhas(novo, {"senha:100102104", "usuario:230232"}, SigiloArquivo::Secreto));
    EXPECT_EQ(modo(novo), 0600u);

    const QString antigo = tmp.filePath(QStringLiteral("antigo.ini"));
    // Longer than the new content and then set to 0644, so leftover bytes or permissions would
    // both show.
    gravaBytes(antigo, "old content that is much longer than the new one\n");
    ASSERT_TRUE(QFile::setPermissions(antigo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                  QFile::ReadOther));
    ASSERT_TRUE(GravaLinhas(antigo, {"senha:1"}, SigiloArquivo::Secreto));
    EXPECT_EQ(modo(antigo), 0600u);
    EXPECT_EQ(LeLinhas(antigo), QStringList{"senha:1"});

    // ordinary files are written whole, UTF-8, LF
    const QString comum = tmp.filePath(QStringLiteral("zelvar.ini"));
    ASSERT_TRUE(GravaLinhas(comum, {"LOCAL IP", "Observação"}));
    QFile f(comum);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("LOCAL IP\nObserva\xC3\xA7\xC3\xA3o\n"));

    // Missing parent folders are not created; the write reports failure instead.
    EXPECT_FALSE(GravaLinhas(tmp.filePath(QStringLiteral("no/such/folder/x")), {"x"}));
}
