#pragma once
// The tables of one workstation: the per-machine tables of the local
// database, the machine's configuration row `configgrl<n>` with its option
// switches `cfgrlblob<n>`, the version table `configversao` and `maq`.
//
// Where they live: every per-machine table is in the local database, on the
// ZelvarLocal connection, including `petservico<n>`, `ajustepreco<n>` and
// `ondrelalerta<n>`: their users open them on the local connection and the
// move from the single tables of earlier versions tests them there.  The
// duplicate print table is `impdup<n>` (TabelaImpDup, set with the other
// per-machine names).

#include <QString>
#include <QStringList>
#include <functional>

struct DeclaracaoTabela;

// Declarations held as data, by registry key ("loc\ajuste", "maq" ...).
const DeclaracaoTabela& DeclaracaoConfigGrl();
const DeclaracaoTabela& DeclaracaoCfgrlBlob();

// configgrl<n>: declares it, moving the single configgrl/cfgrlblob of an
// earlier version to this machine's tables, then writes its first row.
[[nodiscard]] bool CriaConfigMaq();
// cfgrlblob<n> (or whatever TabelaCfgrlBlob names): declares it and, when
// empty, fills one row per option line (the old option text of configgrl<n>
// when it has one, else the per-machine catalogue ConfigBaseLocal).
[[nodiscard]] bool CriaMaqCfGrlBlob();
// The first row of configgrl<n> and its defaults.
[[nodiscard]] bool EfetivaCriacaoConfigLocal();
// maq: declares it and appends a row with NumeroMaquina.
[[nodiscard]] bool CriaMaq();
// configversao: in the local database (local true) or the shared one; a first
// empty row when the table has none.
[[nodiscard]] bool CriaConfigVersao(bool local);

// Run after the option rows are first written; the option catalogue check
// (new keys added, dropped keys removed) plugs in here.
inline std::function<bool()> VerificaConfiguracaoLocalNovaGancho;

// One option row parsed from a catalogue or old option line.
struct LinhaOpcao {
    QString configuracao, nome, principal, secundario, terciario, quaternario, mobile, status;
};
// doCatalogo: the status is the text between "/" and "\" of the line; else
// "T" when the line holds "[T]", "F" otherwise.
LinhaOpcao InterpretaLinhaOpcao(const QString& linha, bool doCatalogo);
