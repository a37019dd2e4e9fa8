// The finance print panel's menu, the listings' layouts and their scratch
// rows on the test server.

#include "finance/AmbienteContas.h"

#include "finance/ListagensContas.h"
#include "schema/EsquemaTemporarias.h"

using namespace ListagensContas;

// Checks what the finance print panel offers and what its listings print. The menu and layout
// tests call plain functions and need no database. The tests on this fixture open a list, let
// PreencheRecPagTp copy its rows to the scratch table recpagtp and read that table back.
// AtrasoMedioRomaneio works on the rows already in that table, so it has to come after the
// filling.
class ListagensTeste : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The scratch table is created from the program's own declaration, so the tests follow its
        // real columns.
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\recpagtp")));
        banco().executa(QStringLiteral("alter table cliente add Endereco varchar(60), add EnderecoCob varchar(60),"
                                       " add FoneComercial varchar(20), add FoneResidencial varchar(20)"));
        // JOAO has an empty billing address and no business phone, which forces the fallback to
        // Endereco and FoneResidencial.
        banco().executa(QStringLiteral("update cliente set Endereco='RUA A',EnderecoCob='',FoneResidencial='7133' where fantasia='JOAO'"));
    }
};

TEST(ListagensMenu, ItemsByEntryTypeAndTheSelectedOnlyBox) {
    // The second argument holds the names of additional models, which must appear after the
    // built-in items.
    const QStringList receber = ItensImpressao(QStringLiteral("2"), {QStringLiteral("Meu Modelo")});
    EXPECT_TRUE(receber.contains(QStringLiteral("Fatura")));
    EXPECT_TRUE(receber.contains(QStringLiteral("Romaneio de Cobrança")));
    EXPECT_FALSE(receber.contains(QStringLiteral("Cópia de Cheque")));
    EXPECT_EQ(receber.first(), QStringLiteral("Compromisso de depósito"));
    EXPECT_EQ(receber.last(), QStringLiteral("Meu Modelo"));
    // The invoice item belongs to receivables and must be missing from the payables menu.
    EXPECT_FALSE(ItensImpressao(QStringLiteral("1")).contains(QStringLiteral("Fatura")));
    // The totals item names the counterpart of the type: customer for 8, salesperson for 6.
    EXPECT_TRUE(ItensImpressao(QStringLiteral("8")).contains(QStringLiteral("Total por cliente")));
    EXPECT_TRUE(ItensImpressao(QStringLiteral("6")).contains(QStringLiteral("Total por vendedor")));
    // These items have no box for printing only the selected rows. The additional model is
    // recognised because its name is passed in the list.
    for (const char* i : {"Cópia de Cheque", "Fatura", "Total por cliente", "Meu Modelo"})
        EXPECT_FALSE(OfereceApenasSelecionados(QString::fromUtf8(i), {QStringLiteral("Meu Modelo")})) << i;
    EXPECT_TRUE(OfereceApenasSelecionados(QStringLiteral("Listagem de Boletos Emitidos")));
    // An empty filter description is replaced by the text for the whole file, and the note about
    // selected rows is appended to it.
    EXPECT_EQ(SubtituloListagem(QString(), true), QStringLiteral("Todo o Arquivo (apenas selecionados)"));
    EXPECT_EQ(SubtituloListagem(QStringLiteral("Empresa: MATRIZ"), false), QStringLiteral("Empresa: MATRIZ"));
}

TEST(ListagensMenu, LayoutsByKindAndEntryType) {
    const Layout s2 = LayoutListagem(QStringLiteral("CprSintetico"), QStringLiteral("2"), QStringLiteral("Contas a Receber"), QStringLiteral("R$"));
    EXPECT_EQ(s2.titulo, QStringLiteral("Listagem Sintética de Contas a Receber"));
    // Columns 9 and 10 are indexed below, so a wrong count has to stop the test first.
    ASSERT_EQ(s2.colunas.size(), 11);
    EXPECT_EQ(s2.colunas[9].titulo, QStringLiteral("Forma Pag"));
    EXPECT_EQ(s2.colunas[9].largura, 60);
    EXPECT_EQ(s2.colunas[10].titulo, QStringLiteral("Corrigido"));
    // value(1) gives an empty total when there is no second one, so a missing total fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(s2.totais.value(1).rotulo, QStringLiteral("Corrigido:"));
    EXPECT_EQ(s2.totais.value(1).campo, QStringLiteral("corrigido"));
    const Layout s1 = LayoutListagem(QStringLiteral("CprSintetico"), QStringLiteral("1"), QStringLiteral("Contas a Pagar"), QStringLiteral("R$"));
    EXPECT_EQ(s1.colunas[1].titulo, QStringLiteral("Fornecedor"));
    // The payment form column is 130 wide for payables but 60 for receivables, whose layout also
    // has the Corrigido column.
    EXPECT_EQ(s1.colunas[9].largura, 130);
    EXPECT_EQ(s1.totais.value(1).rotulo, QStringLiteral("Total Real:"));
    EXPECT_FALSE(LayoutListagem(QStringLiteral("CprSinteticoSemQuebrar"), QStringLiteral("1"), QString(), QString()).quebraTexto);
    // The history layout has two totals for paid entries and a single forecast total for open
    // ones. The blanks after the colon are part of the label.
    const Layout h3 = LayoutListagem(QStringLiteral("CprHistorico"), QStringLiteral("3"), QStringLiteral("Contas Pagas"), QStringLiteral("R$"));
    ASSERT_EQ(h3.totais.size(), 2);
    EXPECT_EQ(h3.totais[1].rotulo, QStringLiteral("Total Real..:   "));
    const Layout h1 = LayoutListagem(QStringLiteral("CprHistorico"), QStringLiteral("1"), QString(), QString());
    ASSERT_EQ(h1.totais.size(), 1);
    EXPECT_EQ(h1.totais[0].rotulo, QStringLiteral("Total Previsto..:   "));
    // Type 8 heads its counterpart column Cliente, where payables use Fornecedor.
    EXPECT_EQ(LayoutListagem(QStringLiteral("CprSintetico"), QStringLiteral("8"), QString(), QString()).colunas[1].titulo,
              QStringLiteral("Cliente"));
    EXPECT_EQ(LayoutListagem(QStringLiteral("Romaneio de Cobrança"), QStringLiteral("2"), QString(), QString()).colunas[1].titulo,
              QStringLiteral("Centro de Resultado"));
    EXPECT_TRUE(LayoutListagem(QStringLiteral("Boletos Emitidos"), QStringLiteral("2"), QString(), QString()).doRecPag);
}

TEST_F(ListagensTeste, ScratchRowsOfTheListWithTheCounterpartsAddressAndPhone) {
    const QString a = entrada(QStringLiteral("2"), 100, QDate(2024, 3, 5));
    entrada(QStringLiteral("2"), 50, QDate(2024, 3, 6));
    // NINGUEM has no customer row, so the copy must keep the entry and leave address and phone
    // blank.
    banco().executa(QStringLiteral("insert into recpag (Tipo,Cliente,ValorPrevisto) values ('2','NINGUEM',1)"));
    lista(QStringLiteral("2"));
    EXPECT_EQ(PreencheRecPagTp(modulo->RecPag, QStringLiteral("2"), false, {}), 3);
    // Both entries of JOAO were copied and carry the same address, so one row is enough.
    EXPECT_EQ(um(QStringLiteral("select concat(endereco,'|',telefone) from recpagtp where cliente='JOAO' limit 1")),
              QStringLiteral("RUA A|7133"));
    // With a null in either column concat would give null, so the brackets prove that the columns
    // hold empty strings.
    EXPECT_EQ(um(QStringLiteral("select concat('[',endereco,'|',telefone,']') from recpagtp where cliente='NINGUEM'")),
              QStringLiteral("[|]"));
    // Only the marked ones, and none when nothing is marked.
    EXPECT_EQ(PreencheRecPagTp(modulo->RecPag, QStringLiteral("2"), true, {}), 0);
    // The three rows of the first filling are gone although the second call copied none: the table
    // is emptied before it is known whether anything is marked.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpagtp")), QStringLiteral("0"));
    EXPECT_EQ(PreencheRecPagTp(modulo->RecPag, QStringLiteral("2"), true, {a}), 1);
}

// The two settled entries were paid 10 and 20 days after they fell due, so the average delay is
// (10 + 20) / 2 = 15. It is stored as a positive number in ate7.
TEST_F(ListagensTeste, RouteSheetAverageDelayIsPositive) {
    // Both payments lie 30 days in the past, and the due dates are counted back from that day.
    const QDate d = hoje.addDays(-30);
    banco().executa(QStringLiteral("insert into recpag (Tipo,Cliente,ValorPrevisto,ValorReal,DataVencimento,DataPagamento) values "
                                   "('4','JOAO',10,10,") + DataSqlTeste(d.addDays(-10)) + u',' + DataSqlTeste(d) + QStringLiteral("),"
                                   "('4','JOAO',10,10,") + DataSqlTeste(d.addDays(-20)) + u',' + DataSqlTeste(d) + u')');
    // The open entry gives JOAO a row in the list and so in recpagtp. The settled ones are of type
    // 4 and do not enter this list.
    entrada(QStringLiteral("2"), 100, hoje);
    lista(QStringLiteral("2"));
    PreencheRecPagTp(modulo->RecPag, QStringLiteral("2"), false, {});
    EXPECT_TRUE(AtrasoMedioRomaneio(hoje));
    EXPECT_EQ(um(QStringLiteral("select ate7 from recpagtp")).toDouble(), 15);
}
