#pragma once
// The MDF-e (model 58) of layout 3.00 as plain values, and its XML in the
// layout's element order with the road modal.  The RNTRC and the toll
// vouchers go into the road modal's ANTT group; the CIOT stays in the model,
// since the layout takes it only with the contractor's CPF or CNPJ, which
// the records do not hold.

#include "core/Dinheiro.h"
#include "platform/fiscaldoc/TiposTransporte.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

namespace mdfe {

inline constexpr const char* VersaoLeiaute = "3.00";

using transporte::UnidadeTransporte;

struct Municipio { QString cMun, xMun; };

struct Identificacao {
    int cUF = 0;
    int tpAmb = 2;
    int tpEmit = 1;             // 1 transport provider, 2 own cargo
    int mod = 58;
    int serie = 1;
    qint64 nMDF = 0;
    int cMDF = 0;
    int modal = 1;              // 1 road, 2 air, 3 waterway, 4 rail
    QDateTime dhEmi;
    int tpEmis = 1;             // 1 normal, 2 contingency
    int procEmi = 0;
    QString verProc;
    QString UFIni, UFFim;
    QVector<Municipio> carregamento;   // infMunCarrega
    QStringList percurso;              // infPercurso/UFPer
    QDateTime dhIniViagem;
};

struct VeiculoTracao {
    transporte::Veiculo veiculo;
    QVector<transporte::Condutor> condutores;
};

struct Rodoviario {
    QString RNTRC;
    QString CIOT;               // model only (see above)
    QVector<transporte::ValePedagio> valePed;
    std::optional<VeiculoTracao> tracao;
    QVector<transporte::Veiculo> reboques;
};

// A key of an unloading place with its transport units.
struct DocumentoDescarga {
    QString chave;
    QVector<UnidadeTransporte> unidades;
};

struct Descarga {
    Municipio municipio;
    QVector<DocumentoDescarga> ctes, nfes;
};

struct Totais {
    int qCTe = 0, qNFe = 0;     // written when above 0
    std::optional<Dinheiro> vCarga;
    QString cUnid = QStringLiteral("01");   // 3.00: 01 kg, 02 t
    std::optional<Decimal10> qCarga;
};

struct Documento {
    Identificacao ide;
    transporte::Emitente emitente;
    Rodoviario rodo;
    QVector<Descarga> descargas;
    Totais tot;
    QStringList lacres;
    QStringList autXML;
    QString infAdFisco, infCpl;
};

QString ChaveDocumento(const Documento& d);

// The unsigned <MDFe> element (infMDFe with Id "MDFe" + key).
QByteArray GeraXmlMdfe(const Documento& d, bool declaracao = true);

// mdfe_v3.00.xsd and, on its own, the road modal (mdfeModalRodoviario_v3.00.xsd).
transporte::ResultadoConferencia ValidaXmlMdfe(const QByteArray& xml, const QString& pastaSchemas);

}  // namespace mdfe
