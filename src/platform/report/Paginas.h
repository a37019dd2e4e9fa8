#pragma once
// The prepared pages of a report: what each page shows, placed in report
// pixels (96 to the inch) from the top left corner of the paper.  A report is
// laid out once into these; the preview, the printer, PDF, pictures, text,
// web page and spreadsheet all draw from them, so nothing is queried or laid
// out again while the user pages, prints or saves.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QPrinter;

// One thing drawn on a page.
struct PecaPagina {
    enum class Tipo { Texto, Rico, Linha, Retangulo, Elipse, Imagem, Fundo };
    Tipo tipo = Tipo::Texto;
    QRectF area;            // report pixels
    QString texto;          // Texto: the text; Rico: HTML
    QFont fonte;            // pixel-sized (report pixels)
    int alinhamento = Qt::AlignLeft | Qt::AlignTop;
    QColor cor = Qt::black;
    QColor fundo;           // invalid: transparent
    double espessura = 1.0; // rules and frames
    QImage imagem;
    bool estica = false, centraliza = false;
    QString nome;           // the component that drew it (tests and exports)
};

struct PaginaPreparada {
    QSizeF papel{210.0, 297.0};  // mm, as laid out (landscape: the wider side first)
    std::vector<PecaPagina> pecas;
};

class PaginasPreparadas {
public:
    static constexpr double Dpi = 96.0;
    static double px(double mm) { return mm * Dpi / 25.4; }

    std::vector<PaginaPreparada> paginas;
    QString titulo;

    int total() const { return int(paginas.size()); }
    bool vazio() const { return paginas.empty(); }

    // Draws page n (from 1) with the painter, whose coordinates are report
    // pixels (callers scale the painter to their device).
    void desenha(QPainter& pintor, int n) const;
    // Sizes the printer to the first page of the range and prints pages
    // inicio..fim (clamped to the pages there are), copias times.  The
    // number of pages printed; 0 when the printer could not be opened.
    int imprime(QPrinter& impressora, int inicio = 1, int fim = -1, int copias = 1) const;
    bool gravaPdf(const QString& caminho, int inicio = 1, int fim = -1) const;
    // The page as a picture at the resolution (white background).
    QImage imagem(int n, double dpi = 150.0) const;
    // Each page as JPEG "p001" + nome + ".jpg" in the folder (the names
    // PdfParaJpg gives).  The files written.
    QStringList gravaJpg(const QString& pasta, const QString& nome, double dpi = 150.0) const;

    // The texts of the page on a grid of 10 characters to the inch and 6 lines
    // to the inch, each page's lines followed by a form feed line.
    QStringList texto(int inicio = 1, int fim = -1) const;
    // A web page: every page as positioned text over its rules, pictures
    // written as JPEG files next to the page (base name + "_" + number +
    // ".jpg").  False when the page cannot be written.
    bool gravaHtml(const QString& caminho, int inicio = 1, int fim = -1, QStringList* imagens = nullptr) const;
    // The texts as rows and columns: texts sharing a line form a row, in the
    // order of their left edges.
    std::vector<QStringList> linhasTabela(int inicio = 1, int fim = -1) const;

    // Every text drawn (all pages, in drawing order) — for lookups.
    QStringList textos(int n) const;
    // The first piece drawn by the named component on page n; nullptr when none.
    const PecaPagina* peca(int n, const QString& nome) const;

private:
    void faixa(int& inicio, int& fim) const;
};
