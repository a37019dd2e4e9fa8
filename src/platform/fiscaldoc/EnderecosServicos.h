#pragma once
// The tax authorities' service addresses as the program ships them: tables
// of data under <program folder>/WebServices (installed from
// resources/fiscal-webservices), so that a new installation reaches its
// state's authority without anyone typing an address, and a changed address
// is a changed line, not a new build.
//
//   authorizers.tsv        model, uf, authorizer   which authority serves a state
//   webservices.tsv        model, authorizer, environment, service, operation, version, url
//   nfce-consult-urls.tsv  environment, uf, url    the NFC-e "urlChave" printed under the QR code
//   contingency.tsv        model, uf, authorizer   the contingency authority (SVC) of a state
//
// A state served by a shared authority may still have rows of its own (its
// NFC-e QR-code address is the state's): the state's row wins over its
// authorizer's.  In contingency only the contingency authority's rows count —
// a document of that mode sent to the normal authority would be refused there.
//
// Models: 55 NF-e, 65 NFC-e, 57 CT-e, 67 CT-e OS, 58 MDF-e (and 64 GTV-e as the
// table has it).  Services are the table's names ("NfeAutorizacao",
// "RecepcaoEvento", "CteRecepcao", "MDFeRecepcaoSinc", ...).

#include <QHash>
#include <QString>

// One service address as the table gives it.
struct EnderecoServicoFiscal {
    QString autorizador;  // whose row it is: the state itself, SVRS, SVAN, SVCAN, AN ...
    QString operacao;     // the WSDL operation ("NFeAutorizacao4")
    QString versao;       // the message version the service takes ("4.00", "1.00")
    QString url;
    bool encontrado() const { return !url.isEmpty(); }
};

class EnderecosServicos {
public:
    // Reads the tables of the folder.  authorizers.tsv and webservices.tsv
    // must be there; the other two may be missing (their answers are then
    // empty).  A table with a missing column or a short line is refused whole,
    // with the file and line in erro(): half an address list would send notes
    // to the wrong place without anyone noticing.
    static EnderecosServicos carrega(const QString& pasta);

    bool carregado() const { return carregado_; }
    QString erro() const { return erro_; }
    QString pasta() const { return pasta_; }

    // The authority that serves the state for the model ("SVRS" for an NFC-e
    // of Santa Catarina, "SP" for one of São Paulo); with contingencia the
    // contingency authority ("SVCAN", "SVCRS"), empty when the model has none
    // (the NFC-e and the MDF-e have offline contingency only).
    QString autorizador(int modelo, const QString& uf, bool contingencia = false) const;

    // The address of one service for a state (or a shared authority's own
    // letters, "AN" for the national environment) in an environment (1
    // production, 2 homologation).  Not found: encontrado() is false.
    EnderecoServicoFiscal endereco(int modelo, const QString& uf, int ambiente, const QString& servico,
                                   bool contingencia = false) const;

    // The NFC-e look-up address printed for the buyer (urlChave).
    QString urlConsultaNfce(const QString& uf, int ambiente) const;

private:
    bool carregado_ = false;
    QString erro_, pasta_;
    QHash<QString, QString> autorizadores_, contingencias_, consultasNfce_;
    QHash<QString, EnderecoServicoFiscal> enderecos_;
};

// The folder of the shipped tables: "WebServices" under the program folder,
// unless DefinePastaEnderecosServicos named another (the tests point it at the
// project's copy).
QString PastaEnderecosServicos();
// Answers the folder named before (empty: none was).
QString DefinePastaEnderecosServicos(const QString& pasta);

// The tables of PastaEnderecosServicos(), read once and again whenever the
// folder or one of its files changed; safe to call from any thread.
EnderecosServicos EnderecosServicosPadrao();
