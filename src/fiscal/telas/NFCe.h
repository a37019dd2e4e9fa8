#pragma once
// The NFC-e screen: the document list of the fiscal record with its filter,
// the action buttons, the general panel (answers, settings, the loaded
// movement's data, messages) and the status bar.  A thin window over
// fiscal::NotaFiscal, which holds the loaded movement and does the work.
//
// While the screen lives it handles the program's unexpected errors itself
// (logged as "NFCe-ERRO" and shown in a self-closing message unless the
// workstation is a payment terminal); when it is destroyed the handling
// goes back to what it was.  A per-machine NFC-e printer becomes the
// program's current printer while the screen is open.

#include "fiscal/NotaFiscal.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class GradeDados;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class TImageGen;

class TNotaFiscalEletronicaConsumidor : public QWidget {
    Q_OBJECT
public:
    explicit TNotaFiscalEletronicaConsumidor(QWidget* pai = nullptr);
    // The same screen for the NF-e (model 55): its settings, rights, issue and A4 DANFE.
    explicit TNotaFiscalEletronicaConsumidor(fiscal::TelaFiscal tela, QWidget* pai = nullptr);
    ~TNotaFiscalEletronicaConsumidor() override;

    fiscal::NotaFiscal& nota() { return nota_; }

    // The entry of the sales screens (and of the list's reloads).
    bool MostrarNotaFiscal(const fiscal::ArgumentosNota& argumentos);
    void RecarregarNotaFiscal() { executa([&] { nota_.RecarregarNotaFiscal(); }); atualizaTela(); }

    // The fifteen start parameters (the program's command line by default).
    void DefineParametros(const QStringList& parametros);
    const QStringList& parametros() const { return parametros_; }

    // ---- commands (the buttons) ------------------------------------------------------
    void btnStatusServClick();
    void btnConsultarClick();
    void btnImprimirClick();
    void DanfExportarClick();
    void ImExcluirClick();
    void FiltroSigaClick();
    void DanfFiltroOffClick();
    void FiltroSaidaClick();
    void BtnConfigurarClick();
    void BtnSaidaClick();
    void SelecionarSaidaClick();
    // The labels of the filter's period open the calendar for their field.
    void LbEmissaoInicioClick();
    void LbEmissaoFimClick();
    void RdgTpEmissaoClick();
    // The status text of the fiscal layer's status events.
    enum class StatusComponente { Ocioso, StatusServico, Enviando, Recebendo, Consultando, Cancelando, Inutilizando, ConsultandoRecibo, Outro };
    void ACBrNFe1StatusChange(StatusComponente status);

    // What a command button owned by another routine does (btnCriarEnviar,
    // btnCancNF, btnInutilizar, DanfEnviaContingencia, ImEmail ...): set by
    // the screen and its panels.  The immediate issue of the loading runs
    // "btnCriarEnviar" and the start with "CANCELA" runs "btnCancNF".
    QHash<QString, std::function<void()>> acoes;
    void DanfEnviarComplementarClick();
    // ---- the other kinds: correction letter and complementary note ----
    // Opens the settings pages with the kind "Carta de Correção" and its page.
    void ImCartaDeCorrecaoClick();
    // Opens the settings pages with the kind "Complementar" (NF-e).
    void ImNotaComplementarClick();
    // With "Complementar": the list chooses the note to complete (its
    // selected record's key is kept) and the choose button sends it.
    void ImComplementarClick();
    // ---- the cancellation panel ----
    // The list's cancel button: the selected document's movement, the list on
    // its records, the panel shown with an empty reason and no choice.
    void btnCancNFClick();
    // The start with "CANCELA": the list alone with the panel; leaving the
    // panel closes the screen.
    void CancelarNotaMovimento();
    void CancelamentoSigaClick();
    void CancelamentoSaidaClick();
    QWidget* painelCancelamento() const;
    // The purpose the list was opened for (the hidden label PnTipo).
    void DefinePropositoLista(const QString& proposito);

    // A button of the screen by its name (btnCriarEnviar, btnCancNF ...), for
    // the routines that wire the commands they own.
    TImageGen* botao(const QString& nome) const { return botoes_.value(nome); }
    QString textoStatus() const;
    // Shows an answer of the authority on the "XML Resposta" page.
    void MostrarRespostaXml(const QString& texto);
    // Refreshes the controls from the screen record.
    void atualizaTela();

    // Runs an action: the silent abort ends it; a running web-service call
    // makes a second command wait for its end instead of re-entering.
    void executa(const std::function<void()>& acao);
    bool ocupada() const { return ocupada_; }
    // The settings were read (the show handler's last step).
    bool configuracaoLida() const { return configuracaoLida_; }
    // Printing writes this PDF instead of opening the preview (tests, exports).
    QString destinoPdf;

    // ---- referenced documents ("Dados" / "Documentos de Referência") ---------------------
    // The list of the movement's references in the view of CbTipoReferencia
    // (the coupon view the first time when the movement cites coupons).
    void ListarReferencias();
    void SpeedButton2Click();  // "Incluir": the entry panel of the view
    void SpeedButton7Click();  // "Excluir": the selected row, after the question
    // NF-e: "Sair e gerar nota fiscal": the settings pages closed, then asked
    // whether to issue; "SIM" presses create-and-send.
    void ImSigaReferenciadasClick();
    void CbRefTipoConhecimentoChange();
    void ImgPesqChaveClick();  // the key search: the list of documents to cite
    void SpeedButton3Click();  // "OK" of the notes-and-keys panel
    void SpeedButton4Click();  // "Esc"
    void CheckRefNFPIsentoClick();
    void SpeedReferenciasProdutorOKClick();
    void SpeedReferenciasProdutorEscClick();
    void CbTipoIncCupomChange();
    void CbModeloCupomChange();
    void SpeedButton9Click();  // "OK" of the coupon panel
    void SpeedButton5Click();  // "Esc"
    // ---- transport ("Transportadora") ------------------------------------------------------
    void DbgTransportadoraCloseUp();
    void CaminhaoClick();
    void BtLimparDadosClick();
    void RdEmitenteClick();
    void RdDestinatarioClick();
    void EdtFreteValorExit();
    // ---- the settings page ("Configuração") ---------------------------------------------
    // The five Save buttons: the page checked and written (settings file,
    // addresses typed over the shipped ones, the company's fiscal data), then
    // read back.
    void btnSalvarConfigClick();
    // "Download schemas": the schema folder checked with the check forced;
    // the schemas come with the program, so the user is told where they are
    // or where they are missing.
    void BtDownloadClick();
    // Opens the chosen certificate file with its password and shows its
    // holder, CNPJ and expiry (the store of certificates of the original is a
    // file here).
    void btnCertificadoClick();
    // The file choosers beside the certificate and the logo paths.
    void ImCertificadoClick();
    void ImLogoMarcaClick();
    // The company register, for the company data the page does not hold.
    void CadastroEmpresaClick();
    // The general panel on the settings page for the company (the screen's
    // own when empty), its fields read from the file and the register.
    void AbreConfiguracao(const QString& empresa = QString());
    // The settings page on the technical responsible's fields.
    void AbreResponsavelTecnico();
    // The company whose settings the screen issues with and the page shows:
    // the loaded movement's, else the one the page was opened for, else the
    // workstation's.  One rule for both, so that what the page saved is what
    // the next note reads.
    QString empresaConfiguracao() const;
    // Chooses a file (title, starting folder, filter); a dialog unless set.
    std::function<QString(const QString&, const QString&, const QString&)> escolheArquivo;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void FormShow();
    void montaTela();
    TImageGen* criaBotao(const QString& nome, const QString& texto, const QString& dica, void (TNotaFiscalEletronicaConsumidor::*acao)());
    void aoListaAtualizada();
    void abreCalendarioAoLado(QLabel* rotulo, QLineEdit* edit);
    void imprimeDanfe(const nfe::Documento& d, const fiscal::NotaComponente& n, const QString& protocolo);

    fiscal::NotaFiscal nota_;
    QStringList parametros_;
    bool mostrada_ = false;
    bool configuracaoLida_ = false;
    bool ocupada_ = false;
    int tratadorErro_ = 0;

    QHash<QString, TImageGen*> botoes_;
    GradeDados* DbgNFE = nullptr;
    QFrame* PnEscolherNota = nullptr;
    QFrame* PnFiltro = nullptr;
    QFrame* PnGeral = nullptr;
    QLineEdit *NotaFiscalStatus = nullptr, *NotaFiscalEmpresa = nullptr, *NotaFiscalNumero = nullptr,
              *NotaFiscalCliente = nullptr, *EmissaoInicio = nullptr, *EmissaoFim = nullptr;
    QComboBox* cbFormaEmissao = nullptr;
    QComboBox* CbIndPress = nullptr;  // NF-e only
    // NF-e: the final consumer, beside the exit date and time, the destination
    // and the recipient's state registration on the data pages.
    QCheckBox* CkConsumidorFinal = nullptr;
    void montaOperacaoNfe();
    QComboBox* cbAmbiente = nullptr;
    QRadioButton *RdNotaNormal = nullptr, *RdNotaComplementar = nullptr, *RdNotaCartaDeCorrecao = nullptr;
    QRadioButton* RdDevolucao = nullptr;  // NF-e only
    // NF-e: the edits of the export places and complementary values, each
    // bound to its field of the screen record.
    // The data pages' edits bound to the screen record, by the edit's name.
    QHash<QString, QString fiscal::RegistroNotaFiscal::*> camposRegistro_;
    bool atualizandoTela_ = false;
    int observadorServicos_ = 0;
    QTabWidget* Page = nullptr;
    QTabWidget* PgDados = nullptr;
    QPlainTextEdit *MemoResp = nullptr, *XmlResposta = nullptr, *MemoNfe = nullptr, *MemoObservacao = nullptr;
    QHash<QString, QLineEdit*> campos_;   // the screen record's edits by name
    QLabel* LbMovimento = nullptr;
    QFrame* PnCancelamento = nullptr;
    QPlainTextEdit* EdMotivoCancelamento = nullptr;
    QRadioButton *CkManterNota = nullptr, *CkApagarNota = nullptr;
    QButtonGroup* grupoCancelamento = nullptr;
    QLabel* LbCancelamento = nullptr;
    // NF-e screen only: how many characters the cancellation reason has.
    QLabel* LbCaracteresCancelar = nullptr;
    void montaPainelCancelamento();
    void mostraPainelCancelamento();
    QLabel* PnTipo = nullptr;
    // The pages of references, transport and import declaration (their own file).
    struct PaginasDados;
    struct ApagaPaginas {
        void operator()(PaginasDados* p) const;
    };
    std::unique_ptr<PaginasDados, ApagaPaginas> dados_;
    void montaReferencias(QTabWidget* paginas);
    void montaImportacao(QTabWidget* paginas);
    void montaTransportadora(QTabWidget* paginas);
    void atualizaPaginasDados();
    // The page's pending row saved; false when it was not (told once the
    // edit is over).
    [[nodiscard]] bool postaDadosNf();
    QLabel *LbEmissaoInicio = nullptr, *LbEmissaoFim = nullptr;
    // The settings page (its own file).
    struct PaginaConfiguracao;
    struct ApagaConfiguracao {
        void operator()(PaginaConfiguracao* p) const;
    };
    std::unique_ptr<PaginaConfiguracao, ApagaConfiguracao> config_;
    QString empresaConfig_;
    // The company whose section the screen's settings were last read from.
    QString empresaLida_;
    // Reads the settings of empresaConfiguracao() into the screen's note:
    // its emission mode, reason, start and environment.
    void leConfiguracao();
    // Reads them again when the loaded movement is of another company than
    // the one they were read for.
    void confereEmpresaConfiguracao();
    void montaConfiguracao(QTabWidget* paginas);
    // NF-e: a logo file the settings name that is gone is told and blanked.
    void ConfereLogoNfe(const QString& empresa);
    // The settings tabs' Save buttons, for the general panel's bottom row.
    QWidget* barraSalvarConfiguracao() const;
    void mostraConfiguracao();
    void mostraEnderecos();
    QProgressBar* XmlProgresso = nullptr;
    QStatusBar* Status = nullptr;
    QLabel* StatusTexto = nullptr;
};

// The NF-e screen (model 55): the invoice screen on the NF-e's settings,
// rights, create-and-send and A4 DANFE.
class TNotaFiscalEletronica : public TNotaFiscalEletronicaConsumidor {
    Q_OBJECT
public:
    explicit TNotaFiscalEletronica(QWidget* pai = nullptr);
};


void RegistraTelasFiscal();
