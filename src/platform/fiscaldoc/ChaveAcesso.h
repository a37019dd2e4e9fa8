#pragma once
// The access key of the NF-e family (NF-e, NFC-e, CT-e, MDF-e): 44 digits,
// the last one a modulo-11 check digit over the other 43.

#include <QDate>
#include <QString>

struct PartesChaveAcesso {
    int cUF = 0;          // IBGE state code
    QDate emissao;        // year and month go in as AAMM
    QString cnpjCpf;      // digits of the issuer (a CPF is padded to 14)
    int modelo = 55;
    int serie = 0;
    qint64 numero = 0;    // nNF
    int tpEmis = 1;
    int codigoNumerico = 0;  // cNF, 8 digits
};

// The check digit of a digit string: weights 2 to 9 from the right, again
// from 2 after 9; a remainder of 0 or 1 gives 0, any other 11 - remainder.
// -1 when the text holds anything but digits or is empty.
int DigitoModulo11(const QString& digitos);

// The 44 digits; empty when a part does not fit its width.
QString MontaChaveAcesso(const PartesChaveAcesso& partes);

// 44 digits whose last one is the check digit of the other 43.
bool ChaveAcessoValida(const QString& chave);

// The key's numeric code (cNF) the authorities take: from 0 to 99999999,
// not the document's own number (both read as eight digits) and not a run
// of one digit repeated nor of digits rising or falling one by one
// (11111111, 12345678, 98765432); the authorities refuse those, since a
// code anyone can guess protects nothing.
bool CodigoNumericoValido(qint64 codigo, qint64 numero);
// A code drawn at random from the system's source that CodigoNumericoValido
// takes for the number.
int SorteiaCodigoNumerico(qint64 numero);

// "NFe" + key: the Id of infNFe.
inline QString IdNfe(const QString& chave) { return QStringLiteral("NFe") + chave; }

// The key in groups of four digits separated by a blank, as the DANFE prints it.
QString ChaveEmGrupos(const QString& chave);
