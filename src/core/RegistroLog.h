#pragma once
// The program's own records of what happened:
//  - the monthly activity log lg<MM><YYYY> of the shared database;
//  - the replication journal `sincronia` of the local database, replayed on
//    the peer server by the replication timer;
//  - the open data-quality findings of `sysint`.

#include <QString>

class Conexao;
class Consulta;

// Writes one row of this month's activity log (the month of the server's
// date), creating the table first when it is missing.  An empty (or blank)
// detail writes nothing.  The operation "ERRO" is stored with the user
// "ERRO", silently, and journalled on a replicating machine; any other row
// shows the database error when its insert fails.  Never logs about itself.
void RegistraLog(const QString& operacao, const QString& detalhe, const QString& usuario = QString());

// Appends a statement to the local journal unless its table is one of the
// names of ListaExclusaoSincronia (a comma-separated list, whole names).
// Account statements, temporary and working tables are never journalled
// (DestinoDoDiario, core/Sql.h).  False when the row could not be written
// (logged as "Sincronia"); true when it was, or when the statement has no
// place in the journal.
[[nodiscard]] bool RegistraSincronia(const QString& funcao, const QString& tabela, const QString& campoPesquisa,
                                     const QString& comando, const QString& registroOrigem);
// The same for a statement run on `origem`: inside a transaction the row is
// held until the outermost transaction commits, and dropped when it rolls
// back; it is written just before the commit, and a failure then rolls the
// unit back (its confirma() fails).  Outside a transaction, as above.
[[nodiscard]] bool RegistraSincronia(Conexao& origem, const QString& funcao, const QString& tabela,
                                     const QString& campoPesquisa, const QString& comando,
                                     const QString& registroOrigem);

// A unit whose journal lives on another server than its own records its rows
// on its own server (`sincroniapendente`, committed with it) and turns them
// into journal rows after the commit.  This turns what a kill left recorded
// on `origem` by this workstation into journal rows; run at start, before
// any unit.
void RecuperaDiarioPendente(Conexao& origem);

// Records a data-quality finding in `sysint`, unless the same finding of the
// same record is still open.  The caller owns both queries.
void RegistraMensagemSistema(const QString& area, const QString& empresa, const QString& registro,
                             const QString& detalhe, const QString& numeroErro, Consulta& consultaCatalogo,
                             Consulta& consultaDuplicado);

// Makes sure the activity-log table exists with its `empresa` column (through
// the registry's CriaLogGancho when set).  Checked once per process and
// database.
void GaranteTabelaLog(Conexao& rede, const QString& tabela);
