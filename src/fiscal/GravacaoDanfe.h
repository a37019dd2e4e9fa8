#pragma once
// The fiscal record (`danfe`) written once for both callers: the invoice
// screens' object (NotaFiscal, NF-e and NFC-e) and the headless NFC-e issue
// (RegistroNfce on TelaNfce).  Each caller gathers its values; the reading of
// the answers and of stored XML files and the statements live here.

#include <QByteArray>
#include <QString>

#include <optional>

namespace fiscal {

// The status word of an answer: by the protocol's code first (100/150
// "Autorizado", 101/151/218/420 "Cancelada", 110/205/301/302/303 "Denegada"; 0: none),
// then by the answer's texts; "0" when undetermined.
QString StatusDaResposta(int codigo, const QString& resposta);
// The text between <xMotivo> and </xMotivo>, or empty: the note's own
// (inside infProt) or the event's (inside infEvento) before the batch's.
QString MotivoDaResposta(const QString& resposta);

// The status and environment a stored XML file records, line by line (a
// later line wins): NFC-e codes 100/150, 101/151, 102, 110/205; NF-e codes
// 100, 101, 102, 110; any other "Pendente Autorização".  The environment is
// empty when no tpAmb is found.
void StatusDoArquivo(const QByteArray& xml, bool nfce, QString& status, QString& ambiente);

struct DadosDanfe {
    QString empresa, cliente, tipo /* "NFC" or "NFE" */, notafiscal, numero, ambiente, autorizacao, maquina;
    QString danfe;                  // empty: kept as it is
    std::optional<QByteArray> xml;  // unset: kept as it is
};

// After a send: the record of the key's digits (company and kind) gets the
// XML, status and environment; without one a record is added.
[[nodiscard]] bool GravaDanfeEnvio(const DadosDanfe& d, const QString& digitosChave);
// The movement's first record (of the company when given) gets all the
// values; without one a record is added.
bool GravaDanfeMovimento(const DadosDanfe& d);
// A new record.
bool InsereDanfe(const DadosDanfe& d);

}  // namespace fiscal
