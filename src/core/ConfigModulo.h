#pragma once
// The module option switches (ConfigModulo in Globais.h), loaded once per
// group: at login "todos" and then the active system's group, and "cliente"
// when the customer register opens.  The group name is compared exactly
// ("Todos" loads nothing).  Every network switch costs one query of the
// option rows (cfblob); machine switches come from this workstation's
// enabled option list.

#include <QString>

void CarregaConfigModulo(const QString& grupo);

// The state of one network option: its cfblob row says "T".
bool OpcaoRedeAtiva(const QString& nome);
// The state of one per-machine option: the lower-cased key is in the enabled
// list of FormProceda.
bool OpcaoMaquinaAtiva(const QString& nome);
