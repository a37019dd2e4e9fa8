#pragma once
// RTF, the format the word-processor pages keep in their long-text columns,
// to and from a QTextDocument.  Our own reader and writer for what business
// letters use: paragraphs and their alignment and indents, bold, italic,
// underline, font, size, text and highlight colours, tabs and line breaks,
// tables, and PNG/JPEG pictures.  What the reader does not know is skipped
// with its group ({\*\...} destinations, style sheets, document info,
// headers and footers, fields' instructions, objects), keeping the text.
//
//   QTextDocument doc;
//   LeRtf(coluna, &doc);            // stored text -> editor
//   const QString rtf = EscreveRtf(doc);  // editor -> stored text
//
// The writer is deterministic and reads back to itself: writing, reading and
// writing again gives the same text.  It writes 7-bit text only (Windows-1252
// escapes and \uN for the rest), as word processors expect.

#include <QString>

class QTextDocument;

// Whether a stored text is RTF (it begins with "{\rtf", blanks ignored).
bool EhRtf(const QString& texto);

// Replaces the document's content by the RTF text.  A text that is not RTF
// is taken as plain text.  Pictures become resources of the document.
void LeRtf(const QString& rtf, QTextDocument* documento);

// The document as RTF.
QString EscreveRtf(const QTextDocument& documento);

// The plain text of an RTF text: paragraphs as line breaks, the cells of a
// table row separated by tabs; any other text as it is.
QString TextoRtf(const QString& rtf);
