// The assets register's rules: corrected value, filter, checks before a
// save, removal with the occurrences.

#include "schema/Declaracao.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaSetores.h"
#include "schema/EsquemaUsuarios.h"
#include "sectors/bens/Bens.h"
#include "support/SqlTeste.h"

namespace {

// Checks the rules of the assets register without its window. The filter, the listing texts and
// the lessee's document type are plain functions of their arguments and need no database. The
// rate, the checks before a save and the removal read or change tables, so they run on the
// BensBanco fixture, which makes those tables and two companies for each test.
TEST(BensFiltro, EachFilledFieldAddsAQuotedConditionAndItsDescription) {
    FiltroBens f;
    // The blanks around the text are trimmed before the wildcard is added, so " MESA " becomes
    // 'MESA%'.
    f.bem = QStringLiteral(" MESA ");
    f.fornecedor = QStringLiteral("D'ÁVILA");
    f.fim = QStringLiteral("31/12/2023");
    // A date mask with no digits counts as unfilled, so the expected condition has an upper date
    // limit and no lower one.
    f.inicio = QStringLiteral("  /  /    ");
    const CondicaoBens c = MontaFiltroBens(f);
    // The apostrophe is escaped in the SQL but left as typed in the description, and 31/12/2023 is
    // turned into 2023-12-31 for the database.
    EXPECT_EQ(c.condicao, QStringLiteral(" and Bem like 'MESA%' and Fornecedor like 'D\\'ÁVILA%' and DataAquicao<='2023-12-31'"));
    EXPECT_EQ(c.descricao, QStringLiteral(" (Bem=MESA) (Fornecedor=D'ÁVILA) (Data<= 31/12/2023)"));
    EXPECT_EQ(TituloListagemBens(MontaFiltroBens(FiltroBens{.bem = QStringLiteral("MESA")}).descricao, 4),
              QStringLiteral("(Bem=MESA), Total de Bens 4"));
    EXPECT_TRUE(MontaFiltroBens(FiltroBens{}).condicao.isEmpty());
    // The order column comes from the grid's titles, never from typed text.
    EXPECT_EQ(SqlListagemBens(false, QString(), QStringLiteral("bem;drop table bens")),
              QStringLiteral("select * from bens where databaixa is not null order by Numero"));
    // Without an asset number the query still names the table but returns no rows, so a list can
    // be opened on it with its columns and stay empty.
    EXPECT_EQ(SqlOcorrenciasBem(QString(), QStringLiteral("MATRIZ")), QStringLiteral("select * from bensdet limit 0,0"));
}

TEST(BensContrato, WithoutACompanyTaxNumberTheLesseeIsAPerson) {
    EXPECT_EQ(TipoDocumentoLocatario(QString()), QStringLiteral("CPF"));
    // An empty mask with only its punctuation must be treated like no number at all; digits are
    // what make the lessee a company.
    EXPECT_EQ(TipoDocumentoLocatario(QStringLiteral("  .   .   /    -  ")), QStringLiteral("CPF"));
    EXPECT_EQ(TipoDocumentoLocatario(QStringLiteral("11.222.333/0001-81")), QStringLiteral("CGC"));
}

class BensBanco : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        criaSincronia();
        for (const char* t : {"bens", "bensdet"}) ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesSetores(), t)));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "dolar")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "empresa")));
        // The checks before a save look companies up here, so 'MATRIZ' and 'FILIAL' are the only
        // names they can accept.
        banco().executa(QStringLiteral("delete from empresa; insert into empresa (descricao) values ('MATRIZ'),('FILIAL')"));
    }
};

TEST_F(BensBanco, TheLatestRateCorrectsTheDollarValue) {
    if (!preparado()) return;
    EXPECT_EQ(CotacaoDolarMaisRecente(rede()), std::nullopt);
    // A missing rate passes through the calculation as a missing value, so callers need no check
    // of their own between the two calls.
    EXPECT_EQ(ValorCorrigidoBem(1000, CotacaoDolarMaisRecente(rede())), std::nullopt);
    // The latest date wins, whatever order the rows were written in.
    banco().executa(QStringLiteral("insert into dolar (data,valor,valoroficial) values ('2024-03-01',5.1234,9),"
                                   "('2023-01-01',4.9,4.9)"));
    // 1000 × 5.1234 = 5.123,40. The older rate would give 4.900,00 and the valoroficial column
    // 9.000,00, so the result also shows which row and column were used.
    const auto corrigido = ValorCorrigidoBem(1000, CotacaoDolarMaisRecente(rede()));
    ASSERT_TRUE(corrigido);
    EXPECT_EQ(corrigido->texto(2), QStringLiteral("5.123,40"));
    // An asset with no dollar value has no corrected value, rather than one of zero.
    EXPECT_EQ(ValorCorrigidoBem(0, CotacaoDolarMaisRecente(rede())), std::nullopt);
    // A zero on the latest date counts as no rate: the search does not fall back to the 5.1234 of
    // March.
    banco().executa(QStringLiteral("insert into dolar (data,valor) values ('2024-04-01',0)"));
    EXPECT_EQ(CotacaoDolarMaisRecente(rede()), std::nullopt);
}

TEST_F(BensBanco, SaveChecksComeInOrder) {
    if (!preparado()) return;
    // Each refused row breaks one rule only. In the first, 'FILIAL' is a registered company but
    // differs from the original 'MATRIZ'; new assets have an empty original, and that difference
    // is not held against them.
    const struct {
        bool novo;
        const char* empresa;
        const char* original;
        const char* bem;
        RecusaBem esperada;
    } casos[] = {{false, "FILIAL", "MATRIZ", "MESA", RecusaBem::EmpresaAlterada},
                 {true, "OUTRA", "", "MESA", RecusaBem::EmpresaDesconhecida},
                 {true, "FILIAL", "", " ", RecusaBem::BemEmBranco},
                 {true, "FILIAL", "", "MESA", RecusaBem::Nenhuma},
                 {false, "MATRIZ", "MATRIZ", "MESA", RecusaBem::Nenhuma}};
    for (const auto& c : casos)
        EXPECT_EQ(ConfereBem(rede(), c.novo, QString::fromLatin1(c.empresa), QString::fromLatin1(c.original), QString::fromLatin1(c.bem)),
                  c.esperada)
            << c.empresa << '/' << c.bem;
}

TEST_F(BensBanco, AnAssetGoesWithItsOccurrencesOrNotAtAll) {
    if (!preparado()) return;
    // Both companies own a 'BE1', so a removal that matched on the number alone would also take
    // the occurrence 'd' of 'FILIAL'.
    banco().executa(QStringLiteral("insert into bens (empresa,numero,bem) values ('MATRIZ','BE1','MESA'),('FILIAL','BE1','CADEIRA');"
                                   "insert into bensdet (empresa,numero,descricao) values ('MATRIZ','BE1','a'),('MATRIZ','BE1','b'),"
                                   "('MATRIZ','BE1','c'),('FILIAL','BE1','d')"));
    const qint64 mesa = um(QStringLiteral("select recno from bens where bem='MESA'")).toLongLong();
    EXPECT_EQ(OcorrenciasDoBem(rede(), QStringLiteral("BE1"), QStringLiteral("MATRIZ")), 3);
    // A failure halfway leaves every row where it was.
    banco().executa(QStringLiteral("create trigger recusa before delete on bens for each row "
                                   "signal sqlstate '45000' set message_text='recusado'"));
    // The trigger refuses the delete on bens, so the occurrences must still be all four
    // afterwards, even if their own delete had already run.
    EXPECT_FALSE(ExcluiBem(rede(), mesa, QStringLiteral("BE1"), QStringLiteral("MATRIZ")));
    EXPECT_EQ(um(QStringLiteral("select count(*) from bensdet")), QStringLiteral("4"));
    banco().executa(QStringLiteral("drop trigger recusa"));
    // The same call succeeds once the trigger is gone, and it leaves the other company's asset and
    // occurrence untouched.
    EXPECT_TRUE(ExcluiBem(rede(), mesa, QStringLiteral("BE1"), QStringLiteral("MATRIZ")));
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(empresa,bem) from bens")), QStringList{QStringLiteral("FILIALCADEIRA")});
    EXPECT_EQ(banco().consulta(QStringLiteral("select descricao from bensdet")), QStringList{QStringLiteral("d")});
}

}  // namespace
