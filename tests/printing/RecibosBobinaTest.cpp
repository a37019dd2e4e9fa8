// The raw coil receipts (15-column margin, 12 and 16 cm, the exchange-line
// coil) and the 41-column thermal and generic 48-column receipts, against
// their golden files, on the counter sale of the test database.

#include "Golden.h"
#include "ReciboTeste.h"
#include "printing/LinhasRecibo.h"

namespace {

using namespace LinhaRecibo;

class BobinaTeste : public RecibosTeste {
protected:
    // The base SetUp may have returned early, so the database is checked again here.
    void SetUp() override {
        RecibosTeste::SetUp();
        if (!preparado()) return;
        // A global that one of the tests clears, so it is set anew each time.
        ClienteImpressao = QStringLiteral("JOSÉ DA SILVA");
    }
    // The letters run from A to Z and start over, so a slice that begins one place off shows a
    // different letter. Position 53, for example, holds B, since 53 is 2 x 26 + 1.
    static QString Endereco120() {
        QString e;
        for (int i = 0; e.size() < 120; ++i) e += QChar(u'A' + i % 26);
        return e;
    }
    static bool TemLinhaComecando(const QStringList& l, const QString& inicio) { return Indice(l, inicio) >= 0; }
};

TEST_F(BobinaTeste, TheMarginCoilSlicesTheCounterAddressIn53AndPrintsTheGoldenBytes) {
    balcao(QStringLiteral("cpf='123.456.789-09',cliente='CONSUMIDOR FINAL',endereco=") + Aspas(Endereco120()));
    const QStringList l = MontaBobina(doc());
    const int end = Indice(l, QStringLiteral("               End:"));
    ASSERT_GE(end, 0);
    // The 120 letters split into 53, 53 and 14. The following lines are indented by 19 columns,
    // the margin of 15 plus the 4 of "End:", so the address stays aligned.
    EXPECT_EQ(l[end], QStringLiteral("               End:") + Endereco120().left(53));
    EXPECT_EQ(l[end + 1], QString(19, u' ') + Endereco120().mid(53, 53));
    EXPECT_EQ(l[end + 2], QString(19, u' ') + Endereco120().mid(106));
    // SI switches ESC/P printers to condensed print. It stands in front of the margin on the
    // company line and counts as a character of the string.
    EXPECT_EQ(l[2].at(0), QChar(SI));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("bobina46-cpf.golden"), BytesDasLinhas(l)));
}

TEST_F(BobinaTeste, TheMarginCoilsPrintGrossDiscountAndNetOnOneLine) {
    // The stored total is net, so the gross amount on the receipt is 95 + 5 = 100,00.
    venda(QStringLiteral("JOSE DA SILVA"), 95, 5);
    const QString esperado = QStringLiteral("               Total: 100,00  Desconto: 5,00  Total Pagar: 95,00");
    EXPECT_TRUE(MontaBobina(doc()).contains(esperado));
    EXPECT_TRUE(MontaBobina16(doc()).contains(esperado));
    EXPECT_TRUE(MontaBobinaDiretoImpressora(QStringLiteral("Venda"), doc())
                    .contains(QStringLiteral("               Total: 100,00  Desconto: 5,00  Total a Pagar: 95,00")));
    // A string list's contains compares whole lines, so this also shows that the 12 cm coil prints
    // neither the gross total nor the left margin here.
    EXPECT_TRUE(MontaBobina12cm(doc()).contains(QStringLiteral("Desconto: 5,00  Total a Pagar: 95,00")));
    // With a discount of zero the line changes its form: one total, pushed to the right, and no
    // discount text.
    venda(QStringLiteral("JOSE DA SILVA"), 95, 0);
    EXPECT_TRUE(MontaBobina(doc()).contains(QString(47, u' ') + QStringLiteral("Total: 95,00")));
    EXPECT_TRUE(MontaBobina12cm(doc()).contains(QString(54, u' ') + QStringLiteral("Total a Pagar:     95,00")));
}

TEST_F(BobinaTeste, CounterAmountsOfZeroPrintNoPaymentLineAndTheOthersPrintTheirForms) {
    // No payment has been entered at the counter yet, so "Em " may not occur anywhere in the
    // joined text of the four coils. This has to run before the update below.
    for (const QStringList& l : {MontaBobina(doc()), MontaBobina12cm(doc()), MontaBobina16(doc()),
                                 MontaBobinaDiretoImpressora(QStringLiteral("Venda"), doc())})
        EXPECT_LT(l.join(u'\n').indexOf(QStringLiteral("Em ")), 0);
    // 0.004 is not zero in the database but rounds to 0,00 at two decimals, so it must count as no
    // payment. Only the 10 and the 15 may print, which the count of 2 below confirms.
    balcao(QStringLiteral("pagamento1=10,pagamento3=0.004,pagamento2=15,forma2='CARTÃO'"));
    const QStringList l = MontaBobina(doc());
    EXPECT_TRUE(l.contains(QStringLiteral("               Em Dinheiro  R$:10,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("               Em CARTÃO R$: 15,00")));
    EXPECT_EQ(l.join(u'\n').count(QStringLiteral("Em ")), 2);
    // The 12 cm coil removes the accents of the form.
    EXPECT_TRUE(MontaBobina12cm(doc()).contains(QStringLiteral("  Em CARTAO R$: 15,00")));
}

TEST_F(BobinaTeste, ALongCompanyNamePrintsWholeAfterTheMarginAndIsCutTo79On12cm) {
    const QString nome = QStringLiteral("COMERCIO DE MATERIAIS DE CONSTRUCAO E FERRAGENS DO RECONCAVO BAIANO E REGIAO LTDA ME");
    // The name has 84 characters. With 79 or fewer the cut would change nothing and the last
    // expectation would prove nothing.
    ASSERT_GT(nome.size(), 79);
    proceda().NomeEmpresa = nome;
    EXPECT_EQ(MontaBobina(doc())[2], QString(QChar(SI)) + QString(15, u' ') + nome);
    EXPECT_EQ(MontaBobina12cm(doc())[2], QString(QChar(SI)) + nome.left(79));
}

TEST_F(BobinaTeste, TheOtherCoilMembersMatchTheirGoldenFiles) {
    // Compared before the third item is added, so this golden file holds two items and the next
    // two hold three.
    EXPECT_TRUE(ConfereGolden(QStringLiteral("bobina46-direto.golden"),
                              BytesDasLinhas(MontaBobinaDiretoImpressora(QStringLiteral("Nota de Venda"), doc()))));
    // The line adds what the first two lack, a supplier code and a discount: 4.50 - 0.50 = 4.00.
    // The sale's total stays at 53.90 because item does not update it.
    item(QStringLiteral("1"), QStringLiteral("0003"), QStringLiteral("MACARRÃO"), 4.5, 0.5, 4, QString(),
         QStringLiteral("7891234567890"));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("bobina12cm.golden"), BytesDasLinhas(MontaBobina12cm(doc()))));
    balcao(QStringLiteral("cpf='123.456.789-09',cliente='CONSUMIDOR FINAL',endereco=") + Aspas(Endereco120()));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("bobina16-cpf.golden"), BytesDasLinhas(MontaBobina16(doc()))));
}

// ---- the exchange-line coil ----------------------------------------------------------------------

TEST_F(BobinaTeste, TheSignedCopyPrintsOnlyWhenTheSecondFormIsListed) {
    // The forms listed here decide the copies. The test goes through the second form listed, only
    // the third listed, and none listed.
    ConfigLocal.FormaPagamentoComprovante = QStringLiteral("CARTAO,CHEQUE");
    // The two payments add up to the sale: 20 + 33.90 = 53.90.
    balcao(QStringLiteral("pagamento2=20,forma2='CARTAO',pagamento3=33.9,forma3='CHEQUE'"));
    QList<QStringList> vias = MontaBobina12cmSemBarra(QStringLiteral("CaixaMI"), doc());
    ASSERT_EQ(vias.size(), 2);
    // The first copy feeds 10 lines more, past the tear bar.
    EXPECT_EQ(vias[0].size(), vias[1].size() + 10);
    EXPECT_EQ(vias[1].last(), Traco(48, u'*'));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("bobina-mi-segunda-via.golden"), BytesDasLinhas(vias[1])));
    // Only the third form listed: one copy, without the 10 feed lines.
    balcao(QStringLiteral("forma2='DINHEIRO'"));
    // The update named only forma2, so both amounts and the CHEQUE of the third form are still in
    // the row.
    vias = MontaBobina12cmSemBarra(QStringLiteral("CaixaMI"), doc());
    ASSERT_EQ(vias.size(), 1);
    EXPECT_EQ(vias[0].last(), Traco(48, u'*'));
    // Nothing listed: one copy with the 10 feed lines.
    ConfigLocal.FormaPagamentoComprovante.clear();
    vias = MontaBobina12cmSemBarra(QStringLiteral("CaixaMI"), doc());
    ASSERT_EQ(vias.size(), 1);
    EXPECT_EQ(vias[0].last(), QString());
    // Ten empty feed lines follow the row of asterisks, which puts it at position size - 11.
    EXPECT_EQ(vias[0][vias[0].size() - 11], Traco(48, u'*'));
}

TEST_F(BobinaTeste, ExchangeLinesAreMarkedOrLeftOffAndOtherVariantsPrintNothing) {
    // Only the detailed text carries the exchange tag. The receipt prints the tag in capitals and
    // in front of the description.
    item(QStringLiteral("1"), QStringLiteral("0009"), QStringLiteral("CAMISA POLO"), 50, 0, 50,
         QStringLiteral("CAMISA POLO [Troca]"));
    for (const char* v : {"CaixaMI", "CaixaCI"}) {
        const QList<QStringList> vias = MontaBobina12cmSemBarra(QString::fromLatin1(v), doc());
        ASSERT_EQ(vias.size(), 1) << v;
        EXPECT_EQ(vias[0].join(u'\n').count(QStringLiteral("[TROCA] CAMISA POLO")), 1) << v;
        EXPECT_TRUE(ConfereGolden(QStringLiteral("bobina-%1-troca.golden").arg(QString::fromLatin1(v).toLower()),
                                  BytesDasLinhas(vias[0])))
            << v;
    }
    // With the option on, the whole line has to go and not just its mark, so the search is for the
    // product's name.
    ConfigLocal.vendanotasimplesnaoimprimetroca = true;
    for (const char* v : {"CaixaMI", "CaixaCI"})
        EXPECT_LT(MontaBobina12cmSemBarra(QString::fromLatin1(v), doc())[0].join(u'\n').indexOf(QStringLiteral("CAMISA")),
                  0)
            << v;
    // A variant that is not handled gives an empty list rather than an empty copy. Taking element
    // 0, as above, is possible only for the two variants that print.
    EXPECT_TRUE(MontaBobina12cmSemBarra(QStringLiteral("CaixaTermica"), doc()).isEmpty());
}

TEST_F(BobinaTeste, WithoutACpfThe48ColumnCoilShowsTheCustomerTwice) {
    const QStringList mi = MontaBobina12cmSemBarra(QStringLiteral("CaixaMI"), doc())[0];
    // The count is of lines equal to the whole text. The 48-column CaixaMI coil repeats the
    // customer line when there is no CPF, and CaixaCI does not.
    EXPECT_EQ(mi.count(QStringLiteral("Cliente:JOSE DA SILVA")), 2);
    const QStringList ci = MontaBobina12cmSemBarra(QStringLiteral("CaixaCI"), doc())[0];
    EXPECT_EQ(ci.count(QStringLiteral("Cliente:JOSE DA SILVA")), 1);
    balcao(QStringLiteral("cpf='123.456.789-09',cliente='CONSUMIDOR FINAL',endereco=") + Aspas(Endereco120()));
    const QStringList comCpf = MontaBobina12cmSemBarra(QStringLiteral("CaixaMI"), doc())[0];
    EXPECT_EQ(comCpf.count(QStringLiteral("Cliente:JOSE DA SILVA")), 1);
    // This coil slices the address in 43, so the third slice starts at 2 x 43 = 86 and holds the
    // remaining 34 letters.
    EXPECT_TRUE(comCpf.contains(QStringLiteral("    ") + Endereco120().mid(86, 43)));
}

// ---- 41-column thermal and generic 48-column ------------------------------------------------------

TEST_F(BobinaTeste, TheThermal41TakesTheTitleOfTheWorkstationAndAddsTheChangeToCash) {
    // The finance row is tied to the sale by its document, which is the sale's number followed by
    // a suffix.
    banco().executa(QStringLiteral(
        "insert into recpag (empresa,documento,cliente,tipo,formapagamento,valorprevisto,valorreal,datavencimento) values"
        " ('LOJA','VN-00000001/24-F01','JOSE DA SILVA','4','DINHEIRO',20,20,'2024-03-10')"));
    const ReciboTexto r = MontaTermica41(QStringLiteral("Balcao"), doc(), QStringLiteral("recpag"), 5);
    EXPECT_TRUE(r.linhas.contains(CentroSemAcento(QStringLiteral("Nota de Balcão"), 41)));
    const int dinheiro = Indice(r.linhas, QStringLiteral("   Em DINHEIRO"));
    ASSERT_GE(dinheiro, 0);
    // The row holds 20 and the change is 5. The receipt shows what the customer handed over,
    // 25,00, and then the change on the next line.
    EXPECT_EQ(r.linhas[dinheiro], QStringLiteral("   Em DINHEIRO R$:25,00"));
    EXPECT_EQ(r.linhas[dinheiro + 1], QStringLiteral("   Troco: 5,00"));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("termica41-dinheiro-troco.golden"), BytesDasLinhas(r.linhas)));
    // Other titles print as they are given; Balcao above is turned into "Nota de Balcão".
    EXPECT_TRUE(MontaTermica41(QStringLiteral("Venda"), doc(), QString(), 0).linhas.contains(CentroSemAcento(QStringLiteral("Venda"), 41)));
}

TEST_F(BobinaTeste, NoFinanceRowsSayItInEachLayoutsWords) {
    // The finance table is named but has no row for this sale. That differs from an empty table
    // name, which makes the receipt fall back on the counter's amounts.
    const ReciboTexto r41 = MontaTermica41(QStringLiteral("Venda"), doc(), QStringLiteral("recpag"), 0);
    EXPECT_TRUE(r41.linhas.contains(QStringLiteral("   Sem fiananceiro associado")));
    const ReciboTexto r48 = MontaGenerica48Desc2Linhas(QStringLiteral("Caixa"), doc(), QStringLiteral("recpag"), 0);
    EXPECT_TRUE(r48.linhas.contains(QStringLiteral("    Pagamento não lançado ")));
    // Without the finance table the counter's amounts print instead.
    balcao(QStringLiteral("pagamento1=10"));
    // The change is added to the counter's cash as well: 10 + 2 = 12,00.
    EXPECT_TRUE(MontaTermica41(QStringLiteral("Venda"), doc(), QString(), 2)
                    .linhas.contains(QStringLiteral("   Em Dinheiro  R$:12,00")));
    EXPECT_TRUE(MontaGenerica48Desc2Linhas(QStringLiteral("Caixa"), doc(), QString(), 0)
                    .linhas.contains(QStringLiteral("             Em Dinheiro  R$:10,00")));
}

TEST_F(BobinaTeste, TheGenericReceiptTakesTheDecimalsForTheTotalOnlyAndListsCardsForTheTerm) {
    proceda().Decimais = QStringLiteral("3");
    ConfigLocal.FormaPagamentoComprovante = QStringLiteral("CARTAO CREDITO");
    // The amount is still to be received: the expected value is 53.9 and the received value 0. Its
    // form equals the one listed in the settings, and the receipt comes back with termo set.
    banco().executa(QStringLiteral(
        "insert into recpag (empresa,documento,cliente,tipo,formapagamento,valorprevisto,valorreal,datavencimento) values"
        " ('LOJA','VN-00000001/24-F01','JOSE DA SILVA','2','CARTAO CREDITO',53.9,0,'2024-04-10')"));
    const ReciboTexto r = MontaGenerica48Desc2Linhas(QStringLiteral("Caixa"), doc(), QStringLiteral("recpag"), 0);
    EXPECT_TRUE(r.linhas.contains(Direita(QStringLiteral("Total: 53,900"), 48)));
    // The items keep two decimals while the total above takes the three of the setting.
    EXPECT_TRUE(r.linhas.contains(QStringLiteral("2   |0001       |  UN   |         22,50|   45,00")));
    EXPECT_TRUE(r.termo);
    // DC2 ends on ESC/P printers the condensed print that SI starts.
    EXPECT_EQ(r.linhas[3].at(0), QChar(DC2));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("generica48-cartao.golden"), BytesDasLinhas(r.linhas)));
}

}  // namespace

#include "schema/EsquemaProdutos.h"
#include "schema/EsquemaUsuarios.h"

namespace {

// ---- Epson, credit-card slip, 10 cm coil -----------------------------------------------------------

TEST_F(BobinaTeste, TheEpsonCentresTheCompanyOn33AndTheTitleOn42) {
    // The company has 20 characters, so (33 - 20) / 2 = 6.5 is rounded down to 6 blanks.
    proceda().NomeEmpresa = QStringLiteral("MERCADINHO SAO JORGE");
    banco().executa(QStringLiteral("update configgrl set TituloCaixa='CUPOM DE VENDA BALCAO'"));
    ASSERT_EQ(proceda().NomeEmpresa.size(), 20);
    const QStringList l = MontaEpsonT20(doc(), 0);
    EXPECT_EQ(l[4], QString(6, u' ') + QStringLiteral("MERCADINHO SAO JORGE"));
    // The title has 21 characters: (42 - 21) / 2 = 10.5 gives 10 blanks. One letter less makes it
    // exactly 11, so the two cases together pin both the width and the rounding.
    EXPECT_EQ(l[8], QString(10, u' ') + QStringLiteral("CUPOM DE VENDA BALCAO"));
    banco().executa(QStringLiteral("update configgrl set TituloCaixa='CUPOM DE VENDA BALCA'"));
    EXPECT_EQ(MontaEpsonT20(doc(), 0)[8], QString(11, u' ') + QStringLiteral("CUPOM DE VENDA BALCA"));
}

TEST_F(BobinaTeste, TheEpsonAddsTheChangeToCashAndToACashRowInAnyCase) {
    // Cash entered at the counter is 50, and the change of 5 brings the printed line to 55,00.
    balcao(QStringLiteral("pagamento1=50"));
    QStringList l = MontaEpsonT20(doc(), 5);
    EXPECT_TRUE(l.contains(QStringLiteral("   Em Dinheiro  R$:55,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("   Troco: 5,00")));
    // Without a CPF: the customer and four lines, empty when there is no address.
    const int cliente = Indice(l, QStringLiteral("Cliente:JOSE DA SILVA"));
    ASSERT_GE(cliente, 0);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(l[cliente + k], QString());
    EXPECT_TRUE(ConfereGolden(QStringLiteral("epson-t20-balcao.golden"), BytesDasLinhas(l)));
    // The form is in lower case on purpose: it must still be recognised as cash, 20 + 5 = 25,00,
    // and print as it was stored.
    banco().executa(QStringLiteral(
        "insert into recpag (empresa,documento,cliente,tipo,formapagamento,valorprevisto,valorreal,datavencimento) values"
        " ('LOJA','VN-00000001/24-F01','JOSE DA SILVA','4','dinheiro',20,20,'2024-03-10')"));
    l = MontaEpsonT20(doc(), 5);
    EXPECT_TRUE(l.contains(QStringLiteral("   Em dinheiro R$:25,00")));
    balcao(QStringLiteral("cpf='123.456.789-09',cliente='CONSUMIDOR FINAL',endereco=") + Aspas(Endereco120()));
    l = MontaEpsonT20(doc(), 0);
    EXPECT_TRUE(l.contains(QStringLiteral("Nome :CONSUMIDOR FINAL")));
    EXPECT_TRUE(l.contains(QStringLiteral("Cpf / Cnpj :123.456.789-09")));
    // Slices of 38 letters: the third begins at 2 x 38 = 76.
    EXPECT_TRUE(l.contains(QStringLiteral("   ") + Endereco120().mid(76, 38)));
}

TEST_F(BobinaTeste, TheCardSlipSlicesTheAddressIn35AndTakesTheDecimalsForTheTotal) {
    proceda().Decimais = QStringLiteral("3");
    QString endereco;
    // 100 letters give slices of 35, 35 and 30, so the last one is shorter than the width.
    for (int i = 0; i < 100; ++i) endereco += QChar(u'a' + i % 26);
    balcao(QStringLiteral("cpf='123.456.789-09',cliente='CONSUMIDOR FINAL',pagamento2=53.9,forma2='CARTÃO CRÉDITO',"
                          "endereco=") + Aspas(endereco));
    const QStringList l = MontaBobinaCartao(doc(), 0);
    const int end = Indice(l, QStringLiteral("End:"));
    ASSERT_GE(end, 0);
    EXPECT_EQ(l[end], QStringLiteral("End:") + endereco.left(35));
    EXPECT_EQ(l[end + 1], QStringLiteral("    ") + endereco.mid(35, 35));
    EXPECT_EQ(l[end + 2], QStringLiteral("    ") + endereco.mid(70));
    EXPECT_TRUE(l.contains(QStringLiteral("       Total: 53,900")));
    // The narrow slip cuts the description after "ARROZ TIPO 1", and the item amounts stay at two
    // decimals although the total has three.
    EXPECT_TRUE(l.contains(QStringLiteral("2    ARROZ TIPO 1  22,50  45,00")));
    // The form was stored as CARTÃO CRÉDITO. The slip removes the accents and leaves only the
    // first letter of each word in capitals.
    EXPECT_TRUE(l.contains(QStringLiteral("       Em Cartao Credito R$: 53,90")));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("cartao-cpf.golden"), BytesDasLinhas(l)));
}

TEST_F(BobinaTeste, TheTenCentimetreCoilPrintsTheRegisterTheLocationAndTheCount) {
    // The common set-up does not create this table, and the location of a product comes from it.
    // Only product 0001 gets one, so the golden file covers items with and without it.
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "estoque")));
    banco().executa(QStringLiteral("insert into estoque (codigo,localizacao) values ('0001','CORREDOR 3')"));
    item(QStringLiteral("3"), QStringLiteral("0003"), QStringLiteral("SABÃO EM PÓ"), 10, 0, 30);
    // The customer is found by fantasia, which equals the name on the sale. The CPF holds just the
    // punctuation of its mask, which must count as empty and give way to the CNPJ.
    banco().executa(QStringLiteral(
        "insert into cliente (fantasia,nome,cpf,cgc,inscricaoestadual,endereco,numero,bairro,cep,cidade) values"
        " ('JOSE DA SILVA','JOSÉ DA SILVA ME','.   .   -','12.345.678/0001-95','123456','RUA A','10','CENTRO',"
        "'40000-000','SALVADOR')"));
    // The common set-up fixes the separate date and time but not this combined text.
    DataHoraAtual = QStringLiteral("10/03/2024 14:35:00");
    ConfigLocal.TituloCaixa = QStringLiteral("Nota de Venda");
    const QStringList l = MontaBobina10Cm(doc());
    EXPECT_TRUE(l.contains(QStringLiteral("CNPJ:12.345.678/0001-95")));
    EXPECT_TRUE(l.contains(QStringLiteral("INSC:123456")));
    EXPECT_LT(Indice(l, QStringLiteral("CPF:")), 0);
    // Razao Social is compared without accents: "JOSÉ DA SILVA ME" differs.
    EXPECT_TRUE(l.contains(QStringLiteral("Razao Social:JOSÉ DA SILVA ME")));
    // Each item has one line starting with its unit in brackets. The count printed below is also
    // of lines: the quantities 2, 1 and 3 would add up to 6.
    EXPECT_EQ(l.filter(QRegularExpression(QStringLiteral("^\\((UN)\\)"))).size(), 3);
    EXPECT_TRUE(l.contains(QStringLiteral("                                            Qtde Itens: 3")));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("bobina10cm-cnpj.golden"), BytesDasLinhas(l)));
}

// ---- the service voucher ---------------------------------------------------------------------------

class ComprovanteTeste : public BobinaTeste {
protected:
    // Adds a service order to the counter sale. Its three lines are an ordinary one, one marked R
    // as removed, and one without an end time. The total leaves the removed line out: 20 + 25 - 5
    // = 40.
    void SetUp() override {
        BobinaTeste::SetUp();
        if (!preparado()) return;
        for (const char* t : {"os", "osdet"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), t)));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "empresa")));
        banco().executa(QStringLiteral(
            "insert into os (empresa,numero,cliente,total,descontototal,observacao) values"
            " ('LOJA','OS-00000007/24','MARIA LAVANDERIA',40,5,'Não usar alvejante');"
            "insert into osdet (empresa,numero,qtde,detalhada,tipo,precovenda,total,terminoservico) values"
            " ('LOJA','OS-00000007/24',2,'CAMISA SOCIAL PASSADA','',10,20,'2024-03-12 17:00:00'),"
            " ('LOJA','OS-00000007/24',1,'CALCA REMOVIDA','R',15,15,'2024-03-15 10:00:00'),"
            " ('LOJA','OS-00000007/24',1,'VESTIDO LONGO','',25,25,null);"
            "insert into cliente (fantasia,nome,cpf,cgc,foneresidencial) values"
            " ('MARIA LAVANDERIA','MARIA LAVANDERIA','000.000.000-00','12.345.678/0001-95','(71) 3333-1111')"));
    }
};

TEST_F(ComprovanteTeste, RemovedLinesAndAnEqualNameAreLeftOffAndAZeroCpfGivesTheCnpj) {
    const QStringList l = MontaComprovanteServico(QStringLiteral("OS-00000007/24"), QStringLiteral("LOJA"));
    // The customer's nome and fantasia are the same here, so a separate company name would only
    // repeat the customer line.
    EXPECT_LT(Indice(l, QStringLiteral("Razao Social:")), 0);
    EXPECT_TRUE(l.contains(QStringLiteral("CNPJ:12.345.678/0001-95")));
    EXPECT_FALSE(l.contains(QStringLiteral("CALCA REMOVIDA")));
    EXPECT_TRUE(l.contains(QStringLiteral("VESTIDO LONGO")));
    EXPECT_TRUE(l.contains(QStringLiteral("Obs:Nao usar alvejante")));
    // The removed line ends on the 15th and the ordinary one on the 12th at 17:00, so a "15" in
    // this line can come only from the removed one.
    const int data = Indice(l, QStringLiteral("     Data e Hora:"));
    ASSERT_GE(data, 0);
    // The removed line's end time counts too: the latest of the order's lines.
    EXPECT_TRUE(l[data].contains(QStringLiteral("2024")) && l[data].contains(QStringLiteral("15"))) << l[data].toStdString();
    // The second line carries the clock time of the run. It is replaced as a whole by a fixed
    // text, the same one the golden file holds.
    QStringList semHora = l;
    semHora[1] = QStringLiteral("Data:10/03/2024              Hora:hh:mm:ss");
    EXPECT_TRUE(ConfereGolden(QStringLiteral("comprovante-servico.golden"), BytesDasLinhas(semHora)));
}

TEST_F(ComprovanteTeste, AnOrderWithoutEndTimesPrintsTheDateLabelAlone) {
    // Clears the end time of each line, so there is no latest one to print and the label stands
    // alone.
    banco().executa(QStringLiteral("update osdet set terminoservico=null"));
    // Turns both conditions of the previous test around: the name now differs from fantasia and
    // prints without accents, and a real CPF is printed although the CNPJ is still in the row.
    banco().executa(QStringLiteral("update cliente set nome='MARIA DAS GRAÇAS',cpf='123.456.789-09'"));
    const QStringList l = MontaComprovanteServico(QStringLiteral("OS-00000007/24"), QStringLiteral("LOJA"));
    EXPECT_TRUE(l.contains(QStringLiteral("     Data e Hora:")));
    EXPECT_TRUE(l.contains(QStringLiteral("Razao Social:MARIA DAS GRACAS")));
    EXPECT_TRUE(l.contains(QStringLiteral("CPF:123.456.789-09")));
}

}  // namespace

namespace {

// ---- letter-width receipts --------------------------------------------------------------------------

TEST_F(BobinaTeste, TheLetterReceiptsCutOrPadTheDescriptionByTheirWidth) {
    const QString descricao = QStringLiteral("PARAFUSO SEXTAVADO ACO INOX 10MM X 50MM");
    // The X is the 40th character. It must be missing from the 80-column receipt and present on
    // the compressed one.
    item(QStringLiteral("1"), QStringLiteral("0040"), descricao + u'X', 2, 0, 2);
    ASSERT_EQ(descricao.size() + 1, 40);
    const QStringList l80 = MontaCartaRapido(QStringLiteral("Nota de Venda"), doc());
    // The bars on both sides prove the cut at exactly 35 characters, the trailing blank included.
    EXPECT_TRUE(l80.join(u'\n').contains(u'|' + descricao.left(35) + u'|'));
    const QStringList l135 = MontaCartaRapidoComprimida(QStringLiteral("Nota de Venda"), QStringLiteral("VN-00000001/24"), doc());
    // The compressed layout pads instead of cutting: 40 characters and 16 blanks make a column of
    // 56.
    EXPECT_TRUE(l135.join(u'\n').contains(descricao + u'X' + QString(16, u' ') + QStringLiteral("|  UN ")));
    // A discount of 0: only the total, right-aligned.
    EXPECT_TRUE(l80.contains(Direita(QStringLiteral("Total a Pagar: 53,90"), 80)));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("carta-rapido-caixa.golden"), BytesDasLinhas(l80)));
    EXPECT_TRUE(ConfereGolden(QStringLiteral("carta-comprimida-caixa.golden"), BytesDasLinhas(l135)));
}

TEST_F(BobinaTeste, TheLetterReceiptListsOnlyTheCounterAmountsThatAreNotZero) {
    // The second amount rounds to 0,00, so its form must not appear even though it is filled in.
    balcao(QStringLiteral("pagamento1=10,pagamento2=0.004,forma2='CHEQUE'"));
    const QStringList l = MontaCartaRapido(QStringLiteral("Nota de Venda"), doc());
    EXPECT_EQ(l.join(u'\n').count(QStringLiteral("Em ")), 1);
    EXPECT_TRUE(l.contains(QStringLiteral("    Em Dinheiro  R$:10,00")));
    // The quotation's observation closes every receipt of this layout.
    EXPECT_EQ(l[l.size() - 6], QStringLiteral("Validade da proposta: 10 dias"));
}

TEST_F(BobinaTeste, TheSignatureLinesPrintOnlyWithTheWorkstationOption) {
    // Builds the receipt again on each call, so it sees the option as it stands at that moment.
    // The result is the position of the signature label, or -1 when it does not print.
    const auto assinatura = [this] {
        const QStringList l = MontaCartaRapidoComprimida(QStringLiteral("Pedido"), QStringLiteral("VN-00000001/24"), doc());
        return Indice(l, QString(QChar(SI)) + QStringLiteral("Assinatura    :"));
    };
    EXPECT_LT(assinatura(), 0);
    // This option is switched on by having its name in the list, not by a field of ConfigLocal.
    proceda().ListaConfigLocal << QStringLiteral("imprimeassinaturaclientecaixa");
    EXPECT_GE(assinatura(), 0);
    const QStringList l = MontaCartaRapidoComprimida(QStringLiteral("Pedido"), QStringLiteral("VN-00000001/24"), doc());
    // The line to sign on is above the label and has one underscore for each of the 13 characters
    // of the customer's name. Its 15 blanks match the width of "Assinatura    :", so the rule
    // starts where the label ends.
    EXPECT_EQ(l[assinatura() - 1], QString(QChar(SI)) + QString(15, u' ') + QString(13, u'_'));
    // With no name there are no underscores, but the line itself still prints with its margin.
    ClienteImpressao.clear();
    const QStringList vazio = MontaCartaRapidoComprimida(QStringLiteral("Pedido"), QStringLiteral("VN-00000001/24"), doc());
    EXPECT_TRUE(vazio.contains(QString(QChar(SI)) + QString(15, u' ')));
}

}  // namespace
