#pragma once
// The fiscal folders under the program folder.  Folder names keep their case
// on Linux, so every user of a fiscal folder (the start-up list, the schema
// check, the fiscal screens) takes its name from here.

#include <QString>
#include <QStringList>

// The NF-e 4.00 schema package, as installed with the program.
inline QString PastaSchemasNfe() { return QStringLiteral("Schemas/ve400"); }
// The file whose presence says the package is there.
inline QString MarcadorSchemasNfe() { return QStringLiteral("Averb_v1.00.xsd"); }
// The CT-e 4.00 and MDF-e 3.00 schema packages, installed beside it.
inline QString PastaSchemasCte() { return QStringLiteral("Schemas/cte-4.00"); }
inline QString PastaSchemasMdfe() { return QStringLiteral("Schemas/mdfe-3.00"); }
inline QString PastaSchemasNfse() { return QStringLiteral("Schemas/nfse-nacional-1.00"); }
// Authorised CT-e files (the MDF-e ones go to PastaNfe(), under their key).
inline QString PastaCte() { return QStringLiteral("cte"); }
inline QString PastaNfe() { return QStringLiteral("nfe"); }
inline QString PastaNfeBackup() { return QStringLiteral("nfe/Backup"); }
inline QString PastaNfeAutotemp() { return QStringLiteral("nfe/autotemp"); }
inline QString PastaNfeFsda() { return QStringLiteral("nfe/fsda"); }

// The fiscal settings file in the program folder (one section per company);
// the invoice screens write it, the NFC-e readiness check reads it.
inline QString NomeConfiguracaoFiscal() { return QStringLiteral("zelvarnfe.ini"); }
// A company's section of that file: its name, or "monoempresa" without one.
inline QString SecaoConfiguracaoFiscal(const QString& empresa) {
    return empresa.trimmed().isEmpty() ? QStringLiteral("monoempresa") : empresa;
}

// The technical responsible for the program that the notes name (infRespTec:
// CNPJ, contact, e-mail, phone), kept in the section "Geral" of the settings
// file, and the states whose authority refuses a note without it (rejection
// 972; the states of the first schedule of the authorities' technical note
// 2018.005).  Elsewhere it is sent when filled.
inline QString SecaoResponsavelTecnico() { return QStringLiteral("Geral"); }
inline QString ChaveCnpjResponsavelTecnico() { return QStringLiteral("RespTecCNPJ"); }
inline bool UfExigeResponsavelTecnico(const QString& uf) {
    return QStringList{QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("MS"), QStringLiteral("PE"),
                       QStringLiteral("PR"), QStringLiteral("SC"), QStringLiteral("TO")}
        .contains(uf.trimmed().toUpper());
}

// The regime code (CRT) the NF-e and NFC-e carry: the one the fiscal settings
// name for the company, else the company register's regime, whose "Simples
// Nacional" box gives 1 and the normal regime 3.  A Simples Nacional shop
// that never typed the code issues its CSOSN lines as the register says.
inline QString CrtDaNota(const QString& configurado, bool simplesNacional) {
    const QString c = configurado.trimmed();
    if (!c.isEmpty()) return c;
    return simplesNacional ? QStringLiteral("1") : QStringLiteral("3");
}
// The same code for a company, read where the invoice screens read it: the
// settings file in the program folder, else the company's own switch.
QString CrtDaEmpresa(const QString& empresa);

// Whether an issuer of this regime code owes the state of a final consumer
// of another state who pays no ICMS the difference between that state's
// internal rate and the interstate one (the DIFAL, the note's ICMSUFDest
// group and its totals).  The Simples Nacional (CRT 1) does not: the clause
// of the ICMS agreement 93/2015 that charged it is suspended by the supreme
// court (ADI 5464), and the authority's rule 694 asks the group of every
// issuer but CRT 1.  A company over the Simples sub-limit (CRT 2) pays its
// ICMS by the normal regime's rules, and owes it as the normal regime (3)
// does.  Any other code goes on the note as 3, and is judged as 3.
inline bool CrtPartilhaComDestino(const QString& crt) { return crt.trimmed() != QStringLiteral("1"); }

inline QStringList PastasFiscais() {
    return {PastaSchemasNfe(), PastaNfe(), PastaNfeBackup(), PastaNfeAutotemp(), PastaNfeFsda()};
}
