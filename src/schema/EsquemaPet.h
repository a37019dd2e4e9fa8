#pragma once
// The pet clinic: the customers' animals, their vaccine doses, weights,
// consultations, occurrences, exams and result sheets, and the reference
// lists those records use.  All in the shared database.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesPet();
