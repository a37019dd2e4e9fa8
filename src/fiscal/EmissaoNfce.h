#pragma once
// The NFC-e issue (model 65) of a saved movement, without a window: the
// checks, the number, the document built from the movement, the signature,
// the send (or the offline copy), the fiscal record, the backup file and the
// write-back of the authority's figures onto the movement.  The NFC-e
// screen's create-and-send command, the issue at the end of a sale and the
// later sending of offline notes all run EmitirNfce.
//
// The screen hands its record (the loaded movement, issuer, recipient,
// freight, emission mode...) in TelaNfce; what the issue changes there (the
// number, the mode, the fiscal record it stands on, the answer) comes back in
// the same object.  Printing, the answer viewer and the settings page are
// the screen's: they are reached through ServicosTelaNfce and do nothing
// when unset.

#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/ImpostosNfce.h"
#include "platform/fiscaldoc/DocumentoNfe.h"
#include "platform/fiscaldoc/ServicosNfe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fiscal {

// The fiscal record (`danfe`) the screen's list stands on.
struct RegistroDanfe {
    QString recno, empresa, numero, notafiscal, danfe, autorizacao;
    QByteArray xmlx;
    bool existe() const { return !recno.isEmpty(); }
};

// What the fiscal component holds after an issue.
struct DocumentoEmitido {
    nfe::Documento documento;
    QString chave;
    QByteArray xml;           // signed, with its QR code; the processed note (nfeProc) once authorised
    QString digestValue, qrCode, urlChave;
    RetornoNfe retorno;       // the send's (or the consultation's) answer
    bool carregado = false;
    // The protocol's status: 100 authorised, 110/205/301/302 denied, 0 none.
    int cStat() const { return retorno.cStatProtocolo; }
};

enum class NotaNfce { Normal, Complementar, CartaCorrecao };
enum class AcaoNfce { Emitir, Previa, Complementar };

struct TelaNfce {
    // 65 for the NFC-e screen, 55 for the NF-e screen: the record kind
    // ("NFC"/"NFE"), the settings, the counter and the web services follow it.
    int modelo = 65;
    // the movement (EdtNumeroDocumento, EdtEmpresa, EdtArquivo, EdtRecno,
    // EdtNumeroNF, EdtMaquina, EdtClienteBase, EdtClienteFantasia, EdtOrdem)
    QString numeroDocumento, empresa, arquivo = QStringLiteral("venda"), recno, numeroNF, maquina, clienteBase,
            clienteFantasia, ordem;
    QString cfop, dataEmissao;  // EdtCfop, EdtDataEmissao ("dd/mm/yyyy hh:mm:ss")
    // issuer
    QString emitCNPJ, emitIE, emitIEST, emitRazao, emitFantasia, emitLogradouro, emitNumero, emitComplemento,
            emitBairro, emitCodCidade, emitCidade, emitUF, emitCEP, emitFone, crt;
    // recipient
    QString clienteCnpj, clienteCpf, clienteRazaoSocial, clienteEmail, clienteEndereco, clienteNumero, clienteBairro,
            clienteCodigoCidade, clienteCidade, clienteUf, clienteCep, clienteTelefone, clientePais,
            atividadeDestinatario;
    // freight and other values of the screen
    QString freteValor = QStringLiteral("0");
    bool freteSomenteLeitura = false;
    QString acrescimoTotal, importacao, valorImportacao;
    // the import declaration of a purchase from abroad (EdtDeclaNumerodi,
    // EdtDeclaDatadi, EdtDeclaLocal, EdtDeclaUF, EdtDeclaDataDesem,
    // EdtDeclaCodExportador) and the manufacturer code for products without
    // their own (EdtCodigoFabricante)
    QString declaracaoNumero, declaracaoData, declaracaoLocal, declaracaoUf, declaracaoDataDesembaraco,
        declaracaoCodigoExportador, codigoFabricante;
    QStringList observacao;  // MemoObservacao
    // emission mode (position in FormasEmissao()), its reason and start
    int formaEmissao = 0;
    QString motivoContingencia, dataHoraContingencia;
    NotaNfce nota = NotaNfce::Normal;
    bool enviandoLote = false, numeroPedido = false, descricaoResumida = false;
    QStringList autorizadosXml;  // LboxCpjCnpjAutXml
    QString cartaCorrecao;       // MemoCartaDeCorrecao
    QString chaveComplementada;  // the key a complementary note completes
    bool manterNota = false, apagarNota = false;  // CkManterNota / CkApagarNota
    QString motivoCancelamento;
    // the fiscal record the list stands on, and the component's document
    RegistroDanfe registro;
    DocumentoEmitido emitido;
    QByteArray resposta;         // MemoResp
    QString statusEmissao;       // the answer test's word of the last issue
    // NF-e: the person had the lines without a CFOP take the movement's; the
    // activity log says so once the note has its number.
    bool cfopDoMovimentoNosItens = false;

    // ---- the NF-e screen's own controls (model 55) ----
    QString dataSaida, horaSaida;   // EdtDataSaida, EdtHoraSaida
    QString destIdDest;             // EdtDestIdDest: "1", "2", "3" or blank (by the states)
    QString cNF;                    // Edt_cNF: the key's code; 0 or blank draws one
    QString clienteInscricao;       // EdtClienteInscricao
    QString indPres = QStringLiteral("Não se aplica");  // CbIndPress's text
    bool consumidorFinal = false;   // CkConsumidorFinal
    bool devolucao = false;         // RdDevolucao
    int tipoFrete = 3;              // rdTipoFrete's item: 0 issuer, 1 recipient, 2 third party, 3 none
    QString exportarUF, exportarLocalEmbarque, exportarUFSaida, exportarLocalSaida;
    // the complementary note's typed values
    QString complBaseIcms, complValorIcms, complBaseIcmsSt, complValorIcmsSt, complTotalNota, complValorIpi,
        complFrete;
};

// The screen whose settings, record kind and counter a record belongs to.
inline TelaFiscal TelaDoModelo(const TelaNfce& t) { return t.modelo == 55 ? TelaFiscal::Nfe : TelaFiscal::Nfce; }
inline QString TipoDanfe(const TelaNfce& t) { return t.modelo == 55 ? QStringLiteral("NFE") : QStringLiteral("NFC"); }

// The screen's parts the issue uses; each does nothing when unset.
struct ServicosTelaNfce {
    // The roll DANFE of the document: preview or straight to the printer.
    std::function<void(const TelaNfce& tela, bool previa)> imprime;
    // The authority's answer in the answer viewer.
    std::function<void(const QByteArray& resposta)> mostraResposta;
    // The settings page on the tab of the readers allowed to download the XML.
    std::function<void()> abreConfiguracaoAutorizados;
    // The correction letter's own window, for a text under 15 characters.
    std::function<void()> abreCartaCorrecao;
    // The settings page on the technical responsible's fields (a state
    // that requires it, or one filled in part).
    std::function<void()> abreConfiguracaoResponsavel;
    // The settings page on the certificate's tab (a certificate of another
    // company), and NF-e: the data pages on the referenced documents (a
    // return or a complementary note citing none).
    std::function<void()> abreConfiguracaoCertificado;
    std::function<void()> abreReferencias;
    // NF-e: the settings page on the transport tab (the volume quantity is
    // missing), and the purpose switched to return and saved (a return CFOP
    // refused by the authority, answered "SIM").
    std::function<void()> abreTransporte;
    std::function<void()> habilitaDevolucao;
    // NF-e: the screen reloaded from its list's selected record before a
    // note that is not complementary is built; `tela` is read again from it.
    std::function<void(TelaNfce& tela)> recarregaNota;
    // NF-e: the authority did not answer.  Asks `pergunta` with the
    // contingency modes offered (positions in FormasEmissao()) and the
    // reason proposed in `motivo`, which comes back as the person left it;
    // answers the mode chosen, `formaPropria` (the note's own mode) to send
    // it so all the same, or -1 to issue nothing now.  Unset, each mode is
    // asked in turn as a yes/no question, and then the note's own mode.
    std::function<int(const QString& pergunta, const QList<int>& formas, int formaPropria, QString& motivo)>
        escolheContingencia;
    // The tax-code check of a line (rate, ST rate, entry/exit, CFOP, code,
    // tax code, margin); false ends the issue (the check told why).
    std::function<bool(const QString& icms, const QString& icmsSt, const QString& entradaSaida, const QString& cfop,
                       const QString& codigo, const QString& sittrib, const QString& mva)>
        validarCodigoTributario;
};
inline ServicosTelaNfce ServicosNfce;

// Runs the command.  False when it ended on a refusal, a question answered
// "no" or an error (each already told to the user); true when it ran to
// the end (issued, kept offline, reprinted, previewed or found authorised).
[[nodiscard]] bool EmitirNfce(TelaNfce& tela, AcaoNfce acao = AcaoNfce::Emitir);

// ---- pieces of the issue, callable on their own --------------------------------------------

// The counter-sale modules, and the per-machine "issue at the end of the sale".
bool ModuloBalcao();
// The NCM check over the movement's own line table: false after the refusal.
bool VerificaNcmMovimento(const TelaNfce& tela);
// Takes the movement's document number under a server lock of the company
// and movement, so that two workstations never number the same movement
// twice; a movement another workstation numbered meanwhile keeps that number.
// False when the lock or the counter failed (told to the user).
bool NumerarNfce(TelaNfce& tela);
// Builds the document from the movement (identification, issuer,
// recipient, references, items and taxes, totals, transport, payments).
// False after a refusal.
bool MontaDocumentoNfce(TelaNfce& tela, bool previa, nfe::Documento& d);

// A row of the movement's referenced documents (`nfeconhecimento`) as the
// document cites it: a key (NF-e or CT-e), a paper note ("Nota Fiscal"), a
// producer's note ("Produtor") or a coupon ("Cupom").  Empty for a row that
// cites nothing.  A paper note's month "mm/aa" is written as the layout's
// "aamm".
std::optional<nfe::Referencia> ReferenciaDocumento(const QString& tipo, const QString& chave, const QString& uf,
                                                   const QString& mesemis, const QString& cnpj, const QString& ie,
                                                   const QString& modelo, const QString& serie, const QString& numeronf,
                                                   const QString& numecf, const QString& numcoo);
// The fuel CFOPs, whose items carry the fuel group.
bool CfopCombustivel(int cfop);

// The approximate-tax table of a state (the published CSV in the program
// folder), read once per issue.
struct LinhaIbpt {
    QString codigo;
    int tipo = 0;  // 0 goods, 1 services
    double nacional = 0, importado = 0, estadual = 0;
};
QString ArquivoIbpt(const QString& uf);
bool LeTabelaIbpt(const QString& arquivo, QList<LinhaIbpt>& tabela);

// A weight of the transport row: "12.5" (the loader's form) and "1.234,5"
// (typed) both read as numbers.
double PesoTransporte(const QString& texto);

// The correction letter sent from the NFC-e screen (the NF-e branch).
[[nodiscard]] bool EnviarCartaCorrecaoNfce(TelaNfce& tela);

// The cancellation of the note the record stands on: the event (not for a
// denied note) and then the movement kept under a new number or given up,
// all of the movement's changes in one transaction.
[[nodiscard]] bool CancelarNotaFiscalNFE(TelaNfce& tela, const QString& numero, const QString& empresa);
// The panel's own checks: the keep-or-give-up choice, then a reason that is
// not blank; what is missing was told to the user.
enum class FaltaCancelamento { Nada, Escolha, Motivo };
FaltaCancelamento ConfereCancelamento(bool manter, bool apagar, const QString& motivo);
// The confirmation of the cancellation panel: the choice, the reason, the
// question; then CancelarNotaFiscalNFE.
bool CancelamentoSiga(TelaNfce& tela);

}  // namespace fiscal

namespace fiscal {
class NotaFiscal;
// The issue of the movement loaded on the NFC-e screen's record: the
// create-and-send command and the preview of the screen call this; the
// number, mode, answer and list come back onto the screen's object.
[[nodiscard]] bool EmitirNfce(NotaFiscal& nota, AcaoNfce acao);
// The screen's record as the issue and the cancellation take it.
TelaNfce TelaDaNota(const NotaFiscal& nota);
// The confirmation of the screen's cancellation panel on the movement its
// record holds: the choice (keep or give the sale up), the reason, the
// question, the event and the movement; the list then stands on the record.
[[nodiscard]] bool CancelarNfce(NotaFiscal& nota, bool manter, bool apagar, const QString& motivo);
}  // namespace fiscal
