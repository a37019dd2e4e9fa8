// Promotions on the test server: the header's save passes its period to the
// items in the same unit, the checks of headers and items, the product
// look-up by code or factory code and the filter.

#include "AmbienteProdutos.h"
#include "products/Promocoes.h"

#include <QCoreApplication>

namespace {

// Runs the promotion code against real tables: a test writes rows with plain SQL, drives the query
// objects as a screen would, and reads the table back with SQL, so most results are judged by what
// was stored. Headers and items share the table promocoes; a row with an empty or null codigo is a
// header, one with a product code is an item. The save rules are attached once a query has been
// opened. The item rules also take the header query, which must stand on the right header when an
// item is saved.
class PromocoesTeste : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        // A skip or a fatal failure in the base only returns from the base's own method, so it has
        // to be asked for here before the database is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("promocoes")));
        // Tests count and list the whole table, so a leftover row would change their results.
        sql(QStringLiteral("delete from promocoes"));
    }
    void TearDown() override {
        // The queries are members and outlive this method, so they are closed and pending events
        // are run before the base takes its environment down.
        cabecalhos_.fecha();
        itens_.fecha();
        QCoreApplication::processEvents();
        AmbienteProdutos::TearDown();
    }
    // A promotion of LOJA with two items, written directly.
    void promocao(const QString& nome) {
        // One arg() call fills all three %1. The name goes into the SQL as it is, so a quote in it
        // would have to be doubled by the caller.
        sql(QStringLiteral("insert into promocoes (empresa,codigo,nomepromocao,datainicio,datafim,operador) values "
                           "('LOJA','','%1','2026-01-01','2026-01-31','ANA'),"
                           "('LOJA','P1','%1','2026-01-01','2026-01-31','ANA'),"
                           "('LOJA','P2','%1','2026-01-01','2026-01-31','ANA')")
                .arg(nome));
    }
    void abreCabecalhos() {
        cabecalhos_.setTabela(QStringLiteral("promocoes"));
        ASSERT_TRUE(AbreSql(cabecalhos_, proceda->ZelvarRede, SqlCabecalhosPromocao()));
        LigaGravacaoCabecalhoPromocao(cabecalhos_);
    }
    QStringList periodos() const {
        // concat_ws skips nulls but keeps empty strings: a header with codigo '' starts with a
        // bar, and a row whose operadoralteracao is null ends after datafim without one.
        return Rede(QStringLiteral("select concat_ws('|',codigo,datainicio,datafim,operadoralteracao) from promocoes order by recno"));
    }
    Consulta cabecalhos_{nullptr, QStringLiteral("ArqPromo")}, itens_{nullptr, QStringLiteral("ArqPromoDet")};
};

}  // namespace

TEST_F(PromocoesTeste, ANewPeriodOfTheHeaderReachesEveryItem) {
    promocao(QStringLiteral("VERAO"));
    // Same item code, name and period in another company: only the company tells it from LOJA's
    // P1, so it must keep January and stay without a change operator.
    sql(QStringLiteral("insert into promocoes (empresa,codigo,nomepromocao,datainicio,datafim) values "
                       "('FILIAL','P1','VERAO','2026-01-01','2026-01-31')"));
    abreCabecalhos();
    // Four rows are in the table, but three carry a product code and are not headers.
    ASSERT_EQ(cabecalhos_.totalRegistros(), 1);
    cabecalhos_.edita();
    cabecalhos_.campo(u"datainicio").define(QStringLiteral("01/02/2026"));
    cabecalhos_.campo(u"datafim").define(QStringLiteral("28/02/2026"));
    ASSERT_TRUE(cabecalhos_.grava());
    EXPECT_EQ(periodos(), (QStringList{QStringLiteral("|2026-02-01|2026-02-28|ANA"), QStringLiteral("P1|2026-02-01|2026-02-28|ANA"),
                                       QStringLiteral("P2|2026-02-01|2026-02-28|ANA"),
                                       QStringLiteral("P1|2026-01-01|2026-01-31")}));
    // The items get the stamp of the change too, not just the new period; the insert had left
    // dataalteracao out.
    EXPECT_FALSE(Valor(QStringLiteral("select dataalteracao from promocoes where codigo='P2'")).isEmpty());
}

TEST_F(PromocoesTeste, WhenTheItemsCannotTakeThePeriodTheHeaderKeepsItsOwn) {
    promocao(QStringLiteral("VERAO"));
    abreCabecalhos();
    // Only P2 is refused, so the header's own update can succeed before the failure. The old dates
    // can then be kept only if that write is undone as well.
    sql(QStringLiteral("create trigger recusa_item before update on promocoes for each row "
                       "if new.codigo='P2' then signal sqlstate '45000' set message_text='item recusado'; end if"));
    cabecalhos_.edita();
    cabecalhos_.campo(u"datafim").define(QStringLiteral("15/03/2026"));
    cabecalhos_.grava();
    QCoreApplication::processEvents();
    // A single distinct value proves that the header, P1 and P2 all still end on the old day.
    EXPECT_EQ(Rede(QStringLiteral("select distinct datafim from promocoes")), QStringList{QStringLiteral("2026-01-31")});
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("a promoção não foi gravada")));
    ASSERT_EQ(Log(QStringLiteral("Promoções")).size(), 1);
    // The screen's row shows the table again.
    EXPECT_EQ(cabecalhos_.campo(u"datafim").comoData(), QDate(2026, 1, 31));
    // Nothing is left open on the connection: a later write stands alone.
    sql(QStringLiteral("drop trigger recusa_item"));
    EXPECT_TRUE(ExecutaSql(QStringLiteral("update promocoes set horainicio='08:00' where codigo=''")));
    EXPECT_EQ(Valor(QStringLiteral("select horainicio from promocoes where codigo=''")), QStringLiteral("08:00"));
}

TEST_F(PromocoesTeste, HeadersAndItemsAreCheckedBeforeTheyAreSaved) {
    abreCabecalhos();
    // Each case leaves exactly one field blank, so the message can only come from that field's
    // check.
    const struct {
        const char *empresa, *nome, *inicio, *fim, *mensagem;
    } casos[] = {{"", "X", "01/01/2026", "02/01/2026", "selecione antes o produto, com F3!"},
                 {"LOJA", "", "01/01/2026", "02/01/2026", "Defina o nome da promoção!"},
                 {"LOJA", "X", "", "02/01/2026", "Preencha o período da promoção!"},
                 {"LOJA", "X", "01/01/2026", "", "Preencha o período da promoção!"}};
    for (const auto& c : casos) {
        cabecalhos_.anexa();
        cabecalhos_.campo(u"empresa").define(QLatin1String(c.empresa));
        cabecalhos_.campo(u"nomepromocao").define(QLatin1String(c.nome));
        cabecalhos_.campo(u"datainicio").define(QLatin1String(c.inicio));
        cabecalhos_.campo(u"datafim").define(QLatin1String(c.fim));
        EXPECT_TRUE(Recusou([&] { cabecalhos_.grava(); })) << c.mensagem;
        // value() gives an empty string for an index out of range, so a missing message fails the
        // comparison instead of crashing the test.
        EXPECT_EQ(apresentador.textos().value(apresentador.textos().size() - 1), QString::fromUtf8(c.mensagem));
        // Drops the refused row so that the next case starts from a new one.
        cabecalhos_.cancela();
    }
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from promocoes")), QStringLiteral("0"));
    // A complete header is stamped with its creation and change.
    cabecalhos_.anexa();
    cabecalhos_.campo(u"empresa").define(QStringLiteral("LOJA"));
    cabecalhos_.campo(u"nomepromocao").define(QStringLiteral("NATAL"));
    cabecalhos_.campo(u"datainicio").define(QStringLiteral("01/12/2026"));
    cabecalhos_.campo(u"datafim").define(QStringLiteral("24/12/2026"));
    ASSERT_TRUE(cabecalhos_.grava());
    // "is not null" yields 1 or 0, which checks that both stamps exist without depending on the
    // clock.
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',operadoralteracao,datacriacao is not null,dataalteracao is not null) "
                                   "from promocoes")),
              QStringLiteral("ANA|1|1"));
    // Items take the header's company, period and name.
    itens_.setTabela(QStringLiteral("promocoes"));
    ASSERT_TRUE(AbreSql(itens_, proceda->ZelvarRede, SqlItensPromocao(QStringLiteral("LOJA"), QStringLiteral("NATAL"))));
    LigaGravacaoItemPromocao(itens_, cabecalhos_);
    itens_.anexa();
    itens_.campo(u"codigo").define(QStringLiteral("P1"));
    itens_.campo(u"descricao").define(QStringLiteral("P P1"));
    // The price is still missing. The refusal leaves the row open, so the price can be filled in
    // below and the same row saved without a second anexa.
    EXPECT_TRUE(Recusou([&] { itens_.grava(); }));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("O valor do produto não pode ficar em branco!")));
    itens_.campo(u"precovenda").defineReal(8.5);
    ASSERT_TRUE(itens_.grava());
    // Adding 0e0 turns the price into a floating-point number, so it prints as 8.5 whatever number
    // of decimals the column has. The other four values were never set on the item.
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',empresa,nomepromocao,datainicio,datafim,precovenda+0e0) from promocoes "
                                   "where codigo='P1'")),
              QStringLiteral("LOJA|NATAL|2026-12-01|2026-12-24|8.5"));
}

TEST_F(PromocoesTeste, AProductIsFoundByItsFactoryCodeWhenNoCodeMatches) {
    // 789 is the factory code of A1 and also the own code of a second product, so both ways of
    // matching compete for the same text.
    produto(QStringLiteral("LOJA"), QStringLiteral("A1"), QStringLiteral("codigofornecedor='789',precovenda=12"));
    produto(QStringLiteral("LOJA"), QStringLiteral("789"), QStringLiteral("precovenda=3"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("B1"), QStringLiteral("codigofornecedor='555'"));
    // The own code wins over a factory code of the same text.
    EXPECT_EQ(ProdutoDaPromocao(QStringLiteral(" 789 "), QStringLiteral("LOJA")).codigo, QStringLiteral("789"));
    // With the own code gone, the same text has to fall through to A1's factory code.
    sql(QStringLiteral("delete from estoque where codigo='789'"));
    const ProdutoPromocao p = ProdutoDaPromocao(QStringLiteral("789"), QStringLiteral("LOJA"));
    ASSERT_TRUE(p.achado);
    EXPECT_EQ(p.codigo, QStringLiteral("A1"));
    EXPECT_EQ(p.descricao, QStringLiteral("P A1"));
    EXPECT_DOUBLE_EQ(p.precoVenda, 12);
    // 555 exists, but as a factory code in FILIAL; the search stays within the company given.
    EXPECT_FALSE(ProdutoDaPromocao(QStringLiteral("555"), QStringLiteral("LOJA")).achado);
    EXPECT_TRUE(apresentador.algumContem(
        QStringLiteral("Não foi encontrado o produto tanto pelo código interno quanto pelo de fábrica, verifique!")));
    apresentador.limpa();
    // A blank code is not found either, but without a message; the presenter is cleared first to
    // show that.
    EXPECT_FALSE(ProdutoDaPromocao(QStringLiteral("  "), QStringLiteral("LOJA")).achado);
    EXPECT_TRUE(apresentador.textos().isEmpty());
}

TEST_F(PromocoesTeste, TheFilterListsHeadersByNameAndPeriods) {
    promocao(QStringLiteral("VERAO"));
    // Adds one header with an empty code and one with a null code, as both kinds must be listed.
    // The second name holds a quote, doubled here for SQL.
    sql(QStringLiteral("insert into promocoes (empresa,codigo,nomepromocao,datainicio,datafim) values "
                       "('LOJA','','INVERNO','2026-06-01','2026-07-15'),('LOJA',null,'VER''AO','2026-03-01','2026-03-02')"));
    const auto nomes = [this](const FiltroPromocao& f) {
        QStringList r;
        Consulta q(&proceda->ZelvarRede);
        // The order is appended to the filter's text, so that statement must not end with an order
        // of its own.
        EXPECT_TRUE(AbreSql(q, proceda->ZelvarRede, SqlFiltroPromocao(f) + QStringLiteral(" order by recno")));
        for (q.primeiro(); !q.eof(); q.proximo()) r << q.campo(u"nomepromocao").comoTexto();
        return r;
    };
    // VERAO comes once although three rows bear the name: its two items are left out.
    EXPECT_EQ(nomes({}), (QStringList{QStringLiteral("VERAO"), QStringLiteral("INVERNO"), QStringLiteral("VER'AO")}));
    EXPECT_EQ(nomes({QStringLiteral("VER")}), (QStringList{QStringLiteral("VERAO"), QStringLiteral("VER'AO")}));
    // The quote in the filter has to be escaped, or the statement would break at it.
    EXPECT_EQ(nomes({QStringLiteral("VER'")}), QStringList{QStringLiteral("VER'AO")});
    // The last-day period alone.
    EXPECT_EQ(nomes({QString(), {}, {}, QDate(2026, 7, 1), QDate(2026, 7, 31)}), QStringList{QStringLiteral("INVERNO")});
    // A period with one day missing does not count.
    EXPECT_EQ(nomes({QString(), QDate(2026, 6, 1), {}, {}, {}}).size(), 3);
    // The conditions add up: the name leaves VERAO and VER'AO, and the first day leaves VERAO. A
    // range of one day includes that day.
    EXPECT_EQ(nomes({QStringLiteral("VER"), QDate(2026, 1, 1), QDate(2026, 1, 1), {}, {}}), QStringList{QStringLiteral("VERAO")});
}
