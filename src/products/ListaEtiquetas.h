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

class Consulta;
// A product sold in related units (a box of 12) gets the chosen unit's own
// description (when it has one), factory code and prices on the label line
// being edited: the row of `estoqueunidade` of the product and `unidade`.
// A unit without such a row empties them.  An empty `unidade` (the chooser
// was closed without a choice) leaves the line with the product's values.
void AplicaUnidadeEtiqueta(Consulta& linha, const QString& idEstoque, const QString& unidade);
