#pragma once
// The size and colour grid generator of the product register: replaces the
// grid rows of every product of the register's list by combinations of the
// values picked (manual) or of every value of `gradedesc1` and `gradedesc2`
// (full), each with a barcode made from the product code and the two
// values' record numbers.  The replace runs in one unit.  The grid rows that
// stock movements refer to (`grademovimento.id_grade`) are kept, and the
// user told so: deleting them would leave their movements without a size
// and colour and the variant's balance at nothing.

#include <QString>
#include <QStringList>
#include <functional>

class Consulta;

// The combination barcode: the product code (at least six characters, the
// whole code when longer, upper case, accents removed, "0" in front) and
// the two record numbers (at least three digits each).
QString CodigoBarraGrade(const QString& codigoProduto, const QString& recno1, const QString& recno2);

// Runs the generator on the products of the list (the manual mode when the
// panel is shown and both lists hold values).  False when a question was
// refused, nothing could be combined or the unit failed; nothing changed then.
bool CriarGradeAuto(Consulta& produtos, bool painelVisivel, const QStringList& valores1, const QStringList& valores2,
                    const std::function<void(int posicao, int maximo)>& progresso = {});
