#pragma once
// The table registry: three ordered lists binding registered names to the
// declarations of the catalogue (Declaracao.h).
//  - TabelasRede: the shared database's tables, by table name;
//  - TabelasMaquina: the tables of one workstation, mostly "loc\<base>"
//    (the table is <base> + machine number), a few plain names;
//  - TabelasTmp: the scratch database's tables, "tmp\<base>".
// An entry runs whatever declaration the catalogue holds under its name when
// it runs, so schema files may register in any order; an entry whose
// declaration has not been registered runs nothing.

#include <QString>
#include <QStringList>
#include <functional>

// Fills the three lists (and the catalogue, through RegistraEsquemas).
// Calling it again refills them.
void RegistroTabelas();
const QStringList& TabelasRede();
const QStringList& TabelasMaquina();
const QStringList& TabelasTmp();

// Every declaration of the main list, in order; aCada, when given, is told
// each name before its declaration runs.
void CriaTodasTabelas(const std::function<void(const QString& nome)>& aCada = {});
// The declarations of the per-machine entries whose table is missing from
// the local database ("loc\x" is tested as x + machine number, a plain name
// as itself).
void CriaTabelasLocaisMaquina();
// The declarations of the scratch entries whose table is missing from the
// scratch database.
void CriaTabelasTmp();
// Runs the declarations registered for a name as the query routines pass it:
// a shared table's name (any letter case), "loc\<table>" or "tmp\<table>".
// True when some declaration ran.
bool ReestruturaTabela(const QString& nome);
// Declares this month's activity-log table (TabelaLog; formed from the
// server's date when empty) in the shared database.
[[nodiscard]] bool CriaLog();
// "lg" + month + year of the server's date on the shared connection.
QString NomeTabelaLogServidor();
