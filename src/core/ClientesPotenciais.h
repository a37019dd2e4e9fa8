#pragma once
// Turning a prospect into a customer, opening a support contract for a new
// customer (ZELVARCASTELLANY, where the program keeps its own customers'
// contracts) and turning the user's unread project attachments and
// attendances into organizer notices.
//
// The conversion is split so that a screen can wrap it in a unit of its own:
// VerificaClientePotencial shows every failed check and writes nothing;
// GravaClientePotencial writes the customer (and, in ZELVARCASTELLANY, its
// contract) on the connection it is given and shows nothing.  ValidaCliente
// does both.

#include <QString>

class Conexao;
class Consulta;

// The checks of the mandatory-field options and of the duplicates, on the
// prospect's current row: one message per failed check; true when all pass.
bool VerificaClientePotencial(const Consulta& prospecto);
// Writes the prospect's current row as a new customer in one transaction on
// the connection (joining the caller's transaction when one is open); the
// new id is the highest plus one, taken under a server lock that lasts until
// the outermost transaction ends.  No message: false on failure (the
// connection's erro() tells why).  `idCliente` receives the new id.
bool GravaClientePotencial(const Consulta& prospecto, Conexao& conexao, qint64* idCliente = nullptr);
// The checks, then the write on the shared connection; true when converted.
bool ValidaCliente(const Consulta& prospecto);

// Opens the support contract of a customer that has none: number "nnnn/yy"
// following the highest one, a year from today, "Ouro", "FECHAMENTO".  The
// occasion and the days are the callers' ("FECHAMENTO DE CONTRATO", "0").
// False only when the contract could not be written.
bool IncluiContratoCliente(const QString& ocasiao, const QString& cliente, const QString& dias, const QString& empresa,
                           const QString& vendedor);
// The same on a given connection, without the activity log: the number is
// taken under a server lock held until the outermost transaction ends, so two
// stations never give the same number.  `numero` receives the number
// (empty when the customer already had a contract).
bool IncluiContratoClienteEm(Conexao& conexao, const QString& cliente, const QString& empresa, const QString& vendedor,
                             QString* numero = nullptr);

// The logged user's unread project-step attachments and unread attendance
// progress rows become notices in this workstation's notice table; one
// notice per attachment and per progress row, however often it is called.
void GeraAvisosOrganizador();
