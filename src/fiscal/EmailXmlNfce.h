#pragma once
// The XML of the movement's note e-mailed to the recipient, without a
// window: the sendable record, the body that names the note and the link
// where its authorisation is checked, the XML attached, and the company's
// mail account.  The NFC-e screen's button only calls EnviarEmailXmlNfce.

#include <QByteArray>
#include <QString>

namespace fiscal {

class NotaFiscal;

// Each character as two upper-case hexadecimal digits of its code.
QString TextoHexadecimal(const QString& texto);

// The consultation link of an NFC-e's QR code for the e-mail: the state's
// address, the note's key, environment, recipient (only when it has one),
// emission time, totals and digest, and the SHA-1 of those with the
// security code.  The identifier is the company's `NfceToken` and the code
// its `NfceCSC`, as the issue uses them.
QString MontarLinkQrCode(const QByteArray& xml, const QString& urlConsulta, const QString& idToken, const QString& csc);

// The e-mail's HTML body.
QString CorpoEmailXml(const QString& documento, const QString& serie, const QString& numero, const QString& razaoSocial,
                      const QString& cnpj, const QString& link, const QString& chave, const QString& protocolo);

// The button's action; ends with a message.  True when the e-mail went out.
[[nodiscard]] bool EnviarEmailXmlNfce(NotaFiscal& nota);

}  // namespace fiscal
