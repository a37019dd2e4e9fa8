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
//
// Besides those flowing bands a report has bands in the manner of the page
// designers: page header, column header, a data band that walks a Consulta
// (with child bands, a detail band per master row between group header and
// group footer), summary and page footer, each holding components placed in
// report pixels (96 to the inch) and addressed by name.  The report is laid
// out once into prepared pages (Paginas.h), which every output draws from.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class Consulta;
class PaginasPreparadas;

// One thing a band prints.  Positions are report pixels from the band's top
// left corner.
struct ComponenteRelatorio {
    enum class Tipo {
        Rotulo,     // texto
        Texto,      // the field `campo` of the band's data set (or `consulta`)
        Memo,       // texto (lines) or the field, wrapped; grows the band when `cresce`
        Rico,       // rich text (HTML or plain) from texto or the field
        Imagem,     // imagem, the file `arquivoImagem` or a picture field
        Sistema,    // `info`
        Linha,      // a rule from the area's top left to its bottom right
        Retangulo,
        Elipse,
        Soma,       // the sum of `campo` over the rows printed (group footers start again)
        Expressao,  // what `expressao` answers
    };
    enum class Info { Pagina, UltimaPagina, PaginaDeTotal, DataHora };

    QString nome;
    Tipo tipo = Tipo::Rotulo;
    QRectF area;
    QString fonte = QStringLiteral("Arial");
    double pontos = 8.0;
    bool negrito = false, italico = false;
    int alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    bool visivel = true;
    QString texto;
    QString campo;
    Consulta* consulta = nullptr;
    QString mascara;           // "#,##0.00", ",0.00", "#,##0.000"
    std::function<QString()> expressao;
    bool cresce = false;       // memo and rich text: the band grows to hold them
    Info info = Info::Pagina;
    QColor cor = Qt::black;
    QColor fundo;              // invalid: transparent
    double espessura = 1.0;
    QImage imagem;
    QString arquivoImagem;
    bool estica = false, centraliza = false;
    // Texts turned about the middle of their area, counter-clockwise, a
    // quarter turn at a time (90, 180, 270): a sheet printed upside down.
    int rotacao = 0;
    double soma = 0.0;         // running total of a Soma
    int tag = 0;               // free for the band's hooks

    // The text a Texto, Memo, Rico, Soma or Expressao shows now.
    QString valor() const;
    // The width the component's font gives a text on one line, in report pixels.
    double larguraTexto(const QString& texto) const;
};

struct BandaRelatorio {
    enum class Tipo {
        CabecalhoPagina, CabecalhoColuna, Dados, Filha, CabecalhoGrupo, Detalhe, RodapeGrupo, Sumario,
        RodapePagina,
        // The heading of the Detalhe band right after it: printed once, just
        // before that detail's first row, and not at all when it has none.
        CabecalhoDetalhe,
    };
    QString nome;
    Tipo tipo = Tipo::Dados;
    double altura = 20.0;  // report pixels; hooks may change it per print
    bool visivel = true;
    QColor fundo;
    Consulta* consulta = nullptr;  // Dados: the rows walked; Detalhe: the detail rows
    // Detalhe: the detail rows of the current master row are those whose
    // campoDetalhe reads as the master's campoMestre (both empty: every row).
    QString campoMestre, campoDetalhe;
    std::vector<ComponenteRelatorio> componentes;
    // Before and after each print of the band (it may change heights,
    // visibility, texts and colours; a band made invisible is skipped).
    std::function<void(BandaRelatorio&)> antesImprimir, depoisImprimir;

    ComponenteRelatorio& adiciona(ComponenteRelatorio c);
    ComponenteRelatorio* componente(QStringView nome);
};

class Relatorio {
public:
    enum class Alinhamento { Esquerda, Centro, Direita };
    struct Coluna {
        QString titulo;
        double largura = 30.0;  // mm
        Alinhamento alinhamento = Alinhamento::Esquerda;
    };

    explicit Relatorio(const QString& titulo = QString());
    ~Relatorio();
    // The report watches its data set by its own address.
    Relatorio(const Relatorio&) = delete;
    Relatorio& operator=(const Relatorio&) = delete;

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
    // A picture (a QR code, a logo) of that width, its height in proportion.
    void adicionaImagem(const QImage& imagem, double larguraMm, Alinhamento alinhamento = Alinhamento::Centro);
    void quebraPagina();
    // The page-footer band: this text at the left, "Página n de m" at the right.
    void setRodape(const QString& texto) { rodape_ = texto; }
    const QString& rodape() const { return rodape_; }

    // ---- bands in the manner of the page designers ----------------------------------
    // Adds a band; bands keep their address for the report's life.
    BandaRelatorio& adicionaBanda(BandaRelatorio::Tipo tipo, const QString& nome, double altura);
    BandaRelatorio* banda(QStringView nome);
    // The component of that name in any band; nullptr when absent.
    ComponenteRelatorio* componente(QStringView nome);
    // The rows the data bands walk.  The data set usually belongs to the
    // window that printed, and a viewer left open may outlive that window:
    // once the data set is destroyed the report forgets it (consulta() is
    // then null) instead of keeping its address.
    void setConsulta(Consulta* consulta);
    Consulta* consulta() const { return consulta_; }
    // Runs once at the start of each preparation, before any band.
    std::function<void(Relatorio&)> antesPreparar;
    // Off: a report whose rows (consulta) are open and empty prepares no
    // page at all.
    bool imprimeSeVazio = true;

    // ---- preparation -------------------------------------------------------------------
    // Lays the report out once; later calls give the same pages until
    // descarta() (the adders and page setters call it).  The pages are
    // shared: outputs keep them alive while they draw.
    std::shared_ptr<const PaginasPreparadas> prepara();
    std::shared_ptr<const PaginasPreparadas> preparadas() const { return preparadas_; }
    void descarta() { preparadas_.reset(); }
    // The page count of the kept preparation; 0 before one.
    int totalPaginas() const;

    // ---- page ----------------------------------------------------------------
    // Paper in millimetres as (width, height) of the portrait page.
    void setTamanhoPapel(const QSizeF& milimetros) { papel_ = milimetros; descarta(); }
    // Named paper (A4 and the like) keeps its size when a runner hands the
    // report the printer's paper; custom paper takes it.
    void setPapelPersonalizado(bool personalizado) { papelPersonalizado_ = personalizado; }
    // Paper of the document's own size (a cheque, a booklet form): no runner
    // replaces it with the printer's paper.
    void setPapelProprio(bool proprio) { papelProprio_ = proprio; }
    bool papelProprio() const { return papelProprio_; }
    bool papelPersonalizado() const { return papelPersonalizado_; }
    QSizeF tamanhoPapel() const { return papel_; }
    void setPaisagem(bool paisagem) { paisagem_ = paisagem; descarta(); }
    // Roll paper (receipt printers): one page as long as what it holds, no
    // page footer; the paper's height is ignored.
    void setRolo(bool rolo) { rolo_ = rolo; descarta(); }
    bool rolo() const { return rolo_; }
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
    // Draws every page (of the kept preparation, prepared first when there is
    // none) on the printer; the handler hears each page as it is drawn.  The
    // number of pages drawn; 0 when the printer could not be opened.
    int desenha(QPrinter& impressora, const std::function<void(int pagina, int total)>& progresso = {}) const;
    // Writes the report as a PDF file.  False when the file cannot be written.
    bool gravaPdf(const QString& caminho) const;
    // Prints on the named system printer.  False when it cannot be opened.
    bool imprime(const QString& impressora, int copias = 1) const;

private:
    struct Faixa {
        enum Tipo { Titulo, Linha, Tabela, Espaco, Quebra, Imagem } tipo = Linha;
        QString texto;
        Alinhamento alinhamento = Alinhamento::Esquerda;
        bool negrito = false;
        double pontos = 10.0;
        double milimetros = 0.0;
        QVector<Coluna> colunas;
        QVector<QStringList> linhas;
        QImage imagem;
    };
    class Montagem;
    QString titulo_;
    std::vector<Faixa> faixas_;
    std::vector<std::unique_ptr<BandaRelatorio>> bandas_;
    Consulta* consulta_ = nullptr;
    int observadorConsulta_ = -1;
    std::shared_ptr<const PaginasPreparadas> preparadas_;
    bool papelPersonalizado_ = true;
    bool papelProprio_ = false;
    QString rodape_;
    QSizeF papel_{210.0, 297.0};
    bool paisagem_ = false;
    bool rolo_ = false;
    double margemEsquerda_ = 10.0, margemTopo_ = 10.0, margemDireita_ = 10.0, margemBaixo_ = 10.0;
    double larguraFaixa_ = 0.0;
};
