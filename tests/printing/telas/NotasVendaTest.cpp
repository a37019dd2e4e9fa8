// The sales-note page layouts, read back from the PDF they print.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "printing/telas/NotasVenda.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaMovimento.h"
#include "schema/EsquemaProdutos.h"
#include "support/PastaTeste.h"
#include "support/SqlTeste.h"

#include <QImage>
#include <QProcess>

namespace {

// Prints the report to the given path and has pdftotext write the text to standard output (the
// "-"). simplified() turns each run of blanks and line ends into one blank, so an expectation can
// span neighbouring cells, such as "100,00 10,00 90,00".
QString TextoNota(Relatorio& r, const QString& caminho) {
    // Laid out as the runners do it (the layout completes itself then).
    r.prepara();
    // EXPECT and not ASSERT, because ASSERT returns without a value and compiles only in a void
    // function. After a failed write the function goes on, and the caller's own text checks run on
    // whatever was extracted.
    EXPECT_TRUE(r.gravaPdf(caminho));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {caminho, QStringLiteral("-")});
    // Waits at most 30 seconds and does not look at the outcome. If the tool cannot be started the
    // text is empty, which shows up as failures of the checks for text that must be present.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Gives each test one sale with one line, one customer and one supplier, plus helpers that build a
// note over them and print it. The tests vary the globals, the rows or the component texts and
// then compare the printed text.
class NotasTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A return inside the base SetUp does not stop this one, so the state has to be asked for
        // before any table is created.
        if (!preparado()) return;
        for (const char* t : {"venda", "vendadet", "os", "osdet"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), t)));
        for (const char* t : {"cliente", "fornec"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), t)));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "dolar")));
        // The tests overwrite some of these globals (the currency, the country, the Angola label).
        // Setting them again before each test keeps one test's values out of the next.
        proceda().NomeEmpresa = QStringLiteral("LOJA DO CENTRO LTDA");
        proceda().Moeda = QStringLiteral("R$");
        proceda().GlobalPais = QStringLiteral("BRASIL");
        ConfigGlobal.titulovendedor.clear();
        ConfigGlobal.AngolaNif.clear();
        // The amounts agree with each other: 2 x 50 makes the line's 100, and the sale holds 90
        // after a discount of 10. The customer has both a CPF and a CNPJ, so a test can tell which
        // of them a layout prints; the supplier row fills only the CNPJ.
        banco().executa(QStringLiteral(
            "insert into venda (empresa,numero,cliente,vendedor,total,descontototal,data,nf) values "
            "('LOJA','VN-00000001/24','JOSE DA SILVA','MARIA',90,10,'2024-03-10','123');"
            "insert into vendadet (empresa,numero,qtde,codigo,descricao,detalhada,unidade,precovenda,total,desconto,acrescimo)"
            " values ('LOJA','VN-00000001/24',2,'0001','ARROZ','ARROZ TIPO 1 5KG','UN',50,100,0,0);"
            "insert into cliente (fantasia,nome,cpf,cgc,endereco,numero,cidade,cep) values"
            " ('JOSE DA SILVA','JOSÉ DA SILVA ME','123.456.789-09','12.345.678/0001-95','RUA A','10','SALVADOR','40000-000');"
            "insert into fornec (fantasia,nome,cgc,endereco,cidade) values ('ATACADO','ATACADO SA','98.765.432/0001-10',"
            "'AV B','FEIRA')"));
    }
    // Builds an A4 note with its three queries open. The defaults take the customer; passing
    // "fornec" and a supplier's name puts a supplier row behind the same Cliente query, which is
    // how a test gets a supplier document.
    TNotaSimplesA4* notaA4(const QString& tabelaCliente = QStringLiteral("cliente"), const QString& nome = QStringLiteral("JOSE DA SILVA")) {
        auto* n = new TNotaSimplesA4;
        // The fixture owns the note from here on. The returned pointer stays valid until the test
        // ends, even when a second call makes the vector grow, because only the unique_ptrs move
        // and not the notes.
        notas_.emplace_back(n);
        n->Venda.setSql(QStringLiteral("select * from venda where numero='VN-00000001/24'"));
        n->ImpTmp.setSql(QStringLiteral("select * from vendadet where numero='VN-00000001/24'"));
        n->Cliente.setSql(QStringLiteral("select * from ") + tabelaCliente + QStringLiteral(" where fantasia=") + Aspas(nome));
        EXPECT_TRUE(n->Venda.abre() && n->ImpTmp.abre() && n->Cliente.abre());
        // This layout gets its totals as ready texts from whoever opens it, so the helper plays
        // that part with figures that match the rows: 100,00 less 10,00 leaves 90,00.
        n->c(QStringLiteral("Soma")).texto = QStringLiteral("100,00");
        n->c(QStringLiteral("Desconto")).texto = QStringLiteral("10,00");
        n->c(QStringLiteral("Liquido")).texto = QStringLiteral("90,00");
        n->c(QStringLiteral("Ipi")).texto = QStringLiteral("0,00");
        return n;
    }
    // The counter is raised before use, so a test that prints twice writes nota1.pdf and then
    // nota2.pdf and never reads back an earlier print.
    QString pdf(Relatorio& r) { return TextoNota(r, pasta_.caminho(QStringLiteral("nota%1.pdf").arg(++n_))); }

    PastaTeste pasta_;
    int n_ = 0;
    std::vector<std::unique_ptr<NotaPagina>> notas_;
};

// The customer has both documents, so finding the CNPJ together with the absence of "CPF:" proves
// the precedence. The tax caption is checked both ways: gone with "0,00", present with "4,50".
TEST_F(NotasTeste, TheA4NoteShowsCnpjOverCpfHidesAZeroIpiAndPrintsTheLines) {
    TNotaSimplesA4* n = notaA4();
    const QString t = pdf(n->relatorio);
    for (const char* s : {"CNPJ: 12.345.678/0001-95", "JOSÉ DA SILVA ME", "RUA A 10", "ARROZ TIPO 1 5KG", "Preço R$",
                          "Pagar R$", "Outros Desc.R$:", "100,00", "90,00", "Data Recebimento:", "Aceite do Cliente:",
                          "Vendedor:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("CPF:")));
    EXPECT_FALSE(t.contains(QStringLiteral("Total de Ipi")));
    // A second note over the same rows, differing only in the Ipi text, so the caption that now
    // appears can come from nothing else.
    n = notaA4();
    n->c(QStringLiteral("Ipi")).texto = QStringLiteral("4,50");
    const QString comIpi = pdf(n->relatorio);
    EXPECT_TRUE(comIpi.contains(QStringLiteral("Total de Ipi R$:")) && comIpi.contains(QStringLiteral("4,50"))) << comIpi.toStdString();
}

// The supplier row is reached through the Cliente query by changing its table. The receipt date
// and the customer's acceptance must then disappear, while the CNPJ is still printed.
TEST_F(NotasTeste, ASupplierDocumentHasNoReceiptLineAndTheCurrencyNamesTheColumns) {
    // Set before the note is built and printed, so the column captions "Preço" and "Pagar" have to
    // pick up the new currency instead of the fixture's R$.
    proceda().Moeda = QStringLiteral("US$");
    TNotaSimplesA4* n = notaA4(QStringLiteral("fornec"), QStringLiteral("ATACADO"));
    const QString t = pdf(n->relatorio);
    EXPECT_FALSE(t.contains(QStringLiteral("Data Recebimento")));
    EXPECT_FALSE(t.contains(QStringLiteral("Aceite do Cliente")));
    EXPECT_TRUE(t.contains(QStringLiteral("CNPJ: 98.765.432/0001-10")));
    EXPECT_TRUE(t.contains(QStringLiteral("Preço US$")));
    EXPECT_TRUE(t.contains(QStringLiteral("Pagar US$")));
}

// Checks the same country rule on two layouts: the number stays the customer's CNPJ value, but its
// label comes from AngolaNif and the postal code is captioned "C.P.".
TEST_F(NotasTeste, UnderAngolaTheNotesUseTheConfiguredLabelAndCp) {
    proceda().GlobalPais = QStringLiteral("ANGOLA");
    ConfigGlobal.AngolaNif = QStringLiteral("Contribuinte");
    TNotaSimplesA4* n = notaA4();
    QString t = pdf(n->relatorio);
    EXPECT_TRUE(t.contains(QStringLiteral("Contribuinte: 12.345.678/0001-95"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("C.P.")));
    EXPECT_FALSE(t.contains(QStringLiteral("CEP:")));
    EXPECT_FALSE(t.contains(QStringLiteral("Insc.Est.")));
    EXPECT_TRUE(t.contains(QStringLiteral("Valor US$:")));
    // This layout names its queries VendaX and VendaDetX. They need no filter, because the fixture
    // holds a single sale with a single line.
    auto caixa = std::make_unique<TCaixaSimplesA4>();
    caixa->VendaX.setSql(QStringLiteral("select * from venda"));
    caixa->VendaDetX.setSql(QStringLiteral("select * from vendadet"));
    caixa->Cliente.setSql(QStringLiteral("select * from cliente where fantasia='JOSE DA SILVA'"));
    ASSERT_TRUE(caixa->VendaX.abre() && caixa->VendaDetX.abre() && caixa->Cliente.abre());
    t = pdf(caixa->relatorio);
    for (const char* s : {"Contribuinte:", "C.P.", "Valor em US$:", "Não é documento Fiscal", "É vedada a autenticação"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
}

// Unlike the A4 note, no total is handed over as text here, so the figures printed must come from
// the open queries.
TEST_F(NotasTeste, TheServiceOrderNoteComputesItsTotalsAndDropsAZeroDiscount) {
    auto n = std::make_unique<TNotaNovaA4>();
    n->Venda.setSql(QStringLiteral("select * from venda"));
    n->VendaDet.setSql(QStringLiteral("select * from vendadet"));
    n->Cliente.setSql(QStringLiteral("select * from cliente where fantasia='JOSE DA SILVA'"));
    ASSERT_TRUE(n->Venda.abre() && n->VendaDet.abre() && n->Cliente.abre());
    QString t = pdf(n->relatorio);
    // The three amounts are looked for as one run, which also fixes their order: total, discount,
    // payable. The date is stored as 2024-03-10 and has to come out day first.
    for (const char* s : {"Ordem de serviço", "Total da Nota R$ :", "Outros Desc. R$ :", "Total a Pagar R$ :",
                          "100,00 10,00 90,00", "Animal :", "10/03/2024"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // Only the sale's discount changes; its total stays 90 and the line still adds up to 100. The
    // payable amount of 90,00 expected below is therefore the sale's own total, not the line less
    // the discount.
    banco().executa(QStringLiteral("update venda set descontototal=0"));
    // This time the customer query is never opened, so the layout also has to print without one.
    n = std::make_unique<TNotaNovaA4>();
    n->Venda.setSql(QStringLiteral("select * from venda"));
    n->VendaDet.setSql(QStringLiteral("select * from vendadet"));
    ASSERT_TRUE(n->Venda.abre() && n->VendaDet.abre());
    t = pdf(n->relatorio);
    EXPECT_TRUE(t.contains(QStringLiteral("Total da Nota R$ :"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Outros Desc.")));
    // This cannot be tripped by a "100,00" on the page: there the comma follows two zeros, so
    // "10,00" is not a part of it.
    EXPECT_FALSE(t.contains(QStringLiteral("10,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total a Pagar R$ : 90,00"))) << t.toStdString();
}

TEST_F(NotasTeste, ARentalLineCountsItsWholeDays) {
    // From the 10th at 8:00 to the 13th at 18:00 is three days and ten hours; the odd hours are
    // dropped, which gives 3.
    EXPECT_EQ(TNotaLocacao::DiasLocacao(QDateTime(QDate(2024, 3, 10), QTime(8, 0)), QDateTime(QDate(2024, 3, 13), QTime(18, 0))), 3);
    // The date changes but only 23 hours pass, so the result is 0: full 24-hour spans count, not
    // calendar days.
    EXPECT_EQ(TNotaLocacao::DiasLocacao(QDateTime(QDate(2024, 3, 10), QTime(8, 0)), QDateTime(QDate(2024, 3, 11), QTime(7, 0))), 0);
    // A missing start gives -1, which keeps "no period" apart from a rental shorter than a day.
    EXPECT_EQ(TNotaLocacao::DiasLocacao(QDateTime(), QDateTime(QDate(2024, 3, 11), QTime(7, 0))), -1);
    banco().executa(QStringLiteral("update vendadet set inicioservico='2024-03-10 08:00:00', terminoservico='2024-03-13 18:00:00'"));
    auto n = std::make_unique<TNotaLocacao>();
    n->VendaX.setSql(QStringLiteral("select * from venda"));
    n->VendaDetX.setSql(QStringLiteral("select * from vendadet"));
    n->Cliente.setSql(QStringLiteral("select * from cliente where fantasia='JOSE DA SILVA'"));
    ASSERT_TRUE(n->VendaX.abre() && n->VendaDetX.abre() && n->Cliente.abre());
    // These two captions are supplied as texts by whoever opens the note, so the test sets them
    // before printing.
    n->c(QStringLiteral("Lb08")).texto = QStringLiteral("Dias");
    n->c(QStringLiteral("LbTotal")).texto = QStringLiteral("Total Locação R$");
    const QString t = pdf(n->relatorio);
    EXPECT_TRUE(t.contains(QStringLiteral("Total Locação R$"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Dias"))) << t.toStdString();
    // The day count stands right before the line's total. The leading blank matters: without it a
    // count such as 13 would match too.
    EXPECT_TRUE(t.contains(QStringLiteral(" 3 100,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("123.456.789-09")));
}

}  // namespace

namespace {

// Prints two lines, one whose product has a picture on disk and one whose path leads nowhere, and
// then prints the same lines again as a supplier document.
TEST_F(NotasTeste, ThePhotoNoteShowsEachProductsPictureAndASupplierDocumentHasNoReceiptLine) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "estoque")));
    // A real file is needed, since the first product must show its picture. It lies in the test's
    // own folder, and Aspas quotes its path for the SQL below.
    QImage foto(40, 30, QImage::Format_RGB32);
    foto.fill(Qt::red);
    const QString arquivo = pasta_.caminho(QStringLiteral("arroz.png"));
    ASSERT_TRUE(foto.save(arquivo));
    banco().executa(QStringLiteral("insert into estoque (empresa,codigo,descricao,localfotoproduto) values "
                                   "('LOJA','0001','ARROZ',") + Aspas(arquivo) + QStringLiteral("),"
                                   "('LOJA','0002','FEIJAO','/nao/existe.png')"));
    banco().executa(QStringLiteral("insert into vendadet (empresa,numero,qtde,codigo,descricao,detalhada,unidade,precovenda,total)"
                                   " values ('LOJA','VN-00000001/24',1,'0002','FEIJAO','FEIJAO CARIOCA','UN',8,8)"));
    // The lines come from a query outside the note, and both notes below share it. It is declared
    // before them, so it is destroyed after the note that uses it. The order by recno puts ARROZ
    // before FEIJAO.
    Consulta linhas(&rede());
    linhas.setSql(QStringLiteral("select * from vendadet where numero='VN-00000001/24' order by recno"));
    ASSERT_TRUE(linhas.abre());
    auto n = std::make_unique<TNotaSimplesA4Foto>();
    n->setLinhas(&linhas);
    n->Venda.setSql(QStringLiteral("select * from venda"));
    n->Cliente.setSql(QStringLiteral("select * from cliente where fantasia='JOSE DA SILVA'"));
    ASSERT_TRUE(n->Venda.abre() && n->Cliente.abre());
    // Each line decides its own picture as it prints.
    QList<bool> comFoto;
    // The layout's own handler is kept and called first, because it decides the picture's
    // visibility. Reading the flag before it, or leaving it out, would record the wrong state for
    // the line.
    const auto antes = n->banda(QStringLiteral("A4Band")).antesImprimir;
    n->banda(QStringLiteral("A4Band")).antesImprimir = [&](BandaRelatorio& b) {
        antes(b);
        comFoto << n->c(QStringLiteral("FotoProduto")).visivel;
    };
    QString t = pdf(n->relatorio);
    // One entry per printed line, in recno order: true for the existing file, false for the
    // missing one. The flag has to be switched back off, not just on.
    EXPECT_EQ(comFoto, (QList<bool>{true, false}));
    for (const char* s : {"Foto", "ARROZ TIPO 1 5KG", "FEIJAO CARIOCA", "CNPJ: 12.345.678/0001-95", "Data Recebimento"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("%des")));

    // Assigning the new note destroys the first one and with it the recording handler, so comFoto
    // gets no further entries.
    n = std::make_unique<TNotaSimplesA4Foto>();
    n->setLinhas(&linhas);
    n->Venda.setSql(QStringLiteral("select * from venda"));
    // Here the supplier has a query of its own, Fornec, and Cliente stays closed. That is what
    // must suppress the receipt line in this layout.
    n->Fornec.setSql(QStringLiteral("select * from fornec where fantasia='ATACADO'"));
    ASSERT_TRUE(n->Venda.abre() && n->Fornec.abre());
    t = pdf(n->relatorio);
    EXPECT_FALSE(t.contains(QStringLiteral("Data Recebimento")));
    EXPECT_FALSE(t.contains(QStringLiteral("Aceite do Cliente")));
    EXPECT_TRUE(t.contains(QStringLiteral("ATACADO SA")));
    EXPECT_TRUE(t.contains(QStringLiteral("CNPJ: 98.765.432/0001-10")));
}

}  // namespace
