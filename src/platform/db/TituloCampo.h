#pragma once
// The caption of a table's column where a screen gave its grid none (the
// field catalogue's, plugged in at start-up): a grid shows "Nome do Banco",
// not "nomebanco".  Empty answer, or no hook: the field's own name.
#include <QString>
#include <functional>

inline std::function<QString(const QString& tabela, const QString& coluna)> TituloCampoGancho;
