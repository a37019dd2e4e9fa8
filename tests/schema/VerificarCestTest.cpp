// The CEST codes of the products: seven digits, filled from the CEST table by
// the product's NCM, malformed ones cleared, each change logged.
#include "support/SqlTeste.h"
#include "support/ImprimeQString.h"

#include "schema/Declaracao.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaProdutos.h"
#include "schema/ReparosDados.h"

namespace {

class VerificarCestTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "estoque")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFiscal(), "tabcest")));
        banco().executa(QStringLiteral("delete from tabcest"));
        // Older installations keep a wider column: a code too long reaches the check.
        banco().executa(QStringLiteral("alter table estoque modify cest varchar(10)"));
    }
    void produto(const char* codigo, const char* ncm, const char* cest) {
        banco().executa(QStringLiteral("insert into estoque (empresa,codigo,descricao,ncm,cest) values ('LOJA','%1','P','%2',%3)")
                            .arg(QLatin1String(codigo), QLatin1String(ncm),
                                 cest ? QStringLiteral("'%1'").arg(QLatin1String(cest)) : QStringLiteral("null")));
    }
    QString cest(const char* codigo) {
        const QStringList v = banco().consulta(QStringLiteral("select coalesce(cest,'<nulo>') from estoque where codigo='%1'")
                                                   .arg(QLatin1String(codigo)));
        return v.value(0);
    }
};

TEST_F(VerificarCestTeste, CodesArePaddedFilledFromTheTableByNcmOrClearedWhenMalformed) {
    banco().executa(QStringLiteral("insert into tabcest (ncm, cest) values ('22030000', '301100'), ('8708', '0107500')"));
    produto("1", "22030000", "123456");    // six digits: padded before the check
    produto("2", "22030000", nullptr);    // none: taken from the table (padded there first)
    produto("3", "87089990", "12345678"); // malformed, no table row of its NCM: cleared
    produto("4", "87089990", nullptr);    // none and no row: stays blank
    produto("5", "87089990", "");
    EXPECT_TRUE(VerificarCest());
    EXPECT_EQ(cest("1"), QStringLiteral("0123456"));
    EXPECT_EQ(cest("2"), QStringLiteral("0301100"));
    EXPECT_EQ(cest("3"), QStringLiteral("<nulo>"));
    EXPECT_EQ(cest("4"), QStringLiteral("<nulo>"));
    EXPECT_EQ(cest("5"), QString());
    const QStringList registros = banco().consulta(QStringLiteral("select Detalhe from ") + tabelaLog() +
                                                   QStringLiteral(" where Operacao='Atualizado CEST' order by recno"));
    ASSERT_EQ(registros.size(), 2);
    EXPECT_TRUE(registros[0].contains(QStringLiteral("Código=2 NCM=22030000 e preencheu seguinte cest 0301100")));
    EXPECT_TRUE(registros[1].contains(QStringLiteral("Cest[12345678] está fora do padrão")));
}

TEST_F(VerificarCestTeste, AProductCodeNarrowsTheCheck) {
    banco().executa(QStringLiteral("insert into tabcest (ncm, cest) values ('22030000', '0301100')"));
    produto("1", "22030000", nullptr);
    produto("2", "22030000", nullptr);
    EXPECT_TRUE(VerificarCest(QStringLiteral("LOJA"), QStringLiteral("2")));
    EXPECT_EQ(cest("1"), QStringLiteral("<nulo>"));
    EXPECT_EQ(cest("2"), QStringLiteral("0301100"));
}

}  // namespace
