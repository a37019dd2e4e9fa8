/*
 * Checks that ArquivoIni edits INI text without disturbing what it was not asked to change. The
 * first two tests stay in memory: text goes in through defineTexto, is changed by escreve and the
 * remove calls, and comes back through le, secoes, chaves and texto. The last two go through real
 * files in a temporary folder, where a path is given before escreve and grava. Rewritten content
 * is mostly compared whole, so a lost comment, blank line or line end fails the test.
 */
#include "platform/sys/ArquivoIni.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Mixes the awkward forms on purpose: both comment characters, spaces around "=", a second "="
// inside a value, a bare word with no "=", and a section without keys. The expected text of the
// rewriting test repeats it line by line, so a change here has to be made there too.
const char* const MyIni =
    "; written by the installer\n"
    "[WinMySQLAdmin]\n"
    "Server=C:/mysql/bin/mysqld-nt.exe\n"
    "QueryInterval = 10 \n"
    "\n"
    "# second block\n"
    "[mysqld]\n"
    "basedir=C:/mysql\n"
    "set-variable=key_buffer=16M\n"
    "skip-locking\n"
    "\n"
    "[Vazia]\n";

// Opened without the Text flag, so line ends arrive untranslated. A file that cannot be opened
// gives an empty array, which fails against the non-empty contents expected here.
QByteArray leBytes(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. The QFile destructor closes the file, so the bytes
// are written out before the caller reads it.
void gravaBytes(const QString& caminho, const QByteArray& b) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

} // namespace

TEST(ArquivoIni, ReadsKeysWithoutRegardToCaseAndKeepsValuesAsWritten) {
    ArquivoIni ini;
    ini.defineTexto(QString::fromUtf8(MyIni));
    EXPECT_EQ(ini.le(QStringLiteral("winmysqladmin"), QStringLiteral("SERVER")),
              QStringLiteral("C:/mysql/bin/mysqld-nt.exe"));
    EXPECT_EQ(ini.le(QStringLiteral("WinMySQLAdmin"), QStringLiteral("queryinterval")), QStringLiteral("10"));
    // only the first "=" separates; the rest belongs to the value
    EXPECT_EQ(ini.le(QStringLiteral("MYSQLD"), QStringLiteral("set-variable")), QStringLiteral("key_buffer=16M"));
    // A line without "=" is no key: the default "x" comes back, and chaves below leaves the name
    // out.
    EXPECT_EQ(ini.le(QStringLiteral("mysqld"), QStringLiteral("skip-locking"), QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_FALSE(ini.existe(QStringLiteral("mysqld"), QStringLiteral("Server")));  // other section
    EXPECT_TRUE(ini.existeSecao(QStringLiteral("vazia")));
    // Names come in file order with the spelling of the file, and a section without keys counts.
    EXPECT_EQ(ini.secoes(), (QStringList{"WinMySQLAdmin", "mysqld", "Vazia"}));
    EXPECT_EQ(ini.chaves(QStringLiteral("mysqld")), (QStringList{"basedir", "set-variable"}));

    ArquivoIni v;
    // With duplicates the first match wins, both for the repeated k and for [A], which equals [a]
    // without regard to case. Outer spaces are trimmed, but the quotes and the ";" stay in the
    // value.
    v.defineTexto(QStringLiteral("[a]\nk= \"quoted\" ; not a comment \nk=second\n[A]\nk=other section\n"));
    EXPECT_EQ(v.le(QStringLiteral("a"), QStringLiteral("K")), QStringLiteral("\"quoted\" ; not a comment"));
}

TEST(ArquivoIni, RewritingChangesOnlyTheKeyWritten) {
    ArquivoIni ini;
    ini.defineTexto(QString::fromUtf8(MyIni));
    EXPECT_EQ(ini.texto(), QString::fromUtf8(MyIni));  // untouched round trip

    // The line keeps the spelling of the file, not that of the call, and loses its spaces:
    // "QueryInterval = 10 " becomes "QueryInterval=30".
    ini.escreve(QStringLiteral("WINMYSQLADMIN"), QStringLiteral("queryinterval"), QStringLiteral("30"));
    // A new key goes right after the last key of its section, here set-variable, and so before the
    // bare skip-locking and the blank line.
    ini.escreve(QStringLiteral("mysqld"), QStringLiteral("port"), QStringLiteral("3306"));
    ini.escreve(QStringLiteral("vazia"), QStringLiteral("um"), QStringLiteral("1"));
    // An unknown section is added at the end, with a blank line before its header.
    ini.escreve(QStringLiteral("Nova"), QStringLiteral("Chave"), QStringLiteral("valor com = e ;"));
    EXPECT_EQ(ini.texto(), QStringLiteral("; written by the installer\n"
                                          "[WinMySQLAdmin]\n"
                                          "Server=C:/mysql/bin/mysqld-nt.exe\n"
                                          "QueryInterval=30\n"
                                          "\n"
                                          "# second block\n"
                                          "[mysqld]\n"
                                          "basedir=C:/mysql\n"
                                          "set-variable=key_buffer=16M\n"
                                          "port=3306\n"
                                          "skip-locking\n"
                                          "\n"
                                          "[Vazia]\n"
                                          "um=1\n"
                                          "\n"
                                          "[Nova]\n"
                                          "Chave=valor com = e ;\n"));
    EXPECT_EQ(ini.le(QStringLiteral("nova"), QStringLiteral("chave")), QStringLiteral("valor com = e ;"));

    // a value cannot smuggle in a line of its own
    ini.escreve(QStringLiteral("Nova"), QStringLiteral("Chave"), QStringLiteral("a\n[mysqld]\nb"));
    // Written with its line breaks intact, the value would put "[mysqld]" on a line of its own and
    // the count would be 2.
    EXPECT_EQ(ini.secoes().count(QStringLiteral("mysqld")), 1);

    ini.removeChave(QStringLiteral("mysqld"), QStringLiteral("BASEDIR"));
    ini.removeSecao(QStringLiteral("winmysqladmin"));
    EXPECT_FALSE(ini.existe(QStringLiteral("mysqld"), QStringLiteral("basedir")));
    EXPECT_EQ(ini.secoes(), (QStringList{"mysqld", "Vazia", "Nova"}));
    // Removing a section takes everything up to the next header, so the blank line and "# second
    // block" went with it, while the comment above the first header stays.
    EXPECT_TRUE(ini.texto().startsWith(QStringLiteral("; written by the installer\n[mysqld]\n")));
}

TEST(ArquivoIni, FileKeepsItsLineEndsAndEncoding) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Each esperado is conteudo plus one Cidade line in the encoding and line end of that file:
    // the í is the single byte ED in Latin-1 and the pair C3 AD in UTF-8.
    struct Caso {
        const char* nome;
        const char* nomeEmpresa;
        QByteArray conteudo;
        QByteArray esperado;
    } casos[] = {
        {"crlf-latin1", "Padaria São João", QByteArray("[Empresa]\r\nNome=Padaria S\xE3o Jo\xE3o\r\n"),
         QByteArray("[Empresa]\r\nNome=Padaria S\xE3o Jo\xE3o\r\nCidade=Bras\xEDlia\r\n")},
        {"lf-utf8", "Padaria São João", QByteArray("[Empresa]\nNome=Padaria S\xC3\xA3o Jo\xC3\xA3o\n"),
         QByteArray("[Empresa]\nNome=Padaria S\xC3\xA3o Jo\xC3\xA3o\nCidade=Bras\xC3\xADlia\n")},
        {"bom", "X", QByteArray("\xEF\xBB\xBF[Empresa]\nNome=X\n"),
         QByteArray("\xEF\xBB\xBF[Empresa]\nNome=X\nCidade=Bras\xC3\xADlia\n")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = tmp.filePath(QString::fromLatin1(c.nome) + QStringLiteral(".ini"));
        gravaBytes(caminho, c.conteudo);
        ArquivoIni ini(caminho);
        EXPECT_EQ(ini.le(QStringLiteral("empresa"), QStringLiteral("nome")), QString::fromUtf8(c.nomeEmpresa));
        ini.escreve(QStringLiteral("Empresa"), QStringLiteral("Cidade"), QStringLiteral("Brasília"));
        ASSERT_TRUE(ini.grava());
        EXPECT_EQ(leBytes(caminho), c.esperado);
        // Read through a new object, so the answer comes from the disk and not from what ini holds
        // in memory.
        EXPECT_EQ(ArquivoIni(caminho).le(QStringLiteral("EMPRESA"), QStringLiteral("cidade")),
                  QStringLiteral("Brasília"));
    }
}

TEST(ArquivoIni, MissingFileIsCreatedAndSecretOnesAreOwnerOnly) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString caminho = tmp.filePath(QStringLiteral("ftp.ini"));
    ArquivoIni ini;
    // Loading a missing file returns false but still keeps the path, which the empty path given to
    // grava below relies on.
    EXPECT_FALSE(ini.carrega(caminho));
    ini.escreve(QStringLiteral("FTP"), QStringLiteral("Senha"), QStringLiteral("s3gr3d0"));
    ASSERT_TRUE(ini.grava(QString(), SigiloArquivo::Secreto));
    EXPECT_EQ(leBytes(caminho), QByteArray("[FTP]\nSenha=s3gr3d0\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(caminho).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
