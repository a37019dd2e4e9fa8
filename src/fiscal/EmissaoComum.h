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
// The tax columns of a row of the line query; with `formulas` (the
// company's `impostoformula` row) its expressions evaluated on that line of
// the table `detalhe`.
LinhaImpostoNfce LinhaImposto(const Consulta& l, const Consulta* formulas, const QString& detalhe);
// The note's ICMS figures back on the movement: the header's totals, and
// each line's (`recnos` in the note's item order) as its code highlights ICMS
// or has substitution; in the caller's unit of work.  False when a write failed.
bool GravaIcmsNoMovimento(const TelaNfce& tela, const nfe::Documento& doc, const QStringList& recnos,
                          const QStringList& sittribs);
// Writes the note under nfe/Backup as "<danfe>.xml".
bool SalvaBackup(const QString& danfe, const QByteArray& xml);

}  // namespace fiscal::emissao
