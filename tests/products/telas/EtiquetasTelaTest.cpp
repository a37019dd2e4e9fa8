// The label job form offscreen on the test server: the list as it opens,
// the quantity check, and the generic sheet written to PDF whose barcodes
// read back (zbarimg) to their codes in both symbologies.
#include "formularios/RegistroFormularios.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/ui/GradeDados.h"
#include "products/AmbienteProdutos.h"
#include "products/telas/CodBarra.h"
#include "products/telas/EstConfigEtq.h"
#include "products/telas/ImpCodigoBarra.h"
#include "schema/EsquemaMaquina.h"
#include "support/CapturaTela.h"
#include "support/Pessoa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

// Runs an external tool and waits for it, up to two minutes. A tool that cannot start or does not
// end in time gives a null string; the exit code and the error output are not looked at, so a tool
// that fails is noticed by its output being empty.
QString RodaEtiqueta(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000)) return QString();
    // The tools print their text in UTF-8, and the tests look for accented texts such as "Preço de
    // Venda" in it.
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The fixture shared by the label tests. Its helpers build a sheet, write it to PDF in a temporary
// folder and hand the first page to the reader. The tests compare the codes that come back, so a
// barcode counts only when it can be scanned, not merely when it was drawn.
class EtiquetasTelaTeste : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        // A skip or a fatal failure inside the base's SetUp leaves only that function. Without
        // this test the statements below would run on an environment that was not set up.
        if (IsSkipped() || HasFatalFailure()) return;
        // The two work tables of the label job: detalhe holds the lines to print, codbarra the
        // rows of the sheet built from them. Emptying detalhe next makes the lines a test inserts
        // the only ones it has.
        for (const char* t : {"tmp\\detalhe", "tmp\\codbarra"}) ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QLatin1String(t)));
        tmp->executa(QStringLiteral("delete from detalhe"));
        EXPECT_TRUE(CriaConfigMaq());
        // Every test starts from this type and bar length; those that need another update the row
        // before opening their form. The settings test expects to find "Genérica" and 200 in the
        // boxes.
        local->executa(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set impressorabarra='Genérica',comprimentobarra=200"));
        proceda->NomeEmpresa = QStringLiteral("LOJA TESTE");
    }
    // Deletes the label forms that a test left open, so that none outlives the base's own clean-up
    // below. Several tests count on this and do not delete their form; topLevelWidgets() returns a
    // list of its own, so deleting while going through it does not disturb the loop.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TCodigoBarra*>(w) || qobject_cast<TEstoqueConfigEtiqueta*>(w)) delete w;
        AmbienteProdutos::TearDown();
    }
    // Adds one line to be labelled, always for company LOJA and at a price of 12.5, which is where
    // the "12,50" the template test counts comes from. qtde is the number of labels the line asks
    // for.
    void linha(const QString& codigo, const QString& fabrica, const QString& descricao, double qtde) {
        tmp->executa(QStringLiteral("insert into detalhe (empresa,numero,codigo,codigofornecedor,descricao,qtde,precovenda) "
                                    "values ('LOJA','1','%1','%2','%3',%4,12.5)")
                         .arg(codigo, fabrica, descricao, QString::number(qtde)));
    }
    // The codes read from the first page of the sheet, sorted; empty when
    // the tools are missing (the test is skipped then).
    QStringList lidos(TCodigoBarra* t, bool i25, QString* texto = nullptr,
                      const QString& captura = QStringLiteral("etiquetas-folha")) {
        const QString leitor = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        const QString imagem = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        const QString paraTexto = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (leitor.isEmpty() || imagem.isEmpty() || paraTexto.isEmpty()) return {};
        // The sheet goes straight into the overload below, which owns it from there and destroys
        // it on return.
        return lidos(t->MontaFolha(), i25, texto, captura);
    }
    // Takes the sheet over and reads its codes. A null sheet gives the one entry "sem folha",
    // which matches no expected code, so the failed comparison says by itself what went wrong.
    QStringList lidos(std::unique_ptr<FolhaEtiqueta> folha, bool i25, QString* texto = nullptr,
                      const QString& captura = QString()) {
        if (!folha) return {QStringLiteral("sem folha")};
        // The name is fixed and each call writes over the last PDF. The margins test relies on it:
        // after lidos it opens this same file again to measure it.
        const QString pdf = pasta_.filePath(QStringLiteral("etiquetas.pdf"));
        EXPECT_TRUE(folha->relatorio.gravaPdf(pdf));
        // Copied now because the sheet is gone when this function returns, while the tests look at
        // the list afterwards.
        semBarras_ = folha->semBarras();
        return lidosPdf(pdf, i25, texto, captura);
    }
    // The codes read from the first page of the PDF, sorted.
    QStringList lidosPdf(const QString& pdf, bool i25, QString* texto = nullptr, const QString& captura = QString()) {
        const QString leitor = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        const QString imagem = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        const QString paraTexto = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The text covers the whole PDF, as no page range is given, while the barcodes below come
        // from page 1 alone. The final "-" sends the text to standard output, and -layout keeps
        // pieces that stand side by side on one line.
        if (texto) *texto = RodaEtiqueta(paraTexto, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // pdftoppm adds the page number to the file name, with as many digits as the document's
        // page count needs, so the name is found by pattern. Images of an earlier call must go
        // first, or a failed conversion would pass an old page off as the new one.
        for (const QString& n : QDir(pasta_.path()).entryList({QStringLiteral("pagina*.png")})) QFile::remove(pasta_.filePath(n));
        RodaEtiqueta(imagem, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
                              QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf,
                              pasta_.filePath(QStringLiteral("pagina"))});
        QString png;
        for (const QString& n : QDir(pasta_.path()).entryList({QStringLiteral("pagina*.png")})) png = pasta_.filePath(n);
        // Tells a page that could not be drawn from one without readable bars, which gives an
        // empty list.
        if (png.isEmpty()) return {QStringLiteral("sem página")};
        if (!captura.isEmpty()) SalvaCaptura(QImage(png), captura);
        // Switches every symbology off before the next line enables the one expected, so the order
        // of the arguments matters. Bars printed in the wrong symbology are then not read at all.
        // With --raw the code comes alone, without the name of its symbology in front.
        QStringList args{QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable")};
        args << (i25 ? QStringLiteral("-Si25.enable") : QStringLiteral("-Scode39.enable"));
        // Accepts codes as short as each symbology allows: Interleaved 2 of 5 encodes digits in
        // pairs, hence 2, and Code 39 can carry a single character.
        args << (i25 ? QStringLiteral("-Si25.min-length=2") : QStringLiteral("-Scode39.min-length=1")) << png;
        QStringList r = RodaEtiqueta(leitor, args).split(u'\n', Qt::SkipEmptyParts);
        for (QString& s : r) s = s.trimmed();
        // The reader reports one symbol per distinct code.
        std::sort(r.begin(), r.end());
        // A line with quantity 2 prints the same code twice and must count once in the comparison:
        // AB12, AB12 and 77 come out as 77, AB12.
        r.removeDuplicates();
        return r;
    }
    // Asked at the start of each test that reads bars, which is skipped when a tool is lacking.
    // Otherwise lidos would return an empty list and the test would fail for a reason that has
    // nothing to do with the labels.
    static bool FerramentasPresentes() {
        for (const char* p : {"zbarimg", "pdftoppm", "pdftotext"})
            if (QStandardPaths::findExecutable(QLatin1String(p)).isEmpty()) return false;
        return true;
    }
    // Holds the PDFs and page images. googletest builds a new fixture for each test, so every test
    // has its own folder, removed together with its files at the end.
    QTemporaryDir pasta_;
    // The codes of the last sheet that were printed without bars. Only the lidos overload that
    // takes a sheet fills it; lidosPdf leaves it as it was.
    QStringList semBarras_;
};

}  // namespace

TEST_F(EtiquetasTelaTeste, OpeningDropsUndescribedLinesAndAQuantityBelowOneIsRefused) {
    linha(QStringLiteral("A1"), QStringLiteral("F1"), QStringLiteral("CANETA AZUL"), 2);
    // A line without a description. It must be gone once the form is open, which leaves one record
    // of the two.
    linha(QStringLiteral("A2"), QStringLiteral("F2"), QString(), 1);
    // The same kind of product in two companies: B7 can be found from LOJA, the company of the
    // lines, while C9 exists only in FILIAL and has to be refused below.
    produto(QStringLiteral("LOJA"), QStringLiteral("B7"), QStringLiteral("descricao='LAPIS',codigofornecedor='789'"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("C9"));
    auto* t = new TCodigoBarra;
    // With false the call returns while the form stays open, so the test can go on and drive its
    // controls.
    t->MostraCpEtiqueta(false);
    EXPECT_EQ(t->Lista.totalRegistros(), 1);
    EXPECT_EQ(t->EdImpressoraBarra->text(), QStringLiteral("Genérica"));
    EXPECT_TRUE(t->CkSemPreco->isChecked());
    SalvaCaptura(t, QStringLiteral("etiquetas"));
    // A new line takes a product by its factory code, with one label.
    t->BtEtiquetaIncluirClick();
    // Assigning the field is enough to start the search: the product with factory code 789 fills
    // in the code and the description of the line.
    t->Lista.campo(u"codigofornecedor").defineTexto(QStringLiteral("789"));
    EXPECT_EQ(t->Lista.campo(u"codigo").comoTexto(), QStringLiteral("B7"));
    EXPECT_EQ(t->Lista.campo(u"descricao").comoTexto(), QStringLiteral("LAPIS"));
    // A code of another company is not found.
    EXPECT_TRUE(Recusou([&] { t->Lista.campo(u"codigo").defineTexto(QStringLiteral("C9")); }));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral(" código não encontrado !!!")));
    // 0,4 is above zero and is still refused with the message about zero, while 1,5 is accepted
    // further down. The comma is the decimal sign, as a user types it.
    t->Lista.campo(u"qtde").define(QStringLiteral("0,4"));
    EXPECT_TRUE(Recusou([&] { t->BtEtiquetaSalvarClick(); }));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral(", quantidade não pode ser menor ou igual a zero !!!")));
    t->Lista.campo(u"qtde").define(QStringLiteral("1,5"));
    t->BtEtiquetaSalvarClick();
    // The line A1 and the new one. The count also shows that the undescribed A2 was deleted from
    // the table and not merely hidden from the list.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select count(*) from detalhe")), QStringList{QStringLiteral("2")});
}

TEST_F(EtiquetasTelaTeste, Code39BarcodesReadBackToTheirCodesAndTheFactoryCodes) {
    if (!FerramentasPresentes()) GTEST_SKIP() << "poppler-utils or zbar-tools not installed";
    linha(QStringLiteral("AB12"), QStringLiteral("FAB-001"), QStringLiteral("CANETA AZUL"), 2);
    linha(QStringLiteral("77"), QStringLiteral("FAB-002"), QStringLiteral("LAPIS PRETO"), 1);
    auto* t = new TCodigoBarra;
    t->MostraCpEtiqueta(false);
    QString texto;
    // The result is sorted by character, so the digits of 77 come before the letters of AB12,
    // whatever the order of the lines.
    EXPECT_EQ(lidos(t, false, &texto), (QStringList{QStringLiteral("77"), QStringLiteral("AB12")}));
    EXPECT_TRUE(texto.contains(u"AB12"));
    EXPECT_TRUE(semBarras_.isEmpty());
    // Two labels of AB12 and one of 77 make three, which fill exactly one row of the three-column
    // sheet.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select count(*) from codbarra")), QStringList{QStringLiteral("1")});
    // With the factory code shown, the bars carry it.
    t->CkCodigoFabrica->setChecked(true);
    EXPECT_EQ(lidos(t, false), (QStringList{QStringLiteral("FAB-001"), QStringLiteral("FAB-002")}));
    // "Em Função do Código Fábrica" makes the factory code the label's code.
    t->CkCodigoFabrica->setChecked(false);
    // The other box was cleared first because both options give the same bars. What sets this one
    // apart is its effect on the lines, checked in the table below.
    t->CodigoFabrica->setChecked(true);
    EXPECT_EQ(lidos(t, false), (QStringList{QStringLiteral("FAB-001"), QStringLiteral("FAB-002")}));
    // The option rewrites the codes of the lines themselves: AB12 and 77 are replaced in detalhe,
    // in the order the lines were inserted.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select codigo from detalhe order by recno")),
              (QStringList{QStringLiteral("FAB-001"), QStringLiteral("FAB-002")}));
}

// Covers the three cases of a symbology that takes only digits, and those in pairs: an odd count,
// an even count, and a code that is not a number.
TEST_F(EtiquetasTelaTeste, InterleavedBarcodesPadOddCodesAndLeaveOthersWithoutBars) {
    if (!FerramentasPresentes()) GTEST_SKIP() << "poppler-utils or zbar-tools not installed";
    local->executa(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set tipoeancodbarra='bcCode2OF5Interleaved'"));
    linha(QStringLiteral("1234567"), QStringLiteral("F1"), QStringLiteral("PARAFUSO"), 1);
    linha(QStringLiteral("12345678"), QStringLiteral("F2"), QStringLiteral("PORCA"), 1);
    linha(QStringLiteral("AB-1"), QStringLiteral("F3"), QStringLiteral("ARRUELA"), 1);
    auto* t = new TCodigoBarra;
    t->MostraCpEtiqueta(false);
    QString texto;
    // 1234567 has seven digits and gets a zero in front to make eight; 12345678 is already even
    // and stays as it is. AB-1 cannot be encoded, so it is missing here and listed in semBarras_
    // instead.
    EXPECT_EQ(lidos(t, true, &texto), (QStringList{QStringLiteral("01234567"), QStringLiteral("12345678")}));
    // The text under the bars is the code as stored.
    EXPECT_TRUE(texto.contains(u"1234567")) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"01234567")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"AB-1"));
    EXPECT_EQ(semBarras_, QStringList{QStringLiteral("AB-1")});
    // The same rule on the function alone: 123 becomes 0123, a letter among the digits gives an
    // empty string, and Code 39 returns the text unchanged, lower case included.
    EXPECT_EQ(DadosDaBarra(QStringLiteral("123"), SimbologiaEtiqueta::Intercalado2de5), QStringLiteral("0123"));
    EXPECT_EQ(DadosDaBarra(QStringLiteral("12a4"), SimbologiaEtiqueta::Intercalado2de5), QString());
    EXPECT_EQ(DadosDaBarra(QStringLiteral("12a"), SimbologiaEtiqueta::Code39), QStringLiteral("12a"));
}

TEST_F(EtiquetasTelaTeste, TheJetFormSheetsReadBackAndPrintThePricesAndBlocksAsAsked) {
    if (!FerramentasPresentes()) GTEST_SKIP() << "poppler-utils or zbar-tools not installed";
    // Quantities 2 and 1 make the three labels on which the price counts of the cases are based.
    // The extra, group and grid columns are filled because some of the types print them.
    tmp->executa(QStringLiteral(
        "insert into detalhe (empresa,numero,codigo,codigofornecedor,descricao,qtde,precovenda,extra1,grupo,gradedesc1) values "
        "('LOJA','1','AB12','F1','CANETA AZUL',2,12.5,'TAM M','PAPELARIA','VERDE'),"
        "('LOJA','2','77','F2','LAPIS PRETO',1,3,'TAM G','ESCRITA','PRETO')"));
    // One label type with the options ticked on the form, and what its sheet must show. mostra is
    // a text that has to appear and esconde one that must not; an empty esconde or captura means
    // there is nothing to check or to save.
    struct Caso {
        const char* tipo;
        bool semPreco, acima, semExtra;
        int precos;              // "R$" texts on the sheet: three labels
        const char *mostra, *esconde;
        const char* captura;
    };
    // Three labels with the price on both parts give 6 texts, and "3 Linhas II" with the upper
    // price off gives 3. semPreco wins over the other price boxes: those cases expect 0 although
    // the upper or the lower price is ticked. The two grid types print one price per label even
    // with both ticked.
    const Caso casos[] = {
        // A tag with stub shows the price on both parts.
        {"JetForm - 2 Linhas", false, true, false, 6, "TAM M", "", ""},
        {"JetForm - 2 Linhas", true, true, true, 0, "LOJA TESTE", "TAM M", ""},
        {"JetForm - 3 Linhas", false, true, false, 6, "LOJA TESTE", "", "etiquetas-jetform"},
        {"JetForm - 3 Linhas II", false, false, false, 3, "CANETA AZUL", "TAM M", ""},
        {"JetForm - 3 Linhas II", true, true, false, 0, "LAPIS PRETO", "", ""},
        {"JetForm - 3 Linhas Grade", false, true, false, 3, "VERDE", "", "etiquetas-grade"},
        {"JetForm - 3 BARRAS Grade", false, true, false, 3, "PAPELARIA", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        local->executa(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set impressorabarra='") +
                       QString::fromUtf8(c.tipo) + u'\'');
        auto* t = new TCodigoBarra;
        t->MostraCpEtiqueta(false);
        t->CkSemPreco->setChecked(c.semPreco);
        t->CkImprimaPrecoAcima->setChecked(c.acima);
        t->CkImprimaPrecoAbaixo->setChecked(true);
        // Ticking this box takes the extra text off the label: the one case that ticks it expects
        // "TAM M" to be absent.
        t->CKMostrarExtra->setChecked(c.semExtra);
        QString texto;
        EXPECT_EQ(lidos(t, false, &texto, QString::fromUtf8(c.captura)), (QStringList{QStringLiteral("77"), QStringLiteral("AB12")}));
        EXPECT_EQ(texto.count(QStringLiteral("R$")), c.precos) << texto.toStdString();
        // Checks the format as well as the count: 12.5 and 3 must both print with two decimals and
        // a comma.
        if (c.precos) EXPECT_TRUE(texto.contains(QStringLiteral("R$12,50")) && texto.contains(QStringLiteral("R$3,00")));
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.mostra))) << texto.toStdString();
        // Every string contains the empty string, so a case without a text to hide has to skip
        // this check or it would fail.
        if (*c.esconde) EXPECT_FALSE(texto.contains(QString::fromUtf8(c.esconde))) << texto.toStdString();
        EXPECT_TRUE(semBarras_.isEmpty());
        // The next case changes the settings row and opens a form of its own, so this one goes
        // first.
        delete t;
    }
}

// A new workstation's sheet (three labels a row, 250 wide and 15 apart, 10 mm
// from the left edge) with prices: three labels and their gaps are wider than
// an A4 page inside its margins.  Every label of the row still prints whole
// inside the margins: its bars read back, its price is there, and nothing is
// drawn in the right margin.
TEST_F(EtiquetasTelaTeste, EveryLabelOfARowPrintsInsideThePageMargins) {
    if (!FerramentasPresentes()) GTEST_SKIP() << "poppler-utils or zbar-tools not installed";
    local->executa(QStringLiteral("update ") + TabelaConfigGrl +
                   QStringLiteral(" set comprimentobarra=250,qtdecolunas=3,distanciabarras=15,leftbarra=10"));
    // One label of each line fills exactly one row of three. The codes have two, three and four
    // characters, which gives bars of different widths, and 1234.5 prints as the long "R$1.234,50"
    // with a thousands point.
    tmp->executa(
        QStringLiteral("insert into detalhe (empresa,numero,codigo,codigofornecedor,descricao,qtde,precovenda) values "
                       "('LOJA','1','A1','F1','CANETA',1,1234.5),('LOJA','2','B22','F2','LAPIS',1,1234.5),"
                       "('LOJA','3','C333','F3','COLA',1,1234.5)"));
    const struct {
        const char* tipo;
        const char* captura;
    } casos[] = {{"Genérica", "etiquetas-folha-margens"}, {"Vários Preços", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        local->executa(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set impressorabarra=") +
                       Aspas(QString::fromUtf8(c.tipo)));
        auto* t = new TCodigoBarra;
        t->MostraCpEtiqueta(false);
        t->CkSemPreco->setChecked(false);
        // The empty name is passed on purpose: the default would save this page as the capture
        // "etiquetas-folha".
        EXPECT_EQ(lidos(t, false, nullptr, QString()),
                  (QStringList{QStringLiteral("A1"), QStringLiteral("B22"), QStringLiteral("C333")}));
        // The file lidos has just written, measured here in two ways: first the boxes of the
        // words, then the dark pixels, which also catch bars and lines.
        const QString pdf = pasta_.filePath(QStringLiteral("etiquetas.pdf"));
        // Every word of the sheet inside the margins: 10 mm on the left, 5 mm on the right.
        const QString caixas = RodaEtiqueta(QStringLiteral("pdftotext"),
                                            {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                             QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
        // pdftotext -bbox gives the page size and a box for each word in points, 72 to the inch.
        // The groups captured from a word are its left edge, its right edge and its text.
        static const QRegularExpression pagina(QStringLiteral("<page width=\"([\\d.]+)\""));
        static const QRegularExpression palavra(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
        const double largura = pagina.match(caixas).captured(1).toDouble();
        // An A4 page is about 595 points wide. The check also stops the case when the tool gave no
        // output, since the width would then be 0 and no word would be there to fail.
        ASSERT_GT(largura, 590) << caixas.toStdString();
        // Points per millimetre, about 2.83. The left limit is thus 28.3 points and the right one
        // about 595.3 - 14.2 = 581.1, each with half a point of tolerance for rounding.
        const double mm = 72 / 25.4;
        int precos = 0;
        for (auto it = palavra.globalMatch(caixas); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(3) == u"R$1.234,50") ++precos;
            EXPECT_GE(m.captured(1).toDouble(), 10 * mm - 0.5) << m.captured(3).toStdString();
            EXPECT_LE(m.captured(2).toDouble(), largura - 5 * mm + 0.5) << m.captured(3).toStdString();
        }
        // One price for each of the three labels, found whole as a single word; a price cut off or
        // broken in two would not be counted.
        EXPECT_EQ(precos, 3) << caixas.toStdString();
        // At 96 dots to the inch: no ink in the 5 mm of the right margin.
        for (const QString& n : QDir(pasta_.path()).entryList({QStringLiteral("margem*.png")}))
            QFile::remove(pasta_.filePath(n));
        RodaEtiqueta(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
                      QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf,
                      pasta_.filePath(QStringLiteral("margem"))});
        const QStringList pngs = QDir(pasta_.path()).entryList({QStringLiteral("margem*.png")});
        // Stops here when the page was not drawn, because first() below needs an entry in the
        // list.
        ASSERT_EQ(pngs.size(), 1);
        const QImage folha(pasta_.filePath(pngs.first()));
        // 5 mm at 96 dots to the inch are 18.9 pixels, rounded up to 19. The strip examined runs
        // from this column to the right edge of the page.
        const int direita = folha.width() - int(std::ceil(5 * 96 / 25.4));
        int tinta = 0;
        // Only pixels darker than middle grey count as ink, so the faint edge that smoothing
        // leaves around a shape is not taken for a drawing in the margin.
        for (int y = 0; y < folha.height(); ++y)
            for (int x = direita; x < folha.width(); ++x)
                if (qGray(folha.pixel(x, y)) < 128) ++tinta;
        EXPECT_EQ(tinta, 0);
        // The top of the sheet as the 1366 × 768 display shows it.
        if (*c.captura) {
            // At 165 dots to the inch the 210 mm of an A4 page are about 1364 pixels, so the width
            // just fits in 1366 and the cut keeps the top 768 lines. With -singlefile the image is
            // named tela.png, without a page number.
            RodaEtiqueta(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("165"), QStringLiteral("-f"), QStringLiteral("1"),
                          QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-x"), QStringLiteral("0"),
                          QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"), QStringLiteral("1366"),
                          QStringLiteral("-H"), QStringLiteral("768"), QStringLiteral("-png"),
                          QStringLiteral("-singlefile"), pdf, pasta_.filePath(QStringLiteral("tela"))});
            SalvaCaptura(QImage(pasta_.filePath(QStringLiteral("tela.png"))), QString::fromUtf8(c.captura));
        }
        delete t;
    }
}

TEST_F(EtiquetasTelaTeste, SeveralPricesDivideByTheInstalmentsAndLeaveOutRowsOfNone) {
    if (!FerramentasPresentes()) GTEST_SKIP() << "poppler-utils or zbar-tools not installed";
    local->executa(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set impressorabarra='Vários Preços'"));
    // The three amounts are 120, 50 and 7.5, and the cases below divide them by their instalments.
    // Quantity 2 leaves the third place of the row empty, which must show no caption.
    tmp->executa(QStringLiteral("insert into detalhe (empresa,numero,codigo,codigofornecedor,descricao,qtde,precovenda,"
                                "precounitario,desconto) values ('LOJA','1','AB12','F1','CANETA AZUL',2,120,50,7.5)"));
    auto* t = new TCodigoBarra;
    t->MostraCpEtiqueta(false);
    // parcelas holds the four instalment boxes in the order of QtParcelas. A 0 leaves the price
    // row of that box off the label.
    struct Caso {
        const char* parcelas[4];
        QStringList mostra, esconde;
        const char* captura;
        int legendas;  // "Preço de Venda" once per label, none beside the empty place
    };
    // In the first case 120 / 3 prints as R$40,00 and 7.5 / 1 as 7,5, while the zeros drop both
    // promotion rows; two labels give two sale captions. In the second, 50 / 2 prints as 25 and
    // the rest is dropped. No "R$" is left there, since only the sale price carries it.
    const Caso casos[] = {
        {{"3", "0", "1", "0"},
         {QStringLiteral("R$40,00"), QStringLiteral("Preço de Venda"), QStringLiteral("Preço de Revenda"), QStringLiteral("7,5")},
         {QStringLiteral("Preço Promoção"), QStringLiteral("Promoção de Revenda"), QStringLiteral("R$120")},
         "etiquetas-varios-precos", 2},
        // No instalments on the first row: no sale price at all.
        {{"0", "2", "0", "0"},
         {QStringLiteral("Preço Promoção"), QStringLiteral("25")},
         {QStringLiteral("R$"), QStringLiteral("Preço de Venda"), QStringLiteral("7,5")},
         "", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.parcelas[0]);
        // The form stays open between the cases: each call to lidos builds a new sheet from the
        // boxes as they stand now.
        for (size_t i = 0; i < 4; ++i) t->QtParcelas[i]->setText(QLatin1String(c.parcelas[i]));
        QString texto;
        EXPECT_EQ(lidos(t, false, &texto, QString::fromUtf8(c.captura)), QStringList{QStringLiteral("AB12")});
        for (const QString& m : c.mostra) EXPECT_TRUE(texto.contains(m)) << m.toStdString() << "\n" << texto.toStdString();
        EXPECT_EQ(texto.count(QStringLiteral("Preço de Venda")), c.legendas);
        for (const QString& e : c.esconde) EXPECT_FALSE(texto.contains(e)) << e.toStdString() << "\n" << texto.toStdString();
    }
}

TEST_F(EtiquetasTelaTeste, TheSettingsFormShowsTheTypesControlsAndSavesTheRow) {
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("impressaotipo")));
    sql(QStringLiteral("delete from impressaotipo"));
    // One active label type, one inactive, and one of another module. Only the first may be
    // offered in the list.
    sql(QStringLiteral("insert into impressaotipo (modulo,tituloformulario,nomeformulario,ativo) values "
                       "('etiquetas','Gôndola','gondola','S'),('etiquetas','Antiga','antiga','N'),('vendas','Pedido','p','S')"));
    auto* t = new TEstoqueConfigEtiqueta;
    t->Mostra(false);
    EXPECT_EQ(t->CbTermica->currentText(), QStringLiteral("Genérica"));
    EXPECT_EQ(t->Numeros.at(QStringLiteral("QtdeColunas"))->text(), QStringLiteral("3"));
    EXPECT_EQ(t->Numeros.at(QStringLiteral("ComprimentoBarra"))->text(), QStringLiteral("200"));
    EXPECT_FALSE(t->CbTipoEANcodbarra->isHidden());
    // findText gives the position, or -1 when the text is absent. Position 9 or later means the
    // registered type follows at least nine other entries.
    EXPECT_GE(t->CbTermica->findText(QStringLiteral("Gôndola")), 9);
    EXPECT_LT(t->CbTermica->findText(QStringLiteral("Antiga")), 0);
    EXPECT_LT(t->CbTermica->findText(QStringLiteral("Pedido")), 0);
    SalvaCaptura(t, QStringLiteral("configuracao-etiqueta"));
    // Choosing a type decides which settings are on display: the bar height, the price box and the
    // barcode type disappear, while the columns and the upper price remain.
    t->CbTermica->setCurrentText(QStringLiteral("JetForm - 3 Linhas"));
    EXPECT_TRUE(t->Numeros.at(QStringLiteral("AlturaBarra"))->isHidden());
    EXPECT_TRUE(t->Caixas.at(QStringLiteral("ImprimePreco"))->isHidden());
    EXPECT_FALSE(t->Numeros.at(QStringLiteral("QtdeColunas"))->isHidden());
    EXPECT_FALSE(t->Caixas.at(QStringLiteral("ImprimePrecoacima"))->isHidden());
    EXPECT_TRUE(t->CbTipoEANcodbarra->isHidden());
    t->Numeros.at(QStringLiteral("QtdeColunas"))->setText(QStringLiteral("4"));
    // This box is hidden for the chosen type and must be saved all the same. The bar height,
    // hidden too, keeps its 43 in the row.
    t->Caixas.at(QStringLiteral("ImprimePreco"))->setChecked(true);
    t->BtGravarClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral(", dados gravados !!!")));
    // concat_ws leaves out null values, which would shift the fields after them. Null and empty
    // are therefore both turned into "vazio" for the upper price.
    EXPECT_EQ(local->consulta(QStringLiteral("select concat_ws('|',impressorabarra,qtdecolunas,imprimepreco,if(ifnull(imprimeprecoacima,'')='','vazio',imprimeprecoacima),alturabarra) from ") +
                              TabelaConfigGrl),
              QStringList{QStringLiteral("JetForm - 3 Linhas|4|T|vazio|43")});
    // Saving also refreshes the copy that the running program keeps in memory, not only the row in
    // the table.
    EXPECT_EQ(proceda->AlturaCodigoBarra, QStringLiteral("43"));
    // Read back as the label job sees it: the stored T for printing prices turns into semPreco
    // false, and an upper price left blank counts as ticked.
    const ConfiguracaoEtiqueta c = CarregaConfiguracaoEtiqueta();
    EXPECT_FALSE(c.semPreco);
    EXPECT_TRUE(c.precoAcima);
    EXPECT_EQ(c.qtdeColunas, 4);
}

// "dados gravados" only when the row was written: a form opened without its
// settings, or a save the server refused, is told as such and leaves the
// workstation's bar sizes as they were.
TEST_F(EtiquetasTelaTeste, TheSettingsFormTellsWhenNothingWasSaved) {
    struct Caso {
        const char* nome;
        bool abre;                // its entry opened the settings
        bool some;                // the settings table is gone before the save
        const char16_t* mensagem;
    };
    // The first case presses save on a form whose entry was not called, the second on one that
    // opened well but whose table has disappeared since. Each has its own message, the second
    // followed by the reason.
    const Caso casos[] = {
        {"sem entrada", false, false, u", a configuração de etiqueta não foi aberta, nada foi gravado !!!"},
        {"servidor recusa", true, true, u", não foi possível gravar a configuração de etiqueta: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Drops the messages of the case before, which could otherwise satisfy the search for this
        // one's.
        apresentador.limpa();
        proceda->AlturaCodigoBarra = QStringLiteral("antes");
        auto* t = new TEstoqueConfigEtiqueta;
        if (c.abre) t->Mostra(false);
        // Renaming the table after the form has loaded makes the server itself refuse the save,
        // with the form in a perfectly normal state.
        if (c.some) local->executa(QStringLiteral("rename table ") + TabelaConfigGrl + QStringLiteral(" to etiquetasumida"));
        // A value different from "antes", so the last check would notice if it reached the
        // program's memory although nothing was saved.
        t->Numeros.at(QStringLiteral("AlturaBarra"))->setText(QStringLiteral("44"));
        // The server's error has to end as a message to the user and not leave the click as an
        // exception.
        EXPECT_NO_THROW(t->BtGravarClick());
        EXPECT_TRUE(apresentador.algumContem(QString::fromUtf16(c.mensagem))) << apresentador.textos().join(u'|').toStdString();
        EXPECT_FALSE(apresentador.algumContem(QStringLiteral("dados gravados")));
        EXPECT_EQ(proceda->AlturaCodigoBarra, QStringLiteral("antes"));
        // Gives the table its name back before anything else needs the settings.
        if (c.some) local->executa(QStringLiteral("rename table etiquetasumida to ") + TabelaConfigGrl);
        delete t;
    }
}

// A figure a setting's box cannot take ("75x" for the columns, letters for
// the page height, a fraction for a whole number) is refused naming the box,
// by either button that saves: nothing of the row is written (a good change
// beside it neither), and the box has the focus back, its text kept.
TEST_F(EtiquetasTelaTeste, TheSettingsRefuseAFigureTheirBoxCannotTakeNamingTheBox) {
    // The row as one text, taken before and after each refusal. The page height may be null and
    // concat_ws would skip it, so it is shown as "-".
    const QString linha =
        QStringLiteral("select concat_ws('|',qtdecolunas,ifnull(alturapapelbarra,'-'),alturaetiqueta,alturabarra) from ") +
        TabelaConfigGrl;
    const QStringList antes = local->consulta(linha);
    // A text each box must refuse, with the exact message. The height of the label takes whole
    // numbers only, so "2,5" is told to be "um número inteiro", while the other two ask just for a
    // number.
    const struct {
        const char* coluna;
        const char* texto;
        const char16_t* mensagem;
        bool teste;  // by "Testar Código Barra" instead of "Gravar"
    } casos[] = {
        {"QtdeColunas", "75x", u"O campo \"Qtde de Colunas por Linha\" não aceita \"75x\": digite um número.", false},
        {"AlturaPapelBarra", "12,5mm", u"O campo \"Altura da Página em (mm)\" não aceita \"12,5mm\": digite um número.",
         false},
        {"AlturaEtiqueta", "2,5", u"O campo \"Altura da Etiqueta\" não aceita \"2,5\": digite um número inteiro.", true},
    };
    auto* t = new TEstoqueConfigEtiqueta;
    t->Mostra(false);
    // Keyboard focus belongs to the active window; without this the focus checks below could not
    // find the box.
    QApplication::setActiveWindow(t);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        apresentador.limpa();
        QLineEdit* caixa = t->Numeros.at(QLatin1String(c.coluna));
        // Kept so that the box can be put right at the end of the case. The form is shared by all
        // of them, and the next refusal must come from its own box alone.
        const QString aberto = caixa->text();
        // The good change made beside the bad one. alturabarra is part of the compared row, so
        // saving only the valid boxes would be noticed.
        t->Numeros.at(QStringLiteral("AlturaBarra"))->setText(QStringLiteral("44"));
        caixa->setFocus();
        caixa->setText(QString::fromUtf8(c.texto));
        // Presses the real button instead of calling its handler, so the whole path of a user's
        // click is taken.
        EXPECT_NO_THROW((c.teste ? t->GeraCodigoTeste : t->BtGravar)->click());
        QApplication::processEvents();  // told once the click is over
        // Compares the full list, so a second message beside the refusal would fail too.
        EXPECT_EQ(apresentador.textos(), QStringList{QString::fromUtf16(c.mensagem)});
        EXPECT_EQ(QApplication::focusWidget(), caixa);
        EXPECT_EQ(caixa->text(), QString::fromUtf8(c.texto));
        SalvaCaptura(t, QStringLiteral("etiquetas-configuracao-recusa-") + QString::fromLatin1(c.coluna).toLower());
        // The record must not be left open for editing after the refusal.
        EXPECT_EQ(t->Config.estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(local->consulta(linha), antes);
        caixa->setText(aberto);
    }
    delete t;
}

// Alt with a letter in the settings, where no command takes it, leaves the
// boxes as typed: a number stays a number and the label type stays chosen.
TEST_F(EtiquetasTelaTeste, AltWithALetterLeavesTheSettingsBoxesAsTyped) {
    auto* t = new TEstoqueConfigEtiqueta;
    t->Mostra(false);
    QApplication::setActiveWindow(t);
    Pessoa::Espera();
    QLineEdit* colunas = t->Numeros.at(QStringLiteral("QtdeColunas"));
    // Each case names the box that has the focus, the key pressed with Alt, and how to read the
    // box. J is tried on the label type because several entries start with it, and a combo box
    // normally jumps to an entry by its first letter.
    const struct {
        const char* nome;
        QWidget* caixa;
        const char* digitado;  // typed first, nullptr: nothing
        Qt::Key tecla;
        std::function<QString()> le;
    } casos[] = {
        {"número", colunas, "75", Qt::Key_X, [&] { return colunas->text(); }},
        {"número, dígito", colunas, "75", Qt::Key_4, [&] { return colunas->text(); }},
        {"tipo", t->CbTermica, nullptr, Qt::Key_J, [&] { return t->CbTermica->currentText(); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.caixa->setFocus();
        Pessoa::Espera();
        // Stops the test when the focus is elsewhere: the keys would go to another widget and the
        // box would look untouched for the wrong reason.
        ASSERT_EQ(QApplication::focusWidget(), c.caixa);
        // Selecting everything first makes the typed 75 replace the number in the box instead of
        // being added to it.
        if (c.digitado) {
            colunas->selectAll();
            Pessoa::Digita(QString::fromLatin1(c.digitado));
        }
        // Read after the typing, so that the comparison shows the effect of the Alt key alone.
        const QString antes = c.le();
        // The Qt code of a letter or digit key equals its character, so Key_X gives "x" and Key_4
        // gives "4". The key press carries that text, which a box taking it for typing would
        // insert.
        Pessoa::Aperta(c.tecla, QString(QChar(QLatin1Char(char(c.tecla)))).toLower(), Qt::AltModifier);
        EXPECT_EQ(c.le(), antes);
    }
    EXPECT_EQ(colunas->text(), QStringLiteral("75"));
    EXPECT_EQ(t->CbTermica->currentText(), QStringLiteral("Genérica"));
}

TEST_F(EtiquetasTelaTeste, AProductSoldInRelatedUnitsTakesTheChosenUnitsLabel) {
    produto(QStringLiteral("LOJA"), QStringLiteral("B7"), QStringLiteral("descricao='AGUA',codigofornecedor='789',precovenda=2"));
    produto(QStringLiteral("LOJA"), QStringLiteral("C8"), QStringLiteral("descricao='SUCO',codigofornecedor='790',precovenda=5"));
    // The record number of B7 links its units to it, and it is the first argument the chooser must
    // receive.
    const QString recno = rede->consulta(QStringLiteral("select recno from estoque where codigo='B7'")).value(0);
    // Two units of the same product: a box complete with its own description and promotion price,
    // and a bundle with a blank description and no promotion, to see what is taken from the
    // product.
    rede->executa(QStringLiteral("insert into estoqueunidade (empresa,id_estoque,unidade,qtde,codigofornecedor,descricao,precovenda,"
                                 "precopromocao) values ('LOJA',%1,'CX',12,'789-CX','AGUA CAIXA 12',22,20),"
                                 "('LOJA',%1,'FD',6,'789-FD','',11,0)")
                      .arg(recno));
    // The chooser answers with the unit the case picks.
    LimpaRegistroFormularios();
    QStringList pedidos;
    QString escolha;
    const QString chooser = QStringLiteral("TEstoqueUnidadeRelacionada");
    RegistraFormulario(chooser, [] { return new QDialog; });
    // Stands in for the chooser: it notes the arguments received, leaves the chosen unit in the
    // shared variable where the form looks for it, and disposes of the empty dialog. It holds
    // references to this test's local variables, so the registry is cleared before the test ends.
    RegistraEntrada(chooser, QStringLiteral("Executar"), [&](QWidget* f, const PedidoEntrada& p) {
        pedidos << p.argumentos.join(u'|');
        UnidadeRelacionadaEscolhida.unidade = escolha;
        f->deleteLater();
    });
    // A program-wide setting that the cases switch on and off; it is put back at the end for the
    // tests that follow.
    const bool antes = ConfigGlobal.TemEstoqueUnidade;
    auto* t = new TCodigoBarra;
    t->MostraCpEtiqueta(false);
    // linha is the expected line as code, factory code, description, price and promotion price.
    // The FD case shows the mixture: factory code and price 11 come from the unit, the description
    // AGUA from the product, and the code stays B7 throughout.
    const struct {
        bool sistemaTem;
        const char *codigo, *escolha, *linha;
        bool perguntou;
    } casos[] = {
        // No related unit anywhere when the configuration was read: never asked.
        {false, "B7", "CX", "B7|789|AGUA|2|0", false},
        {true, "C8", "CX", "C8|790|SUCO|5|0", false},  // this product has none
        {true, "B7", "CX", "B7|789-CX|AGUA CAIXA 12|22|20", true},
        {true, "B7", "FD", "B7|789-FD|AGUA|11|0", true},  // a blank description keeps the product's
        {true, "B7", "", "B7|789|AGUA|2|0", true},        // closed without a choice
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escolha);
        ConfigGlobal.TemEstoqueUnidade = c.sistemaTem;
        escolha = QLatin1String(c.escolha);
        pedidos.clear();
        t->BtEtiquetaIncluirClick();
        // Assigning the code looks the product up and, where it has related units, calls the
        // chooser before returning.
        t->Lista.campo(u"codigo").defineTexto(QLatin1String(c.codigo));
        const auto v = [&](QStringView campo) { return t->Lista.campo(campo).comoTexto(); };
        // Prices are compared as plain numbers, so 22 is written "22" whatever number of decimals
        // the field has.
        const auto n = [&](QStringView campo) { return QString::number(t->Lista.campo(campo).comoReal()); };
        EXPECT_EQ(QStringList({v(u"codigo"), v(u"codigofornecedor"), v(u"descricao"), n(u"precovenda"), n(u"precopromocao")})
                      .join(u'|'),
                  QLatin1String(c.linha));
        // Checks both whether the chooser was called and with what: the product's record number,
        // an empty second argument, 1 and the company.
        EXPECT_EQ(pedidos, c.perguntou ? QStringList{recno + QStringLiteral("||1|LOJA")} : QStringList{});
        // Gives up the new line, so nothing is saved and the next case starts with a line of its
        // own.
        t->Lista.cancela();
    }
    ConfigGlobal.TemEstoqueUnidade = antes;
    UnidadeRelacionadaEscolhida = {};
    LimpaRegistroFormularios();
}

// Runs `acao` on the first modal window of class T that shows, while the
// returned watcher lives.
template <class T>
static std::unique_ptr<QTimer> QuandoModal(std::function<void(T*)> acao) {
    // A modal window holds up the code that opened it, but its own event loop still runs timers.
    // The watcher looks every 20 ms from inside that loop, so it has to be created before the call
    // that opens the window.
    auto vigia = std::make_unique<QTimer>();
    vigia->setInterval(20);
    QTimer* v = vigia.get();
    QObject::connect(v, &QTimer::timeout, [v, acao] {
        if (auto* janela = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the action, which may run events of its own and would otherwise be
            // started again by the next tick.
            v->stop();
            acao(janela);
        }
    });
    v->start();
    return vigia;
}

// The texts of the pieces of that name on page 1, one per band, in order.
static QStringList TextosDe(const PaginasPreparadas& p, const QString& nome, int* rotacao = nullptr) {
    // A piece printed empty stays in the list as an empty text, so an unused place can be told
    // from a missing piece. rotacao receives the turn of the last match and is left alone when
    // there is none.
    QStringList r;
    for (const PecaPagina& peca : p.pecas(1))
        if (peca.nome == nome) {
            r << peca.texto;
            if (rotacao) *rotacao = peca.rotacao;
        }
    return r;
}

TEST_F(EtiquetasTelaTeste, TheTwoColumnSheetPrintsEachLabelUpsideDownInItsOwnColumn) {
    if (!FerramentasPresentes()) GTEST_SKIP() << "poppler-utils or zbar-tools not installed";
    local->executa(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set impressorabarra='JetForm - 2 colunas'"));
    // Three labels in two columns make two bands, the second with an empty place. The first
    // description is too long for one line, and the last label has no extras.
    tmp->executa(QStringLiteral(
        "insert into detalhe (empresa,numero,codigo,codigofornecedor,descricao,qtde,precovenda,extra1,extra2) values "
        "('LOJA','1','AB12','F1','CANETA ESFEROGRAFICA AZUL PONTA FINA 0.7 MM',1,12.5,'TAM M','PAPEL'),"
        "('LOJA','2','77','F2','LAPIS PRETO',1,3,'TAM G','ESCRITA'),"
        "('LOJA','3','X9','F3','BORRACHA',1,1.25,'','')"));
    auto* t = new TCodigoBarra;
    t->MostraCpEtiqueta(false);
    t->CkSemPreco->setChecked(false);
    QString texto;
    EXPECT_EQ(lidos(t, false, &texto, QStringLiteral("etiquetas-2-colunas")),
              (QStringList{QStringLiteral("77"), QStringLiteral("AB12"), QStringLiteral("X9")}));
    EXPECT_TRUE(semBarras_.isEmpty());
    // A second sheet, because the first was handed over to be read. This one is examined as
    // prepared pieces, by name, which shows the column each value landed in.
    std::unique_ptr<FolhaEtiqueta> folha = t->MontaFolha();
    const auto p = folha->relatorio.prepara();
    int rotacao = 0;
    // Each column is one label: its code, description, price, extras and number.
    EXPECT_EQ(TextosDe(*p, QStringLiteral("Cod1"), &rotacao), (QStringList{QStringLiteral("AB12"), QStringLiteral("X9")}));
    EXPECT_EQ(rotacao, 180);
    // Column 2 holds only the second label; in the second band its place is empty, so its pieces
    // must come out blank and not repeat 77.
    EXPECT_EQ(TextosDe(*p, QStringLiteral("Cod2")), (QStringList{QStringLiteral("77"), QString()}));
    EXPECT_EQ(TextosDe(*p, QStringLiteral("CodB2")), (QStringList{QStringLiteral("77"), QString()}));
    EXPECT_EQ(TextosDe(*p, QStringLiteral("PrecoC1")), (QStringList{QStringLiteral("12,50"), QStringLiteral("1,25")}));
    EXPECT_EQ(TextosDe(*p, QStringLiteral("PrecoD2")), (QStringList{QStringLiteral("3,00"), QString()}));
    // The 25 characters up to "AZUL" stay on the first line and the rest goes to the second,
    // broken between words. A short description leaves the second line empty.
    EXPECT_EQ(TextosDe(*p, QStringLiteral("Descricao1_1")), (QStringList{QStringLiteral("CANETA ESFEROGRAFICA AZUL"), QStringLiteral("BORRACHA")}));
    EXPECT_EQ(TextosDe(*p, QStringLiteral("Descricao1_2")), (QStringList{QStringLiteral("PONTA FINA 0.7 MM"), QString()}));
    EXPECT_EQ(TextosDe(*p, QStringLiteral("Descricao2_1")), (QStringList{QStringLiteral("LAPIS PRETO"), QString()}));
    EXPECT_EQ(TextosDe(*p, QStringLiteral("Extra1B")), (QStringList{QStringLiteral("TAM G"), QString()}));
    // The 1 after the company name belongs to the column: the third line has numero 3 and its
    // label still reads 1, while the text of the other column has a 2.
    EXPECT_EQ(TextosDe(*p, QStringLiteral("FantasiaA")), (QStringList{QStringLiteral("LOJA TESTE 1"), QStringLiteral("LOJA TESTE 1")}));
    // Label 1 on the right: read with the sheet turned round it comes first.
    EXPECT_GT(p->peca(1, QStringLiteral("Cod1"))->area.left(), p->peca(1, QStringLiteral("Cod2"))->area.right());
    EXPECT_TRUE(texto.contains(QStringLiteral("LOJA TESTE 2"))) << texto.toStdString();
    // Without prices none of the six prints.
    t->CkSemPreco->setChecked(true);
    // The sheet itself ends with this statement; only the prepared pages are kept for the two
    // checks.
    const auto semPreco = t->MontaFolha()->relatorio.prepara();
    EXPECT_FALSE(semPreco->textos(1).contains(QStringLiteral("12,50")));
    EXPECT_TRUE(semPreco->textos(1).contains(QStringLiteral("LAPIS PRETO")));
    delete t;
}

TEST_F(EtiquetasTelaTeste, TheTestSheetPrintsSampleLabelsOnTheTypesItKnows) {
    if (!FerramentasPresentes()) GTEST_SKIP() << "poppler-utils or zbar-tools not installed";
    // The settings form's test opens the job form with "Siga" on the test sheet.
    LimpaRegistroFormularios();
    RegistraTelaCodigoBarra();
    // Opened by name through the registry, the way another form does it without knowing the class.
    // Since the call hands nothing back here, the form is looked for among the open windows.
    AbreEntrada(QStringLiteral("TCodigoBarra"), PedidoEntrada{QStringLiteral("MostraCpTeste"), {}, false});
    TCodigoBarra* aberto = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<TCodigoBarra*>(w)) aberto = t;
    ASSERT_NE(aberto, nullptr);
    EXPECT_TRUE(aberto->Teste);
    delete aberto;
    LimpaRegistroFormularios();

    // imprime tells whether the type has a test sheet. For the others MontaFolhaTeste returns
    // null, although it fills the rows all the same.
    const struct {
        const char* tipo;
        bool imprime;
    } casos[] = {{"Genérica", true}, {"JetForm - 2 colunas", true}, {"JetForm - 3 Linhas", true},
                 {"JetForm - 3 Linhas II", false}, {"JetForm - 3 Linhas Grade", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        local->executa(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set impressorabarra=") + Aspas(QString::fromUtf8(c.tipo)));
        auto* t = new TCodigoBarra;
        t->MostraCpEtiqueta(false);
        std::unique_ptr<FolhaEtiqueta> folha = t->MontaFolhaTeste();
        // Seven rows of seven labels, whatever the type prints.
        EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(count(*),'|',sum(cod7<>'' and fab7<>''),'|',max(preco1)+0,'|',"
                                               "min(descricao4)) from codbarra")),
                  QStringList{QStringLiteral("7|7|213.1500|DESCRIÇÃO DO PRODUTO EM DUAS LINHAS")});
        EXPECT_EQ(folha != nullptr, c.imprime);
        if (folha) {
            // Every bar on the first page is a label of the rows, at a place the
            // sheet prints; the first row's are all there.
            const int posicoes = std::string(c.tipo) == "Genérica" ? 3 : std::string(c.tipo) == "JetForm - 2 colunas" ? 2 : 4;
            QStringList todos, primeira;
            for (int k = 1; k <= posicoes; ++k) {
                todos << tmp->consulta(QStringLiteral("select cod%1 from codbarra").arg(k));
                primeira << tmp->consulta(QStringLiteral("select cod%1 from codbarra order by recno limit 1").arg(k));
            }
            const QStringList lidosFolha = lidos(std::move(folha), false);
            // Checked in both directions because page 1 need not hold all seven rows: nothing may
            // be read that is not in the rows, and the first row has to be complete.
            for (const QString& l : lidosFolha) EXPECT_TRUE(todos.contains(l)) << l.toStdString();
            for (const QString& p : primeira) EXPECT_TRUE(lidosFolha.contains(p)) << p.toStdString();
        }
        delete t;
    }
}

// The settings form's "test" button, with the form opened as the menus open
// it (modal): the test sheet opens above the form and takes the keyboard,
// and the form stays on the display behind it.
TEST_F(EtiquetasTelaTeste, TheTestSheetOpensAboveTheSettingsFormWhichStaysOnTheDisplay) {
    LimpaRegistroFormularios();
    RegistraTelaCodigoBarra();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The form may be destroyed while its own event loops are still unwinding. A QPointer turns
    // null then, so the callbacks can ask before using it.
    QPointer<TEstoqueConfigEtiqueta> config = new TEstoqueConfigEtiqueta;
    // Noted by the timer while both windows are open and checked after Mostra returns, when the
    // sheet is already closed.
    bool viuFolha = false, folhaNaFrente = false, donoCerto = false;
    QRect lugarConfig;
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        TCodigoBarra* folha = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TCodigoBarra*>(w); t && t->isVisible()) folha = t;
        // The sheet is not on the display yet; the next tick looks again.
        if (!folha) return;
        vigia.stop();
        viuFolha = true;
        folhaNaFrente = QApplication::activeModalWidget() == folha;
        donoCerto = folha->windowHandle() && folha->windowHandle()->transientParent() == config->windowHandle();
        lugarConfig = config->frameGeometry();
        SalvaCaptura(CapturaDaTela(), QStringLiteral("laptop-etiqueta-folha-teste"));
        // Closing the sheet lets the button's click return, after which the settings form is
        // closed too and Mostra(true) can end.
        folha->BtEtiquetaSaidaClick();
    });
    vigia.start();
    // Runs once the form's modal loop has started. The click does not return until the test sheet
    // is closed, so the timer above has to be running already to close it.
    QTimer::singleShot(0, config, [config] {
        if (auto* b = config->findChild<QPushButton*>(QStringLiteral("GeraCodigoTeste"))) b->click();
        // Asked again because the click ran an event loop in which the form could have gone.
        if (config) config->close();
    });
    QTimer::singleShot(10000, config, [config] { config->close(); });  // a hang fails below
    // Blocks until one of the two timers closes the form. When the sheet did not appear, viuFolha
    // is still false and the next check ends the test.
    config->Mostra(true);
    ASSERT_TRUE(viuFolha);
    EXPECT_TRUE(folhaNaFrente) << "the sheet, not the form behind it, has the keyboard";
    EXPECT_TRUE(donoCerto);
    EXPECT_TRUE(area.intersects(lugarConfig) && lugarConfig.top() >= area.top())
        << lugarConfig.x() << "," << lugarConfig.y();
    LimpaRegistroFormularios();
}

TEST_F(EtiquetasTelaTeste, ALabelTypeNamingATemplatePrintsTheRowsThroughIt) {
    if (!FerramentasPresentes()) GTEST_SKIP() << "poppler-utils or zbar-tools not installed";
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("impressaotipo")));
    sql(QStringLiteral("delete from impressaotipo"));
    // tituloformulario is the name the settings row refers to as the label type, and
    // nomeformulario the template that prints it.
    sql(QStringLiteral("insert into impressaotipo (modulo,tituloformulario,nomeformulario,ativo) values "
                       "('etiquetas','Gôndola 3 colunas','etiquetapadrao3colunas.fr3','S')"));
    // Two labels of each product make four: a full row of three and a row with one. All have the
    // price 12.5, so "12,50" must appear four times.
    linha(QStringLiteral("AB12"), QStringLiteral("F1"), QStringLiteral("CANETA AZUL"), 2);
    linha(QStringLiteral("77"), QStringLiteral("F2"), QStringLiteral("LAPIS PRETO"), 2);
    // The second type matches neither a registered template nor a known type, so no preview may
    // open.
    const struct {
        const char* tipo;
        bool previa;
    } casos[] = {{"Gôndola 3 colunas", true}, {"Sem modelo", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        local->executa(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set impressorabarra=") + Aspas(QString::fromUtf8(c.tipo)));
        auto* t = new TCodigoBarra;
        t->MostraCpEtiqueta(false);
        QString pdf;
        // Set up before the click, which does not return while the preview is open. It saves the
        // pages and closes the window; pdf stays empty when no preview came, and that is how the
        // two cases are told apart.
        auto vigia = QuandoModal<TPreImprime>([&](TPreImprime* janela) {
            pdf = pasta_.filePath(QStringLiteral("modelo.pdf"));
            if (janela->paginasPreparadas()) janela->paginasPreparadas()->gravaPdf(pdf);
            janela->reject();
        });
        t->BtEtiquetaSigaClick();
        QApplication::processEvents();
        // Stops the watcher before the next case, whose preview must be handled by a watcher
        // writing to its own pdf variable.
        vigia.reset();
        EXPECT_EQ(!pdf.isEmpty(), c.previa);
        // The rows are written either way: two rows of three and one.
        EXPECT_EQ(tmp->consulta(QStringLiteral("select count(*) from codbarra")).value(0), QStringLiteral("2"));
        if (!pdf.isEmpty()) {
            QString texto;
            EXPECT_EQ(lidosPdf(pdf, false, &texto, QStringLiteral("etiquetas-modelo")),
                      (QStringList{QStringLiteral("77"), QStringLiteral("AB12")}));
            EXPECT_TRUE(texto.contains(QStringLiteral("CANETA AZUL")) && texto.contains(QStringLiteral("12,50"))) << texto.toStdString();
            // The second row holds one label: its two empty places print no price.
            EXPECT_EQ(texto.count(QStringLiteral("12,50")), 4) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QStringLiteral("0,00"))) << texto.toStdString();
        }
        delete t;
    }
}
