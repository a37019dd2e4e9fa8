#pragma once
// The dental clinic and the professionals' appointment agenda: the
// professionals with their weekly template, one appointment book per
// weekday with its history and waiting list, the treatments (odontograms)
// with their procedures and pictures and their history twins, the clinical
// reference lists, and the agenda's and odontogram's scratch tables.

#include <QByteArray>
#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesOdonto();

// The dental symbol as the first rows store it: the picture of the
// global-variables form (drawn by the program without one) as a bitmap file.
QByteArray BytesSimboloDental();
