#pragma once
// The approximate tax burden table (IBPT) of a state, kept in the
// workstation's local database for the consumer documents: the published
// table file is fetched when missing or older than 180 days and loaded when
// the local table is empty or a new file came.
//
// A new file replaces the old one only once it has been read whole; the
// table is loaded into a side table and swapped in when complete, so a failed
// fetch or read leaves the file and the table as they were.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct LinhaIbpt {
    QString codigo, ex, tabela, descricao;
    double nacional = 0, importado = 0, estadual = 0, municipal = 0;
};

// The table file of a state: "TabelaIBPTax" + state + "15.1.B.csv".
QString ArquivoTabelaIbpt(const QString& uf);
// Reads the published semicolon-separated layout (a heading line, then code;
// exception; kind; description; national; imported; state; municipal; ...).
// False when the file cannot be read or holds no row.
bool LeTabelaIbpt(const QString& caminho, QList<LinhaIbpt>* linhas);
// The insert statements of the rows into `tabela`: the first holds rows 0 to
// 500, then 500 rows each, the last the rest.  A description's "'" becomes
// a double quote; an empty exception is null.
QStringList ComandosCargaIbpt(const QList<LinhaIbpt>& linhas, const QString& tabela = QStringLiteral("ibptax"));

// The fetch from the update server into a folder; tests put a double here.
// Unset: BaixaArquivo without asking.
inline std::function<bool(const QString& pastaLocal, const QString& caminhoRemoto, const QString& arquivo)>
    BaixaTabelaIbptGancho;

// Keeps the state's table fresh (see above).  False when the file could not
// be read or the table not loaded (shown by the executor); the table in use
// then stays.
[[nodiscard]] bool AtualizarTabelaIbpt(const QString& uf);

// Plugs AtualizarTabelaIbpt into the per-machine configuration loader.
void InstalaTabelaIbpt();
