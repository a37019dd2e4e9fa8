// The sales screen's roll receipts and letters against their golden files,
// and the payment lines of its notes.
#include "printing/ImpressaoMovimento.h"
#include "Golden.h"

#include <gtest/gtest.h>

namespace {

// A complete sale that each test takes a fresh copy of and then alters. Its figures agree with
// each other: 2 x 22.50 + 8.90 = 53.90, and the two instalments, 23.90 + 30.00, give the same
// total. A change here alters the expected text of the golden files too.
MovimentoImpressao Venda() {
    MovimentoImpressao m;
    m.empresa = {QStringLiteral("LOJA DO CENTRO LTDA"), QStringLiteral("Rua das Flores, 100 - Centro"),
                 QStringLiteral("Salvador - BA  Fone (71) 3333-4444"), QStringLiteral("Pedido de Venda Número Único da Loja"),
                 QStringLiteral("R$"), 2};
    CabecalhoImpressao& h = m.cabecalho;
    h.empresa = QStringLiteral("LOJA");
    h.numero = QStringLiteral("VN-00000015/24");
    h.data = QStringLiteral("10/03/2024");
    h.cliente = QStringLiteral("JOSÉ DA SILVA");
    h.vendedor = QStringLiteral("MARIA JOSÉ");
    h.observacao = QStringLiteral("Entregar após as 14h");
    h.total = 53.9;
    h.tipo = QStringLiteral("1");
    LinhaImpressao a;
    a.tipo = QStringLiteral("1");
    a.codigo = QStringLiteral("0001");
    a.codigoFornecedor = QStringLiteral("AR-5");
    a.descricao = QStringLiteral("ARROZ TIPO 1 PACOTE 5KG");
    // The quantity is held twice, as text and as a number. Nothing in the structure ties the two
    // together, so set both when changing one.
    a.qtde = QStringLiteral("2");
    a.quantidade = 2;
    a.unidade = QStringLiteral("UN");
    a.precoVenda = 22.5;
    a.total = 45;
    a.localizacao = QStringLiteral("A-01");
    a.fornecedor = QStringLiteral("ATACADO");
    // The second item starts as a copy, so its kind, unit, location and supplier are those of the
    // first; only what differs is set below.
    LinhaImpressao b = a;
    b.codigo = QStringLiteral("0002");
    b.codigoFornecedor.clear();
    b.descricao = QStringLiteral("FEIJÃO CARIOCA 1KG");
    b.qtde = QStringLiteral("1");
    b.quantidade = 1;
    b.precoVenda = 8.9;
    b.total = 8.9;
    m.linhas = {a, b};
    ClienteMovimento& c = m.cliente;
    c.existe = true;
    c.nome = QStringLiteral("JOSÉ DA SILVA COMÉRCIO ME");
    c.fantasia = QStringLiteral("JOSÉ DA SILVA");
    c.cpf = QStringLiteral("123.456.789-09");
    c.foneResidencial = QStringLiteral("(71) 3333-1111");
    c.logradouro = QStringLiteral("Rua");
    c.endereco = QStringLiteral("São Bento");
    c.numero = QStringLiteral("12");
    c.bairro = QStringLiteral("Centro");
    c.cep = QStringLiteral("40000-000");
    c.cidade = QStringLiteral("Salvador");
    ParcelaImpressao p;
    p.empresa = QStringLiteral("LOJA");
    p.documento = QStringLiteral("VN-00000015/24-F01");
    p.tipo = QStringLiteral("2");
    p.vencimento = QStringLiteral("10/03/2024");
    p.pagamento = QStringLiteral("10/03/2024");
    p.forma = QStringLiteral("DINHEIRO");
    // Paid in full and in cash: the amounts with and without the charge of the payment form are
    // the same.
    p.previsto = p.previstoTaxa = 23.9;
    p.real = p.realTaxa = 23.9;
    ParcelaImpressao q = p;
    q.documento = QStringLiteral("VN-00000015/24-F02");
    q.vencimento = QStringLiteral("10/04/2024");
    // An empty payment date and nothing received make this instalment the open one, while the
    // first is paid, so the receipts have to show both wordings.
    q.pagamento.clear();
    q.forma = QStringLiteral("CARTÃO CRÉDITO");
    q.previsto = 30;
    // Kept different from previsto so that the output tells which of the two was printed; the
    // receipts are expected to show 31,25.
    q.previstoTaxa = 31.25;
    q.real = q.realTaxa = 0;
    m.parcelas = {p, q};
    m.dataAtual = QStringLiteral("12/03/2024");
    m.horaAtual = QStringLiteral("09:15:00");
    return m;
}

// Each line, the last one included, ends with LF, so an empty line at the end of a receipt still
// counts in the comparison.
QByteArray Bytes(const QStringList& linhas) {
    QByteArray b;
    for (const QString& l : linhas) b += l.toUtf8() + '\n';
    return b;
}

// Cases of both rolls, each against its golden file.
TEST(RecibosMovimento, RollReceiptsMatchTheirGoldenFiles) {
    // The name completes the golden file names, for example bobina10-venda.golden and
    // bobina12-venda.golden, and the function changes the standard sale for that case.
    struct Caso {
        const char* nome;
        std::function<void(MovimentoImpressao&)> muda;
    } casos[] = {
        {"venda", [](MovimentoImpressao&) {}},
        // Removed lines only: the titles, no item line, "Qtde Itens: 0".
        {"so-removidas",
         [](MovimentoImpressao& m) {
             for (auto& l : m.linhas) l.tipo = QStringLiteral("R");
             // With no item left the instalments are removed too, so no payments are printed for a
             // sale of nothing.
             m.parcelas.clear();
         }},
        // Long description and code; a discount; a price of 12.345.678,90.
        {"longa-desconto",
         [](MovimentoImpressao& m) {
             m.linhas[0].descricao = QStringLiteral("PARAFUSO SEXTAVADO INOX 3/8 X 2 POLEGADAS COM PORCA E ARRUELA LISA ZINCADA");
             m.linhas[0].codigo = QStringLiteral("123456789");
             m.linhas[1].precoVenda = 12345678.9;
             m.linhas[1].total = 12345678.9;
             m.cabecalho.desconto = 5;
             // Keeps the total in step with the items and the discount: 45.00 + 12345678.90 - 5.00
             // = 12345718.90.
             m.cabecalho.total = 12345718.9;
         }},
        // The name equal to the trade name; a CPF of zeros: the CNPJ branch.
        {"cnpj-mesmo-nome",
         [](MovimentoImpressao& m) {
             m.cliente.nome = m.cliente.fantasia;
             m.cliente.cpf = QStringLiteral("000.000.000-00");
             m.cliente.cgc = QStringLiteral("12.345.678/0001-95");
             m.cliente.inscricao = QStringLiteral("ISENTO");
         }},
        // A name that is not a customer prints only its name and seller.
        {"sem-cliente", [](MovimentoImpressao& m) { m.cliente = ClienteMovimento{}; }},
    };
    for (const Caso& c : casos) {
        // Built anew for each case, because a change left over from the one before would show up
        // in the next receipt.
        MovimentoImpressao m = Venda();
        c.muda(m);
        // Both rolls are checked with EXPECT, so a difference in one doesn't hide a difference in
        // the other or in later cases.
        EXPECT_TRUE(ConfereGolden(QStringLiteral("bobina10-%1.golden").arg(QLatin1String(c.nome)), Bytes(Bobina10(m))));
        EXPECT_TRUE(ConfereGolden(QStringLiteral("bobina12-%1.golden").arg(QLatin1String(c.nome)), Bytes(Bobina12(m))));
    }
}

// The rules the golden files hold, told apart.
TEST(RecibosMovimento, TheRollsCutTheirColumnsAndKeepEveryDigit) {
    MovimentoImpressao m = Venda();
    QStringList l = Bobina10(m);
    EXPECT_TRUE(l[3].startsWith(QChar(0x0F))) << "condensed print before the company name";
    // One control character, the left padding and the 19 letters of the company name: 1 + 23 + 19
    // = 43. The name is centred on 65 columns by padding on the left only.
    EXPECT_EQ(l[3].size(), 1 + (65 - 19) / 2 + 19);
    // The roll prints without accents, so the customer's JOSÉ and COMÉRCIO are expected as plain
    // letters.
    EXPECT_TRUE(l.contains(QStringLiteral("Razao Social:JOSE DA SILVA COMERCIO ME")));
    EXPECT_TRUE(l.contains(QStringLiteral("CPF:123.456.789-09")));
    EXPECT_TRUE(l.contains(QStringLiteral(" Vencimento:10/04/2024  Em CARTAO CREDITO R$:31,25"))) << "open: its due date";
    EXPECT_TRUE(l.contains(QStringLiteral("    Pago em DINHEIRO R$:23,90")));
    // 65 columns of text and, at most, the one control character that takes no room on the paper.
    for (const QString& x : l) EXPECT_LE(x.size(), 66) << x.toStdString();
    m.linhas[1].precoVenda = 12345678.9;
    m.linhas[1].total = 12345678.9;
    l = Bobina10(m);
    EXPECT_TRUE(l.join(u'\n').contains(QStringLiteral("|12.345.678,90|12.345.678,90"))) << "no exponent form";
    // With the legal name equal to the trade name the two rolls part ways: Bobina10 leaves the
    // line out and Bobina12 prints it all the same.
    m.cliente.nome = m.cliente.fantasia;
    EXPECT_FALSE(Bobina10(m).join(u'\n').contains(QStringLiteral("Razao Social:")));
    EXPECT_TRUE(Bobina12(m).contains(QStringLiteral("Razao Social:JOSE DA SILVA")));
    m.cabecalho.desconto = 0;
    // filter keeps the lines that contain the text, so this also proves that the total is printed
    // exactly once.
    const QStringList totais = Bobina10(m).filter(QStringLiteral("Total a Pagar: "));
    ASSERT_EQ(totais.size(), 1);
    EXPECT_FALSE(totais[0].contains(QStringLiteral("Desconto")));
}

TEST(RecibosMovimento, LettersMatchTheirGoldenFilesAndCutOnlyTheDescription) {
    MovimentoImpressao m = Venda();
    // A discount per unit, not on the whole line: the second letter below shows the price as 22.50
    // - 2.50 = 20.00 each.
    m.linhas[0].vlDesconto = 2.5;
    EXPECT_TRUE(ConfereGolden(QStringLiteral("carta-rapido.golden"), Bytes(CartaRapido(m, QStringLiteral("Orçamento Nº")))));
    m.cabecalho.desconto = 5;
    m.cliente.referencia = QStringLiteral("Próximo à praça da matriz, portão azul com grade de ferro");
    EXPECT_TRUE(ConfereGolden(QStringLiteral("carta-comprimida.golden"), Bytes(CartaRapidaComprimida(m))));

    MovimentoImpressao n = Venda();
    n.linhas[0].vlDesconto = 2.5;
    n.linhas[0].descricao = QStringLiteral("DESCRIÇÃO MUITO LONGA DE UM PRODUTO QUALQUER DO ESTOQUE");
    n.linhas[1].codigo = QStringLiteral("COD-MUITO-LONGO");
    const QStringList l = CartaRapido(n, QString());
    // Centring pads on the left only: on a line of 80 columns a title without text leaves (80 - 0)
    // / 2 = 40 spaces.
    EXPECT_EQ(l[7], QString(40, u' ')) << "a kind outside the title groups: an empty centred title";
    const QStringList itens = l.filter(QStringLiteral("|0001"));
    ASSERT_EQ(itens.size(), 1);
    // The long description is cut, so the line keeps its full width of 80 and the columns after it
    // stay aligned.
    EXPECT_EQ(itens[0].size(), 80);
    EXPECT_TRUE(itens[0].contains(QStringLiteral("|DESCRICAO MUITO LONGA DE UM PRODUTO|"))) << "cut to 35";
    EXPECT_TRUE(itens[0].contains(QStringLiteral("|   20,00|"))) << "the unit price net of its discount";
    const QStringList longo = l.filter(QStringLiteral("|COD-MUITO-LONGO|"));
    ASSERT_EQ(longo.size(), 1);
    // The code has 15 characters and is never cut, since it identifies the product. The line grows
    // from 80 to 84, so the column itself holds 11.
    EXPECT_EQ(longo[0].size(), 84) << "a long code widens the line";
}

// The A5 note's walk over the receivables and the memo's height.
TEST(RecibosMovimento, TheA5PaymentWalkListsTheKindsRowsAndStopsAtAnotherDocument) {
    MovimentoImpressao m = Venda();
    // The note number gives the walk a second way to recognise an instalment: by the sale's own
    // number or by the note's, as in 123-F01.
    m.cabecalho.nf = QStringLiteral("123");
    ParcelaImpressao nota = m.parcelas[1];
    nota.documento = QStringLiteral("123-F01");
    ParcelaImpressao vn = nota;
    vn.documento = QStringLiteral("VN-123-F01");
    ParcelaImpressao pagar = m.parcelas[0];
    pagar.tipo = QStringLiteral("1");
    // The order matters. The payable is passed over, the note's instalment is listed, and
    // VN-123-F01, which belongs to neither number, ends the walk. The last entry is one of this
    // sale's own and would make a third line if the walk merely skipped the foreign one.
    std::vector<ParcelaImpressao> lista = {m.parcelas[0], pagar, nota, vn, m.parcelas[1]};
    const QStringList l = LinhasPagamentoA5(m.cabecalho, lista, QStringLiteral("R$"));
    ASSERT_EQ(l.size(), 2) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[0], QStringLiteral("Pag Efetivado :VN-00000015/24-F01  Venc:10/03/2024  R$:23,90  Pago:10/03/2024  R$:23,90  "
                                   "DINHEIRO  Doc:"));
    // The open line carries the amount with the charge, 31,25 and not 30,00, and ends with room
    // for a document number instead of a payment.
    EXPECT_EQ(l[1], QStringLiteral("Pag a Vencer  :123-F01  Venc:10/04/2024  R$:31,25  CARTÃO CRÉDITO  Doc.:"));
    // A purchase lists payables only.
    m.cabecalho.tipo = QStringLiteral("2");
    // The same two entries as above with the roles exchanged: for a purchase the entry of tipo "1"
    // is listed and the one of tipo "2" is passed over.
    EXPECT_EQ(LinhasPagamentoA5(m.cabecalho, {m.parcelas[0], pagar}, QStringLiteral("R$")).size(), 1);
    // Seven payments and three lines of observation; two and none.
    EXPECT_EQ(AlturaMemoA5(8, 3), 264);
    EXPECT_EQ(AlturaMemoA5(3, 0), 90);
    // The A4 notes' line: open ends with the document, paid goes on.
    EXPECT_TRUE(LinhaPagamentoA4(m.parcelas[1], QStringLiteral("R$")).endsWith(QStringLiteral("  Doc.:")));
    EXPECT_TRUE(LinhaPagamentoA4(m.parcelas[0], QStringLiteral("R$")).endsWith(QStringLiteral("  Pago:10/03/2024  R$:23,90")));
}

}  // namespace
