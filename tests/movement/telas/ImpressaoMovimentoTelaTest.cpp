// The sales screen's print panel runs the chosen model: a sale prints as the
// 10 cm roll to a file and as the A5 note to the PDF printer, the A4 note
// reaches the shared note printer through the registry, and a name that no
// routine serves is told.
#include "../AmbienteMovimento.h"
#include "support/CapturaTela.h"
#include "support/PastaTeste.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "formularios/RegistroFormularios.h"
#include "movement/EstMovDb.h"
#include "movement/telas/EstMov.h"
#include "movement/telas/EstoqueMovimentoCarne.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "core/Sql.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaTemporarias.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/NotaSimplesA4.h"
#include "platform/rawprint/RAWPrinter.h"
#include "platform/sys/Apresentador.h"

#include <QFile>
#include <QListWidget>
#include <QComboBox>
#include <QProcess>
#include <QApplication>
#include <QTimer>

namespace {

class ImpressaoTela : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // Needed before touching proceda() or the tables: the base SetUp may have skipped the test
        // or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        // The documents printed here are of past days: the clerk may see them.
        for (const char* chave : {"movimentover", "vendaver", "vendaimprimir", "vendavisualizar", "compraver", "vendaretroativo",
                                  "compraretroativo", "orcamentoretroativo"})
            proceda().ListaDireitos << QString::fromLatin1(chave);
        proceda().NomeEmpresa = QStringLiteral("LOJA DO CENTRO LTDA");
        proceda().EnderecoEmpresa1 = QStringLiteral("Rua das Flores, 100");
        proceda().EnderecoEmpresa2 = QStringLiteral("Salvador - BA");
        proceda().TituloNotaA4 = QStringLiteral("Pedido de Venda");
        proceda().Moeda = QStringLiteral("R$");
        sql(QStringLiteral("insert into cliente (fantasia, nome, cpf, limitecredito) values ('JOSE', 'JOSÉ DA SILVA', '123.456.789-09', 0)"));
        // The total of 100 is after the discount of 10, so notes that show the gross amount print
        // 110,00.
        sql(QStringLiteral("insert into venda (empresa, numero, tipo, cliente, vendedor, total, descontototal, data) values"
                           " ('LOJA', 'VN-00000001/24', '1', 'JOSE', 'ANA', 100, 10, '2024-03-10')"));
        // The third line has type 'R', a removed line. It stays in the table so that the tests can
        // check it is left out of the prints.
        sql(QStringLiteral("insert into vendadet (empresa, numero, codigo, descricao, detalhada, qtde, precovenda, total, tipo)"
                           " values ('LOJA', 'VN-00000001/24', '0001', 'ARROZ TIPO 1', 'ARROZ TIPO 1', 2, 30, 60, '1'),"
                           " ('LOJA', 'VN-00000001/24', '0002', 'FEIJÃO', 'FEIJÃO', 1, 40, 40, '1'),"
                           " ('LOJA', 'VN-00000001/24', '0003', 'REMOVIDO', 'REMOVIDO', 1, 99, 99, 'R')"));
        // One open receivable of 90. Its document is the sale number plus "-F01", the form from
        // which the invoice test recovers the sale number.
        sql(QStringLiteral("insert into recpag (empresa, documento, tipo, cliente, datavencimento, valorprevisto, valorreal,"
                           " formapagamento) values ('LOJA', 'VN-00000001/24-F01', '2', 'JOSE', '2024-04-10', 90, 0, 'BOLETO')"));
        // Each entry is the movement type in brackets followed by the model. The panel lists the
        // model without the bracket, which is the text escolhe() looks for.
        proceda().GravaImpressao = {QStringLiteral("[Venda] Bobina 10 cm"), QStringLiteral("[Venda] Bobina 12 cm"),
                                    QStringLiteral("[Venda] Nota Simples A5"), QStringLiteral("[Venda] Nota Simples A5 Letter"),
                                    QStringLiteral("[Venda] Nota Simples A5 sem Preço"),
                                    QStringLiteral("[Venda] Nota Simples A4"), QStringLiteral("[Venda] Nota Simples A4 com Unidade Relacionada"),
                                    QStringLiteral("[Venda] Fatura Pré Impressa"), QStringLiteral("[Venda] Recibo"),
                                    QStringLiteral("[Compra] Nota Simples A5"), QStringLiteral("[Compra] Nota Simples A4 com Foto")};
        sql(QStringLiteral("create table if not exists impressaotipo (modulo varchar(30), ativo varchar(1), "
                           "tituloformulario varchar(50), nomeformulario varchar(50))"));
        LimpaRegistroFormularios();
    }
    void TearDown() override {
        // The screen goes first, while the registry and the database it works with are still
        // there. Tests that do not call abre() leave a null pointer, and deleting that does
        // nothing.
        delete tela;
        LimpaRegistroFormularios();
        // proceda() outlives the fixture, so the file path set by the roll test is cleared and
        // does not reach the next test.
        proceda().PrintDos.PrinterName.clear();
        AmbienteMovimento::TearDown();
    }
    // Opens the sales screen on the fixture's sale with the print panel showing. Data a test needs
    // on the screen is best written before this call; rows changed later have to be read again
    // with atualiza().
    void abre() {
        RegistraTelasMovimento();
        tela = qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida")));
        // The fixture holds a plain pointer and deletes it in TearDown; a screen that freed itself
        // on closing would leave that pointer dangling.
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        PedidoEntrada p;
        p.entrada = QStringLiteral("Show");
        ChamaEntrada(tela, QStringLiteral("TEstoqueSaida"), p);
        // The sale is made current before the panel opens, since the print works on the current
        // movement.
        tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
        tela->PreviewGeralClick();
    }
    void escolhe(const QString& modelo) {
        // The match must be exact: "Nota Simples A5" is also the beginning of "Nota Simples A5
        // Letter" and "Nota Simples A5 sem Preço".
        const auto itens = tela->CbTipoListagem->findItems(modelo, Qt::MatchExactly);
        // The assertion leaves this function, not the calling test. A test that must not go on
        // without its model asks HasFatalFailure() after the call.
        ASSERT_FALSE(itens.isEmpty()) << modelo.toStdString();
        tela->CbTipoListagem->setCurrentItem(itens.first());
    }
    static QString TextoPdf(const QString& pdf) {
        QProcess p;
        // The final "-" sends the text to standard output, and -layout keeps the columns in place.
        // If the program cannot run, the result is an empty string, so checks for expected text
        // fail.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    TEstoqueSaida* tela = nullptr;
    PastaTeste pasta_;
};

TEST_F(ImpressaoTela, ASalePrintsAsTheRollToAFileAndAsTheA5NoteToThePdfPrinter) {
    abre();
    // The print panel with its model list, for the documentation.
    if (!PastaCapturas().isEmpty()) {
        // The capture is made just when a folder for it is configured; the size is fixed so the
        // picture does not depend on the desktop.
        tela->resize(1280, 720);
        SalvaCaptura(tela, QStringLiteral("impressao-movimento"));
    }
    const QString arquivo = pasta_.caminho(QStringLiteral("bobina.txt"));
    // The prefix turns the printer name into a file path, so the raw printer output can be read
    // back.
    proceda().PrintDos.PrinterName = PrefixoArquivoImpressora + arquivo;
    escolhe(QStringLiteral("Bobina 10 cm"));
    tela->ModoImpressao = QStringLiteral("P");
    tela->SigaImprimirClick();
    QFile f(arquivo);
    // The file exists only if the print went through. On failure the messages shown by the program
    // are printed, as they tell why.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << apresentador_.textos().join(u'|').toStdString();
    const QString bobina = TextoDaImpressora(f.readAll());
    EXPECT_TRUE(bobina.contains(QStringLiteral("\x0F") + QString(23, u' ') + QStringLiteral("LOJA DO CENTRO LTDA\n\r")));
    EXPECT_TRUE(bobina.contains(QStringLiteral("0001  |")));
    EXPECT_FALSE(bobina.contains(QStringLiteral("REMOVIDO"))) << "a removed line is not printed";
    // Two lines are counted, not the three units sold, and the removed line is not among them.
    EXPECT_TRUE(bobina.contains(QStringLiteral("Qtde Itens: 2")));
    EXPECT_TRUE(bobina.contains(QStringLiteral("    Desconto: 10,00     Total a Pagar: 100,00")));
    // The receivable's date 2024-04-10 is printed as day, month and year, with its own 90 and not
    // the sale's total.
    EXPECT_TRUE(bobina.contains(QStringLiteral(" Vencimento:10/04/2024  Em BOLETO R$:90,00")));
    EXPECT_EQ(tela->dados().VendaDet.numeroRegistro(), 1) << "the lines back on their first row";

    // The A5 note on the PDF printer.
    const QString antes = UltimoPdfImpresso();
    escolhe(QStringLiteral("Nota Simples A5"));
    tela->SigaImprimirClick();
    const QString pdf = UltimoPdfImpresso();
    ASSERT_NE(pdf, antes);
    const QString texto = TextoPdf(pdf);
    // The three amounts are the gross 110, the discount of 10 and the net 100.
    for (const char* trecho : {"LOJA DO CENTRO LTDA", "VN-00000001/24", "ARROZ TIPO 1", "FEIJÃO", "JOSÉ DA SILVA", "110,00", "10,00",
                               "100,00", "Pag a Vencer", "VN-00000001/24-F01 Venc:10/04/2024"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << " in\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("REMOVIDO")));
    // One receivable gives 2 here; the test of a sale without receivables expects 1.
    EXPECT_EQ(tela->LinhasPagamento, 2);
}

TEST_F(ImpressaoTela, TheSalesScreensA4NotePrintsThroughTheNotePrinter) {
    // The note copies the lines to the workstation's own scratch table.
    BancoTemporario rascunho(QStringLiteral("zr"));
    // The scratch connection is pointed at a temporary database before the screen opens, so the
    // note's copy of the lines stays apart from the shared vendadet.
    ApontaServidorTeste(proceda().Tmp, rascunho.nome());
    sql(QStringLiteral("delete from estoque; insert into estoque (empresa,codigo,descricao,peso) values"
                       " ('LOJA','0001','ARROZ',5),('LOJA','0002','FEIJÃO',1),('LOJA','0003','REMOVIDO',1)"));
    RegistraNotaSimplesA4();
    abre();
    escolhe(QStringLiteral("Nota Simples A4"));
    tela->ModoImpressao = QStringLiteral("P");
    const QString antes = UltimoPdfImpresso();
    tela->SigaImprimirClick();
    const QString pdf = UltimoPdfImpresso();
    ASSERT_NE(pdf, antes);
    const QString texto = TextoPdf(pdf);
    // "Qtde Itens 3" agrees with the quantities 2 and 1 of the two printed lines; the roll shows 2
    // because it counts lines.
    for (const char* trecho : {"VN-00000001/24", "ARROZ TIPO 1", "FEIJÃO", "JOSÉ DA SILVA", "Pag a Vencer",
                               "BOLETO", "100,00", "Qtde Itens 3"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << " in\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("REMOVIDO")));
    // The shared lines are untouched by the scratch copy.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("3"));
    // The connection belongs to proceda() and lives on, so it is closed before rascunho goes out
    // of scope.
    proceda().Tmp.desconecta();
}

TEST_F(ImpressaoTela, TheA4NoteReachesTheNotePrinterAndAnUnknownModelIsTold) {
    QStringList recebido;
    // A plain widget takes the place of the note form, so the test sees just what the screen hands
    // over through the registry.
    RegistraFormulario(QStringLiteral("TNotaSimplesA4"), [] { return new QWidget; });
    // The entry copies the arguments and then frees the widget, which was created without a
    // parent. It writes to a local by reference, so it may run only while this test does.
    RegistraEntrada(QStringLiteral("TNotaSimplesA4"), QStringLiteral("ImprimeNotaSimplesA4"),
                    [&recebido](QWidget* f, const PedidoEntrada& p) {
                        recebido = p.argumentos;
                        f->deleteLater();
                    });
    // Added before abre() so that the panel offers a model for which no print routine exists.
    proceda().GravaImpressao << QStringLiteral("[Venda] Modelo Inexistente");
    abre();
    escolhe(QStringLiteral("Nota Simples A4"));
    tela->ModoImpressao = QStringLiteral("P");
    tela->SigaImprimirClick();
    // The size is asserted first because the positions read below must exist: 0 to 3 name the
    // type, model, company and number, 5 is the SQL of the lines and 10 the print mode.
    ASSERT_EQ(recebido.size(), 13);
    EXPECT_EQ(recebido.mid(0, 4), (QStringList{QStringLiteral("Venda"), QStringLiteral("Nota Simples A4"), QStringLiteral("LOJA"),
                                               QStringLiteral("VN-00000001/24")}));
    EXPECT_EQ(recebido.at(5), tela->dados().VendaDet.sql());
    EXPECT_EQ(recebido.at(10), QStringLiteral("P"));

    apresentador_.limpa();
    escolhe(QStringLiteral("Modelo Inexistente"));
    tela->SigaImprimirClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", o modelo de impressão [Modelo Inexistente] não foi encontrado !!!")));
}

}  // namespace

namespace {

// The pages of the quick preview that opens next, and the preview closed.
struct PreviaCapturada {
    // One string per page, with the texts of the page joined by "|".
    QStringList paginas;
    bool aberta = false;
    // Has to be called before the action that opens the preview. That action blocks in the
    // preview's own event loop, and the timer fires inside it. The object must live until then, as
    // the timer keeps its address.
    void espera() {
        QTimer::singleShot(0, [this] {
            // With no modal window, or one of another class, the cast gives null and aberta stays
            // false. There is a single attempt.
            if (auto* v = qobject_cast<TPreImprime*>(QApplication::activeModalWidget())) {
                aberta = true;
                if (v->paginasPreparadas())
                    for (int p = 1; p <= v->paginasPreparadas()->total(); ++p) paginas << v->paginasPreparadas()->textos(p).join(u'|');
                // Ends the preview's event loop, which lets the blocked click return to the test.
                v->reject();
            }
        });
    }
};

TEST_F(ImpressaoTela, TheDuplicateTakesTheInvoiceFromTheDocumentAndTheCollectionAddress) {
    // The table the duplicates are printed from. The test reads it back with SQL after the click
    // to see how the fields were filled.
    sql(QStringLiteral("create table impdup (recno int not null auto_increment primary key, NumeroNota varchar(8), Cliente varchar(60),"
                       " CPFCGC varchar(20), Emissao date, Endereco varchar(60), Bairro varchar(30), CEP varchar(12),"
                       " Municipio varchar(30), FoneFax varchar(40), UF varchar(2), InscricaoEstadual varchar(20),"
                       " Extenso varchar(200), ValorFatura double(16,4), Fatura varchar(18), ValorDuplicata double(16,4),"
                       " Duplicata varchar(18), VencimentoFatura date)"));
    // The client gets both a normal and a collection address, so the expected rows show which of
    // the two is used.
    sql(QStringLiteral("update cliente set cgc='12.345.678/0001-95', endereco='RUA A', numero='10', enderecocob='AV DA COBRANCA 5',"
                       " bairrocob='COMERCIO', cidadecob='FEIRA', ufcob='BA', fonecomercial='(75) 3222-1111'"));
    // A second receivable whose suffix is "-A1" and not "-F", for the case where the sale number
    // cannot be cut out of the document.
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo, cliente, datavencimento, valorprevisto, valorreal, formapagamento)"
                       " values ('LOJA', 'VN-00000001/24-A1', '2', 'JOSE', '2024-05-10', 10, 0, 'BOLETO')"));
    abre();
    tela->dados().RecPag.atualiza();
    ASSERT_EQ(tela->dados().RecPag.totalRegistros(), 2);
    PreviaCapturada previa;
    previa.espera();
    tela->BtFaturaClick();
    EXPECT_TRUE(previa.aberta);
    // Descending order puts the document ending in F01 before the one ending in A1, which fixes
    // linhas[0] and linhas[1].
    const QStringList linhas = banco().consulta(QStringLiteral(
        "select concat_ws('|', fatura, duplicata, endereco, cpfcgc, municipio, fonefax, extenso, valorfatura) from impdup"
        " order by duplicata desc"));
    ASSERT_EQ(linhas.size(), 2);
    // The invoice number is the document up to "-F": VN-00000001/24-F01 gives VN-00000001/24. The
    // address is the collection one and not RUA A, and the 90 appears in words as well.
    EXPECT_EQ(linhas[0], QStringLiteral("VN-00000001/24|VN-00000001/24-F01|AV DA COBRANCA 5|12.345.678/0001-95|FEIRA|(75) 3222-1111|"
                                        "NOVENTA REAIS|90.0000"));
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("VN-00000001/24-A1|VN-00000001/24-A1|"))) << "no \"-F\": the whole document";
    // Without receivables the invoice is refused.
    sql(QStringLiteral("delete from recpag"));
    // The screen keeps the rows it has read, so the deletion reaches it only when the query is
    // read again.
    tela->dados().RecPag.atualiza();
    apresentador_.limpa();
    tela->BtFaturaClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Não existe Pagamentos Associados Impossível Imprimir Fatura.")));
}

TEST_F(ImpressaoTela, AddressLabelsFillTheConfiguredColumnsAndRefuseAnUnusableSheet) {
    // The label settings are read from this table. Apart from EtqColuna the test leaves them null.
    sql(QStringLiteral("create table configgrl (recno int not null auto_increment primary key, EtqColuna int, EtqAltura int,"
                       " EtqComprimento int, EtqDistLat int, EtqDistAlt int, EtqTopo int, EtqMargem int, EtqAlturaPapel double(12,4),"
                       " EtqLarguraPapel double(12,4), impressorabarra varchar(60))"));
    // A row of this table is a row of labels on the sheet, with six label fields, which agrees
    // with the limit of 1 to 6 columns.
    sql(QStringLiteral("create table etiqueta (Recno int not null auto_increment primary key, Tipo varchar(10), Etiqueta1 blob,"
                       " Etiqueta2 blob, Etiqueta3 blob, Etiqueta4 blob, Etiqueta5 blob, Etiqueta6 blob)"));
    sql(QStringLiteral("update cliente set enderecocob='AV DA COBRANCA 5', bairrocob='COMERCIO', cidadecob='FEIRA', ufcob='BA',"
                       " cepcob='44000-000', apelido='ZE'"));
    // Six more sales, numbered 2 to 7, make seven with the fixture's own, so the last row of three
    // is not full.
    for (int i = 2; i <= 7; ++i)
        sql(QStringLiteral("insert into venda (empresa, numero, tipo, cliente, total, data) values ('LOJA', 'VN-0000000%1/24', '1', 'JOSE',"
                           " 1, '2024-03-10')")
                .arg(i));
    sql(QStringLiteral("insert into configgrl (EtqColuna) values (7)"));
    abre();
    QStringList pedidos;
    RegistraFormulario(QStringLiteral("TMalaDireta"), [] { return new QWidget; });
    // Stands in for the label form and notes the arguments of each request; an empty list means
    // nothing was sent to print.
    RegistraEntrada(QStringLiteral("TMalaDireta"), QStringLiteral("ImprimeEtiquetaMovimento"), [&pedidos](QWidget* f, const PedidoEntrada& p) {
        pedidos << p.argumentos.join(u';');
        f->deleteLater();
    });
    // The values just outside the accepted range, 7 above and 0 below.
    for (const char* colunas : {"7", "0"}) {
        sql(QStringLiteral("update configgrl set EtqColuna=") + QLatin1String(colunas));
        apresentador_.limpa();
        // The result is true in the refused case as well as in the printed one, so the message and
        // the empty request list are what tell them apart.
        EXPECT_TRUE(tela->MontaEtiqueta());  // refused for the settings, told
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("de 1 a 6"))) << colunas;
    }
    EXPECT_TRUE(pedidos.isEmpty());
    sql(QStringLiteral("update configgrl set EtqColuna=3"));
    // Building the labels goes through the movements, so the current number is noted to check that
    // the screen returns to it.
    const QString atual = tela->dados().Venda.campo(u"numero").comoTexto();
    EXPECT_TRUE(tela->MontaEtiqueta());
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos[0].startsWith(QStringLiteral("EtqColuna=3;")));
    // Each "is not null" gives 1 or 0, so a row reads as a pattern of its filled labels. Seven
    // labels in threes give 111, 111 and 100.
    const QStringList linhas = banco().consulta(QStringLiteral("select concat(etiqueta1 is not null, etiqueta2 is not null,"
                                                              " etiqueta3 is not null) from etiqueta order by recno"));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("111"), QStringLiteral("111"), QStringLiteral("100")})) << "seven labels, three a row";
    // The label uses the client's full name, the nickname and the collection address, with a
    // carriage return between the lines.
    EXPECT_EQ(um(QStringLiteral("select etiqueta1 from etiqueta limit 1")),
              QStringLiteral("JOSÉ DA SILVA \rAtenção de:ZE\rAV DA COBRANCA 5\rCOMERCIO\rFEIRA - BA - Cep:44000-000"));
    EXPECT_EQ(tela->dados().Venda.campo(u"numero").comoTexto(), atual) << "back on the movement it started on";
}

// The layout table is built in code, as it has a left, top and width for seven fields on four
// coupons: 84 columns besides the paper size.
TEST_F(ImpressaoTela, TheBookletPrintsOnePagePerRowWithTheFieldsWhereTheLayoutPutsThem) {
    QStringList colunas = {QStringLiteral("Recno int not null auto_increment primary key"), QStringLiteral("PapelAlt double(10,4)"),
                           QStringLiteral("PapelLargura int"), QStringLiteral("Atualizado datetime")};
    QStringList nomes = {QStringLiteral("PapelAlt"), QStringLiteral("PapelLargura")}, valores = {QStringLiteral("100"), QStringLiteral("200")};
    for (const char* c : {"cli", "End", "Emi", "Ven", "Doc", "Tot", "Val"})
        for (int n = 1; n <= 4; ++n) {
            // The names go in as Left, Top and Width; the values below are added in that same
            // order, and the insert depends on the two lists staying in step.
            for (const char* e : {"Left", "Top", "Width"}) {
                colunas << QLatin1String(c) + QString::number(n) + QLatin1String(e) + QStringLiteral(" int");
                nomes << QLatin1String(c) + QString::number(n) + QLatin1String(e);
            }
            // The left edge is 150 times the coupon number, so coupon 2 stands at 300 and coupon 3
            // at 450, the positions checked at the end.
            valores << QString::number(n * 150) << QString::number(20) << QString::number(80);
        }
    sql(QStringLiteral("create table configcarne (") + colunas.join(u',') + QStringLiteral(")"));
    sql(QStringLiteral("insert into configcarne (") + nomes.join(u',') + QStringLiteral(") values (") + valores.join(u',') + u')');
    QStringList imp = {QStringLiteral("recno int not null auto_increment primary key")};
    for (int n = 1; n <= 4; ++n)
        imp << QStringLiteral("Cli%1 varchar(60), end%1 varchar(100), emi%1 date, ven%1 date, doc%1 varchar(40), tot%1 double(16,4),"
                              " val%1 double(16,4)")
                   .arg(n);
    sql(QStringLiteral("create table impcarne (") + imp.join(u',') + QStringLiteral(")"));
    // Two rows with different values on the third coupon, 30 and 31, so each page can be
    // recognised by its own amount.
    sql(QStringLiteral("insert into impcarne (cli1, val1, val3, doc3) values ('JOSE', 10, 30, 'VN-1-F01'), ('JOSE', 11, 31, 'VN-1-F02')"));
    RegistraTelasMovimento();
    ASSERT_TRUE(EntradaRegistrada(QStringLiteral("TEstoqueMovimentoCarne"), QStringLiteral("VendaNotaPreview")));
    PreviaCapturada previa;
    // Armed before the entry is called, because the preview blocks until it is closed.
    previa.espera();
    PedidoEntrada p;
    p.entrada = QStringLiteral("VendaNotaPreview");
    // The entry receives the query for the rows as its argument.
    p.argumentos = {QStringLiteral("select * from impcarne")};
    ChamaEntrada(CriaFormulario(QStringLiteral("TEstoqueMovimentoCarne")), QStringLiteral("TEstoqueMovimentoCarne"), p);
    ASSERT_TRUE(previa.aberta);
    ASSERT_EQ(previa.paginas.size(), 2) << "one page per row";
    EXPECT_TRUE(previa.paginas[0].contains(QStringLiteral("30,00")));
    EXPECT_TRUE(previa.paginas[1].contains(QStringLiteral("31,00")));

    // Moving the third coupon's value moves only it, at the next preview.
    TEstoqueMovimentoCarne carne;
    AbreSql(carne.ImpCarne, proceda().ZelvarLocal, QStringLiteral("select * from impcarne"));
    carne.relatorio.prepara();
    EXPECT_EQ(carne.texto(QStringLiteral("val"), 3).area.left(), 450);
    EXPECT_EQ(carne.texto(QStringLiteral("doc"), 3).area.left(), 450);
    sql(QStringLiteral("update configcarne set val3left=600"));
    // The prepared layout is thrown away before preparing again, so that the second pass takes the
    // changed position from the table.
    carne.relatorio.descarta();
    carne.relatorio.prepara();
    EXPECT_EQ(carne.texto(QStringLiteral("val"), 3).area.left(), 600);
    // Its neighbours keep their places: the value on coupon 2 at 300, and the document on coupon 3
    // at 450.
    EXPECT_EQ(carne.texto(QStringLiteral("val"), 2).area.left(), 300);
    EXPECT_EQ(carne.texto(QStringLiteral("doc"), 3).area.left(), 450);
}

}  // namespace

namespace {

// The pages of the band viewer a print left open, and the viewer closed.
QString PaginasDoVisualizador() {
    TPreImprime* v = VisualizadorAtual();
    // No viewer, or one without prepared pages, gives an empty string, which the caller asserts
    // against.
    if (!v || !v->paginasPreparadas()) return QString();
    QStringList t;
    for (int p = 1; p <= v->paginasPreparadas()->total(); ++p) t << v->paginasPreparadas()->textos(p);
    // The texts have been copied by now; the pages are reached through the viewer, so they are
    // read before it is closed.
    v->reject();
    return t.join(u'\n');
}

TEST_F(ImpressaoTela, TheRelatedUnitNoteShowsGrossDiscountNetAndEveryReceivableOnTheScreen) {
    // Net 90 and discount 10 make the gross 100, so the three amounts on the note differ from one
    // another.
    sql(QStringLiteral("update venda set total=90, descontototal=10"));
    // A second receivable that is already paid. Its line must end with "Pago:", the date and the
    // amount, while the open one stops after "Doc.:".
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo, cliente, datavencimento, datapagamento, valorprevisto, valorreal,"
                       " formapagamento) values ('LOJA', 'VN-00000001/24-F02', '2', 'JOSE', '2024-03-10', '2024-03-10', 20, 20,"
                       " 'DINHEIRO')"));
    abre();
    escolhe(QStringLiteral("Nota Simples A4 com Unidade Relacionada"));
    // Even "Imprimir na Impressora" shows it on the screen first.
    tela->ModoImpressao = QStringLiteral("P");
    // The print may end in the silent abort. The test accepts that, since what it checks is the
    // viewer left open.
    try {
        tela->SigaImprimirClick();
    } catch (const AbortoSilencioso&) {
    }
    const QString texto = PaginasDoVisualizador();
    ASSERT_FALSE(texto.isEmpty()) << "the note is on the screen";
    for (const char* trecho : {"100,00", "10,00", "90,00", "Pag Doc:VN-00000001/24-F01  Venc:10/04/2024  R$:90,00  BOLETO  Doc.:",
                               "Pag Doc:VN-00000001/24-F02  Venc:10/03/2024  R$:20,00  DINHEIRO  Doc.:  Pago:10/03/2024  R$:20,00",
                               "ARROZ TIPO 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << " in\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("REMOVIDO")));
}

// A note that cannot be made (its lines refused by the workstation's
// scratch table) opens nothing: the screen, out of the way while the note
// was being made, comes back at once, maximised, in front and with the
// keyboard.  It stayed minimised, out of reach without a taskbar.
TEST_F(ImpressaoTela, ANoteThatCannotBeMadeBringsTheScreenBack) {
    BancoTemporario rascunho(QStringLiteral("zr"));
    ApontaServidorTeste(proceda().Tmp, rascunho.nome());
    ASSERT_TRUE(ExecutaDaLista(DeclaracoesTemporarias(), "tmp\\vendadet"));
    // The constraint accepts only rows without a code, so copying the lines, which have codes,
    // into the scratch table fails while the table itself exists.
    ASSERT_TRUE(ExecutaSqlTmpLocal(QStringLiteral("alter table vendadet add constraint recusa check (codigo is null)")));
    // A purchase is added because the two models tested belong to different movement types.
    sql(QStringLiteral("insert into venda (empresa, numero, tipo, cliente, total, data) values ('LOJA', 'CP-00000001/24', '2', 'JOSE', 50,"
                       " '2024-03-10')"));
    sql(QStringLiteral("insert into vendadet (empresa, numero, codigo, descricao, detalhada, qtde, precovenda, total, tipo) values"
                       " ('LOJA', 'CP-00000001/24', '0009', 'CIMENTO', 'CIMENTO', 1, 50, 50, '2')"));
    abre();
    // One sale model and one purchase model, so the screen's return is checked for both kinds of
    // note.
    const struct {
        const char* tipo;
        const char* numero;
        const char* modelo;
    } casos[] = {{"Venda", "VN-00000001/24", "Nota Simples A5 Letter"}, {"Compra", "CP-00000001/24", "Nota Simples A4 com Foto"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        // The type is changed first, then the panel is opened for it, and the movement is located
        // last, so that the note is asked for the right document.
        tela->CbTipo->setCurrentText(QString::fromUtf8(c.tipo));
        tela->PreviewGeralClick();
        ASSERT_TRUE(tela->dados().Venda.localiza(QStringLiteral("numero"), QString::fromUtf8(c.numero)));
        escolhe(QString::fromUtf8(c.modelo));
        tela->ModoImpressao = QStringLiteral("V");
        // The screen is put in the state it must come back to, maximised and active, and the
        // events are run so that this state holds before the print starts.
        tela->showMaximized();
        tela->activateWindow();
        QApplication::processEvents();
        apresentador_.limpa();
        try {
            tela->SigaImprimirClick();
        } catch (const AbortoSilencioso&) {
        }
        // Changes of window state and activation arrive as events, so they are handled before the
        // window is examined.
        QApplication::processEvents();
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", a nota não pôde ser montada: ")))
            << apresentador_.textos().join(u'|').toStdString();
        EXPECT_FALSE(tela->isMinimized());
        EXPECT_TRUE(tela->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(QApplication::activeWindow(), tela);
    }
    // Closes the scratch connection, which lives on in proceda(), before the temporary database
    // goes out of scope.
    proceda().Tmp.desconecta();
}

// A sale without receivables asks before its A5 note; a purchase prints at
// once; the variant without prices shows none.
TEST_F(ImpressaoTela, TheA5NoteAsksForASaleWithoutPaymentsAndHidesPricesWhenAsked) {
    // Removed before the screen opens, so the sale is read without payments from the start.
    sql(QStringLiteral("delete from recpag"));
    sql(QStringLiteral("insert into venda (empresa, numero, tipo, cliente, total, data) values ('LOJA', 'CP-00000001/24', '2', 'JOSE', 50,"
                       " '2024-03-10')"));
    sql(QStringLiteral("insert into vendadet (empresa, numero, codigo, descricao, detalhada, qtde, precovenda, total, tipo) values"
                       " ('LOJA', 'CP-00000001/24', '0009', 'CIMENTO', 'CIMENTO', 1, 50, 50, '2')"));
    abre();
    tela->ModoImpressao = QStringLiteral("P");
    escolhe(QStringLiteral("Nota Simples A5"));
    const QString antes = UltimoPdfImpresso();
    apresentador_.limpa();
    // The refusal is ready before the click, which asks its question before it returns.
    apresentador_.responde(QStringLiteral("NAO"));
    tela->SigaImprimirClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Não existem pagamentos associados deseja imprimir mesmo assim ?")));
    EXPECT_EQ(UltimoPdfImpresso(), antes) << "declined: nothing printed";

    // The panel is opened again after the type changes, and the purchase is then made current; the
    // purchase has no receivables either, yet must not ask.
    tela->CbTipo->setCurrentText(QStringLiteral("Compra"));
    tela->PreviewGeralClick();
    tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("CP-00000001/24"));
    escolhe(QStringLiteral("Nota Simples A5"));
    apresentador_.limpa();
    tela->SigaImprimirClick();
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("deseja imprimir mesmo assim"))) << "a purchase prints at once";
    ASSERT_NE(UltimoPdfImpresso(), antes);
    EXPECT_TRUE(TextoPdf(UltimoPdfImpresso()).contains(QStringLiteral("CIMENTO")));

    // The delivery note without prices, for the sale, once the question is answered.
    tela->CbTipo->setCurrentText(QStringLiteral("Venda"));
    tela->PreviewGeralClick();
    tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    escolhe(QStringLiteral("Nota Simples A5 sem Preço"));
    // escolhe() cannot stop this test by itself; going on without the model would print the one
    // chosen before.
    if (HasFatalFailure()) return;
    const QString semPreco = UltimoPdfImpresso();
    apresentador_.limpa();
    apresentador_.responde(QStringLiteral("SIM"));
    tela->SigaImprimirClick();
    ASSERT_NE(UltimoPdfImpresso(), semPreco);
    const QString texto = TextoPdf(UltimoPdfImpresso());
    EXPECT_TRUE(texto.contains(QStringLiteral("ARROZ TIPO 1")));
    // The unit price, the line total and the sale total must all be missing from the page, while
    // the description above is still there.
    for (const char* preco : {"30,00", "60,00", "100,00"})
        EXPECT_FALSE(texto.contains(QLatin1String(preco))) << preco << " in\n" << texto.toStdString();
    // Without receivables the count stays at 1, against 2 for the sale with one.
    EXPECT_EQ(tela->LinhasPagamento, 1);
}

}  // namespace
namespace {

// The pages of the template preview that opens next, and the preview closed.
struct PreviaModelo {
    // The texts of all pages in one string. aberta is set only for the preview itself; other
    // windows leave their class name in outras for the failure message.
    QString texto;
    bool aberta = false;
    QStringList outras;
    // Polls until a modal window opens: the template preview is read and
    // closed; any other window is named and closed, so the test never waits.
    void espera(int vezes = 200) {
        // Looks again every 25 ms. With 200 repeats after the first look it gives up in about 5
        // seconds. The timer keeps the address of this object, so it must outlive the wait.
        QTimer::singleShot(25, [this, vezes] {
            QWidget* m = QApplication::activeModalWidget();
            // Nothing is open yet, so another look is scheduled with one repeat less; at zero the
            // waiting ends and aberta stays false.
            if (!m) {
                if (vezes > 0) espera(vezes - 1);
                return;
            }
            if (auto* v = qobject_cast<TPreImprime*>(m)) {
                aberta = true;
                QStringList t;
                for (int p = 1; v->paginasPreparadas() && p <= v->paginasPreparadas()->total(); ++p)
                    t << v->paginasPreparadas()->textos(p);
                texto = t.join(u'|');
                v->reject();
            } else {
                outras << m->metaObject()->className();
                // Closed as well, since a modal window left open would keep the click from
                // returning.
                m->close();
            }
        });
    }
};

TEST_F(ImpressaoTela, TemplateModelsPreviewTheMovementAndTheListingLeavesNoScratchTable) {
    // The template's queries need these tables; "if not exists" keeps those that the environment
    // has already made.
    sql(QStringLiteral("create table if not exists clipot (recno int not null auto_increment primary key, fantasia varchar(60),"
                       " nome varchar(60))"));
    sql(QStringLiteral("create table if not exists empresa (recno int not null auto_increment primary key, descricao varchar(15),"
                       " empresanomecompleto varchar(60), logomarca longblob, vendadados varchar(60), vendamensagem varchar(60))"));
    sql(QStringLiteral("create table if not exists configgeral (recno int not null auto_increment primary key, logomarca longblob,"
                       " empresa varchar(60), enderecoempresa1 varchar(60), enderecoempresa2 varchar(60))"));
    sql(QStringLiteral("insert into configgeral (empresa) values ('LOJA DO CENTRO LTDA')"));
    proceda().GravaImpressao << QStringLiteral("[Venda] Nota Simples fr3") << QStringLiteral("[Orçamento] Listagem de Produtos por data e cliente");
    // Added to the rights given in SetUp, which do not include viewing quotations; the second half
    // of the test changes to that type.
    proceda().ListaDireitos << QStringLiteral("orcamentover");
    abre();
    escolhe(QStringLiteral("Nota Simples fr3"));
    PreviaModelo previa;
    // Started before the click, because the preview is modal even though the mode asks for the
    // printer.
    previa.espera();
    tela->ModoImpressao = QStringLiteral("P");
    tela->SigaImprimirClick();
    ASSERT_TRUE(previa.aberta) << "a template model always previews; " << apresentador_.textos().join(u'|').toStdString()
                               << previa.outras.join(u',').toStdString();
    for (const char* trecho : {"LOJA DO CENTRO LTDA", "VN-00000001/24", "ARROZ TIPO 1", "JOSÉ DA SILVA", "100,00"})
        EXPECT_TRUE(previa.texto.contains(QString::fromUtf8(trecho))) << trecho << " in " << previa.texto.toStdString();
    // Checked once the click has returned: the module's global pointer must be null again.
    EXPECT_EQ(DbFrp(), nullptr) << "the report module lives only during the print";

    // The listing of a filter without quotations says so.
    tela->CbTipo->setCurrentText(QStringLiteral("Orçamento"));
    tela->PreviewGeralClick();
    escolhe(QStringLiteral("Listagem de Produtos por data e cliente"));
    // Without this the test would go on with the template model still chosen and wait for a
    // listing that was not asked for.
    if (HasFatalFailure()) return;
    apresentador_.limpa();
    tela->SigaImprimirClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" não existem dados para serem impressos !!!")));
    // Counted in the catalogue of the current database, so a scratch table left behind would show
    // even though the listing had no data to print.
    EXPECT_EQ(um(QStringLiteral("select count(*) from information_schema.tables where table_schema=database() and table_name like 'tmp%g%'")),
              QStringLiteral("0"))
        << "the scratch table is dropped";
}

}  // namespace
