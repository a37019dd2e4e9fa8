// Lines and headers written by other modules through the item routines.

#include "AmbienteItens.h"
#include "movement/InclusaoItens.h"

#include <QTime>

namespace {

// Fixture for the item routines: every test seeds rows in the database, calls a routine, then
// reads back the written row, the balance and the messages the presenter recorded. The answers a
// dialog needs are queued before the call.
class InclusaoItensTeste : public AmbienteItens {
protected:
    // Builds a line that agrees with itself at a unit price of 10: a quantity of "1,5" gives 1.5 *
    // 10 and a Total of "15". Numbers travel as text with a decimal comma, hence the replace of
    // the point. Tests that care about other values overwrite the fields afterwards.
    ItemMovimento item(const QString& codigo, const QString& tipo, const QString& qtde) {
        ItemMovimento i;
        i.Numero = QStringLiteral("VN-1");
        i.Maquina = QStringLiteral("a3");
        i.Codigo = codigo;
        i.Tipo = tipo;
        i.Qtde = qtde;
        i.PrecoVenda = QStringLiteral("10");
        i.Total = QString::number(TextoParaFloat(qtde) * 10).replace(u'.', u',');
        i.SitTrib = QStringLiteral("000");
        return i;
    }
    int linhas() { return valor(QStringLiteral("select count(*) from vendadet")).toInt(); }
};

TEST_F(InclusaoItensTeste, AShortSaleAsksForARecountAndNoWritesNothing) {
    produto(QStringLiteral("P1"), 2);
    // Answers are taken in the order the questions come: OK closes the balance alert, NAO declines
    // the recount. The refusal must leave both the table and the balance of 2 untouched.
    apresentador_.responde(QStringLiteral("OK"));
    apresentador_.responde(QStringLiteral("NAO"));
    EXPECT_TRUE(IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("S"), QStringLiteral("LOJA"),
                                     item(QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("3"))).isEmpty());
    ASSERT_EQ(apresentador_.pedidos().size(), 2);
    EXPECT_EQ(apresentador_.pedidos()[0].texto,
              QStringLiteral("ANA, [P P1] solicitado [ 3 ] Disponível [ 2 ] , está definido na configuração não permitir venda sem saldo."));
    EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("Alerta Saldo"));
    EXPECT_EQ(apresentador_.pedidos()[1].texto, QStringLiteral("ANA, deseja que reconte o código [ P1 LOJA] ?"));
    EXPECT_EQ(apresentador_.pedidos()[1].tipo, QStringLiteral("?"));
    EXPECT_EQ(linhas(), 0);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 2);

    // With negative stock allowed the line goes in and the balance below zero.
    apresentador_.limpa();
    ConfigGlobal.EstoqueNegativo = true;
    // The movement flag is in lower case here and still has to move the stock: 2 - 3 = -1.
    EXPECT_FALSE(IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("s"), QStringLiteral("LOJA"),
                                      item(QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("3"))).isEmpty());
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), -1);
}

TEST_F(InclusaoItensTeste, ChecksOfExistenceActivityAndWholeUnits) {
    produto(QStringLiteral("P1"), 100);
    sql(QStringLiteral("update estoque set unidade='CX'"));
    // The whole-unit setting is a comma-separated list. The product's unit, CX, is its second
    // entry, so the 1,5 case below also proves that the list is searched beyond its first name.
    ConfigGlobal.UnidadeInteira = QStringLiteral("UN,CX");
    struct Caso { const char* codigo; const char* tipo; const char* qtde; bool entra; const char* titulo; };
    // TXSERVICO has no row in estoque here and must still be accepted, while the equally unknown
    // NADA is refused. TXSERVICO stays first because the query after the loop reads the lowest
    // recno.
    const Caso casos[] = {
        {"TXSERVICO", "1", "1", true, ""},
        {"P1", "1", "2", true, ""},
        {"P1", "2", "1,5", false, "Dados Incorretos !!!"},   // a purchase skips the balance, not the whole units
        {"NADA", "1", "1", false, "Atenção (1)"},
    };
    for (const Caso& c : casos) {
        // Clearing on each pass makes the count of one request below belong to this case alone.
        apresentador_.limpa();
        const QString recno = IncluirItemMovimento(QStringLiteral("vendadet"), QString(), QStringLiteral("LOJA"),
                                                   item(QLatin1String(c.codigo), QLatin1String(c.tipo), QLatin1String(c.qtde)));
        EXPECT_EQ(!recno.isEmpty(), c.entra) << c.codigo << " " << c.qtde;
        if (!c.entra) {
            // Must be an ASSERT: the next line indexes the first request, which would not exist if
            // the refusal had been silent.
            ASSERT_EQ(apresentador_.pedidos().size(), 1) << c.codigo;
            EXPECT_EQ(apresentador_.pedidos()[0].titulo, QString::fromUtf8(c.titulo));
        }
    }
    // The service line is stored without a description. The coalesce matters because concat_ws
    // skips nulls, which would drop the separator too.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',codigo,coalesce(descricao,'')) from vendadet order by recno limit 1")),
              QStringLiteral("TXSERVICO|"));
    sql(QStringLiteral("update estoque set ativo='N'"));
    apresentador_.limpa();
    // The check is called directly here, without going through the insertion, and reports the
    // inactive product itself.
    EXPECT_FALSE(ValidarItemEstoque(QString(), QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("1")));
    EXPECT_EQ(apresentador_.textos().value(0), QStringLiteral("ANA, ítem [LOJA P1] Inativo. Verifique no cadastro de estoque !!!"));
}

// A line written by another module (a kit's parts, a join, a transfer)
// for a partner of another state with a state registration carries the
// interstate rate of the two states and the goods' origin, as one entered on
// the sales screen does, whatever rate it was handed; the same state's
// partner, a final consumer and a Simples Nacional code keep theirs.
TEST_F(InclusaoItensTeste, ALineForATaxpayerOfAnotherStateCarriesTheInterstateRate) {
    produto(QStringLiteral("P1"), 100);
    sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda) values ('SP','São Paulo',18)"));
    sql(QStringLiteral("insert into cliente (fantasia, cgc, inscricaoestadual, uf, estado) values "
                       "('EMPRESA SP','11.222.333/0001-81','123456789','SP','São Paulo'),"
                       "('EMPRESA BA','11.444.777/0001-61','987654321','BA','Bahia')"));
    sql(QStringLiteral("insert into fornec (fantasia, cgc, inscricaoestadual, uf, estado) values "
                       "('FORN SP','11.444.777/0001-61','987654321','SP','São Paulo')"));
    struct Caso {
        const char* nome;
        const char* numero;
        const char* tipo;
        const char* parceiro;
        const char* sittrib;
        const char* icms;
    };
    // Each line is handed 18, so 12, 4 or 7 shows that the rate was replaced and 18 that it was
    // kept. The leading 1 of "100" marks the goods as imported. The return expects 7, the rate of
    // the original purchase from SP to BA, not the 12 of a sale from BA to SP. The four-digit
    // "0101" is a Simples Nacional code, so it keeps 18 even for the SP taxpayer.
    const Caso casos[] = {
        {"a sale to a taxpayer, BA to SP", "VN-2", "1", "EMPRESA SP", "000", "12.0000"},
        {"imported goods", "VN-3", "1", "EMPRESA SP", "100", "4.0000"},
        {"a return to a supplier, the purchase SP to BA", "DF-1", "8", "FORN SP", "000", "7.0000"},
        {"a taxpayer of the same state", "VN-4", "1", "EMPRESA BA", "000", "18.0000"},
        {"a final consumer of the same state", "VN-5", "1", "JOAO", "000", "18.0000"},
        {"a Simples Nacional credit", "VN-6", "1", "EMPRESA SP", "0101", "18.0000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The header comes first and shares its number with the line, since the item itself names
        // no partner.
        cabecalho(QLatin1String(c.numero), QLatin1String(c.tipo), QString::fromUtf8(c.parceiro));
        ItemMovimento i = item(QStringLiteral("P1"), QLatin1String(c.tipo), QStringLiteral("1"));
        i.Numero = QLatin1String(c.numero);
        i.SitTrib = QLatin1String(c.sittrib);
        i.Icms = QStringLiteral("18");
        const QString recno = IncluirItemMovimento(QStringLiteral("vendadet"), QString(), QStringLiteral("LOJA"), i, false);
        ASSERT_FALSE(recno.isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
        EXPECT_EQ(valor(QStringLiteral("select icms from vendadet where recno=") + recno), QLatin1String(c.icms));
    }
}

TEST_F(InclusaoItensTeste, TheLineIsCompletedFromTheProductAndMovesStockByRelatedUnits) {
    produto(QStringLiteral("P1"), 100);
    sql(QStringLiteral("update estoque set tributaria='020', icms=7, comissaoproduto=10, tipoproduto='Produto',"
                       " unidade='UN', ClassificacaoFiscal='12345678'"));
    sql(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('LOJA','020',20,12)"));
    ItemMovimento i = item(QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("2"));
    // An empty tax code makes the routine take the product's, 020, and with it the tributo row of
    // the company.
    i.SitTrib.clear();
    i.Vendedor = QStringLiteral("PEDRO");
    // Deliberately not 2 * 10: the commission is worked on the total, so 10% of 200 gives the
    // 20.0000 expected below.
    i.Total = QStringLiteral("200");
    i.qtderelacionada = QStringLiteral("12");
    i.empresabaixa = QStringLiteral("loja");
    // The apostrophe has to survive being written through SQL.
    i.Descricao = QStringLiteral("Caixa d'água");
    const QString recno = IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("S"), QStringLiteral("LOJA"), i);
    ASSERT_FALSE(recno.isEmpty());
    // The rate is 12 from tributo, not the 7 on the product. The empresabaixa "loja" is the line's
    // own company in another case, and is stored empty.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',sittrib,icms,reducaobase,ClassificacaoFiscal,comissao,vlcomissao,"
                                   "converte,coalesce(empresabaixa,''),data=curdate(),coalesce(inicioservico,'null')) from vendadet")),
              QStringLiteral("020|12.0000|20.0000|12345678|10.0000|20.0000|P||1|null"));
    // Two units of 12 related ones each take 24 from 100.
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 76);

    // Without a related quantity it stays null and the stock moves by the quantity alone.
    i.qtderelacionada.clear();
    IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("S"), QStringLiteral("LOJA"), i);
    EXPECT_EQ(valor(QStringLiteral("select coalesce(qtderelacionada,'null') from vendadet order by recno desc limit 1")),
              QStringLiteral("null"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 74);
}

TEST_F(InclusaoItensTeste, ThePriceByTimeOfDayReplacesTheCallersPrice) {
    const QString recnoProduto = produto(QStringLiteral("P1"), 100);
    DataHoje = QDate::currentDate();
    HoraAtual = QStringLiteral("12:00");
    // Qt counts Monday as 1 and Sunday as 7, while the table wants Sunday as 1 and Saturday as 7:
    // Sunday gives 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2. The range 11:00 to 13:00 encloses the
    // 12:00 set above.
    sql(QStringLiteral("insert into precohora (id_estoque,diasemana,horainicio,horafim,PrecoVenda) values (%1,'%2','11:00','13:00',5)")
            .arg(recnoProduto).arg(DataHoje.dayOfWeek() % 7 + 1));
    ItemMovimento i = item(QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("3"));
    i.PrecoVenda = QStringLiteral("7");
    i.Total = QStringLiteral("21");
    ASSERT_FALSE(IncluirItemMovimento(QStringLiteral("vendadet"), QString(), QStringLiteral("LOJA"), i).isEmpty());
    // The total follows the replaced price: 3 * 5 = 15, not the 21 handed in.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',precovenda,total) from vendadet")), QStringLiteral("5.0000|15.0000"));
}

TEST_F(InclusaoItensTeste, AHeaderTakesTheNextCounterNumberOrTheOneGiven) {
    CabecalhoMovimento c;
    c.Cliente = QStringLiteral("JOAO");
    c.Tipo = QStringLiteral("1");
    c.TipoContador = QStringLiteral("VN");
    c.Total = QStringLiteral("200");
    c.comissao = QStringLiteral("3,333");
    c.defeitoreclamado = QString(60, u'x');
    // With Numero empty the number is built from the VN counter, padded to eight digits, and the
    // year suffix.
    const QString numero = GerarMovimento(QStringLiteral("venda"), QStringLiteral("LOJA"), QStringLiteral("a3"), c);
    EXPECT_EQ(numero, QStringLiteral("VN-00000001/") + yy());
    // The commission is cut to two decimals, not rounded: 3.333% of 200 is 6.666 and is stored as
    // 6.66. The 60 characters of defeitoreclamado are cut to 50.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',numero,cliente,vlcomissao,length(defeitoreclamado),data=curdate()) from venda")),
              numero + QStringLiteral("|JOAO|6.6600|50|1"));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("Gerou venda [") + numero + u']'));
    c.Numero = QStringLiteral("VN-00000001/") + yy();  // given: used as it is
    EXPECT_EQ(GerarMovimento(QStringLiteral("venda"), QStringLiteral("LOJA"), QStringLiteral("a3"), c), c.Numero);
    // The given number equals the first header's, and a second row is still written.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("2"));
}

}  // namespace
