/*
 * Keeps prepared pages in a compact form and turns them into print, PDF, pictures, plain text,
 * table rows or HTML. adiciona() packs a piece into its page and replaces font, name and picture
 * by indexes into tables shared by all pages; le() does the reverse. Printer, PDF and picture
 * output share desenha(), which paints straight from the packed pieces and leaves the scaling to
 * its caller, while text, table and HTML work on the unpacked copies from pecas(). Page numbers
 * start at 1 throughout, and the outputs that take a range pass it through faixa() first.
 */
#include "platform/report/Paginas.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Qt wants the paper upright plus an orientation: a page of 297 x 210 is described as 210 x 297 in
// landscape. Giving the wide size together with landscape would turn it back to upright. Margins
// are zero because the pieces are placed from the paper's edge.
QPageLayout LayoutDe(const PaginaPreparada& p) {
    const bool deitada = p.papel.width() > p.papel.height();
    const QSizeF retrato = deitada ? p.papel.transposed() : p.papel;
    return QPageLayout(QPageSize(retrato, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       deitada ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void DesenhaImagem(QPainter& pintor, const QImage& imagem, const QRectF& area, bool estica, bool centraliza) {
    if (imagem.isNull())
        return;
    // Stretching keeps the proportions: a picture of 200 x 100 in an area of 100 x 100 becomes 100
    // x 50, at the top of the area, or 25 lower when centred.
    if (estica) {
        QSizeF tam = imagem.size();
        tam.scale(area.size(), Qt::KeepAspectRatio);
        QRectF alvo(area.topLeft(), tam);
        if (centraliza)
            alvo.moveCenter(area.center());
        pintor.drawImage(alvo, imagem);
        return;
    }
    // Unstretched, one pixel takes one page unit, and the clip cuts off what is larger than the
    // area.
    QRectF alvo(area.topLeft(), QSizeF(imagem.size()));
    if (centraliza)
        alvo.moveCenter(area.center());
    pintor.save();
    pintor.setClipRect(area);
    pintor.drawImage(alvo, imagem);
    pintor.restore();
}

QString Escapa(const QString& t) { return t.toHtmlEscaped(); }

}  // namespace

// A negative or too large fim means the last page. With 5 pages, (0, -1) becomes 1 to 5 and (3, 9)
// becomes 3 to 5; (7, -1) becomes 7 to 5, and no pages at all gives 1 to 0. Callers must treat
// inicio above fim as nothing to do.
void PaginasPreparadas::faixa(int& inicio, int& fim) const {
    if (fim < 0 || fim > total())
        fim = total();
    inicio = std::max(1, inicio);
}

quint16 PaginasPreparadas::indiceNome(const QString& nome) {
    // Index 0 means unnamed. le() looks up nomes[0] for such pieces, so that entry has to exist.
    if (nome.isEmpty())
        return 0;
    auto it = indiceNomes_.constFind(nome);
    if (it != indiceNomes_.constEnd())
        return it.value();
    // Pieces hold the index in 16 bits. Once the table is full, a new name is stored as unnamed
    // and peca() will not find it.
    if (nomes.size() >= 0xffff)
        return 0;
    nomes.push_back(nome);
    return indiceNomes_.insert(nome, quint16(nomes.size() - 1)).value();
}

// Each different font is stored once, however many pieces use it. Past the 16-bit limit new fonts
// share entry 0.
quint16 PaginasPreparadas::indiceFonte(const QFont& fonte) {
    auto it = indiceFontes_.constFind(fonte);
    if (it != indiceFontes_.constEnd())
        return it.value();
    if (fontes.size() >= 0xffff)
        return 0;
    fontes.push_back(fonte);
    return indiceFontes_.insert(fonte, quint16(fontes.size() - 1)).value();
}

quint32 PaginasPreparadas::indiceImagem(const QImage& imagem) {
    if (imagem.isNull())
        return 0;
    // The key identifies the pixel data, not its content: copies of one QImage share an entry, so
    // a logo repeated on each page is kept once, but the same file loaded twice is kept twice.
    auto it = indiceImagens_.constFind(imagem.cacheKey());
    if (it != indiceImagens_.constEnd())
        return it.value();
    imagens.push_back(imagem);
    // The size after the push is the position plus one: the first picture gets 1 and is read from
    // imagens[0]. That leaves 0 free to mean no picture.
    return indiceImagens_.insert(imagem.cacheKey(), quint32(imagens.size())).value();
}

// The text goes into the page's own buffer through defineTexto, and the piece only keeps where it
// lies. A piece therefore makes sense only together with its page and these tables.
void PaginasPreparadas::adiciona(PaginaPreparada& pagina, const PecaPagina& p) {
    PecaGuardada g;
    g.tipo = p.tipo;
    g.setArea(p.area);
    pagina.defineTexto(g, p.texto);
    g.fonte = indiceFonte(p.fonte);
    g.nome = indiceNome(p.nome);
    g.alinhamento = quint16(p.alinhamento);
    g.cor = p.cor.rgba();
    // The mark is what tells a background from none; the colour value alone cannot, since any
    // value is a possible colour.
    if (p.fundo.isValid()) {
        g.fundo = p.fundo.rgba();
        g.marcas |= PecaGuardada::ComFundo;
    }
    g.espessura = float(p.espessura);
    if (p.estica)
        g.marcas |= PecaGuardada::Estica;
    if (p.centraliza)
        g.marcas |= PecaGuardada::Centraliza;
    g.setRotacao(p.rotacao);
    g.imagem = indiceImagem(p.imagem);
    pagina.pecas.push_back(g);
}

// Does not check its arguments: n must be an existing page and i a piece of it, as pecas() and
// peca() make sure.
PecaPagina PaginasPreparadas::le(int n, size_t i) const {
    const PaginaPreparada& pg = paginas[size_t(n - 1)];
    const PecaGuardada& g = pg.pecas[i];
    PecaPagina p;
    p.tipo = g.tipo;
    p.area = g.area();
    p.texto = pg.texto(g).toString();
    p.fonte = fontes[g.fonte];
    p.alinhamento = g.alinhamento;
    p.cor = QColor::fromRgba(g.cor);
    if (g.temFundo())
        p.fundo = QColor::fromRgba(g.fundo);
    p.espessura = g.espessura;
    if (g.imagem)
        p.imagem = imagens[g.imagem - 1];
    p.estica = g.marcas & PecaGuardada::Estica;
    p.centraliza = g.marcas & PecaGuardada::Centraliza;
    // Rotation is kept in quarter turns, so it comes back as 0, 90, 180 or 270.
    p.rotacao = g.quartos() * 90;
    p.nome = nomes[g.nome];
    return p;
}

std::vector<PecaPagina> PaginasPreparadas::pecas(int n) const {
    std::vector<PecaPagina> v;
    if (n < 1 || n > total())
        return v;
    const size_t quantas = paginas[size_t(n - 1)].pecas.size();
    v.reserve(quantas);
    for (size_t i = 0; i < quantas; ++i)
        v.push_back(le(n, i));
    return v;
}

void PaginasPreparadas::desenha(QPainter& pintor, int n) const {
    if (n < 1 || n > total())
        return;
    const PaginaPreparada& pg = paginas[size_t(n - 1)];
    // A listing's pieces mostly repeat the font and colour of the one
    // before: the painter is only told of a change.
    int fonteAtual = -1;
    QRgb corTexto = 0;
    bool canetaDeTexto = false;
    using T = PecaPagina::Tipo;
    for (const PecaGuardada& p : pg.pecas) {
        const QRectF area = p.area();
        switch (p.tipo) {
        case T::Fundo:
            pintor.fillRect(area, QColor::fromRgba(p.fundo));
            break;
        case T::Texto:
            if (p.temFundo())
                pintor.fillRect(area, QColor::fromRgba(p.fundo));
            if (p.fonte != fonteAtual) {
                pintor.setFont(fontes[p.fonte]);
                fonteAtual = p.fonte;
            }
            if (!canetaDeTexto || corTexto != p.cor) {
                pintor.setPen(QColor::fromRgba(p.cor));
                corTexto = p.cor;
                canetaDeTexto = true;
            }
            if (p.tamanhoTexto) {
                // Points into the page's buffer without copying, so the page must not change while
                // it is drawn.
                const QString texto =
                    QString::fromRawData(pg.textos.constData() + p.inicioTexto, qsizetype(p.tamanhoTexto));
                // With an odd number of quarter turns the box is laid out with its sides swapped:
                // an area 20 wide and 100 high uses a box of 100 x 20, which covers the area again
                // once turned.
                if (const int q = p.quartos()) {
                    // Laid out in the area as if upright, then turned about its middle.
                    const QSizeF tam = q % 2 ? area.size().transposed() : area.size();
                    pintor.save();
                    pintor.translate(area.center());
                    // Qt turns clockwise for positive angles, so the minus sign makes each quarter
                    // turn anticlockwise.
                    pintor.rotate(-90.0 * q);
                    pintor.drawText(QRectF(QPointF(-tam.width() / 2, -tam.height() / 2), tam), p.alinhamento, texto);
                    pintor.restore();
                } else {
                    pintor.drawText(area, p.alinhamento, texto);
                }
            }
            break;
        case T::Rico: {
            if (p.temFundo())
                pintor.fillRect(area, QColor::fromRgba(p.fundo));
            QTextDocument doc;
            doc.setDefaultFont(fontes[p.fonte]);
            doc.setHtml(pg.texto(p).toString());
            // The width must be set before drawing, because it decides where the lines wrap; what
            // runs past the area's height is clipped by drawContents.
            doc.setTextWidth(area.width());
            pintor.save();
            pintor.translate(area.topLeft());
            doc.drawContents(&pintor, QRectF(QPointF(0, 0), area.size()));
            pintor.restore();
            // Makes the next text set its font and pen anew after the document has used the
            // painter.
            fonteAtual = -1;
            canetaDeTexto = false;
            break;
        }
        case T::Linha:
            pintor.setPen(QPen(QColor::fromRgba(p.cor), p.espessura));
            canetaDeTexto = false;
            // Runs from corner to corner: an area of height 0 gives a horizontal line, one of
            // width 0 a vertical line.
            pintor.drawLine(area.topLeft(), area.bottomRight());
            break;
        case T::Retangulo:
        case T::Elipse:
            pintor.setPen(p.espessura > 0 ? QPen(QColor::fromRgba(p.cor), p.espessura) : QPen(Qt::NoPen));
            canetaDeTexto = false;
            pintor.setBrush(p.temFundo() ? QBrush(QColor::fromRgba(p.fundo)) : QBrush(Qt::NoBrush));
            if (p.tipo == T::Retangulo)
                pintor.drawRect(area);
            else
                pintor.drawEllipse(area);
            // The brush is cleared again so that the fill of this shape does not reach what is
            // drawn next.
            pintor.setBrush(Qt::NoBrush);
            break;
        case T::Imagem:
            if (p.imagem)
                DesenhaImagem(pintor, imagens[p.imagem - 1], area, p.marcas & PecaGuardada::Estica,
                              p.marcas & PecaGuardada::Centraliza);
            break;
        }
    }
}

// Returns the number of pages sent, copies included: pages 2 to 4 in two copies give 6. Copies
// come out as whole sets, one range after the other. If the printer refuses a new page, the count
// so far is returned; 0 means an empty range or a printer that would not start.
int PaginasPreparadas::imprime(QPrinter& impressora, int inicio, int fim, int copias) const {
    faixa(inicio, fim);
    if (inicio > fim)
        return 0;
    impressora.setFullPage(true);
    impressora.setDocName(titulo);
    // Document name and layout have to be set before begin(), and the first page of the range
    // decides the paper for the whole job.
    impressora.setPageLayout(LayoutDe(paginas[size_t(inicio - 1)]));
    QPainter pintor;
    if (!pintor.begin(&impressora))
        return 0;
    int impressas = 0;
    for (int c = 0; c < std::max(1, copias); ++c) {
        for (int n = inicio; n <= fim; ++n) {
            // begin() has already opened the first page, so a new one is asked for only from the
            // second on, also between copies.
            if (impressas > 0) {
                // A printer keeps the paper of its first page while it is active.
                if (!impressora.newPage())
                    return impressas;
            }
            pintor.save();
            // Pieces lie on a grid of Dpi units to the inch; this brings them to the printer's
            // dots. The save and restore around it keep the scale from multiplying page by page.
            const double escala = impressora.resolution() / Dpi;
            pintor.scale(escala, escala);
            desenha(pintor, n);
            pintor.restore();
            ++impressas;
        }
    }
    pintor.end();
    return impressas;
}

bool PaginasPreparadas::gravaPdf(const QString& caminho, int inicio, int fim) const {
    faixa(inicio, fim);
    if (inicio > fim)
        return false;
    QPdfWriter pdf(caminho);
    pdf.setCreator(QStringLiteral("Zelvar"));
    pdf.setTitle(titulo);
    pdf.setResolution(300);
    pdf.setPageLayout(LayoutDe(paginas[size_t(inicio - 1)]));
    QPainter pintor;
    if (!pintor.begin(&pdf))
        return false;
    for (int n = inicio; n <= fim; ++n) {
        if (n > inicio) {
            // The layout applies to the page that starts next, so it must come before newPage().
            // This lets each page of the PDF have its own paper, which imprime() does not do.
            pdf.setPageLayout(LayoutDe(paginas[size_t(n - 1)]));
            pdf.newPage();
        }
        pintor.save();
        const double escala = pdf.resolution() / Dpi;
        pintor.scale(escala, escala);
        desenha(pintor, n);
        pintor.restore();
    }
    // The result of end() is the answer, because the file is only finished there.
    return pintor.end();
}

QImage PaginasPreparadas::imagem(int n, double dpi) const {
    if (n < 1 || n > total())
        return {};
    const QSizeF papel = paginas[size_t(n - 1)].papel;
    // Millimetres to pixels through inches: A4 at 96 dpi gives 794 x 1123, from 793.7 and 1122.5.
    QImage img(int(std::lround(papel.width() / 25.4 * dpi)), int(std::lround(papel.height() / 25.4 * dpi)),
               QImage::Format_RGB32);
    // Stored with the picture so that it keeps its physical size: 96 dpi is 3780 dots per metre.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // A new QImage holds undefined pixels, so the white paper has to be painted first.
    img.fill(Qt::white);
    QPainter pintor(&img);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::TextAntialiasing);
    pintor.scale(dpi / Dpi, dpi / Dpi);
    desenha(pintor, n);
    return img;
}

QStringList PaginasPreparadas::gravaJpg(const QString& pasta, const QString& nome, double dpi) const {
    QStringList feitos;
    QDir().mkpath(pasta);
    for (int n = 1; n <= total(); ++n) {
        // The page number is padded to three digits so that the files sort in page order: page 1
        // of "Recibo" is "p001Recibo.jpg". From page 1000 on the number just grows longer.
        const QString arquivo =
            QDir(pasta).filePath(QStringLiteral("p") + QString::number(n).rightJustified(3, u'0') + nome + QStringLiteral(".jpg"));
        // A page that cannot be saved is left out of the result and the others go on; a list
        // shorter than total() shows that some are missing.
        if (imagem(n, dpi).save(arquivo, "JPG", 100))
            feitos << arquivo;
    }
    return feitos;
}

// Puts the page on a grid of characters, one text row per sixth of an inch. Rows are collected in
// a map, which sorts them from top to bottom whatever the order of the pieces. Each page ends with
// a form feed, also the last one and one without text.
QStringList PaginasPreparadas::texto(int inicio, int fim) const {
    faixa(inicio, fim);
    constexpr double Coluna = Dpi / 10.0;  // 10 characters to the inch
    constexpr double Linha = Dpi / 6.0;    // 6 lines to the inch
    QStringList saida;
    for (int n = inicio; n <= fim; ++n) {
        std::map<int, QString> linhas;
        for (const PecaPagina& p : pecas(n)) {
            if (p.tipo != PecaPagina::Tipo::Texto && p.tipo != PecaPagina::Tipo::Rico)
                continue;
            QString texto = p.texto;
            if (p.tipo == PecaPagina::Tipo::Rico) {
                QTextDocument doc;
                doc.setHtml(texto);
                texto = doc.toPlainText();
            }
            const QStringList partes = texto.split(u'\n');
            const int largura = std::max(1, int(std::lround(p.area.width() / Coluna)));
            for (int i = 0; i < partes.size(); ++i) {
                // Trimmed first, because the alignment below counts characters and stray spaces
                // would shift the text.
                QString parte = partes[i].trimmed();
                if (parte.isEmpty())
                    continue;
                int coluna = int(std::lround(p.area.left() / Coluna));
                // Right-aligned text is pushed to the end of its field: "12,50" in a field of 10
                // columns starting at 30 begins at 35. A text longer than its field starts at the
                // field's left edge.
                if (p.alinhamento & Qt::AlignRight)
                    coluna += std::max(0, largura - int(parte.size()));
                else if (p.alinhamento & Qt::AlignHCenter)
                    coluna += std::max(0, (largura - int(parte.size())) / 2);
                // Each further line of a text goes one grid row down, whatever its font size.
                const int linha = int(std::lround(p.area.top() / Linha)) + i;
                QString& alvo = linhas[linha];
                if (alvo.size() < coluna)
                    alvo = alvo.leftJustified(coluna, u' ');
                else if (alvo.size() > coluna && coluna > 0)
                    alvo += u' ';  // overlapping texts stay apart
                alvo += parte;
            }
        }
        int anterior = -1;
        for (const auto& [linha, texto] : linhas) {
            // Gaps between rows become empty lines: rows 2 and 5 get two between them. The space
            // above the first row is not reproduced.
            if (anterior >= 0)
                for (int i = anterior + 1; i < linha; ++i)
                    saida << QString();
            saida << texto;
            anterior = linha;
        }
        saida << QStringLiteral("\f");
    }
    return saida;
}

std::vector<QStringList> PaginasPreparadas::linhasTabela(int inicio, int fim) const {
    faixa(inicio, fim);
    std::vector<QStringList> tabela;
    for (int n = inicio; n <= fim; ++n) {
        // The rows below hold pointers into this vector, so it must stay alive and unchanged until
        // the page is done.
        const std::vector<PecaPagina> daPagina = pecas(n);
        std::map<long, std::vector<const PecaPagina*>> linhas;
        for (const PecaPagina& p : daPagina)
            if (p.tipo == PecaPagina::Tipo::Texto && !p.texto.trimmed().isEmpty())
                linhas[std::lround(p.area.top())].push_back(&p);
        for (auto& [y, pecas] : linhas) {
            // Cells go from left to right; the stable sort keeps page order for texts with the
            // same left edge. Here pecas is the row's list and hides the method of that name.
            std::stable_sort(pecas.begin(), pecas.end(),
                             [](const PecaPagina* a, const PecaPagina* b) { return a->area.left() < b->area.left(); });
            QStringList linha;
            for (const PecaPagina* p : pecas)
                linha << p->texto;
            tabela.push_back(linha);
        }
    }
    return tabela;
}

bool PaginasPreparadas::gravaHtml(const QString& caminho, int inicio, int fim, QStringList* imagens) const {
    faixa(inicio, fim);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an earlier
    // file survives a failed export.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QFileInfo info(caminho);
    QTextStream s(&arquivo);
    s.setEncoding(QStringConverter::Utf8);
    s << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << Escapa(titulo) << "</title>\n"
      << "<style>.pg{position:relative;background:#fff;margin:8px auto;border:1px solid #999}"
         ".pg div{position:absolute;overflow:hidden;white-space:pre-wrap}</style>\n</head>\n<body>\n";
    int figura = 0;
    for (int n = inicio; n <= fim; ++n) {
        const PaginaPreparada& pg = paginas[size_t(n - 1)];
        // One page unit is written as one CSS pixel. The paper size is in millimetres and goes
        // through px(); the positions of the pieces need no conversion.
        s << QStringLiteral("<div class=\"pg\" style=\"width:%1px;height:%2px\">\n")
                 .arg(std::lround(px(pg.papel.width())))
                 .arg(std::lround(px(pg.papel.height())));
        for (const PecaPagina& p : pecas(n)) {
            const QString pos = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;")
                                    .arg(std::lround(p.area.left()))
                                    .arg(std::lround(p.area.top()))
                                    .arg(std::max(1L, std::lround(p.area.width())))
                                    .arg(std::max(1L, std::lround(p.area.height())));
            switch (p.tipo) {
            case PecaPagina::Tipo::Texto: {
                const QString alinha = (p.alinhamento & Qt::AlignRight)     ? QStringLiteral("right")
                                       : (p.alinhamento & Qt::AlignHCenter) ? QStringLiteral("center")
                                                                            : QStringLiteral("left");
                s << "<div style=\"" << pos << "text-align:" << alinha << ";font-family:'" << p.fonte.family()
                  << "';font-size:" << p.fonte.pixelSize() << "px;" << (p.fonte.bold() ? "font-weight:bold;" : "")
                  << (p.fundo.isValid() ? QStringLiteral("background:%1;").arg(p.fundo.name()) : QString())
                  << "\">" << Escapa(p.texto) << "</div>\n";
                break;
            }
            case PecaPagina::Tipo::Rico:
                s << "<div style=\"" << pos << "\">" << p.texto << "</div>\n";
                break;
            case PecaPagina::Tipo::Linha:
            case PecaPagina::Tipo::Retangulo:
            case PecaPagina::Tipo::Elipse:
            case PecaPagina::Tipo::Fundo: {
                QString borda;
                // A line becomes one side of its box: the top border when it is less than one unit
                // high, else the left border. Background pieces get no border at all.
                if (p.tipo == PecaPagina::Tipo::Linha)
                    borda = p.area.height() < 1.0 ? QStringLiteral("border-top:1px solid #000;")
                                                  : QStringLiteral("border-left:1px solid #000;");
                else if (p.tipo != PecaPagina::Tipo::Fundo)
                    borda = QStringLiteral("border:1px solid %1;").arg(p.cor.name());
                s << "<div style=\"" << pos << borda
                  << (p.fundo.isValid() ? QStringLiteral("background:%1;").arg(p.fundo.name()) : QString())
                  << "\"></div>\n";
                break;
            }
            case PecaPagina::Tipo::Imagem: {
                if (p.imagem.isNull())
                    break;
                // Pictures go beside the HTML file and are linked by name alone, so the files can
                // be moved together: "lista.html" gets "lista_1.jpg", "lista_2.jpg". The count
                // runs over all pages, and a picture that cannot be saved still uses up its
                // number.
                const QString nome = info.completeBaseName() + u'_' + QString::number(++figura) + QStringLiteral(".jpg");
                const QString alvo = info.dir().filePath(nome);
                if (!p.imagem.convertToFormat(QImage::Format_RGB32).save(alvo, "JPG", 100))
                    break;
                if (imagens)
                    *imagens << alvo;
                s << "<img style=\"position:absolute;" << pos << "object-fit:contain\" src=\"" << nome << "\">\n";
                break;
            }
            }
        }
        s << "</div>\n";
    }
    s << "</body>\n</html>\n";
    // The stream has its own buffer; without the flush its last part would not be in the file when
    // commit() closes it.
    s.flush();
    return arquivo.commit();
}

QStringList PaginasPreparadas::textos(int n) const {
    QStringList t;
    if (n < 1 || n > total())
        return t;
    const PaginaPreparada& pg = paginas[size_t(n - 1)];
    for (const PecaGuardada& p : pg.pecas)
        if (p.tipo == PecaPagina::Tipo::Texto)
            t << pg.texto(p).toString();
    return t;
}

std::optional<PecaPagina> PaginasPreparadas::peca(int n, const QString& nome) const {
    if (n < 1 || n > total() || nome.isEmpty())
        return std::nullopt;
    // The name is turned into its index once, so the page is searched by comparing numbers. A name
    // no page uses ends here; one used only on other pages falls through to the end. With several
    // pieces of that name, the first one on the page is returned.
    const auto it = indiceNomes_.constFind(nome);
    if (it == indiceNomes_.constEnd())
        return std::nullopt;
    const std::vector<PecaGuardada>& v = paginas[size_t(n - 1)].pecas;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].nome == it.value())
            return le(n, i);
    return std::nullopt;
}
