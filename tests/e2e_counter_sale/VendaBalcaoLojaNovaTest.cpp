// A shop on its first day, through the windows of the real program: the
// workstation was never set up for the NFC-e, the company has no CSC nor
// series, and the tax authority is out of reach when the first sale is
// invoiced.  Pictures in docs/screenshots when ZELVAR_CAPTURAS names a folder.
#include "AmbienteVendaBalcao.h"
#include "support/CapturaTela.h"
#include "support/CertificadosTeste.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/ConfiguracaoTelaFiscal.h"
#include "fiscal/RegistroNfce.h"
#include "fiscal/telas/NFCe.h"
#include "movement/telas/EstMov.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/report/PreImprime.h"
#include "platform/sys/ListaImpressoras.h"
#include "platform/ui/ImageGen.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

class LojaNova : public AmbienteVendaBalcao {
protected:
    void SetUp() override {
        AmbienteVendaBalcao::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // What an installation brings: the address tables; no fiscal
        // settings, no CSC, token nor series on the company.
        ASSERT_TRUE(QFile::link(QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices"),
                                pasta->caminho(QStringLiteral("WebServices"))));
        ASSERT_TRUE(QFile::remove(fiscal::ArquivoConfiguracaoFiscal()));
        QFile::remove(fiscal::ArquivoSenhasFiscais());
        fiscal::EsqueceConexaoNfce();
        sql(QStringLiteral("update empresa set NfceToken=null, NfceCSC=null, serienotafiscal=null"));
    }
    template <class T>
    static T* campo(QWidget* tela, const char* nome) {
        T* w = tela->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static void digita(QWidget* tela, const char* nome, const QString& texto) {
        if (auto* e = campo<QLineEdit>(tela, nome)) {
            e->setText(texto);
            Q_EMIT e->editingFinished();
        }
    }
    int vezes(const QString& trecho) const {
        int n = 0;
        for (const auto& p : respostas.pedidos) n += p.texto.contains(trecho) ? 1 : 0;
        return n;
    }
    // The page size of a PDF in points, as pdfinfo reads it.
    static QSizeF PaginaPdf(const QString& arquivo) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {arquivo});
        p.waitForFinished(30000);
        const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                           .match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }
};

}  // namespace

TEST_F(LojaNova, SetsUpThroughTheWindowsAndItsFirstNfceGoesOfflineOnARollWithItsItems) {
    TEstoqueSaida* tela = (entra(), abreMovimento());
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(novoCabecalho(tela));
    ASSERT_TRUE(linha(*tela->dados().DetalheAtivo, codigoA, QStringLiteral("3"))) << mensagens().toStdString();
    ASSERT_TRUE(linha(*tela->dados().DetalheAtivo, codigoCaixaB, QStringLiteral("2"), QStringLiteral("codigofornecedor")))
        << mensagens().toStdString();
    ASSERT_TRUE(paga(tela)) << mensagens().toStdString();
    const QString numero = tela->dados().Venda.campo(u"Numero").comoTexto();

    // ---- the NFC-e button of a workstation never set up: the settings page ---------------------
    const auto& certs = CertificadosTeste::padrao();
    ASSERT_TRUE(certs.ok) << certs.erro.toStdString();
    responde(QStringLiteral("a NFC-e ainda não está configurada neste computador"), QStringLiteral("SIM"));
    bool configurou = false;
    QuandoModal(
        [&](QWidget* janela) {
            auto* nfce = qobject_cast<TNotaFiscalEletronicaConsumidor*>(janela);
            configurou = true;
            nfce->resize(1366, 768);
            auto* page = campo<QTabWidget>(nfce, "Page");
            EXPECT_EQ(page->currentWidget(), campo<QTabWidget>(nfce, "PgConfiguracao")) << "it opens on its settings";
            nfce->escolheArquivo = [&](const QString& titulo, const QString&, const QString&) {
                return titulo == u"Selecione o Certificado" ? certs.pfxAes : QString();
            };
            campo<QToolButton>(nfce, "ImCertificado")->click();
            digita(nfce, "edtSenha", certs.senha);
            const std::pair<const char*, const char*> empresa[] = {
                {"EdtIdCsc", "000001"}, {"EdtCsc", "ABCDEF0123456789"}, {"EdtEmpresaSerie", "1"}, {"EdtEmpresaUF", "BA"}};
            for (const auto& [nome, texto] : empresa) digita(nfce, nome, QString::fromUtf8(texto));
            // A workstation nobody set up works in homologation.
            EXPECT_EQ(campo<QComboBox>(nfce, "cbAmbiente")->currentIndex(), 1);
            EXPECT_EQ(campo<QLineEdit>(nfce, "cbUF")->text(), QStringLiteral("BA")) << "the company's state";
            EXPECT_TRUE(campo<QLineEdit>(nfce, "cbUF")->isReadOnly());
            digita(nfce, "EdtCRTCodigo", QStringLiteral("1"));
            digita(nfce, "edtArquivoCa", sefaz->arquivoCa());
            // Bahia's shipped services, the stand-in typed over them.
            auto* enderecos = campo<QTableWidget>(nfce, "TbEnderecos");
            for (int i = 0; i < std::min(6, enderecos->rowCount()); ++i) enderecos->item(i, 2)->setText(sefaz->url());
            // The web-service page: the company's state, homologation, the addresses.
            campo<QTabWidget>(nfce, "PgConfiguracao")->setCurrentIndex(1);
            SalvaCaptura(nfce, QStringLiteral("nfce-loja-nova-configuracao"));
            respostas.pedidos.clear();
            campo<QPushButton>(nfce, "BtnSalvarConfig4")->click();
            EXPECT_TRUE(respostas.pedidos.isEmpty()) << mensagens().toStdString();
            nfce->close();
        },
        "TNotaFiscalEletronicaConsumidor");
    tela->BtNfcClick();
    ASSERT_TRUE(configurou) << mensagens().toStdString();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(fiscal::PendenciasConfiguracaoNfce(empresa).isEmpty()) << fiscal::PendenciasConfiguracaoNfce(empresa).toStdString();

    // ---- the sale's NFC-e with the authority out of reach ---------------------------------------------
    sefaz->para();
    respostas.pedidos.clear();
    responde(QStringLiteral("deseja entrar em contingência?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    QStringList impressos;
    bool emitiu = false;
    std::function<void()> imprime = [&] {
        QuandoModal(
            [&](QWidget* janela) {
                auto* previa = qobject_cast<TPreImprime*>(janela);
                // The roll at the size the zoom box says, not stretched over the screen.
                if (auto* vista = previa->findChild<QPrintPreviewWidget*>()) {
                    EXPECT_EQ(previa->findChild<QLineEdit*>(QStringLiteral("spZoom"))->text(), QStringLiteral("100 %"));
                    EXPECT_NEAR(vista->zoomFactor(), 1.0, 0.01);
                }
                if (impressos.isEmpty() && !PastaCapturas().isEmpty()) {
                    previa->setWindowState(Qt::WindowNoState);
                    previa->resize(1366, 768);
                    // The pages are drawn after the window shows.
                    QElapsedTimer espera;
                    espera.start();
                    while (espera.elapsed() < 800) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                    SalvaCaptura(previa, QStringLiteral("nfce-offline-bobina"));
                }
                previa->ImprimirPreImpressaoClick();
                previa->NomeImpressora->setCurrentText(ImpressoraPdfInterna);
                previa->SigaImpressaoClick();
                impressos << UltimoPdfImpresso();
                previa->close();
                if (impressos.size() < 2) imprime();
            },
            "TPreImprime");
    };
    QuandoModal(
        [&](QWidget* janela) {
            auto* nfce = qobject_cast<TNotaFiscalEletronicaConsumidor*>(janela);
            emitiu = true;
            imprime();
            nfce->resize(1366, 768);
            nfce->botao(QStringLiteral("btnCriarEnviar"))->click();
            SalvaCaptura(nfce, QStringLiteral("nfce-loja-nova-offline"));
            nfce->close();
        },
        "TNotaFiscalEletronicaConsumidor");
    tela->BtNfcClick();
    ASSERT_TRUE(emitiu);
    // Asked once; the reason and its time the program sets itself, nothing refused for their lack.
    EXPECT_EQ(vezes(QStringLiteral("deseja entrar em contingência?")), 1) << mensagens().toStdString();
    EXPECT_EQ(vezes(QStringLiteral("é necessário preencher o motivo")), 0) << mensagens().toStdString();
    ASSERT_EQ(linhas(QStringLiteral("select autorizacao from danfe")), QStringList{QStringLiteral("NFCEOFFLINE")}) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',modelo,nf) from venda where numero='%1'").arg(numero)), QStringLiteral("65|000001"));
    const QString xml = valor(QStringLiteral("select xmlx from danfe"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>9</tpEmis>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<xJust>Sem acesso a internet</xJust>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpAmb>2</tpAmb>"))) << "homologation until someone chooses production";
    const QString chave = valor(QStringLiteral("select danfe from danfe")).section(u'-', 0, 0);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_NE(chave.mid(35, 8).toLongLong(), 1) << "the numeric code is no copy of the number";

    // ---- the roll, printed twice: as wide as the settings' roll, with its item lines -------------------
    ASSERT_EQ(impressos.size(), 2) << mensagens().toStdString();
    // The settings' width is in report pixels (96 an inch); PDF points are 72.
    const double rolo = fiscal::LerConfiguracao(fiscal::TelaFiscal::Nfce, empresa).larguraPagina * 72.0 / 96.0;
    for (const QString& pdf : impressos) {
        SCOPED_TRACE(pdf.toStdString());
        const QSizeF pagina = PaginaPdf(pdf);
        EXPECT_NEAR(pagina.width(), rolo, 2.0) << "the roll's width, not the sheet's";
        EXPECT_GT(pagina.height(), pagina.width()) << "one strip as long as the note";
        const QString texto = TextoPdf(pdf).simplified();
        for (const QString& trecho : {QStringLiteral("EMITIDA EM CONTINGÊNCIA"), QStringLiteral("PRODUTO A"),
                                      QStringLiteral("3 UN x 10,00 = 30,00"), QStringLiteral("PRODUTO B"),
                                      QStringLiteral("2 CX x 5,00 = 10,00"), ChaveEmGrupos(chave)})
            EXPECT_TRUE(texto.contains(trecho)) << trecho.toStdString() << '\n' << texto.toStdString();
    }
}
