// The counter sale keeps some reads for the length of a document (the
// customer's price level, the product row of the line, the company's settings
// and tax rows).  Another workstation may change any of them between two
// sales and tells this program nothing: the next sale on the same open screen
// must take the new value, and the sale before must keep what it stored.
#include "AmbienteVendaBalcao.h"

#include "core/Conversoes.h"
#include "core/MudancasCadastro.h"
#include "core/Proceda.h"
#include "movement/EstMovDb.h"
#include "movement/telas/EstMov.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <ostream>

namespace {

struct Mudanca {
    const char* nome;
    // Run on the other workstation's connection: %1 the company, %2 the product.
    const char* sql;
    // The second sale's line: price, total, tax code, ICMS rate, base, value;
    // and its header: total, ICMS base, ICMS value ("-" for a null).
    const char* linha;
    const char* cabecalho;
};

void PrintTo(const Mudanca& m, std::ostream* os) { *os << m.nome; }

// The first sale of every case: product A at 10,00, tax code "000" of the
// company at 18 %.
const QString LinhaAntes = QStringLiteral("10.00|10.00|000|18.00|10.00|1.80");
const QString CabecalhoAntes = QStringLiteral("10.00|10.00|1.80");

const Mudanca Mudancas[] = {
    {"ThePrice", "update estoque set precovenda=12 where codigo='%2' and empresa='%1'",
     "12.00|12.00|000|18.00|12.00|2.16", "12.00|12.00|2.16"},
    {"TheRateOfTheTaxCode", "update tributo set icms=12 where codigo='000' and empresa='%1'",
     "10.00|10.00|000|12.00|10.00|1.20", "10.00|10.00|1.20"},
    // The simple regime takes the product's own code of that regime, "0101"
    // at 4 %, and stores no ICMS of its own on the line nor on the header.
    {"TheCompanysRegime", "update empresa set empresasimplesnacional='T' where descricao='%1'",
     "10.00|10.00|0101|4.00|-|-", "10.00|-|-"},
    // A final consumer of another state is charged the interstate rate the
    // law sets from Bahia to Sergipe, 12 % (whatever one rate the states'
    // table holds for Bahia).
    {"TheCustomersState", "update cliente set cpf='529.982.247-25', Estado='SERGIPE', uf='SE' where fantasia='CLIENTE TESTE'",
     "10.00|10.00|000|12.00|10.00|1.20", "10.00|10.00|1.20"},
    // Level 3 sells at the resale price.
    {"TheCustomersPriceLevel", "update cliente set preco='3' where fantasia='CLIENTE TESTE'",
     "15.00|15.00|000|18.00|15.00|2.70", "15.00|15.00|2.70"},
};

class ReleituraVendaBalcao : public AmbienteVendaBalcao {
protected:
    // One line of A, paid in cash: the sale's number.
    QString vende(TEstoqueSaida* tela) {
        if (!novoCabecalho(tela)) return {};
        TEstoqueArq& d = tela->dados();
        const QString numero = d.Venda.campo(u"Numero").comoTexto();
        EXPECT_TRUE(linha(*d.DetalheAtivo, codigoA, QStringLiteral("1"))) << mensagens().toStdString();
        EXPECT_TRUE(paga(tela)) << mensagens().toStdString();
        EXPECT_EQ(d.Venda.estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from recpag where documento like '%1-%'").arg(numero)), QStringLiteral("1"));
        return numero;
    }
    // Product A taxed in both regimes, its rate from the company's tax
    // codes; the company outside the simple regime, the customer without a
    // price level, of Bahia; then the cashier signs in and opens the sales
    // screen (nullptr when it did not open).
    TEstoqueSaida* abreComImpostos() {
        sql(QStringLiteral("update estoque set tributaria='000', tributariasimples='0101', CobrarIcms='T', CobrarIcmsSN='T',"
                           " icms=0, reducaobase=0, precorevenda=15 where codigo='%1'").arg(codigoA));
        sql(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('%1','000',0,18),('%1','0101',0,4)")
                .arg(QString(empresa).replace(u'\'', QStringLiteral("''"))));
        sql(QStringLiteral("update empresa set empresasimplesnacional='F'"));
        sql(QStringLiteral("update cliente set preco=null where fantasia='CLIENTE TESTE'"));
        sql(QStringLiteral("delete from estado where codigo in ('BA','SE')"));
        sql(QStringLiteral("insert into estado (codigo,descricao,icmsvenda,icmscompra,picmsinter) values"
                           " ('BA','BAHIA',18,18,7),('SE','SERGIPE',18,18,12)"));
        entra();
        return HasFatalFailure() ? nullptr : abreMovimento();
    }
    QString linhaGravada(const QString& numero) {
        return linhas(QStringLiteral("select concat_ws('|',format(precovenda,2),format(total,2),sittrib,format(icms,2),"
                                     "coalesce(format(ValorBCIcms,2),'-'),coalesce(format(ValorIcms,2),'-')) from vendadet"
                                     " where numero='%1'")
                          .arg(numero))
            .join(u'\n');
    }
    QString cabecalhoGravado(const QString& numero) {
        return valor(QStringLiteral("select concat_ws('|',format(total,2),coalesce(format(ValorBCIcms,2),'-'),"
                                    "coalesce(format(ValorIcms,2),'-')) from venda where numero='%1'").arg(numero));
    }
};

class VendaBalcaoReleitura : public ReleituraVendaBalcao, public ::testing::WithParamInterface<Mudanca> {};

TEST_P(VendaBalcaoReleitura, WhatAnotherWorkstationChangesBetweenTwoSalesReachesTheNextOne) {
    const Mudanca& m = GetParam();
    TEstoqueSaida* tela = abreComImpostos();
    ASSERT_NE(tela, nullptr);

    const QString primeira = vende(tela);
    ASSERT_FALSE(primeira.isEmpty());
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(linhaGravada(primeira), LinhaAntes);
    ASSERT_EQ(cabecalhoGravado(primeira), CabecalhoAntes);

    // The other workstation: a connection of its own, which, unlike the
    // fixture's statements, tells this program's connections nothing.
    Conexao outra(QStringLiteral("OutraEstacao"));
    outra.copiaParametrosDe(FormProceda->ZelvarRede);
    ASSERT_TRUE(outra.conecta());
    const QString mudanca = QString::fromLatin1(m.sql)
                                .replace(QStringLiteral("%1"), QString(empresa).replace(u'\'', QStringLiteral("''")))
                                .replace(QStringLiteral("%2"), codigoA);
    ASSERT_TRUE(outra.executa(mudanca)) << mudanca.toStdString();

    const QString segunda = vende(tela);
    ASSERT_FALSE(segunda.isEmpty());
    EXPECT_NE(segunda, primeira);
    EXPECT_EQ(linhaGravada(segunda), QString::fromLatin1(m.linha));
    EXPECT_EQ(cabecalhoGravado(segunda), QString::fromLatin1(m.cabecalho));
    // The first sale keeps what it stored.
    EXPECT_EQ(linhaGravada(primeira), LinhaAntes);
    EXPECT_EQ(cabecalhoGravado(primeira), CabecalhoAntes);
    EXPECT_EQ(saldo(codigoA), 8);
}

INSTANTIATE_TEST_SUITE_P(Mudancas, VendaBalcaoReleitura, ::testing::ValuesIn(Mudancas),
                         [](const ::testing::TestParamInfo<Mudanca>& i) { return std::string(i.param.nome); });

// The same while a sale is open: another workstation (the program on
// another machine, which counts its changes to customers, companies and
// states) changes what the open sale keeps, and the sale's next line decides
// by the new values: its price level, its tax regime and rates, and a
// quantity a kept balance would refuse.
struct MudancaNaVenda {
    const char* nome;
    // Statements of the other workstation, ";" between them: %1 the company, %2 product A.
    const char* sql;
    bool depoisDoCodigo;  // between the line's code and its quantity, else before the line
    const char* qtde;
    // The line of A as stored: price, total, tax code, ICMS rate, base, value.
    const char* linha;
};

void PrintTo(const MudancaNaVenda& m, std::ostream* os) { *os << m.nome; }

const MudancaNaVenda MudancasNaVenda[] = {
    {"TheCustomersPriceLevel", "update cliente set preco='3' where fantasia='CLIENTE TESTE'", false, "1",
     "15.00|15.00|000|18.00|15.00|2.70"},
    {"TheCompanysRegime", "update empresa set empresasimplesnacional='T' where descricao='%1'", false, "1",
     "10.00|10.00|0101|4.00|-|-"},
    {"TheCustomersState", "update cliente set cpf='529.982.247-25', Estado='SERGIPE', uf='SE' where fantasia='CLIENTE TESTE'",
     false, "1", "10.00|10.00|000|12.00|10.00|1.20"},
    // A has 9 left after the first line: 12 is taken only on the new balance.
    {"TheProductsBalanceAfterItsCode", "update estoque set saldo=saldo+20 where codigo='%2' and empresa='%1'", true, "12",
     "10.00|120.00|000|18.00|120.00|21.60"},
    {"TheBalanceTheLevelAndTheRegimeAtOnce",
     "update estoque set saldo=saldo+20 where codigo='%2' and empresa='%1';"
     "update cliente set preco='3' where fantasia='CLIENTE TESTE';"
     "update empresa set empresasimplesnacional='T' where descricao='%1'",
     false, "12", "15.00|180.00|0101|4.00|-|-"},
};

class VendaBalcaoMudancaNaVenda : public ReleituraVendaBalcao, public ::testing::WithParamInterface<MudancaNaVenda> {};

TEST_P(VendaBalcaoMudancaNaVenda, WhatAnotherWorkstationChangesDuringASaleReachesItsNextLine) {
    const MudancaNaVenda& m = GetParam();
    TEstoqueSaida* tela = abreComImpostos();
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(novoCabecalho(tela));
    TEstoqueArq& d = tela->dados();
    const QString numero = d.Venda.campo(u"Numero").comoTexto();
    // The sale's first line reads and keeps what the next would take.
    ASSERT_TRUE(linha(*d.DetalheAtivo, codigoA, QStringLiteral("1"))) << mensagens().toStdString();

    Conexao outra(QStringLiteral("OutraEstacao"));
    outra.copiaParametrosDe(FormProceda->ZelvarRede);
    ConfiguraContagemCadastro(outra);
    ASSERT_TRUE(outra.conecta());
    const auto muda = [&] {
        const QString texto = QString::fromLatin1(m.sql)
                                  .replace(QStringLiteral("%1"), QString(empresa).replace(u'\'', QStringLiteral("''")))
                                  .replace(QStringLiteral("%2"), codigoA);
        for (const QString& s : texto.split(u';')) ASSERT_TRUE(outra.executa(s)) << s.toStdString();
    };
    Consulta& itens = *d.DetalheAtivo;
    const int antes = respostas.pedidos.size();
    if (!m.depoisDoCodigo) muda();
    tenta([&] { itens.anexa(); });
    tenta([&] { itens.campo(u"Codigo").defineTexto(codigoA); });
    if (m.depoisDoCodigo) muda();
    ASSERT_FALSE(HasFatalFailure());
    tenta([&] { itens.campo(u"Qtde").defineTexto(QLatin1String(m.qtde)); });
    tenta([&] { itens.grava(); });
    EXPECT_EQ(itens.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(respostas.pedidos.size(), antes) << mensagens().toStdString();
    EXPECT_EQ(linhaGravada(numero).split(u'\n').value(1), QString::fromLatin1(m.linha));
    const double trazido = m.depoisDoCodigo || QByteArray(m.sql).contains("saldo") ? 20 : 0;
    EXPECT_EQ(saldo(codigoA), 10 - 1 + trazido - TextoParaFloat(QLatin1String(m.qtde)));
}

INSTANTIATE_TEST_SUITE_P(Mudancas, VendaBalcaoMudancaNaVenda, ::testing::ValuesIn(MudancasNaVenda),
                         [](const ::testing::TestParamInfo<MudancaNaVenda>& i) { return std::string(i.param.nome); });

}  // namespace
