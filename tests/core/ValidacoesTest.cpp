/*
 * Runs the document, number, text and e-mail checks over small tables of inputs and compares the
 * answers with those written beside them. The document and e-mail checks are called bare, as only
 * their return value matters here. The checks that speak to the user run under a fixture that
 * fixes the logged user's name and records the messages, so the exact wording can be compared. The
 * record keeps growing until it is emptied, which is why the loops call limpa before each round.
 */
#include "core/Validacoes.h"

#include "core/Globais.h"
#include "support/ApresentadorRoteirizado.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

struct CasoDocumento {
    const char* texto;
    bool valido;
};

// For 123.456.789 the standard weights 10 down to 2 give 210, remainder 1 by 11, so the first
// check digit is 0; weights 11 down to 2 over the ten digits give 255, remainder 2, so the second
// is 9. That makes 09 right and its swap, 90, wrong.
TEST(ValidaCpf, AcceptsRightCheckDigitsWithOrWithoutSeparators) {
    const CasoDocumento casos[] = {
        {"123.456.789-09", true}, {"12345678909", true},   {"123.456.789-00", false},
        {"123.456.789-90", false}, {"529.982.247-25", true}, {"52998224725", true},
        {"529.982.247-52", false}, {"", false},             {"9", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidaCpf(QString::fromUtf8(c.texto)), c.valido) << c.texto;
}

// The check is deliberately lenient: registers hold such numbers and the
// screens must keep accepting them.
TEST(ValidaCpf, LeniencyOnlyTheCheckDigitsCount) {
    // In 123.406.789 the zero gives a sum of 180, remainder 4, digit 7, then 234, remainder 3,
    // digit 8. The row with an x in that place must therefore accept the same 78.
    const CasoDocumento casos[] = {
        {"111.111.111-11", true},   // one repeated digit whose check digits fit
        {"000.000.000-00", true},
        {"0123.456.789-00", true},  // the count of digits is not checked
        {"0123.456.789-09", false}, // but a leading zero shifts the weights
        {"00", true},               // no digits at all: both check digits are 0
        {"123.406.789-78", true},
        {"123.4x6.789-78", true},   // a letter counts as the digit 0
        {"1.2.3.4.5.6.7.8.9-09", true},  // separators anywhere
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidaCpf(QString::fromUtf8(c.texto)), c.valido) << c.texto;
}

// The digits 112223330001 weigh up to 102, remainder 3 by 11, hence 8; with that 8 included the
// second sum is 120, remainder 10, hence 1. All zeros pass here, while ProblemaCnpj refuses them.
TEST(ValidaCnpj, AcceptsRightCheckDigitsOnly) {
    const CasoDocumento casos[] = {
        {"11.222.333/0001-81", true}, {"11222333000181", true},      {"11.222.333/0001-80", false},
        {"11.222.333/0001-18", false}, {"45.997.418/0001-53", true}, {"45997418000153", true},
        {"00.000.000/0000-00", true},  {"", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidaCnpj(QString::fromUtf8(c.texto)), c.valido) << c.texto;
}

// The whole CNPJ a company row and its notes need: letters, a wrong size and
// wrong check digits are each told apart.
TEST(ProblemaCnpj, RefusesLettersSizeAndCheckDigitsByName) {
    // Letters are reported ahead of the size: 11222333000l81 holds 13 digits and a letter, and the
    // answer must be about the letter. The texts are only the start of the expected answer.
    const struct {
        const char* texto;
        const char* problema;  // empty: accepted
    } casos[] = {
        {"11.222.333/0001-81", ""},
        {"11222333000181", ""},
        {" 45.997.418/0001-53 ", ""},
        {"abc11222333000181", "só pode ter números"},
        {"11222333000l81", "só pode ter números"},
        {"1122233300018", "deve ter 14 dígitos e tem 13"},
        {"112223330001811", "deve ter 14 dígitos e tem 15"},
        {"11.222.333/0001-80", "os dígitos verificadores não conferem"},
        {"00.000.000/0000-00", "os dígitos verificadores não conferem"},
    };
    for (const auto& c : casos) {
        const QString problema = ProblemaCnpj(QString::fromUtf8(c.texto));
        // An accepted number needs its own branch, because startsWith with an empty text is true
        // for whatever answer comes back and would let a refusal through.
        if (*c.problema == 0)
            EXPECT_TRUE(problema.isEmpty()) << c.texto << ": " << problema.toStdString();
        else
            EXPECT_TRUE(problema.startsWith(QString::fromUtf8(c.problema))) << c.texto << ": " << problema.toStdString();
    }
}

class ValidacaoComMensagem : public ::testing::Test {
protected:
    // UsuarioLogado is global, so its value is kept before "ana" replaces it and the destructor
    // puts it back; without that, later tests in the same process would run as "ana".
    ValidacaoComMensagem() : usuarioAnterior(UsuarioLogado) { UsuarioLogado = QStringLiteral("ana"); }
    ~ValidacaoComMensagem() override { UsuarioLogado = usuarioAnterior; }
    QString usuarioAnterior;
    ApresentadorRoteirizado apresentador;
};

TEST_F(ValidacaoComMensagem, ValorPadraoAcceptsCommaDecimalsAndStopsOnAnythingElse) {
    for (const char* bom : {"312875,34", "0", "-5,5", ",5", " 12 "})
        EXPECT_NO_THROW(ValidaValorPadrao(QString::fromUtf8(bom), QStringLiteral("Preço"), nullptr)) << bom;
    EXPECT_TRUE(apresentador.pedidos().isEmpty());

    QLineEdit edit;
    // A dot is refused both as thousands mark and as decimal mark, and empty text is refused too;
    // the comma is the one separator taken.
    for (const char* ruim : {"1.234,56", "12.5", "abc", ""}) {
        apresentador.limpa();
        EXPECT_THROW(ValidaValorPadrao(QString::fromUtf8(ruim), QStringLiteral("Preço"), &edit), AbortoSilencioso)
            << ruim;
        // Must stop the test when it fails, since the next lines read element 0 of the list.
        ASSERT_EQ(apresentador.pedidos().size(), 1);
        EXPECT_EQ(apresentador.pedidos()[0].texto,
                  QStringLiteral("ana Preço está Incorreto, o Valor Padrão deve ser do tipo [312875,34] sem pontos e "
                                 "virgula apenas nos centavos, por favor Verifique."));
        EXPECT_EQ(apresentador.pedidos()[0].titulo, QStringLiteral("Atenção"));
        EXPECT_EQ(apresentador.pedidos()[0].tipo, QStringLiteral("OK"));
        EXPECT_EQ(apresentador.pedidos()[0].corTexto, 255);
    }
}

// What counts is being whole, so -3 passes and 4,5 does not. A refusal shows one message and then
// throws, even with no edit to go with it.
TEST_F(ValidacaoComMensagem, ValorInteiroStopsOnNonWholeNumbers) {
    EXPECT_NO_THROW(ValidaValorInteiro(QStringLiteral("42"), QStringLiteral("Dias"), nullptr));
    EXPECT_NO_THROW(ValidaValorInteiro(QStringLiteral("-3"), QStringLiteral("Dias"), nullptr));
    for (const char* ruim : {"4,5", "x", ""}) {
        apresentador.limpa();
        EXPECT_THROW(ValidaValorInteiro(QString::fromUtf8(ruim), QStringLiteral("Dias"), nullptr), AbortoSilencioso);
        ASSERT_EQ(apresentador.textos(),
                  QStringList{QStringLiteral("ana Dias está Incorreto, o Valor deve ser maior que zero, Verifique.")});
    }
}

// Unlike the two number checks, this one does not throw: it shows its message and returns true
// when it found something, so a caller has to look at the result.
TEST_F(ValidacaoComMensagem, CaracteresEspeciaisTellsOnQuotesSlashesAndBackQuote) {
    for (const char* especial : {"a`b", "d'avila", "x\"y", "a/b", "c\\d"}) {
        apresentador.limpa();
        EXPECT_TRUE(ValidaCaracteresEspeciais(QString::fromUtf8(especial))) << especial;
        ASSERT_EQ(apresentador.textos(),
                  QStringList{QStringLiteral("ana não são permitidos Caracteres Especiais (\"\\/`) , Por Favor Verifique !!!")});
    }
    apresentador.limpa();
    EXPECT_FALSE(ValidaCaracteresEspeciais(QStringLiteral("Ação 100% pura; ok")));
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
}

TEST_F(ValidacaoComMensagem, ValorProibidoReportsTheLastForbiddenCharacter) {
    EXPECT_FALSE(ValidaValorProibido(QStringLiteral("produto comum"), QStringLiteral("#*")));
    EXPECT_TRUE(apresentador.pedidos().isEmpty());

    // Both # and * occur, yet a single message comes, naming the *, which is last in the text as
    // well as in the list.
    EXPECT_TRUE(ValidaValorProibido(QStringLiteral("a#b*c"), QStringLiteral("#*")));
    ASSERT_EQ(apresentador.textos(), QStringList{QStringLiteral("ana não é permitido usar [ * ] por favor verifique !!!")});
}

TEST(ConfereEmail, AcceptsEveryAddress) {
    EXPECT_TRUE(ConfereEmail(QStringLiteral("E-mail"), QStringLiteral("não é um endereço"), QStringLiteral("S")));
}

}  // namespace
