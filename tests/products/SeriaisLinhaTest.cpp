/*
 * Checks against the test database how serial numbers are tied to a document line, and how
 * validity lots are saved. A LinhaSerial describes the line, SeriaisLinha::abre takes it, and
 * grava, exclui, gera and sugere then work on that line. Purchases fill seriecp and the stock
 * table serie; sales take the serial out of serie into serievn. The tests read the tables back
 * after each step, and look for refusal texts in the shared apresentador_.
 */
#include "movement/AmbienteMovimento.h"
#include "products/SeriaisLinha.h"
#include "schema/EsquemaConfiguracao.h"
#include "support/EsquemaTeste.h"

namespace seriais_teste {

class SeriaisLinhaTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so without
        // this line the tables would still be created on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        const auto d = DeclaracoesDasListas({&DeclaracoesConfiguracao(), &DeclaracoesUsuarios(), &DeclaracoesProdutos(), &DeclaracoesFiscal(), &DeclaracoesMovimento(), &DeclaracoesGrades(), &DeclaracoesFinanceiro(), &DeclaracoesClientes()});
        for (const char* t : {"empresa", "serie", "seriecp", "serievn", "validade", "cfblob"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoEntre(d, QString::fromLatin1(t)))) << t;
        sql(QStringLiteral("delete from empresa"));
        sql(QStringLiteral("insert into empresa (descricao) values ('LOJA')"));
        produto(QStringLiteral("P1"), 0);
        // The line has quantity 3 and type '2', a purchase. Its recno is then read as the highest
        // in vendadet, which holds because no other line is inserted in between.
        sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,qtde,tipo) values ('LOJA','CP-1','P1',3,'2')"));
        recnoCompra_ = valor(QStringLiteral("select max(recno) from vendadet"));
    }
    LinhaSerial compra() {
        // The quantity travels as text, which lets another test put "2,5" in its place.
        return {QStringLiteral("vendadet"), QStringLiteral("CP-1"), QStringLiteral("a3"), QStringLiteral("P1"), recnoCompra_,
                QStringLiteral("P P1"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("LOJA")};
    }
    QString recnoCompra_;
};

TEST_F(SeriaisLinhaTeste, CompraDeTresRegistraTresERecusaAQuarta) {
    SeriaisLinha s;
    ASSERT_TRUE(s.abre(compra()));
    EXPECT_EQ(s.tabela(), QStringLiteral("seriecp"));
    for (const char* serial : {"A1", "A2"}) EXPECT_TRUE(s.grava(QString::fromLatin1(serial)));
    // converte follows the progress of the line: R with two of the three serials stored, G once
    // the third is in.
    EXPECT_EQ(valor(QStringLiteral("select converte from vendadet where recno=") + recnoCompra_), QStringLiteral("R"));
    EXPECT_TRUE(s.grava(QStringLiteral("A3")));
    EXPECT_EQ(s.resta(), 0);
    EXPECT_EQ(valor(QStringLiteral("select converte from vendadet where recno=") + recnoCompra_), QStringLiteral("G"));
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(codigobarra,'/',numero) from serie order by codigobarra")),
              (QStringList{QStringLiteral("A1/CP-1"), QStringLiteral("A2/CP-1"), QStringLiteral("A3/CP-1")}));
    // The count in the message includes the refused serial: three stored plus this one gives [4]
    // against the purchase's [3].
    EXPECT_FALSE(s.grava(QStringLiteral("A4")));
    EXPECT_TRUE(apresentador_.algumContem(
        QStringLiteral("A quantidade de Números de Série [4] está maior que a quantidade da Compra [3], Inclusão Abortada !!!")));
    // The same serial on a second purchase is refused, on a customer return accepted.
    SeriaisLinha outra;
    // CP-2 has no row in vendadet and its recno is empty; abre accepts the line all the same.
    ASSERT_TRUE(outra.abre({QStringLiteral("vendadet"), QStringLiteral("CP-2"), QString(), QStringLiteral("P1"), QString(),
                            QStringLiteral("P P1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("LOJA")}));
    EXPECT_FALSE(outra.grava(QStringLiteral("A1")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Este Código de Barra já existe para o produto (P1 LOJA CP-1) !!!")));
    SeriaisLinha devolucao;
    // Type "7" is the customer return. A1 is still registered under CP-1 at this point, the same
    // state in which CP-2 was refused.
    ASSERT_TRUE(devolucao.abre({QStringLiteral("vendadet"), QStringLiteral("DV-1"), QString(), QStringLiteral("P1"), QString(),
                                QStringLiteral("P P1"), QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("LOJA")}));
    EXPECT_TRUE(devolucao.grava(QStringLiteral("A1")));
}

TEST_F(SeriaisLinhaTeste, VendaTiraDoEstoqueEDevolveAoExcluir) {
    SeriaisLinha c;
    ASSERT_TRUE(c.abre(compra()));
    ASSERT_TRUE(c.grava(QStringLiteral("A1")));
    SeriaisLinha v;
    ASSERT_TRUE(v.abre({QStringLiteral("vendadet"), QStringLiteral("VN-1"), QString(), QStringLiteral("P1"), QString(),
                        QStringLiteral("P P1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("LOJA")}));
    EXPECT_EQ(v.tabela(), QStringLiteral("serievn"));
    EXPECT_FALSE(v.grava(QStringLiteral("ZZ"))) << "not in stock";
    EXPECT_TRUE(apresentador_.algumContem(
        QStringLiteral("este número de série não está disponível para venda, ou não pertence a este cadastro!")));
    ASSERT_TRUE(v.grava(QStringLiteral("A1")));
    // The sale removes the serial from serie, and exclui must put it back with its purchase
    // number, CP-1, not with the sale's VN-1.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from serie")), QStringLiteral("0"));
    ASSERT_TRUE(v.exclui(QStringLiteral("A1")));
    EXPECT_EQ(valor(QStringLiteral("select concat(codigobarra,'/',numero) from serie")), QStringLiteral("A1/CP-1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from serievn")), QStringLiteral("0"));
}

TEST_F(SeriaisLinhaTeste, DigitosDescartadosSugestaoEGeracao) {
    // The given number of leading characters is dropped, letters or digits: "XX5501" less 2 leaves
    // "5501".
    EXPECT_EQ(SeriaisLinha::SerialGravado(QStringLiteral("XX5501"), 2), QStringLiteral("5501"));
    EXPECT_EQ(SeriaisLinha::SerialGravado(QStringLiteral("ABC123456"), 3), QStringLiteral("123456"));
    // ConfigGlobal is shared with the other tests, so the value goes back to 0 as soon as the
    // shortened serial has been checked.
    ConfigGlobal.DescartarDigitos = 2;
    SeriaisLinha s;
    ASSERT_TRUE(s.abre(compra()));
    ASSERT_TRUE(s.grava(QStringLiteral("XX5501")));
    EXPECT_EQ(valor(QStringLiteral("select codigobarra from seriecp")), QStringLiteral("5501"));
    ConfigGlobal.DescartarDigitos = 0;
    QString inicio;
    int tamanho = 0;
    sql(QStringLiteral("delete from seriecp"));
    // With seriecp empty the suggestion starts at 1, padded to six characters. With 000123 stored
    // it is the next number at the same width, 000124.
    s.sugere(inicio, tamanho);
    EXPECT_EQ(inicio, QStringLiteral("000001"));
    EXPECT_EQ(tamanho, 6);
    sql(QStringLiteral("insert into seriecp (codigobarra) values ('000123')"));
    s.sugere(inicio, tamanho);
    EXPECT_EQ(inicio, QStringLiteral("000124"));
    sql(QStringLiteral("delete from seriecp"));
    sql(QStringLiteral("delete from serie"));
    SeriaisLinha g;
    ASSERT_TRUE(g.abre(compra()));
    // Start 10, width 4 and five wanted: 0010, 0011 and 0012 fill the line of three, and gera
    // returns how many it stored.
    EXPECT_EQ(g.gera(QStringLiteral("10"), 4, 5), 3) << "the fourth goes beyond the line's quantity";
    EXPECT_EQ(g.seriais(), (QStringList{QStringLiteral("0010"), QStringLiteral("0011"), QStringLiteral("0012")}));
}

TEST_F(SeriaisLinhaTeste, QuantidadeFracionadaNaoAceitaSerial) {
    LinhaSerial l = compra();
    // A quantity with a fraction still opens, but maximo becomes 0, so even the first serial is
    // refused.
    l.quantidade = QStringLiteral("2,5");
    SeriaisLinha s;
    ASSERT_TRUE(s.abre(l));
    EXPECT_EQ(s.maximo(), 0);
    EXPECT_FALSE(s.grava(QStringLiteral("A1")));
    // An empty description counts as no product in focus, and abre refuses it even on an object
    // that was already open.
    l.descricao.clear();
    EXPECT_FALSE(s.abre(l));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("necessário focar o produto que irá lançar os seriais !!!")));
}

TEST_F(SeriaisLinhaTeste, LotesDeValidade) {
    // With the last argument empty the answer is LT; with L1 given it is an empty string.
    EXPECT_EQ(AbreValidade(QStringLiteral("P1"), QStringLiteral("LOJA"), QString()), QStringLiteral("LT"));
    EXPECT_TRUE(AbreValidade(QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("L1")).isEmpty());
    // QDate() is a null date. The refusal must come before the insert, as the count of 0 shows.
    EXPECT_FALSE(GravaValidade(QString(), QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("L1"), QString(), QDate(), 0));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("A Data não pode ficar em Branco !!!")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from validade")), QStringLiteral("0"));
    EXPECT_TRUE(GravaValidade(QString(), QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("L1"), QString(),
                              QDate(2027, 5, 1), 0));
    EXPECT_EQ(valor(QStringLiteral("select validade from validade")), QStringLiteral("2027-05-01"));
    // The code is matched by its beginning, and the empty arguments add no condition to the
    // filter.
    EXPECT_EQ(FiltroValidade(QString(), QStringLiteral("12"), QString(), QString()), QStringLiteral(" where Codigo like '12%'"));
}

}  // namespace seriais_teste
