#pragma once
// The label job list: the scratch table `detalhe` of the workstation, one
// line per product with the number of labels wanted.
#include <QString>

// The list's statement, in movement-number order.
QString SqlListaEtiquetas();
// Lines without a description are not labels: dropped before the list shows.
void RemoveLinhasSemDescricao();
// A line's quantity is saved only when it rounds to at least one label.
bool QuantidadeEtiquetaAceita(double qtde);
// One label line per serial number recorded for the movement each line came
// from; lines already made so ("Serie") are left alone, and a line whose
// serials were written is removed.  Answers the lines written.
int ExpandeSeriaisEtiquetas();
