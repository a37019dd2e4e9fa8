#pragma once
// What the CT-e (layout 4.00) and the MDF-e (3.00) require of the values a
// person types or registers, checked on the document built from the record
// before a number is taken.  Every gap is found in one pass and named where
// the desk shows it: the tab (and the sub-tab), the box of a list with its
// row, and the label or column title; values that come from another register
// (the company, the customers, the vehicles) say so.  The schema check that
// follows stays as the last guard of what is written.

#include "fiscal/DocumentosTransporte.h"
#include "fiscal/MontagemTransporte.h"

#include <QDateTime>

#include <QString>
#include <QVector>

class CertificadoA1;
class ClienteTransporte;
class Conexao;

namespace fiscal {

struct LacunaTransporte {
    QString onde;    // the tab path: "Dados › Dados CTe", "Configurações › Dados Emitente", "Lista de documentos"
    QString quadro;  // the box of a list ("Ordens de coleta"), empty for a single field
    int linha = 0;   // the list's row, from 1; 0 for a single field
    QString campo;   // the label or column title as the screen shows it
    QString motivo;  // "em branco", "«X» não está na tabela de cidades do IBGE (UF BA)" ...
    bool doEnvio = false;  // asked by the signature or the send, not by the layout
    // "Ordens de coleta, linha 2, CNPJ: em branco"
    QString texto() const;
};

// The gaps of a CT-e record, on its document built for the check (a blank
// number and date read as 1 and now).  `emitente` is the issuer as the
// company register gave it (its city code as found, even when it is none).
QVector<LacunaTransporte> LacunasCte(Conexao& conexao, qint64 idCte, const cte::Documento& d,
                                     const EmitenteTransporte& emitente, const OpcoesCte& opcoes);
QVector<LacunaTransporte> LacunasMdfe(Conexao& conexao, qint64 idMdfe, const mdfe::Documento& d,
                                      const EmitenteTransporte& emitente);

// What the signature and the send need of the settings that can be known
// before the trip: a certificate that opened (its file and password), still
// valid and of the issuer's CNPJ root, which the authority compares with the
// document's; and the address of the authority's reception for the state,
// the environment and the emission form (its EPEC service in EPEC).
QVector<LacunaTransporte> LacunasAssinaturaEnvio(TipoTransporte tipo, const CertificadoA1& certificado,
                                                 const EmitenteTransporte& emitente, const ClienteTransporte* cliente,
                                                 bool epec, const QDateTime& agora = QDateTime::currentDateTimeUtc());

// The one message of the desk (after the user's nickname): nothing was
// numbered nor sent, then the gaps grouped by tab, in the order found.
QString MensagemLacunas(TipoTransporte tipo, const QVector<LacunaTransporte>& lacunas);

}  // namespace fiscal
