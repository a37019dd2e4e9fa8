#pragma once
// The activity-log viewer's search: the monthly log tables of a period are
// read with one filtered copy each into a temporary table of the viewer's
// own connection (a temporary table is seen only by the connection that made
// it), which the grid then shows.  Typed filter texts are matched literally:
// quotes, backslashes and the LIKE wildcards "%" and "_" included.

#include <QDateTime>
#include <QString>
#include <QStringList>

class Conexao;

struct FiltroLog {
    QString operacao, usuario, empresa, texto, sistema;
    QString inicio, fim;  // "dd/mm/yyyy hh:mm"; a blank first character: not used
};

// The condition (pieces joined with " and ") and the description the
// listing prints ("Todo o Arquivo" when nothing is filtered).
QString CondicaoLog(const FiltroLog& f, QString* descricao = nullptr);

// The month tables from the start's month while the month's first day is
// before the end: lg<MM><YYYY>.
QStringList TabelasLogPeriodo(const QDateTime& inicio, const QDateTime& fim);

// The operations logged in a month (one distinct query, nothing stored).
QStringList OperacoesDoMes(const QString& tabelaMes);

// Makes the temporary table `resultado` on `privada` (a connection with the
// shared one's settings) and copies into it the matching rows of every month
// of the period; a missing month table is created empty.  The months read,
// in order, go to `lidas`.  False when the result table cannot be made.
bool MontaResultadoLog(Conexao& privada, const QString& resultado, const FiltroLog& f, QStringList* lidas = nullptr);

// The statement of the grid: every row by the sort column ("data" newest
// first), or, after a title click, the first 500 by that column.
QString ConsultaResultadoLog(const QString& resultado, const QString& coluna, bool limitado);

// The operations the viewer offers before any of this month's.
const QStringList& OperacoesConhecidasLog();
