// Copying products into new codes and other companies, and aligning the
// listed products with another company.
#include "AmbienteProdutos.h"
#include "products/CloneEstoque.h"

namespace clone_estoque_teste {

// Runs the product cloning against the test database and reads back the rows it leaves. SetUp
// stores one origin product, code 9 of LOJA with balance 7, group ROUPA and two grid rows, and
// keeps its recno in origem_. The tests queue the answer to the confirmation, call ExecutaClone,
// mostly through clona, and then compare codes, balances, grid rows and messages. The last test
// goes on to edit a clone through the register itself, to see what a new description does to the
// copied one.
class CloneEstoque : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so without
        // this check the inserts below would still run with no usable environment.
        if (IsSkipped() || HasFatalFailure()) return;
        // The balance 7 and the group ROUPA tell two rules apart: a clone must lose the first and
        // keep the second.
        origem_ = produto(QStringLiteral("LOJA"), QStringLiteral("9"), QStringLiteral("saldo=7,grupo='ROUPA'"));
        sql(QStringLiteral("insert into grade (id_estoque,id_gradedesc1,id_gradedesc2,codigofornecedor) values "
                           "(%1,1,1,'G1'),(%1,2,1,'G2')")
                .arg(origem_));
    }
    // The answer has to be queued before the call, because the question comes up while
    // ExecutaClone runs. The default list holds all products of LOJA, yet a Unico clone copies
    // origem_ alone; the list matters for the Empresa option.
    bool clona(const PedidoCloneEstoque& p, const QString& lista = QStringLiteral("select * from estoque where empresa='LOJA'")) {
        apresentador.responde(QStringLiteral("SIM"));
        return ExecutaClone(lista, origem_, p);
    }
    // Codes sort as text, so 0013 comes before 9, and 20 before 9, in the expected lists.
    QStringList codigos(const QString& empresa = QStringLiteral("LOJA")) {
        return Rede(QStringLiteral("select codigo from estoque where empresa='%1' order by codigo").arg(empresa));
    }
    QString origem_;
};

TEST_F(CloneEstoque, ClonesOfTheProductInFocusTakeTheNextFreeCodesWithZeroBalanceAndTheGrid) {
    produto(QStringLiteral("LOJA"), QStringLiteral("0011"));
    // Three clones from 0010: 0010 is free, 0011 is taken and skipped without using up a clone,
    // then 0012 and 0013 follow. The leading zeros of the starting code are kept.
    ASSERT_TRUE(clona(PedidoCloneEstoque{OpcaoClone::Unico, QStringLiteral("3"), QStringLiteral("0010")}));
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("0010"), QStringLiteral("0011"), QStringLiteral("0012"),
                                      QStringLiteral("0013"), QStringLiteral("9")}));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from estoque where codigo='0011'")), QStringLiteral("1"))
        << "an existing code is not created twice";
    for (const char* c : {"0010", "0012", "0013"}) {
        const QString recno = Valor(QStringLiteral("select recno from estoque where codigo='%1'").arg(QLatin1String(c)));
        EXPECT_EQ(Valor(QStringLiteral("select concat(saldo,'|',grupo) from estoque where recno=") + recno),
                  QStringLiteral("0.0000|ROUPA"))
            << c;
        EXPECT_EQ(Rede(QStringLiteral("select codigofornecedor from grade where id_estoque=%1 order by recno").arg(recno)),
                  (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}))
            << c;
    }
}

TEST_F(CloneEstoque, OneCloneIsRefusedOnATakenCodeAndTakesATextCodeInUpperCase) {
    produto(QStringLiteral("LOJA"), QStringLiteral("0011"));
    CampoClone campo = CampoClone::Nenhum;
    apresentador.responde(QStringLiteral("SIM"));
    // With a quantity of 1 a taken code is an error and is not stepped over, unlike the run of
    // three above. The list may be empty because Unico works from origem_.
    EXPECT_FALSE(ExecutaClone(QString(), origem_, PedidoCloneEstoque{OpcaoClone::Unico, QStringLiteral("1"), QStringLiteral("0011")},
                              &campo));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, já existe cadastro para código [0011 LOJA] !!!"));
    // campo started as Nenhum, so this value was set by the refused call and names the box to
    // correct.
    EXPECT_EQ(campo, CampoClone::Codigo);
    ASSERT_TRUE(clona(PedidoCloneEstoque{OpcaoClone::Unico, QStringLiteral("1"), QStringLiteral("abc")}));
    EXPECT_TRUE(codigos().contains(QStringLiteral("ABC")));
    // Refused inputs and the refused question change nothing.
    struct Caso { const char* qtde; const char* codigo; const char* resposta; const char* mensagem; };
    const Caso casos[] = {
        {"0", "X", "SIM", "ANA, a quantidade de clones tem que ser maior que 0 !!!"},
        {"2", "", "SIM", "ANA, informe o código destino !!!"},
        {"1", "Y", "NAO", "ANA, clonagem não efetivada !!!"},
    };
    // Read after the ABC clone succeeded, so the comparison at the end covers the refused cases
    // alone.
    const QStringList antes = codigos();
    for (const Caso& c : casos) {
        // The first two cases fail on their input even though SIM is waiting; in the third the
        // input is good and only the answer NAO stops it.
        apresentador.responde(QLatin1String(c.resposta));
        EXPECT_FALSE(ExecutaClone(QString(), origem_, PedidoCloneEstoque{OpcaoClone::Unico, QLatin1String(c.qtde), QLatin1String(c.codigo)}));
        EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(codigos(), antes);
}

TEST_F(CloneEstoque, TheListedProductsGoToAnotherCompanyOnlyWhereTheirCodeIsMissing) {
    produto(QStringLiteral("LOJA"), QStringLiteral("20"));
    produto(QStringLiteral("LOJA"), QStringLiteral("30"));
    // Its own description makes an overwrite visible: the existing product 20 of FILIAL must come
    // out untouched.
    produto(QStringLiteral("FILIAL"), QStringLiteral("20"), QStringLiteral("descricao='JA EXISTE'"));
    // The register lists 9 and 20 only.
    ASSERT_TRUE(clona(PedidoCloneEstoque{OpcaoClone::Empresa, {}, {}, QStringLiteral("filial")},
                      QStringLiteral("select * from estoque where empresa='LOJA' and codigo in ('9','20') order by codigo")));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, clonagem concluída com sucesso !!!"));
    // Code 9 was missing and is added, 20 was there already, and 30 stays out because the list did
    // not hold it.
    EXPECT_EQ(codigos(QStringLiteral("FILIAL")), (QStringList{QStringLiteral("20"), QStringLiteral("9")}));
    EXPECT_EQ(Valor(QStringLiteral("select descricao from estoque where empresa='FILIAL' and codigo='20'")),
              QStringLiteral("JA EXISTE"));
    const QString copia = Valor(QStringLiteral("select recno from estoque where empresa='FILIAL' and codigo='9'"));
    EXPECT_EQ(Valor(QStringLiteral("select saldo from estoque where recno=") + copia), QStringLiteral("0.0000"));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from grade where id_estoque=") + copia), QStringLiteral("2"));
}

TEST_F(CloneEstoque, AligningCopiesPricesAndClassificationFromTheOriginCompany) {
    // The copy runs from FILIAL to LOJA here: this product shares code 9 with the origin and
    // supplies the values that the origin must end up with.
    produto(QStringLiteral("FILIAL"), QStringLiteral("9"),
            QStringLiteral("precovenda=12.5,precocompra=4,grupo='BLUSA',unidade='PC',peso=0.3"));
    ASSERT_TRUE(clona(PedidoCloneEstoque{OpcaoClone::IgualarPreco, {}, {}, {}, QStringLiteral("FILIAL")}));
    // concat_ws leaves out nulls, so a column that ended up null would shorten the text and fail
    // the comparison.
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',precovenda,precocompra,grupo,unidade,peso) from estoque where recno=") +
                    origem_),
              QStringLiteral("12.5000|4.0000|BLUSA|PC|0.3000"));
}

// A clone keeps every column of its origin, the detailed description too; as
// a new database ships, the description the clone is then given becomes its
// detailed description as well, which the fiscal note prints.
TEST_F(CloneEstoque, ACloneGivenANewDescriptionTakesItAsItsDetailedDescription) {
    // Two different texts show which of the descriptions each later step copied.
    sql(QStringLiteral("update estoque set descricao='REFRIGERANTE P1',detalhada='REFRIGERANTE NACIONAL P1' where recno=") +
        origem_);
    ASSERT_TRUE(clona(PedidoCloneEstoque{OpcaoClone::Unico, QStringLiteral("1"), QStringLiteral("P2")}));
    const QString clone = Valor(QStringLiteral("select recno from estoque where codigo='P2'"));
    EXPECT_EQ(Valor(QStringLiteral("select detalhada from estoque where recno=") + clone),
              QStringLiteral("REFRIGERANTE NACIONAL P1"));
    // The description is changed through the register's own steps, in the order move to the clone,
    // Alterar, type, save. A plain update statement would pass by the code that carries it into
    // detalhada.
    cria();
    vaiPara(clone);
    ASSERT_TRUE(arq->Alterar());
    ASSERT_FALSE(digita("descricao", QStringLiteral("REFRIGERANTE P2")));
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',descricao,detalhada) from estoque where recno=") + clone),
              QStringLiteral("REFRIGERANTE P2|REFRIGERANTE P2"));
    // The origin is read again because saving the clone must touch the clone's row alone.
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',descricao,detalhada) from estoque where recno=") + origem_),
              QStringLiteral("REFRIGERANTE P1|REFRIGERANTE NACIONAL P1"));
}

}  // namespace clone_estoque_teste
