/*
 * Pins down the text, date, password, file and widget helpers by comparing their results with
 * literal expectations. Cases with many inputs sit in small tables walked by a loop, which streams
 * the input so that a failing row names itself. File tests work on real files in a temporary
 * directory owned by a fixture, prepared with EscreveArquivo and inspected with LeArquivo. The
 * encoded forms matter as much as the round trips, because accounts and passwords written earlier
 * have to stay readable and comparable.
 */
#include "core/RotinasTexto.h"
#include "common/telas/RotinasTela.h"

#include "core/Proceda.h"
#include "support/ApresentadorRoteirizado.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/stat.h>

namespace {

// Decodes the literal's bytes as UTF-8. An emoji becomes two QChar units, which is what the code
// point cases below depend on.
QString U(const char* texto) { return QString::fromUtf8(texto); }

// The file is truncated on opening and closed when f goes out of scope, so its content is in place
// on return. A failing ASSERT_TRUE leaves just this helper; the calling test runs on.
void EscreveArquivo(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// A file that cannot be opened reads as an empty array, so comparing with non-empty content also
// proves that the file exists.
QByteArray LeArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct CasoTexto {
    const char* entrada;
    const char* esperado;
};

TEST(RemoveAcentos, StripsPortugueseAccentsQuotesAndLeadingBlanks) {
    // The apostrophe is deleted, while back quote and tilde turn into blanks. Leading blanks go
    // after that replacement: "`x~ " becomes " x  " and ends as "x  ".
    const CasoTexto casos[] = {
        {"  Conceição d'Ávila", "Conceicao dAvila"},
        {"àáâã ÀÁÂÃ", "aaaa AAAA"},
        {"éê ÉÊ íì ÍÎ óõôò ÓÕÔÒ úùü ÚÙÜ çÇ", "ee EE ii II oooo OOOO uuu UUU cC"},
        {"`x~ ", "x  "},           // back quote and tilde become blanks; trailing blanks stay
        {"èëÌÄñ", "èëÌÄñ"},        // letters outside the list are kept
        {"São Paulo 😀", "Sao Paulo 😀"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RemoveAcentos(U(c.entrada)), U(c.esperado)) << c.entrada;
}

TEST(FiltraTexto, BuildsFixedWidthUpperCaseFields) {
    // With esquerda true the text stands at the left and is filled or cut at the right; false does
    // the opposite, so "ABCDEF" in 3 positions gives "ABC" or "DEF". The fill is upper-cased too,
    // hence "ABXX" for 'x'. A letter without a plain equivalent, such as "ß", leaves a blank in
    // its position, while "ñ" becomes N here although RemoveAcentos keeps it.
    struct Caso {
        const char* texto;
        int largura;
        bool esquerda;
        QChar enche;
        const char* esperado;
    } const casos[] = {
        {"ação", 6, true, u'0', "ACAO00"},
        {"ação", 6, false, u'0', "00ACAO"},
        {"Olá, mundo?", 12, true, u' ', "OLA, MUNDO  "},  // "?" is not among the kept characters
        {"ABCDEF", 3, true, u' ', "ABC"},
        {"ABCDEF", 3, false, u' ', "DEF"},
        {"AB", 4, true, u'*', "AB  "},                    // a fill that is no letter or digit is a blank
        {"AB", 4, true, u'x', "ABXX"},
        {"  Peña ", 5, true, u' ', "PENA "},
        {"Straße", 6, true, u' ', "STRA E"},
        {"a😀b", 4, true, u'.', "A B "},                   // one code point, one position
        {"R$ 1.234,56 (50%)", 17, true, u' ', "R$ 1.234,56 (50%)"},
        {"texto", 0, true, u' ', ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FiltraTexto(U(c.texto), c.largura, c.esquerda, c.enche), U(c.esperado)) << c.texto;
}

TEST(RotinasTexto, LastCharactersSpecialCharactersAndHtmlAccents) {
    EXPECT_EQ(UltimosCaracteres(QStringLiteral("abcdef"), 2), QStringLiteral("ef"));
    // Asking for more characters than there are returns the whole text, without padding.
    EXPECT_EQ(UltimosCaracteres(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    // Counting goes by code point: taking one QChar would return half of the emoji's surrogate
    // pair.
    EXPECT_EQ(UltimosCaracteres(U("x😀"), 1), U("😀"));
    EXPECT_EQ(UltimosCaracteres(QStringLiteral("ab"), 0), QString());

    // Unwanted characters are deleted, not blanked, so the blanks on both sides of them survive:
    // "via ~ Ñandu" becomes "via  andu" with two blanks. The blanks at both ends of the text are
    // trimmed.
    EXPECT_EQ(RemoveCaracteresEspeciais(U(" 1ª via ~ Ñandu | 2º ¼½¾ µ´^¨'ok ")), U("1 via  andu  2  ok"));

    // The conversion covers a fixed set of Portuguese letters and is no general HTML escape: "À",
    // "è" and the markup "<b>" pass through unchanged.
    const CasoTexto html[] = {
        {"avô", "av&ocirc;"},
        {"ação", "a&ccedil;&atilde;o"},
        {"ÁÂÉÊÍÓÔÚÃÕÇ", "&Aacute;&Acirc;&Eacute;&Ecirc;&Iacute;&Oacute;&Ocirc;&Uacute;&Atilde;&Otilde;&Ccedil;"},
        {"áéíóúõ", "&aacute;&eacute;&iacute;&oacute;&uacute;&otilde;"},
        {"À è <b>", "À è <b>"},
    };
    for (const auto& c : html)
        EXPECT_EQ(AcentosHtml(U(c.entrada)), U(c.esperado)) << c.entrada;
    // The list overload converts item by item and keeps the number and order of the items.
    EXPECT_EQ(AcentosHtml(QStringList{U("é"), U("x")}), (QStringList{U("&eacute;"), U("x")}));
}

TEST(RotinasTexto, AcentosHtmlFillsTheDescriptionMemoOfTheGlobalForm) {
    TFormProceda proceda;
    TFormProceda* anterior = FormProceda;
    // The overload without arguments works on the global form, so the pointer is aimed at a local
    // one. It has to be put back before proceda is destroyed; the check in between is an EXPECT,
    // which does not leave the test early.
    FormProceda = &proceda;
    proceda.MemoApoio = QStringList{U("Olá,"), U("até amanhã")};
    proceda.MemoDescricao = QStringLiteral("texto antigo");
    // Reads the lines of MemoApoio, joins them with a line feed and replaces the old text of
    // MemoDescricao instead of appending to it.
    AcentosHtml();
    EXPECT_EQ(proceda.MemoDescricao, QStringLiteral("Ol&aacute;,\nat&eacute; amanh&atilde;"));
    FormProceda = anterior;
}

TEST(ColunaConversao, FindsTheColumnOfTheUpperCasedLabel) {
    // Each entry is "[LABEL](column)" with the label in capitals, and the searched label is
    // upper-cased before comparing, accents included. An entry without parentheses is returned
    // whole, as with "[DATA]"; an unknown label gives an empty text.
    const QStringList campos{U("[CLIENTE](v.cliente)"), U("[DESCRIÇÃO](e.descricao)"), U("[DATA]")};
    EXPECT_EQ(ColunaConversao(U("Descrição"), campos), U("e.descricao"));
    EXPECT_EQ(ColunaConversao(U("cliente"), campos), U("v.cliente"));
    EXPECT_EQ(ColunaConversao(U("Data"), campos), U("[DATA]"));
    EXPECT_EQ(ColunaConversao(U("Valor"), campos), QString());
}

TEST(FormataData, FormatsAndFindsTheLastDayOfTheMonth) {
    EXPECT_EQ(FormataData(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    // The year is padded to four digits, which keeps the text ten characters long.
    EXPECT_EQ(FormataData(QDate(999, 12, 31)), QStringLiteral("31/12/0999"));
    EXPECT_EQ(FormataData(QDate()), QString());

    // Runs through each day of a leap February, the 29th itself included, since the result must
    // not depend on the starting day.
    for (int dia = 1; dia <= 29; ++dia)
        EXPECT_EQ(DataUltimoDiaMes(QDate(2024, 2, dia)), QDate(2024, 2, 29)) << dia;
    EXPECT_EQ(DataUltimoDiaMes(QDate(2023, 2, 10)), QDate(2023, 2, 28));
    // 1900 is divisible by 100 but not by 400, so it is no leap year.
    EXPECT_EQ(DataUltimoDiaMes(QDate(1900, 2, 1)), QDate(1900, 2, 28));
    EXPECT_EQ(DataUltimoDiaMes(QDate(2024, 4, 1)), QDate(2024, 4, 30));
    EXPECT_EQ(DataUltimoDiaMes(QDate(2024, 12, 31)), QDate(2024, 12, 31));
    // An invalid date stays invalid instead of turning into some real day.
    EXPECT_FALSE(DataUltimoDiaMes(QDate()).isValid());
}

TEST(TextoConfig, ScramblesEachCharacterIntoThreeDigitsAndBack) {
    EXPECT_EQ(CodificaTextoConfig(QStringLiteral("A")), QStringLiteral("167"));  // 2 × 65 + 37
    EXPECT_EQ(CodificaTextoConfig(QString()), QString());
    // The samples reach both ends of the usable range: a blank (32) gives 2 × 32 + 37 = 101, and
    // "ǡ" (U+01E1 = 481) gives 2 × 481 + 37 = 999, the highest code that fits in three digits.
    for (const QString& texto : {QStringLiteral("root"), U("S3nh@ çã!~"), U("ǡ"), QStringLiteral(" ")}) {
        const auto codificado = CodificaTextoConfig(texto);
        // Has to be an ASSERT, because the optional is dereferenced in the lines that follow.
        ASSERT_TRUE(codificado.has_value()) << texto.toStdString();
        EXPECT_EQ(codificado->size(), texto.size() * 3);
        EXPECT_TRUE(std::all_of(codificado->begin(), codificado->end(), [](QChar c) { return c.isDigit(); }));
        EXPECT_EQ(DecodificaTextoConfig(*codificado), texto);
    }
    // Codes that would need a fourth digit are refused, not written unreadable.
    EXPECT_FALSE(CodificaTextoConfig(U("senha Ǣ")).has_value());  // U+01E2 = 482
    // Both surrogate halves of the emoji lie far above 481, the last value that can be encoded.
    EXPECT_FALSE(CodificaTextoConfig(U("😀")).has_value());
    // Stray digits at the end and non-digit groups are skipped.
    EXPECT_EQ(DecodificaTextoConfig(QStringLiteral("167abc16")), QStringLiteral("A"));
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty directory that
// is removed together with pasta. The path is merely composed here; the file exists once a test
// writes it.
class ArquivoContaBanco : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString caminho() const { return pasta.filePath(QStringLiteral("zelsql.ini")); }
    // Keeps the permission bits alone. The structure starts zeroed, so if stat fails the result is
    // 0 and cannot be mistaken for 0600.
    mode_t modo() const {
        struct stat st {};
        ::stat(QFile::encodeName(caminho()).constData(), &st);
        return st.st_mode & 0777;
    }
};

TEST_F(ArquivoContaBanco, WritesOwnerOnlyAndReadsBack) {
    ASSERT_TRUE(GravaArquivoContaBanco(caminho(), QStringLiteral("zelvar"), U("s3gredo ç")));
    EXPECT_EQ(modo(), 0600u);
    const QByteArray conteudo = LeArquivo(caminho());
    // The password line comes first and the user line second, each with its label, and the
    // password does not appear in plain text.
    EXPECT_TRUE(conteudo.startsWith("senha:"));
    EXPECT_TRUE(conteudo.contains("\nusuario:"));
    EXPECT_FALSE(conteudo.contains("s3gredo"));

    const auto conta = LeArquivoContaBanco(caminho());
    ASSERT_TRUE(conta.has_value());
    EXPECT_FALSE(conta->formaAntiga);
    EXPECT_EQ(conta->usuario, QStringLiteral("zelvar"));
    EXPECT_EQ(conta->senha, U("s3gredo ç"));
}

TEST_F(ArquivoContaBanco, RewritingAWorldReadableFileMakesItOwnerOnly) {
    EscreveArquivo(caminho(), "antigo\n");
    // Sets the mode explicitly, since the one given at creation depends on the umask of whoever
    // runs the tests.
    ASSERT_EQ(::chmod(QFile::encodeName(caminho()).constData(), 0644), 0);
    ASSERT_TRUE(GravaArquivoContaBanco(caminho(), QStringLiteral("root"), QStringLiteral("x")));
    EXPECT_EQ(modo(), 0600u);
    EXPECT_EQ(LeArquivoContaBanco(caminho())->senha, QStringLiteral("x"));
}

TEST_F(ArquivoContaBanco, UnencodablePasswordLeavesTheFileAsItWas) {
    ASSERT_TRUE(GravaArquivoContaBanco(caminho(), QStringLiteral("root"), QStringLiteral("velha")));
    const QByteArray antes = LeArquivo(caminho());
    // The emoji cannot be encoded, so the call must fail before the existing account is touched.
    EXPECT_FALSE(GravaArquivoContaBanco(caminho(), QStringLiteral("root"), U("nova😀")));
    EXPECT_EQ(LeArquivo(caminho()), antes);
    // Finding this single file also proves that the failed write left no temporary file beside it.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("zelsql.ini")});
}

TEST_F(ArquivoContaBanco, ReadsTheOlderFormAndWindowsLineEnds) {
    // The older form is one unlabelled line holding the encoded password. Blanks and the carriage
    // return around it are ignored, the user stays empty and formaAntiga tells the caller which
    // form was read.
    EscreveArquivo(caminho(), " " + CodificaTextoConfig(QStringLiteral("abc"))->toLatin1() + " \r\n");
    auto conta = LeArquivoContaBanco(caminho());
    ASSERT_TRUE(conta.has_value());
    EXPECT_TRUE(conta->formaAntiga);
    EXPECT_EQ(conta->senha, QStringLiteral("abc"));
    EXPECT_EQ(conta->usuario, QString());

    // The labelled form must also accept a blank after the colon and Windows line ends.
    EscreveArquivo(caminho(), "senha: " + CodificaTextoConfig(QStringLiteral("pw"))->toLatin1() + "\r\nusuario:" +
                                  CodificaTextoConfig(QStringLiteral("adm"))->toLatin1() + "\r\n");
    conta = LeArquivoContaBanco(caminho());
    ASSERT_TRUE(conta.has_value());
    EXPECT_FALSE(conta->formaAntiga);
    EXPECT_EQ(conta->senha, QStringLiteral("pw"));
    EXPECT_EQ(conta->usuario, QStringLiteral("adm"));

    // A missing file gives an empty optional, which a caller can tell apart from an account with
    // empty fields.
    EXPECT_FALSE(LeArquivoContaBanco(pasta.filePath(QStringLiteral("nao-existe.ini"))).has_value());
}

TEST(CodificaSenha, GivesAStablePrintableUpperCaseTextOfTheLength) {
    // Stored passwords must keep matching after an upgrade: pin the encoding.
    EXPECT_EQ(CodificaSenha(QStringLiteral("A"), 10), QStringLiteral("XF"));  // "65": 65+23, 5+23+42
    // The same password must give the same text each time, because stored passwords are matched by
    // comparing encodings.
    EXPECT_EQ(CodificaSenha(QStringLiteral("senha1"), 30), CodificaSenha(QStringLiteral("senha1"), 30));
    EXPECT_NE(CodificaSenha(QStringLiteral("senha1"), 30), CodificaSenha(QStringLiteral("senha2"), 30));
    for (const QString& senha : {QStringLiteral("senha1"), U("Ção@2024"), U("😀"), QStringLiteral("~~~~")}) {
        const QString codificada = CodificaSenha(senha, 30);
        EXPECT_FALSE(codificada.isEmpty());
        // The accepted range runs from '0' up to just before 'a', so no lower-case letter can
        // occur. The apostrophe (39) lies below '0' (48) and is checked separately to make that
        // requirement explicit.
        for (QChar c : codificada) {
            EXPECT_TRUE(c.unicode() >= '0' && c.unicode() < 'a')
                << senha.toStdString();
            EXPECT_NE(c, u'\'');
        }
    }
    // The length is an upper limit and not a fixed width: this long password is cut to 8, while
    // "A" with a limit of 10 gave just two characters.
    EXPECT_EQ(CodificaSenha(QStringLiteral("senha longa demais"), 8).size(), 8);
    EXPECT_EQ(CodificaSenha(QString(), 8), QString());
}

// The routines are never handed apresentador. Its being a member is enough for their messages to
// land in pedidos(), where the tests count and read them.
class RotinasArquivo : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    ApresentadorRoteirizado apresentador;
    QString em(const char* nome) const { return pasta.filePath(QString::fromUtf8(nome)); }
};

TEST_F(RotinasArquivo, RenomeiaReplacesTheTarget) {
    EscreveArquivo(em("novo.txt"), "novo");
    EscreveArquivo(em("atual.txt"), "velho");
    // An existing target is overwritten. The last argument asks for an error message on failure,
    // so a success with "S" must still leave pedidos() empty.
    EXPECT_TRUE(RenomeiaArquivo(em("novo.txt"), em("atual.txt"), QStringLiteral("S")));
    EXPECT_EQ(LeArquivo(em("atual.txt")), QByteArray("novo"));
    EXPECT_FALSE(QFile::exists(em("novo.txt")));
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
}

TEST_F(RotinasArquivo, RenomeiaWithoutSourceKeepsTheTargetAndReportsOnlyWhenAsked) {
    EscreveArquivo(em("atual.txt"), "velho");
    // The source is missing, so the old target must not be removed in preparation for a rename
    // that cannot happen. "N" keeps the failure silent; the return value alone tells of it.
    EXPECT_FALSE(RenomeiaArquivo(em("falta.txt"), em("atual.txt"), QStringLiteral("N")));
    EXPECT_EQ(LeArquivo(em("atual.txt")), QByteArray("velho"));
    EXPECT_TRUE(apresentador.pedidos().isEmpty());

    EXPECT_FALSE(RenomeiaArquivo(em("falta.txt"), em("atual.txt"), QStringLiteral("S")));
    // An ASSERT, since the next lines index the first request.
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    EXPECT_EQ(apresentador.pedidos()[0].texto, QStringLiteral("Não foi possível Renomear o arquivo (") +
                                                   em("falta.txt") + QStringLiteral(") para (") + em("atual.txt") +
                                                   QStringLiteral(")"));
    EXPECT_EQ(apresentador.pedidos()[0].tipo, QStringLiteral("ERRO"));
}

TEST_F(RotinasArquivo, ApagaArquivosDeletesWhatTheMaskMatchesInAnyCase) {
    for (const char* nome : {"a.tmp", "Relatorio.TMP", "c.txt", "tmp.dat"})
        EscreveArquivo(em(nome), "x");
    // The mask is compared with the whole name, ignoring case: "Relatorio.TMP" goes, while
    // "tmp.dat" stays because its extension differs.
    ApagaArquivos(em("*.tmp"));
    QStringList restantes = QDir(pasta.path()).entryList(QDir::Files);
    restantes.sort();
    EXPECT_EQ(restantes, (QStringList{QStringLiteral("c.txt"), QStringLiteral("tmp.dat")}));
}

TEST_F(RotinasArquivo, CopiaXmlNfeFindsTheFileByItsAccessKey) {
    // UF(2) AAMM(4) CNPJ(14) modelo(2) série(3) número(9) ...
    const QString cnpj = QStringLiteral("11222333000181");
    // Both names carry a 44-digit key with the same CNPJ, series and number. They differ in the
    // model, 55 or 65, so that argument has to decide which one is found.
    const QString nfe = QStringLiteral("352401") + cnpj + QStringLiteral("55") + QStringLiteral("001") +
                        QStringLiteral("000000123") + QStringLiteral("1000001234") + QStringLiteral("-nfe.xml");
    const QString nfce = QStringLiteral("352401") + cnpj + QStringLiteral("65001000000123100000123") +
                         QStringLiteral("4-nfe.xml");
    EscreveArquivo(pasta.filePath(nfe), "<x/>");
    EscreveArquivo(pasta.filePath(nfce), "<x/>");
    // The number is given without leading zeros and must match the nine-digit field "000000123".
    // The result is the bare file name, not the path.
    EXPECT_EQ(CopiaXmlNfe(pasta.path(), cnpj, QStringLiteral("123"), QStringLiteral("55")), nfe);
    EXPECT_EQ(CopiaXmlNfe(pasta.path(), cnpj, QStringLiteral("123"), QStringLiteral("65")), nfce);
    // A different number, or below a different CNPJ, finds nothing and gives an empty text.
    EXPECT_EQ(CopiaXmlNfe(pasta.path(), cnpj, QStringLiteral("124"), QStringLiteral("55")), QString());
    EXPECT_EQ(CopiaXmlNfe(pasta.path(), QStringLiteral("99999999000199"), QStringLiteral("123"), QStringLiteral("55")),
              QString());
}

TEST(ListaCamposConsulta, PrefixesTheFieldsAndLeavesRecnoOutUnlessAsked) {
    const QStringList campos{QStringLiteral("recno"), QStringLiteral("nome")};
    EXPECT_EQ(ListaCamposConsulta(campos, false, QStringLiteral("v.")), QStringLiteral("v.nome"));
    EXPECT_EQ(ListaCamposConsulta(campos, true, QStringLiteral("v.")), QStringLiteral("v.recno,v.nome"));
    // The field is recognised in any case, and leaving out one in the middle must not leave a
    // double comma: a, RecNo, b gives "a,b".
    EXPECT_EQ(ListaCamposConsulta(QStringList{QStringLiteral("a"), QStringLiteral("RecNo"), QStringLiteral("b")}, false,
                                  QString()),
              QStringLiteral("a,b"));
    EXPECT_EQ(ListaCamposConsulta(QStringList{}, true, QStringLiteral("x.")), QString());
}

TEST(EstadoTeclado, ShowsTheLockKeysOrNothingWhenThePlatformTellsNothing) {
    QTemporaryDir leds;
    // Imitates the Linux LED directory, with one folder per key and keyboard. Two keyboards report
    // caps lock, one off and one on; a single lit LED is enough for maiusculas to be true.
    QDir(leds.path()).mkpath(QStringLiteral("input3::capslock"));
    QDir(leds.path()).mkpath(QStringLiteral("input3::numlock"));
    QDir(leds.path()).mkpath(QStringLiteral("input7::capslock"));
    EscreveArquivo(leds.filePath(QStringLiteral("input3::capslock/brightness")), "0\n");
    EscreveArquivo(leds.filePath(QStringLiteral("input7::capslock/brightness")), "1\n");
    EscreveArquivo(leds.filePath(QStringLiteral("input3::numlock/brightness")), "0\n");
    const EstadoTeclado estado = LeEstadoTeclado(leds.path());
    EXPECT_EQ(estado.maiusculas, std::optional<bool>(true));
    EXPECT_EQ(estado.numerico, std::optional<bool>(false));

    // Without any LED folder both values stay empty, which means unknown and is different from
    // off.
    QTemporaryDir vazia;
    const EstadoTeclado nenhum = LeEstadoTeclado(vazia.path());
    EXPECT_FALSE(nenhum.maiusculas.has_value());
    EXPECT_FALSE(nenhum.numerico.has_value());

    QStatusBar barra;
    // Collects the label texts in child order, so the comparisons check the number and the order
    // of the panels as well as their text.
    auto textos = [&] {
        const auto paineis = barra.findChildren<QLabel*>();
        QStringList t;
        for (auto* p : paineis)
            t << p->text();
        return t;
    };
    MostraEstadoTeclado(&barra, EstadoTeclado{true, true});
    EXPECT_EQ(textos(), (QStringList{U("MAIÚSCULAS"), QStringLiteral("NUM")}));
    EXPECT_EQ(barra.font().pointSize(), 8);
    // The panels differ when off: caps lock shows the lower-case word, num lock shows nothing.
    // There are still two labels, so repeated calls update the panels instead of adding new ones.
    MostraEstadoTeclado(&barra, EstadoTeclado{false, false});
    EXPECT_EQ(textos(), (QStringList{U("minúsculas"), QString()}));
    // An unknown state must clear what an earlier call displayed.
    MostraEstadoTeclado(&barra, nenhum);
    EXPECT_EQ(textos(), (QStringList{QString(), QString()}));
    MostraEstadoTeclado(nullptr, estado);  // no bar, no crash
}

TEST(Listas, SearchesItemsAndChecks) {
    QListWidget lista;
    lista.addItems({QStringLiteral("GRANITO PRETO"), QStringLiteral("MARMORE BRANCO"), U(" ação ")});
    // Finds the first row containing the text in any case and returns its index from zero, or -1
    // when there is none.
    EXPECT_EQ(ProcuraNaLista(&lista, QStringLiteral("branco")), 1);
    EXPECT_EQ(ProcuraNaLista(&lista, QStringLiteral("Verde")), -1);
    // Here the whole item has to match, ignoring case and the blanks around it, so part of an item
    // such as "MARMORE" is not enough.
    EXPECT_TRUE(ExisteNaLista(&lista, U("AÇÃO")));
    EXPECT_FALSE(ExisteNaLista(&lista, QStringLiteral("MARMORE")));

    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("linha um\nLinha Dois\nlinha tres"));
    // The result is the zero-based line number, not a character position.
    EXPECT_EQ(ProcuraNoMemo(&memo, QStringLiteral("DOIS")), 1);

    EXPECT_FALSE(AlgumMarcado(&lista));
    for (int i = 0; i < lista.count(); ++i)
        lista.item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(AlgumMarcado(&lista));
    lista.item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(AlgumMarcado(&lista));

    QWidget janela;
    auto* edit = new QLineEdit(&janela);
    auto* caixa = new QCheckBox(&janela);
    // The window has not been shown, so isVisible() would be false for both children. The choice
    // must therefore rest on whether a control was hidden itself.
    EXPECT_EQ(ControleVisivel(edit, caixa), edit);
    edit->hide();
    EXPECT_EQ(ControleVisivel(edit, caixa), caixa);
    // The order of the arguments matters: caixa is not hidden, yet it is not returned from the
    // first place, and edit in the second is hidden, so nothing is left.
    EXPECT_EQ(ControleVisivel(caixa, edit), nullptr);

    janela.setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    // A window that exists but is not shown does not count as open. Once shown, its whole title
    // must match, so "Cadastro" alone fails.
    EXPECT_FALSE(FormAbertoPorTitulo(QStringLiteral("Cadastro de Clientes")));
    janela.show();
    EXPECT_TRUE(FormAbertoPorTitulo(QStringLiteral("Cadastro de Clientes")));
    EXPECT_FALSE(FormAbertoPorTitulo(QStringLiteral("Cadastro")));
}

}  // namespace
