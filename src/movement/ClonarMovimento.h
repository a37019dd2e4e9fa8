#pragma once
// A copy of a movement under a fresh number of its kind: the header and every
// line (removed ones included, still removed), written straight into the
// tables, so the copy moves no stock and has no receivables, serials or grid
// rows.  The number is drawn before the unit; the unit locks the source
// header, checks it is still there, writes header, lines and total, and
// commits once.
#include <QString>
#include <functional>

// The number code and counter group of a kind name; false for a kind that
// has none (the "Teste" kind among them), which cannot be cloned.
bool CodigoClonar(const QString& tipoNome, QString* codigo, QString* grupo);

// Opens the source and, in mode "N", asks ", deseja clonar <kind> ?" and
// clones on "SIM".  Returns the new number, empty when nothing was written.
QString ExibirClonar(const QString& tipoNome, const QString& tabela, const QString& tabelaDetalhe,
                     const QString& empresa, const QString& numero, const QString& modo);

// Writes the copy; `data` ("dd/mm/yyyy"), when given, replaces the source's
// date.  In mode "N" the outcome is told.  Returns the new number, empty when
// nothing was written.
QString ExecutarClonar(const QString& tipoNome, const QString& empresa, const QString& numero, const QString& tabela,
                       const QString& tabelaDetalhe, const QString& modo, const QString& data = QString());

// Asked at fixed points of the unit ("cabecalho", "linha"); false gives the
// copy up there.  For tests that break a copy midway.
inline std::function<bool(const QString& etapa)> EtapaClonarGancho;
