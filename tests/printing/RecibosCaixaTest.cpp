// The counter's 46- and 48-column receipts and the debt term, line by line
// against their golden files, on a sale written to the test database.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "printing/DespachoCaixa.h"
#include "printing/LinhasRecibo.h"
#include "printing/RecibosTermicos.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaMovimento.h"
#include "support/SqlTeste.h"
#include "Golden.h"
#include "TabelasCaixa.h"
#include "ReciboTeste.h"

namespace {

// These helpers are plain text functions, so the test uses TEST and no fixture: nothing here
// touches the database. The receipts' column arithmetic rests on them, and a change in one moves
// many golden files at once.
TEST(LinhaRecibo, ColumnsCutPadAndNumbersNeverTakeExponents) {
    using namespace LinhaRecibo;
    EXPECT_EQ(Texto(QStringLiteral("ABCDEFG"), 5), QStringLiteral("ABCDE"));
    EXPECT_EQ(Texto(QStringLiteral("AB"), 5), QStringLiteral("AB   "));
    // The width is a minimum, not a limit. "12,50" has 5 characters and gets 2 blanks on its left
    // to fill 7, while 12345678.9 keeps its 13 characters in a column of 7. -0.004 rounds to zero
    // and must lose its sign. 2.675 is stored in binary slightly below its decimal value, so
    // rounding the stored bits would give 2,67; the expected 2,68 needs rounding on the decimal
    // reading. 1e12 is the case where a general number format could switch to an exponent.
    struct Caso {
        double valor;
        int largura;
        const char* esperado;
    } casos[] = {
        {12.5, 7, "  12,50"},         {1234.5, 8, "1.234,50"},      {-0.004, 6, "  0,00"},
        {2.675, 6, "  2,68"},         {12345678.9, 7, "12.345.678,90"}, {1e12, 4, "1.000.000.000.000,00"},
    };
    for (const Caso& c : casos) EXPECT_EQ(NumeroColuna(c.valor, c.largura), QString::fromUtf8(c.esperado)) << c.valor;
    // Centring: (W - l) div 2 blanks; the thermal variant cuts and removes accents.
    EXPECT_EQ(Centro(QStringLiteral("ABC"), 10), QStringLiteral("   ABC"));
    // With 11 characters in a width of 10 there is no room for blanks, and the text comes back
    // whole: this variant does not cut.
    EXPECT_EQ(Centro(QStringLiteral("ABCDEFGHIJK"), 10), QStringLiteral("ABCDEFGHIJK"));
    // Six letters in a width of 11 give (11 - 6) div 2 = 2 blanks; the odd blank left over is not
    // added on the right.
    EXPECT_EQ(CentroSemAcento(QStringLiteral("Balcão"), 11), QStringLiteral("  Balcao"));
    // Control bytes count as characters of the column.
    EXPECT_EQ(Texto(QString(QChar(SI)) + QStringLiteral("ABCD"), 3).size(), 3);
    EXPECT_EQ(Quantidade(2), QStringLiteral("2"));
    EXPECT_EQ(Quantidade(2.5), QStringLiteral("2,5"));
    // The limit is half a cent: 0.004 would show as 0,00 and is not worth a line, 0.005 rounds up
    // to 0,01 and is.
    EXPECT_FALSE(ValorImprime(0.004));
    EXPECT_TRUE(ValorImprime(0.005));
}

// The direction of the search matters: the payment form's name is looked for inside the configured
// list, not the list's entries inside the name. The lists used here are already in upper case, as
// the settings hold them.
TEST(LinhaRecibo, TheTermFlagIsASubstringTestOnUpperCasedNames) {
    const QString lista = QStringLiteral("CREDIARIO LOJA,CHEQUE PRE");
    EXPECT_TRUE(FormaPedeTermo(QStringLiteral("crediario loja"), lista));
    // A short name inside a longer listed one raises it too (kept so: it
    // prints the term more often, never less).
    EXPECT_TRUE(FormaPedeTermo(QStringLiteral("Cheque"), lista));
    EXPECT_TRUE(FormaPedeTermo(QStringLiteral("LOJA"), lista));
    EXPECT_FALSE(FormaPedeTermo(QStringLiteral("CARTAO"), lista));
    // In Qt a string contains the empty string, so a form without a name would match any list if
    // it were not excluded on its own.
    EXPECT_FALSE(FormaPedeTermo(QString(), lista));
    EXPECT_FALSE(FormaPedeTermo(QStringLiteral("CHEQUE"), QString()));
}

// Without rows in the finance table and with no table named in the call, the payment comes from
// the counter row. The cash line shows what the customer handed over, not what the till kept: 10
// recorded plus 2,50 of change gives 12,50.
TEST_F(RecibosTeste, CashWithChangePrintsTheCashLineWithTheChangeAndThenTheChange) {
    balcao(QStringLiteral("pagamento1=10"));
    const ReciboTexto r = MontaTermica46(QStringLiteral("Venda"), doc(), QString(), 2.5, false);
    const int dinheiro = Indice(r.linhas, QStringLiteral("   Em Dinheiro"));
    // Indice answers with a negative number when no line matches. The ASSERT ends the test there,
    // since the next lines use the result as an index into the list.
    ASSERT_GE(dinheiro, 0);
    EXPECT_EQ(r.linhas[dinheiro], QStringLiteral("   Em Dinheiro  R$:12,50"));
    EXPECT_EQ(r.linhas[dinheiro + 1], QStringLiteral("   Troco: 2,50"));
    EXPECT_FALSE(r.termo);
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica46-dinheiro-troco.golden"), BytesDasLinhas(r.linhas)));
}

// Naming the finance table turns the counter row's cash off: the 10 recorded there must not
// appear, even though recpag has nothing for this sale. The change comes after the notice here,
// while the template receipt's payment text puts it before.
TEST_F(RecibosTeste, FinanceModeWithoutRowsSaysSoAndStillGivesTheChange) {
    balcao(QStringLiteral("pagamento1=10"));
    const ReciboTexto r = MontaTermica46(QStringLiteral("Venda"), doc(), QStringLiteral("recpag"), 2.5, false);
    const int sem = r.linhas.indexOf(QStringLiteral("   Sem fiananceiro associado"));
    ASSERT_GE(sem, 0);
    EXPECT_EQ(r.linhas[sem + 1], QStringLiteral("   Troco: 2,50"));
    EXPECT_LT(Indice(r.linhas, QStringLiteral("   Em Dinheiro")), 0);
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica46-sem-financeiro.golden"), BytesDasLinhas(r.linhas)));
}

TEST_F(RecibosTeste, ExchangeLinesPrintMarkedOrNotAtAllByOption) {
    // The exchanged article enters with a negative line total, -59.9, and carries the mark in its
    // detailed description.
    item(QStringLiteral("1"), QStringLiteral("0003"), QStringLiteral("CAMISA POLO AZUL TAMANHO M"), 59.9, 0, -59.9,
         QStringLiteral("CAMISA POLO [Troca]"));
    const ReciboTexto r = MontaTermica46(QStringLiteral("Venda"), doc(), QString(), 0, false);
    const int troca = Indice(r.linhas, QStringLiteral("1  |0003 |"));
    ASSERT_GE(troca, 0);
    // Quantity and code with their bars take the first 10 characters, so the description starts at
    // index 10. The mark and its blank use 8 of the 20 characters looked at, which leaves 12 for
    // "CAMISA POLO ".
    EXPECT_EQ(r.linhas[troca].mid(10, 20), QStringLiteral("[TROCA] CAMISA POLO "));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica46-troca.golden"), BytesDasLinhas(r.linhas)));
    // Switched on after the first receipt, so both are built from the same rows and the difference
    // of exactly one line can come from the option alone.
    ConfigLocal.vendanotasimplesnaoimprimetroca = true;
    const ReciboTexto sem = MontaTermica46(QStringLiteral("Venda"), doc(), QString(), 0, false);
    EXPECT_EQ(sem.linhas.size(), r.linhas.size() - 1);
    EXPECT_LT(Indice(sem.linhas, QStringLiteral("1  |0003 |")), 0);
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica46-troca-omitida.golden"), BytesDasLinhas(sem.linhas)));
}

TEST_F(RecibosTeste, ALongCounterAddressPrintsInWholeChunksWithNothingLostOrRepeated) {
    QString endereco;
    // The running digits make a lost or repeated character visible when the chunks are joined
    // again. The street's 21 characters plus 79 digits give the 100 asserted below.
    for (int i = 0; endereco.size() < 100; ++i) endereco += QString::number(i % 10);
    endereco = QStringLiteral("AV. SETE DE SETEMBRO ") + endereco.left(79);
    ASSERT_EQ(endereco.size(), 100);
    balcao(QStringLiteral("cpf='123.456.789-09', cliente='CONSUMIDOR FINAL', endereco=") + Aspas(endereco));
    const ReciboTexto r46 = MontaTermica46(QStringLiteral("Venda"), doc(), QString(), 0, false);
    const int ed = Indice(r46.linhas, QStringLiteral("Ed:"));
    ASSERT_GE(ed, 0);
    // Each line spends 3 characters on its label or indent and 38 on the address, so 100
    // characters fall into 38 + 38 + 24. The mid(3) takes the label or indent off before joining.
    EXPECT_EQ(r46.linhas[ed].mid(3) + r46.linhas[ed + 1].mid(3) + r46.linhas[ed + 2].mid(3), endereco);
    EXPECT_EQ(r46.linhas[ed].size(), 3 + 38);
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica46-endereco-100.golden"), BytesDasLinhas(r46.linhas)));
    const ReciboTexto r48 = MontaTermica48Desc2Linhas(QString(), doc(), QStringLiteral("recpag"), 0);
    const int end = Indice(r48.linhas, QStringLiteral("End:"));
    ASSERT_GE(end, 0);
    // The 48-column layout has a 4-character label and chunks of 43: 43 + 43 + 14 = 100.
    EXPECT_EQ(r48.linhas[end].mid(4) + r48.linhas[end + 1].mid(4) + r48.linhas[end + 2].mid(4), endereco);
    EXPECT_EQ(r48.linhas[end].size(), 4 + 43);
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica48-endereco-100.golden"), BytesDasLinhas(r48.linhas)));
}

TEST_F(RecibosTeste, TheSupplierCodeMemberBreaksTheDescriptionInLinesOf46AndDropsPast92) {
    // The fixture's own items go first, so that the two rows added below are the receipt's only
    // goods and the closing rule follows directly after the second one.
    banco().executa(QStringLiteral("delete from vendadet"));
    // The layout takes whatever the column holds; a wider column here shows
    // what it does with more than two lines' worth.
    banco().executa(QStringLiteral("alter table vendadet modify descricao varchar(120)"));
    // The lengths are chosen around the 46-column line: 60 characters need a full line and one of
    // 14, and 100 characters are 8 more than two full lines can hold.
    const QString d60 = QStringLiteral("PARAFUSO SEXTAVADO ACO INOX 304 M8 X 50MM CAIXA COM CEM UNID");
    const QString d100 = d60 + QStringLiteral(" EMBALAGEM REFORCADA PARA TRANSPORTE ATE");
    ASSERT_EQ(d60.size(), 60);
    ASSERT_EQ(d100.size(), 100);
    item(QStringLiteral("1"), QStringLiteral("0101"), d60, 10, 0, 10, QString(), QStringLiteral("FAB-778899"));
    item(QStringLiteral("1"), QStringLiteral("0102"), d100, 20, 0, 20, QString(), QStringLiteral("FAB-112233"));
    // The last argument selects the layout with the supplier's code, which moves the description
    // to lines of its own below the codes.
    const ReciboTexto r = MontaTermica46(QStringLiteral("Caixa"), doc(), QString(), 0, true);
    const int a = Indice(r.linhas, QStringLiteral("1   |0101   |FAB-778899"));
    ASSERT_GE(a, 0);
    EXPECT_EQ(r.linhas[a + 1], d60.left(46));
    EXPECT_EQ(r.linhas[a + 2], d60.mid(46));
    const int b = Indice(r.linhas, QStringLiteral("1   |0102   |FAB-112233"));
    ASSERT_GE(b, 0);
    EXPECT_EQ(r.linhas[b + 1] + r.linhas[b + 2], d100.left(92));
    // The rule directly after two description lines shows that no third line was started:
    // characters 93 to 100 are left out.
    EXPECT_EQ(r.linhas[b + 3], QStringLiteral("----------------------------------------------"));
    // "Caixa" takes the workstation's title.
    EXPECT_TRUE(r.linhas.contains(QStringLiteral("                Nota de Venda")));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica46-2linhas-descricao.golden"), BytesDasLinhas(r.linhas)));
}

TEST_F(RecibosTeste, ADiscountOfZeroPrintsOnlyTheTotal) {
    ReciboTexto r = MontaTermica46(QStringLiteral("Venda"), doc(), QString(), 0, false);
    // 28 blanks and the 18 characters of the total fill the 46 columns. With a discount the line
    // is made up differently, 16 blanks and 30 characters, but it ends at the same column.
    EXPECT_TRUE(r.linhas.contains(QString(28, u' ') + QStringLiteral("Total :      53,90")));
    EXPECT_LT(Indice(r.linhas, QStringLiteral("Desconto")), 0);
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica46-sem-desconto.golden"), BytesDasLinhas(r.linhas)));
    venda(QStringLiteral("JOSE DA SILVA"), 53.90, 6.10);
    r = MontaTermica46(QStringLiteral("Venda"), doc(), QString(), 0, false);
    EXPECT_TRUE(r.linhas.contains(QString(16, u' ') + QStringLiteral("Desconto: 6,10   Total : 53,90")));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica46-com-desconto.golden"), BytesDasLinhas(r.linhas)));
    // A negative discount is treated like none. The search runs over the joined text, so the word
    // would be found at whatever position of a line it stood.
    venda(QStringLiteral("JOSE DA SILVA"), 53.90, -1);
    r = MontaTermica46(QStringLiteral("Venda"), doc(), QString(), 0, false);
    EXPECT_LT(r.linhas.join(u'\n').indexOf(QStringLiteral("Desconto")), 0);
}

TEST_F(RecibosTeste, AUnitPriceWiderThanItsColumnPrintsEveryDigit) {
    banco().executa(QStringLiteral("delete from vendadet"));
    item(QStringLiteral("1"), QStringLiteral("9999"), QStringLiteral("MAQUINA INDUSTRIAL"), 12345678.90, 0, 12345678.90);
    venda(QStringLiteral("JOSE DA SILVA"), 12345678.90, 0);
    const ReciboTexto r = MontaTermica46(QStringLiteral("Venda"), doc(), QString(), 0, false);
    const int l = Indice(r.linhas, QStringLiteral("1  |9999 |"));
    ASSERT_GE(l, 0);
    // Amounts are not cut to keep the columns straight: both are 13 characters long and the line
    // grows to 57, past the paper's 46. A price with missing digits would be worse than a wrapped
    // line.
    EXPECT_EQ(r.linhas[l], QStringLiteral("1  |9999 |MAQUINA INDUSTRIAL |12.345.678,90|12.345.678,90"));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica46-preco-largo.golden"), BytesDasLinhas(r.linhas)));
}

TEST_F(RecibosTeste, PaymentRowsListPaidAndOpenAndRaiseTheTermOnlyForListedForms) {
    ConfigLocal.FormaPagamentoComprovante = QStringLiteral("CREDIARIO,CHEQUE");
    // The rows cover three cases: cash already paid, an open instalment with an accent in its
    // form's name, and a row marked DISTRIBUIDO. The last must be left out altogether; its form is
    // in the list above, so it would also raise the term if it were read.
    banco().executa(QStringLiteral(
        "insert into recpag (empresa,documento,cliente,tipo,formapagamento,valorprevisto,valorreal,datavencimento,"
        "tipolancamento) values ('LOJA','VN-00000001/24-F01','JOSE DA SILVA','4','DINHEIRO',20,20,'2024-03-10',''),"
        "('LOJA','VN-00000001/24-F02','JOSE DA SILVA','2','CREDIÁRIO',33.9,0,'2024-04-10',''),"
        "('LOJA','VN-00000001/24-F03','JOSE DA SILVA','2','CREDIARIO',99,0,'2024-04-10','DISTRIBUIDO')"));
    // The change of 5 is added to the cash row, 20 + 5 = 25,00, and leaves the other forms'
    // amounts as they are.
    ReciboTexto r = MontaTermica46(QStringLiteral("Venda"), doc(), QString(), 5, false);
    EXPECT_TRUE(r.linhas.contains(QStringLiteral("   Em DINHEIRO R$:25,00")));
    EXPECT_TRUE(r.linhas.contains(QStringLiteral(" Venc:10/04/2024  Em CREDIÁRIO R$:33,90")));
    EXPECT_LT(r.linhas.join(u'\n').indexOf(QStringLiteral("99,00")), 0);
    // "CREDIÁRIO" is not in the list as written; a paid cash row never asks for it.
    EXPECT_FALSE(r.termo);
    // With the accent in the list the open instalment now matches. The comparison does not remove
    // accents, so the settings must spell a form as the finance rows do.
    ConfigLocal.FormaPagamentoComprovante = QStringLiteral("CREDIÁRIO");
    r = MontaTermica46(QStringLiteral("Venda"), doc(), QString(), 5, false);
    EXPECT_TRUE(r.termo);
    // The receipt carries the customer's name along with the flag, so the term can be made out to
    // the same person.
    EXPECT_EQ(r.cliente, QStringLiteral("JOSE DA SILVA"));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica46-financeiro.golden"), BytesDasLinhas(r.linhas)));
    const ReciboTexto r48 = MontaTermica48Desc2Linhas(QStringLiteral("Pedido"), doc(), QStringLiteral("recpag"), 5);
    EXPECT_TRUE(r48.termo);
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica48-financeiro.golden"), BytesDasLinhas(r48.linhas)));
}

TEST_F(RecibosTeste, TheTermHas19LinesWithoutCodeAndActivityAnd21WithBoth) {
    // This customer has no row in the table, so code and activity stay unknown and their two lines
    // are left out rather than printed empty.
    QStringList t = TermoReconhecimentoDivida(QStringLiteral("VN-00000001/24"), QStringLiteral("NINGUEM CADASTRADO"));
    EXPECT_EQ(t.size(), 19);
    EXPECT_EQ(t[9], QStringLiteral("Ass:--------------------------------------------"));
    EXPECT_EQ(t[10], QStringLiteral("    NINGUEM CADASTRADO"));
    EXPECT_EQ(t[11], QString());
    EXPECT_TRUE(t[12].startsWith(QStringLiteral("Data   : 10/03/2024  Hora : 14:35")));
    // These four lines must fill the 48 columns exactly.
    for (int i : {1, 3, 5, 9}) EXPECT_EQ(t[i].size(), 48) << i;
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termo-sem-codigo-atividade.golden"), BytesDasLinhas(t)));
    const QString longo = QStringLiteral("COMERCIO DE MATERIAIS DE CONSTRUCAO E ACABAMENTOS FINOS LTDA");
    ASSERT_EQ(longo.size(), 60);
    banco().executa(QStringLiteral("insert into cliente (fantasia,codigo,atividade) values (") + Aspas(longo) +
                    QStringLiteral(",'C-0042','CONSTRUTORA')"));
    t = TermoReconhecimentoDivida(QStringLiteral("VN-00000001/24"), longo);
    EXPECT_EQ(t.size(), 21);
    // The name is cut to 45 characters behind an indent of 4, whereas the search for the customer
    // used all 60.
    EXPECT_EQ(t[10], QStringLiteral("    ") + longo.left(45));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termo-com-codigo-atividade.golden"), BytesDasLinhas(t)));
}

TEST_F(RecibosTeste, ACustomerNameWithQuoteAndBackslashPrintsAndIsFoundExactly) {
    // The doubled backslash is one character in the name. Quote and backslash both have a meaning
    // inside an SQL string, so the name has to be quoted when written and also when the receipt
    // and the term look for it.
    const QString nome = QStringLiteral("D'Ávila \\ x");
    venda(nome, 53.90, 0);
    // The second customer is a decoy whose name is the beginning of the first one's. Had the
    // search stopped at the blank or the backslash, "RUA ERRADA" and code C-8 would come out.
    banco().executa(QStringLiteral("insert into cliente (fantasia,endereco,bairro,numero,cidade,codigo,atividade) values (") +
                    Aspas(nome) + QStringLiteral(",'RUA DO CARMO','CENTRO','12','SALVADOR','C-7','VAREJO'),"
                                                 "('D''Ávila','RUA ERRADA','X','1','Y','C-8','Z')"));
    // A row written without a kind of entry is not a distribution's: it is listed.
    banco().executa(QStringLiteral("insert into recpag (empresa,documento,cliente,tipo,formapagamento,valorprevisto,"
                                   "valorreal,datavencimento) values ('LOJA','VN-00000001/24-F01',") +
                    Aspas(nome) + QStringLiteral(",'4','PIX',53.9,53.9,'2024-03-10')"));
    const ReciboTexto r = MontaTermica46(QStringLiteral("Venda"), doc(), QString(), 0, false);
    // The receipt's customer line drops the quote and the accent but keeps the backslash; the term
    // prints the name as typed.
    EXPECT_TRUE(r.linhas.contains(QStringLiteral("Cliente:DAvila \\ x")));
    EXPECT_TRUE(r.linhas.contains(QStringLiteral("End:RUA DO CARMO")));
    EXPECT_TRUE(r.linhas.contains(QStringLiteral("   Em PIX R$:53,90")));
    const QStringList t = TermoReconhecimentoDivida(QStringLiteral("VN-00000001/24"), nome);
    EXPECT_TRUE(t.contains(QStringLiteral("cód:C-7")));
    EXPECT_TRUE(t.contains(QStringLiteral("    ") + nome));
}

TEST_F(RecibosTeste, TheSevenCentimetreCoilListsCounterAmountsWithItsOwnIndent) {
    // The two amounts make up the sale's total, 50 + 3,90 = 53,90. The form is stored in accented
    // capitals and comes out as "Cartao Debito".
    balcao(QStringLiteral("pagamento1=50, pagamento2=3.9, forma2='CARTÃO DÉBITO'"));
    const QStringList l = MontaBobina7cm(doc(), 0);
    EXPECT_EQ(l.first(), QString());
    EXPECT_TRUE(l.contains(QStringLiteral("             Em Dinheiro  R$:50,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("             Em Cartao Debito R$: 3,90")));
    EXPECT_TRUE(l.contains(QStringLiteral("             Total: 53,90")));
    // The fifth line starts with a control byte, 0x12, which goes to the printer as part of the
    // text. The raw print's test looks for the same byte after four line ends.
    EXPECT_EQ(l[4].at(0), QChar(0x12));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("bobina7cm-linhas.golden"), BytesDasLinhas(l)));
}

// Comparisons differ from row to row, and the cases pin that down: " BOBINA " with blanks around
// it still reaches row 12, while " A5" and "A4 " miss theirs and fall to row 26, the one for
// unmatched papers. "OS" counts like "os", a forced paper beats the configured one, and "BOBINA 15
// cm" depends on the title as well. Since the first match wins, moving a row in the table can
// change the result.
TEST(DespachoCaixa, TheFirstMatchingRowWinsWithEachRowsOwnComparison) {
    struct Caso {
        const char* papel;
        const char* forcado;
        const char* tabela;
        const char* papelOs;
        const char* titulo;
        int linha;
    } casos[] = {
        {" BOBINA ", "", "venda", "", "", 12},
        {" A5", "", "venda", "", "", 26},
        {"A5", "", "venda", "", "", 7},
        {"A4 ", "", "venda", "", "", 26},
        {"CARTA", "", "venda", "", "", 8},
        {"BOBINA", "Térmica 48 colunas descrição em 2 linhas", "venda", "", "", 6},
        {"BOBINA", "", "os", "Bobina Térmica FastReport", "", 1},
        {"A5", "", "OS", "Bobina Térmica FastReport", "", 1},
        {"Bobina Térmica FastReport", "", "os", "", "", 26},
        {"Bobina Térmica FastReport", "", "venda", "", "", 4},
        {"BOBINA 15 cm", "", "venda", "", "Nota de Venda", 17},
        {"BOBINA 15 cm", "", "venda", "", "Orçamento", 26},
        {"BEMATECH - TERMICA", "", "venda", "", "", 14},
        {"BEMATECH - MP4200", "", "venda", "", "", 23},
        {"BEMATECH - MP4200 2 Linhas", "", "venda", "", "", 22},
        {"BOBINA 7 cm", "", "venda", "", "", 25},
        {"", "Bobina Térmica 48 colunas", "venda", "", "", 5},
        {"QUALQUER OUTRA", "", "venda", "", "", 26},
    };
    for (const Caso& c : casos) {
        // The five members are all strings, so two swapped values would still compile; keep the
        // order paper, forced paper, table, service-order paper, title.
        CondicaoDespacho d{QString::fromUtf8(c.papel), QString::fromUtf8(c.forcado), QString::fromUtf8(c.tabela),
                           QString::fromUtf8(c.papelOs), QString::fromUtf8(c.titulo)};
        EXPECT_EQ(EscolheLinhaDespacho(d).numero, c.linha) << c.papel << " / " << c.forcado << " / " << c.tabela;
    }
    // The condition is a temporary that is gone after this statement, while the reference is read
    // below. It must therefore refer to a row of the lasting table.
    const LinhaDespacho& os = EscolheLinhaDespacho({QStringLiteral("BOBINA"), {}, QStringLiteral("os"),
                                                    QStringLiteral("Bobina Térmica FastReport"), {}});
    EXPECT_EQ(os.argumento, QStringLiteral("Ordem de serviço"));
    // The dispatcher does not repeat this row for the configured copies.
    EXPECT_FALSE(os.vias);
}

TEST(DespachoCaixa, CopiesAreTheWholeNumberConfiguredAndAtLeastOne) {
    // The setting is free text in the database, so an empty field, a word, zero and a negative
    // number have to end in one copy instead of none.
    for (const char* v : {"", "0", "abc", "-2", "1"}) EXPECT_EQ(ViasConfiguradas(QString::fromLatin1(v)), 1) << v;
    EXPECT_EQ(ViasConfiguradas(QStringLiteral("3")), 3);
}

}  // namespace
