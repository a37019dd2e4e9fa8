/*
 * Writes a page range of a prepared report to a file as text, web page, spreadsheet or PDF.
 * ExportaPaginas picks the writer from the format name, and text and spreadsheet have their own
 * helpers here while the other two are written by the pages object itself. The text, web page and
 * spreadsheet roads first delete the old file of that name, so a failed export does not leave the
 * earlier one looking like the result.
 */
#include "printing/telas/Exportacao.h"

#include "platform/report/Paginas.h"
#include "printing/DadosRelatorio.h"

#include <QFile>
#include <QSaveFile>

#include <xlsxwriter.h>

namespace {

bool GravaTexto(const QString& arquivo, const QStringList& linhas) {
    QFile::remove(arquivo);
    QSaveFile f(arquivo);
    // Write errors in the loop need no check of their own: QSaveFile remembers them and commit
    // then returns false.
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString& l : linhas)
        f.write(l.toUtf8() + "\r\n");
    return f.commit();
}

// One row per line of text on the pages, one cell per text, numbers in the
// Brazilian form written as numbers.
bool GravaPlanilha(const QString& arquivo, const PaginasPreparadas& paginas, int inicio, int fim) {
    QFile::remove(arquivo);
    const QByteArray caminho = QFile::encodeName(arquivo);
    lxw_workbook* livro = workbook_new(caminho.constData());
    if (!livro)
        return false;
    lxw_worksheet* folha = workbook_add_worksheet(livro, nullptr);
    lxw_format* numero = workbook_add_format(livro);
    format_set_num_format(numero, "#,##0.00");
    lxw_row_t linha = 0;
    for (const QStringList& textos : paginas.linhasTabela(inicio, fim)) {
        lxw_col_t coluna = 0;
        for (const QString& t : textos) {
            QString n = t.trimmed();
            // "1.234,56" loses its point and becomes "1234.56", read as 1234.56.
            n.remove(u'.').replace(u',', u'.');
            bool ok = false;
            const double v = n.toDouble(&ok);
            // The comma is required, so a code such as "00123" stays text and keeps its zeros.
            if (ok && t.contains(u','))
                worksheet_write_number(folha, linha, coluna, v, numero);
            else
                worksheet_write_string(folha, linha, coluna, t.toUtf8().constData(), nullptr);
            ++coluna;
        }
        ++linha;
    }
    // The workbook is written to disk and freed only here.
    return workbook_close(livro) == LXW_NO_ERROR;
}

}  // namespace

bool ExportaPaginas(const QString& formato, const QString& arquivo, const PaginasPreparadas& paginas, int inicio,
                    int fim) {
    const QString f = formato.toUpper();
    if (f == u"TXT")
        return GravaTexto(arquivo, AjustaTxt(paginas.texto(inicio, fim)));
    if (f == u"HTML") {
        QFile::remove(arquivo);
        return paginas.gravaHtml(arquivo, inicio, fim);
    }
    if (f == u"XLS")
        return GravaPlanilha(arquivo, paginas, inicio, fim);
    return paginas.gravaPdf(arquivo, inicio, fim);
}
