#pragma once
// The six moves of a contact between the telemarketing list (`climkt`), the
// prospects (`clipot`), the stand-by list (`clistdby`) and the customers
// (`cliente`), and the two rules that keep other tables in step with a
// prospect's name: its deletion and its rename.
//
// Each move writes the target row and deletes the source row in one
// transaction of the shared connection: the contact ends up in exactly one
// list, whatever fails on the way.  Values are copied exactly (quotes and
// backslashes included).

#include <QString>

class Conexao;
class Consulta;

enum class ConversaoContato {
    MarketingParaPotencial,  // climkt → clipot
    MarketingParaStandBy,    // climkt → clistdby
    PotencialParaStandBy,    // clipot → clistdby
    PotencialParaCliente,    // clipot → cliente
    StandByParaPotencial,    // clistdby → clipot
    StandByParaCliente,      // clistdby → cliente
};

// Converts the current row of the source list: posts a pending edit, refuses
// an empty list, asks the question, writes and deletes, logs, re-reads the
// list and offers the visit board.  True when the row was converted.
bool ConverteContato(ConversaoContato conversao, Consulta& origem);

// The statement that writes the target row from the source's current row
// (not for the conversion into a customer from a prospect, which the
// customer rules write).
QString SqlConversao(ConversaoContato conversao, const Consulta& origem);

// The prospect deletion rule, on the connection and inside the caller's
// transaction: a prospect whose name no customer has yet is kept while a
// sale or a service order names it (`numero` receives that document's
// number); its contracts go with it while the installation keeps software
// registers.
enum class ExclusaoPotencial { Excluido, UsadoEmMovimento, Falhou };
ExclusaoPotencial ApagaClientePotencial(Conexao& conexao, const QString& fantasia, qint64 recno,
                                        QString* numero = nullptr);
// The same as a unit of its own with the user's message on a refusal.
bool ExcluiClientePotencial(const QString& fantasia, qint64 recno);
QString MensagemUsadoEmMovimento(const QString& numero);

// A prospect renamed: its open visits and its quotations follow the new
// name, on the connection (inside the caller's transaction).
bool RenomeiaClientePotencial(Conexao& conexao, const QString& antigo, const QString& novo);

// "<business>/<mobile>", the business phone of a contact leaving a list
// that keeps the mobile apart.
QString FonesJuntos(const QString& comercial, const QString& celular);
