#pragma once
// A stored CT-e (`danfecte`) or MDF-e (`danfemdfe`) record with its child
// rows turned into the document model of the fiscal layer: the only place
// where record columns become layout fields.  The desks build before
// sending and before printing; the models then go through the layer's XML
// writer, schema check and signature.

#include "platform/fiscaldoc/DocumentoCte.h"
#include "platform/fiscaldoc/DocumentoMdfe.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Conexao;

namespace fiscal {

// The issuer as the settings page "Dados Emitente" shows it, from the
// company's `empresa` row.
struct EmitenteTransporte {
    QString cnpj, ie, im, razaoSocial, fantasia;
    QString endereco, numero, complemento, bairro;
    QString codigoCidade, cidade, cep, uf, telefone, email;
    QString ufWebService;  // the state whose services are used
    int crt = 3;           // CT-e regime: 1 Simples Nacional (the company's switch), else 3 normal
};
// Empty (cnpj blank) when the company has no row.
EmitenteTransporte CarregaEmitenteTransporte(const QString& empresa, Conexao& conexao);

struct OpcoesCte {
    int formaEmissao = 0;       // "1 = Normal", "4 = EPEC", "5 = Conting. FSDA", "7 = SVC-RS", "8 = SVC-SP"
    int orientacao = 0;         // "Retrato", "Paisagem"
    int ambiente = 2;           // 1 production, 2 homologation
    QString motivoContingencia;
    QDateTime dataHoraContingencia;
    QString verProc = QStringLiteral("Zelvar");
    bool previa = false;        // a blank number and date read as 1 and now (the check before numbering)
    QString urlQrCode;          // the authority's QR address; the build writes infCTeSupl/qrCodCTe from it
};
// The emission code of an index of the CT-e's form group (1, 4, 5, 7, 8).
int TipoEmissaoCte(int formaEmissao);

struct OpcoesMdfe {
    int formaEmissao = 0;       // "Normal", "Contingência"
    int ambiente = 2;
    QString verProc = QStringLiteral("Zelvar");
    bool previa = false;
};

// Why a build stopped before any document existed (the text after the
// user's nickname where the desk adds it).
struct FalhaMontagem {
    QString mensagem;
};

// The model of the stored record; nullopt with the reason in *falha when
// the record is missing (empty reason) or the settings refuse it (a
// contingency form without its reason).
std::optional<cte::Documento> MontaModeloCte(Conexao& conexao, qint64 idCte, const EmitenteTransporte& emitente,
                                             const OpcoesCte& opcoes, FalhaMontagem* falha = nullptr);
std::optional<mdfe::Documento> MontaModeloMdfe(Conexao& conexao, qint64 idMdfe, const EmitenteTransporte& emitente,
                                               const OpcoesMdfe& opcoes, FalhaMontagem* falha = nullptr);

}  // namespace fiscal
