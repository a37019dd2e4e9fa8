#pragma once
// The SQL console's run of one typed statement on the shared, local or
// scratch connection.  Only a user holding the right "systemsql" runs
// anything (checked at every run); every attempt is logged with its
// secrets masked.  Statements on the shared connection are not journalled:
// replication peers do not receive them.

#include <QString>

class Conexao;

enum class PaginaSql { Rede, Local, Tmp };

struct ResultadoComandoSql {
    bool executou = false;  // the statement ran without error
    bool recusado = false;  // the user lacks the right: nothing ran
    QString linhaHistorico; // "(Rede)<statement> [ok]" or "(Rede)<error> [ erro ]"
    QString erro;           // the server's message (secrets masked)
};

// Runs the statement (the whole text, one statement) of the page.  An empty
// text is only logged.  The error of a failing statement is logged in a
// second row, after the row of the attempt.
ResultadoComandoSql ExecutaComandoSql(PaginaSql pagina, const QString& comando);
