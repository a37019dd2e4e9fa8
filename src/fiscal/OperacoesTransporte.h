#pragma once
// The web-service operations of the CT-e and MDF-e desks on a stored record:
// send (numbering, build, schema check, signature, batch and receipt),
// consultation, cancellation, the MDF-e's closing and the open-manifest
// query.  Each one updates the record's status (`autorizacao`, `ambiente`,
// the key and the XML columns) and returns what the desk shows; the desk
// shows it, logs errors and offers the printout.

#include "fiscal/DocumentosTransporte.h"
#include "fiscal/MontagemTransporte.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/ServicosTransporte.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Conexao;

namespace fiscal {

// Everything an operation needs besides the record.
struct ContextoTransporte {
    TipoTransporte tipo = TipoTransporte::CTe;
    Conexao* conexao = nullptr;
    EmitenteTransporte emitente;
    OpcoesCte cte;
    OpcoesMdfe mdfe;
    int versaoDf = 1;                 // MDF-e: 0 "1.00" (no longer accepted), 1 "3.00"
    CertificadoA1 certificado;
    const ClienteTransporte* cliente = nullptr;
    QString pastaSchemas;             // the package of this kind
    QString pastaPrograma;            // cte/ and nfe/ files go under it
    // Told each step of a send (the desk's progress window); may be empty.
    std::function<void(const QString& passo)> progresso;
};

// The client of the settings: the kind, the issuer's state, the environment
// and (CT-e) the emission form; the certificate of the context.
ClienteTransporte ClienteDoContexto(const ContextoTransporte& contexto);

// A registered event as its printout shows it.
struct EventoImpressao {
    TipoTransporte tipo = TipoTransporte::CTe;
    QString tpEvento;                 // "110111" cancellation, "110112" closing, "110113" EPEC
    QString chave, cnpj;
    QString nProtDocumento;           // the document's authorisation
    QString nProtEvento;              // the event's registration
    QDateTime dhEvento, dhRegistro;
    int tpAmb = 0, cStat = 0;
    QString xMotivo;
    QString xJust;                    // cancellation
    QDate dtEnc;                      // closing: date, state and municipality
    int cUFEnc = 0;
    QString cMunEnc;
};
// "Cancelamento", "Encerramento", "EPEC".
QString DescricaoEventoTransporte(const QString& tpEvento);

struct ResultadoTransporte {
    bool ok = false;
    QString titulo = QStringLiteral("Atenção");
    QString mensagem;                 // after the user's nickname when it starts with ","
    int largura = 0;                  // the message window's width; 0 its own (a list of gaps is shown wide)
    QString autorizacao;              // the status written, empty when unchanged
    bool ofereceConsulta = false;     // a send refused because the record is authorised
    RetornoTransporte retorno;
    QByteArray xmlAutorizado;         // send: the processed document
    std::optional<EventoImpressao> evento;  // the event, when the authority registered it
};

// "Autorizado"/"Cancelado"/"Encerramento" for a consultation's status code;
// empty for any other.
QString StatusDaConsulta(int cStat);

// Send of the record: refused without touching it when it is already
// authorised (the desk offers the consultation), in FSDA, with the MDF-e's
// version 1.00, in EPEC for a CT-e other than a normal one, or when the
// schema refuses the document or its EPEC (the field is named in Portuguese,
// the validator's own words go to the activity log); only then is a number
// taken (a blank `nf`) and the date set (a blank `emissao`).  Authorised:
// "Autorizado", the processed XML stored and written; refused or not
// answered: "Pendente" when it had no status, the number kept for the next
// send.  In EPEC the signed CT-e is stored and only its EPEC is sent, to
// the contingency authority; registered, the record stays "Pendente", the
// result is ok (the DACTE may be printed) and the next send, in any form but
// the SVCs, delivers that stored document to the state's authority.
ResultadoTransporte EnviaTransporte(const ContextoTransporte& contexto, qint64 id);

ResultadoTransporte ConsultaTransporte(const ContextoTransporte& contexto, qint64 id);

// The cancellation event; a reason under 15 characters is refused before
// anything is sent.  Registered (or refused as a duplicate event): "Cancelado".
ResultadoTransporte CancelaTransporte(const ContextoTransporte& contexto, qint64 id, const QString& motivo);

// MDF-e: the closing event from the authorised XML (its first unloading
// municipality); registered, answered 132, or refused as a duplicate:
// "Encerrado".
ResultadoTransporte EncerraMdfe(const ContextoTransporte& contexto, qint64 id);

// MDF-e: the open-manifest query.  Each manifest listed is offered in its
// own closing: `pergunta` answers whether to close it, `entrada` asks the
// state and the municipality (nullopt: cancelled, which ends the whole
// operation).  A closed manifest stored here becomes "Encerrado".
struct DialogosNaoEncerrados {
    std::function<bool(const QString& texto)> pergunta;
    std::function<std::optional<QString>(const QString& titulo, const QString& rotulo, const QString& inicial)> entrada;
    // Told each closing the authority registered (the desk offers its printout).
    std::function<void(const EventoImpressao&)> registrado;
};
struct ResultadoNaoEncerrados {
    bool cancelado = false;           // an input box was cancelled
    QStringList linhas;               // what the desk shows at the end
    QStringList encerradas;           // keys closed
    RetornoTransporte consulta;
};
ResultadoNaoEncerrados ConsultaNaoEncerrados(const ContextoTransporte& contexto, const DialogosNaoEncerrados& dialogos);

// The printout's flags from the stored status: the CT-e cancelled when
// "Cancelado"; the MDF-e cancelled when "Cancelado", else closed when
// "Encerrado" or "Encerramento" (what a consultation stores).
struct MarcasImpressao {
    bool cancelado = false;
    bool encerrado = false;
};
MarcasImpressao MarcasDaImpressao(TipoTransporte tipo, const QString& autorizacao);

// What the DACTE or DAMDFE draws: the record's document (a blank number
// and date read as for the check before sending), the stored key and the
// authorisation protocol of the stored XML (none before authorisation).
struct ImpressaoTransporte {
    std::optional<cte::Documento> cte;
    std::optional<mdfe::Documento> mdfe;
    QString chave, nProt;
    QDateTime dhRecbto;
    QString qrCode;                   // CT-e: the stored document's qrCodCTe (the model's before authorisation)
    MarcasImpressao marcas;
    QString mensagem;                 // why there is nothing to print
};
ImpressaoTransporte PreparaImpressao(const ContextoTransporte& contexto, qint64 id);

}  // namespace fiscal
