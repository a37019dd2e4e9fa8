#pragma once
// The content checks a tax authority makes on an NF-e or NFC-e before it
// authorises it, written from the published rules and read from the XML
// itself (never through the program's own reader), so that the stand-in of
// the authority refuses what the real one refuses and a test can put a note
// that is never sent (an offline NFC-e) through the same checks:
//
//   502 the access key is not the concatenation of its fields, or its check digit is wrong
//   897 the key's numeric code is the note's number or a run (11111111, 12345678)
//   570 an emission form the service does not take (SVC only at its SVC, 9 only for the NFC-e)
//   556/557 contingency fields with the normal form / missing in a contingency form
//   531 532 533 534 the note's ICMS and ICMS-ST bases and values against the items' sums
//   564 535 537 610 the items' products, freight and discounts and the note's total
//   715 an NFC-e of another purpose than the normal one
//   865 866 869 the NFC-e's payments below the total, above it without change, a wrong change
//   464 the NFC-e's QR code whose hash (online or offline form) is not the one of its data
//   972 a state that requires the technical responsible without it
//   731 732 733 an item's CFOP against the operation's destination (idDest)
//   772 773 the destination against the states, save a place of delivery or withdrawal that makes it so
//   694 695 an interstate sale to a final consumer who pays no ICMS without the destination's share, another with it
//   815 799 800 the share's value against its rates, the note's totals against the items'
//   321 254 a return or a complementary note without a referenced document
//   383 600 a Simples Nacional item's CSOSN on an NFC-e, or on an NF-e to a recipient who pays no ICMS

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

struct RegrasAutoridadeTeste {
    // The taxpayers' security codes (CSC) by their identifier, as the state registered them.
    QHash<int, QString> csc{{1, QStringLiteral("ABCDEF0123456789")}};
    // The states whose authority refuses a note without infRespTec.
    QStringList ufsResponsavelTecnico{QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("MS"),
                                      QStringLiteral("PE"), QStringLiteral("PR"), QStringLiteral("SC"),
                                      QStringLiteral("TO")};
    // 0: a state's own authority; 6 or 7: the virtual contingency service
    // (SVC-AN, SVC-RS) that takes only notes of that emission form.
    int contingencia = 0;
};

struct RejeicaoAutoridadeTeste {
    int cStat = 0;  // 0: every check passed
    QString motivo;
    bool aceita() const { return cStat == 0; }
};

// The checks on one NFe element (or a nfeProc, or any text holding one
// NFe), in the authority's order; the first that fails is answered.
RejeicaoAutoridadeTeste ConfereRegrasNota(const QByteArray& xml, const RegrasAutoridadeTeste& regras = {});
