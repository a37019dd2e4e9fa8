#pragma once
// The national NFS-e's service declaration (DPS, layout 1.00) as plain values,
// its XML in the layout's order and the cancellation request (event 101101).
// Every municipality takes the national standard since 2026: the provider
// signs the DPS over infDPS and hands it to the national API, which answers
// with the NFS-e (its 50-digit access key and number) or the rejections.

#include "core/Dinheiro.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace nfsenac {

inline constexpr const char* VersaoLeiaute = "1.00";
inline constexpr const char* Ns = "http://www.sped.fazenda.gov.br/nfse";

struct Endereco {              // endNac: a Brazilian address
    QString cMun, CEP;         // IBGE code (7 digits), CEP (8 digits)
    QString xLgr, nro, xCpl, xBairro;
};

struct Pessoa {
    QString CNPJ, CPF;         // digits; the CNPJ wins when both are set
    QString IM;                // municipal registration
    QString xNome;             // the taker's; the issuing provider's name is the authority's register
    std::optional<Endereco> end;
    QString fone, email;
};

struct Dps {
    int tpAmb = 2;             // 1 production, 2 homologation ("produção restrita")
    QDateTime dhEmi;
    QString verAplic;
    QString serie = QStringLiteral("1");
    qint64 nDPS = 0;           // the RPS number
    QDate dCompet;             // the month of the service
    QString cLocEmi;           // the provider's municipality (IBGE)
    Pessoa prest;
    int opSimpNac = 1;         // 1 not opting, 2 MEI, 3 ME/EPP
    int regApTribSN = 0;       // with 3: 1 all by the Simples ... 3; 0 unset
    int regEspTrib = 0;        // special regime, 0 none
    std::optional<Pessoa> toma;
    QString cLocPrestacao;     // where the service was rendered (IBGE)
    QString cTribNac;          // national service code, 6 digits (item, sub-item, detail)
    QString cTribMun;          // the municipality's own code, 3 digits; empty: none
    QString xDescServ;
    Dinheiro vServ, vDescIncond, vDescCond;
    int tribISSQN = 1;         // 1 taxable, 2 immune, 3 export, 4 not levied
    std::optional<Decimal10> pAliq;  // ISS rate in percent; the authority's when unset
    int tpRetISSQN = 1;        // 1 not withheld, 2 withheld by the taker, 3 by an intermediary
    QString xInfComp;
};

// "DPS" + municipality (7) + kind of registration (1 CPF, 2 CNPJ) + the
// registration (14, a CPF left-padded) + series (5) + number (15).
QString IdDps(const Dps& d);

// The unsigned <DPS> (infDPS with its Id), ready for AssinaXml.
QByteArray GeraXmlDps(const Dps& d);

// The cancellation request of an NFS-e (pedRegEvento, event 101101), unsigned.
struct PedidoCancelamento {
    int tpAmb = 2;
    QString verAplic;
    QDateTime dhEvento;
    QString CNPJAutor, CPFAutor;
    QString chNFSe;            // 50 digits
    int cMotivo = 1;           // 1 error in the issue, 2 service not rendered, 9 other
    QString xMotivo;           // at least 15 characters
};
QByteArray GeraXmlPedidoCancelamento(const PedidoCancelamento& p);

}  // namespace nfsenac
