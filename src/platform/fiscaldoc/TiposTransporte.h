#pragma once
// What the CT-e (layout 4.00) and the MDF-e (3.00) share: the issuer, addresses,
// transport and cargo units with their seals, vehicles, drivers and toll
// vouchers, and the schema check that names the refused field.

#include "core/Dinheiro.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamWriter>

#include <optional>

namespace transporte {

struct Endereco {
    QString xLgr, nro, xCpl, xBairro;
    QString cMun, xMun, CEP, UF;
    QString cPais, xPais;       // participants of the CT-e only
    QString fone, email;        // the issuer's
};

struct Emitente {
    QString CNPJ, CPF;          // digits
    QString IE, xNome, xFant;
    Endereco endereco;
};

// A cargo unit (infUnidCarga): 1 container, 2 ULD, 3 pallet, 4 other.
struct UnidadeCarga {
    int tpUnidCarga = 1;
    QString idUnidCarga;
    QStringList lacres;
    std::optional<Decimal10> qtdRat;
};

// A transport unit (infUnidTransp): 1 road traction ... 7 other.
struct UnidadeTransporte {
    int tpUnidTransp = 7;
    QString idUnidTransp;
    QStringList lacres;
    QVector<UnidadeCarga> cargas;
    std::optional<Decimal10> qtdRat;
};

struct Proprietario {
    QString CNPJCPF, RNTRC, xNome, IE, UF;
    int tpProp = 0;             // 0 TAC aggregate, 1 TAC independent, 2 other
};

struct Veiculo {
    QString cInt, placa, RENAVAM;
    qint64 tara = 0, capKG = 0, capM3 = 0;
    QString tpProp = QStringLiteral("P");  // CT-e: P own, T third party
    int tpVeic = 0;             // CT-e: 0 traction, 1 trailer
    QString tpRod = QStringLiteral("00");
    QString tpCar = QStringLiteral("00");
    QString UF;
    std::optional<Proprietario> prop;
};

struct Condutor { QString xNome, CPF; };

struct ValePedagio {
    QString CNPJForn, CNPJPg, nCompra;
    Dinheiro vValePed;
};

// The outcome of a schema check: the first refused element names the field.
struct ResultadoConferencia {
    bool valido = false;
    QStringList erros;          // the validator's own words, for the activity log
    QString campo;              // the layout's element name, e.g. "toma4"
    QString versao = QStringLiteral("3.00");  // of the schema file checked against
    // What a person reads: "o documento não passou na conferência do leiaute
    // <versao>. " and the first error in Portuguese, naming its field.
    QString mensagem() const;
};

// The element named in a validator message ("Element '{ns}toma4': ...").
QString CampoDoErro(const QString& erro);

// Validates `xml` against `arquivoXsd`; an unsigned document is not
// refused for its missing Signature (the check runs before signing too).
// With `elemento` set, only the first element of that name is validated, as
// a document of its own (the modals sit in open slots of the main schemas).
ResultadoConferencia ConfereLeiaute(const QByteArray& xml, const QString& arquivoXsd,
                                    const char* elemento = nullptr);
// Both results in one: the first failure wins.
ResultadoConferencia Junta(const ResultadoConferencia& a, const ResultadoConferencia& b);
// A document against its main schema and its road modal's (the `rodo`
// element alone), both files in `pastaSchemas`.
ResultadoConferencia ConfereDocumento(const QByteArray& xml, const QString& pastaSchemas, const QString& principal,
                                      const QString& modal);

// Writer helpers shared by the two layouts.
QString Decimal(Dinheiro v, int casas = 2);
QString Decimal(Decimal10 v, int casas);

// Elements in the layout's order; empty optional values are left out.
class EscritorXml {
public:
    explicit EscritorXml(QByteArray* destino) : w_(destino) {}
    QXmlStreamWriter& w() { return w_; }
    void abre(const QString& nome) { w_.writeStartElement(nome); }
    void fecha() { w_.writeEndElement(); }
    void campo(const QString& nome, const QString& valor) { w_.writeTextElement(nome, valor); }
    void opcional(const QString& nome, const QString& valor) {
        if (!valor.isEmpty()) campo(nome, valor);
    }
    void numero(const QString& nome, qint64 v) { campo(nome, QString::number(v)); }
    void lacres(const QString& grupo, const QStringList& numeros);

private:
    QXmlStreamWriter w_;
};

// The opening both layouts share: the declaration when asked, the root in
// the layout's namespace, and the signed group with its version and Id.
void AbreDocumento(EscritorXml& x, bool declaracao, const QString& raiz, const QString& ns, const QString& grupo,
                   const char* versao, const QString& id);
// Closes what AbreDocumento opened.
void FechaDocumento(EscritorXml& x);

// emit: the issuer, with its e-mail (MDF-e) or without (CT-e); the CT-e 4.00
// closes it with the tax regime (CRT 1 Simples Nacional ... 3 normal), which
// the MDF-e has no place for (crt 0: not written).
void EscreveEmitente(EscritorXml& x, const Emitente& e, bool comEmail, int crt = 0);
// One autXML per reader: CPF (11 digits) or CNPJ.
void EscreveAutXml(EscritorXml& x, const QStringList& documentos);

// infUnidTransp with its seals and cargo units (the same in both layouts).
void EscreveUnidadeTransporte(EscritorXml& x, const UnidadeTransporte& u);

}  // namespace transporte
