#pragma once
// What the NFC-e issue (model 65) and the NF-e issue (model 55) share inside
// their steps: reading the movement's columns as fixed-point values, the
// refusal that ends the command, the movement's tables, the date-times the
// screens type, the processed note and the backup copy.  Only the issue
// routines include this.

#include "fiscal/EmissaoNfce.h"

#include "core/Conversoes.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "platform/db/Consulta.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <QHash>
#include <QList>

#include <optional>

namespace fiscal::emissao {

// The end of the command after a refusal (already told) or a "no".
struct FimAcao {};

inline Conexao& Rede() { return FormProceda->ZelvarRede; }

// A column of the movement as the model's fixed point; absent or null is 0.
inline Dinheiro D(const Consulta& c, QStringView nome) {
    const Campo f = c.campoSeExiste(nome);
    return f.valido() && !f.isNull() ? Dinheiro::deDouble(f.comoReal()) : Dinheiro();
}
inline Decimal10 R(const Consulta& c, QStringView nome) {
    const Campo f = c.campoSeExiste(nome);
    return f.valido() && !f.isNull() ? Decimal10::deDouble(f.comoReal()) : Decimal10();
}
// Null stays unset: a value the user typed, even 0, is a value.
inline std::optional<Dinheiro> Opcional(const Consulta& c, QStringView nome) {
    const Campo f = c.campoSeExiste(nome);
    if (!f.valido() || f.isNull()) return std::nullopt;
    return Dinheiro::deDouble(f.comoReal());
}
// A number as the screens type it ("1.250,5").
inline Dinheiro DeTexto(const QString& texto) { return Dinheiro::deDouble(TextoParaFloat(texto)); }

[[noreturn]] inline void Recusa(const QString& texto, const QString& titulo = QStringLiteral("Atenção")) {
    Mensagem(texto, titulo);
    throw FimAcao{};
}
inline bool Sim(const QString& texto, const QString& titulo) {
    return Mensagem(texto, titulo, QStringLiteral("?")) == u"SIM";
}

inline QString Cabecalho(const TelaNfce& t) { return t.arquivo == u"os" ? QStringLiteral("os") : QStringLiteral("venda"); }
inline QString Detalhe(const TelaNfce& t) { return Cabecalho(t) + QStringLiteral("det"); }
inline QString Tipo2(const TelaNfce& t) { return t.numeroDocumento.left(2).toUpper(); }
inline QString Ordem(const TelaNfce& t) {
    return t.ordem.trimmed().isEmpty() ? QStringLiteral("codigo") : t.ordem.trimmed();
}

// The advice that closes the refusal of an NCM of the wrong size.
inline QString ConselhosNcm() {
    return QStringLiteral(
        " Vá no cadastro de estoque localize o produto e na aba fiscal preencha ou corrija o NCM! "
        "em caso de ítem de Nota Fiscal Eletrônica NT 2010/001 Pág. 4 / 9 serviço ou ítem que não tenha produto (Ex. "
        "transferência de crédito, crédito do ativo imobilizado, etc.), informar o código 00 (zeros) (v2.0). Operação "
        "abortada!");
}

// "dd/mm/yyyy hh:mm:ss" (or without seconds, or a date) with the
// workstation's offset; a text that is no date gives now.
QDateTime LeDataHora(const QString& texto);
// The server's time as last read, "dd/mm/yyyy hh:mm:ss".
QString DataHoraServidorTexto();
// The signed note with the authority's protocol (nfeProc); unchanged
// without a protocol or when it is already processed.
QByteArray NotaProcessada(const QByteArray& nfe, const QByteArray& protocolo);
// The tax columns of a row of the issue's line query; with `formulas` (the
// company's `impostoformula` row) its expressions evaluated on that line of
// the table `detalhe`, and the line's stored ICMS figures kept only when the
// person typed them (`userAltBaseReg` "S").
LinhaImpostoNfce LinhaImposto(const Consulta& l, const Consulta* formulas, const QString& detalhe);
// The header's freight (`frete`: the part of it the note carries),
// discount on the total and surcharge as each line of the movement carries
// them, by recno (RateioCabecalho): the parts the line's ICMS takes into its
// base (CalcularIcmsItens reads the same), which its item then declares.  A
// failed read of the lines ends the issue.
struct PartesDaLinha {
    Dinheiro frete, desconto, acrescimo;
};
QHash<QString, PartesDaLinha> PartesDoCabecalho(const TelaNfce& tela, Dinheiro frete, Dinheiro desconto,
                                                Dinheiro acrescimo);
// The note's totals as the authority adds them up, once every other figure
// is set: vBC, vICMS, vBCST and vST the sums of what the items write (a
// header's or the item calculation's own sums would be refused, 531 to 534),
// and vNF the sum of the totals that make it up (610), save on an import
// entry (CFOP 3...), whose total the authority takes as declared.
void FechaTotais(nfe::Documento& d);
// The note's ICMS figures back on the movement: the header's totals, and
// each line's (`recnos` in the note's item order) as its code highlights ICMS
// or has substitution; in the caller's unit of work.  False when a write failed.
bool GravaIcmsNoMovimento(const TelaNfce& tela, const nfe::Documento& doc, const QStringList& recnos,
                          const QStringList& sittribs);
// Writes the note under nfe/Backup as "<danfe>.xml".
bool SalvaBackup(const QString& danfe, const QByteArray& xml);

// ---- the steps both models run the same way ----------------------------------------------------
// Each takes the screen's model (`tela.modelo`) where the two differ: the
// record kind, the log's name, the option names.

// "NFE" or "NFC": the name the log and the record use for the model.
inline QString NomeModelo(const TelaNfce& t) { return t.modelo == 55 ? QStringLiteral("NFE") : QStringLiteral("NFC"); }
// The screen's parts; nothing when unset, and a printing failure is logged.
void MostraResposta(const TelaNfce& tela);
void Imprime(const TelaNfce& tela, bool previa);
// The record's XML, saved in the working folder and loaded back as the
// component's document (tela.emitido.xml).
void CarregaXmlDoRegistro(TelaNfce& tela);
// A note already issued, printed again from its record's XML (an offline
// NFC-e twice, as its first print).
void Reimprime(TelaNfce& tela);
// The approximate-tax table of the issuer's state, updated once when it is
// missing; false when there is none.
bool CarregaIbpt(const TelaNfce& tela, QList<LinhaIbpt>& tabela);
// The movement's series (1 when blank).
int SerieMovimento(const TelaNfce& tela);
// The key's numeric code of the note numbered `nNF`: the screen's own
// (tela.cNF: the NF-e screen's field, a note rebuilt under its printed key),
// else the code of the key the movement's record already holds for that
// number (`chavePendente`, or the record read), else one drawn.  A code the
// authorities refuse is never taken; the one chosen stays in tela.cNF so
// that the same note keeps its key.
int CodigoNumericoDaNota(TelaNfce& tela, qint64 nNF, const QString& chavePendente = QString());
// The header's freight (`venda.frete`) and the count of the lines that are
// not of type "R".
Dinheiro FreteCabecalho(const TelaNfce& tela);
qint64 QuantasLinhas(const TelaNfce& tela);

// The movement's referenced documents (`nfeconhecimento`) as NFref.
void Referencias(const TelaNfce& tela, nfe::Documento& d);

// The note's freight, insurance, discount and other charges as its items
// carry them, in cents, adding up to the note's totals (the authority refuses
// a note whose items do not): items whose own values already add up keep
// them, a rounding difference goes to the last item carrying the value, and
// a total the items do not carry (a discount or surcharge of the whole sale)
// is spread by the items' values, the rest on the last item.
void RateiaTotaisNosItens(nfe::Documento& d);
// The readers allowed to download the XML; without one the issue stops on
// the settings page, except an NFC-e issued at the end of the sale.
void Autorizados(const TelaNfce& tela, nfe::Documento& d);

// ---- checks before the number ----------------------------------------------------------------------
// Lines whose ICMS was typed mixed with calculated ones: asked, "no" ends.
void ConfereTributosMisturados(const TelaNfce& tela);
// `nfeexigepiscofins`: a line without a PIS or COFINS code refuses the issue.
void ConferePisCofins(const TelaNfce& tela);
// The contingency question and its log line; "no" ends.
void ConfirmaContingencia(const TelaNfce& tela);
// What would refuse the note once it is built, checked before its number is
// taken: the contingency's reason, the readers allowed to download the XML,
// the technical responsible a state requires, the installation's certificate
// of the issuer's CNPJ root, the document a return or a complementary note
// cites, the custom ICMS formulas' base and value when their switch is on,
// a Simples Nacional item's CSOSN the note cannot carry, the issuer's and recipient's
// fields and the series as the layout takes them, the lines' CFOP (the
// layout's four digits beginning with 1, 2, 3, 5, 6 or 7; a line without one
// takes the movement's, which the NF-e asks once and writes onto it, or the
// settings' default sale CFOP, written onto the lines and the movement; a
// CFOP on every line where the settings require it), the lines' tax code and the item taxes' own refusals, a code that
// declares the ICMS charged at a zero rate, the NCM, CEST and GTIN the layout
// accepts, a discount given both on a line and on the total, and the
// transport volume.  A refusal is told in Portuguese naming the field and
// where it is fixed (and the settings page opened where it is fixed there).
void ConfereAntesDoNumero(TelaNfce& tela);
// The movement header's discount on the total.
Dinheiro DescontoTotalMovimento(const TelaNfce& tela);
// A number taken for the movement and the note then refused: the user is
// told the number stays with the movement for the next attempt.
void AvisaNumeroReservado(const TelaNfce& tela);

// ---- items ----------------------------------------------------------------------------------------
// The line query of the issue, every column either model reads, in the
// screen's order; false when it could not be opened.
bool AbreLinhas(const TelaNfce& tela, Consulta& l);
// What the note and the company say around every line's taxes.
ContextoImpostoNfce ContextoImpostos(const TelaNfce& tela, Dinheiro freteCabecalho);
// The fuel group of a fuel CFOP's product, consumed in `ufConsumo`.
nfe::Combustivel CombustivelDoItem(const TelaNfce& tela, const QString& codigo, const QString& ufConsumo);
// cEAN of a line: its supplier code when the model's option sends it and it
// is no serial number of a purchase, else "SEM GTIN".
QString GtinDaLinha(const TelaNfce& tela, const QString& fornecedor, const QString& codigo);
// "Seriais: a | b" of the line's product in the movement; empty without any.
QString SeriaisDoItem(const TelaNfce& tela, const QString& codigo);
// The item's description as the layout takes it: the lot and its expiry
// appended (none without a `validade` row), cut at 120 characters, and the
// product's code where no text is left.
QString ComLote(const TelaNfce& tela, const QString& xProd, const QString& codigo, const QString& lote);

// The approximate taxes of the note by sphere.
struct TributosAproximados {
    Dinheiro nacional, importado, estadual;
    Dinheiro total() const { return nacional + importado + estadual; }
};
// The line's estimate from the table row of its NCM (NBS for a service),
// each sphere's part rounded to cents with halves to the even cent and added
// to `somas`; nothing when the table has no row for it.
std::optional<Dinheiro> EstimaTributosItem(const QList<LinhaIbpt>& tabela, const QString& ncm, bool servico,
                                           Dinheiro total, TributosAproximados& somas);
// "Valor Aproximado dos Tributos R$ : ..." of the note's footer.
QString TextoTributosAproximados(const TributosAproximados& somas);
// A product whose NCM (NBS) is not in the table: asked, "no" ends; an
// NFC-e issued at the counter or in a lot logs it and goes on.
void AceitaSemTributos(const TelaNfce& tela, bool servico, const QString& descricao);
// The NCM size of goods: 2 or 8 digits, as the layout takes them; else refused.
void ConfereTamanhoNcm(const TelaNfce& tela, const QString& codigo, const QString& ncm, bool servico);
// The import declaration every line of an import entry carries, with its
// own addition number.
nfe::DeclaracaoImportacao DeclaracaoDoItem(const TelaNfce& tela, const QString& fabricanteProduto, Dinheiro vldesconto,
                                           int& adicoes);
// A line without a tax code is refused; the screen's check of the code
// (not for freight) may end the issue.
void ConfereCodigoTributario(const TelaNfce& tela, const Consulta& l, int tpNF, const QString& cfop);
// The IPI group of the line's calculated taxes.
std::optional<nfe::Ipi> GrupoIpi(const ImpostoItemNfce& imp, const LinhaImpostoNfce& li);

// ---- totals, transport, signature, answer -----------------------------------------------------------
// infCpl's own text: the Simples Nacional sentence kept on the movement's
// observation (`nfeobservacaopadrao`), with the credit the note's items grant
// when they grant one; else the screen's.
QString ObservacaoNota(const TelaNfce& tela, const nfe::Documento& d);
// The volume of the transport tab; a blank quantity is refused (the NF-e
// screen opens its transport tab).
nfe::Volume LeVolume(const TelaNfce& tela);
// The unsigned note of a preview into tela.emitido.
void CarregaPrevia(TelaNfce& tela, const nfe::Documento& doc);
// Key and signature into tela.emitido; a failure is told and ends.
void AssinaDocumento(TelaNfce& tela, const nfe::Documento& doc);
// The signed note against the layout's schema; a failure is told and ends.
void ValidaDocumento(TelaNfce& tela);
// The protocol codes of a denied use: 110, 205, 301, 302.
bool UsoDenegado(int cStat);
// A denied note (110, 205, 301, 302): recorded "Denegada" and handed to
// the cancellation, which keeps or gives up the movement as answered.
void TrataDenegada(TelaNfce& tela);

}  // namespace fiscal::emissao
