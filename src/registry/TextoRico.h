#pragma once
// The texts the word-processor pages keep in their long-text columns: RTF as
// the editor writes it, or HTML from older screens.  Here only what the
// listings and the pages need without an editor: the kind and the plain text.

#include <QString>

// Whether a stored text is HTML (else RTF or plain text).
bool ConteudoHtml(const QString& conteudo);
// The plain text of an RTF text (paragraphs as line breaks, table cells as
// tabs, hex and Unicode escapes decoded, font, colour, style and picture
// tables dropped); any other text as it is.
QString TextoSimplesRico(const QString& conteudo);
