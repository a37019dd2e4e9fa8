#pragma once
// The QR code of the NFC-e (version 2 of the text): the consultation address
// of the state followed by "?p=" and the parameters, closed by the SHA-1 of
// the parameters with the taxpayer's security code (CSC) appended.  The
// offline form adds the day of emission, the total and the signature's digest,
// so that a note printed before authorisation can still be checked.

#include <QDateTime>
#include <QImage>
#include <QString>

struct DadosQrCodeNfce {
    QString urlConsulta;   // the state's QR address, without "?p="
    QString chave;         // 44 digits
    int tpAmb = 2;
    QString idToken;       // CSC identifier (`NfceToken`), leading zeros dropped in the text
    QString csc;           // the code itself (`NfceCSC`); only hashed, never printed
    // offline (tpEmis 9) only:
    bool offline = false;
    QDateTime dhEmi;
    QString vNF;           // "123.45"
    QString digestValue;   // base64 DigestValue of the signed note
};

// The full text of the QR code.  Empty when the key, identifier or code is missing.
QString TextoQrCodeNfce(const DadosQrCodeNfce& dados);

// The QR code drawn by zint, black modules on white, `escala` pixels each;
// a null image when zint refuses the text.
QImage DesenhaQrCode(const QString& texto, int escala = 4);
// The access key's bar code of the page DANFE (Code 128), the modules'
// height given; a null image when zint refuses the text.
QImage DesenhaCodigoBarras128(const QString& texto, int alturaModulos = 30);
