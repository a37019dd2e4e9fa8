#pragma once
// The CT-e and MDF-e desks: the list of the company's transport documents,
// its filter panel, and creating, storing and deleting a document.  The two
// desks differ only where the kind says (table, columns, searches); the
// record rules, the filter statement and the delete are the fiscal area's
// (fiscal/DocumentosTransporte.h).

#include "fiscal/ConfiguracaoTransporte.h"
#include "fiscal/DetalheTransporte.h"
#include "fiscal/DocumentosTransporte.h"
#include "fiscal/OperacoesTransporte.h"
#include "platform/db/Consulta.h"
#include "platform/sys/ArquivoIni.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class GradeDados;
class QTabWidget;
class QCheckBox;
class QPlainTextEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormTransporte : public QWidget {
    Q_OBJECT
public:
    explicit TFormTransporte(fiscal::TipoTransporte tipo, QWidget* pai = nullptr);
    ~TFormTransporte() override;

    fiscal::TipoTransporte tipo() const { return tipo_; }

    // The handlers of the buttons (public: the tests press them).
    void FormShow();
    void DanfFiltroOnClick();
    void FiltroSigaClick();
    void CancelaFiltroClick();
    void btnIncluirClick();
    void btnSalvarDetalheClick();
    void BtCancelarClick();
    void ImExcluirClick();
    void SelecionarSaidaClick();
    void saidageral();
    void DBEDataHoraEmissaoDblClick();

    // The detail panel of one record: its data pages, its child lists and
    // the chain of referenced documents (FormTransporteDetalhe.cpp).
    void DetalharClick();
    void btnSaidaConfigClick();      // "Saída" of the detail
    void FechaTabelasFilhas();
    void BtnIncluirMotoristaClick();
    void BtnReboqueClick();
    void btnIncluirValePedagioClick();
    void btnLacresCabecalhoClick();
    void btnIncluirDownloadAutorizadosClick();
    void imgExcluirCondutoresClick();
    void btnExcluirReboqueClick();
    void imgExcluirValePedagioClick();
    void btnExcluirLacreCabecalhoClick();
    void btnExcluirAutorizadosClick();
    void btnLocalDescarregamentoClick();   // include in the chain, by TagCadeia
    void imgExcluirAbaDescarregaClick();   // delete in the chain, by TagCadeia
    void btnVeiculosMenuClick();           // the vehicle register
    // CT-e: the lists edited in place (passages, observations, collection
    // orders, cargo quantities, insurance): include, save, delete.
    void IncluiLinhaCte(fiscal::ListaTransporte lista);
    // False (told) when the row was not saved.
    [[nodiscard]] bool GravaLinhaCte(fiscal::ListaTransporte lista);
    void ExcluiLinhaCte(fiscal::ListaTransporte lista);
    void ImEmailClick();
    // MDF-e: places, states crossed, units and seals, the totals page.
    void btnIncluirCarregamentoClick();
    void imgExcluirLocalDescarregamentoClick();
    void ImgIncluirUfPercursoClick();
    void imgExcluirPercursoClick();
    void BtnIncluirUndadeClick();
    void btnUnidadeCargaClick();
    void BtnLacreCargaClick();
    void btnLacresCarcaClick();
    void btnVeiculoTracaoClick();
    void TabTotalizadoresShow();
    // The pages that read their lists again each time they are shown.
    void TabTracaoReboqueShow();         // CT-e header seals
    void TabInformacaoDocumentosShow();  // CT-e referenced documents and the chain below
    void TabDownloadShow();              // CT-e authorised downloaders
    // The grid of the chain the user entered last (the include and delete
    // buttons of the chain act on it).
    void EntraGradeCadeia(fiscal::NivelCadeia nivel);
    fiscal::NivelCadeia TagCadeia = fiscal::NivelCadeia::Descarregamento;

    // A child list's dataset and grid (the grid is null where the kind has none).
    Consulta& Filha(fiscal::ListaTransporte lista);
    GradeDados* GradeFilha(fiscal::ListaTransporte lista) const;
    QWidget* PnDetalhe = nullptr;
    QTabWidget* PgDetalhe = nullptr;
    QLineEdit* EdtQtdeCt = nullptr;   // MDF-e totals
    QLineEdit* EdtQtdeNFe = nullptr;

    // The web-service bar, the settings and the cancellation panels.
    void btnStatusServClick();
    void btnCriarEnviarClick();
    void btnConsultarClick();
    void btnCancNFClick();
    void EdMotivoCancelamentoChange();
    void CancelamentoSigaClick();
    void btnImprimirClick();
    void BtnConfigurarClick();
    void CbEmpresaChange();
    void BtGravarConfigClick();
    void btnCertificadoClick();
    void sbtnLogoMarcaClick();
    void sbPathSchemasClick();             // MDF-e
    // MDF-e: the settings panel follows a record's company (its section is
    // loaded and its certificate checked) when it is not the chosen one.
    void DefinirEmpresa(const QString& empresa);
    void BtnEncerrarClick();               // MDF-e
    void btnConsultarNaoEncerradoClick();  // MDF-e
    // The raw answer as text in its own window (the answer viewer).
    void MostraRespostaXml(const QByteArray& resposta);

    // Before an operation runs, the context it will use (tests point the
    // client at the authority's stand-in here).
    std::function<void(fiscal::ContextoTransporte&)> ajustaContexto;
    // The input box of the open-manifest query (tests answer it).
    std::function<std::optional<QString>(const QString& titulo, const QString& rotulo, const QString& inicial)> entradaTexto;
    // The printout of a registered event: by default the preview.
    std::function<void(const fiscal::EventoImpressao&)> imprimeEvento;
    // The file and folder choosers of the settings panel (tests answer them).
    std::function<QString(const QString& titulo, const QString& filtro, bool pasta)> escolheCaminho;
    // The printout: by default the preview (tests keep the data instead).
    std::function<void(const fiscal::ImpressaoTransporte&, bool paisagem)> imprime;

    QWidget* PnConfiguracao = nullptr;
    QComboBox* CbEmpresa = nullptr;
    QLineEdit* edtCaminho = nullptr;
    QLineEdit* edtSenha = nullptr;
    QLineEdit* edtNumSerie = nullptr;
    QLineEdit* EdtValidadeCertificado = nullptr;
    QComboBox* rgTipoAmb = nullptr;
    QComboBox* rgFormaEmissao = nullptr;
    QComboBox* rgTipoDACTe = nullptr;     // DACTE / DAMDFE orientation
    QComboBox* rgVersaoDF = nullptr;      // MDF-e
    QCheckBox* ckSalvar = nullptr;
    QCheckBox* ckVisualizar = nullptr;
    QCheckBox* ckExpandirLogo = nullptr;  // MDF-e
    QLineEdit* edtPathLogs = nullptr;
    QLineEdit* edtProxyHost = nullptr;
    QLineEdit* edtProxyPorta = nullptr;
    QLineEdit* edtProxyUser = nullptr;
    QLineEdit* edtProxySenha = nullptr;
    QLineEdit* edtSmtpHost = nullptr;     // CT-e
    QLineEdit* edtSmtpPort = nullptr;
    QLineEdit* edtSmtpUser = nullptr;
    QLineEdit* edtSmtpPass = nullptr;
    QLineEdit* edtEmailAssunto = nullptr;
    QCheckBox* cbEmailSSL = nullptr;
    QPlainTextEdit* mmEmailMsg = nullptr;
    QLineEdit* EdtMotivoContingencia = nullptr;  // CT-e
    QLineEdit* EdtDataHoraContingencia = nullptr;
    QLineEdit* edtPathSchemas = nullptr;  // MDF-e
    QLineEdit* edtLogoMarca = nullptr;
    QWidget* PnCancelamento = nullptr;
    QPlainTextEdit* EdMotivoCancelamento = nullptr;
    QLabel* LbCaracteresCancelar = nullptr;
    QPlainTextEdit* MemoResp = nullptr;

    Consulta Lista;  // `Danfe11` / `DanfeMdfe`
    GradeDados* DbgNFE = nullptr;
    QWidget* PnEscolherNota = nullptr;
    QWidget* PnFiltro = nullptr;
    QComboBox* NotaFiscalStatus = nullptr;
    QComboBox* NotaFiscalEmpresa = nullptr;
    QLineEdit* NotaFiscalNumero = nullptr;
    QLineEdit* EdtChaveAcesso = nullptr;
    QLineEdit* EmissaoInicio = nullptr;
    QLineEdit* EmissaoFim = nullptr;
    QLabel* Status = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Runs a handler of the desk: a silent abort ends it quietly; any other
    // error is shown and logged as "MDFe-ERRO" with its class and text, and
    // never leaves the desk.
    void Protegido(const std::function<void()>& acao);
    void abreLista(const QString& sql);
    bool teclaLista(int tecla, Qt::KeyboardModifiers mods);
    bool enterLista();
    void pesquisaColuna(const QString& campo);
    void antesGravar(Consulta& c);
    void escondePaineis();
    void montaServicos(QWidget* barraPai, class QHBoxLayout* barra);
    void verificaSchemas();
    QString arquivoConfiguracao() const;
    QString escolhe(const QString& titulo, const QString& filtro, bool pasta);
    fiscal::ConfiguracaoTransporte configuracaoDaTela() const;
    // The context of the record's company; throws a refusal when there is
    // no record or its certificate cannot be opened.
    fiscal::ContextoTransporte contexto();
    qint64 idAtual() const;
    void mostraResultado(const fiscal::ResultadoTransporte& r);
    // "Deseja imprimir este evento?" and, on "SIM", its printout.
    void ofereceImpressaoEvento(const fiscal::EventoImpressao& evento);
    // The detail (FormTransporteDetalhe.cpp).
    struct Quadro;
    QWidget* quadro(QWidget* pai, const Quadro& q);
    void montaDetalhe();
    QWidget* paginaDadosCte(QWidget* pai);
    QWidget* paginaDadosMdfe(QWidget* pai);
    QWidget* paginaCadeia(QWidget* pai);
    QWidget* paginaListaCte(QWidget* pai, fiscal::ListaTransporte lista, const QStringList& colunas);
    GradeDados* criaGrade(QWidget* pai, fiscal::ListaTransporte lista, const QStringList& colunas, bool editavel);
    void releFilha(fiscal::ListaTransporte lista, const QString& chave);
    void releFilha(fiscal::ListaTransporte lista);
    QString chaveFilha(fiscal::ListaTransporte lista) const;
    void abreAbridor(const QString& abridor, const QStringList& argumentos);
    bool excluiAtual(fiscal::ListaTransporte lista, const QString& pergunta);
    void moveCadeia(fiscal::ListaTransporte desde);
    fiscal::EstadoCadeia estadoCadeia() const;
    void incluiNoNivel(fiscal::NivelCadeia nivel);
    bool registroEmEdicao() const;

    static constexpr int QuantidadeListas = int(fiscal::ListaTransporte::Seguro) + 1;
    std::array<std::unique_ptr<Consulta>, QuantidadeListas> filhas_;
    std::array<GradeDados*, QuantidadeListas> gradesFilhas_{};

    fiscal::TipoTransporte tipo_;
    bool mostrado_ = false;
    ArquivoIni iniServicos_;
    std::optional<ClienteTransporte> cliente_;
};

class TFormCTe : public TFormTransporte {
    Q_OBJECT
public:
    explicit TFormCTe(QWidget* pai = nullptr) : TFormTransporte(fiscal::TipoTransporte::CTe, pai) {}
};

class TFormMDFe : public TFormTransporte {
    Q_OBJECT
public:
    explicit TFormMDFe(QWidget* pai = nullptr) : TFormTransporte(fiscal::TipoTransporte::MDFe, pai) {}
};

// Registers both desks in place of the stock menu's stand-ins.
void RegistraTelasTransporte();
