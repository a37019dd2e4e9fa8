// The contact lists' common filter, loads, captions and e-mail address list.

#include "crm/contatos/AmbienteContatos.h"
#include "crm/ListaContatos.h"

#include <QFile>

namespace {

// An empty text adds neither a condition nor a description, so the first TipoCli call leaves no
// trace. prefixo gives a LIKE with a trailing wildcard and igual an exact comparison; the third
// argument is the label used in the description.
TEST(FiltroContatos, TwoFieldsNarrowByBothAndTheDescriptionNamesBoth) {
    FiltroContatos f;
    f.prefixo(QStringLiteral("Fantasia"), QStringLiteral("PADA"), QStringLiteral("Nome"));
    f.prefixo(QStringLiteral("TipoCli"), QString(), QStringLiteral("Tipo Cliente"));
    f.prefixo(QStringLiteral("TipoCli"), QStringLiteral("BOM"), QStringLiteral("Tipo Cliente"));
    f.igual(QStringLiteral("UF"), QStringLiteral("SP"), QStringLiteral("UF"));
    EXPECT_EQ(f.condicao(), QStringLiteral(" where Fantasia like 'PADA%' and TipoCli like 'BOM%' and UF='SP'"));
    EXPECT_EQ(f.descricao(), QStringLiteral("(Nome=PADA)(Tipo Cliente=BOM)(UF=SP)"));
    EXPECT_TRUE(FiltroContatos().condicao().isEmpty());
}

// Typed text is matched literally: a quote, a backslash or a wildcard of
// LIKE never changes what the statement asks.
TEST(FiltroContatos, TypedTextIsMatchedLiterally) {
    // A wildcard is escaped twice, once for the SQL string and once for LIKE. In the second case
    // the statement holds 50\\%\\_%, the server's string parser makes that 50\%\_%, and LIKE then
    // sees a literal % and _ followed by the one real wildcard. A typed backslash therefore
    // becomes four in the statement.
    const struct {
        const char* digitado;
        const char* condicao;
    } casos[] = {
        {"O'Brien", " where Fantasia like 'O\\'Brien%'"},
        {"50%_", " where Fantasia like '50\\\\%\\\\_%'"},
        {"a\\b", " where Fantasia like 'a\\\\\\\\b%'"},
    };
    for (const auto& c : casos) {
        FiltroContatos f;
        f.prefixo(QStringLiteral("Fantasia"), QString::fromUtf8(c.digitado), QStringLiteral("Nome"));
        EXPECT_EQ(f.condicao(), QString::fromUtf8(c.condicao)) << c.digitado;
    }
}

// A blank mask and a day of 00 both count as no date and leave the filter empty. A valid day is
// turned from day/month/year into the server's order, while the description keeps it as typed.
TEST(FiltroContatos, DateBoundsNeedADayAboveZero) {
    FiltroContatos f;
    f.limiteData(QStringLiteral("Ligacao"), QStringLiteral(">="), QStringLiteral("  /  /    "), QStringLiteral("Data"));
    f.limiteData(QStringLiteral("Ligacao"), QStringLiteral(">="), QStringLiteral("00/01/2024"), QStringLiteral("Data"));
    EXPECT_TRUE(f.vazio());
    f.limiteData(QStringLiteral("Ligacao"), QStringLiteral("<="), QStringLiteral("05/04/2024"), QStringLiteral("Data"));
    // The last argument keeps the time of day: 08:30 goes into the condition as 08:30:00. The
    // bound before it is written as a bare date.
    f.limiteData(QStringLiteral("Inclusao"), QStringLiteral(">="), QStringLiteral("01/04/2024 08:30"), QStringLiteral("Inclusão"),
                 true);
    EXPECT_EQ(f.condicao(), QStringLiteral(" where Ligacao<='2024-04-05' and Inclusao>='2024-04-01 08:30:00'"));
    EXPECT_EQ(f.descricao(), QStringLiteral("(Data<=05/04/2024)(Inclusão>=01/04/2024 08:30)"));
}

TEST(FiltroContatos, BirthdayRangeTestsEveryDayAndWrapsOverTheYearsEnd) {
    // Takes the generated condition apart: removes the outer parentheses, splits at " or " and
    // keeps the five characters after each opening quote, giving a plain list of day/month texts.
    auto dias = [](const QString& testes) {
        QStringList d;
        for (const QString& t : testes.mid(1, testes.size() - 2).split(QStringLiteral(" or ")))
            d << t.mid(QStringLiteral("Aniversario='").size(), 5);
        return d;
    };
    const QStringList marco = dias(TestesAniversario(QStringLiteral("10/03"), QStringLiteral("05/04")));
    // 10 to 31 March are 22 days and 1 to 5 April another 5, so index 21 is the last day of March
    // and 22 the first of April.
    ASSERT_EQ(marco.size(), 22 + 5);
    EXPECT_EQ(marco.first(), QStringLiteral("10/03"));
    EXPECT_EQ(marco.at(21), QStringLiteral("31/03"));
    EXPECT_EQ(marco.at(22), QStringLiteral("01/04"));
    EXPECT_EQ(marco.last(), QStringLiteral("05/04"));

    // The end comes before the start in the calendar, so the range runs through 31/12 and goes on
    // from 01/01.
    const QStringList virada = dias(TestesAniversario(QStringLiteral("30/12"), QStringLiteral("02/01")));
    EXPECT_EQ(virada, (QStringList{"30/12", "31/12", "01/01", "02/01"}));
    // A bound without a day gives no condition at all, not an empty pair of parentheses.
    EXPECT_TRUE(TestesAniversario(QStringLiteral("  /03"), QStringLiteral("05/04")).isEmpty());

    FiltroContatos f;
    f.aniversario(QStringLiteral("01/05"), QStringLiteral("01/05"));
    EXPECT_EQ(f.condicao(), QStringLiteral(" where (Aniversario='01/05')"));
    FiltroContatos g;
    g.prefixo(QStringLiteral("Fantasia"), QStringLiteral("A"), QStringLiteral("Nome"));
    g.aniversario(QStringLiteral("01/05"), QStringLiteral("02/05"));
    // The parentheses matter because "and" binds tighter than "or": without them, someone born on
    // 02/05 would match whatever the name. The description names only the prefix; a birthday range
    // adds nothing to it.
    EXPECT_EQ(g.condicao(), QStringLiteral(" where Fantasia like 'A%'and(Aniversario='01/05' or Aniversario='02/05')"));
    EXPECT_EQ(g.descricao(), QStringLiteral("(Nome=A)"));
}

// Adds nothing to the environment; it gives these tests a suite name of their own.
class ListaContatos : public AmbienteContatos {};

// The rows the server answers for a filter, a wrapping birthday range
// included (the statement is accepted, not "()").
TEST_F(ListaContatos, FirstLoadIsLimitedWhileTheCaptionCountsEveryRow) {
    // Padded to three digits, P000 to P119, so the prefix P11 used further down means the ten rows
    // P110 to P119.
    for (int i = 0; i < 120; ++i) Sql(QStringLiteral("insert into clipot (Fantasia) values ('P%1')").arg(i, 3, 10, QLatin1Char('0')));
    for (int i = 0; i < 60; ++i) Sql(QStringLiteral("insert into climkt (Nome) values ('M%1')").arg(i));
    const struct {
        TipoListaContato tipo;
        // Rows the first load brings, which differ by list: 100 for prospects and 50 for
        // telemarketing. The caption's total comes from ContaLista, a count apart from the limited
        // load.
        int carregadas;
        const char* titulo;
    } casos[] = {
        {TipoListaContato::Potencial, 100, "120 Cliente(s) Potencial(is) Mostrado apenas 100 - use Filtro"},
        {TipoListaContato::Marketing, 50, "60 Cliente(s) para Tele Marketing - exibido 50 registros usar filtro"},
    };
    for (const auto& c : casos) {
        Consulta q(&proceda->ZelvarRede);
        q.setSql(SqlCargaLista(c.tipo, QString(), OrdemInicialLista(c.tipo), true));
        ASSERT_TRUE(q.abre());
        EXPECT_EQ(q.totalRegistros(), c.carregadas);
        EXPECT_EQ(TituloLista(c.tipo, ContaLista(c.tipo, QString()), true), QString::fromUtf8(c.titulo));
    }
    FiltroContatos f;
    f.prefixo(QStringLiteral("Fantasia"), QStringLiteral("P11"), QStringLiteral("Nome"));
    // From 20/12 to 10/01 the range crosses the year's end. Of the ten P11 rows only P110 and P111
    // are given a birthday, 05/01, which lies inside it, so two remain.
    f.aniversario(QStringLiteral("20/12"), QStringLiteral("10/01"));
    Sql(QStringLiteral("update clipot set Aniversario='05/01' where Fantasia in ('P110','P111')"));
    Consulta q(&proceda->ZelvarRede);
    q.setSql(SqlCargaLista(TipoListaContato::Potencial, f.condicao(), QStringLiteral("Fantasia"), true));
    ASSERT_TRUE(q.abre()) << q.erro().mensagem.toStdString();
    EXPECT_EQ(q.totalRegistros(), 2);
    EXPECT_EQ(TituloLista(TipoListaContato::Potencial, ContaLista(TipoListaContato::Potencial, f.condicao()), false),
              QStringLiteral("2 Cliente(s) Potencial(is)"));
    // an order column that is not a plain name falls back to the list's own
    EXPECT_TRUE(SqlCargaLista(TipoListaContato::StandBy, QString(), QStringLiteral("x;drop"), true)
                    .endsWith(QStringLiteral(" order by Fantasia")));
}

// Covers both kinds of missing address, the empty text of BETO and the null of CAIO.
TEST_F(ListaContatos, AddressListSkipsRowsWithoutEmailAndKeepsTheRow) {
    Sql(QStringLiteral("insert into climkt (Nome,Email) values ('ANA','ana@x.com'),('BETO',''),('CAIO',null),"
                       "('DORA','dora@y.com')"));
    Consulta& l = Lista(QStringLiteral("climkt"), QStringLiteral(" order by Nome"));
    // Row 3 in name order is CAIO. Writing the file goes through the whole list, and the check
    // after it shows that the position is put back.
    l.vaiPara(3);
    // The file name is trimmed and gets .txt appended; the second call, with "nada.txt", shows
    // that an extension already there is not doubled.
    const QString arquivo = GravaListaEmailContatos(l, QStringLiteral("Nome"), QStringLiteral(" clientes "));
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral("/txt/clientes.txt")));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each entry is name<address> closed by a semicolon, the last one included.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("ANA<ana@x.com>;DORA<dora@y.com>;"));
    EXPECT_EQ(l.numeroRegistro(), 3);

    Sql(QStringLiteral("update climkt set Email=''"));
    // The list holds rows read earlier, so it has to be read again to see the update.
    l.atualiza();
    const QString vazio = GravaListaEmailContatos(l, QStringLiteral("Nome"), QStringLiteral("nada.txt"));
    EXPECT_TRUE(vazio.endsWith(QStringLiteral("/txt/nada.txt")));
    EXPECT_EQ(QFile(vazio).size(), 0);
}

} // namespace
