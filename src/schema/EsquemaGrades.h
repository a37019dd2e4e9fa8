#pragma once
// The tables that detail a product's stock beyond its balance: the grid
// dimensions `GradeDesc1` and `GradeDesc2`, the variants `Grade` and the grid
// quantities of each movement line `grademovimento`; the kits `kit`; serial
// numbers bought (`seriecp`), sold (`serievn`) and on hand (`serie`); batches
// with their expiry dates `Validade`; the balance snapshot of the stock
// recount `saldohst` and the work table of the transfer between companies
// `transfere`.  All live in the shared database; registry keys are the
// table names in lower case.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesGrades();

// grademovimento: an existing table without rows is made afresh, in the
// declared column order; one with rows keeps them and gains what it lacks.
[[nodiscard]] bool CriaGradeMovimento();
// The transfer screen runs it when it opens on an old table and after
// dropping the table at every capture.
[[nodiscard]] bool CriaTransfere();

void RegistraEsquemaGrades();
