/*
 * Lays out a report as numbered pages of positioned pieces and sends them to a printer or a PDF.
 * The content comes in two forms, a plain list of strips (titles, lines, tables, pictures) and a
 * set of bands filled from queries; one layout takes the strips first and the bands after them.
 * prepara() keeps the finished pages, and desenha() paints the kept ones or lays out afresh when
 * there are none. Paper and margins are in millimetres, while the pieces are placed in report
 * pixels that are scaled to the device only when painted. The layout works on the report's own
 * components and queries: it writes their sums, runs the band callbacks and moves the current row,
 * so two layouts of one report must not overlap.
 */
#include "platform/report/Relatorio.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <limits>

#include "platform/db/Consulta.h"
#include "platform/report/Paginas.h"
#include "platform/sys/MascaraNumerica.h"

#include <QDateTime>
#include <QFile>
#include <QTextDocument>

#include <cmath>

namespace {

// Left is both the named case and the fallback, so a value outside the enumeration still gives a
// usable flag.
int FlagsDe(Relatorio::Alinhamento a) {
    switch (a) {
    case Relatorio::Alinhamento::Centro: return Qt::AlignHCenter;
    case Relatorio::Alinhamento::Direita: return Qt::AlignRight;
    case Relatorio::Alinhamento::Esquerda: break;
    }
    return Qt::AlignLeft;
}

// The families the report designs name, mapped to the free families of the
// system (metric-compatible where there is one).
QString FamiliaDisponivel(const QString& familia) {
    // Trimming and lowering serve the comparison only; a family not in the lists goes back exactly
    // as it was given.
    const QString f = familia.trimmed().toLower();
    if (f.isEmpty() || f == u"arial" || f == u"helvetica" || f == u"tahoma" || f == u"verdana" ||
        f == u"ms sans serif")
        return QStringLiteral("Liberation Sans");
    if (f == u"times new roman" || f == u"ms serif")
        return QStringLiteral("Liberation Serif");
    if (f == u"courier new" || f == u"courier")
        return QStringLiteral("Liberation Mono");
    if (f == u"comic sans ms")
        return QStringLiteral("DejaVu Sans");
    return familia;
}

// Fonts are kept pixel-sized in report pixels, so that a painter scaled to
// any device draws them at the same place.
QFont FontePixels(const QString& familia, double pontos, bool negrito, bool italico = false) {
    QFont f(FamiliaDisponivel(familia));
    f.setStyleHint(QFont::SansSerif);
    // A point is 1/72 inch, so the size is points / 72 inches times the report's pixels per inch.
    // The floor of 1 is needed because Qt rejects a pixel size of zero or less.
    f.setPixelSize(std::max(1, int(std::lround(pontos * PaginasPreparadas::Dpi / 72.0))));
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

// The strips and the default page footer use this font. Its family is not among the mapped names,
// so FamiliaDisponivel passes it through unchanged.
QFont Fonte(double pontos, bool negrito) { return FontePixels(QStringLiteral("DejaVu Sans"), pontos, negrito); }

// Every piece of a component shares one font: a long report holds hundreds of
// thousands of pieces, each naming its font by an index into the pages' table.
class FontesMontagem {
public:
    explicit FontesMontagem(PaginasPreparadas& paginas) : paginas_(paginas) {}
    const QFont& de(const ComponenteRelatorio& c) { return entrada(c).fonte; }
    // The font enters the pages' table on the first call for its key, and later calls reuse the
    // number. A font that was only measured through de() takes no place in the table. Pieces store
    // the number in 16 bits, so a report can tell at most 65536 fonts apart.
    quint16 indice(const ComponenteRelatorio& c) {
        Entrada& e = entrada(c);
        if (e.indice < 0)
            e.indice = paginas_.indiceFonte(e.fonte);
        return quint16(e.indice);
    }

private:
    // The key holds just what FontePixels takes. A new font attribute has to be added here, in the
    // comparison, in the hash and in entrada(), or components that differ only in it would share
    // the first one's font.
    struct Chave {
        QString familia;
        double pontos;
        bool negrito, italico;
        bool operator==(const Chave& o) const {
            return pontos == o.pontos && negrito == o.negrito && italico == o.italico && familia == o.familia;
        }
    };
    friend size_t qHash(const Chave& k, size_t semente) {
        return qHashMulti(semente, k.familia, k.pontos, k.negrito, k.italico);
    }
    struct Entrada {
        QFont fonte;
        // -1 means built but not yet in the pages' table.
        int indice = -1;
    };
    // The reference points into the hash, where a later insert may move the entries, so use it
    // before looking up another component.
    Entrada& entrada(const ComponenteRelatorio& c) {
        const Chave chave{c.fonte, c.pontos, c.negrito, c.italico};
        auto it = fontes_.find(chave);
        if (it == fontes_.end())
            it = fontes_.insert(chave, Entrada{FontePixels(c.fonte, c.pontos, c.negrito, c.italico)});
        return it.value();
    }
    PaginasPreparadas& paginas_;
    QHash<Chave, Entrada> fontes_;
};

constexpr double PontosRodape = 8.0;
double Px(double mm) { return PaginasPreparadas::px(mm); }

// A null field counts as zero in a sum.
double ValorNumerico(const Campo& c) { return c.isNull() ? 0.0 : c.comoReal(); }

}  // namespace

// Measures with the same font the layout uses, so the result is in report pixels, not millimetres,
// and covers a single unwrapped line.
double ComponenteRelatorio::larguraTexto(const QString& texto) const {
    return QFontMetricsF(FontePixels(fonte, pontos, negrito, italico)).horizontalAdvance(texto);
}

Relatorio::Relatorio(const QString& titulo) : titulo_(titulo) {}

// Takes the observer off the query. Its callback holds this report's address and would otherwise
// be called after the report is gone.
Relatorio::~Relatorio() { setConsulta(nullptr); }

void Relatorio::setConsulta(Consulta* consulta) {
    // The old query must lose its observer before the pointer is replaced, since the number means
    // something only to the query that gave it.
    if (consulta_ && observadorConsulta_ >= 0)
        consulta_->removeObservador(observadorConsulta_);
    consulta_ = consulta;
    observadorConsulta_ = -1;
    if (!consulta_)
        return;
    // When the query is destroyed first, pointer and number are both cleared, so neither a later
    // layout nor the destructor touches the dead query. Other changes are ignored.
    observadorConsulta_ = consulta_->adicionaObservador([this](MudancaConsulta m, int) {
        if (m != MudancaConsulta::Destruida)
            return;
        consulta_ = nullptr;
        observadorConsulta_ = -1;
    });
}

void Relatorio::adicionaTitulo(const QString& texto, double pontos) {
    Faixa f;
    f.tipo = Faixa::Titulo;
    f.texto = texto;
    f.negrito = true;
    f.pontos = pontos;
    faixas_.push_back(std::move(f));
    descarta();
}

void Relatorio::adicionaLinha(const QString& texto, Alinhamento alinhamento, bool negrito, double pontos) {
    Faixa f;
    f.tipo = Faixa::Linha;
    f.texto = texto;
    f.alinhamento = alinhamento;
    f.negrito = negrito;
    f.pontos = pontos;
    faixas_.push_back(std::move(f));
    descarta();
}

void Relatorio::adicionaTabela(const QVector<Coluna>& colunas, const QVector<QStringList>& linhas, double pontos) {
    Faixa f;
    f.tipo = Faixa::Tabela;
    f.colunas = colunas;
    f.linhas = linhas;
    f.pontos = pontos;
    faixas_.push_back(std::move(f));
    descarta();
}

void Relatorio::adicionaEspaco(double milimetros) {
    Faixa f;
    f.tipo = Faixa::Espaco;
    f.milimetros = milimetros;
    faixas_.push_back(std::move(f));
    descarta();
}

void Relatorio::adicionaImagem(const QImage& imagem, double larguraMm, Alinhamento alinhamento) {
    Faixa f;
    f.tipo = Faixa::Imagem;
    f.imagem = imagem;
    f.milimetros = larguraMm;
    f.alinhamento = alinhamento;
    faixas_.push_back(std::move(f));
    descarta();
}

void Relatorio::quebraPagina() {
    Faixa f;
    f.tipo = Faixa::Quebra;
    faixas_.push_back(std::move(f));
    descarta();
}

void Relatorio::setMargens(double esquerda, double topo, double direita, double baixo) {
    margemEsquerda_ = esquerda;
    margemTopo_ = topo;
    margemDireita_ = direita;
    margemBaixo_ = baixo;
    descarta();
}

// papel_ is held upright whatever the orientation, so on landscape its height is the width across
// the page.
double Relatorio::larguraPagina() const { return paisagem_ ? papel_.height() : papel_.width(); }

// An explicit width wins over the margins. Without one, 210 mm paper with margins of 10 mm on each
// side gives 190 mm; the floor of 1 mm keeps the width positive when the margins eat the whole
// page.
double Relatorio::larguraFaixa() const {
    if (larguraFaixa_ > 0.0)
        return larguraFaixa_;
    return std::max(1.0, larguraPagina() - margemEsquerda_ - margemDireita_);
}

// Changes only the titles already added; a title added later keeps its own alignment.
void Relatorio::centralizaTitulos() {
    for (Faixa& f : faixas_)
        if (f.tipo == Faixa::Titulo)
            f.alinhamento = Alinhamento::Centro;
}

// The width is read before the left margin changes and is then fixed, because larguraFaixa() would
// otherwise follow the new margin. On 210 mm paper with margins of 20 left and 10 right the strip
// is 180 mm: the left margin becomes 15 and the width stays 180 instead of growing to 185. A strip
// wider than the page starts at 0.
void Relatorio::centralizaNaPagina() {
    const double largura = larguraFaixa();
    margemEsquerda_ = std::max(0.0, (larguraPagina() - largura) / 2.0);
    larguraFaixa_ = largura;
}



// The text to print at this moment, so a field gives the value of the query's current row. The
// fixed text stands in when there is no expression, no field, no active query with rows, or no
// field of that name.
QString ComponenteRelatorio::valor() const {
    switch (tipo) {
    case Tipo::Expressao:
        return expressao ? expressao() : texto;
    case Tipo::Soma:
        // Without a mask the sum has two decimals, a comma and no thousands separator: 1234.5
        // gives 1234,50.
        return mascara.isEmpty() ? QString::number(soma, 'f', 2).replace(u'.', u',') : FormataValorMascara(soma, mascara);
    case Tipo::Texto:
    case Tipo::Memo:
    case Tipo::Rico: {
        if (campo.isEmpty() || !consulta || !consulta->ativo() || consulta->vazio())
            return texto;
        const Campo c = consulta->campoSeExiste(campo);
        if (!c.valido())
            return texto;
        // A null skips the mask, which would print it as a number, and takes the field's own text.
        if (!mascara.isEmpty() && !c.isNull())
            return FormataValorMascara(c.comoReal(), mascara);
        return c.comoTexto();
    }
    default:
        return texto;
    }
}

ComponenteRelatorio& BandaRelatorio::adiciona(ComponenteRelatorio c) {
    componentes.push_back(std::move(c));
    return componentes.back();
}

// Upper and lower case are equal, and of two components with the same name the first one wins.
ComponenteRelatorio* BandaRelatorio::componente(QStringView n) {
    for (ComponenteRelatorio& c : componentes)
        if (c.nome.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The layout of one preparation: the page being filled, the space left, and
// the page-number texts to finish once the page count is known.
class Relatorio::Montagem {
public:
    // Turns the report's millimetres into report pixels once for the whole layout; papel_ alone
    // stays in millimetres, already turned for landscape. A page footer band counts here even if
    // it is hidden, and its presence replaces the default footer.
    explicit Montagem(Relatorio& r) : r_(r), pag_(std::make_shared<PaginasPreparadas>()) {
        pag_->titulo = r.titulo_;
        papel_ = r.paisagem_ ? r.papel_.transposed() : r.papel_;
        esquerda_ = Px(r.margemEsquerda_);
        largura_ = Px(r.larguraFaixa());
        topo_ = Px(r.margemTopo_);
        for (const auto& b : r.bandas_)
            if (b->tipo == BandaRelatorio::Tipo::RodapePagina)
                temRodapeBanda_ = true;
    }

    std::shared_ptr<PaginasPreparadas> monta();

private:
    // A text that needs the page count, found again by page and piece index. Pointers would not
    // do, since both lists grow and move while the layout goes on.
    struct Pendente {
        size_t pagina, peca;
        ComponenteRelatorio::Info info;
        QString prefixo;
    };
    void novaPagina();
    void fechaPagina();
    double limite() const;
    double reserva(double altura);
    void faixa(const Faixa& f);
    bool imprime(BandaRelatorio& b, bool forca = false);
    void imprimeComFilhas(size_t indice);
    void acumula(const Consulta* c);
    void zeraGrupo();
    double alturaDe(const BandaRelatorio& b) const;
    PaginaPreparada& pagina() { return pag_->paginas.back(); }

    Relatorio& r_;
    std::shared_ptr<PaginasPreparadas> pag_;
    QSizeF papel_;
    double esquerda_ = 0, largura_ = 0, topo_ = 0, y_ = 0;
    bool temRodapeBanda_ = false;
    bool pagina_aberta_ = false;
    bool noCabecalho_ = false;
    // True while the page holds nothing but its headings. It stops a break from leaving an empty
    // page behind.
    bool corpoVazio_ = true;
    std::vector<Pendente> pendentes_;
    // Must stay declared after pag_, whose pages it refers to when it is built. It is mutable
    // because alturaDe() is const but may add a font.
    mutable FontesMontagem fontes_{*pag_};
    // Read once, so every page of a layout shows the same date and time.
    QDateTime agora_ = QDateTime::currentDateTime();
};

// The y below which the body may not go: the page height less the bottom margin and the footer. A
// roll has no such end and gets a value no content reaches, so nothing breaks for lack of space.
double Relatorio::Montagem::limite() const {
    if (r_.rolo_)
        return std::numeric_limits<double>::max() / 4;
    double rodape = 0.0;
    if (temRodapeBanda_) {
        for (const auto& b : r_.bandas_)
            if (b->tipo == BandaRelatorio::Tipo::RodapePagina && b->visivel)
                rodape += b->altura;
    } else {
        // The default footer is one line of text plus 2 mm, which leaves room for the rule and the
        // gap of 1 mm under it.
        rodape = QFontMetricsF(Fonte(PontosRodape, false)).height() + Px(2.0);
    }
    return Px(papel_.height()) - Px(r_.margemBaixo_) - rodape;
}

// Closes the page in progress, then prints the page headings followed by the column headings,
// whatever their order among the bands. Adding the page can move the list, so a reference from
// pagina() taken before this call is no longer valid.
void Relatorio::Montagem::novaPagina() {
    if (pagina_aberta_)
        fechaPagina();
    PaginaPreparada p;
    p.papel = papel_;
    // Pages of a listing hold about as many pieces (and as much text) as the
    // one before.
    if (!pag_->paginas.empty()) {
        p.pecas.reserve(pag_->paginas.back().pecas.size() + 16);
        p.textos.reserve(pag_->paginas.back().textos.size() + 64);
    }
    pag_->paginas.push_back(std::move(p));
    pagina_aberta_ = true;
    y_ = topo_;
    // Keeps the heading bands out of reserva(), which could open another page from inside this
    // one.
    noCabecalho_ = true;
    for (const auto& b : r_.bandas_)
        if (b->tipo == BandaRelatorio::Tipo::CabecalhoPagina)
            imprime(*b, true);
    for (const auto& b : r_.bandas_)
        if (b->tipo == BandaRelatorio::Tipo::CabecalhoColuna)
            imprime(*b, true);
    noCabecalho_ = false;
    // Set after the headings, which do not count as body content.
    corpoVazio_ = true;
}

void Relatorio::Montagem::fechaPagina() {
    const double base = limite();
    if (r_.rolo_) {
        // The roll is cut where the content ends.
        pag_->paginas.back().papel.setHeight((y_ + Px(r_.margemBaixo_)) * 25.4 / PaginasPreparadas::Dpi);
    } else if (temRodapeBanda_) {
        // The footer bands start exactly at the limit, wherever the body stopped, and are printed
        // without a space check, as one would open a new page while this one is closing.
        y_ = base;
        noCabecalho_ = true;
        for (const auto& b : r_.bandas_)
            if (b->tipo == BandaRelatorio::Tipo::RodapePagina)
                imprime(*b, true);
        noCabecalho_ = false;
    } else {
        const QFont fonte = Fonte(PontosRodape, false);
        const double alt = QFontMetricsF(fonte).height();
        const QRectF area(esquerda_, base + Px(1.0), largura_, alt);
        PecaPagina linha;
        linha.tipo = PecaPagina::Tipo::Linha;
        linha.area = QRectF(esquerda_, base, largura_, 0);
        pag_->adiciona(pagina(), linha);
        PecaPagina texto;
        texto.area = area;
        texto.fonte = fonte;
        texto.alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
        texto.texto = r_.rodape_;
        pag_->adiciona(pagina(), texto);
        texto.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        texto.texto.clear();
        texto.nome = QStringLiteral("PaginaDeTotal");
        pag_->adiciona(pagina(), texto);
        // The piece is already on the page, hence size() - 1. monta() writes its text once all
        // pages exist.
        pendentes_.push_back({pag_->paginas.size() - 1, pagina().pecas.size() - 1,
                              ComponenteRelatorio::Info::PaginaDeTotal, QString()});
    }
    pagina_aberta_ = false;
}

// Takes height from the page and returns where it starts, after a break if needed. With the limit
// at 1000 and y_ at 950, a block of 80 goes to the next page, just below the headings. A block
// taller than a whole page is placed on the fresh page and runs over, because breaking again would
// never make it fit.
double Relatorio::Montagem::reserva(double altura) {
    if (y_ + altura > limite() && !corpoVazio_)
        novaPagina();
    corpoVazio_ = false;
    const double inicio = y_;
    y_ += altura;
    return inicio;
}

// The design height, raised by the visible components that may grow. A band of 20 with a component
// that starts at 4 and needs 30 becomes 4 + 30 + 1 = 35. The box of 1e7 is simply tall enough that
// wrapped text is never cut while it is measured.
double Relatorio::Montagem::alturaDe(const BandaRelatorio& b) const {
    double altura = b.altura;
    for (const ComponenteRelatorio& c : b.componentes) {
        if (!c.visivel || !c.cresce)
            continue;
        double precisa = 0.0;
        const QFont& fonte = fontes_.de(c);
        if (c.tipo == ComponenteRelatorio::Tipo::Rico) {
            QTextDocument doc;
            doc.setDefaultFont(fonte);
            doc.setHtml(c.valor());
            doc.setTextWidth(c.area.width());
            precisa = doc.size().height();
        } else {
            precisa = QFontMetricsF(fonte)
                          .boundingRect(QRectF(0, 0, c.area.width(), 1e7), Qt::TextWordWrap | c.alinhamento, c.valor())
                          .height();
        }
        altura = std::max(altura, c.area.top() + precisa + 1.0);
    }
    return altura;
}

bool Relatorio::Montagem::imprime(BandaRelatorio& b, bool forca) {
    // Runs before the visibility test and the measuring, so the callback can still hide the band
    // or change its texts. It is called for hidden bands too, while depoisImprimir follows only a
    // band that was printed.
    if (b.antesImprimir)
        b.antesImprimir(b);
    if (!b.visivel)
        return false;
    const double altura = alturaDe(b);
    // The forced branch moves y_ down and yields its old value, with no check against the limit.
    const double y = forca || noCabecalho_ ? (y_ += altura) - altura : reserva(altura);
    const double x = esquerda_;
    // Taken only after reserva(), which may have opened a new page.
    PaginaPreparada& pg = pagina();
    if (b.fundo.isValid()) {
        PecaGuardada f;
        f.tipo = PecaPagina::Tipo::Fundo;
        f.setArea(QRectF(x, y, largura_, altura));
        f.fundo = b.fundo.rgba();
        f.marcas = PecaGuardada::ComFundo;
        f.nome = pag_->indiceNome(b.nome);
        pg.pecas.push_back(f);
    }
    // Pieces are drawn on the page in component order, and the band's background went in first, so
    // it lies under them.
    for (ComponenteRelatorio& c : b.componentes) {
        if (!c.visivel)
            continue;
        PecaGuardada p;
        p.nome = pag_->indiceNome(c.nome);
        QRectF area = c.area.translated(x, y);
        p.fonte = fontes_.indice(c);
        int alinhamento = c.alinhamento;
        p.cor = c.cor.rgba();
        if (c.fundo.isValid()) {
            p.fundo = c.fundo.rgba();
            p.marcas |= PecaGuardada::ComFundo;
        }
        p.espessura = float(c.espessura);
        using T = ComponenteRelatorio::Tipo;
        switch (c.tipo) {
        case T::Rotulo:
        case T::Texto:
        case T::Soma:
        case T::Expressao:
            pg.defineTexto(p, c.valor());
            break;
        case T::Memo:
            pg.defineTexto(p, c.valor());
            alinhamento |= Qt::TextWordWrap;
            // A growing text gets everything from its top to the bottom of the grown band, not
            // just the height it needs itself.
            if (c.cresce)
                area.setHeight(altura - c.area.top());
            break;
        case T::Rico: {
            p.tipo = PecaPagina::Tipo::Rico;
            QString texto = c.valor();
            // Plain text becomes HTML here. The escaping comes first, since the other way round it
            // would turn the line breaks into visible tags.
            if (!Qt::mightBeRichText(texto))
                texto = texto.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
            pg.defineTexto(p, texto);
            if (c.cresce)
                area.setHeight(altura - c.area.top());
            break;
        }
        case T::Sistema:
            if (c.info == ComponenteRelatorio::Info::DataHora) {
                pg.defineTexto(p, c.texto + agora_.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
            } else {
                // The piece is pushed at the end of this pass, so its index is the present size.
                // No other piece may be added to the page in between.
                pendentes_.push_back({pag_->paginas.size() - 1, pg.pecas.size(), c.info, c.texto});
            }
            break;
        case T::Linha:
            p.tipo = PecaPagina::Tipo::Linha;
            break;
        case T::Retangulo:
            p.tipo = PecaPagina::Tipo::Retangulo;
            break;
        case T::Elipse:
            p.tipo = PecaPagina::Tipo::Elipse;
            break;
        case T::Imagem: {
            p.tipo = PecaPagina::Tipo::Imagem;
            if (c.estica)
                p.marcas |= PecaGuardada::Estica;
            if (c.centraliza)
                p.marcas |= PecaGuardada::Centraliza;
            QImage imagem = c.imagem;
            // With a field on an active query that has rows, the field's picture is used, and a
            // null field leaves the component's own picture. The file is read only when no such
            // row is at hand and there is no picture yet.
            if (!c.campo.isEmpty() && c.consulta && c.consulta->ativo() && !c.consulta->vazio()) {
                const Campo f = c.consulta->campoSeExiste(c.campo);
                if (f.valido() && !f.isNull())
                    imagem = QImage::fromData(f.comoBytes());
            } else if (imagem.isNull() && !c.arquivoImagem.isEmpty()) {
                imagem = QImage(c.arquivoImagem);
            }
            p.imagem = pag_->indiceImagem(imagem);
            break;
        }
        }
        p.setArea(area);
        p.alinhamento = quint16(alinhamento);
        if (c.rotacao)
            p.setRotacao(c.rotacao);
        pg.pecas.push_back(p);
    }
    if (b.depoisImprimir)
        b.depoisImprimir(b);
    return true;
}

// Adds the row the query is on to every sum bound to it, in whichever band it sits; a sum without
// its own query follows the report's. It has to run once per row and before the row is printed, so
// that a sum in the data band already includes that row. Values 10, null and 5.5 give 15.5.
void Relatorio::Montagem::acumula(const Consulta* c) {
    for (const auto& b : r_.bandas_)
        for (ComponenteRelatorio& s : b->componentes) {
            if (s.tipo != ComponenteRelatorio::Tipo::Soma || s.campo.isEmpty())
                continue;
            Consulta* origem = s.consulta ? s.consulta : r_.consulta_;
            if (origem != c || !origem || !origem->ativo() || origem->vazio())
                continue;
            const Campo f = origem->campoSeExiste(s.campo);
            if (f.valido())
                s.soma += ValorNumerico(f);
        }
}

// Only the group footers start again; sums in other bands, such as the summary, run on to the end
// of the report.
void Relatorio::Montagem::zeraGrupo() {
    for (const auto& b : r_.bandas_)
        if (b->tipo == BandaRelatorio::Tipo::RodapeGrupo)
            for (ComponenteRelatorio& s : b->componentes)
                s.soma = 0.0;
}

// The children are the bands right after the parent, up to the first of another type. A hidden
// parent takes its children with it.
void Relatorio::Montagem::imprimeComFilhas(size_t indice) {
    if (!imprime(*r_.bandas_[indice]))
        return;
    for (size_t i = indice + 1; i < r_.bandas_.size() && r_.bandas_[i]->tipo == BandaRelatorio::Tipo::Filha; ++i)
        imprime(*r_.bandas_[i]);
}

void Relatorio::Montagem::faixa(const Faixa& f) {
    switch (f.tipo) {
    case Faixa::Quebra:
        // On a page with no body yet a break does nothing, so two breaks in a row make one.
        if (!corpoVazio_)
            novaPagina();
        break;
    case Faixa::Espaco:
        // Space stops at the limit and the rest is not carried over to the next page.
        y_ = std::min(y_ + Px(f.milimetros), limite());
        break;
    case Faixa::Imagem: {
        if (f.imagem.isNull() || f.milimetros <= 0)
            break;
        const double largura = std::min(Px(f.milimetros), largura_);
        // The height follows the width, after it was cut to the strip, to keep the proportions: an
        // 800 x 400 picture asked at 50 mm is 25 mm high.
        const double altura = largura * f.imagem.height() / std::max(1, f.imagem.width());
        const double inicio = reserva(altura + Px(0.5));
        double x = esquerda_;
        if (f.alinhamento == Alinhamento::Centro)
            x += (largura_ - largura) / 2;
        else if (f.alinhamento == Alinhamento::Direita)
            x += largura_ - largura;
        PecaPagina p;
        p.tipo = PecaPagina::Tipo::Imagem;
        p.area = QRectF(x, inicio, largura, altura);
        p.imagem = f.imagem;
        p.estica = true;
        pag_->adiciona(pagina(), p);
        break;
    }
    case Faixa::Titulo:
    case Faixa::Linha: {
        const QFont fonte = Fonte(f.pontos, f.negrito);
        const QFontMetricsF fm(fonte);
        const int flags = FlagsDe(f.alinhamento) | Qt::TextWordWrap;
        // At least one line high, so an empty text still takes its line. The wrapped text is
        // reserved as one block and is not split between pages.
        const double altura =
            std::max(fm.height(), fm.boundingRect(QRectF(0, 0, largura_, 1e7), flags, f.texto).height()) +
            (f.tipo == Faixa::Titulo ? Px(1.5) : Px(0.5));
        const double inicio = reserva(altura);
        PecaPagina p;
        p.area = QRectF(esquerda_, inicio, largura_, altura);
        p.texto = f.texto;
        p.fonte = fonte;
        p.alinhamento = flags;
        pag_->adiciona(pagina(), p);
        break;
    }
    case Faixa::Tabela: {
        if (f.colunas.isEmpty())
            break;
        double soma = 0.0;
        for (const Coluna& c : f.colunas)
            soma += std::max(0.0, c.largura);
        // Columns are only ever shrunk to fit, all by the same factor. Widths adding up to 240 mm
        // in a strip of 180 give 0.75, and a column of 40 mm becomes 30. A narrower table keeps
        // its widths, and a negative width counts as zero.
        const double escala = soma > 0.0 && Px(soma) > largura_ ? largura_ / Px(soma) : 1.0;
        QVector<double> xs, ls;
        double x = esquerda_;
        for (const Coluna& c : f.colunas) {
            xs << x;
            ls << Px(std::max(0.0, c.largura)) * escala;
            x += ls.last();
        }
        const double larguraTabela = x - esquerda_;
        const QFont fonte = Fonte(f.pontos, false);
        const QFont fonteCabecalho = Fonte(f.pontos, true);
        const QFontMetricsF fm(fonte);
        const QFontMetricsF fmc(fonteCabecalho);
        const double alturaLinha = fm.height() * 1.2;
        const double folga = Px(1.0);
        const auto celula = [&](int i, double inicio, const QString& texto, const QFont& fon, const QFontMetricsF& m) {
            PecaPagina p;
            p.area = QRectF(xs[i] + folga, inicio, ls[i] - 2 * folga, alturaLinha);
            // Cells are cut with an ellipsis instead of wrapped, which is what lets all rows share
            // one height.
            p.texto = m.elidedText(texto, Qt::ElideRight, ls[i] - 2 * folga);
            p.fonte = fon;
            p.alinhamento = FlagsDe(f.colunas[i].alinhamento) | Qt::AlignVCenter;
            pag_->adiciona(pagina(), p);
        };
        const auto cabecalho = [&](double inicio) {
            for (int i = 0; i < f.colunas.size(); ++i)
                celula(i, inicio, f.colunas[i].titulo, fonteCabecalho, fmc);
            PecaPagina linha;
            linha.tipo = PecaPagina::Tipo::Linha;
            linha.area = QRectF(esquerda_, inicio + alturaLinha, larguraTabela, 0);
            pag_->adiciona(pagina(), linha);
        };
        // The header goes with the first row, never alone at a page's foot.
        cabecalho(reserva(alturaLinha * (f.linhas.isEmpty() ? 1 : 2)));
        // Room for two rows was reserved only to force the break. One is given back here for the
        // first row to use, or a blank row would follow the header.
        if (!f.linhas.isEmpty())
            y_ -= alturaLinha;
        for (const QStringList& linha : f.linhas) {
            // Tested here before reserva() does it, because a break made there would continue the
            // table without its header.
            if (y_ + alturaLinha > limite() && !corpoVazio_) {
                novaPagina();
                cabecalho(reserva(alturaLinha));
            }
            const double inicio = reserva(alturaLinha);
            // The columns decide: missing cells print empty, and cells beyond the last column are
            // dropped.
            for (int i = 0; i < f.colunas.size(); ++i)
                celula(i, inicio, i < linha.size() ? linha[i] : QString(), fonte, fm);
        }
        break;
    }
    }
}

std::shared_ptr<PaginasPreparadas> Relatorio::Montagem::monta() {
    // The sums live in the report's components and still hold the totals of an earlier layout.
    // They are cleared before the first page, whose headings may print them.
    for (const auto& b : r_.bandas_)
        for (ComponenteRelatorio& c : b->componentes)
            c.soma = 0.0;
    novaPagina();
    for (const Faixa& f : r_.faixas_)
        faixa(f);

    using T = BandaRelatorio::Tipo;
    // Indices rather than pointers, because the neighbours matter: children follow their band and
    // a detail heading stands just before it.
    std::vector<size_t> dados, detalhes;
    for (size_t i = 0; i < r_.bandas_.size(); ++i) {
        if (r_.bandas_[i]->tipo == T::Dados)
            dados.push_back(i);
        else if (r_.bandas_[i]->tipo == T::Detalhe)
            detalhes.push_back(i);
    }
    const auto bandasDo = [this](T tipo) {
        std::vector<BandaRelatorio*> v;
        for (const auto& b : r_.bandas_)
            if (b->tipo == tipo)
                v.push_back(b.get());
        return v;
    };
    // Everything printed for one master row: the data bands, then, if there are detail bands, the
    // group headings, the matching details and the group footers. Without detail bands the group
    // bands are not printed.
    const auto linhaMestre = [&] {
        for (size_t i : dados)
            imprimeComFilhas(i);
        if (detalhes.empty())
            return;
        for (BandaRelatorio* g : bandasDo(T::CabecalhoGrupo))
            imprime(*g);
        for (size_t i : detalhes) {
            BandaRelatorio& d = *r_.bandas_[i];
            Consulta* c = d.consulta;
            if (!c || !c->ativo())
                continue;
            // Linked details are filtered by comparing the two fields as text. The whole detail
            // query is walked for each master row, so 100 masters over 500 details take 50000
            // comparisons. Without a link every detail row is printed under every master.
            const bool ligada = !d.campoMestre.isEmpty() && r_.consulta_ && r_.consulta_->ativo();
            const QString chave = ligada ? r_.consulta_->campo(d.campoMestre).comoTexto() : QString();
            // The heading counts only when it stands directly before its detail band. It waits for
            // the first matching row, so a master without details shows none, and it is printed
            // once per master.
            BandaRelatorio* titulo =
                i > 0 && r_.bandas_[i - 1]->tipo == T::CabecalhoDetalhe ? r_.bandas_[i - 1].get() : nullptr;
            c->desabilitaControles();
            for (c->primeiro(); !c->eof(); c->proximo()) {
                if (ligada && c->campo(d.campoDetalhe).comoTexto() != chave)
                    continue;
                if (titulo) {
                    imprime(*titulo);
                    titulo = nullptr;
                }
                acumula(c);
                imprimeComFilhas(i);
            }
            c->habilitaControles();
        }
        for (BandaRelatorio* g : bandasDo(T::RodapeGrupo))
            imprime(*g);
        // Only after the footers have printed their sums.
        zeraGrupo();
    };
    if (!dados.empty()) {
        Consulta* c = r_.consulta_;
        if (c && c->ativo()) {
            // The grids over the rows stay still while the walk runs, and the
            // row the user was on is current again afterwards.
            const int antes = c->numeroRegistro();
            // Each disabling needs its enabling at the end; going back to the old row comes before
            // that, so the grids do not see the walk.
            c->desabilitaControles();
            for (c->primeiro(); !c->eof(); c->proximo()) {
                acumula(c);
                linhaMestre();
            }
            if (antes > 0)
                c->vaiPara(antes);
            c->habilitaControles();
        } else if (!c) {
            linhaMestre();
        }
    }
    for (BandaRelatorio* s : bandasDo(T::Sumario))
        imprime(*s);
    fechaPagina();

    // The count is final only now that the last page is closed. Stored page indices start at 0, so
    // index 1 of 3 pages reads as page 2 of 3.
    const int total = pag_->total();
    for (const Pendente& p : pendentes_) {
        PaginaPreparada& pg = pag_->paginas[p.pagina];
        PecaGuardada& peca = pg.pecas[p.peca];
        const int n = int(p.pagina) + 1;
        switch (p.info) {
        case ComponenteRelatorio::Info::Pagina: pg.defineTexto(peca, p.prefixo + QString::number(n)); break;
        case ComponenteRelatorio::Info::UltimaPagina: pg.defineTexto(peca, p.prefixo + QString::number(total)); break;
        case ComponenteRelatorio::Info::PaginaDeTotal:
            pg.defineTexto(peca, p.prefixo + QStringLiteral("Página %1 de %2").arg(n).arg(total));
            break;
        case ComponenteRelatorio::Info::DataHora: break;
        }
    }
    return pag_;
}

// Order matters when adding: a child band goes right after its parent and a detail heading right
// before its detail. Each band has its own allocation, so the reference returned stays good while
// more bands are added.
BandaRelatorio& Relatorio::adicionaBanda(BandaRelatorio::Tipo tipo, const QString& nome, double altura) {
    auto b = std::make_unique<BandaRelatorio>();
    b->tipo = tipo;
    b->nome = nome;
    b->altura = altura;
    bandas_.push_back(std::move(b));
    descarta();
    return *bandas_.back();
}

BandaRelatorio* Relatorio::banda(QStringView nome) {
    for (const auto& b : bandas_)
        if (b->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

ComponenteRelatorio* Relatorio::componente(QStringView nome) {
    for (const auto& b : bandas_)
        if (ComponenteRelatorio* c = b->componente(nome))
            return c;
    return nullptr;
}

// The first call lays out and later ones return the same pages, without running antesPreparar
// again, for as long as a preparation is kept.
std::shared_ptr<const PaginasPreparadas> Relatorio::prepara() {
    if (!preparadas_) {
        if (antesPreparar)
            antesPreparar(*this);
        // Read after antesPreparar, which may have set another query. A closed query does not
        // count as empty, so such a report still gets its headings.
        Consulta* c = consulta_;
        if (!imprimeSeVazio && c && c->ativo() && c->vazio()) {
            // Nothing to list: no page at all, not even the heading.
            auto vazias = std::make_shared<PaginasPreparadas>();
            vazias->titulo = titulo_;
            preparadas_ = vazias;
        } else {
            preparadas_ = Montagem(*this).monta();
        }
    }
    return preparadas_;
}

// Does not lay anything out, so it gives 0 until prepara() has run.
int Relatorio::totalPaginas() const { return preparadas_ ? preparadas_->total() : 0; }

void Relatorio::preparaImpressora(QPrinter& impressora) const {
    // The margins are already part of the pieces' positions, so the printer must count from the
    // corner of the paper and add none of its own.
    impressora.setFullPage(true);
    impressora.setDocName(titulo_);
    QSizeF tamanho = papel_;
    if (rolo_) {
        // The roll's length is known only once it is laid out.
        std::shared_ptr<const PaginasPreparadas> p = preparadas_;
        // With no kept pages the whole report is laid out just to learn its length, and desenha()
        // then lays it out again. Calling prepara() first avoids the second pass.
        if (!p)
            p = Montagem(const_cast<Relatorio&>(*this)).monta();
        if (!p->paginas.empty())
            tamanho = p->paginas.front().papel;
    }
    // The exact match keeps an unusual size, such as a roll's, from being replaced by a standard
    // one close to it.
    const QPageSize papel(tamanho, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    impressora.setPageLayout(QPageLayout(papel, paisagem_ ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

// Returns the number of pages painted, which is short of the total when the printer refuses a new
// page and 0 when painting cannot begin. The printer needs its paper set by preparaImpressora()
// beforehand.
int Relatorio::desenha(QPrinter& impressora, const std::function<void(int, int)>& progresso) const {
    // The kept preparation when there is one; a const report without one is
    // laid out for this drawing only.
    std::shared_ptr<const PaginasPreparadas> paginas = preparadas_;
    if (!paginas)
        paginas = Montagem(const_cast<Relatorio&>(*this)).monta();
    QPainter pintor;
    if (!pintor.begin(&impressora))
        return 0;
    const int total = paginas->total();
    const double escala = impressora.resolution() / PaginasPreparadas::Dpi;
    for (int n = 1; n <= total; ++n) {
        // Starting the painter already opened the first page, so a new one is asked for only from
        // the second on.
        if (n > 1 && !impressora.newPage())
            return n - 1;
        // Without the save and restore, the scale of each page would multiply that of the page
        // before.
        pintor.save();
        pintor.scale(escala, escala);
        paginas->desenha(pintor, n);
        pintor.restore();
        if (progresso)
            progresso(n, total);
    }
    pintor.end();
    return total;
}

bool Relatorio::gravaPdf(const QString& caminho) const {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(caminho);
    impressora.setCreator(QStringLiteral("Zelvar"));
    // Must come before the drawing, because the painter starts on the paper set at that moment.
    preparaImpressora(impressora);
    // True as soon as one page was drawn; a report with no pages gives false.
    return desenha(impressora) > 0;
}

bool Relatorio::imprime(const QString& nomeImpressora, int copias) const {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPrinterName(nomeImpressora);
    if (!impressora.isValid())
        return false;
    // Zero or a negative number of copies prints one.
    impressora.setCopyCount(std::max(1, copias));
    preparaImpressora(impressora);
    return desenha(impressora) > 0;
}
