#pragma once
// What both invoice screens (NF-e and NFC-e) do with a movement, without a
// window: the screen record filled from the movement (MostrarNotaFiscal), the
// loading checks, the fiscal record `danfe` and its list, the answer test,
// the service status and the consultation, printing and the accountant's
// export.  The NFC-e screen (telas/NFCe) and the NF-e screen are thin
// widgets over one NotaFiscal each; the issue routines read and write the
// same object.

#include "fiscal/ConfiguracaoFiscal.h"
#include "platform/db/Consulta.h"
#include "platform/fiscaldoc/LeituraNfe.h"
#include "platform/fiscaldoc/ServicosNfe.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class ArquivoIni;

namespace fiscal {

// ---- the fiscal component ------------------------------------------------------------
// The documents the screen holds between building, sending, loading from the
// record and printing: the current XML of each, whether the authority
// confirmed it and what its protocol says.
struct NotaComponente {
    QByteArray xml;            // the document as it stands (NFe, or nfeProc once processed)
    NotaLida lida;             // its identification, read from the XML
    bool confirmada = false;   // the authority confirmed it (authorised, cancelled or denied)
    ProtocoloNfe protocolo;    // of the last answer about it
};

struct ComponenteFiscal {
    QVector<NotaComponente> notas;
    // cStat of the last batch-receipt answer (the NFC-e answer test looks at it first); 0: none.
    int cStatRetorno = 0;
    // The raw text of the last consultation answer.
    QByteArray ultimaConsulta;

    void limpa() { notas.clear(); }
    // Loads a document from its text (never through a file); false when it is no NF-e.
    bool carregaXml(const QByteArray& xml);
    NotaComponente* primeira() { return notas.isEmpty() ? nullptr : &notas.first(); }
};

// ---- the screen record ------------------------------------------------------------------
// The controls the loading fills and every action reads; names as the
// screens call their controls.
struct RegistroNotaFiscal {
    QString EdtArquivo = QStringLiteral("venda");
    QString NotaFiscalEmpresa, EdtOrdem;
    QString EdtDataEmissao, EdtDataSaida, EdtHoraSaida;
    QStringList MemoObservacao;
    QString EdtAcrescimoTotal, EdtImportacao, EdtValorImportacao;
    QString EdtNumeroNF, Edt_cNF, EdtCfop;
    QString EdtNumeroDocumento, EdtMaquina, EdtEmpresa, EdtRecno;
    QString edtBaseCalcIcms, edtValoricms, EdtBaseCalcIcmsSt, edtValoricmsSt, EdtTotalNota, EdtValorIPI;
    QString EdtFreteValor;
    bool EdtFreteSomenteLeitura = false;  // freight spread on the lines: already in the total
    // NF-e: who pays the freight (rdTipoFrete's item: 0 issuer, 1 recipient,
    // 2 third party, 3 none), the buyer's presence (CbIndPress's text) and the
    // issuer's state registration as tax substitute in the recipient's state.
    int rdTipoFrete = 3;
    QString CbIndPress = QStringLiteral("Não se aplica");
    QString edtEmitIESubstituicao;
    // The import declaration of a purchase from abroad and the manufacturer
    // code for products without their own (the "Importação" page).
    QString EdtDeclaNumerodi, EdtDeclaDatadi, EdtDeclaLocal, EdtDeclaUF, EdtDeclaDataDesem, EdtDeclaCodExportador,
        EdtCodigoFabricante;
    QString edtEmitCNPJ, edtEmitUF, edtEmitCEP, edtEmitFone, edtEmitIE;
    QString edtEmitRazao, edtEmitFantasia, edtEmitCidade, edtEmitLogradouro, edtEmitNumero, edtEmitComp,
        edtEmitBairro, edtEmitCodCidade;
    QString EdtClienteBase, EdtClienteRazaoSocial, EdtClienteFantasia;
    QString EdtClienteCnpj, EdtClienteCpf, EdtClienteCep, EdtClienteUf, EdtClienteEmail;
    QString EdtClienteEndereco, EdtClienteNumero, EdtClienteBairro, EdtClienteCidade, EdtClienteTelefone,
        EdtClienteInscricao, EdtClienteCodigoCidade, EdtClientePais;
    QString AtividadeDestinatario;
    bool CkConsumidorFinal = true;
    // NF-e: the purpose "Devolução/Retorno" (finNFe 4).
    bool RdDevolucao = false;
    // The document kind of the radio buttons: 0 normal, 1 complementary, 2
    // correction letter; the letter's text (MemoCartaDeCorrecao) and the key
    // of the note a complementary one completes (kept by ImComplementarClick).
    int RdgTpEmissao = 0;
    QString MemoCartaDeCorrecao;
    QString chaveComplementada;
    QString EdtDestIdDest;
    QStringList LboxCpjCnpjAutXml;
    QStringList MemoNfe;       // the screen's messages
    QString MemoResp;          // the authority's last answer
    QString NotaFiscalStatus = QStringLiteral("Autorizado");
    // Visible parts the loading decides.
    bool TbImportacao = false;
    bool exportacao = false;
    bool btnCriarEnviar = true;
    QString ExportarEdtUF, ExportarEdtLocalEmbarq, ExportarEdtUFSaida, ExportarEdtLocalSaida;
    // The data pages' fields the user typed over what the loading filled
    // (control names, "MemoObservacao" for the observations): a reload of
    // the same movement keeps them, so that a correction reaches the note.
    QSet<QString> digitados;
};

// The issuer's and the recipient's fields of the data pages, in the pages'
// order: the control's name, its caption and the record's member.
struct CampoRegistroNota {
    const char* nome;
    const char* rotulo;
    QString RegistroNotaFiscal::* membro;
};
const QList<CampoRegistroNota>& CamposEmitenteNota();
const QList<CampoRegistroNota>& CamposDestinatarioNota();
// NF-e: the texts of the note's operation and recipient the loading fills
// and the person may correct (exit date and time, destination, the
// recipient's state registration); with them goes CkConsumidorFinal.
const QList<CampoRegistroNota>& CamposOperacaoNfe();

// The entry's arguments, in their order (the command-line start passes its
// first thirteen values as the second to the fourteenth).
struct ArgumentosNota {
    QString formulario;        // name of the calling form ("EstoqueSaida", "CxNotaFiscal" ...)
    QString notaFiscal;        // not read by the loading
    QString empresa, numero;
    QString natureza;          // not read by the loading
    QString cliente;           // fantasia of the recipient
    double valores[6] = {0, 0, 0, 0, 0, 0};  // not read by the loading
    QString origem = QStringLiteral("ESTOQUE");  // not read by the loading
    QString ordem;
    bool mostrar = false;      // NFC-e: show the screen modally at the end
    QString observacao;        // NFC-e: last line of the observations

    // From the registry's text list, in the order above.
    static ArgumentosNota deLista(const QStringList& a);
    QStringList comoLista() const;
};

// The document-list filter of the filter panel.
struct FiltroDanfe {
    QString status = QStringLiteral("Autorizado");
    QString empresa, numero, cliente;
    QString inicio, fim;       // "dd/mm/yyyy hh:mm" as typed (mask), blank when not filled
};

// What the screen does for the logic: messages go through Mensagem; these
// are the screen's own parts.
struct GanchosNotaFiscal {
    std::function<void(const QString&)> status;      // second panel of the status bar
    std::function<void()> fechar;                    // close the screen
    std::function<void()> mostrarModal;              // show the screen modally
    std::function<void(const QString& formulario)> minimizarChamador;  // the caller's window, by its name
    // The NFC-e create-and-send action (with the show handler first), run by
    // the loading's immediate issue.  Unset: nothing is issued.
    std::function<void()> emitirImediato;
    std::function<void()> listaAtualizada;           // the list's query was reopened
    // The export's gauge: (0, total) shows it, (n, total) moves it, (-1, total) hides it.
    std::function<void(int atual, int total)> progresso;
    // NF-e: the settings pages on the transport tab, its quantity focused (the
    // issue stopped on a blank volume quantity); and the purpose switched to
    // "Devolução/Retorno" on the references tab (a return CFOP refused).
    std::function<void()> abreTransporte;
    std::function<void()> devolucaoHabilitada;
    // Where the issue sends the user to fix what it refused: the readers
    // allowed to download the XML, the correction letter's text (under 15
    // characters), the technical responsible of the settings, the
    // certificate of the settings, the referenced documents (NF-e).
    std::function<void()> abreAutorizados;
    std::function<void()> abreCartaCorrecao;
    std::function<void()> abreResponsavelTecnico;
    std::function<void()> abreCertificado;
    std::function<void()> abreReferencias;
    // NF-e: the contingency question when the authority does not answer
    // (ServicosTelaNfce::escolheContingencia).
    std::function<int(const QString& pergunta, const QList<int>& formas, int formaPropria, QString& motivo)>
        escolheContingencia;
    // Prints a loaded document (preview when asked); false when nothing printed.
    std::function<bool(const nfe::Documento&, const NotaComponente&, const QString& protocolo)> imprimir;
};

// Opens a register the loading offers to correct ("TVidaCliente" with the
// desk's arguments: recipient, company, two spare texts and the kind;
// "TTabelaEmpresa"), through the form registry.  False when no register
// could be opened.  Set at start-up.
inline std::function<bool(const QString& classe, const QStringList& argumentos)> AbreCadastroGancho;

class NotaFiscal {
public:
    explicit NotaFiscal(TelaFiscal tela);
    ~NotaFiscal();
    NotaFiscal(const NotaFiscal&) = delete;
    NotaFiscal& operator=(const NotaFiscal&) = delete;

    TelaFiscal tela() const { return tela_; }
    bool nfce() const { return tela_ == TelaFiscal::Nfce; }
    int modelo() const { return nfce() ? 65 : 55; }
    QString tipoDocumento() const { return nfce() ? QStringLiteral("NFC") : QStringLiteral("NFE"); }

    RegistroNotaFiscal r;
    ComponenteFiscal componente;
    ConfiguracaoFiscal config;
    GanchosNotaFiscal ganchos;
    // The list (dataset `Danfe`).
    Consulta Danfe;
    // Position of the emission mode in FormasEmissao(); 0 normal.
    int formaEmissao = 0;
    // The environment choice: 0 production, 1 homologation.
    int ambiente = 0;
    // A day's run of notes held in contingency drives the issue: no
    // contingency question, no offline printout.
    bool enviandoLote = false;

    // ---- loading ---------------------------------------------------------------------
    bool MostrarNotaFiscal(const ArgumentosNota& a);
    void RecarregarNotaFiscal();
    // The loading checks on the header and the stored XML; false ends the loading.
    bool VerificaNumeracao(bool* semSerie);
    // NF-e: the register completeness rules; false when a blocking rule failed.
    bool VerificaCadastros();
    // NF-e: the numbers of the stored XML win over the header's.
    void ReconciliaNumeros();

    // ---- the NFC-e printer -------------------------------------------------------------
    // The workstation's NFC-e printer becomes the program's current printer
    // (the system's default printer is never changed); RestauraImpressora
    // gives the previous one back.
    void AplicarImpressoraNfce();
    void RestauraImpressora();
    QString impressoraDanfe;     // the DANFE's printer name
    // The choice for the print under way: the preview, or straight
    // to the printer (offline copies, the counter sale's end-of-sale note).
    bool previaImpressao = true;

    // ---- checks ----------------------------------------------------------------------
    // Throws AbortoSilencioso when the user chooses to abort the issue.
    void ValidarCodigoTributario(const QString& aliqIcms, const QString& aliqIcmsSt, const QString& mva,
                                 const QString& cst, const QString& produto, const QString& cfop,
                                 const QString& tipoNota);
    void VerificaNfePisCofins() {}
    // The number of the movement the XML file belongs to; empty when none.
    QString NumeroVN(const QString& arquivo);

    // ---- the fiscal record -------------------------------------------------------------
    void GravarDanfeEnvio();
    // False when the record was not written.
    [[nodiscard]] bool GravarDanfeMovimento();
    [[nodiscard]] bool GravarDanfeArquivo(const QString& arquivoXml, const QString& empresa, const QString& cliente,
                                          const QString& notaFiscal, const QString& numero, const QString& maquina);
    // "Autorizado", "Cancelada", "Denegada" or "0".
    QString TestaXmL(const QString& arquivo, const QString& resposta, bool mostra);

    // ---- the list ------------------------------------------------------------------------
    // Opens the list on the screen's rows of the movement (company, number, kind).
    void AbreListaMovimento();
    // False (and the message) when the period is incomplete; the list stays.
    bool FiltroSiga(const FiltroDanfe& filtro);
    // The calculated columns of the current row (and the movement's mark).
    void DanfeCalcFields(Consulta& danfe);

    // ---- status and consultation ---------------------------------------------------------
    void StatusServico();
    bool StatusServicoTentativas(int tentativas);
    // `doBotao`: started from the button (reloads the movement, messages allowed).
    // False when the authority's answer (or the key read from the XML) could
    // not be written: logged, and the next consultation writes it again.
    [[nodiscard]] bool Consultar(bool doBotao);

    // ---- printing, export, deletion --------------------------------------------------------
    // The list's choose action, by the purpose the list was opened for
    // ("Cancelar", "Ajuste/Complementar", "Referênciadas"); `acoes` holds what
    // the owners of those purposes do with the chosen record.
    void EscolherDocumento(const QString& proposito);
    QHash<QString, std::function<void(const QString& danfe)>> acoesEscolha;
    void Imprimir();
    void ExportarXml();
    void ExcluirDanfe();

    // ---- web services -------------------------------------------------------------------------
    // The client of the authority's services for the screen's settings.  Tests
    // and installations without the settings' table give the addresses here.
    std::function<QString(ServicoNfe)> enderecoServico;
    std::unique_ptr<ClienteNfe> clienteServicos(QString* erro = nullptr);
    // The host and port the reachability probe tries: those of the
    // authorisation service.
    bool InternetDisponivel();

    // The working folder of XML files (nfe, or nfe/autotemp on a payment terminal).
    QString pastaTrabalho() const;

    // The address of a service: the given one, else the settings' table.
    QString urlServico(ServicoNfe servico);
    // A certificate already loaded (tests, and a screen that loaded it once).
    std::optional<CertificadoA1> certificadoTeste_;

private:
    void EmissaoImediata();
    QString statusPorForma() const;
    QString ambienteTexto() const;
    void mensagemNick(const QString& texto, const QString& titulo, long long cor = 0);

    TelaFiscal tela_;
    QString formularioChamador_;
    bool recarregando_ = false;
    bool fechouTela_ = false;
    bool trocouImpressora_ = false;
    QString impressoraAnterior_;
    std::unique_ptr<ArquivoIni> configuracaoIni_;
};

// ---- shared routines ----------------------------------------------------------------------
// "<danfe>(<AUTORIZACAO>)" of the movement's NFC-e record; empty without one.
QString DanfeMovimentoNfc(const QString& empresa, const QString& numero);
// Deletes every "*.xml" file of a folder under the program folder.
void ApagaTodosXml(const QString& pasta);
// The fiscal list's status picture: "autorizado", "pendente", "contingencia", "cancelada".
QString FiguraStatusDanfe(const QString& autorizacao, TelaFiscal tela);

}  // namespace fiscal
