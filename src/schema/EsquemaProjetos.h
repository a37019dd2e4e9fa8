#pragma once
// Projects with their steps, attachments, notes, debugging rounds,
// occurrences, scripts, step types and origins; the scrum tables; the
// collection desk's contacts (`ocorreu`, archived in `ocorreuhst`) and their
// outcomes (`taboco`); the general occurrences; the sales staff's visit
// agenda and the customers' lines of business (`atividad`).  All in the
// shared database.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesProjetos();
