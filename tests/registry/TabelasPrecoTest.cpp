// The price-table tools on the test server: the three adjustments, the
// import, the texts of the sign and percentage fields, and a failure in the
// middle of a run leaving every price as it was.

#include "support/ImprimeQString.h"
#include "support/SqlTeste.h"

#include "registry/TabelasPreco.h"

#include <gtest/gtest.h>

namespace {

// Decodes the literals as UTF-8, so that accented texts such as "não" compare equal to what the
// functions return.
QString Tp(const char* t) { return QString::fromUtf8(t); }

// Gives each test a price table and a product table, both empty at the start. The tests insert
// rows through banco(), run the function under test on rede(), and read the stored prices back
// with precos(), so that both the returned result and the data itself are checked.
class TabelasPreco : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Returning from SetUp does not by itself stop the test body, which is why each database
        // test repeats this check and skips.
        if (!preparado()) return;
        // InnoDB matters here: without a transactional engine the failure test could not see its
        // first updates undone. The auto-increment Recno also gives precos() its order.
        banco().executa(Tp("create table estoquepreco (Recno int auto_increment primary key, TabelaCodigo int, "
                           "Empresa varchar(15), Codigo varchar(11), descricao varchar(15), ajustepercentual double(7,2), "
                           "margemlucro double(7,2), Preco double(16,4), MenorPreco double(16,4), Atualizado datetime) "
                           "engine=InnoDB"));
        banco().executa(Tp("create table estoque (recno int auto_increment primary key, empresa varchar(15), "
                           "codigo varchar(11), precovenda double(16,4), precominimo double(16,4), "
                           "precocusto double(16,4)) engine=InnoDB"));
    }
    // Returns one "code=price" text per item, such as "A=55.0000", in the order of insertion, so
    // whole lists can be compared. Rows with an empty code are left out and have to be checked by
    // a query of their own.
    QStringList precos(int tabela = 1) {
        return banco().consulta(Tp("select concat(codigo,'=',round(preco,4)) from estoquepreco where tabelacodigo=%1 "
                                   "and codigo<>'' order by recno")
                                    .arg(tabela));
    }
};

}  // namespace

// Needs no tables, so it runs without the fixture even where there is no prepared server.
TEST(TabelasPrecoTextos, SignPercentageAndHeader) {
    // Only "-" gives a minus here; an unknown character and an empty field both fall back to "+".
    for (const auto& [dado, sinal] : {std::pair{"+", "+"}, std::pair{"-", "-"}, std::pair{"x", "+"}, std::pair{"", "+"}})
        EXPECT_EQ(SinalAjustePreco(Tp(dado)), Tp(sinal)) << dado;
    // The sign is dropped from the percentage, because it has a field of its own: "-10" becomes
    // "10,00". The result has two decimals after a comma and a point between thousands, and an
    // empty field counts as zero.
    for (const auto& [dado, texto] : {std::pair{"-10", "10,00"}, std::pair{"0,00", "0,00"}, std::pair{"1234,5", "1.234,50"},
                                      std::pair{"", "0,00"}})
        EXPECT_EQ(PercentualAjustePreco(Tp(dado)), Tp(texto)) << dado;
    // The third field is empty in all three calls and is never complained about; only the company
    // and the table code are required.
    EXPECT_EQ(ConfereCabecalhoPreco({QString(), Tp("1"), QString()}).mensagem,
              Tp(", empresa não pode ficar em branco !!!"));
    EXPECT_EQ(ConfereCabecalhoPreco({Tp("LOJA"), QString(), QString()}).mensagem,
              Tp(", código da tabela não pode ficar em branco !!!"));
    EXPECT_EQ(ConfereCabecalhoPreco({Tp("LOJA"), Tp("1"), QString()}).mensagem, QString());
}

TEST_F(TabelasPreco, PercentageOfTheCurrentPriceUpDownOrRewritten) {
    if (!preparado()) GTEST_SKIP();
    // Table 1 holds items of two companies, and both are adjusted, since the call names only the
    // table. The row with no code and the row in table 2 are there to show what must stay as it
    // is.
    banco().executa(Tp("insert into estoquepreco (tabelacodigo,empresa,codigo,preco) values "
                       "(1,'LOJA','A',50),(1,'FILIAL','B',20.5),(1,'LOJA','',99),(2,'LOJA','A',50)"));
    // The cases build on each other, so their order matters: A goes from 50 to 55, then 10 % off
    // 55 gives 49.5, and B goes from 20.5 to 22.55 to 20.295. The last case starts from those
    // prices and keeps them.
    const struct {
        const char *sinal, *percentual;
        QStringList depois;
    } casos[] = {
        {"+", "10,00", {Tp("A=55.0000"), Tp("B=22.5500")}},
        {"-", "10,00", {Tp("A=49.5000"), Tp("B=20.2950")}},
        {"+", "0,00", {Tp("A=49.5000"), Tp("B=20.2950")}},
    };
    for (const auto& c : casos) {
        const ResultadoTabelaPreco r = AjustaPrecoPercentual(rede(), Tp("1"), Tp(c.sinal), Tp(c.percentual));
        EXPECT_TRUE(r.ok) << r.erro.toStdString();
        // The row without a code belongs to table 1 but is not counted.
        EXPECT_EQ(r.linhas, 2);
        EXPECT_EQ(r.gravadas, 2);  // 0 % still rewrites every item, with its own price
        EXPECT_EQ(precos(), c.depois) << c.sinal << c.percentual;
    }
    // The other table and the header row without a product code are untouched.
    EXPECT_EQ(precos(2), QStringList{Tp("A=50.0000")});
    EXPECT_EQ(banco().consulta(Tp("select round(preco,4) from estoquepreco where codigo=''")), QStringList{Tp("99.0000")});
}

TEST_F(TabelasPreco, FromTheCostByMarginOrByTheTablePercentage) {
    if (!preparado()) GTEST_SKIP();
    // D exists only under OUTRA while the price table lists it under LOJA, so a match by code
    // alone would wrongly find a cost for it.
    banco().executa(Tp("insert into estoque (empresa,codigo,precocusto) values ('LOJA','A',10),('LOJA','B',8),"
                       "('LOJA','C',NULL),('OUTRA','D',5)"));
    banco().executa(Tp("insert into estoquepreco (tabelacodigo,empresa,codigo,preco,margemlucro) values "
                       "(1,'LOJA','A',1,30),(1,'LOJA','B',2,0),(1,'LOJA','C',3,10),(1,'LOJA','D',4,50)"));
    ResultadoTabelaPreco r = AjustaPrecoMargem(rede(), Tp("1"));
    EXPECT_TRUE(r.ok);
    // Margin 30 on cost 10; margin 0 keeps; no cost keeps; product of another company keeps.
    EXPECT_EQ(precos(), (QStringList{Tp("A=13.0000"), Tp("B=2.0000"), Tp("C=3.0000"), Tp("D=4.0000")}));
    // The base is the cost and not the current price: A falls from 13 to 12.5, which is 10 plus 25
    // %. The item's own margin plays no part, so B changes now although its margin is 0.
    r = AjustaPrecoCusto(rede(), Tp("1"), 25);
    EXPECT_TRUE(r.ok);
    // 25 % on cost 8 is 10; an empty cost is 0; D has no product in its own company: kept.
    EXPECT_EQ(precos(), (QStringList{Tp("A=12.5000"), Tp("B=10.0000"), Tp("C=0.0000"), Tp("D=4.0000")}));
}

TEST_F(TabelasPreco, ImportAddsOnlyTheMissingProductsOfTheCompany) {
    if (!preparado()) GTEST_SKIP();
    banco().executa(Tp("insert into estoque (empresa,codigo,precovenda,precominimo) values ('LOJA','A',10,9),"
                       "('LOJA','B',20,18),('OUTRA','C',30,27)"));
    // The price 11 differs from the 10 in the product table, so an import that overwrote existing
    // items would show.
    banco().executa(Tp("insert into estoquepreco (tabelacodigo,empresa,codigo,preco) values (1,'LOJA','A',11)"));
    ResultadoTabelaPreco r = ImportaEstoqueTabelaPreco(rede(), Tp("LOJA"), Tp("1"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.gravadas, 1);
    // The coalesce is needed because concat gives NULL as soon as one part is NULL, and A was
    // inserted without a minimum price. B takes its price from precovenda and its minimum from
    // precominimo.
    EXPECT_EQ(banco().consulta(Tp("select concat(empresa,'|',codigo,'|',round(preco,2),'|',coalesce(round(menorpreco,2),'')) from "
                                  "estoquepreco order by codigo")),
              (QStringList{Tp("LOJA|A|11.00|"), Tp("LOJA|B|20.00|18.00")}));
    // A second run finds nothing missing, so importing again adds no duplicates.
    r = ImportaEstoqueTabelaPreco(rede(), Tp("LOJA"), Tp("1"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.gravadas, 0);
    EXPECT_EQ(banco().consulta(Tp("select count(*) from estoquepreco")), QStringList{Tp("2")});
}

TEST_F(TabelasPreco, AFailureInTheMiddleLeavesEveryPriceAsItWas) {
    if (!preparado()) GTEST_SKIP();
    // With cost 10 and margin 10, A would go from 1 to 11 before B is refused, so there is a
    // change to undo. N is in the product table only, which makes it the one row the import has to
    // add.
    banco().executa(Tp("insert into estoque (empresa,codigo,precocusto,precovenda) values ('LOJA','A',10,1),"
                       "('LOJA','B',10,1),('LOJA','C',10,1),('LOJA','N',10,1)"));
    banco().executa(Tp("insert into estoquepreco (tabelacodigo,empresa,codigo,preco,margemlucro) values "
                       "(1,'LOJA','A',1,10),(1,'LOJA','B',2,10),(1,'LOJA','C',3,10)"));
    // The server refuses the second item's update, and any new row.
    banco().executa(Tp("create trigger falhapreco before update on estoquepreco for each row begin "
                       "if new.codigo='B' then signal sqlstate '45000' set message_text='preço recusado'; end if; end"));
    // The import inserts rather than updates, so the first trigger would not stop it.
    banco().executa(Tp("create trigger falhanovo before insert on estoquepreco for each row begin "
                       "if new.codigo='N' then signal sqlstate '45000' set message_text='item recusado'; end if; end"));
    const QStringList antes = precos();
    // Counts the rows of the whole table, including those that precos() leaves out.
    const auto sql = [this] { return banco().consulta(Tp("select count(*) from estoquepreco")); };
    // The four runs share the same rows without a reset; a price left changed by one run would
    // also fail the comparisons of the later ones.
    for (int modo = 0; modo < 4; ++modo) {
        SCOPED_TRACE(modo);
        const ResultadoTabelaPreco r = modo == 0   ? AjustaPrecoPercentual(rede(), Tp("1"), Tp("+"), Tp("10,00"))
                                       : modo == 1 ? AjustaPrecoMargem(rede(), Tp("1"))
                                       : modo == 2 ? AjustaPrecoCusto(rede(), Tp("1"), 25)
                                                   : ImportaEstoqueTabelaPreco(rede(), Tp("LOJA"), Tp("1"));
        EXPECT_FALSE(r.ok);
        // The server's words are the log's; the person reads the reason.
        EXPECT_TRUE(r.erro.contains(Tp("recusado"))) << r.erro.toStdString();
        EXPECT_EQ(r.motivo, Tp("o banco de dados recusou a gravação (o detalhe foi registrado no Log de Atividades)"));
        EXPECT_EQ(precos(), antes);
        EXPECT_EQ(sql(), QStringList{Tp("3")});
    }
    // The failure is in the activity log, written after the rollback.
    EXPECT_TRUE(operacoesLog().contains(Tp("ajuste de preço")));
}
