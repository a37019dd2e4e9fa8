#pragma once
// Bringing the replication server's data down to a replicating workstation.
//
// CargaEstoqueServidor copies the products (`estoque`) of the logged company
// that changed on the server since the last load, row by row; CargaServidor
// runs that copy, then dumps the listed tables from the server with
// mariadb-dump and loads the dump into this machine's shared database with
// the mariadb client.  Both tools run without a shell and with the accounts
// in 0600 option files, never on the command line; their exit codes decide
// whether the load succeeded.  Dump and option files stay in the program's
// private folder and are removed when the load ends, however it ends.
//
// A load is refused while this workstation still has journal rows of any of
// the listed tables waiting for the server: loading then would overwrite
// local changes before they reached the server.

#include <QString>
#include <QStringList>

struct ResultadoProcesso;

// The folder of a load's dump and option files: <program folder>/cargaservidor,
// only its owner may enter (0700).  Empty when it cannot be made so.
QString PastaCargaServidor();
// Removes what a load killed halfway left there (and the dump that earlier
// versions left in internet/); run at the program's start.
void LimpaRestosCargaServidor();

// The marker of the last product load ("cargadedados.ini" in the program
// folder, section "estoque": "horaultimacarga", "qtdeitens").
QString ArquivoMarcaCarga();

// The command-line tools; tests may point them elsewhere.
inline QString ProgramaDumpMariaDb = QStringLiteral("mariadb-dump");
inline QString ProgramaClienteMariaDb = QStringLiteral("mariadb");
// A tool's path (an absolute path as it is, a bare name through PATH), or
// empty when it is not installed.
QString LocalizaFerramenta(const QString& programa);
// What a tool said about its failure: its standard error, else why it did
// not run.
QString SaidaDe(const ResultadoProcesso& r);

// The table names of a load list (" grupo subgrupo ..."), in order; a name
// that is not a plain identifier is left out.
QStringList TabelasDaCarga(const QString& tabelas);

// Copies the changed products.  True when the server could be reached and
// every row was written; the marker is moved forward only then.
bool CargaEstoqueServidor();

// The whole load.  True only when replication is on, nothing of the listed
// tables is pending in the journal, the product copy, the dump and the
// import all succeeded.  The caller stamps the load time on true.
bool CargaServidor(const QString& tabelas);
