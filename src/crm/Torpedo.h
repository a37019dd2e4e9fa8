#pragma once
// The rules of the SMS composer (TGeralTorpedo): the room left in a message,
// the mobile number it goes to and the queueing in `torpedo` through the
// shared EnfileiraTorpedo.  The ":" that joins the text and the signature is
// a character of the message too, so it is counted.

#include <QString>

// The machine's maximum (smsqtcaracter); blank or 0 is 160.
int MaximoCaracteresSms();
// Characters still available: maximum − ":" − trimmed signature − text.
int RestanteSms(int maximo, const QString& assinatura, const QString& texto);
// The 11 digits of a mobile number (2 of area code, 9 of number), or empty
// after the refusal with the digits padded to 14 characters.
QString CelularSms(const QString& telefone);
// The queued text: as typed, then ":" and the trimmed signature.
QString TextoSms(const QString& texto, const QString& assinatura);

// Where the message comes from and whom it goes to, as the callers hand them.
struct DestinoSms {
    QString tabelaOrigem, campoOrigem, chaveOrigem;
    QString tabelaDestino, campoDestino, chaveDestino, nomeDestino;
    QString assunto, origem;
};
// The checks of queueing, then the queue row; true when queued (and told).
bool EnfileiraSms(const DestinoSms& destino, const QString& celular, const QString& texto);
