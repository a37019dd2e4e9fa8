#pragma once
// The print pages of the configuration editor: the table of extra print
// layouts (`impressaotipo`) with the checks of a row, and the movement print
// and conversion lists of the network row (`tipoimpressao`, `tipoconversao`):
// one line "[<movement type>] <name>" per allowed pair, an empty column
// allowing every pair.

#include <QString>
#include <QStringList>
#include <functional>

class Consulta;

// The modules that offer a layout, in the order of the grid's pick list.
const QStringList& ModulosImpressao();
// The template file name as stored: lower case, ending in ".fr3" ("Nota.txt"
// and "Nota.FR3" keep the part before the first dot).
QString NormalizaNomeFormulario(const QString& nome);
// The checks and defaults of a layout row: a new row is active, a typed
// module must be one of the list, and a row is posted only with module,
// title and form name filled and `ativo` "S" or "N" (the form name
// normalised).  A refusal is shown and the post does not happen.
void InstalaRegrasImpressaoTipo(Consulta& impressaoTipo);
// Saves the current row (its checks) and, when its query can feed the
// designer and the user has the right, opens the template in the designer.
// The row is saved first whatever follows.  False when refused.
inline std::function<void(const QString& nomeFormulario, const QString& sintaxeSql)> AbreDesignerGancho;
[[nodiscard]] bool AlterarDesign(Consulta& impressaoTipo);

// The movement types the print page offers, in its order.
const QStringList& TiposMovimentacaoImpressao();
// A stored list column as its lines (CR LF or LF between them, blank lines
// dropped): the working copy the page edits.
QStringList LinhasMarcacoes(const QString& gravado);
// The default print of the movement page offers the stock module's active
// extra layouts first, then each catalogue layout name once.
QStringList ImpressoesPadraoMovimento(const QStringList& titulosAtivos, const QStringList& catalogo);
// The names of the catalogue's lines for a movement type, in catalogue order.
QStringList ItensDoTipo(const QStringList& catalogo, const QString& tipo);
// Whether an item shows checked: every item when the stored column is empty,
// else when the working copy holds its whole line.
bool ItemMarcado(const QString& gravado, const QStringList& copia, const QString& tipo, const QString& item);
// A check change of type `tipo`: the column is first filled with the whole
// catalogue when empty, then the type's lines are replaced by those of the
// checked items, and the network row is posted with the column.  False when
// a post failed (the row stays in edit; `copia` holds what is stored).
[[nodiscard]] bool GravaMarcacoes(Consulta& geral, const QString& coluna, QStringList& copia,
                                  const QStringList& catalogo, const QString& tipo, const QStringList& marcados);
