#pragma once
// A small band report: a list of bands (titles, text lines, tables, spaces,
// page breaks) laid out from the top of the page down, a page-footer band
// with the page count, and the page itself (paper, orientation, margins).
// The same layout goes to a printer, to a PDF file and to the preview.
//
//   Relatorio r(QStringLiteral("Vendas do dia"));
//   r.adicionaTitulo(QStringLiteral("VENDAS DO DIA"));
//   r.adicionaLinha(QStringLiteral("Empresa: MATRIZ"));
//   r.adicionaTabela({{"Número", 30}, {"Total", 30, Relatorio::Alinhamento::Direita}}, linhas);
//   r.setRodape(QStringLiteral("Zelvar"));
//   r.gravaPdf(caminho);
//
// Sizes are millimetres, font sizes points.  Nothing here depends on the
// system locale: texts are drawn as given.

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

class QPrinter;

class Relatorio {
public:
    enum class Alinhamento { Esquerda, Centro, Direita };
    struct Coluna {
        QString titulo;
        double largura = 30.0;  // mm
        Alinhamento alinhamento = Alinhamento::Esquerda;
    };

    explicit Relatorio(const QString& titulo = QString());

    // The document's name (PDF title, print job name).
    const QString& titulo() const { return titulo_; }
    void setTitulo(const QString& titulo) { titulo_ = titulo; }

    // ---- bands -------------------------------------------------------------
    // A bold title line, left-aligned until centralizaTitulos().
    void adicionaTitulo(const QString& texto, double pontos = 14.0);
    // A text line, wrapped at the band's width.
    void adicionaLinha(const QString& texto, Alinhamento alinhamento = Alinhamento::Esquerda,
                       bool negrito = false, double pontos = 10.0);
    // A table with a bold header, repeated at the top of every page it runs
    // into.  Columns wider than the band together are narrowed in proportion;
    // a cell too long for its column is cut with "…".
    void adicionaTabela(const QVector<Coluna>& colunas, const QVector<QStringList>& linhas,
                        double pontos = 9.0);
    void adicionaEspaco(double milimetros);
    void quebraPagina();
    // The page-footer band: this text at the left, "Página n de m" at the right.
    void setRodape(const QString& texto) { rodape_ = texto; }
    const QString& rodape() const { return rodape_; }

    // ---- page ----------------------------------------------------------------
    // Paper in millimetres as (width, height) of the portrait page.
    void setTamanhoPapel(const QSizeF& milimetros) { papel_ = milimetros; }
    QSizeF tamanhoPapel() const { return papel_; }
    void setPaisagem(bool paisagem) { paisagem_ = paisagem; }
    bool paisagem() const { return paisagem_; }
    void setMargens(double esquerda, double topo, double direita, double baixo);
    double margemEsquerda() const { return margemEsquerda_; }
    // The width of the bands (body and footer) in mm; 0: the page's width
    // less the margins.
    void setLarguraFaixa(double milimetros) { larguraFaixa_ = milimetros; }
    double larguraFaixa() const;
    // Width of the page as laid out (paper and orientation), in mm.
    double larguraPagina() const;

    // Every title band drawn centred on the band.
    void centralizaTitulos();
    // The bands centred on the page: the left margin becomes half of what
    // the page's width leaves beside the footer band.
    void centralizaNaPagina();

    // ---- output ------------------------------------------------------------------
    // Paper, orientation and a full-page layout for the printer.
    void preparaImpressora(QPrinter& impressora) const;
    // Draws every page on the (prepared) printer; the handler hears each page
    // as it is drawn.  The number of pages drawn; 0 when the printer could not
    // be opened.
    int desenha(QPrinter& impressora, const std::function<void(int pagina, int total)>& progresso = {}) const;
    // Writes the report as a PDF file.  False when the file cannot be written.
    bool gravaPdf(const QString& caminho) const;
    // Prints on the named system printer.  False when it cannot be opened.
    bool imprime(const QString& impressora, int copias = 1) const;

private:
    struct Faixa {
        enum Tipo { Titulo, Linha, Tabela, Espaco, Quebra } tipo = Linha;
        QString texto;
        Alinhamento alinhamento = Alinhamento::Esquerda;
        bool negrito = false;
        double pontos = 10.0;
        double milimetros = 0.0;
        QVector<Coluna> colunas;
        QVector<QStringList> linhas;
    };
    QString titulo_;
    std::vector<Faixa> faixas_;
    QString rodape_;
    QSizeF papel_{210.0, 297.0};
    bool paisagem_ = false;
    double margemEsquerda_ = 10.0, margemTopo_ = 10.0, margemDireita_ = 10.0, margemBaixo_ = 10.0;
    double larguraFaixa_ = 0.0;
};
