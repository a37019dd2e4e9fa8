// The NFC-e screen offscreen: the command-line start, the NFC-e printer
// switch, the error handling while it lives, the list and its registry entry
// (and docs/screenshots/nfce.png when ZV_CAPTURA_TELAS names a folder).

#include "fiscal/AmbienteNotaFiscal.h"
#include "support/CapturaTela.h"
#include "support/DevolucaoJanela.h"

#include "core/Globais.h"
#include "core/Impressoras.h"
#include "common/telas/Calendario.h"
#include "fiscal/telas/NFCe.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/ListaImpressoras.h"
#include "platform/ui/AplicacaoZelvar.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"
#include "schema/CarregaConfigLocal.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QProcess>

#include <functional>
#include <stdexcept>

namespace {

// Runs the NFC-e screen, and the NF-e screen derived from it, against a test database, a fake
// printer list and a recorder of messages. The fixture installs the printers and creates the sale
// VE-000090, which the tests load, list, filter or cancel. A screen is started by parameters given
// before show(), or by MostrarNotaFiscal, called directly or through the form registry; results
// are read from widgets, rows and messages. A closed screen is freed only when its deferred
// deletion is delivered, so close() is followed by sendPostedEvents. Printer, configuration and
// date are globals, put back after use.
class ImpressorasDaLoja final : public ProvedorImpressoras {
public:
    QStringList nomes() const override { return {QStringLiteral("Termica Caixa"), QStringLiteral("Laser Escritorio")}; }
    // The default is deliberately not the printer used for the NFC-e, so a test can tell a change
    // of the program's current printer from a change of the system default.
    QString padrao() const override { return QStringLiteral("Laser Escritorio"); }
    // A default QSizeF is an invalid size, so no paper measure is offered for either printer.
    QSizeF papelMilimetros(const QString&) const override { return {}; }
};

// Has pdftotext write to standard output (the "-") and waits at most 30 seconds. Without the tool
// or the file the text comes back empty, so the caller's checks on its content fail.
QString TextoPdfTela(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class TelaNfce : public AmbienteNotaFiscal {
protected:
    void SetUp() override {
        AmbienteNotaFiscal::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Only a pointer is handed over and the list stays a member of the fixture, so TearDown
        // has to withdraw it before the fixture is destroyed.
        DefineProvedorImpressoras(&impressoras_);
        // The printer's name and the current printer are process-wide; both are reset so that a
        // choice made by an earlier test does not carry over.
        NomeImpressora.clear();
        ReiniciaImpressoraCorrente();
        cliente(QStringLiteral("JOSE"));
        venda(QStringLiteral("VE-000090"));
    }
    void TearDown() override {
        // A test may have set the NFC-e printer; left in place, it would make the next screen
        // switch printers.
        ConfigLocal.ImpressoraNotaConsumidor.clear();
        ReiniciaImpressoraCorrente();
        DefineProvedorImpressoras(nullptr);
        AmbienteNotaFiscal::TearDown();
    }
    // Builds the positional start list of 15 entries: five texts, six zeros, then "ESTOQUE",
    // "codigo", an empty text and the action. The empty text keeps its place, because without it
    // the action would move from index 14 to 13.
    QStringList parametrosVenda(const QString& acao) {
        QStringList p{QStringLiteral("00000090"), QStringLiteral("LOJA"), QStringLiteral("VE-000090"), QStringLiteral("5102"),
                      QStringLiteral("JOSE")};
        for (int i = 0; i < 6; ++i) p << QStringLiteral("0");
        p << QStringLiteral("ESTOQUE") << QStringLiteral("codigo") << QString() << acao;
        return p;
    }
    ImpressorasDaLoja impressoras_;
};

}  // namespace

TEST_F(TelaNfce, StartedWithVendaLoadsTheSaleThenTheSettingsAndGivesThePrinterBackOnClose) {
    // Gives the test a known printer to come back to; it must differ from the NFC-e one for the
    // switch to be seen.
    ASSERT_TRUE(DefineImpressoraCorrente(QStringLiteral("Laser Escritorio")));
    // Written in lower case on purpose: the name is matched without regard to case, and the
    // current printer afterwards carries the spelling of the printer list.
    ConfigLocal.ImpressoraNotaConsumidor = QStringLiteral("termica caixa");
    // QPointer turns null when the screen is destroyed, which is how the test sees that closing
    // frees it.
    QPointer<TNotaFiscalEletronicaConsumidor> tela = new TNotaFiscalEletronicaConsumidor;
    tela->DefineParametros(parametrosVenda(QStringLiteral("VENDA")));
    // Giving the parameters does not read the settings yet; that has happened by the time the
    // shown screen has processed its events.
    EXPECT_FALSE(tela->configuracaoLida());
    tela->show();
    QApplication::processEvents();
    EXPECT_EQ(tela->nota().r.EdtNumeroDocumento, QStringLiteral("VE-000090"));
    EXPECT_EQ(tela->nota().r.EdtClienteRazaoSocial, QStringLiteral("Nome JOSE"));
    EXPECT_TRUE(tela->configuracaoLida());
    // the program's current printer, not the system's default
    EXPECT_EQ(ImpressoraCorrente(), QStringLiteral("Termica Caixa"));
    EXPECT_EQ(impressoras_.padrao(), QStringLiteral("Laser Escritorio"));
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());
    // The printer is given back on the way out, so this is read after the screen has been
    // destroyed.
    EXPECT_EQ(ImpressoraCorrente(), QStringLiteral("Laser Escritorio"));
}

TEST_F(TelaNfce, WithoutAnNfcePrinterThePrinterIsUntouchedAndOtherStartsOnlyReadTheSettings) {
    ASSERT_TRUE(DefineImpressoraCorrente(QStringLiteral("Laser Escritorio")));
    auto* tela = new TNotaFiscalEletronicaConsumidor;
    // An empty list names no sale, so the document number stays empty while the settings are read
    // all the same.
    tela->DefineParametros({});
    tela->show();
    QApplication::processEvents();
    EXPECT_TRUE(tela->nota().r.EdtNumeroDocumento.isEmpty());
    EXPECT_TRUE(tela->configuracaoLida());
    EXPECT_EQ(ImpressoraCorrente(), QStringLiteral("Laser Escritorio"));
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TelaNfce, HandlesUnexpectedErrorsOnlyWhileItLives) {
    auto* tela = new TNotaFiscalEletronicaConsumidor;
    // Messages from building the screen are dropped, so that the count below covers the thrown
    // error alone.
    apresentador_.limpa();
    // EntregaProtegida catches what the callable throws, so an exception thrown here reaches the
    // error handling in force instead of ending the test.
    EntregaProtegida([]() -> bool { throw std::runtime_error("falhou a leitura"); });
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].texto, QStringLiteral("ANA, aconteceu o seguinte erro: \r\nfalhou a leitura"));
    EXPECT_EQ(apresentador_.pedidos()[0].tempoResposta, 15);
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("std::runtime_error - falhou a leitura")));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("nfce-erro")));
    // a payment terminal logs only
    FormProceda->ListaConfigLocal << QStringLiteral("poyntativo");
    apresentador_.limpa();
    EntregaProtegida([]() -> bool { throw std::runtime_error("de novo"); });
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
    FormProceda->ListaConfigLocal.removeAll(QStringLiteral("poyntativo"));
    // Deleted directly, without close(), so the destructor alone must detach the screen's error
    // handling.
    delete tela;
    apresentador_.limpa();
    EntregaProtegida([]() -> bool { throw std::runtime_error("depois"); });
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    // The title "Erro" marks the program's general message; while the screen lived, its own text
    // with the user's name was shown.
    EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("Erro"));
}

TEST_F(TelaNfce, RegistryEntryLoadsTheSaleAndTheListShowsItsRecords) {
    // CriaFormulario finds a screen by its class name, so the fiscal screens must be registered
    // first.
    RegistraTelasFiscal();
    danfe(QStringLiteral("VE-000090"), QStringLiteral("00000090"), chaveNfce(90) + QStringLiteral("-nfe"), xmlNfce(90),
          QStringLiteral("Autorizado"));
    // Starts from 'V' so that the 'E' read further down can only come from showing the note with
    // its document.
    sql(QStringLiteral("update venda set tiponota='V'"));
    QWidget* f = CriaFormulario(QStringLiteral("TNotaFiscalEletronicaConsumidor"));
    auto* tela = qobject_cast<TNotaFiscalEletronicaConsumidor*>(f);
    ASSERT_NE(tela, nullptr);
    fiscal::ArgumentosNota a;
    a.formulario = QStringLiteral("EstoqueSaida");
    a.empresa = QStringLiteral("LOJA");
    a.numero = QStringLiteral("VE-000090");
    a.cliente = QStringLiteral("JOSE");
    a.ordem = QStringLiteral("codigo");
    QVariant resposta;
    // The entry is called by name with its arguments as a list, and the result is written through
    // the pointer, so `resposta` must outlive the call.
    PedidoEntrada pedido{QStringLiteral("MostrarNotaFiscal"), a.comoLista(), false, 0, &resposta};
    ChamaEntrada(f, QStringLiteral("TNotaFiscalEletronicaConsumidor"), pedido);
    EXPECT_TRUE(resposta.toBool());
    tela->resize(1180, 640);
    tela->show();
    QApplication::processEvents();
    auto* grade = tela->findChild<GradeDados*>(QStringLiteral("DbgNFE"));
    ASSERT_NE(grade, nullptr);
    ASSERT_EQ(grade->model()->rowCount(), 1);
    // The column is looked up by its field name, so the check does not depend on the order of the
    // columns.
    EXPECT_EQ(grade->model()->index(0, grade->colunaDoCampo(QStringLiteral("autorizacao"))).data().toString(),
              QStringLiteral("Autorizado"));
    // shown with its document, the movement is marked as electronically invoiced
    EXPECT_EQ(valor(QStringLiteral("select tiponota from venda where numero='VE-000090'")), QStringLiteral("E"));

    // printing the authorised record writes its roll DANFE
    tela->destinoPdf = pasta_->caminho(QStringLiteral("danfe.pdf"));
    tela->btnImprimirClick();
    const QString texto = TextoPdfTela(tela->destinoPdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("NFC-e"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("EMPRESA TESTE"), Qt::CaseInsensitive) || texto.contains(QStringLiteral("Emitente"), Qt::CaseInsensitive))
        << texto.toStdString();

    // The status handler is called directly, so no web service is needed; the idle state has to
    // clear the text of the previous one.
    tela->ACBrNFe1StatusChange(TNotaFiscalEletronicaConsumidor::StatusComponente::Consultando);
    EXPECT_EQ(tela->textoStatus(), QStringLiteral("Consultando NFe..."));
    tela->ACBrNFe1StatusChange(TNotaFiscalEletronicaConsumidor::StatusComponente::Ocioso);
    EXPECT_TRUE(tela->textoStatus().isEmpty());

    const QString pasta = qEnvironmentVariable("ZV_CAPTURA_TELAS");
    // The second document is added only for the picture, after the check that the list has exactly
    // one row.
    if (!pasta.isEmpty()) {
        // A second document of the sale, still pending, beside the authorised one.
        danfe(QStringLiteral("VE-000090"), QStringLiteral("00000091"), chaveNfce(91) + QStringLiteral("-nfe"), xmlNfce(91),
              QStringLiteral("Pendente Autorização"));
        tela->nota().AbreListaMovimento();
        QApplication::processEvents();
        tela->grab().save(pasta + QStringLiteral("/nfce.png"));
    }
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TelaNfce, TerminalSaleIssuesAtOnceAfterTheShowHandlerAndTheCallerComesBackOnClose) {
    QWidget caixa;
    // The caller is found by its object name, which must equal `a.formulario` below for it to be
    // minimised and brought back.
    caixa.setObjectName(QStringLiteral("CxNotaFiscal"));
    caixa.show();
    auto* tela = new TNotaFiscalEletronicaConsumidor;
    tela->DefineParametros({});
    QStringList ordem;
    // Replaces the issuing action with a recorder, so nothing is really issued. It notes whether
    // the settings had been read when it ran, because issuing must come after them.
    tela->acoes.insert(QStringLiteral("btnCriarEnviar"), [&] {
        ordem << (tela->configuracaoLida() ? QStringLiteral("emite depois da configuração") : QStringLiteral("emite antes"));
    });
    fiscal::ArgumentosNota a;
    a.formulario = QStringLiteral("CxNotaFiscal");
    a.empresa = QStringLiteral("LOJA");
    a.numero = QStringLiteral("VE-000090");
    a.cliente = QStringLiteral("JOSE");
    // There is no show() before this call: on return the screen has been through its show handler
    // and the action has already run once.
    EXPECT_TRUE(tela->MostrarNotaFiscal(a));
    EXPECT_EQ(ordem, QStringList{QStringLiteral("emite depois da configuração")});
    EXPECT_TRUE(caixa.isMinimized());
    // a reload from the list issues nothing
    danfe(QStringLiteral("VE-000090"), QStringLiteral("00000090"), QString(), {}, QStringLiteral("Pendente Autorização"));
    tela->nota().AbreListaMovimento();
    tela->RecarregarNotaFiscal();
    EXPECT_EQ(ordem.size(), 1);
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(caixa.isMinimized());
}

// The sales screen hands itself over to the NFC-e screen: it is
// minimised while the invoice is up and comes back -- not minimised, in
// front, with the keyboard -- once the invoice has left the screen, by
// every road out of it.  Brought back while the modal invoice was still up
// (its close handler did), a window manager left it iconified; and a
// movement the screen refused, which never showed it, left the sale
// minimised for good.
TEST_F(TelaNfce, TheSalesScreenComesBackOnceTheInvoiceIsGoneByEveryRoad) {
    RegistraTelasFiscal();
    // AbreEntrada gets only the class name and creates the screen itself, so the test holds no
    // pointer to it.
    const auto invoca = [](const QString& classe, const QString& numero) {
        fiscal::ArgumentosNota a;
        a.formulario = QStringLiteral("EstoqueSaida");
        a.empresa = QStringLiteral("LOJA");
        a.numero = numero;
        a.cliente = QStringLiteral("JOSE");
        a.natureza = QStringLiteral("5102");
        a.ordem = QStringLiteral("codigo");
        QVariant resposta;
        AbreEntrada(classe, PedidoEntrada{QStringLiteral("MostrarNotaFiscal"), a.comoLista(), true, 0, &resposta});
    };
    // Recognises the invoice window by its type, as its pointer is not known to the test.
    const auto ehNota = [](QWidget* w) { return qobject_cast<TNotaFiscalEletronicaConsumidor*>(w) != nullptr; };
    for (const SaidaJanela saida : {SaidaJanela::Botao, SaidaJanela::Esc, SaidaJanela::Fechar}) {
        SCOPED_TRACE(NomeSaida(saida));
        QWidget venda;
        // Made anew for each way out and destroyed at the end of the round, so one window at a
        // time bears the name by which the caller is found.
        venda.setObjectName(QStringLiteral("EstoqueSaida"));
        // Starts maximised, because coming back must also restore that state and not merely undo
        // the minimising.
        venda.showMaximized();
        apresentador_.limpa();
        // "deseja sair da nota fiscal eletrônica ?"
        if (saida != SaidaJanela::Fechar) apresentador_.responde(QStringLiteral("SIM"));
        const DevolucaoVista v = ConfereDevolucao(
            &venda, [&] { invoca(QStringLiteral("TNotaFiscalEletronicaConsumidor"), QStringLiteral("VE-000090")); },
            ehNota, saida, QStringLiteral("SelecionarSaida"));
        EXPECT_TRUE(v.boa()) << v.descricao().toStdString() << apresentador_.textos().join(u'|').toStdString();
        EXPECT_TRUE(venda.windowState() & Qt::WindowMaximized);
    }
    // A movement the screen refuses: it never shows, and the sale comes back.
    QWidget venda;
    venda.setObjectName(QStringLiteral("EstoqueSaida"));
    venda.showMaximized();
    // The fixture created only VE-000090, so this number has no sale behind it.
    invoca(QStringLiteral("TNotaFiscalEletronicaConsumidor"), QStringLiteral("VE-999999"));
    // Bringing the caller back may itself be posted, and one event can post another, so a few
    // rounds are run before looking.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(venda.isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), &venda);
}

// Each screen draws a note's picture by its own kind of note: an NFC-e kept
// offline waits to be sent and wears the contingency picture, as does an
// NF-e authorised by either virtual contingency service; a pending note
// keeps its own.  The pictures are compared with the one the list draws for
// a DPEC note.
TEST_F(TelaNfce, ListDrawsTheContingencyPictureByTheScreensKindOfNote) {
    // Each row gives the kind of screen, the record's status and whether its picture must equal
    // the contingency one; a pass of the loop below uses only the rows of its own kind.
    const struct {
        bool nfe;
        const char* status;
        bool contingencia;
    } casos[] = {
        {false, "NFCEOFFLINE", true},
        {false, "Pendente Autorização", false},
        {true, "SVCRS", true},
        {true, "SVCAN", true},
        {true, "Pendente Autorização", false},
    };
    for (const bool nfe : {false, true}) {
        SCOPED_TRACE(nfe ? "NF-e" : "NFC-e");
        // Both passes use the same sale, so the first pass's records would otherwise be counted in
        // the second.
        sql(QStringLiteral("delete from danfe"));
        int n = 0;
        // `n` gives each record its own number and key, from 00000091 on, and ends as the expected
        // row count: DPEC plus two cases makes 3 for the NFC-e, DPEC plus three makes 4 for the
        // NF-e.
        const auto registro = [&](const QString& status) {
            ++n;
            danfe(QStringLiteral("VE-000090"), QStringLiteral("0000009%1").arg(n), chaveNfce(90 + n) + QStringLiteral("-nfe"),
                  {}, status);
        };
        // The reference record: its picture is the contingency one that the others are compared
        // with.
        registro(QStringLiteral("DPEC"));
        for (const auto& c : casos)
            if (c.nfe == nfe) registro(QString::fromUtf8(c.status));
        // Run after the inserts, so that every record of the pass, the reference included, gets
        // the kind of the screen about to list it.
        sql(QStringLiteral("update danfe set tiponfcnfe='%1'").arg(nfe ? QStringLiteral("NFE") : QStringLiteral("NFC")));
        TNotaFiscalEletronicaConsumidor* tela = nfe ? new TNotaFiscalEletronica : new TNotaFiscalEletronicaConsumidor;
        // The number is set straight in the record, which is enough for the list to find the
        // documents without loading the sale.
        tela->nota().r.EdtNumeroDocumento = QStringLiteral("VE-000090");
        tela->resize(1180, 640);
        tela->show();
        tela->nota().AbreListaMovimento();
        QApplication::processEvents();
        auto* grade = tela->findChild<GradeDados*>(QStringLiteral("DbgNFE"));
        ASSERT_NE(grade, nullptr);
        ASSERT_EQ(grade->model()->rowCount(), n);
        const int status = grade->colunaDoCampo(QStringLiteral("autorizacao"));
        const int numero = grade->colunaDoCampo(QStringLiteral("notafiscal"));
        // The viewport is grabbed rather than the whole grid, because visualRect() answers in
        // viewport coordinates; headers and frame would shift the point.
        const QImage imagem = grade->viewport()->grab().toImage();
        // The centre of the picture at the cell's top left corner.
        const auto figura = [&](const QString& texto) {
            for (int linha = 0; linha < grade->model()->rowCount(); ++linha)
                if (grade->model()->index(linha, status).data().toString() == texto) {
                    const QRect celula = grade->visualRect(grade->model()->index(linha, numero));
                    // The grab is in device pixels and the cell in logical ones. With a ratio of
                    // 2, a cell at (0, 24) gives the point (9, 33) and the pixel (18, 66).
                    return imagem.pixelColor(imagem.devicePixelRatio() * (celula.topLeft() + QPoint(9, 9)));
                }
            // A status that is not listed is reported as such; the invalid colour returned only
            // lets the function finish.
            ADD_FAILURE() << texto.toStdString() << " not listed";
            return QColor();
        };
        const QColor contingencia = figura(QStringLiteral("DPEC"));
        for (const auto& c : casos) {
            if (c.nfe != nfe) continue;
            EXPECT_EQ(figura(QString::fromUtf8(c.status)) == contingencia, c.contingencia) << c.status;
        }
        tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A click on a period label opens the calendar for its field; the date chosen
// there (with the time of day) is what the filter then applies.
TEST_F(TelaNfce, PeriodLabelsOpenTheCalendarAndTheChosenDatesFilterTheList) {
    // Keeps the program's date and time and puts them back in the destructor, so they are restored
    // even when an ASSERT leaves the test early.
    struct Guarda {
        QDate data = DataHoje;
        QString hora = HoraAtual;
        ~Guarda() { DataHoje = data, HoraAtual = hora; }
    } guarda;
    // Lies outside the period chosen below, so the March dates in the fields must come from the
    // calendar.
    DataHoje = QDate(2024, 1, 31);
    // One sale on each side of the filter: this one is of 2 May, and the fixture's sale is moved
    // to 10 March, inside the period.
    venda(QStringLiteral("VE-000091"), QStringLiteral("JOSE"), QString(), QStringLiteral("venda"),
          QStringLiteral("emissao='2024-05-02 09:00:00'"));
    sql(QStringLiteral("update venda set emissao='2024-03-10 10:00:00' where numero='VE-000090'"));
    danfe(QStringLiteral("VE-000090"), QStringLiteral("00000090"), chaveNfce(90) + QStringLiteral("-nfe"), xmlNfce(90),
          QStringLiteral("Autorizado"));
    danfe(QStringLiteral("VE-000091"), QStringLiteral("00000091"), chaveNfce(91) + QStringLiteral("-nfe"), xmlNfce(91),
          QStringLiteral("Autorizado"));

    auto* tela = new TNotaFiscalEletronicaConsumidor;
    tela->DefineParametros({});
    tela->resize(1180, 640);
    tela->show();
    QApplication::processEvents();
    tela->DanfFiltroOffClick();
    auto* inicio = tela->findChild<QLineEdit*>(QStringLiteral("EmissaoInicio"));
    auto* fim = tela->findChild<QLineEdit*>(QStringLiteral("EmissaoFim"));
    auto* lbInicio = tela->findChild<QLabel*>(QStringLiteral("LbEmissaoInicio"));
    auto* lbFim = tela->findChild<QLabel*>(QStringLiteral("LbEmissaoFim"));
    ASSERT_TRUE(inicio && fim && lbInicio && lbFim);

    // Clicks the label; `acao` runs on the calendar once it is up.
    TCalendario* aberto = nullptr;
    // The calendar is modal, so sending the click does not return until it is closed. The action
    // is therefore queued first, and the timer fires inside the calendar's own event loop. If no
    // calendar came up, `aberto` stays null for the caller to assert on; after the call it serves
    // only for that check.
    auto clica = [&](QLabel* rotulo, std::function<void(TCalendario*)> acao) {
        aberto = nullptr;
        QTimer::singleShot(0, [&aberto, acao] {
            aberto = qobject_cast<TCalendario*>(QApplication::activeModalWidget());
            if (aberto) acao(aberto);
        });
        const QPointF ponto(2, 2);
        QMouseEvent clique(QEvent::MouseButtonPress, ponto, rotulo->mapToGlobal(ponto), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(rotulo, &clique);
    };
    struct Caso {
        QLabel* rotulo;
        QLineEdit* alvo;
        QDate dia;
        const char* hora;
        const char* esperado;
    } casos[] = {
        {lbInicio, inicio, QDate(2024, 3, 1), "00:00", "01/03/2024 00:00"},
        {lbFim, fim, QDate(2024, 3, 31), "23:59", "31/03/2024 23:59"},
    };
    for (const Caso& c : casos) {
        // The calendar chooses just the day; the time comes from this global. 1 March with "00:00"
        // becomes "01/03/2024 00:00".
        HoraAtual = QString::fromLatin1(c.hora);
        clica(c.rotulo, [&c](TCalendario* j) {
            // Both labels open the same kind of calendar, so its target is checked to be the field
            // of the label clicked.
            EXPECT_EQ(j->EditAlvo, c.alvo);
            j->CalendarioData->setSelectedDate(c.dia);
            j->BtOk->click();
        });
        ASSERT_NE(aberto, nullptr) << c.esperado;
        EXPECT_EQ(c.alvo->text(), QString::fromLatin1(c.esperado));
    }
    // leaving the calendar with Esc keeps what the field held
    clica(lbFim, [](TCalendario* j) {
        // A different day is selected before leaving, otherwise an unchanged field would prove
        // nothing.
        j->CalendarioData->setSelectedDate(QDate(2024, 12, 25));
        j->BtEsc->click();
    });
    ASSERT_NE(aberto, nullptr);
    EXPECT_EQ(fim->text(), QStringLiteral("31/03/2024 23:59"));
    if (const QString pasta = qEnvironmentVariable("ZV_CAPTURA_TELAS"); !pasta.isEmpty())
        tela->grab().save(pasta + QStringLiteral("/nfce-filtro.png"));

    tela->FiltroSigaClick();
    auto* grade = tela->findChild<GradeDados*>(QStringLiteral("DbgNFE"));
    ASSERT_NE(grade, nullptr);
    // From 01/03 00:00 to 31/03 23:59 the filter keeps the sale of 10 March at 10:00 and drops the
    // one of 2 May.
    ASSERT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(grade->model()->index(0, grade->colunaDoCampo(QStringLiteral("numero"))).data().toString(),
              QStringLiteral("VE-000090"));

    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The cancel button opens the panel on the selected document's movement; the
// panel refuses a missing choice and a blank reason and stays open; confirmed,
// a denied note needs no event and the sale becomes the cancelled copy.
TEST_F(TelaNfce, CancelButtonOpensThePanelAndItsConfirmationCancelsTheSale) {
    danfe(QStringLiteral("VE-000090"), QStringLiteral("00000090"), chaveNfce(90) + QStringLiteral("-nfe"), xmlNfce(90),
          QStringLiteral("Denegada"));
    auto* tela = new TNotaFiscalEletronicaConsumidor;
    tela->DefineParametros({});
    tela->resize(1180, 640);
    tela->show();
    QApplication::processEvents();
    fiscal::ArgumentosNota a;
    a.formulario = QStringLiteral("EstoqueSaida");
    a.empresa = QStringLiteral("LOJA");
    a.numero = QStringLiteral("VE-000090");
    a.cliente = QStringLiteral("JOSE");
    a.ordem = QStringLiteral("codigo");
    ASSERT_TRUE(tela->MostrarNotaFiscal(a));
    QWidget* painel = tela->painelCancelamento();
    auto* motivo = tela->findChild<QPlainTextEdit*>(QStringLiteral("EdMotivoCancelamento"));
    auto* manter = tela->findChild<QRadioButton*>(QStringLiteral("CkManterNota"));
    auto* apagar = tela->findChild<QRadioButton*>(QStringLiteral("CkApagarNota"));
    ASSERT_TRUE(painel && motivo && manter && apagar);
    EXPECT_FALSE(painel->isVisible());

    // Leftovers are put in before the panel opens, to show that opening it empties the reason and
    // clears both choices.
    motivo->setPlainText(QStringLiteral("resto de outra tentativa"));
    apagar->setChecked(true);
    tela->botao(QStringLiteral("btnCancNF"))->click();
    EXPECT_TRUE(painel->isVisible());
    EXPECT_TRUE(motivo->toPlainText().isEmpty());
    EXPECT_FALSE(manter->isChecked() || apagar->isChecked());

    // The order matters: Qt does not let the checked button of an exclusive group be unchecked, so
    // the case without a choice has to come before the one that checks it. The second reason is
    // five spaces, which must count as blank although the text is not empty.
    const struct {
        bool escolhe;
        const char* motivo;
        const char* mensagem;
    } recusas[] = {{false, "cliente desistiu da compra", "Define se a venda deve ser mantida ou não !!!"},
                   {true, "     ", "Motivo do concelamento não pode ficar em branco !!!"}};
    for (const auto& k : recusas) {
        SCOPED_TRACE(k.mensagem);
        apresentador_.limpa();
        apagar->setChecked(k.escolhe);
        motivo->setPlainText(QString::fromLatin1(k.motivo));
        tela->botao(QStringLiteral("CancelamentoSiga"))->click();
        EXPECT_TRUE(apresentador_.algumContem(QString::fromUtf8(k.mensagem)));
        EXPECT_TRUE(painel->isVisible()) << "the panel stays open with what was typed";
        // The type is read from the database after each refusal, to show that the sale itself was
        // not touched.
        EXPECT_EQ(valor(QStringLiteral("select tipo from venda where numero='VE-000090'")), QStringLiteral("1"));
    }

    apresentador_.limpa();
    apagar->setChecked(true);
    motivo->setPlainText(QStringLiteral("cliente desistiu da compra"));
    // The confirmation is asked during the click, so its answer must be waiting before it.
    apresentador_.responde(QStringLiteral("SIM"));
    tela->botao(QStringLiteral("CancelamentoSiga"))->click();
    EXPECT_FALSE(painel->isVisible());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("tem certeza que deseja cancelar a nota fiscal [ 00000090 ]")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Cancelamento de nota fiscal realizada com sucesso !!!")));
    // The cancelled copy has a new number starting with "CV" and carries the original number in
    // `placa`, which is how it is found here.
    const QString cv = valor(QStringLiteral("select numero from venda where placa='VE-000090'"));
    EXPECT_TRUE(cv.startsWith(u"CV")) << cv.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select tipo from venda where numero='%1'").arg(cv)), QStringLiteral("C"));
    // No condition is needed, as the table holds a single record; it has moved from VE-000090 to
    // the number of the copy.
    EXPECT_EQ(valor(QStringLiteral("select numero from danfe")), cv);
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe")), QStringLiteral("Cancelada"));
    // the list stands on the record, now under the cancelled copy
    auto* grade = tela->findChild<GradeDados*>(QStringLiteral("DbgNFE"));
    ASSERT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(grade->model()->index(0, grade->colunaDoCampo(QStringLiteral("numero"))).data().toString(), cv);
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Started to cancel, the screen is the list with the panel; leaving the panel
// closes it.
TEST_F(TelaNfce, StartedToCancelShowsThePanelAndLeavingItClosesTheScreen) {
    danfe(QStringLiteral("VE-000090"), QStringLiteral("00000090"), chaveNfce(90) + QStringLiteral("-nfe"), xmlNfce(90),
          QStringLiteral("Autorizado"));
    QPointer<TNotaFiscalEletronicaConsumidor> tela = new TNotaFiscalEletronicaConsumidor;
    // The same start list as for a sale, with only the action at its end changed.
    tela->DefineParametros(parametrosVenda(QStringLiteral("CANCELA")));
    tela->show();
    QApplication::processEvents();
    QWidget* painel = tela->painelCancelamento();
    ASSERT_TRUE(painel->isVisible());
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("LbCancelamento"))->text(), QStringLiteral("Cencelamento - Motivo"));
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("PnTipo"))->text(), QStringLiteral("Cancelar"));
    // A widget has the keyboard focus only in an active window, so the check is let pass when the
    // window was not activated.
    EXPECT_TRUE(tela->findChild<QPlainTextEdit*>(QStringLiteral("EdMotivoCancelamento"))->hasFocus() || !tela->isActiveWindow());
    const QString pasta = qEnvironmentVariable("ZV_CAPTURA_TELAS");
    if (!pasta.isEmpty()) {
        tela->findChild<QPlainTextEdit*>(QStringLiteral("EdMotivoCancelamento"))
            ->setPlainText(QStringLiteral("Cliente desistiu da compra no caixa"));
        tela->findChild<QRadioButton*>(QStringLiteral("CkManterNota"))->setChecked(true);
        QApplication::processEvents();
        tela->grab().save(pasta + QStringLiteral("/nfce-cancelamento.png"));
    }
    // Esc in the reason leaves the panel, as its exit button does.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the field, so the step works even where the window has no keyboard focus.
    QApplication::sendEvent(tela->findChild<QPlainTextEdit*>(QStringLiteral("EdMotivoCancelamento")), &esc);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());
    // Leaving without confirming must not change the document's status.
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe")), QStringLiteral("Autorizado"));
}

namespace {

// The NF-e screen counts the cancellation reason's characters as the voiding
// panel does (the NFC-e screen has no counter), and the settings' "Download
// schemas" tells where the schema folder is, or that it is missing.
TEST_F(TelaNfce, NfeCountsTheCancellationReasonAndTheSchemaButtonTellsTheFolder) {
    // Both screens live on the stack and are destroyed at the end of the test, so they are not
    // closed as the heap ones are.
    TNotaFiscalEletronica nfe;
    TNotaFiscalEletronicaConsumidor nfce;
    auto* contador = nfe.findChild<QLabel*>(QStringLiteral("LbCaracteresCancelar"));
    ASSERT_NE(contador, nullptr);
    EXPECT_FALSE(nfce.findChild<QLabel*>(QStringLiteral("LbCaracteresCancelar"))->isVisibleTo(&nfce));
    // isVisibleTo() tells whether the label would appear if its parent were shown; isVisible()
    // would be false here, since the screen has not been shown.
    EXPECT_TRUE(contador->isVisibleTo(contador->parentWidget()));
    auto* motivo = nfe.findChild<QPlainTextEdit*>(QStringLiteral("EdMotivoCancelamento"));
    // One text on each side of the minimum of 15, spaces included: "curto demais" is 5 + 1 + 6 =
    // 12 and "valor digitado errado" is 5 + 1 + 8 + 1 + 6 = 21.
    for (const auto& [texto, esperado] :
         {std::pair{"curto demais", "Caracteres digitados: 12, Não atingiu o mínimo obrigatório de 15"},
          std::pair{"valor digitado errado", "Caracteres digitados: 21, mínimo obrigatório já foi atingindo"}}) {
        motivo->setPlainText(QString::fromUtf8(texto));
        EXPECT_EQ(contador->text(), QString::fromUtf8(esperado));
    }

    if (!PastaCapturas().isEmpty()) {
        nfe.resize(1366, 738);
        nfe.show();
        nfe.BtnConfigurarClick();
        // Goes through every tab widget of the screen and selects the pages by title, so nested
        // tabs end up open without their depth being known.
        for (QTabWidget* abas : nfe.findChildren<QTabWidget*>())
            for (int i = 0; i < abas->count(); ++i)
                if (abas->tabText(i) == u"Configuração" || abas->tabText(i) == u"WebService") abas->setCurrentIndex(i);
        SalvaCaptura(&nfe, QStringLiteral("laptop-1366-nfe-configuracao-webservice"));
        if (auto* painel = nfe.findChild<QFrame*>(QStringLiteral("PnCancelamento"))) {
            painel->show();
            painel->raise();
            SalvaCaptura(painel, QStringLiteral("nfe-motivo-cancelamento"));
        }
    }
    auto* schemas = nfe.findChild<QPushButton*>(QStringLiteral("BtDownload"));
    ASSERT_NE(schemas, nullptr);
    schemas->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("os schemas estão na pasta"))) << apresentador_.textos().join(u'|').toStdString();
    // One missing file is enough for the folder to be reported as missing. The removal is asserted
    // because the second click proves nothing while the file is still there.
    ASSERT_TRUE(QFile::remove(pasta_->caminho(QStringLiteral("Schemas/ve400/Averb_v1.00.xsd"))));
    schemas->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("é necessário a existência da pasta de schemas")));
}

}  // namespace
