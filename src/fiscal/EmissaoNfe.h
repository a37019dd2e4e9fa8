#pragma once
// The NF-e issue (model 55) of a saved movement, without a window: the NF-e
// screen's create-and-send, preview and complementary-note commands and the
// correction-letter branch of the first.  It works on the same screen record
// as the NFC-e issue (TelaNfce, with `modelo` 55) and shares its pieces: the
// item taxes, the references, the approximate-tax table, the numbering, the
// fiscal record, the consultation, the correction letter and the
// cancellation.  What is its own are the model-55 groups (recipient's
// inscription, destination, export, per-item freight, collection with
// duplicates, payments by kind) and the sending paths of the emission forms
// (normal and SVC, SCAN, FS-DA).
//
// Writes: the number, header and receivables in one transaction; the
// pending fiscal record committed on its own before the sending, so a note
// sent is never unrecorded; after the answer, the record's status and XML,
// the movement's marks and ICMS figures and the linked internal entry in one.

#include "fiscal/EmissaoNfce.h"

#include "core/Dinheiro.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace fiscal {

// Runs the command (Emitir: btnCriarEnviar, Previa: btnVisualizarNfe,
// Complementar: DanfEnviarComplementar).  False when it ended on a
// refusal, a "no" or a failure (each already told).
[[nodiscard]] bool EmitirNfe(TelaNfce& tela, AcaoNfce acao = AcaoNfce::Emitir);
class NotaFiscal;
// The same from the NF-e screen's object: the number, mode, answer and list
// come back onto it.
[[nodiscard]] bool EmitirNfe(NotaFiscal& nota, AcaoNfce acao);

// The boletos of the receivables marked on the workstation, written as a PDF
// for the note's e-mail; unset (the boletos area absent) the step is logged
// and skipped.
inline std::function<bool(const QString& arquivoPdf)> EmitirBoletosGancho;

// ---- the rules of the groups, on their own ---------------------------------------------------

// The recipient's inscription: "ISENTA" (any case) is exempt (2, no IE); an
// inscription with digits is a contributor (1) with those digits, or the
// text as typed when it holds "ISENTO"; blank is not a contributor (9).
// Abroad (`exterior`, a company) is always 9.
struct InscricaoDestino {
    int indIEDest = 9;
    QString IE;
};
InscricaoDestino InscricaoDestinatario(const QString& inscricao, bool exterior);
// Digits only, except a text holding "ISENTO" in any case, kept whole.
QString DigitosOuIsento(const QString& texto);
// idDest: the typed code wins; else "EX" abroad (3), another state (2) or
// the same (1); the states compared trimmed and in capitals.
int DestinoOperacao(const QString& idDest, const QString& ufCliente, const QString& ufEmitente);
// The destination of the operation as the authority judges it, item by item
// against the CFOP and for the whole note against the states (NT 2015.003).
// Each answer is the refusal's text after the user's nickname (what the
// rule says and where it is fixed), empty when the note passes.
//
// The CFOP's first digit says where the goods go: 1 and 5 inside the state
// (idDest 1, else 733), 2 and 6 to another state (idDest 2, else 732), 3 and
// 7 abroad (idDest 3, else 731).  An NFC-e is always internal; an idDest the
// layout does not know is refused too.  `daLinha`: the CFOP is the item's
// own (else the movement's); `ufDestinatario` names the destination in the
// text; `colunaCfopVisivel`: the sales screen shows the lines' CFOP column
// (its option "UsoNaturezaProduto"), else the text says how to bring it.
QString RecusaCfopDoDestino(const QString& cfop, int idDest, int modelo, bool daLinha, const QString& item,
                            const QString& ufDestinatario, bool colunaCfopVisivel);
// The CFOP of the same operation for another destination: its first digit
// for idDest (entry 1, 2, 3; exit 5, 6, 7), "5102" to another state "6102".
QString CfopDoDestino(const QString& cfop, int idDest);
// 772: an interstate operation (idDest 2) to a recipient of the issuer's own
// state; 773: an internal one (idDest 1) to a recipient of another state
// who is no final consumer (indFinal 0), unless the note's fuel is consumed
// in the issuer's state (its UFCons).  The other exceptions of both rules
// hang on a place of delivery or of withdrawal, which these notes never
// carry.
QString RecusaDestinoDosEstados(int idDest, int indFinal, const QString& ufEmitente, const QString& ufDestinatario,
                                bool combustivelNoEmitente);
// Whether the note goes to a final consumer of another state who pays no
// ICMS (idDest 2, indFinal 1, indIEDest 9) from an issuer who owes that
// state its share (CrtPartilhaComDestino, not the Simples Nacional): the
// only one that carries the share (ICMSUFDest), and must for its taxed items.
bool GrupoUfDestino(const nfe::Documento& d);
// The CFOPs whose items never owe that share (rule 694): a fixed asset's
// transfer, the billing of a future delivery, the entry of a receipt.
bool CfopSemPartilha(const QString& cfop);

// The CSOSN a Simples Nacional issuer's document may carry on an item:
// the NFC-e only 102, 103, 300, 400, 500 and 900 (rule 383; 900 is each
// state's to take, and the rule's list keeps it); an NF-e to a recipient
// who pays no ICMS (indIEDest 9) only 102, 103, 300, 400 and 500 (rule 600),
// save an entry (tpNF 0) and the repair and demonstration CFOPs 5912, 5913,
// 5915, 5916, 6915 and 6916.  `csosn` is the item's three digits (a CST of
// the normal regime passes); `item` names it in the text.  The refusal's
// text after the user's nickname, with the codes accepted and where the
// item's code is fixed; empty when the code passes.
QString RecusaCsosn(const QString& csosn, int modelo, int indIEDest, int tpNF, const QString& cfop, const QString& item);

// indPres from CbIndPress's text: "Presencial" 1, "Internet" 2,
// "Teleatendimento" 3, "Outros" 9, anything else 0.
int PresencaComprador(const QString& texto);
// modFrete from rdTipoFrete's item: 0, 1, 2 as they are, 3 is 9 (no freight).
int ModalidadeFrete(int item);
// tpNF: entry (0) for "CP", "DV", "EI", "CC"; exit (1) otherwise.
int TipoOperacaoNfe(const QString& numeroDocumento);
// cPais/xPais: the `pais` row's code when there is one, else 1058 "BRASIL".
struct PaisDestino {
    int cPais = 1058;
    QString xPais = QStringLiteral("BRASIL");
};
PaisDestino PaisDoDestinatario(const QString& pais, const QString& codigoDaTabela);

// The item's unit value (price plus the surcharge per cent, not rounded)
// and vProd (quantity × unit value cut to cents, or rounded with "A").
struct PrecoItem {
    Decimal10 vUnCom;
    Dinheiro vProd;
};
PrecoItem PrecoDoItem(Dinheiro preco, Decimal10 acrescimo, Decimal10 qtde, const QString& metodoAproximacao);
// The typed freight spread over the lines in cents, as the layout carries
// an item's freight; nothing without a line.
Dinheiro FreteDoItem(Dinheiro frete, qint64 linhas);
// The share of line `indice` (from 0) of a header amount spread over the
// lines: cents each, the rounding left on the last line, so that the items
// add up to the header (10,00 over three lines: 3,33 + 3,33 + 3,34).
Dinheiro RateioDoItem(Dinheiro total, qint64 linhas, qint64 indice);
// cEAN: the supplier's code when the option sends it, it is digits only, has
// at least 8 of them and is no serial number; else "SEM GTIN".
QString GtinDoItem(const QString& codigoFornecedor, bool numeroSerie, bool enviaCodigoFornecedor);
// The line's CFOP (or the movement's when blank) as digits: "5.656" gives "5656".
QString CfopDoItem(const QString& natureza, const QString& cfopMovimento);
// tPag of a receivable: "dinheiro" in the form's name 01; a card network 03
// (something unpaid so far) or 04; the form's kind when set; else the name.
QString TipoPagamentoNfe(const QString& nome, const QString& tipoPagamento, bool cartao, bool aPrazo);
// nDup from the instalment suffix: "VN-1/26-F01" gives "001".
QString NumeroDuplicata(const QString& documento);

// What the movement's item calculation (CalcularIcmsItens) left for one
// line computed alone: its ICMS base and value and its ST base and value.
struct IcmsCalculadoLinha {
    Dinheiro base, valor, baseSt, valorSt;
};
// The ICMS group of a line after the item calculation ran for it alone.
// `simples` (a CSOSN line without the company's formulas): the line's ST
// rates, and the ST base and value the calculation left when above 0 (none
// otherwise); the own ICMS zeroed with `destacarIcmsNormal`.  Then the
// values typed on the line win.  `csosn202` (a CSOSN 202 line of a Simples
// Nacional company): the ICMS and ST the calculation left, the ST ones
// rounded to cents.  Last the retained ST, on every line.
void AjustaIcmsCalculado(nfe::Icms& c, const LinhaImpostoNfce& linha, const IcmsCalculadoLinha& calculado, bool simples,
                         bool csosn202, bool destacarIcmsNormal);

// ---- the checks of the command ------------------------------------------------------------------

// SCAN takes series 900 to 999.
bool SerieScanValida(qint64 serie);
// Lines whose ICMS was typed (true) mixed with calculated ones (false).
bool TributosMisturados(const QList<bool>& manuais);
// A record counts as issued when it has a key and is neither pending nor DPEC.
bool NotaJaEmitida(const RegistroDanfe& r);
// "<danfe>(<AUTORIZACAO>)" of the movement's NF-e record; empty when there
// is none or its key is blank.
QString ConsultarDanfeMovimento(const QString& empresa, const QString& numero);
// The text between the first opening tag and the first closing tag
// (ignoring case) into `resultado`; left as it was when the opening tag is
// missing or not before the closing one.
void ExtractBetweenTags(const QString& texto, const QString& abre, QString& resultado, const QString& fecha);

// The NF-e screen's external program: the command line made of the program,
// a blank and the arguments (split as a shell would, but run without one),
// started as a process of its own; with `esperar` it returns when the
// program ended.  `mostrar` has nothing to do here: a Linux program shows
// its own windows or none.  The process id; 0 when it did not start.
qint64 ExecutaPrograma(const QString& programa, const QString& argumentos, bool esperar, bool mostrar);

}  // namespace fiscal
