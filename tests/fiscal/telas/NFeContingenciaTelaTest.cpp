// The NF-e screen when an authority is out of reach, as a person meets it: the
// question which contingency the state allows (docs/screenshots/
// laptop-1366-nfe-pergunta-contingencia.png), the settings page with its
// emission modes in Portuguese and its Save in sight (laptop-1366-nfe-
// configuracao-formas.png), the NFC-e's offline contingency that leaves the
// NF-e alone, and the progress of a sending that ends with it.  Pictures are
// written when ZELVAR_CAPTURAS names a folder, the program then run on the
// laptop's display: QT_QPA_PLATFORM=offscreen:configfile=tests/support/tela-laptop.json.

#include "fiscal/AmbienteNfe.h"

#include "common/telas/ZelvarProgresso.h"
#include "core/Progresso.h"
#include "fiscal/telas/NFCe.h"
#include "fiscal/telas/NFCeEscolhaContingencia.h"
#include "core/Conversoes.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/ImageGen.h"
#include "support/CapturaTela.h"
#include "support/ConferenciaNotaTeste.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>

using namespace fiscal;

namespace nfe_contingencia_teste {

namespace {

class ContingenciaNfeTela : public nfe_teste::AmbienteNfe {
protected:
    void SetUp() override {
        AmbienteNfe::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The shipped address tables say which virtual contingency serves Bahia (SVC-RS).
        ASSERT_TRUE(QFile::link(QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices"),
                                pasta_->caminho(QStringLiteral("WebServices"))));
        RegistraTelasFiscal();
    }
    void TearDown() override {
        JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AmbienteNfe::TearDown();
    }
    // The registered NF-e screen on the fixture's sale, shown at the laptop's
    // size; its DANFE goes to a PDF of the test folder.
    TNotaFiscalEletronica* telaNfe() {
        auto* tela = qobject_cast<TNotaFiscalEletronica*>(CriaFormulario(QStringLiteral("TNotaFiscalEletronica")));
        if (!tela) return nullptr;
        tela->destinoPdf = pasta_->caminho(QStringLiteral("danfe-nfe.pdf"));
        tela->resize(1366, 738);
        tela->show();
        QApplication::processEvents();
        nfe_teste::CarregaTela(tela->nota(), tela_);
        return tela;
    }
};

// Runs `olha`, which answers it, on the contingency question once it is on
// the display.
class VigiaPergunta {
public:
    explicit VigiaPergunta(std::function<void(TEscolhaContingencia*)> olha) : olha_(std::move(olha)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* d = dynamic_cast<TEscolhaContingencia*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            timer_.stop();
            ++vezes;
            olha_(d);
        });
        timer_.start();
    }
    int vezes = 0;

private:
    std::function<void(TEscolhaContingencia*)> olha_;
    QTimer timer_;
};

QStringList Opcoes(const TEscolhaContingencia* d) {
    QStringList l;
    for (const QRadioButton* r : d->RdFormas) l << r->text();
    return l;
}

}  // namespace

// The authority of the NF-e does not answer: the screen asks which
// contingency to use among those Bahia allows (its SVC-RS and FS-DA, not
// SVC-AN, DPEC or the NFC-e's offline), the note goes to SVC-RS with the
// reason and the moment it began, and the NF-e's settings, never the
// NFC-e's, keep that contingency for the next notes.
TEST_F(ContingenciaNfeTela, AutoridadeForaPerguntaQualContingenciaEGuardaMotivoEMomento) {
    AutoridadeFiscalTeste svc;
    ASSERT_TRUE(svc.ativo());
    servicoSvcRs(svc);
    ASSERT_FALSE(HasFatalFailure());
    auto* tela = telaNfe();
    ASSERT_NE(tela, nullptr);
    sefaz_->para();
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    QStringList opcoes, cobertos;
    VigiaPergunta vigia([&](TEscolhaContingencia* d) {
        opcoes = Opcoes(d);
        // Nothing the person must click lies under the progress window.
        if (const TZelvarProgresso* progresso = ProgressoAberto(); progresso && progresso->isVisible())
            for (const QPushButton* b : {d->BtEmitir, d->BtNaoEmitir})
                if (progresso->frameGeometry().intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    cobertos << b->objectName();
        EXPECT_TRUE(d->LbPergunta->text().contains(QStringLiteral("deseja emitir esta NF-e em contingência?")));
        SalvaCaptura(CapturaDaTela(), QStringLiteral("laptop-1366-nfe-pergunta-contingencia"));
        for (QRadioButton* r : d->RdFormas)
            if (r->objectName() == u"RdForma6") r->click();
        d->BtEmitir->click();
    });
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-60);
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();

    ASSERT_EQ(vigia.vezes, 1) << mensagens().toStdString();
    EXPECT_EQ(opcoes, (QStringList{QStringLiteral("Contingência SVC-RS"), QStringLiteral("Contingência FS-DA")}));
    EXPECT_TRUE(cobertos.isEmpty()) << cobertos.join(u' ').toStdString();
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("SVCRS")) << mensagens().toStdString();
    const QString xml = danfeNfe(QStringLiteral("xmlx"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>7</tpEmis>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<xJust>Sem comunicação com a SEFAZ autorizadora</xJust>"))) << xml.toStdString();
    const qsizetype i = xml.indexOf(QStringLiteral("<dhCont>"));
    ASSERT_GE(i, 0);
    const QDateTime dhCont = QDateTime::fromString(xml.mid(i + 8, 25), Qt::ISODate);
    EXPECT_TRUE(dhCont >= antes && dhCont <= QDateTime::currentDateTime().addSecs(60)) << xml.mid(i, 40).toStdString();
    for (const auto& r : svc.requisicoes()) {
        EXPECT_TRUE(r.schemaValido) << r.mensagem.toStdString() << r.errosSchema.join(u'\n').toStdString();
        if (r.assinada) EXPECT_TRUE(r.assinaturaValida);
    }

    const ConfiguracaoFiscal nfe = LerConfiguracao(TelaFiscal::Nfe, QStringLiteral("LOJA"));
    EXPECT_EQ(nfe.formaEmissao, 6);
    EXPECT_EQ(nfe.contingenciaMotivo, QStringLiteral("Sem comunicação com a SEFAZ autorizadora"));
    EXPECT_TRUE(nfe.contingenciaDataHora >= antes) << nfe.contingenciaDataHora.toString().toStdString();
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA")).formaEmissao, 0) << "the NFC-e issues normally";
    EXPECT_EQ(tela->findChild<QComboBox*>(QStringLiteral("cbFormaEmissao"))->currentText(), QStringLiteral("Contingência SVC-RS"));
}

// The NFC-e's offline contingency, entered from its screen when the
// authority is lost, is the NFC-e's: the NF-e of the next sale goes out
// normally once the authority answers, without its form or its start.
TEST_F(ContingenciaNfeTela, ContingenciaDaNfceNaoMudaANfe) {
    // The first sale as the NFC-e issues it: the counter's lines, the
    // company of the Simples Nacional.
    sql(QStringLiteral("update vendadet set sittrib='0102', icms=0, natureza=null where numero='%1'").arg(tela_.numeroDocumento));
    {
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        ini.escreve(QStringLiteral("LOJA"), QStringLiteral("crt"), QStringLiteral("1"));
        ASSERT_TRUE(ini.grava());
    }
    auto* nfce = qobject_cast<TNotaFiscalEletronicaConsumidor*>(CriaFormulario(QStringLiteral("TNotaFiscalEletronicaConsumidor")));
    ASSERT_NE(nfce, nullptr);
    nfce->destinoPdf = pasta_->caminho(QStringLiteral("danfe-nfce.pdf"));
    nfce->show();
    QApplication::processEvents();
    nfce_teste::PreencheNota(nfce->nota(), nfce_teste::TelaPadrao(tela_.numeroDocumento, tela_.arquivo, tela_.recno));
    sefaz_->para();
    responde(QStringLiteral("deseja entrar em contingência?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    nfce->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("NFCEOFFLINE")) << mensagens().toStdString();
    nfce->close();

    // The authority back, the second sale on the NF-e screen.
    sefaz_ = std::make_unique<AutoridadeFiscalTeste>();
    ASSERT_TRUE(sefaz_->ativo());
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    for (ServicoNfe s : {ServicoNfe::Status, ServicoNfe::Autorizacao, ServicoNfe::Consulta, ServicoNfe::Evento})
        ini.escreve(QStringLiteral("WebServices"), ChaveEnderecoServico(QStringLiteral("NFe"), QStringLiteral("BA"), 2, s),
                    sefaz_->url());
    ASSERT_TRUE(ini.grava());
    EsqueceConexaoNfce();
    novaVenda(QStringLiteral("VN-00000002/26"));
    respostas_.pedidos.clear();
    auto* tela = telaNfe();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->findChild<QComboBox*>(QStringLiteral("cbFormaEmissao"))->currentText(), QStringLiteral("Normal"));
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    EXPECT_FALSE(respostas_.algumContem(QStringLiteral("Modo NFC-e offline existe apenas para NFC-e!")));
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << mensagens().toStdString();
    const QString xml = danfeNfe(QStringLiteral("xmlx"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>1</tpEmis>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<dhCont>"))) << "no contingency start of the NFC-e";
    EXPECT_EQ(FormasEmissao().value(LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA")).formaEmissao),
              QStringLiteral("teOffLine"))
        << "the NFC-e stays offline until it leaves its contingency";
    confereRequisicoes();
}

// The settings page on the laptop's display: each tab's Save is in sight
// without scrolling, the emission modes read in Portuguese, a contingency
// start that never was is blank, and a mode the NF-e does not issue is
// refused naming the modes it does, the list back on Normal and nothing
// written; FS-DA with its reason and start is kept.
TEST_F(ContingenciaNfeTela, ConfiguracaoMostraSalvarEFormasEmPortugues) {
    auto* tela = telaNfe();
    ASSERT_NE(tela, nullptr);
    tela->AbreConfiguracao();
    auto* paginas = tela->findChild<QTabWidget*>(QStringLiteral("PgConfiguracao"));
    ASSERT_NE(paginas, nullptr);
    const QStringList salvar{QStringLiteral("btnSalvarConfig"), QStringLiteral("btnSalvarConfig1"),
                             QStringLiteral("btnSalvarConfig2"), QStringLiteral("btnSalvarConfig3"),
                             QStringLiteral("BtnSalvarConfig4")};
    ASSERT_EQ(paginas->count(), salvar.size());
    for (int i = 0; i < paginas->count(); ++i) {
        SCOPED_TRACE(paginas->tabText(i).toStdString());
        paginas->setCurrentIndex(i);
        QApplication::processEvents();
        auto* b = tela->findChild<QPushButton*>(salvar.at(i));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect()) << "the whole button in sight, nothing scrolled";
        EXPECT_TRUE(tela->rect().contains(QRect(b->mapTo(tela, QPoint(0, 0)), b->size())));
        for (const QString& outro : salvar)
            if (outro != salvar.at(i)) EXPECT_FALSE(tela->findChild<QPushButton*>(outro)->isVisible()) << outro.toStdString();
    }
    paginas->setCurrentIndex(1);
    auto* formas = tela->findChild<QComboBox*>(QStringLiteral("cbFormaEmissao"));
    ASSERT_EQ(formas->count(), 9);
    for (int i = 0; i < formas->count(); ++i) EXPECT_FALSE(formas->itemText(i).startsWith(u"te")) << formas->itemText(i).toStdString();
    EXPECT_EQ(formas->itemText(0), QStringLiteral("Normal"));
    EXPECT_EQ(formas->itemText(4), QStringLiteral("Contingência FS-DA"));
    EXPECT_EQ(formas->itemText(8), QStringLiteral("Offline (NFC-e)"));
    auto* inicio = tela->findChild<QLineEdit*>(QStringLiteral("EdtDataHoraContingencia"));
    ASSERT_NE(inicio, nullptr);
    EXPECT_EQ(SoNumeros(inicio->displayText()), QString()) << inicio->displayText().toStdString();

    // DPEC: refused, naming what the NF-e offers in Bahia.
    formas->setCurrentIndex(int(FormasEmissao().indexOf(QStringLiteral("teDPEC"))));
    respostas_.pedidos.clear();
    tela->findChild<QPushButton*>(QStringLiteral("btnSalvarConfig1"))->click();
    ASSERT_FALSE(respostas_.pedidos.isEmpty());
    const QString recusa = respostas_.pedidos.last().texto;
    EXPECT_TRUE(recusa.contains(QStringLiteral("Normal, Contingência FS-DA ou Contingência SVC-RS!"))) << recusa.toStdString();
    EXPECT_FALSE(recusa.contains(QStringLiteral("DPEC"))) << recusa.toStdString();
    EXPECT_TRUE(recusa.contains(QStringLiteral("A forma de emissão voltou para Normal"))) << recusa.toStdString();
    EXPECT_EQ(formas->currentIndex(), 0);
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfe, QStringLiteral("LOJA")).formaEmissao, 0);

    // FS-DA with its reason and start.
    formas->setCurrentIndex(4);
    auto* motivo = tela->findChild<QLineEdit*>(QStringLiteral("EdtMotivoContingencia"));
    motivo->setText(QStringLiteral("Problemas técnicos com a rede da loja"));
    const QDateTime quando = QDateTime::currentDateTime().addSecs(-600);
    inicio->setText(quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    respostas_.pedidos.clear();
    tela->findChild<QPushButton*>(QStringLiteral("btnSalvarConfig1"))->click();
    EXPECT_TRUE(respostas_.pedidos.isEmpty()) << mensagens().toStdString();
    const ConfiguracaoFiscal lida = LerConfiguracao(TelaFiscal::Nfe, QStringLiteral("LOJA"));
    EXPECT_EQ(lida.formaEmissao, 4);
    EXPECT_EQ(lida.contingenciaDataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
              quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA")).formaEmissao, 0) << "the NFC-e's own is untouched";
    EXPECT_EQ(inicio->displayText(), quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));

    if (!PastaCapturas().isEmpty()) {
        // The list of modes open over the page.
        formas->showPopup();
        QApplication::processEvents();
        QImage imagem = CapturaDaTela();
        if (QWidget* lista = formas->view()->window(); lista && lista->isVisible()) {
            QPainter pintor(&imagem);
            pintor.drawPixmap(lista->pos(), lista->grab());
        }
        SalvaCaptura(imagem, QStringLiteral("laptop-1366-nfe-configuracao-formas"));
        formas->hidePopup();
    }
}

// The progress a sending shows ends with the command, and a progress
// window opened while the screen is in front goes when the screen is left.
TEST_F(ContingenciaNfeTela, ProgressoDaEmissaoTerminaComElaEComATela) {
    // None left by what ran before.
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* tela = telaNfe();
    ASSERT_NE(tela, nullptr);
    tela->activateWindow();
    QApplication::processEvents();
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << mensagens().toStdString();
    EXPECT_EQ(ProgressoAberto(), nullptr) << "the sending's progress outlived the issue";

    tela->ACBrNFe1StatusChange(TNotaFiscalEletronicaConsumidor::StatusComponente::Enviando);
    QPointer<TZelvarProgresso> progresso = ProgressoAberto();
    ASSERT_NE(progresso, nullptr);
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ProgressoAberto(), nullptr);
    EXPECT_TRUE(progresso.isNull() || !progresso->isVisible());
}

// The status query of the NF-e's authority gets no answer while its
// authorisation does: the question tells it and offers, beside the
// contingencies the state allows, the note sent in its own form all the
// same; so chosen, the note goes out normally and is authorised, and the
// settings stay normal (docs/screenshots/laptop-1366-nfe-status-sem-resposta.png).
TEST_F(ContingenciaNfeTela, StatusSemRespostaOfereceOEnvioNormal) {
    auto* tela = telaNfe();
    ASSERT_NE(tela, nullptr);
    RespostaRoteiro semResposta;
    semResposta.derruba = true;
    sefaz_->roteiro(QStringLiteral("consStatServ"), semResposta);
    QString pergunta;
    bool ofereceu = false;
    VigiaPergunta vigia([&](TEscolhaContingencia* d) {
        pergunta = d->LbPergunta->text();
        auto* normal = d->findChild<QPushButton*>(QStringLiteral("BtEnviarNormal"));
        if (!normal || !normal->isVisible()) {
            d->BtNaoEmitir->click();
            return;
        }
        ofereceu = true;
        EXPECT_TRUE(normal->text().contains(QStringLiteral("Normal"))) << normal->text().toStdString();
        SalvaCaptura(CapturaDaTela(), QStringLiteral("laptop-1366-nfe-status-sem-resposta"));
        normal->click();
    });
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(vigia.vezes, 1) << mensagens().toStdString();
    EXPECT_TRUE(pergunta.contains(QStringLiteral("] não respondeu ("))) << pergunta.toStdString();
    ASSERT_TRUE(ofereceu) << "the normal send is offered";
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << mensagens().toStdString();
    EXPECT_TRUE(danfeNfe(QStringLiteral("xmlx")).contains(QStringLiteral("<tpEmis>1</tpEmis>")));
    EXPECT_EQ(XmllintNfe(danfeNfe(QStringLiteral("xmlx")).toUtf8()), QString());
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfe, QStringLiteral("LOJA")).formaEmissao, 0);
    confereRequisicoes();
}

// A note issued in FS-DA sent later from the NF-e screen's contingency
// button, through the NF-e's own web services (the NFC-e's are out of
// reach): each step is shown while it runs, and the end tells what became
// of the note, authorised, refused by the authority or still pending when
// the authority does not answer, in a message and in the panel's account,
// note by note (docs/screenshots/laptop-1366-nfe-contingencia-enviada.png).
TEST_F(ContingenciaNfeTela, EnvioDaContingenciaPelaNfeContaOQueFez) {
    {
        // The NFC-e's services are on a port nothing listens on.
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        for (ServicoNfe s : {ServicoNfe::Status, ServicoNfe::Autorizacao, ServicoNfe::Consulta, ServicoNfe::Evento})
            ini.escreve(QStringLiteral("WebServices"), ChaveEnderecoServico(QStringLiteral("NFCe"), QStringLiteral("BA"), 2, s),
                        QStringLiteral("https://127.0.0.1:9/ws"));
        ASSERT_TRUE(ini.grava());
    }
    QStringList passos;
    const auto janelaAntes = JanelaProgressoGancho;
    JanelaProgressoGancho = [&](const QString& titulo, const QString& acao, const QString& texto, int passo, int maximo) {
        if (!texto.isEmpty()) passos << texto;
        if (janelaAntes) janelaAntes(titulo, acao, texto, passo, maximo);
    };
    const struct {
        const char* nome;
        std::function<void(AutoridadeFiscalTeste&)> roteiro;
        const char* status;
        const char* mensagem;
        const char* conta;
    } casos[] = {
        {"autorizada", [](AutoridadeFiscalTeste&) {}, "Autorizado", "foi enviada e autorizada pela SEFAZ",
         "Enviadas e autorizadas (1)"},
        {"recusada",
         [](AutoridadeFiscalTeste& s) {
             s.roteiro(QStringLiteral("enviNFe"), {0, 539, 0, QStringLiteral("Rejeicao: Duplicidade de NF-e com diferenca")});
         },
         "FSDA", "foi recusada pela SEFAZ: 539 - Rejeicao: Duplicidade de NF-e com diferenca",
         "Recusadas pela SEFAZ (continuam em contingência) (1)"},
        {"sem resposta",
         [](AutoridadeFiscalTeste& s) {
             RespostaRoteiro semResposta;
             semResposta.derruba = true;
             s.roteiro(QStringLiteral("consStatServ"), semResposta);
         },
         "FSDA", "não foi autorizada e continua pendente de envio: a SEFAZ não respondeu à consulta de status",
         "Ainda pendentes de envio (1)"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (n++ > 0) novaVenda(QStringLiteral("VN-%1/26").arg(n, 8, 10, QLatin1Char('0')));
        contingencia(4);
        ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
        ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("FSDA"));
        auto* tela = telaNfe();
        ASSERT_NE(tela, nullptr);
        tela->nota().AbreListaMovimento();
        c.roteiro(*sefaz_);
        respostas_.pedidos.clear();
        passos.clear();
        const int envios = pedidosDe(QStringLiteral("enviNFe"));
        tela->acoes.value(QStringLiteral("DanfEnviaContingencia"))();
        auto* focada = tela->findChild<QRadioButton*>(QStringLiteral("CkEnviarContingenciaFocada"));
        ASSERT_TRUE(focada && focada->isChecked());
        tela->findChild<QPushButton*>(QStringLiteral("ImgEnviarContigencia"))->click();
        QApplication::processEvents();
        EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QString::fromLatin1(c.status)) << mensagens().toStdString();
        EXPECT_TRUE(respostas_.algumContem(QStringLiteral("do movimento ") + tela_.numeroDocumento + u' ' +
                                           QString::fromUtf8(c.mensagem)))
            << mensagens().toStdString();
        EXPECT_TRUE(passos.contains(QStringLiteral("Consultando o status do serviço da SEFAZ..."))) << passos.join(u'|').toStdString();
        auto* conta = tela->findChild<QPlainTextEdit*>(QStringLiteral("MemoContaEnvio"));
        ASSERT_NE(conta, nullptr);
        EXPECT_TRUE(conta->isVisible());
        EXPECT_TRUE(conta->toPlainText().contains(QString::fromUtf8(c.conta))) << conta->toPlainText().toStdString();
        EXPECT_TRUE(conta->toPlainText().contains(tela_.numeroDocumento)) << conta->toPlainText().toStdString();
        EXPECT_EQ(XmllintNfe(danfeNfe(QStringLiteral("xmlx")).toUtf8()), QString());
        EXPECT_EQ(Xmlsec1Nfe(danfeNfe(QStringLiteral("xmlx")).toUtf8()), QString());
        if (QString::fromLatin1(c.status) == u"Autorizado") {
            EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), envios + 1);
            EXPECT_TRUE(passos.filter(QStringLiteral("Enviando a nota")).size() == 1) << passos.join(u'|').toStdString();
            const QString xml = danfeNfe(QStringLiteral("xmlx"));
            EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc"))) << "the processed note is stored";
            EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>5</tpEmis>"))) << "sent as it was printed";
            SalvaCaptura(CapturaDaTela(), QStringLiteral("laptop-1366-nfe-contingencia-enviada"));
        }
        tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    JanelaProgressoGancho = janelaAntes;
    confereRequisicoes();
}

}  // namespace nfe_contingencia_teste
