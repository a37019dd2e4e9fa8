// The one viewer offscreen: zoom by profile, the print panel and its range,
// the save panel and the mail files.

#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/report/Relatorio.h"
#include "platform/sys/ListaImpressoras.h"
#include "printing/telas/Visualizadores.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/ImprimeQString.h"
#include "support/PastaTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Runs an external program to its end and returns its standard output as text. Exit code and
// errors are not reported: a program that is missing or runs past the wait gives an empty or
// partial string. A caller therefore needs at least one check that some text is present, since
// checks for absent text pass on an empty string.
QString SaidaPrograma(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds a report of n pages whose texts carry their own number, so a test can tell which pages
// came out. The break goes before each page but the first: for n = 3 there are breaks before 2 and
// 3 and no empty page at the end.
std::shared_ptr<const PaginasPreparadas> Paginas(int n) {
    Relatorio r(QStringLiteral("Teste"));
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            r.quebraPagina();
        r.adicionaLinha(QStringLiteral("Conteúdo da página %1").arg(i));
    }
    return r.prepara();
}

// Gives each test its own main form behind the global pointer, a folder for the written files and
// a scripted presenter that collects the messages shown to the user.
class Visualizador : public ::testing::Test {
protected:
    void SetUp() override {
        proceda_ = std::make_unique<TFormProceda>();
        // The old pointer is kept before the global is overwritten, so TearDown can put it back.
        anterior_ = FormProceda;
        FormProceda = proceda_.get();
        // The messages expected below open with this name, as in "ANA, a página final...", so
        // changing it breaks those comparisons.
        UsuarioLogado = QStringLiteral("ANA");
        ReiniciaImpressoraCorrente();
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the global never points at a freed proceda_.
        FormProceda = anterior_;
        ReiniciaImpressoraCorrente();
    }
    PastaTeste pasta_;
    ApresentadorRoteirizado apresentador_;
    std::unique_ptr<TFormProceda> proceda_;
    TFormProceda* anterior_ = nullptr;
};

TEST_F(Visualizador, ZoomFollowsTheProfile) {
    // The starting zoom does not grow steadily with the screen width: it falls from 100 to 80 and
    // rises to 105 at 1024. Only these four widths are pinned, not what happens between them.
    struct Largura { int tela, zoom; } larguras[] = {{640, 100}, {720, 90}, {800, 80}, {1024, 105}};
    for (const Largura& l : larguras)
        EXPECT_EQ(TPreImprime::ZoomInicial(l.tela), l.zoom) << l.tela;

    TPreImprimeNovo novo;
    EXPECT_EQ(novo.zoom(), 90);
    // One step is ten points, 90 to 100, and the label must follow the value.
    novo.BtZoomMaisClick();
    EXPECT_EQ(novo.spZoom->text(), QStringLiteral("100 %"));
    novo.aplicaZoom(10);
    // A step down from 10 would give 0, so the click must leave both the value and the label
    // alone.
    novo.BtZoomMenusClick();
    EXPECT_EQ(novo.zoom(), 10) << "below 10 the zoom stays";
    EXPECT_EQ(novo.spZoom->text(), QStringLiteral("10 %"));

    TPreImprime quick;
    for (int i = 0; i < 3; ++i)
        quick.BtZoomMaisClick();
    // The base window is pinned only by its total after three clicks, separately from the Novo
    // profile checked above.
    EXPECT_EQ(quick.zoom(), 190);

    TPreImprimeFast fast;
    fast.BtZoomMaisClick();
    fast.BtZoomMaisClick();
    // This profile shows a bare number without the percent sign, so the label is compared instead
    // of zoom().
    EXPECT_EQ(fast.spZoom->text(), QStringLiteral("3"));
}

TEST_F(Visualizador, OnePageDisablesTheRangeInBothPanels) {
    TPreImprimeNovo v;
    v.mostraPaginas(Paginas(1));
    v.ImprimirPreImpressaoClick();
    // The viewer is never shown here, so isVisible() would be false for every child. isVisibleTo
    // asks whether the panel would appear if its window did.
    EXPECT_TRUE(v.EscolherImpressora->isVisibleTo(&v));
    EXPECT_EQ(v.Todas->text(), QStringLiteral("Só tem uma Página"));
    EXPECT_FALSE(v.FaixaPagina->isEnabled());
    EXPECT_FALSE(v.PaginaInicio->isEnabled());
    EXPECT_FALSE(v.PaginaFim->isEnabled());
    // Closes the print panel first, so the save panel is checked as the user would reach it.
    v.CancelaImpressaoClick();
    v.GravarClick(QStringLiteral("TXT"));
    EXPECT_EQ(v.GravarTodas->text(), QStringLiteral("Só tem uma Página"));
    EXPECT_FALSE(v.GravarInicio->isEnabled());
}

TEST_F(Visualizador, APageRangePrintsOnTheChosenPrinterOnly) {
    // Both defaults are read before printing, to be compared with their values after a job sent to
    // another printer.
    const QString padraoPrograma = ImpressoraPadraoPrograma();
    const QString padraoSistema = ImpressoraPadraoSistema();
    TPreImprimeNovo v;
    v.mostraPaginas(Paginas(5));
    v.ImprimirPreImpressaoClick();
    EXPECT_EQ(v.Todas->text(), QStringLiteral("Todas as 5 páginas"));
    EXPECT_EQ(v.PaginaFim->text(), QStringLiteral("5"));

    // A reversed range, 3 to 2, must be refused with exactly one message and no print.
    v.PaginaInicio->setText(QStringLiteral("3"));
    v.PaginaFim->setText(QStringLiteral("2"));
    v.SigaImpressaoClick();
    EXPECT_EQ(apresentador_.textos(),
              QStringList{QStringLiteral("ANA, a página final da faixa não pode ser menor que a Inicial., por favor "
                                         "Verifique !!!")});
    // The last PDF path may be left over from an earlier print. It is accepted when empty, when
    // its file is gone or when it lies outside this test's folder; only an existing PDF inside the
    // folder means that the refused range was printed.
    EXPECT_TRUE(UltimoPdfImpresso().isEmpty() || !QFile::exists(UltimoPdfImpresso()) ||
                !UltimoPdfImpresso().startsWith(pasta_.caminho()));

    v.PaginaInicio->setText(QStringLiteral("2"));
    // An end beyond the last page is not refused: 2 to 99 on five pages prints 2 to 5, as the loop
    // below confirms.
    v.PaginaFim->setText(QStringLiteral("99"));
    // The internal PDF printer leaves a file whose text can be read back, so the test needs no
    // real device.
    v.NomeImpressora->setCurrentText(ImpressoraPdfInterna);
    v.SigaImpressaoClick();
    const QString pdf = UltimoPdfImpresso();
    ASSERT_TRUE(pdf.startsWith(pasta_.caminho())) << pdf.toStdString();
    // The "-" makes pdftotext write to standard output instead of to a file beside the PDF.
    const QString texto = SaidaPrograma(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_FALSE(texto.contains(QStringLiteral("Conteúdo da página 1\n")));
    // These checks also give the previous one its worth: if the text could not be extracted, page
    // 1 would seem absent too, but pages 2 to 5 would fail here.
    for (int n = 2; n <= 5; ++n)
        EXPECT_TRUE(texto.contains(QStringLiteral("Conteúdo da página %1").arg(n))) << n;
    EXPECT_EQ(ImpressoraPadraoPrograma(), padraoPrograma);
    EXPECT_EQ(ImpressoraPadraoSistema(), padraoSistema);
}

TEST_F(Visualizador, SavingNamesFilesAsTypedOrWithTheFormatsExtension) {
    TPreImprimeNovo v;
    v.mostraPaginas(Paginas(2));
    v.GravarClick(QStringLiteral("TXT"));
    // With no name typed the save is refused, and the panel stays open so that the user can still
    // fill it in.
    v.BtGravarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, Define o Nome do Arquivos que será Gravado !!!")));
    EXPECT_TRUE(v.PnGravar->isVisibleTo(&v));

    // The format picks the folder, and the extension only when the name has none: "lista" as TXT
    // becomes txt/lista.txt, while "lista.dat" keeps its ending but still goes to txt. Folder and
    // extension can differ, as in xls/lista.xlsx.
    struct Caso { QString formato, nome, arquivo; } casos[] = {
        {QStringLiteral("TXT"), QStringLiteral("lista"), QStringLiteral("txt/lista.txt")},
        {QStringLiteral("TXT"), QStringLiteral("lista.dat"), QStringLiteral("txt/lista.dat")},
        {QStringLiteral("HTML"), QStringLiteral("lista"), QStringLiteral("htm/lista.htm")},
        {QStringLiteral("XLS"), QStringLiteral("lista"), QStringLiteral("xls/lista.xlsx")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        // A successful save closes the panel, so each case has to open it again.
        v.GravarClick(c.formato);
        v.FileName->setText(c.nome);
        v.BtGravarClick();
        EXPECT_TRUE(QFile::exists(pasta_.caminho(c.arquivo)));
        EXPECT_FALSE(v.PnGravar->isVisibleTo(&v));
    }
    const QString txt = QString::fromUtf8(pasta_.le(QStringLiteral("txt/lista.txt")));
    // The report line reads "Conteúdo da página 2"; the text file is expected to hold it without
    // accents.
    EXPECT_TRUE(txt.contains(QStringLiteral("Conteudo da pagina 2")));
    EXPECT_FALSE(txt.contains(QStringLiteral("\r\n\r\n"))) << "blank lines are dropped";

    // The PDF is saved by a direct call with the name, without going through the panel.
    ASSERT_TRUE(v.gravaPdfComo(QStringLiteral("lista")));
    EXPECT_TRUE(QFile::exists(pasta_.caminho(QStringLiteral("pdf/lista.pdf"))));
}

TEST_F(Visualizador, MailingWritesOnePictureAndReferencesPerPage) {
    // The profiles name their pictures differently, p001pdfrel.jpg against pdfrel.1.jpg, so the
    // expected strings are kept per profile. In pagina3 the %1 stands for the test folder, known
    // only at run time.
    struct Caso { TPreImprime::Perfil perfil; QString figura1, alt3, pagina3; } casos[] = {
        {TPreImprime::Perfil::Novo, QStringLiteral("p001pdfrel.jpg"), QStringLiteral(" alt=p003pdfrel.jpg><o:p></o:p></p>"),
         QStringLiteral("<img src=\"%1/p003pdfrel.jpg\">")},
        {TPreImprime::Perfil::Fast, QStringLiteral("pdfrel.1.jpg"), QStringLiteral(" alt=pdfrel.3.jpg><o:p></o:p></p>"),
         QStringLiteral("<p class=MsoNormal><img width=816 height=1056 id=\"Imagem_x0020_3\"<img src=\"%1/pdfrel.3.jpg\">")},
    };
    for (const Caso& c : casos) {
        // The cast gives both arms of the conditional one base pointer type; the arms create
        // different classes.
        std::unique_ptr<TPreImprime> v(c.perfil == TPreImprime::Perfil::Fast ? static_cast<TPreImprime*>(new TPreImprimeFast)
                                                                              : new TPreImprimeNovo);
        v->mostraPaginas(Paginas(3));
        QString corpo, pagina;
        // The hook stands in for the mail composer and writes into locals of this pass. It must be
        // replaced or cleared before they go out of scope, which the next pass or the reset after
        // the loop does.
        EmailRelatorioGancho = [&](const QString& b, const QString& p) {
            corpo = b;
            pagina = p;
        };
        v->BtEmailClick();
        EXPECT_TRUE(QFile::exists(pasta_.caminho(c.figura1)));
        // Read as Latin-1 to match the charset the page declares, and split at CRLF so that lines
        // can be checked by index.
        const QStringList linhas = QString::fromLatin1(pasta_.le(QStringLiteral("webmail.htm"))).split(QStringLiteral("\r\n"));
        const QStringList inicio{QStringLiteral("<html>"), QStringLiteral("<head>"), QStringLiteral("<title>Nota Simples</title>"),
                                 QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"),
                                 QStringLiteral("</head>"), QStringLiteral("<body bgcolor=\"#FFFFFF\" text=\"#000000\">"),
                                 QStringLiteral("<p class=MsoNormal><img width=816 height=1056 id=\"Imagem_x0020_3\"")};
        EXPECT_EQ(linhas.mid(0, 7), inicio);
        EXPECT_EQ(linhas.filter(QStringLiteral("cid:IMAGE")).size(), 3);
        // Index 6 opens the first picture. At two lines per picture, the source of page 3 falls at
        // 7 + 2 × 2 = 11, and index 12 is already past the pictures.
        EXPECT_EQ(linhas.value(11), QStringLiteral("src=\"cid:IMAGE3\"") + c.alt3);
        EXPECT_EQ(linhas.value(12), QStringLiteral("    <td>"));
        const QStringList paginaLinhas =
            QString::fromLatin1(pasta_.le(QStringLiteral("webxml.htm"))).split(QStringLiteral("\r\n"));
        EXPECT_EQ(paginaLinhas.filter(QStringLiteral("<img src=")).size(), 3);
        // This page points at the picture files on disk, where the mail body uses cid references.
        EXPECT_EQ(paginaLinhas.value(8), c.pagina3.arg(pasta_.caminho()));
        EXPECT_EQ(corpo, pasta_.caminho(QStringLiteral("webmail.htm")));
    }
    // Without the composer the files are still written, and the user is told.
    EmailRelatorioGancho = nullptr;
    TPreImprimeNovo v;
    v.mostraPaginas(Paginas(1));
    // Forgets the messages of the loop, so the count below covers this click alone.
    apresentador_.limpa();
    v.BtEmailClick();
    EXPECT_EQ(apresentador_.pedidos().size(), 1);
}

// The user at the viewer keeps the idle film away: every key and mouse
// movement over its controls restarts the film's count; a right click asks
// the help for the control under the mouse.
TEST_F(Visualizador, PresenceRestartsTheIdleFilmAndARightClickOpensTheControlsHelp) {
    // The global only borrows this object; it is set back to null at the end, before the owner
    // goes out of scope.
    auto variaveis = std::make_unique<TVariaveis>();
    Variaveis = variaveis.get();
    // With the manual clock, timer time moves only when the test advances it, so minutes of
    // idleness take no real waiting.
    UsaRelogioManualTemporizadores(true);
    NomeModulo = QStringLiteral("ZELVAR ERP");
    int filmes = 0;
    ExibirFilmeInatividadeGancho = [&] { ++filmes; };
    QStringList ajudas;
    // Topic and file are joined with a bar, so one list comparison checks both along with the
    // order of the calls.
    AbreAjudaGancho = [&](const QString& topico, const QString& arquivo) { ajudas << topico + u'|' + arquivo; };

    enum class Gesto { Tecla, Movimento };
    // The control is given by its object name, which findChild looks up below.
    struct Caso { TPreImprime::Perfil perfil; const char* controle; Gesto gesto; } casos[] = {
        {TPreImprime::Perfil::Novo, "BtZoomMais", Gesto::Movimento},
        {TPreImprime::Perfil::Quick, "BtSair", Gesto::Movimento},
        {TPreImprime::Perfil::Fast, "spZoom", Gesto::Tecla},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.controle);
        std::unique_ptr<TPreImprime> v;
        if (c.perfil == TPreImprime::Perfil::Novo)
            v = std::make_unique<TPreImprimeNovo>();
        else if (c.perfil == TPreImprime::Perfil::Fast)
            v = std::make_unique<TPreImprimeFast>();
        else {
            v = std::make_unique<TPreImprime>();
            v->contexto = ContextoVisualizadorPrograma();
        }
        v->mostraPaginas(Paginas(2));
        v->show();
        QWidget* alvo = v->findChild<QWidget*>(QLatin1String(c.controle));
        ASSERT_NE(alvo, nullptr);

        filmes = 0;
        ConfiguraTempoFilme(300);
        Variaveis->TempoFilme.setEnabled(true);
        // With a limit of 300 seconds, 200 pass before the gesture and 200 after it. That makes
        // 400 in all, but only 200 since the restart, so no film yet; the next 100 reach the limit
        // and show it exactly once.
        AvancaRelogioTemporizadores(200000);
        if (c.gesto == Gesto::Movimento) {
            // Sent straight to the control, with no button held, so the result does not depend on
            // where the real mouse is.
            QMouseEvent movimento(QEvent::MouseMove, QPointF(3, 3), alvo->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                                  Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(alvo, &movimento);
        } else {
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(alvo, &tecla);
        }
        AvancaRelogioTemporizadores(200000);
        EXPECT_EQ(filmes, 0) << "the count started again at the gesture";
        AvancaRelogioTemporizadores(100000);
        EXPECT_EQ(filmes, 1);

        ajudas.clear();
        QMouseEvent direito(QEvent::MouseButtonPress, QPointF(3, 3), alvo->mapToGlobal(QPointF(3, 3)), Qt::RightButton,
                            Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(alvo, &direito);
        // The page area is drawn by unnamed inner widgets of the preview.
        QWidget* pagina = v->findChild<QPrintPreviewWidget*>()->findChildren<QWidget*>().value(0);
        ASSERT_NE(pagina, nullptr);
        QMouseEvent naPagina(QEvent::MouseButtonPress, QPointF(3, 3), pagina->mapToGlobal(QPointF(3, 3)),
                             Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(pagina, &naPagina);
        // A left click must not ask for help: the list below holds just the two right clicks,
        // first the control and then the page area, which answers as rlViewer.
        QMouseEvent esquerdo(QEvent::MouseButtonPress, QPointF(3, 3), alvo->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(alvo, &esquerdo);
        EXPECT_EQ(ajudas, (QStringList{QString::fromLatin1(c.controle) + u'|', QStringLiteral("rlViewer|")}));
    }
    // Hands the timers back to the real clock, since the manual setting would outlast this test.
    UsaRelogioManualTemporizadores(false);
    Variaveis = nullptr;
}

// The quick road: ImprimirQuickReport registers the report with the one
// quick window and PreVisualizarQuick shows it, after the report's own last
// layout work, over the whole screen.
TEST_F(Visualizador, QuickReportsArePreviewedThroughTheOneQuickWindow) {
    Relatorio r(QStringLiteral("Vendas"));
    for (int i = 1; i <= 3; ++i) {
        if (i > 1)
            r.quebraPagina();
        r.adicionaLinha(QStringLiteral("Página do relatório %1").arg(i));
    }
    int ultimosAjustes = 0;
    // Counts the report's last layout work, to show that it is skipped when nothing is previewed
    // and runs once for a preview.
    r.antesPreparar = [&](Relatorio&) { ++ultimosAjustes; };
    EXPECT_FALSE(PreVisualizarQuick(r)) << "no quick window open";
    EXPECT_EQ(ultimosAjustes, 0);

    // The defaults are the opposite of what is expected, so if the look never happens the checks
    // fail instead of passing by accident.
    struct Visto { TPreImprime* janela = nullptr; QString titulo; bool telaInteira = false; int paginas = 0; bool progresso = true; };
    const auto olha = [](Visto& visto) {
        // The preview is modal and blocks its caller, so the look is queued beforehand and runs
        // inside the window's own event loop. The Visto is held by reference and must outlive that
        // call.
        QTimer::singleShot(0, [&visto] {
            auto* janela = qobject_cast<TPreImprime*>(QApplication::activeModalWidget());
            ASSERT_NE(janela, nullptr);
            visto.janela = janela;
            visto.titulo = janela->windowTitle();
            visto.telaInteira = janela->windowState() & Qt::WindowMaximized;
            visto.paginas = janela->paginas();
            visto.progresso = janela->PnProgresso->isVisible();
            EXPECT_EQ(PreImprimeQuickAberto(), janela);
            // Closing the window ends the modal loop; without it ImprimirQuickReport would not
            // return.
            janela->reject();
        });
    };
    Visto nova;
    // Must come before the print call, which returns only after the window has closed.
    olha(nova);
    EXPECT_TRUE(ImprimirQuickReport(nullptr, r, QStringLiteral("V")));
    EXPECT_EQ(ultimosAjustes, 1);
    EXPECT_EQ(nova.titulo, QStringLiteral("Pré Impressão"));
    EXPECT_TRUE(nova.telaInteira);
    EXPECT_EQ(nova.paginas, 3);
    EXPECT_FALSE(nova.progresso);
    EXPECT_EQ(PreImprimeQuickAberto(), nullptr) << "the window is freed on closing";

    // An open quick window takes the next report.
    TPreImprime aberta;
    aberta.contexto = ContextoVisualizadorPrograma();
    Visto reusada;
    olha(reusada);
    r.descarta();
    EXPECT_TRUE(ImprimirQuickReport(nullptr, r, QStringLiteral("V")));
    // Only the address is compared. A window opened by the call itself is freed on closing, so the
    // pointer kept in nova must not be followed.
    EXPECT_EQ(reusada.janela, &aberta);
    EXPECT_EQ(aberta.relatorioRegistrado(), &r);
    EXPECT_EQ(aberta.paginas(), 3);
}

}  // namespace
