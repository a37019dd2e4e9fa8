#pragma once
// The payment receipt and the promissory notes of a document's instalments,
// drawn as plain pages of the band report (no page template): what the sales
// screen's finance buttons print.

#include <QDate>
#include <QString>

#include <vector>

class Relatorio;

namespace TReciboNovo {
// Lays out the receipt of the finance rows marked in the workstation's marks
// table (TabelaMarca, scratch database) for the partner: a payable ("1",
// "3") is paid to a supplier (`fornec`), anything else received from a
// customer (`cliente`, else a seller of `vendedor`).  False, after a message,
// when the partner is not registered or nothing is marked.
bool PreparaRecibo(Relatorio& relatorio, const QString& parceiro, const QString& tipo);
// The receipt laid out and shown in the preview.
bool MontaRecibo(const QString& parceiro, const QString& tipo);
}  // namespace TReciboNovo

// One note per instalment of a document.
struct NotaPromissoria {
    QString numero;           // the instalment's document ("VN-.../24-F01")
    QString emitente, documentoEmitente, enderecoEmitente;
    QString empresa;          // the payee, the company's full name
    QString documentoEmpresa, enderecoEmpresa;
    QDate vencimento, dataDocumento;
    QString dia, mes, ano;    // of the due date: "05", "Março", "2024"
    double valor = 0;
    QString extenso;          // the value in words
};

namespace TRelNotaPromissoria {
// The notes of the instalments of `numero` (the document itself or its
// instalments "numero-…" of the company, every company when empresa is
// empty; receivables "2" and "4", in due-date order).  The payee is the
// company's row (empresa.descricao), or configgeral without a company.
std::vector<NotaPromissoria> MontaNotaPromissoria(const QString& empresa, const QString& numero);
// The notes as pages, two to a page.
void PreparaNotas(Relatorio& relatorio, const std::vector<NotaPromissoria>& notas);
// Laid out and sent to the current printer (or its preview with "V").
bool ImprimeNotaPromissoria(const std::vector<NotaPromissoria>& notas, const QString& modo = QStringLiteral("P"));
}  // namespace TRelNotaPromissoria

// Installs the two as the sales screen's printers (MontaReciboGancho and
// NotaPromissoriaGancho of movement/FinanceiroMovimento.h), which reach them
// without including this header.
void RegistraTelasRecibos();
