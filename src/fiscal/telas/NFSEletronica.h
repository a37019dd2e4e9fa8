#pragma once
// "Nota fiscal de Serviços": the NFS-e of one sale, service order or
// production order.  The sales screen opens it through the form registry
// (TNFSEletronica / MostrarNotaFiscal); the form loads the movement, keeps
// the company's NFS-e settings, writes the TX2 and has it converted into the
// national service declaration (DPS), signed, sent to and consulted at the
// national NFS-e API, stores the note's key and number, cancels it by event,
// prints it and mails it through the e-mail composer.

#include "fiscal/NotaServico.h"
#include "platform/fiscaldoc/ServicoNfseNacional.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class Relatorio;
class TImageGen;

class TNFSEletronica : public QDialog {
    Q_OBJECT
public:
    explicit TNFSEletronica(QWidget* pai = nullptr);
    ~TNFSEletronica() override;

    // False when the movement cannot be read or its total is refused: the
    // form is closed then and must not be shown.
    bool MostrarNotaFiscal(QWidget* chamador, const QString& ordem, const QString& tomador, const QString& numero,
                           const QString& empresa);

    // Seams of the dialogs a test answers: the PDF file (given the proposed
    // name), the logo file and the test recipient.  Unset: the platform's
    // dialogs.
    std::function<QString(const QString& proposto)> escolheArquivoPdf;
    std::function<QString(const QString& pasta)> escolheLogo;
    std::function<QString()> pedeDestinatario;
    // The reason of a cancellation; unset: the platform's input box.
    std::function<QString()> pedeMotivoCancelamento;

    // The edit of that name (EdtNumeroNF, edtEmitCidade ...), or nullptr.
    QLineEdit* edit(const QString& nome) const;
    fiscal::CamposNfse campos() const;
    QString CidadeNfse() const;
    QString ArquivoResposta;

    QTabWidget *Page = nullptr, *PageDados = nullptr, *pcMensagens = nullptr;
    QComboBox *cbNaturezaTrib = nullptr, *cbRegEspTrib = nullptr, *cbTipoTrib = nullptr, *cbIssRetido = nullptr,
              *cbIncCultural = nullptr, *cbListaCertificados = nullptr, *CbIndPress = nullptr;
    QLineEdit *EdtCodigoTributacaoMunicipio = nullptr, *edtLogoMarca = nullptr;
    QCheckBox* ckbEnviarEmailPDF = nullptr;
    QButtonGroup *rgTipoAmb = nullptr, *rgTipoEnvio = nullptr, *rgImpressao = nullptr;
    QGroupBox* gbImpressao = nullptr;
    QPlainTextEdit *mmTipado = nullptr, *mmXMLFormatado = nullptr, *mmXML = nullptr, *mmCSV = nullptr;
    QFrame* PnCertificado = nullptr;
    QLabel *ImgLogoEmitente = nullptr, *LbCidade = nullptr, *LbApiNacional = nullptr;
    TImageGen *btnGerarPrevia = nullptr, *btConvetPdf = nullptr, *btnImprimir = nullptr, *btnConsultar = nullptr,
              *btnCancelar = nullptr, *btnCriarEnviar = nullptr, *BtnSaida = nullptr, *ImEmail = nullptr, *btnSalvarConfig = nullptr,
              *btValidarCertificado = nullptr, *btnSaidaCert = nullptr, *btnCertificado = nullptr,
              *ImLogoMarca = nullptr;

public slots:
    bool GerarTx2(const QString& modo);
    void btnGerarPreviaClick();
    void btnCriarEnviarClick();
    void btnConsultarClick();
    void btnCancelarClick();
    void btnImprimirClick();
    void btConvetPdfClick();
    void ImEmailClick();
    void BtnSaidaClick();
    void btnSalvarConfigClick();
    void btnCertificadoClick();
    void btValidarCertificadoClick();
    void btnSaidaCertClick();
    void ImLogoMarcaClick();
    void edtLogoMarcaChange();

    void LerConfiguracao();
    bool GravarConfiguracao();
    bool GravarDadosComponente();
    void DefinirCidade();
    void AplicarConfiguracaoComponente();
    void GuardarArquivoResposta(const QString& aNome, const QString& aID, const QString& aFileName);
    void EnviarModoSincrono();
    void ConsultarProtocolo();
    void MostrarXml(const QString& xml);
    void VisualizarImpressao();
    void ConfigurarEmailTeste();
    void EnviarPdfPorEmail();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void montaTela();
    QLineEdit* novoEdit(const QString& nome, bool editavel = false);
    TImageGen* novoBotao(const QString& nome, const QString& texto, const QString& dica, const QString& figura,
                         void (TNFSEletronica::*acao)());
    void aplica(const fiscal::CamposNfse& c);
    fiscal::ConfiguracaoNfse configuracaoTela() const;
    bool producao() const;
    QString urlNacional() const;
    nfsenac::ClienteNfseNacional cliente() const;
    // The answer kept in Log/ under the program folder; ArquivoResposta names it.
    QString registraResposta(const QString& operacao, const QByteArray& conteudo);
    std::unique_ptr<Relatorio> impressao() const;
    bool exportaPdf(const QString& arquivo);
    void formataFalha(const QString& texto);
    QString pastaPrograma() const;

    QString NomeTomador, NumeroMovimento;
    QString pdfEscolhido_, destinatarioTeste_;
    QHash<QString, QLineEdit*> edits_;
    bool mostrado_ = false;
};

void RegistraTelasNfse();
