#pragma once
// The prepared pages of a report: what each page shows, placed in report
// pixels (96 to the inch) from the top left corner of the paper.  A report is
// laid out once into these; the preview, the printer, PDF, pictures, text,
// web page and spreadsheet all draw from them, so nothing is queried or laid
// out again while the user pages, prints or saves.

#include <QColor>
#include <QHash>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPainter;
class QPrinter;

// One thing drawn on a page, as read back from the prepared pages (a copy:
// the pages keep their pieces in the compact form below).
struct PecaPagina {
    enum class Tipo : quint8 { Texto, Rico, Linha, Retangulo, Elipse, Imagem, Fundo };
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
    int rotacao = 0;        // texts: degrees counter-clockwise, 0, 90, 180 or 270
    QString nome;           // the component that drew it (tests and exports)
};

// A piece as a page keeps it.  A long listing holds about a million of them,
// so a piece owns nothing: its text is a run of the page's one text buffer,
// and fonts, component names and pictures are indexes into the tables that
// all pages share.  Positions in single precision are exact to a hundredth
// of a report pixel on any paper; the edges are kept (not the size), so that
// pieces laid edge to edge still meet exactly.
struct PecaGuardada {
    float esquerda = 0, topo = 0, direita = 0, base = 0;
    quint32 inicioTexto = 0, tamanhoTexto = 0;
    QRgb cor = 0xff000000;
    QRgb fundo = 0;
    float espessura = 1.0f;
    quint32 imagem = 0;  // index + 1 into the pictures; 0: none
    quint16 fonte = 0;
    quint16 nome = 0;    // index into the names; 0 is the empty name
    quint16 alinhamento = Qt::AlignLeft | Qt::AlignTop;
    PecaPagina::Tipo tipo = PecaPagina::Tipo::Texto;
    quint8 marcas = 0;   // the bits below

    static constexpr quint8 Estica = 1, Centraliza = 2, ComFundo = 4;
    // Bits 3 and 4: quarter turns of a text (0 to 3).
    int quartos() const { return (marcas >> 3) & 3; }
    void setRotacao(int graus) {
        const int q = ((qRound(graus / 90.0) % 4) + 4) % 4;
        marcas = quint8((marcas & ~(3 << 3)) | (q << 3));
    }
    QRectF area() const { return QRectF(QPointF(esquerda, topo), QPointF(direita, base)); }
    void setArea(const QRectF& a) {
        esquerda = float(a.left()), topo = float(a.top()), direita = float(a.right()), base = float(a.bottom());
    }
    bool temFundo() const { return marcas & ComFundo; }
};

struct PaginaPreparada {
    QSizeF papel{210.0, 297.0};  // mm, as laid out (landscape: the wider side first)
    std::vector<PecaGuardada> pecas;
    QString textos;              // the texts of the pieces, one after another

    QStringView texto(const PecaGuardada& p) const {
        return QStringView(textos).mid(p.inicioTexto, p.tamanhoTexto);
    }
    // Points the piece at the text, appended to the page's buffer.
    void defineTexto(PecaGuardada& p, QStringView texto) {
        p.inicioTexto = quint32(textos.size());
        p.tamanhoTexto = quint32(texto.size());
        textos.append(texto);
    }
};

class PaginasPreparadas {
public:
    static constexpr double Dpi = 96.0;
    static double px(double mm) { return mm * Dpi / 25.4; }

    std::vector<PaginaPreparada> paginas;
    QString titulo;
    // What the pieces of every page share, addressed by index.
    std::vector<QFont> fontes{QFont()};
    std::vector<QString> nomes{QString()};
    std::vector<QImage> imagens;

    // The index of the name in `nomes`, added when new.
    quint16 indiceNome(const QString& nome);
    // The index of the font in `fontes`, added when new.  Both tables hold at
    // most 65,535 entries; further ones fall back to entry 0.
    quint16 indiceFonte(const QFont& fonte);
    // The picture's number (index + 1) in `imagens`, added when new: a
    // logo on every page is kept once.  0 for a null picture.
    quint32 indiceImagem(const QImage& imagem);
    // Adds a piece given in full to page n's end (the font and the name are
    // looked up or added) — for the few pieces a layout makes outside its
    // bands.
    void adiciona(PaginaPreparada& pagina, const PecaPagina& peca);
    // Piece i (from 0) of page n (from 1), read back in full.
    PecaPagina le(int n, size_t i) const;
    // Every piece of page n, read back in full, in drawing order.
    std::vector<PecaPagina> pecas(int n) const;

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
    // The first piece drawn by the named component on page n; none when none.
    std::optional<PecaPagina> peca(int n, const QString& nome) const;

private:
    void faixa(int& inicio, int& fim) const;
    QHash<QString, quint16> indiceNomes_;
    QHash<QFont, quint16> indiceFontes_;
    QHash<qint64, quint32> indiceImagens_;
};
