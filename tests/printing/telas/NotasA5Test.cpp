// The sales screen's A5 notes, quotation and invoices, read back from the
// PDF they print and from the positions of their prepared pages.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/report/Paginas.h"
#include "printing/telas/NotasVenda.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaMovimento.h"
#include "schema/MaquinaTabelas.h"
#include "support/CapturaTela.h"
#include "support/PastaTeste.h"
#include "support/SqlTeste.h"

#include <QProcess>

namespace {

// Holds a quotation with two lines, its customer, a supplier and a prospect. The reports read
// their rows from queries a test opens, either the shared linhas_ or their own members, and some
// texts are set by the test as the calling screen would. Results are checked as text taken from
// the PDF and as pieces on the prepared pages, which give exact positions.
class NotasA5Teste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        for (const char* t : {"venda", "vendadet"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), t)));
        for (const char* t : {"cliente", "fornec"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), t)));
        // These values are shared by the whole program and some tests here change them, the
        // currency to US$ and the country to ANGOLA. Setting them for each test keeps one from
        // affecting the next.
        proceda().Moeda = QStringLiteral("R$");
        proceda().GlobalPais = QStringLiteral("BRASIL");
        ConfigGlobal.titulovendedor.clear();
        ConfigGlobal.AngolaNif.clear();
        // The second line has no code and no price but a quantity of 1: it is a comment line, and
        // that 1 must not be printed. The customer has a CPF made of zeros beside a filled CNPJ,
        // so the tests can tell which of the two a note chooses. The prospect has an empty CPF and
        // a district in a column of its own.
        banco().executa(QStringLiteral(
            "create table clipot (recno int auto_increment primary key, fantasia varchar(60), nome varchar(60),"
            " cpf varchar(14), cgc varchar(20), endereco varchar(60), bairro varchar(30)) engine=InnoDB;"
            "insert into venda (empresa,numero,cliente,vendedor,total,descontototal,data) values "
            "('LOJA','OR-00000007/24','JOSE DA SILVA','MARIA',90,10,'2024-03-10');"
            "insert into vendadet (empresa,numero,qtde,codigo,descricao,detalhada,unidade,precovenda,total) values"
            " ('LOJA','OR-00000007/24',2,'0001','ARROZ','ARROZ TIPO 1 5KG','UN',50,100),"
            " ('LOJA','OR-00000007/24',1,'','','ENTREGA EM DEZ DIAS UTEIS','',0,0);"
            "insert into cliente (fantasia,nome,cpf,cgc,endereco,numero,bairro,cidade,referencia,foneresidencial) values"
            " ('JOSE DA SILVA','JOSÉ DA SILVA ME','000.000.000-00','12.345.678/0001-95','RUA A','10','CENTRO','SALVADOR',"
            "'PERTO DA PRACA','(71) 3333-4444');"
            "insert into fornec (fantasia,nome,cgc,endereco,cidade) values ('ATACADO','ATACADO SA','98.765.432/0001-10','AV B','FEIRA');"
            "insert into clipot (fantasia,nome,cpf,cgc,endereco,bairro) values ('PEDRO','PEDRO ALVES','','11.222.333/0001-44',"
            "'RUA DO PROSPECTO','BARRA')"));
        // Opened once over the whole table, with no filter on the number. Rows inserted later by a
        // test are not seen until it calls atualiza().
        linhas_ = std::make_unique<Consulta>(&rede());
        linhas_->setSql(QStringLiteral("select * from vendadet order by recno"));
        ASSERT_TRUE(linhas_->abre());
    }
    // Discards pages prepared earlier before building them again, so a report printed twice shows
    // the fields and settings of the moment. The prepared pages stay in the report afterwards, and
    // the tests read positions from them.
    QString pdf(Relatorio& r) {
        r.descarta();
        r.prepara();
        const QString caminho = pasta_.caminho(QStringLiteral("nota%1.pdf").arg(++n_));
        EXPECT_TRUE(r.gravaPdf(caminho));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), caminho, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Joins every run of blanks, line breaks and page breaks into one space, so an expected text
    // can span columns. Page limits are lost, so text has to be split into pages before it goes
    // through here.
    static QString so(const QString& t) { return t.simplified(); }
    // How many pieces the component drew on page n.
    static int pecas(const PaginasPreparadas& p, int n, const QString& nome) {
        // Counts the pieces with that name whose text is not empty; pages are numbered from 1. An
        // empty field that was still laid out does not count, so the result says how often
        // something was really written.
        int k = 0;
        for (const PecaPagina& x : p.pecas(n)) k += x.nome == nome && !x.texto.isEmpty();
        return k;
    }

    std::unique_ptr<Consulta> linhas_;
    PastaTeste pasta_;
    int n_ = 0;
};

TEST_F(NotasA5Teste, TheQuotationPrintsACommentLineAsItsTextAloneAndNamesTheCustomer) {
    TOrcamentoA4 o;
    o.setLinhas(linhas_.get());
    o.Venda.setSql(QStringLiteral("select * from venda"));
    o.Cliente.setSql(QStringLiteral("select * from cliente where fantasia='JOSE DA SILVA'"));
    ASSERT_TRUE(o.Venda.abre() && o.Cliente.abre());
    // The totals and the seller are written by the caller; nothing in this test asks the quotation
    // to add up its lines. They have to be in place before pdf(), which builds the pages.
    o.c(QStringLiteral("Soma")).texto = QStringLiteral("100,00");
    o.c(QStringLiteral("Desconto")).texto = QStringLiteral("10,00");
    o.c(QStringLiteral("Liquido")).texto = QStringLiteral("90,00");
    o.c(QStringLiteral("QrVendedor")).texto = QStringLiteral("MARIA");
    const QString t = so(pdf(o.relatorio));
    for (const char* s : {"OR-00000007/24", "JOSÉ DA SILVA ME", "CPF/CNPJ: 12.345.678/0001-95", "Tel.: (71) 3333-4444", "ATT:",
                          "Descrição Qtde Preço R$ Pagar R$", "ARROZ TIPO 1 5KG 2 50,00 100,00", "ENTREGA EM DEZ DIAS UTEIS",
                          "Total da Nota R$ : 100,00", "Outros Desc.R$: 10,00", "Total a Pagar R$ : 90,00", "Vendedor : MARIA",
                          "Aceite do Cliente:", "RUA A,10 - CENTRO - SALVADOR"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // Two lines, one priced: one quantity, price, total and set of rules.
    const auto pags = o.relatorio.preparadas();
    // The comment line's quantity of 1 would make this two for QrQtde if the report printed it.
    // The description below is drawn for both lines.
    for (const char* n : {"QrQtde", "QrPrecoVenda", "QrTotal"}) EXPECT_EQ(pecas(*pags, 1, QLatin1String(n)), 1) << n;
    EXPECT_EQ(pecas(*pags, 1, QStringLiteral("QrDescricao")), 2);
    int regras = 0;
    // Counts the components whose name begins with Regra. One priced line gives three; a second
    // set would mean that the comment line was ruled as well.
    for (const PecaPagina& x : pags->pecas(1)) regras += x.nome.startsWith(u"Regra");
    EXPECT_EQ(regras, 3);
    // A prospect: address with district, CNPJ and CPF run together.
    TOrcamentoA4 p;
    // For a prospect the test opens CliPot and leaves Cliente without a query, and the name,
    // address and document must then come from there. The CPF is empty in this row, so the joined
    // documents show the CNPJ alone.
    p.setLinhas(linhas_.get());
    p.Venda.setSql(QStringLiteral("select * from venda"));
    p.CliPot.setSql(QStringLiteral("select * from clipot"));
    ASSERT_TRUE(p.Venda.abre() && p.CliPot.abre());
    const QString tp = so(pdf(p.relatorio));
    EXPECT_TRUE(tp.contains(QStringLiteral("PEDRO ALVES"))) << tp.toStdString();
    EXPECT_TRUE(tp.contains(QStringLiteral("RUA DO PROSPECTO,BARRA"))) << tp.toStdString();
    EXPECT_TRUE(tp.contains(QStringLiteral("CPF/CNPJ: 11.222.333/0001-44"))) << tp.toStdString();
}

TEST_F(NotasA5Teste, TheLetterNotePrintsTheCnpjForAZeroCpfAndHasNoSurchargeColumn) {
    // This note reads its lines from its own ImpTmp query, not through setLinhas(), so the test
    // copies the lines into a table for it.
    banco().executa(QStringLiteral("create table imptmp as select * from vendadet"));
    TNotaSimplesA5Letter n;
    n.ImpTmp.setSql(QStringLiteral("select * from imptmp order by recno"));
    n.Cliente.setSql(QStringLiteral("select * from cliente where fantasia='JOSE DA SILVA'"));
    ASSERT_TRUE(n.ImpTmp.abre() && n.Cliente.abre());
    // Set after the queries are open but before the print, and the captions still show US$: the
    // currency is taken when the note is printed.
    proceda().Moeda = QStringLiteral("US$");
    const QString t = so(pdf(n.relatorio));
    for (const char* s : {"CPF/CNPJ: 12.345.678/0001-95", "JOSÉ DA SILVA ME", "ARROZ TIPO 1 5KG", "Total da Nota US$:",
                          "Outros Descontos US$:", "Total a Pagar US$:", "Visto", "Data ___/____/_____", "Pg: 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The customer's CPF is filled, but with zeros only. It counts as missing and the CNPJ is
    // printed in its place.
    EXPECT_FALSE(t.contains(QStringLiteral("000.000.000-00")));
    EXPECT_FALSE(t.contains(QStringLiteral("% Acrés")));
    // The paper is Letter lying on its side, in millimetres: 11 × 25.4 = 279.4 wide and 8.5 × 25.4
    // = 215.9 high.
    const QSizeF papel = n.relatorio.preparadas()->paginas.front().papel;
    EXPECT_NEAR(papel.width(), 279.4, 0.01);
    EXPECT_NEAR(papel.height(), 215.9, 0.01);
    // A supplier's note shows its CNPJ; a caller's own last column keeps the captions.
    TNotaSimplesA5Letter f;
    f.ImpTmp.setSql(QStringLiteral("select * from imptmp"));
    f.Fornec.setSql(QStringLiteral("select * from fornec where fantasia='ATACADO'"));
    ASSERT_TRUE(f.ImpTmp.abre() && f.Fornec.abre());
    // The currency is still US$ here, yet the caption expected below is Total da Nota R$ :. A last
    // column already named Visto by the caller keeps the captions as drawn, so this text must be
    // set before printing.
    f.c(QStringLiteral("LbPagar")).texto = QStringLiteral("Visto");
    const QString tf = so(pdf(f.relatorio));
    EXPECT_TRUE(tf.contains(QStringLiteral("ATACADO SA"))) << tf.toStdString();
    EXPECT_TRUE(tf.contains(QStringLiteral("98.765.432/0001-10")));
    EXPECT_TRUE(tf.contains(QStringLiteral("Total da Nota R$ :"))) << tf.toStdString();
}

TEST_F(NotasA5Teste, TheA5NoteRunsOverTwoPagesShowingTheAddressOnceOnEach) {
    // Adds 40 lines to the two from SetUp, enough to need a second page. The codes run from 100 to
    // 139, and the single arg fills both places marked %1, so ITEM 139 is the last line and proves
    // that the note reached the end.
    for (int i = 0; i < 40; ++i)
        banco().executa(QStringLiteral("insert into vendadet (empresa,numero,qtde,codigo,detalhada,unidade,precovenda,total,desconto,"
                                       "acrescimo) values ('LOJA','OR-00000007/24',1,'%1','ITEM %1','UN',3,3,0,0)")
                            .arg(100 + i));
    // The query was opened in SetUp, before these rows existed; without the refresh the note would
    // still see two lines.
    ASSERT_TRUE(linhas_->atualiza());
    TNotaSimplesA5 n;
    n.setLinhas(linhas_.get());
    n.Cliente.setSql(QStringLiteral("select * from cliente where fantasia='JOSE DA SILVA'"));
    ASSERT_TRUE(n.Cliente.abre());
    linhas_->ultimo();  // the note starts from the first line whatever the caller left
    n.c(QStringLiteral("QrNumero")).texto = QStringLiteral("OR-00000007/24");
    const QString t = pdf(n.relatorio);
    const auto pags = n.relatorio.preparadas();
    ASSERT_EQ(pags->total(), 2);
    const QString endereco = QStringLiteral("RUA A,10 - CENTRO - SALVADOR PERTO DA PRACA");
    // pdftotext puts a form feed after each page, so splitting there gives one text per page, and
    // skipping empty parts drops the piece after the last one. The split works on the raw text
    // because so() would remove the form feeds.
    const QStringList paginas = t.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(paginas.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Each page must carry the address exactly once: none would mean that the heading was not
        // repeated, two that it was drawn again for another line.
        EXPECT_EQ(so(paginas[i]).count(endereco), 1) << so(paginas[i]).toStdString();
        EXPECT_TRUE(so(paginas[i]).contains(QStringLiteral("Pg: %1").arg(i + 1))) << i;
    }
    EXPECT_TRUE(so(paginas[0]).contains(QStringLiteral("0001 ARROZ TIPO 1 5KG UN 2 50,00"))) << so(paginas[0]).toStdString();
    EXPECT_TRUE(so(t).contains(QStringLiteral("ITEM 139"))) << so(t).toStdString();
    EXPECT_TRUE(so(t).contains(QStringLiteral("% Acrés")));
    // The note fills the left half of the sheet.
    for (const PecaPagina& x : pags->pecas(1)) EXPECT_LE(x.area.right(), 19 + 515 + 1) << x.nome.toStdString();
}

TEST_F(NotasA5Teste, TheDuplicateTakesItsPlacesFromTheSettingsAtEachPrint) {
    // Gives paper size and places for two fields, QrExtenso and QrCliente. The FTV columns are
    // left null, which is the case of a field with no setting. The zeros for ExtLeft and ExtTop
    // are settings like any other and must not be taken for missing ones.
    banco().executa(QStringLiteral(
        "create table configdp (Recno int auto_increment primary key, PapelAlt double(10,4), PapelLargura int, ExtLeft int,"
        " ExtTop int, ExtWidth int, CliLeft int, CliTop int, CliWidth int, FTVLeft int, FTVTop int, FTVWidth int) engine=InnoDB;"
        "insert into configdp (PapelAlt,PapelLargura,ExtLeft,ExtTop,ExtWidth,CliLeft,CliTop,CliWidth) values (140,200,0,0,500,"
        "40,60,300);"
        "create table ") + TabelaImpDup + QStringLiteral(
        " (Recno int auto_increment primary key, Cliente varchar(60), CPFCGC varchar(20), Emissao date, Endereco varchar(60),"
        " Bairro varchar(30), CEP varchar(12), Municipio varchar(30), FoneFax varchar(40), UF varchar(2),"
        " InscricaoEstadual varchar(20), Extenso varchar(200), ValorFatura double(16,4), Fatura varchar(18),"
        " ValorDuplicata double(16,4), Duplicata varchar(18), VencimentoFatura date) engine=InnoDB;"
        "insert into ") + TabelaImpDup + QStringLiteral(
        " (Cliente,CPFCGC,Emissao,Extenso,ValorFatura,Fatura,ValorDuplicata,Duplicata,VencimentoFatura) values ('JOSE DA SILVA',"
        "'12.345.678/0001-95','2024-03-10','MIL E DUZENTOS REAIS',1200,'000123',1200,'000123-A','2024-04-10')"));
    ASSERT_TRUE(local().conecta());
    TQrNotaFatura d;
    QString t = so(pdf(d.relatorio));
    for (const char* s : {"JOSE DA SILVA", "12.345.678/0001-95", "10/03/2024", "MIL E DUZENTOS REAIS", "1.200,00", "000123-A",
                          "10/04/2024"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    auto pags = d.relatorio.preparadas();
    ASSERT_EQ(pags->total(), 1);
    // The sheet takes its size from the settings as well: 200 wide from PapelLargura and 140 high
    // from PapelAlt.
    EXPECT_NEAR(pags->paginas[0].papel.width(), 200, 0.01);
    EXPECT_NEAR(pags->paginas[0].papel.height(), 140, 0.01);
    auto ext = pags->peca(1, QStringLiteral("QrExtenso"));
    ASSERT_TRUE(ext);
    // Zero has to move the field to the corner of the page. Treating zero as unset would leave it
    // at its drawn place, as happens with the null columns below.
    EXPECT_NEAR(ext->area.left(), 0, 0.01);
    EXPECT_NEAR(ext->area.top(), 0, 0.01);
    EXPECT_NEAR(ext->area.width(), 500, 0.01);
    auto cli = pags->peca(1, QStringLiteral("QrCliente"));
    ASSERT_TRUE(cli);
    EXPECT_NEAR(cli->area.left(), 40, 0.01);
    EXPECT_NEAR(cli->area.top(), 60, 0.01);
    // Unset columns leave the drawn place.
    auto ftv = pags->peca(1, QStringLiteral("QrValorFatura"));
    ASSERT_TRUE(ftv);
    // 360 is where the layout itself draws this field.
    EXPECT_NEAR(ftv->area.left(), 360, 0.01);
    EXPECT_FALSE(t.contains(QStringLiteral("Página")));
    // New settings move the field at the next print.
    banco().executa(QStringLiteral("update configdp set ExtLeft=120, ExtTop=250"));
    // Prints the same report object again, so the new places can only come from reading the
    // settings at this print and not when the object was made. The piece has to be fetched again,
    // since the one held in ext belongs to the earlier pages.
    pdf(d.relatorio);
    ext = d.relatorio.preparadas()->peca(1, QStringLiteral("QrExtenso"));
    ASSERT_TRUE(ext);
    EXPECT_NEAR(ext->area.left(), 120, 0.01);
    EXPECT_NEAR(ext->area.top(), 250, 0.01);
    // Every one of the sixteen keys names a field of the layout.
    EXPECT_EQ(TQrNotaFatura::Posicoes().size(), 16u);
    // c() is called with each field name in the table of positions and must not throw. A field
    // renamed in the layout but not in the table is caught here, even when no setting in this test
    // uses it.
    for (const auto& [chave, nome] : TQrNotaFatura::Posicoes()) EXPECT_NO_THROW(d.c(nome)) << chave.toStdString();
}

// Runs the same invoice once per country. The captions of the withheld taxes and of the municipal
// registration must appear under BRASIL and be gone under ANGOLA, while the rest of the invoice
// stays the same.
TEST_F(NotasA5Teste, TheServicesInvoiceDropsTheWithheldTaxesUnderAngola) {
    for (const char* pais : {"BRASIL", "ANGOLA"}) {
        // Set before the invoice is created, and a new invoice is made in each pass, so nothing
        // hidden for one country carries over to the other. SetUp puts BRASIL back for the next
        // test of this fixture.
        proceda().GlobalPais = QLatin1String(pais);
        TFaturaEspecial f;
        f.setLinhas(linhas_.get());
        f.Cliente.setSql(QStringLiteral("select * from cliente where fantasia='JOSE DA SILVA'"));
        ASSERT_TRUE(f.Cliente.abre());
        f.c(QStringLiteral("QrValorFatura")).texto = QStringLiteral("1.000,00");
        f.c(QStringLiteral("QrIR")).texto = QStringLiteral("15,00");
        // The net value handed over is 1.000,00 less the 15,00 of income tax. Under ANGOLA the
        // invoice must not use it: with no tax withheld, the amount to receive is the full
        // 1.000,00.
        f.c(QStringLiteral("QrLiquido")).texto = QStringLiteral("985,00");
        f.c(QStringLiteral("QrTotalServicos")).texto = QStringLiteral("100,00");
        const QString t = so(pdf(f.relatorio));
        const bool angola = QLatin1String(pais) == u"ANGOLA";
        // Comparing with !angola checks both directions in one line: present for one country and
        // absent for the other.
        EXPECT_EQ(t.contains(QStringLiteral("Imposto de Renda Retido na Fonte")), !angola) << pais;
        EXPECT_EQ(t.contains(QStringLiteral("COFINS")), !angola) << pais;
        EXPECT_EQ(t.contains(QStringLiteral("Insc.Municipal:")), !angola) << pais;
        EXPECT_TRUE(t.contains(angola ? QStringLiteral("Líquido a Receber R$ 1.000,00") : QStringLiteral("Líquido a Receber R$ 985,00")))
            << t.toStdString();
        for (const char* s : {"Fatura Número", "Vencimento", "Valor por Extenso", "Descrição dos Serviços", "Preço Total",
                              "ARROZ TIPO 1 5KG", "Total dos Serviços R$ : 100,00", "JOSÉ DA SILVA ME"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    }
}

}  // namespace

#include "printing/telas/NotaServico.h"

namespace {

// Needs no database, so it does not use the fixture above. Each value is written once under the
// first copy's field name, and the sheet must show it in both copies.
TEST(NotaServico, TheSameDataPrintsTwiceOnOneSheetTheSecondCopy504PixelsLower) {
    // Fixes the date and time that the note prints, so that the text can be compared exactly. It
    // is cleared again below, once the checks are done.
    DataHoraAtual = QStringLiteral("12/03/2024 10:15:00");
    TQxNotaServico n;
    n.escreve(QStringLiteral("QrFantasia"), QStringLiteral("PADARIA BOM PAO"));
    n.escreve(QStringLiteral("QrNumero"), QStringLiteral("000451"));
    n.escreve(QStringLiteral("QrProblema"), QStringLiteral("IMPRESSORA NAO LIGA"));
    n.escreve(QStringLiteral("QrValor"), QStringLiteral("R$ 150,00"));
    const auto p = n.relatorio.prepara();
    ASSERT_EQ(p->total(), 1);
    const QStringList t = p->textos(1);
    // The list is searched for whole texts, so 2 means exactly one piece in each copy.
    for (const char* s : {"PADARIA BOM PAO", "000451", "IMPRESSORA NAO LIGA", "R$ 150,00", "12/03/2024 10:15:00"})
        EXPECT_EQ(t.count(QString::fromUtf8(s)), 2) << s;
    // The two copies spell this caption differently, one with the accent and one without, so each
    // spelling is found once.
    EXPECT_EQ(t.count(QStringLiteral("Número:")), 1);
    EXPECT_EQ(t.count(QStringLiteral("Numero:")), 1);
    for (const char* nome : {"QrFantasia", "QrNumero", "LbAssinaturas", "QrValor"}) {
        // A field of the second copy has the name of the first with a 1 added, such as QrValor and
        // QrValor1. Each pair must be 504 apart in height and equal on the left, so a field moved
        // in one copy has to be moved in the other.
        const auto a = p->peca(1, QLatin1String(nome));
        const auto b = p->peca(1, QLatin1String(nome) + u'1');
        ASSERT_TRUE(a && b) << nome;
        EXPECT_NEAR(b->area.top() - a->area.top(), 504, 0.01) << nome;
        EXPECT_NEAR(b->area.left(), a->area.left(), 0.01) << nome;
    }
    DataHoraAtual.clear();
    // The page as a picture, to look at.
    if (!PastaCapturas().isEmpty()) SalvaCaptura(p->imagem(1, 96), QStringLiteral("nota-servico"));
}

}  // namespace

namespace {

// Prints two certificates, one for a technician who is in the staff table and one for a name that
// is not. The identity number is not part of the intervention row, so it has to be looked up by
// the technician's name.
TEST_F(NotasA5Teste, TheInterventionCertificateReadsTheTechniciansRgFromTheStaffRegister) {
    banco().executa(QStringLiteral(
        "create table intervencao (recno int auto_increment primary key, numero varchar(10), tecnico varchar(40),"
        " tipoequipamento varchar(20), coo1 int, coo2 int, triba1 double, triba2 double, triba3 double, numero1 varchar(10),"
        " cor4 varchar(10), local varchar(40), motivo varchar(200)) engine=InnoDB;"
        "insert into intervencao (numero,tecnico,tipoequipamento,coo1,coo2,triba1,triba2,triba3,numero1,cor4,local) values"
        " ('1','CARLOS TECNICO','ECF-IF',1500,1502,17,1234.5,1300,'L-001','AZUL','NA LOJA'),"
        " ('2','SEM CADASTRO','ECF-IF',10,12,0,0,0,'','','');"
        "create table vendedor (recno int auto_increment primary key, nome varchar(40), Identidade varchar(20)) engine=InnoDB;"
        "insert into vendedor (nome,Identidade) values ('CARLOS TECNICO','12.345.678-9')"));
    for (const char* numero : {"1", "2"}) {
        TImpressaoIntervencao a;
        // The number column is text, so the value is quoted by Aspas before it joins the query.
        a.Intervencao.setSql(QStringLiteral("select * from intervencao where numero=") + Aspas(QLatin1String(numero)));
        ASSERT_TRUE(a.Intervencao.abre());
        a.c(QStringLiteral("QrNumero")).texto = QLatin1String(numero);
        const QString t = so(pdf(a.relatorio));
        const bool cadastrado = QLatin1String(numero) == u"1";
        const QByteArray pasta = qgetenv("ZELVAR_CAPTURAS");
        if (!pasta.isEmpty() && cadastrado)
            a.relatorio.preparadas()->imagem(1, 96).save(QString::fromLocal8Bit(pasta) + QStringLiteral("/atestado-intervencao.png"));
        // The field is filled during the print above, so it is read only after pdf(). A technician
        // missing from the staff table leaves it empty, and the certificate is still printed with
        // all its captions, as the next loop checks for both.
        EXPECT_EQ(a.c(QStringLiteral("QrIdentidade")).texto, cadastrado ? QStringLiteral("12.345.678-9") : QString()) << numero;
        for (const char* s : {"Atestado de Intervenção Técnica", "Contador de Ordem de Operação (COO)", "Antes da Intervenção",
                              "Após a Intervenção", "Totalizador Tributado a", "Retirado", "Colocado", "RG:"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
        if (cadastrado) {
            for (const char* s : {"CARLOS TECNICO", "RG: 12.345.678-9", "1500", "1502", "L-001", "AZUL", "NA LOJA"})
                EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
        }
    }
}

}  // namespace
