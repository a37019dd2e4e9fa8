#pragma once
// The viewers' exports of prepared pages: text on the page grid cleaned by
// AjustaTxt, web page with JPEG pictures, spreadsheet (.xlsx) and PDF.

#include <QString>

class PaginasPreparadas;

// formato "TXT", "HTML", "XLS" or "PDF"; pages inicio..fim.  False when the
// file could not be written.
bool ExportaPaginas(const QString& formato, const QString& arquivo, const PaginasPreparadas& paginas, int inicio,
                    int fim);
