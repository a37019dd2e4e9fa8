#pragma once
// Two small tools of the invoice screens' list, without a window:
//  - voiding a range of numbers that will never be issued, checked field by
//    field before anything is sent;
//  - the parties allowed to download a note's XML from the national portal
//    (at most ten CNPJ or CPF, digits only).
// The panels of the NFC-e screen only read their edits into these.

#include "fiscal/ConfiguracaoFiscal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fiscal {

// The voiding panel's fields as typed.
struct PedidoInutilizacao {
    QString ano, modelo = QStringLiteral("65"), serie = QStringLiteral("1"), inicio, fim, motivo;
};
enum class CampoInutilizacao { Nenhum, Ano, Modelo, Serie, Inicio, Fim, Motivo };

// The reason counter: "Caracteres digitados: <n>, ..." with the 15-character minimum.
QString ContadorMotivoInutilizacao(const QString& motivo);

// The checks in their order; the first failing one is told (the user's
// nickname and the text, red) and its field returned; Nenhum when all pass.
CampoInutilizacao VerificaInutilizacao(const PedidoInutilizacao& p);

// Checks, then sends the request of the screen's company and issuer CNPJ;
// the authority's answer comes back in `resposta`.  False after a refusal
// (`foco` names the field) or when the authority could not be asked.  The
// model typed decides whose settings and certificate sign and send it: 55
// the NF-e's, 65 the NFC-e's, whichever screen the panel is on.
[[nodiscard]] bool InutilizarNumeracao(const QString& empresa, const QString& cnpjEmitente, const PedidoInutilizacao& p,
                                       QByteArray& resposta, CampoInutilizacao* foco = nullptr);

// Adds the typed CNPJ or CPF (punctuation dropped) to the list; false after
// the refusal's message.  The same number may be added twice.
bool IncluirAutorizadoXml(QStringList& lista, const QString& texto);

}  // namespace fiscal
