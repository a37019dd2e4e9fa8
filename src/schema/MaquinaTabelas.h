#pragma once
// The workstation's number and the names of its own tables.
//
// VerificaNumeroMaquina establishes NumeroMaquina at start-up (from the local
// table `maq`, else from the single configuration table of earlier versions,
// else by asking the user) and then names the tables; NomesTabelasMaquina
// lower-cases the number, sets TabelaConfigGrl, TabelaCfgrlBlob ... (Globais.h)
// and TabelaImpDup, declares configgrl<n> when it is missing and moves the
// single tables of earlier versions to this machine's tables.

#include <QString>
#include <functional>

// The duplicate print table of this machine, "impdup" + machine number.
inline QString TabelaImpDup = QStringLiteral("impdup");

// The machine chooser ("Escolher Máquina"): sets NumeroMaquina when the user
// picks one.  Unset: no chooser, the number stays empty.
inline std::function<void()> EscolheMaquinaGancho;
// Ends the program at once when the user will not give a machine number.
// Unset: EncerraProcesso(0), the program's normal end.
inline std::function<void()> EncerraProgramaGancho;

[[nodiscard]] bool VerificaNumeroMaquina();
[[nodiscard]] bool NomesTabelasMaquina();
// Drops the leftover working tables ("tmp..." names) of the scratch database
// and of the local database.
void ApagaTemporarios();
