// The program's printers (list, current printer, its own default kept per
// machine, the chooser) and report printing to PDF and preview.

#include "core/Impressoras.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Proceda.h"
#include "platform/sys/ListaImpressoras.h"
#include "platform/report/PreImprime.h"
#include "platform/report/Relatorio.h"
#include "platform/sys/Caminhos.h"
#include "common/VerificacoesNegocio.h"
#include "support/ApresentadorRoteirizado.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Stands in for the machine's printers. The tests change lista and sistema directly, so a printer
// can vanish or the default can change in the middle of a test; ReiniciaImpressoraCorrente then
// makes the program choose its current printer again.
class ImpressorasFalsas final : public ProvedorImpressoras {
public:
    QStringList lista;
    QString sistema;
    QStringList nomes() const override { return lista; }
    QString padrao() const override { return sistema; }
    // Only the exact name "Epson TM-T20" has a paper size here. Any other name gets a default
    // QSizeF, which Qt treats as invalid, so the tests also cover the size used when the provider
    // reports none: 210 x 297 mm for the PDF printer.
    QSizeF papelMilimetros(const QString& nome) const override {
        return nome == QLatin1String("Epson TM-T20") ? QSizeF(80, 297) : QSizeF();
    }
};

// Runs `acao` on the modal window as soon as it is shown.
void NaJanelaModal(std::function<void(QWidget*)> acao) {
    // A zero timer fires only once an event loop runs, and here that is the loop of the modal
    // window. Call this helper before the call that opens the window, since that call blocks. The
    // action is captured by value because the helper has returned by the time it runs.
    QTimer::singleShot(0, [acao] {
        QWidget* janela = QApplication::activeModalWidget();
        // A failed ASSERT leaves only this lambda, not the test that scheduled it.
        ASSERT_NE(janela, nullptr);
        acao(janela);
    });
}

// Extracts the text of a PDF with the external pdftotext tool; "-" sends the result to standard
// output and "-layout" keeps the table columns in place. If the tool cannot be started the result
// is empty, so the text checks fail rather than pass.
QString TextoPdf(const QString& caminho) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), caminho, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Impressoras : public ::testing::Test {
protected:
    // Points the program's global state at objects owned by the fixture: a temporary program
    // folder, the fake provider and a new form. The current printer is reset only after these are
    // in place, so nothing chosen by an earlier test carries over.
    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
        pastaAnterior_ = PastaPrograma();
        DefinePastaPrograma(pasta_.path());
        // The blanks around the first name are deliberate: the program's list must show it
        // trimmed.
        falsas_.lista = {QStringLiteral(" HP LaserJet "), QStringLiteral("Epson TM-T20")};
        falsas_.sistema = QStringLiteral("Epson TM-T20");
        DefineProvedorImpressoras(&falsas_);
        proceda_ = std::make_unique<TFormProceda>();
        anterior_ = FormProceda;
        FormProceda = proceda_.get();
        ReiniciaImpressoraCorrente();
        NomeImpressora.clear();
        NomeImpressoraBruta.clear();
    }
    // Runs before the fixture's members are destroyed, so neither FormProceda nor the printer
    // provider is left pointing at an object that is about to die.
    void TearDown() override {
        ReiniciaImpressoraCorrente();
        NomeImpressora.clear();
        FormProceda = anterior_;
        DefineProvedorImpressoras(nullptr);
        DefinePastaPrograma(pastaAnterior_);
    }

    // Holds the printed PDFs. Each test has its own folder, deleted together with the fixture.
    QTemporaryDir pasta_;
    QString pastaAnterior_;
    ImpressorasFalsas falsas_;
    std::unique_ptr<TFormProceda> proceda_;
    // The form that was global before the test; not owned, only put back.
    TFormProceda* anterior_ = nullptr;
    ApresentadorRoteirizado apresentador_;
};

TEST_F(Impressoras, MontaImpressoras_ListsSystemPrintersThenThePdfPrinter) {
    MontaImpressoras();
    // Names are trimmed and put in upper case, stay in the provider's order, and the PDF printer
    // comes last. The indexes used in the other tests follow from this: 0 is the HP, 1 the Epson,
    // 2 the PDF printer.
    EXPECT_EQ(NomeImpressora, (QStringList{QStringLiteral("HP LASERJET"), QStringLiteral("EPSON TM-T20"),
                                           QStringLiteral("ARQUIVO PDF")}));
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("EPSON TM-T20"));
    // The form keeps the default in the system's own spelling, unlike the upper-case list.
    EXPECT_EQ(proceda_->NomeImpressoraPadrao, QStringLiteral("Epson TM-T20"));

    // A machine without printers still has one: the PDF printer, its default.
    falsas_.lista.clear();
    falsas_.sistema.clear();
    ReiniciaImpressoraCorrente();
    MontaImpressoras();
    EXPECT_EQ(NomeImpressora, QStringList{QStringLiteral("ARQUIVO PDF")});
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("ARQUIVO PDF"));
    // Here the size is read in whole millimetres ("210"), while selecting a printer writes it in
    // tenths ("800" for the 80 mm roll).
    LeTamanhoPapel();
    EXPECT_EQ(proceda_->ComprimentoPapelImpressora, QStringLiteral("210"));
    EXPECT_EQ(proceda_->AlturaPapelImpressora, QStringLiteral("297"));
}

TEST_F(Impressoras, VerificaImpressoraPadrao_ChangesOnlyTheProgramsDefault) {
    MontaImpressoras();
    // The current printer, written in lower case: nothing changes, nothing stored.
    proceda_->ImpressoraNova = QStringLiteral("0");
    VerificaImpressoraPadrao(QStringLiteral("epson tm-t20"));
    EXPECT_EQ(proceda_->ImpressoraNova, QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(ArquivoConfigImpressora()));

    // A printer nobody has: the current printer and the default stay.
    VerificaImpressoraPadrao(QStringLiteral("Canon Inexistente"));
    // "-1" marks a name that is not in the list.
    EXPECT_EQ(proceda_->ImpressoraNova, QStringLiteral("-1"));
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("EPSON TM-T20"));
    EXPECT_TRUE(ImpressoraPadraoPrograma().isEmpty());

    // Another installed printer becomes current and this machine's default;
    // the system's default is never touched.
    VerificaImpressoraPadrao(QStringLiteral("hp laserjet"));
    EXPECT_EQ(proceda_->ImpressoraNova, QStringLiteral("0"));
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("HP LASERJET"));
    // The default is stored trimmed but in the provider's letter case, not as the list shows it.
    EXPECT_EQ(ImpressoraPadraoPrograma(), QStringLiteral("HP LaserJet"));
    EXPECT_EQ(falsas_.padrao(), QStringLiteral("Epson TM-T20"));

    // Next start: the stored default is current again; once it is gone, the
    // system's default takes over.
    ReiniciaImpressoraCorrente();
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("HP LASERJET"));
    // Removes the HP, the stored default, leaving only the Epson installed.
    falsas_.lista.removeFirst();
    ReiniciaImpressoraCorrente();
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("EPSON TM-T20"));
}

TEST_F(Impressoras, SelecionaImpressora_LaserBecomesCurrentOtherKindsTheRawPrinter) {
    ApresentadorRoteirizado apresentador;
    MontaImpressoras();
    EXPECT_TRUE(SelecionaImpressora(QStringLiteral("hp laserjet"), QStringLiteral("Caixa"), QStringLiteral("Laser")));
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("HP LASERJET"));
    EXPECT_TRUE(NomeImpressoraBruta.isEmpty());
    // The raw printer follows the program's current printer, never the
    // system's default.
    EXPECT_EQ(proceda_->PrintDos.PrinterName.trimmed(), QStringLiteral("HP LaserJet"));
    EXPECT_EQ(falsas_.padrao(), QStringLiteral("Epson TM-T20"));

    EXPECT_TRUE(SelecionaImpressora(QStringLiteral("EPSON TM-T20"), QStringLiteral("Caixa"), QStringLiteral("Generica")));
    // A kind other than "laser" also fills the raw printer's name, here in the provider's spelling
    // although the list is in upper case.
    EXPECT_EQ(NomeImpressoraBruta, QStringLiteral("Epson TM-T20"));
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("EPSON TM-T20"));
    EXPECT_EQ(proceda_->ImpressoraNova, QStringLiteral("1"));
    EXPECT_EQ(proceda_->ComprimentoPapelImpressora, QStringLiteral("800"));  // tenths of a millimetre
    EXPECT_EQ(ImpressoraPadraoPrograma(), QStringLiteral("HP LaserJet"));   // only "laser" stores the default

    EXPECT_FALSE(SelecionaImpressora(QString(), QStringLiteral("Caixa"), QStringLiteral("laser")));
    // Even the refused call with an empty name showed no message.
    EXPECT_TRUE(apresentador.textos().isEmpty());
}

TEST_F(Impressoras, SelecionaImpressora_FallsBackToThePreCheckPrinters) {
    ApresentadorRoteirizado apresentador;
    MontaImpressoras();
    // The first entry is this machine's pre-check printer, the second the network's. With the
    // first one empty, the second is used.
    QStringList preConta{QString(), QStringLiteral("Epson TM-T20")};
    // The hook captures the list by reference, so the reassignment further down is seen without
    // setting the hook again.
    ImpressorasPreContaGancho = [&preConta] { return preConta; };
    EXPECT_TRUE(SelecionaImpressora(QStringLiteral("Nenhuma"), QStringLiteral("tablet"), QStringLiteral("laser")));
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("EPSON TM-T20"));
    EXPECT_TRUE(apresentador.textos().isEmpty());  // "tablet" prints nowhere: no message

    // This machine's pre-check printer comes first; when it is not installed
    // the network's is not tried and the raw printer goes back to the default.
    preConta = {QStringLiteral("Sumiu"), QStringLiteral("HP LaserJet")};
    EXPECT_FALSE(SelecionaImpressora(QString(), QStringLiteral("tablet"), QStringLiteral("laser")));
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("EPSON TM-T20"));
    EXPECT_EQ(proceda_->PrintDos.PrinterName, QStringLiteral("Epson TM-T20"));
    // The hook refers to a local list and must be cleared before that list goes out of scope.
    ImpressorasPreContaGancho = nullptr;
}

TEST_F(Impressoras, DefineImpressoraDos_NameNotInstalledKeepsTheCurrentPrinter) {
    MontaImpressoras();
    // With index -1 the name, once trimmed, goes to the raw printer even though it is not
    // installed. With an empty name, as in the second call, the index picks the printer from the
    // list.
    DefineImpressoraDos(QStringLiteral("  Termica da Cozinha "), -1);
    EXPECT_EQ(proceda_->PrintDos.PrinterName, QStringLiteral("Termica da Cozinha"));
    EXPECT_EQ(proceda_->ImpressoraNova, QStringLiteral("-1"));
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("EPSON TM-T20"));  // the system's default still

    DefineImpressoraDos(QString(), 0);
    EXPECT_EQ(proceda_->ImpressoraNova, QStringLiteral("0"));
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("HP LASERJET"));
    // The provider reports no size for the HP, yet a height is set: 297 mm, written as 2970
    // tenths.
    EXPECT_EQ(proceda_->AlturaPapelImpressora, QStringLiteral("2970"));
}

TEST_F(Impressoras, EscolheImpressora_SigaStoresTheChoiceEscKeepsItAsItWas) {
    // SetUp emptied the printer list and MontaImpressoras is not called here, so the chooser has
    // to fill the list itself before index 2 can exist.
    NaJanelaModal([](QWidget* janela) {
        EXPECT_EQ(janela->windowTitle(), QStringLiteral("Define Impressora"));
        auto* combo = janela->findChild<QComboBox*>(QStringLiteral("NomeImpressora"));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText(), QStringLiteral("EPSON TM-T20"));  // the current printer is selected
        combo->setCurrentIndex(2);
        janela->findChild<QPushButton*>(QStringLiteral("SigaDefineImpressora"))->click();
    });
    EXPECT_TRUE(EscolheImpressora());
    EXPECT_EQ(proceda_->ImpressoraNova, QStringLiteral("2"));
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("ARQUIVO PDF"));
    // What is stored is the internal name of the PDF printer, not the "ARQUIVO PDF" shown in the
    // list.
    EXPECT_EQ(ImpressoraPadraoPrograma(), ImpressoraPdfInterna);

    NaJanelaModal([](QWidget* janela) {
        // The selection is changed before leaving, so the checks below prove that the exit button
        // discards it.
        janela->findChild<QComboBox*>(QStringLiteral("NomeImpressora"))->setCurrentIndex(0);
        janela->findChild<QPushButton*>(QStringLiteral("SaidaDefineImpressora"))->click();
    });
    EXPECT_FALSE(EscolheImpressora());
    EXPECT_EQ(NomeImpressoraAtual(), QStringLiteral("ARQUIVO PDF"));

    // Choosing the current printer again is no error.
    NaJanelaModal([](QWidget* janela) { janela->findChild<QPushButton*>(QStringLiteral("SigaDefineImpressora"))->click(); });
    EXPECT_TRUE(EscolheImpressora());
    EXPECT_EQ(ImpressoraPadraoPrograma(), ImpressoraPdfInterna);
}

// The report watches its dataset by its own address, so it is made where it
// is used and only filled here.
void PreencheRelatorioVendas(Relatorio& r, int linhas) {
    r.adicionaTitulo(QStringLiteral("RELATÓRIO DE VENDAS"));
    r.adicionaLinha(QStringLiteral("Empresa: Padaria São João"));
    QVector<QStringList> dados;
    for (int i = 1; i <= linhas; ++i)
        dados << QStringList{QStringLiteral("V%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Cliente Número %1").arg(i),
                             QStringLiteral("1.234,56")};
    r.adicionaTabela({{QStringLiteral("Número"), 30}, {QStringLiteral("Cliente"), 90},
                      {QStringLiteral("Total"), 30, Relatorio::Alinhamento::Direita}},
                     dados);
    r.setRodape(QStringLiteral("Zelvar ERP"));
}

TEST_F(Impressoras, ImprimirQuickReport_PrintsOnThePdfPrinterWithPagesAndRepeatedHeader) {
    // Without installed printers the PDF printer becomes the current one, so the output lands in a
    // file that can be read back.
    falsas_.lista.clear();
    falsas_.sistema.clear();
    struct Caso {
        int linhas;
        int paginas;
    } casos[] = {{3, 1}, {120, 3}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linhas);
        Relatorio r(QStringLiteral("Vendas do Dia"));
        PreencheRelatorioVendas(r, c.linhas);
        ASSERT_TRUE(ImprimirQuickReport(nullptr, r, QStringLiteral("P")));
        const QString pdf = UltimoPdfImpresso();
        ASSERT_TRUE(pdf.startsWith(JuntaCaminho(pasta_.path(), QStringLiteral("pdf")))) << pdf.toStdString();
        const QString texto = TextoPdf(pdf);
        EXPECT_TRUE(texto.contains(QStringLiteral("RELATÓRIO DE VENDAS")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Empresa: Padaria São João")));
        // "Cliente Número 1" is also the beginning of "Cliente Número 10" and "Cliente Número
        // 100", so the character after it must be a blank or a line end.
        EXPECT_TRUE(texto.contains(QStringLiteral("Cliente Número 1 ")) || texto.contains(QStringLiteral("Cliente Número 1\n")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Cliente Número %1").arg(c.linhas)));
        // arg() replaces both %1 markers with the same value, so three pages give "Página 3 de 3",
        // the last page's footer.
        EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %1").arg(c.paginas))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("Página %1 de").arg(c.paginas + 1)));
        // With 120 rows over 3 pages the word occurs 123 times; taking away the 120 customer names
        // leaves 3 headings, one for each page.
        EXPECT_EQ(texto.count(QStringLiteral("Número")) - c.linhas, c.paginas);  // the header on every page
        EXPECT_EQ(texto.count(QStringLiteral("Zelvar ERP")), c.paginas);
    }
}

TEST_F(Impressoras, ImprimirQuickReport_NoteModesCentreThePageOnTheFooterBand) {
    Relatorio r(QStringLiteral("Vendas do Dia"));
    PreencheRelatorioVendas(r, 1);
    // On a page 210 mm wide, a band of 150 leaves 60 to share, which gives the left margin of 30
    // expected below.
    r.setLarguraFaixa(150);
    falsas_.lista.clear();
    falsas_.sistema.clear();
    ASSERT_TRUE(ImprimirQuickReport(nullptr, r, QStringLiteral("PNF")));
    EXPECT_DOUBLE_EQ(r.margemEsquerda(), 30.0);
    EXPECT_FALSE(r.paisagem());
}

TEST_F(Impressoras, ImprimirQuickReport_PreviewShowsPagesAndBringsTheSalesScreenBack) {
    falsas_.lista.clear();
    falsas_.sistema.clear();
    QWidget vendas;
    // Starting minimized makes the maximized state at the end the result of the print call.
    vendas.showMinimized();
    DefineFormVendaPreview(&vendas);
    Relatorio r(QStringLiteral("Vendas do Dia"));
    PreencheRelatorioVendas(r, 80);
    // Stays at -1 if the action on the modal window never runs, which the page check below then
    // reports.
    int paginas = -1;
    NaJanelaModal([&paginas](QWidget* janela) {
        auto* previa = qobject_cast<TPreImprime*>(janela);
        ASSERT_NE(previa, nullptr);
        previa->atualiza();
        // Lets pending events run before the page count and the progress bar are read.
        QApplication::processEvents();
        paginas = previa->paginas();
        EXPECT_TRUE(previa->PnProgresso->isHidden());
        EXPECT_EQ(previa->ProgressoPreview->value(), paginas);
        // Closes the preview and so lets the blocked print call return; it still reports success.
        previa->reject();
    });
    EXPECT_TRUE(ImprimirQuickReport(nullptr, r, QStringLiteral("V")));
    EXPECT_EQ(paginas, 2);
    EXPECT_TRUE(vendas.windowState() & Qt::WindowMaximized);
    // The registered sales screen is forgotten after use, so no pointer to this local widget
    // remains.
    EXPECT_EQ(FormVendaPreview(), nullptr);
}

}  // namespace
