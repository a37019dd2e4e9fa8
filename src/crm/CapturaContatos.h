#pragma once
// Contacts brought in from text files: the fixed-width capture into the
// telemarketing list.

#include <QString>

// One line of the fixed-width layout cut into its eight columns (nome, tipo,
// vendedor, empresa, extra1, cidade, uf, telefonecomercial), each trimmed.
struct LinhaCaptura {
    QString nome, tipo, vendedor, empresa, extra1, cidade, uf, telefone;
};
LinhaCaptura CortaLinhaCaptura(const QString& linha);

// Adds every line of the file whose name is not blank and not in the list
// yet; the file may be Latin-1 or UTF-8.  Returns the rows added, -1 when the
// file could not be read.  A line that fails is logged and skipped.
int CapturaMarketing(const QString& arquivo);
