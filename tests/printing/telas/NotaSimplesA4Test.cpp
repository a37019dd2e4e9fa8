// The A4 simple note of sales and service orders: the scratch lines it
// lists, the columns of its layouts and the PDF it prints.

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "printing/telas/NotaSimplesA4.h"
#include "printing/telas/Executores.h"
#include "printing/telas/FaturaCompleta.h"
#include "printing/telas/NotasVenda.h"
#include "platform/report/PreImprime.h"
#include "support/CapturaTela.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaMovimento.h"
#include "schema/EsquemaProdutos.h"
#include "support/PastaTeste.h"
#include "support/SqlTeste.h"

#include <QProcess>
#include <QWidget>

#include <memory>

namespace {

// Runs the pdftotext program with -layout, which keeps columns side by side, and with "-" so that
// the text comes back on standard output instead of in a file. The wait ends after 30 seconds. If
// the program cannot start, the result is an empty string, so a check that some text is absent
// means something only beside one that finds text in the same PDF.
QString TextoPdfNotaA4(const QString& caminho) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), caminho, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The number ties the fixture together: SetUp gives it to the sale, linha() to each line, and the
// two queries below repeat it as plain text. Changing it here alone would leave the queries
// selecting nothing.
const QString kNumeroA4 = QStringLiteral("VN-00000001/24");
const QString kSqlLinhasA4 = QStringLiteral("select * from vendadet where empresa='LOJA' and numero='VN-00000001/24' order by recno");
// The match uses a trailing % because a receivable's document is the sale number plus a suffix,
// such as VN-00000001/24-F01. Ordering by recno keeps the instalments in the order they were
// inserted, which the exact memo text checked further down relies on.
const QString kSqlParcelasA4 = QStringLiteral("select * from recpag where empresa='LOJA' and documento like 'VN-00000001/24%' order by recno");

// Keeps two databases: the shared one with the sale, customer and stock, and a temporary one where
// the preparation writes its own copy of the lines. A test adds lines with linha(), calls
// prepara(), then looks at three results: the scratch rows through rascunho(), the text and place
// of the layout's components through c(), and the printed text through pdf(). Lines have to be
// inserted before prepara(), since the note is filled at that moment.
class NotaSimplesA4Teste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Leaves before touching any table when the base fixture says it is not ready; the
        // statements below all need its database.
        if (!preparado()) return;
        // The workstation's scratch tables live apart from the shared ones.
        ApontaServidorTeste(proceda().Tmp, rascunho_.nome());
        // A failed ASSERT leaves SetUp at once, and the test framework then skips the test body,
        // so a table that could not be created is reported here and not as a puzzling failure in
        // some later check.
        for (const char* t : {"venda", "vendadet", "os", "osdet"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), t)));
        for (const char* t : {"cliente", "fornec"}) ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), t)));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "estoque")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "recpag")));
        // These settings live outside the fixture, so they are given here for each test. The
        // expected texts depend on them: the R$ in the memo, the two decimals of 130,00, the title
        // Pedido de Venda and the amount spelled out in reais.
        proceda().NomeEmpresa = QStringLiteral("LOJA DO CENTRO LTDA");
        proceda().Moeda = QStringLiteral("R$");
        proceda().Decimais = QStringLiteral("2");
        proceda().GlobalPais = QStringLiteral("BRASIL");
        proceda().TituloNotaA4 = QStringLiteral("Pedido de Venda");
        ConfigGlobal.titulovendedor.clear();
        banco().executa(QStringLiteral(
            "insert into venda (recno,empresa,numero,cliente,vendedor,total,descontototal,data,tipo) values "
            "(1,'LOJA','VN-00000001/24','O''Brien \\\\ x','MARIA',145,5,'2024-03-10','1');"
            "insert into cliente (fantasia,nome,logradouro,endereco,numero,referencia) values"
            " ('O''Brien \\\\ x','O''BRIEN \\\\ X LTDA','Rua','das Flores','7','perto da praça');"
            "insert into estoque (codigo,empresa,descricao,peso,grupo,localizacao,ativo) values"
            " ('0001','LOJA','ARROZ',5,'GRAOS','A1','S'),('0002','LOJA','FEIJÃO',1,'GRAOS','A2','S'),"
            " ('0003','LOJA','CAFÉ',0,'BEBIDAS','B1','S')"));
    }
    // A line of the document.
    void linha(int recno, const char* codigo, const char* detalhada, double qtde, double preco, const char* tipo = "",
               double vlDesconto = 0, double vlIpi = 0) {
        // Works out the total as quantity times the price less the unit discount: 10 at 12 with a
        // discount of 2 gives 100. The same text fills both descricao and detalhada. Code and text
        // go into the statement as they are, so a quote in them has to be doubled by the caller,
        // and a percent sign followed by a digit would be taken as a placeholder by the arg calls
        // that come after.
        banco().executa(QStringLiteral("insert into vendadet (recno,empresa,numero,codigo,descricao,detalhada,unidade,qtde,precovenda,"
                                       "vldesconto,total,vlipi,tipo) values (%1,'LOJA','VN-00000001/24','%2','%3','%3','UN',%4,%5,%6,%7,%8,'%9')")
                            .arg(recno)
                            .arg(QLatin1String(codigo), QString::fromUtf8(detalhada))
                            .arg(qtde)
                            .arg(preco)
                            .arg(vlDesconto)
                            .arg(qtde * (preco - vlDesconto))
                            .arg(vlIpi)
                            .arg(QLatin1String(tipo)));
    }
    // Prepares a fresh note from whatever the tables hold now, with the sale and its queries as
    // defaults, so a test names just what it varies. The last two texts, devolvido and restante,
    // matter for the consignment remainder. The result is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    TNotaSimplesA4& prepara(const QString& layout, const QString& tipo = QStringLiteral("Venda"), const QString& numero = kNumeroA4,
                            const QString& sqlLinhas = kSqlLinhasA4, const QString& devolvido = QString(),
                            const QString& restante = QString()) {
        // Each note is held by pointer so that the reference returned stays valid when a later
        // call makes the vector grow. The column test depends on this, as it keeps several notes
        // at once.
        notas_.push_back(std::make_unique<TNotaSimplesA4>());
        EXPECT_TRUE(PreparaNotaSimplesA4(*notas_.back(), tipo, layout, QStringLiteral("LOJA"), numero,
                                         QStringLiteral("SR. JOÃO"), sqlLinhas, kSqlParcelasA4, devolvido, restante));
        return *notas_.back();
    }
    // The scratch lines as "code|quantity|total|description".
    QStringList rascunho() {
        // Reads the vendadet of the scratch database, not the shared table of the same name. Rows
        // come by lote and then recno, and the tests compare whole lists, so a line too many, a
        // missing one or a changed order fails as well as a wrong value.
        return rascunho_.consulta(QStringLiteral(
            "select concat(codigo,'|',round(qtde,2),'|',round(total,2),'|',detalhada) from vendadet order by lote,recno"));
    }
    QString pdf(TNotaSimplesA4& n) {
        // The pages are built before they are written, after the test has had its chance to look
        // at or change the components. The counter gives each PDF of a test its own file name, so
        // a second one does not overwrite the first.
        n.relatorio.prepara();
        const QString caminho = pasta_.caminho(QStringLiteral("nota%1.pdf").arg(++pdfs_));
        EXPECT_TRUE(n.relatorio.gravaPdf(caminho));
        return TextoPdfNotaA4(caminho);
    }

    // Members are destroyed in reverse order, so the notes, declared last, go before the folder
    // and the scratch database they were prepared from. Keep notas_ below these two.
    BancoTemporario rascunho_{QStringLiteral("zr")};
    PastaTeste pasta_;
    int pdfs_ = 0;
    std::vector<std::unique_ptr<TNotaSimplesA4>> notas_;
};

TEST_F(NotaSimplesA4Teste, RemovedLinesAreNowhereExchangesAreMarkedAndTheQuotedNamePrintsExactly) {
    // The four lines cover the cases of the tipo column: plain, R for a removed line, X for an
    // exchange, and X on a line whose text already carries a [Troca] mark.
    linha(1, "0001", "ARROZ TIPO 1", 2, 50);
    linha(2, "0002", "FEIJÃO PRETO", 3, 10, "R");
    linha(3, "0003", "CAFÉ MOÍDO", 1, 15, "X");
    linha(4, "0003", "CAFÉ [Troca] ANTIGO", 1, 15, "X");
    TNotaSimplesA4& n = prepara(QStringLiteral("Nota Simples A4"));
    // The removed line never reaches the scratch table. An exchange gets " [ Troca ]" added to its
    // text, but a text that already has [Troca] is left alone, so the mark does not appear twice.
    EXPECT_EQ(rascunho(), (QStringList{QStringLiteral("0001|2.00|100.00|ARROZ TIPO 1"), QString::fromUtf8("0003|1.00|15.00|CAFÉ MOÍDO [ Troca ]"),
                                       QString::fromUtf8("0003|1.00|15.00|CAFÉ [Troca] ANTIGO")}));
    // The removed line stays out of the count too: 2 + 1 + 1 = 4, where counting it would give 7.
    // The sum below follows the same rule, 100 + 15 + 15 = 130 and not 160.
    EXPECT_EQ(n.c(QStringLiteral("QtdeItens")).texto, QStringLiteral("4"));
    EXPECT_EQ(n.c(QStringLiteral("Soma")).texto, QStringLiteral("130,00"));
    // Two units of the 5 kg article give 10, and the coffee weighs 0 in the stock table. The
    // removed three units at 1 each would have made it 13.
    EXPECT_EQ(n.c(QStringLiteral("QrPEso")).texto, QStringLiteral("10")) << "the removed line weighs nothing";
    // The amount to pay comes from the sale's own total of 145. It is not worked out from the
    // lines, which with the discount of 5 would give 125.
    EXPECT_EQ(n.c(QStringLiteral("Liquido")).texto, QStringLiteral("145,00"));
    EXPECT_EQ(n.c(QStringLiteral("Endereco")).texto, QStringLiteral("Rua das Flores 7"));
    const QString t = pdf(n);
    for (const char* s : {"O'BRIEN \\ X LTDA", "O'Brien \\ x", "Pedido de Venda", "ARROZ TIPO 1", "SR. JOÃO", "130,00", "145,00", "5,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The found texts above show that the PDF was really read, which gives this absence its
    // meaning.
    EXPECT_FALSE(t.contains(QStringLiteral("FEIJÃO")));
}

// Prepares four notes over one line and compares positions. The IPI column disappears when the
// lines have no IPI, and its room goes to the neighbouring columns; layouts that reuse that column
// for something else must keep it.
TEST_F(NotaSimplesA4Teste, ANoteWithoutIpiMovesThePriceColumnUnlessTheLastColumnIsVisto) {
    linha(1, "0001", "ARROZ", 1, 50);
    TNotaSimplesA4& semIpi = prepara(QStringLiteral("Nota Simples A4"));
    EXPECT_FALSE(semIpi.c(QStringLiteral("LbIPI")).visivel);
    EXPECT_FALSE(semIpi.c(QStringLiteral("Linha03")).visivel);
    // Without IPI the price starts at 512, 15 to the left of the 527 checked below for a note that
    // has it.
    EXPECT_EQ(semIpi.c(QStringLiteral("QrPrecoVenda")).area.left(), 512);
    EXPECT_EQ(semIpi.c(QStringLiteral("QrPrecoVenda")).area.width(), 70);
    // The rule is placed relative to the quantity heading, so the expected value is worked out
    // from where that heading stands in the prepared note and not written as a fixed position.
    EXPECT_EQ(semIpi.c(QStringLiteral("Linha04")).area.left(), semIpi.c(QStringLiteral("LbQtde")).area.left() + 51 + 3);
    // The note's own first pass hides the IPI total before it is known.
    EXPECT_FALSE(semIpi.c(QStringLiteral("Ipi")).visivel);

    // This layout turns the last heading into Visto and the IPI heading into Produzido. The line
    // still has no IPI, but the column now serves another purpose, so it stays visible and the
    // price is not moved to 512.
    TNotaSimplesA4& visto = prepara(QStringLiteral("Nota Simples sem Preço Formulário Customizado"));
    EXPECT_EQ(visto.c(QStringLiteral("LbPagar")).texto, QStringLiteral("Visto"));
    EXPECT_EQ(visto.c(QStringLiteral("LbIPI")).texto, QStringLiteral("Produzido"));
    EXPECT_TRUE(visto.c(QStringLiteral("LbIPI")).visivel);
    EXPECT_NE(visto.c(QStringLiteral("QrPrecoVenda")).area.left(), 512);

    // Gives IPI to the stored lines, which the next preparation picks up. The notes above have
    // already been prepared and checked, so the update does not touch those results.
    banco().executa(QStringLiteral("update vendadet set vlipi=3,ipi=6"));
    TNotaSimplesA4& comIpi = prepara(QStringLiteral("Nota Simples A4"));
    EXPECT_TRUE(comIpi.c(QStringLiteral("LbIPI")).visivel);
    EXPECT_EQ(comIpi.c(QStringLiteral("QrPrecoVenda")).area.left(), 527);

    // Without prices the quantity moves to the amount's place.
    TNotaSimplesA4& semPrecos = prepara(QStringLiteral("Nota Simples A4 sem Preços"));
    // The quantity is compared with the amount heading's own position, so the check holds wherever
    // the layout draws that heading. With the total hidden, the two do not print over each other.
    EXPECT_EQ(semPrecos.c(QStringLiteral("QrQtde")).area.left(), semPrecos.c(QStringLiteral("LbPagar")).area.left());
    EXPECT_FALSE(semPrecos.c(QStringLiteral("QrTotal")).visivel);
    EXPECT_EQ(semPrecos.c(QStringLiteral("QrDetalhada")).area.width(), 428);
}

// Covers the layout that prints what the customer still holds. For each sold line the quantities
// of its returns are added up and taken off, the total is worked out again, and a line that
// reaches zero is dropped.
TEST_F(NotaSimplesA4Teste, TheRemainderOfAConsignmentSubtractsItsReturnsAndDropsWhatCameAllBack) {
    // Ten units at 12 less 2 are worth 10 each, so 100 in all. Returns of 3 and 2 leave 5 units
    // and a total of 50, which shows that the discount is kept in the new total. The second line
    // sells 4 and gets 4 back.
    linha(1, "0001", "ARROZ", 10, 12, "", 2);
    linha(2, "0002", "FEIJÃO", 4, 10);
    // The returns point at the sold line through classificacaofiscal.
    banco().executa(QStringLiteral("insert into vendadet (recno,empresa,numero,codigo,qtde,classificacaofiscal) values"
                                   " (10,'LOJA','DV-1','0001',3,'1'),(11,'LOJA','DV-2','0001',2,'1'),(12,'LOJA','DV-3','0002',4,'2')"));
    // The returns have numbers of their own, DV-1 to DV-3, so the query for the lines does not
    // pick them up as sold goods; they count through the link to the sold line's recno alone. The
    // last two arguments are the returned and remaining amounts, ready formatted.
    TNotaSimplesA4& n = prepara(QStringLiteral("Nota Simples A4 Restante da Venda"), QStringLiteral("Venda Consignada"), kNumeroA4,
                                kSqlLinhasA4, QStringLiteral("70,00"), QStringLiteral("50,00"));
    EXPECT_EQ(rascunho(), QStringList{QStringLiteral("0001|5.00|50.00|ARROZ")});
    EXPECT_EQ(n.c(QStringLiteral("QtdeItens")).texto, QStringLiteral("5"));
    EXPECT_EQ(n.c(QStringLiteral("LbTotalNota")).texto, QStringLiteral("Total Devolução:"));
    // Both amounts are the texts handed to prepara(), printed as given. The returns inserted here
    // would come to 90, that is 5 × 10 + 4 × 10, so the 70,00 shows that this field is not worked
    // out from them.
    EXPECT_EQ(n.c(QStringLiteral("Soma")).texto, QStringLiteral("70,00"));
    EXPECT_EQ(n.c(QStringLiteral("Liquido")).texto, QStringLiteral("50,00"));
}

// The sale's tipo decides which receivables the memo lists: 1 takes those of tipo 2 and 4, 2 takes
// those of tipo 1 and 3, and A takes none. The sale's remark follows in each case.
TEST_F(NotaSimplesA4Teste, ASaleListsItsReceivablesAPurchaseItsPayablesAConsignmentNone) {
    linha(1, "0001", "ARROZ", 1, 50);
    // One row for each tipo, all with documents under the same sale number, so it is the tipo and
    // not the query that separates them. F02 has a payment date and a paid amount, which the
    // settled form of the line needs.
    banco().executa(QStringLiteral(
        "insert into recpag (empresa,tipo,documento,datavencimento,valorprevisto,valorreal,datapagamento,formapagamento,numerodocumento) values"
        " ('LOJA','2','VN-00000001/24-F01','2024-04-10',40,0,null,'BOLETO','B1'),"
        " ('LOJA','4','VN-00000001/24-F02','2024-05-10',30,30,'2024-05-09','DINHEIRO','D2'),"
        " ('LOJA','1','VN-00000001/24-F03','2024-06-10',20,0,null,'CHEQUE','C3'),"
        " ('LOJA','3','VN-00000001/24-F04','2024-07-10',10,0,null,'PIX','P4')"));
    // Changes the stored sale and prepares a new note for each call, because the type is read
    // during preparation. The text is returned as a copy, so it can be compared after later calls.
    const auto memo = [this](const char* tipo) {
        banco().executa(QStringLiteral("update venda set tipo='%1', observacao='ENTREGAR DE MANHÃ'").arg(QLatin1String(tipo)));
        return prepara(QStringLiteral("Nota Simples A4")).c(QStringLiteral("QrMemo1")).texto;
    };
    const QString venda = memo("1");
    // An open instalment shows its due date and expected value; a settled one adds the date and
    // amount paid. The captions are compared to the letter, including Doc.: on the open line and
    // Doc: on the settled one.
    EXPECT_EQ(venda, QStringLiteral("Pag a Vencer  :VN-00000001/24-F01  Venc:10/04/2024  R$:40,00  BOLETO  Doc.:B1\n"
                                    "Pag Efetivado :VN-00000001/24-F02  Venc:10/05/2024  R$:30,00  Pago:09/05/2024  R$:30,00  DINHEIRO  Doc:D2\n"
                                    "ENTREGAR DE MANHÃ"));
    const QString compra = memo("2");
    EXPECT_TRUE(compra.contains(QStringLiteral("F03")) && compra.contains(QStringLiteral("F04"))) << compra.toStdString();
    EXPECT_FALSE(compra.contains(QStringLiteral("F01")) || compra.contains(QStringLiteral("F02")));
    EXPECT_EQ(memo("A"), QStringLiteral("ENTREGAR DE MANHÃ"));
}

// Both layouts read the same lines and differ in the quantity they show. The delivery note prints
// the part that leaves now, the custody note the rest.
TEST_F(NotaSimplesA4Teste, ADeliveryNoteCountsWhatGoesNowAndACustodyNoteWhatStays) {
    linha(1, "0001", "ARROZ", 10, 5);
    linha(2, "0002", "FEIJÃO", 4, 10);
    // For these layouts lucropresumido holds the quantity that leaves now: 3 of 10 and 4 of 4. The
    // custody note therefore shows 10 - 3 = 7 and 4 - 4 = 0. Both counts come to 7, as 3 + 4 and
    // as 7 + 0.
    banco().executa(QStringLiteral("update vendadet set lucropresumido=3 where recno=1; update vendadet set lucropresumido=4 where recno=2"));
    struct Caso {
        const char* layout;
        QStringList linhas;
        const char* itens;
        const char* memo;
    } casos[] = {
        {"Nota Expedição", {QStringLiteral("0001|3.00|50.00|ARROZ"), QString::fromUtf8("0002|4.00|40.00|FEIJÃO")}, "7",
         "Confirmo Recebimento de Todas as Mercadorias acima citadas."},
        {"Nota Custódia", {QStringLiteral("0001|7.00|50.00|ARROZ"), QString::fromUtf8("0002|0.00|40.00|FEIJÃO")}, "7",
         "As Mercadorias Relacionadas nesta nota de Custódia devem ser Retiradas no prazo máximo de 5 dias. \r\n"
         "Atenção: O extravio desta Nota de Custódia impossibilitará a Retirada dos Materiais acima."},
    };
    for (const Caso& c : casos) {
        TNotaSimplesA4& n = prepara(QString::fromUtf8(c.layout), QStringLiteral("Expedição"));
        // A line with nothing left stays on the custody note with 0.00, unlike the consignment
        // remainder, which drops it. The totals keep the full 50.00 and 40.00 of the sale. The
        // exact list in the second pass also shows that preparing again replaces the earlier
        // scratch lines.
        EXPECT_EQ(rascunho(), c.linhas) << c.layout;
        EXPECT_EQ(n.c(QStringLiteral("QtdeItens")).texto, QLatin1String(c.itens)) << c.layout;
        EXPECT_EQ(n.c(QStringLiteral("QrMemo1")).texto, QString::fromUtf8(c.memo)) << c.layout;
        // These notes show no amounts, so the total is hidden and the quantity takes the place of
        // the amount column, as in the layout without prices.
        EXPECT_FALSE(n.c(QStringLiteral("QrTotal")).visivel);
        EXPECT_EQ(n.c(QStringLiteral("QrQtde")).area.left(), n.c(QStringLiteral("LbPagar")).area.left());
        EXPECT_EQ(n.c(QStringLiteral("QrDetalhada")).campo, QStringLiteral("Descricao")) << "the short description";
    }
}

TEST_F(NotaSimplesA4Teste, TheReferencePointGoesToTheFooterWhenTheOptionIsOn) {
    linha(1, "0001", "ARROZ", 1, 50);
    // The option is part of the shared configuration. Setting it to false again below checks the
    // other case and also leaves it off for the tests that follow. With no remark and no
    // receivables, the memo holds the reference point or nothing.
    ConfigGlobal.referenciarodape = true;
    EXPECT_EQ(prepara(QStringLiteral("Nota Simples A4")).c(QStringLiteral("QrMemo1")).texto,
              QString::fromUtf8("Ponto Referência:perto da praça"));
    ConfigGlobal.referenciarodape = false;
    EXPECT_EQ(prepara(QStringLiteral("Nota Simples A4")).c(QStringLiteral("QrMemo1")).texto, QString());
}

TEST_F(NotaSimplesA4Teste, AReceiptPrintsItsTotalInFiguresAndWords) {
    linha(1, "0001", "ARROZ", 1, 50);
    // The receipt takes its amount from the sale, 145, although the one line here is worth 50. The
    // figures and the words must both come from that same total.
    TNotaSimplesA4& n = prepara(QStringLiteral("Recibo"));
    EXPECT_TRUE(n.c(QStringLiteral("QrMemo1")).texto.contains(QStringLiteral("\n145,00 -  CENTO E QUARENTA E CINCO REAIS\n")));
    EXPECT_EQ(n.c(QStringLiteral("Liquido")).texto, QStringLiteral("145,00"));
    // simplified() joins runs of blanks, so the two spaces that the memo has after the hyphen
    // become one in the text searched for below.
    const QString t = pdf(n).simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("RECIBO")));
    EXPECT_TRUE(t.contains(QStringLiteral("145,00 - CENTO E QUARENTA E CINCO REAIS"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Servindo assim como comprovante de quitação.")));
    EXPECT_FALSE(t.contains(QStringLiteral("VN-00000001/24"))) << "the receipt hides the number";
}

TEST_F(NotaSimplesA4Teste, AServiceOrderIsReadFromItsOwnTableAndItsGridJoinsItsLines) {
    banco().executa(QStringLiteral(
        "insert into os (recno,empresa,numero,cliente,total,data,tipo) values (7,'LOJA','OR-00000009/24','O''Brien \\\\ x',80,'2024-03-11','0');"
        "insert into osdet (recno,empresa,numero,codigo,descricao,detalhada,unidade,qtde,precovenda,total) values"
        " (31,'LOJA','OR-00000009/24','0001','CAMISA','CAMISA POLO','UN',2,40,80);"
        "create table grademovimento (recno int auto_increment primary key, codigo varchar(11), empresa varchar(15),"
        " numero varchar(20), id_vendadet int, id_grade int, qtde double);"
        "create table grade (recno int auto_increment primary key, id_estoque int, id_gradedesc1 int, id_gradedesc2 int);"
        "create table gradedesc1 (recno int auto_increment primary key, gradedesc1 varchar(30));"
        "create table gradedesc2 (recno int auto_increment primary key, gradedesc2 varchar(30));"
        "insert into gradedesc1 values (1,'P'),(2,'M'); insert into gradedesc2 values (1,'AZUL');"
        "insert into grade (recno,id_estoque,id_gradedesc1,id_gradedesc2) select 1,recno,1,1 from estoque where codigo='0001';"
        "insert into grade (recno,id_estoque,id_gradedesc1,id_gradedesc2) select 2,recno,2,1 from estoque where codigo='0001';"
        // The grid rows name the line of osdet: a join on vendadet would find nothing.
        "insert into grademovimento (codigo,empresa,numero,id_vendadet,id_grade,qtde) values"
        " ('0001','LOJA','OR-00000009/24',31,1,1),('0001','LOJA','OR-00000009/24',31,2,1)"));
    // The Orçamento type goes with a query on osdet, which the caller passes in; the head is
    // looked up by number in the order table. The query for receivables stays the default one and
    // finds nothing here.
    TNotaSimplesA4& n = prepara(QStringLiteral("Nota Simples A4"), QStringLiteral("Orçamento"), QStringLiteral("OR-00000009/24"),
                                QStringLiteral("select * from osdet where numero='OR-00000009/24'"));
    // The grid is appended to the line's own text after a carriage return, as one bracketed list
    // with a quantity for each size and colour. M comes before P although the P row was inserted
    // first.
    EXPECT_EQ(rascunho(), QStringList{QStringLiteral("0001|2.00|80.00|CAMISA POLO\r[M AZUL=1, P AZUL=1]")});
    EXPECT_EQ(n.c(QStringLiteral("Liquido")).texto, QStringLiteral("80,00"));
    EXPECT_EQ(n.c(QStringLiteral("LbAcrescimo")).texto, QStringLiteral("Prazo"));
    EXPECT_TRUE(n.c(QStringLiteral("QrItem")).visivel);
}

TEST_F(NotaSimplesA4Teste, TheSalesScreenEntryPrintsTheNoteOnTheCurrentPrinter) {
    linha(1, "0001", "ARROZ TIPO 1", 2, 50);
    // Empties the form registry and registers this one form, so the entry called below can be
    // resolved by name. The last line of the test empties it again.
    LimpaRegistroFormularios();
    RegistraNotaSimplesA4();
    const QString antes = UltimoPdfImpresso();
    PedidoEntrada p;
    p.entrada = QStringLiteral("ImprimeNotaSimplesA4");
    // The arguments are matched by position. Index 10 is the output letter, P to print here, and
    // it is the one changed for the preview further down; a new argument ahead of it would shift
    // that index.
    p.argumentos = QStringList{QStringLiteral("Venda"), QStringLiteral("Nota Simples A4"), QStringLiteral("LOJA"), kNumeroA4,
                               QStringLiteral("Zelvar"), kSqlLinhasA4, kSqlParcelasA4, QString(), QString(), QStringLiteral("SR. JOÃO"),
                               QStringLiteral("P"), QString(), QStringLiteral("#,##0.00")};
    ChamaEntrada(CriaFormulario(QStringLiteral("TNotaSimplesA4")), QStringLiteral("TNotaSimplesA4"), p);
    const QString impresso = UltimoPdfImpresso();
    // Compares the path of the last printed PDF before and after the call. Without this check the
    // text below could be read from a document that an earlier test printed.
    ASSERT_NE(impresso, antes);
    const QString t = TextoPdfNotaA4(impresso);
    for (const char* s : {"ARROZ TIPO 1", "O'BRIEN \\ X LTDA", "100,00", "145,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();

    // Any other letter previews.
    p.argumentos[10] = QStringLiteral("V");
    // With V the same request opens the viewer and prints nothing, so the last printed path must
    // stay that of the first call.
    ChamaEntrada(CriaFormulario(QStringLiteral("TNotaSimplesA4")), QStringLiteral("TNotaSimplesA4"), p);
    TPreImprime* previa = VisualizadorAtual();
    ASSERT_NE(previa, nullptr);
    EXPECT_EQ(UltimoPdfImpresso(), impresso);
    previa->resize(1000, 760);
    previa->show();
    SalvaCaptura(previa, QStringLiteral("nota-simples-a4"));
    // Closes the viewer the entry left open, before the registry is emptied.
    previa->reject();
    LimpaRegistroFormularios();
}

TEST_F(NotaSimplesA4Teste, ThePetModuleReadsASaleFromTheSalesTablesOnItsOwnLayout) {
    linha(1, "0001", "RAÇÃO PREMIUM", 2, 50);
    const QString antes = UltimoPdfImpresso();
    // Calls the printing function directly, without the registry. The fifth argument, Pet, picks
    // the other layout, which shows the caption Ordem de serviço even for a sale.
    ImprimeNotaSimplesA4(QStringLiteral("Venda"), QStringLiteral("Nota Simples A4"), QStringLiteral("LOJA"), kNumeroA4,
                         QStringLiteral("Pet"), kSqlLinhasA4, kSqlParcelasA4, QString(), QString(), QString(), QStringLiteral("P"),
                         QString(), QStringLiteral("#,##0.00"));
    const QString impresso = UltimoPdfImpresso();
    ASSERT_NE(impresso, antes);
    const QString t = TextoPdfNotaA4(impresso);
    for (const char* s : {"RAÇÃO PREMIUM", "O'BRIEN \\ X LTDA", "Ordem de serviço"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The scratch database is new for each test, so a vendadet table in it could only come from
    // this print.
    EXPECT_TRUE(rascunho_.consulta(QStringLiteral("show tables like 'vendadet'")).isEmpty()) << "the pet layout reads the lines themselves";
}

// Prints the complete invoice for a sale and for a service order, then tries two requests that
// must be refused. The path of the last printed PDF tells whether something was printed.
TEST_F(NotaSimplesA4Teste, TheCompleteInvoiceListsEveryReceivableAndNetsTheWithheldTaxesOrRefusesToPrint) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "formapag")));
    linha(1, "0001", "CONSULTORIA MENSAL", 1, 1000);
    // The freight ICMS of 12.345 has a third decimal on purpose: it must print, and be deducted,
    // as 12,35. The gross-up divides by what remains after the fee, 600 / 0.96 = 625; adding 4 %
    // to 600 would give 624.
    banco().executa(QStringLiteral(
        "update venda set total=1000, icmsfrete=12.345, natureza='5933';"
        "insert into os (empresa,numero,cliente,total,data) values ('LOJA','OS-00000003/24','O''Brien \\\\ x',200,'2024-03-11');"
        "insert into osdet (empresa,numero,detalhada,qtde,total) values ('LOJA','OS-00000003/24','REVISÃO GERAL',1,200);"
        // CREDICARD carries a 4 % fee: its 600,00 is invoiced grossed up to 625,00.
        "insert into recpag (empresa,tipo,documento,datavencimento,valorprevisto,formapagamento) values"
        " ('LOJA','2','VN-00000001/24-F01','2024-04-10',400,'BOLETO'),"
        " ('LOJA','2','VN-00000001/24-F02','2024-05-10',600,'CREDICARD'),"
        " ('LOJA','2','OS-00000003/24-F01','2024-06-10',200,'BOLETO')"));
    LimpaRegistroFormularios();
    RegistraFaturaCompleta();
    // The rates travel as text with a decimal comma: CSLL, PIS 0,65 and COFINS 3,00. Only CSLL can
    // be varied, which is enough for the refusal case at the end.
    const auto imprime = [](const QString& numero, const QString& sql, const QString& csll = QStringLiteral("1,00")) {
        AbreEntrada(QStringLiteral("TFaturaEspecial"), QStringLiteral("FaturaCompleta"),
                    {QStringLiteral("LOJA"), numero, sql, csll, QStringLiteral("0,65"), QStringLiteral("3,00"), QStringLiteral("P")}, false);
    };
    const QString sqlVenda = QStringLiteral("select * from recpag where documento like 'VN-00000001/24%' order by recno");
    struct Caso {
        const char* numero;
        QString sql;
        std::vector<const char*> textos;
    } casos[] = {
        // The last receivable's number, due date and value; every one in words;
        // total 1.000,00 less freight ICMS 12,35, CSLL 10,00, PIS 6,50 and COFINS 30,00.
        {"VN-00000001/24", sqlVenda,
         {"VN-00000001/24-F02", "10/05/2024", "625,00", "QUATROCENTOS REAIS", "SEISCENTOS E VINTE E CINCO REAIS", "CONSULTORIA MENSAL",
          "Número: VN-00000001/24", "5933", "O'BRIEN \\ X LTDA", "12,35", "10,00", "6,50", "30,00", "Líquido a Receber R$ 941,15",
          "Total dos Serviços R$ : 1.000,00"}},
        // A service order's documents lose their prefix; its lines come from its own table.
        {"OS-00000003/24", QStringLiteral("select * from recpag where documento like 'OS-00000003/24%'"),
         {"00000003/24-F01", "Número: 00000003", "REVISÃO GERAL", "DUZENTOS REAIS", "Líquido a Receber R$ 190,70"}},
    };
    // The sale nets 1000 - 12.35 - 10 - 6.50 - 30 = 941.15. The order has no freight ICMS, so 200
    // - 2 - 1.30 - 6 = 190.70. Its heading shows 00000003, without prefix or year, while the
    // instalment keeps /24-F01.
    for (const Caso& caso : casos) {
        const QString antes = UltimoPdfImpresso();
        imprime(QLatin1String(caso.numero), caso.sql);
        const QString impresso = UltimoPdfImpresso();
        ASSERT_NE(impresso, antes) << caso.numero;
        const QString t = TextoPdfNotaA4(impresso).simplified();
        for (const char* s : caso.textos) EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << caso.numero << ": " << s << "\n" << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("OS-00000003/24-F01"))) << caso.numero;
    }

    // No receivables, or a rate that is no number: a message and nothing printed.
    const QString antes = UltimoPdfImpresso();
    imprime(QStringLiteral("VN-00000001/24"), QStringLiteral("select * from recpag where documento='NENHUM'"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Não existe Pagamentos Associados Impossível Imprimir Fatura.")));
    // Uses the query that printed correctly above, so the rate written as 1% is the one thing that
    // can cause the refusal.
    imprime(QStringLiteral("VN-00000001/24"), sqlVenda, QStringLiteral("1%"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("alíquotas de CSLL, PIS e COFINS")));
    EXPECT_EQ(UltimoPdfImpresso(), antes);
    LimpaRegistroFormularios();
}

}  // namespace
