#pragma once
// The lists of names that customer addresses store as texts (`cidade`,
// `bairro`), completed from the names in use.

#include <QString>

// Brings the names one column of the customers holds into a list: a name
// with stray blanks or characters that break composed SQL is rewritten, in
// every customer that holds it, to its clean form (trimmed, without ' % ; "
// \ `), and a clean name the list lacks is added.  Each name is one unit:
// its rewrite and its addition stand or fall together.  Everything on the
// shared connection; the progress window advances one step per name.
[[nodiscard]] bool CompletaListaNomes(const QString& lista, const QString& colunaLista, const QString& colunaCliente,
                                      const QString& textoProgresso);
