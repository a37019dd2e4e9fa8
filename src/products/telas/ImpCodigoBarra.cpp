/*
 * Builds sheets of barcode labels from a dataset whose rows each hold one printed row of labels. A
 * sheet's constructor creates the label band and its named objects, places them from the label
 * settings, and last calls encaixaLinha, which records that arrangement and narrows it to the
 * page. While printing, the antesImprimir hook runs antesEtiqueta, which finds the objects by name
 * and renews their bar pictures. Those come from barra, which consults the sheet's picture cache,
 * draws through Zint when nothing is stored, and notes codes left without bars.
 * InstalaBarrasModelo offers the same drawing to report templates, without the cache.
 */
#include "products/telas/ImpCodigoBarra.h"

#include "platform/db/Consulta.h"
#include "platform/report/BarrasModelo.h"
#include "platform/report/Paginas.h"
#include "platform/sys/MascaraNumerica.h"

#include <QHash>
#include <zint.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

// Compares with the plain characters 0 to 9 instead of using QChar::isDigit, which also accepts
// the digits of other scripts. Empty text does not count as digits.
bool SoDigitos(const QString& t) {
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

// The match is exact and case-sensitive once outer blanks are gone, so an empty or differently
// spelled setting selects Code 39.
SimbologiaEtiqueta SimbologiaDoTipo(const QString& tipoeancodbarra) {
    return tipoeancodbarra.trimmed() == u"bcCode2OF5Interleaved" ? SimbologiaEtiqueta::Intercalado2de5
                                                                 : SimbologiaEtiqueta::Code39;
}

// For Interleaved 2 of 5, "123" becomes "0123", "1234" stays as it is and "12A" gives an empty
// string. The empty result is the signal for "no bars" that DesenhaBarraEtiqueta and the template
// hook test for.
QString DadosDaBarra(const QString& codigo, SimbologiaEtiqueta simbologia) {
    const QString c = codigo.trimmed();
    if (simbologia == SimbologiaEtiqueta::Code39) return c;
    if (!SoDigitos(c)) return QString();
    return c.size() % 2 ? u'0' + c : c;
}

// Encodes once and renders up to twice: the first rendering tells how wide the bars come out, the
// second gives them the height that matches that width. Each failure returns a null image, which
// barra takes as a refused code.
QImage DesenhaBarraEtiqueta(const QString& dados, SimbologiaEtiqueta simbologia, double proporcao) {
    if (dados.isEmpty()) return {};
    struct Libera {
        void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
    };
    // Owns the symbol through the early returns below. The bitmap belongs to the symbol too, so
    // its pixels have to be copied out before this goes out of scope.
    std::unique_ptr<zint_symbol, Libera> s(ZBarcode_Create());
    if (!s) return {};
    s->symbology = simbologia == SimbologiaEtiqueta::Code39 ? BARCODE_CODE39 : BARCODE_C25INTER;
    s->scale = 1.0f;  // two pixels a module
    s->height = 20.0f;
    // The label's 1 mm quiet margins, and a little more for the readers.
    s->whitespace_width = 10;
    // The sheets print the code as a text object of their own, so Zint must not add its readable
    // line under the bars.
    s->show_hrt = 0;
    const QByteArray bytes = dados.toLatin1();
    // Results below ZINT_ERROR are warnings, and the symbol is still usable; from ZINT_ERROR up
    // nothing was encoded.
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size())) >= ZINT_ERROR)
        return {};
    // This rendering is needed even when the height changes afterwards, because bitmap_width is
    // not known before it.
    if (ZBarcode_Buffer(s.get(), 0) >= ZINT_ERROR) return {};
    // Bars as tall as the label's area wants them, so that the picture fills
    // it without being deformed.
    if (proporcao > 0) {
        // Zint takes the height in modules and the bitmap is in pixels, two to a module, hence the
        // division by 2. A bitmap 300 pixels wide with a proportion of 0.4 should be 120 pixels
        // tall, which is 60 modules. Very flat areas still get 4 modules.
        s->height = std::max(4.0f, float(s->bitmap_width * proporcao / 2.0));
        if (ZBarcode_Buffer(s.get(), 0) >= ZINT_ERROR) return {};
    }
    // One bit a pixel: a sheet holds thousands of these.
    QImage img(s->bitmap_width, s->bitmap_height, QImage::Format_Mono);
    // Index 0 is paper and index 1 is ink; the pixel loop below writes these indexes, not colours.
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    // Zint stores three bytes a pixel, row after row without padding, so one pointer can run
    // through the whole picture. The bars are black on white, and the first byte alone tells them
    // apart.
    const unsigned char* p = s->bitmap;
    for (int y = 0; y < s->bitmap_height; ++y)
        for (int x = 0; x < s->bitmap_width; ++x, p += 3) img.setPixel(x, y, p[0] < 128 ? 1 : 0);
    return img;
}

// The dataset is kept by pointer and read again while the rows print, so it has to outlive the
// sheet.
FolhaEtiqueta::FolhaEtiqueta(Consulta* codbarra) : FormRelatorio(QStringLiteral("Etiquetas")), codbarra_(codbarra) {}

// A column the dataset lacks reads as empty text, so callers can ask for optional columns and
// treat "absent" and "blank" alike.
QString FolhaEtiqueta::texto(const QString& campo) const {
    const Campo c = codbarra_->campoSeExiste(campo);
    return c.valido() ? c.comoTexto().trimmed() : QString();
}

// The currency sign is added only when the column exists; without it the result is empty, not a
// bare "R$".
QString FolhaEtiqueta::preco(const QString& campo) const {
    const Campo c = codbarra_->campoSeExiste(campo);
    return c.valido() ? QStringLiteral("R$") + FormataValorMascara(c.comoReal(), QStringLiteral("#,##0.00")) : QString();
}

// The lookup goes by the data in the bars, not by the code as typed: with Interleaved 2 of 5,
// "123" and "0123" share one picture. A null picture is stored as well, so a refused code is not
// encoded again for each label.
QImage FolhaEtiqueta::barra(const QString& codigo, SimbologiaEtiqueta simbologia, const QSizeF& area) {
    if (codigo.isEmpty()) return {};
    const QString dados = DadosDaBarra(codigo, simbologia);
    // The size is part of the key because the height of the bars depends on it; the same code in
    // two areas needs two pictures.
    const QString chave = QString::number(int(simbologia)) + u'|' + dados + u'|' + QString::number(area.width()) + u'x' +
                          QString::number(area.height());
    auto it = desenhos_.constFind(chave);
    if (it == desenhos_.constEnd()) {
        // Keeps memory bounded on long runs. The whole cache is dropped once it holds more than
        // 2000 pictures, and insert then supplies a fresh iterator in place of the one from the
        // search.
        if (desenhos_.size() > 2000) desenhos_.clear();
        it = desenhos_.insert(chave, DesenhaBarraEtiqueta(dados, simbologia, area.height() / area.width()));
    }
    // Checked outside the drawing branch on purpose: codes with letters all share the empty-data
    // entry under Interleaved 2 of 5, and each of them still has to be listed by its own text.
    if (it.value().isNull() && !semBarras_.contains(codigo)) semBarras_ << codigo;
    return it.value();
}

// Must run after the last object has been added and placed. The saved areas are matched to the
// band's objects by index, so adding or reordering objects later would give them each other's
// positions.
void FolhaEtiqueta::encaixaLinha(BandaRelatorio& etiqueta) {
    areas_.clear();
    larguraLinha_ = 0;
    for (const ComponenteRelatorio& c : etiqueta.componentes) {
        areas_.push_back(c.area);
        // Hidden objects are saved but do not count for the width, so unused label positions do
        // not make the row shrink.
        if (c.visivel) larguraLinha_ = std::max(larguraLinha_, c.area.right());
    }
    // Scales from the saved areas, not from the current ones, so repeated preparations do not
    // shrink the row further each time. The band is held by pointer and has to stay where it is
    // for the life of the report.
    const auto encaixa = [this, banda = &etiqueta](Relatorio& r) {
        const double faixa = PaginasPreparadas::px(r.larguraFaixa());
        // A row 800 wide on a band of 700 gets 0.875: an object at 400 with width 200 moves to 350
        // with width 175. A row that fits keeps a factor of 1. Heights and tops are left alone.
        const double escala = larguraLinha_ > faixa ? faixa / larguraLinha_ : 1.0;
        for (size_t i = 0; i < areas_.size() && i < banda->componentes.size(); ++i) {
            const QRectF& a = areas_[i];
            banda->componentes[i].area = QRectF(a.left() * escala, a.top(), a.width() * escala, a.height());
        }
    };
    // On the sheet's own paper now, and again on the page it is printed on:
    // the runner may hand the sheet the printer's paper after it was arranged.
    encaixa(relatorio);
    relatorio.antesPreparar = encaixa;
}

// Creates the full set of seven positions at preset places, with only the first one showing.
// colocaDados then moves and shows the positions in use, so it needs the three bands and all their
// objects to exist already.
TImpCodigoBarra::TImpCodigoBarra(Consulta* codbarra, const ConfiguracaoEtiqueta& config, const OpcoesFolhaEtiqueta& opcoes)
    : FolhaEtiqueta(codbarra), config_(config), opcoes_(opcoes) {
    relatorio.setMargens(5, 5, 5, 1);
    relatorio.setConsulta(codbarra_);
    BandaRelatorio& etiqueta = relatorio.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("Etiqueta"), 88);
    etiqueta.consulta = codbarra_;
    for (int k = 1; k <= 7; ++k) {
        const QString n = QString::number(k);
        const double esquerda = std::array<double, 7>{2, 110, 218, 328, 436, 546, 652}[size_t(k - 1)];
        ComponenteRelatorio d;
        d.nome = QStringLiteral("Descricao") + n;
        d.tipo = ComponenteRelatorio::Tipo::Memo;
        d.area = QRectF(esquerda, 4, 103, 17);
        d.pontos = 9;
        d.campo = QStringLiteral("descricao") + n;
        d.consulta = codbarra_;
        etiqueta.adiciona(d);
        ComponenteRelatorio b;
        b.nome = QStringLiteral("Barra") + n;
        b.tipo = ComponenteRelatorio::Tipo::Imagem;
        b.area = QRectF(esquerda, 21, 105, 43);
        b.estica = true;
        etiqueta.adiciona(b);
        ComponenteRelatorio f;
        f.nome = QStringLiteral("Fab") + n;
        f.tipo = ComponenteRelatorio::Tipo::Texto;
        f.area = QRectF(esquerda, 48, 105, 14);
        f.campo = QStringLiteral("fab") + n;
        f.consulta = codbarra_;
        f.visivel = false;
        etiqueta.adiciona(f);
        ComponenteRelatorio c;
        c.nome = QStringLiteral("Cod") + n;
        c.tipo = ComponenteRelatorio::Tipo::Texto;
        c.area = QRectF(esquerda, 66, 59, 14);
        c.campo = QStringLiteral("cod") + n;
        c.consulta = codbarra_;
        etiqueta.adiciona(c);
        ComponenteRelatorio p;
        p.nome = QStringLiteral("Preco") + n;
        p.tipo = ComponenteRelatorio::Tipo::Expressao;
        p.area = QRectF(esquerda + 60, 66, 41, 14);
        p.pontos = 9;
        p.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        p.visivel = false;
        const QString campo = QStringLiteral("preco") + n;
        // Captures the column name by value, since the expression runs while printing, long after
        // this loop has ended.
        p.expressao = [this, campo] { return preco(campo); };
        etiqueta.adiciona(p);
        if (k > 1)
            for (const QString& nome : {d.nome, b.nome, c.nome}) etiqueta.componente(nome)->visivel = false;
    }
    etiqueta.antesImprimir = [this](BandaRelatorio& banda) { antesEtiqueta(banda); };
    BandaRelatorio& entre = relatorio.adicionaBanda(BandaRelatorio::Tipo::Filha, QStringLiteral("EntreLinhas"), 16);
    ComponenteRelatorio linha;
    linha.nome = QStringLiteral("QrLinha");
    linha.area = QRectF(0, 0, 760, 14);
    linha.texto = QStringLiteral("  ");
    entre.adiciona(linha);
    relatorio.adicionaBanda(BandaRelatorio::Tipo::RodapePagina, QStringLiteral("QrRodape"), 20);
    colocaDados();
    // Comes after colocaDados because it records the final areas and visibilities.
    encaixaLinha(etiqueta);
}

// Applies the settings over the constructor's preset layout. The bands and objects are looked up
// by name and used without a check, so the names here and in the constructor have to agree.
void TImpCodigoBarra::colocaDados() {
    BandaRelatorio& etiqueta = *relatorio.banda(u"Etiqueta");
    BandaRelatorio& entre = *relatorio.banda(u"EntreLinhas");
    ComponenteRelatorio& linha = *entre.componente(u"QrLinha");
    linha.texto = opcoes_.linha ? QString(110, u'-') : QStringLiteral("  ");
    if (config_.alturaPapelBarra > 0) relatorio.setTamanhoPapel(QSizeF(210, config_.alturaPapelBarra));
    relatorio.setMargens(config_.leftBarra, config_.topoBarra, 5, 1);
    relatorio.banda(u"QrRodape")->altura = config_.alturaRodape;
    entre.altura = config_.distanciaLinhas;
    etiqueta.altura = config_.alturaEtiqueta;
    // A row holds no more labels than the sheet has positions.
    posicoes_ = std::clamp(config_.qtdeColunas, 1, 7);
    const double alturaCodigo = 14;
    // Works upwards from the bottom edge: the code line ends 3 units above it and the bars sit
    // directly on the code line. With a label of 88 and bars of 43, the code starts at 71 and the
    // bars at 28.
    const double topoCodigo = config_.alturaEtiqueta - alturaCodigo - 3;
    const double topoBarra = topoCodigo - config_.alturaBarra;
    double esquerda = 2;
    for (int k = 1; k <= posicoes_; ++k) {
        const QString n = QString::number(k);
        ComponenteRelatorio& b = *etiqueta.componente(QStringLiteral("Barra") + n);
        ComponenteRelatorio& d = *etiqueta.componente(QStringLiteral("Descricao") + n);
        ComponenteRelatorio& c = *etiqueta.componente(QStringLiteral("Cod") + n);
        ComponenteRelatorio& p = *etiqueta.componente(QStringLiteral("Preco") + n);
        ComponenteRelatorio& f = *etiqueta.componente(QStringLiteral("Fab") + n);
        b.area = QRectF(esquerda, topoBarra, config_.comprimentoBarra, config_.alturaBarra);
        b.visivel = c.visivel = true;
        d.visivel = config_.imprimeNome;
        d.pontos = opcoes_.fonte;
        // Only the left edge and the width change; the top and height remain those set in the
        // constructor.
        d.area = QRectF(esquerda, d.area.top(), config_.comprimentoBarra, d.area.height());
        c.area = QRectF(esquerda, topoCodigo, config_.comprimentoBarra, alturaCodigo);
        c.pontos = opcoes_.fonte;
        if (!opcoes_.semPreco) {
            // Code and price share the line under the bars. On a label 100 wide the code takes 50,
            // and the price starts 55 in and is 45 wide, ending at the label's right edge.
            c.area.setWidth(config_.comprimentoBarra * 50 / 100);
            p.visivel = true;
            p.pontos = opcoes_.fontePreco;
            p.area = QRectF(c.area.left() + c.area.width() + 5, topoCodigo, config_.comprimentoBarra * 50 / 100 - 5,
                            alturaCodigo);
            // Puts the price beyond the label's right edge instead, 20 units below the top of the
            // description; its size stays as just computed.
            if (config_.precoDireita)
                p.area.moveTo(esquerda + config_.comprimentoBarra, d.area.top() + 20);
        }
        if (opcoes_.codigoFabrica) {
            f.visivel = true;
            f.area = QRectF(c.area.left() + 2, topoCodigo - alturaCodigo, config_.comprimentoBarra, alturaCodigo);
            f.pontos = opcoes_.fonte;
        }
        // Swaps the column, not the object, so the location shows only when the factory code text
        // is visible. Position 7 keeps its "fab7" column.
        if (opcoes_.local && k <= 6) f.campo = QStringLiteral("local") + n;
        esquerda += config_.comprimentoBarra + config_.distanciaBarras;
    }
}

// Runs before each printed row, with the dataset on that row.
void TImpCodigoBarra::antesEtiqueta(BandaRelatorio& banda) {
    for (int k = 1; k <= posicoes_; ++k) {
        const QString n = QString::number(k);
        const QString codigo = texto((opcoes_.codigoFabrica ? QStringLiteral("fab") : QStringLiteral("cod")) + n);
        ComponenteRelatorio& b = *banda.componente(QStringLiteral("Barra") + n);
        // A label without a description hides its price from here on.
        if (k >= 2 && texto(QStringLiteral("descricao") + n).isEmpty())
            banda.componente(QStringLiteral("Preco") + n)->visivel = false;
        // Assigned even when the code is empty: barra then returns a null image, which replaces
        // the bars left by the previous row. The area is read here, after encaixaLinha may have
        // narrowed it, so the bars are drawn for their final proportion.
        b.imagem = barra(codigo, opcoes_.simbologia, b.area.size());
    }
}

// Unlike TImpCodigoBarra, creates just the positions in use and places them at once, so there is
// no separate placing step.
TImpCodigoBarra3::TImpCodigoBarra3(Consulta* codbarra, const ConfiguracaoEtiqueta& config, const OpcoesFolhaEtiqueta& opcoes)
    : FolhaEtiqueta(codbarra), opcoes_(opcoes) {
    relatorio.setConsulta(codbarra_);
    if (config.alturaPapelBarra > 0) relatorio.setTamanhoPapel(QSizeF(210, config.alturaPapelBarra));
    relatorio.setMargens(config.leftBarra, config.topoBarra, 5, 1);
    BandaRelatorio& etiqueta =
        relatorio.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("Etiqueta"), config.alturaEtiqueta);
    etiqueta.consulta = codbarra_;
    posicoes_ = std::clamp(config.qtdeColunas, 1, 6);
    const double largura = config.comprimentoBarra;
    // The panels stack from the top; a hidden one takes no room.
    double topo = 0;
    const double topoDescricao = topo;
    if (config.imprimeNome) topo += 23;
    const double topoBarra = topo;
    topo += config.alturaBarra;
    const double topoCodigo = topo;
    topo += 14;
    // Each row's top is noted before deciding whether the row takes room. With prices starting at
    // 80 and instalments of 1, 0, 3 and 1, the tops are 80, 100, 100 and 120; the second row is
    // skipped and the third takes its place.
    std::array<double, 4> topoPreco{};
    for (size_t n = 0; n < 4; ++n) {
        topoPreco[n] = topo;
        if (opcoes_.parcelas[n] > 0) topo += 20;
    }
    const char* const sufixos[4] = {"", "a", "b", "c"};
    double esquerda = 2;
    for (int k = 1; k <= posicoes_; ++k) {
        const QString n = QString::number(k), letra = QString(QChar(u'a' + (k - 1)));
        ComponenteRelatorio d;
        d.nome = QStringLiteral("Descricao") + n;
        d.tipo = ComponenteRelatorio::Tipo::Memo;
        d.area = QRectF(esquerda, topoDescricao, largura, 23);
        d.pontos = opcoes_.fonte;
        d.negrito = true;
        d.campo = QStringLiteral("descricao") + n;
        d.consulta = codbarra_;
        d.visivel = config.imprimeNome;
        etiqueta.adiciona(d);
        ComponenteRelatorio b;
        b.nome = QStringLiteral("Barra") + n;
        b.tipo = ComponenteRelatorio::Tipo::Imagem;
        b.area = QRectF(esquerda, topoBarra, largura, config.alturaBarra);
        b.estica = true;
        etiqueta.adiciona(b);
        ComponenteRelatorio c;
        c.nome = QStringLiteral("Cod") + n;
        c.tipo = ComponenteRelatorio::Tipo::Texto;
        c.area = QRectF(esquerda, topoCodigo, largura, 14);
        c.pontos = opcoes_.fonte;
        c.campo = QStringLiteral("cod") + n;
        c.consulta = codbarra_;
        etiqueta.adiciona(c);
        // Each row: its caption on the left half of the label, the price on
        // the right half.
        const double metade = std::trunc(largura / 2);
        for (size_t r = 0; r < 4; ++r) {
            // The count only decides whether the row exists; no division by it happens here, the
            // price columns are printed as they come.
            if (opcoes_.parcelas[r] <= 0) continue;
            const QString linha = QString::number(r + 1);
            ComponenteRelatorio dc;
            dc.nome = QStringLiteral("Dc") + linha + letra;
            dc.area = QRectF(esquerda, topoPreco[r], metade, 20);
            dc.pontos = opcoes_.fonte;
            // A place without a label in the last row stays blank.
            dc.tipo = ComponenteRelatorio::Tipo::Expressao;
            dc.expressao = [this, codigo = c.campo, nome = opcoes_.nomesPreco[r]] {
                return texto(codigo).isEmpty() ? QString() : nome;
            };
            etiqueta.adiciona(dc);
            ComponenteRelatorio p;
            p.nome = QStringLiteral("Preco") + linha + letra;
            p.tipo = ComponenteRelatorio::Tipo::Expressao;
            p.area = QRectF(esquerda + metade, topoPreco[r], metade, 20);
            p.pontos = 12;
            p.negrito = true;
            p.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
            // Object names and column names use digit and letter in opposite senses. The second
            // price of label 3 is the object "Preco2c" but reads the column "preco3a".
            const QString campo = QStringLiteral("preco") + n + QLatin1String(sufixos[r]), codigo = c.campo;
            const bool primeira = r == 0;
            p.expressao = [this, campo, codigo, primeira] {
                if (texto(codigo).isEmpty()) return QString();
                if (primeira) return preco(campo);
                // The further rows show the stored number as it is, with a comma.
                const Campo v = codbarra_->campoSeExiste(campo);
                // Up to 15 significant digits and no fixed decimals: 12.5 prints as "12,5".
                return v.valido() ? QString::number(v.comoReal(), 'g', 15).replace(u'.', u',') : QString();
            };
            etiqueta.adiciona(p);
        }
        esquerda += largura + config.distanciaBarras;
    }
    etiqueta.antesImprimir = [this](BandaRelatorio& banda) { antesEtiqueta(banda); };
    BandaRelatorio& entre = relatorio.adicionaBanda(BandaRelatorio::Tipo::Filha, QStringLiteral("EntreLinhas"), config.distanciaLinhas);
    ComponenteRelatorio linha;
    linha.nome = QStringLiteral("QrLinha");
    linha.area = QRectF(0, 0, 760, 14);
    linha.texto = opcoes_.linha ? QString(110, u'-') : QStringLiteral("  ");
    entre.adiciona(linha);
    relatorio.adicionaBanda(BandaRelatorio::Tipo::RodapePagina, QStringLiteral("QrRodape"), config.alturaRodape);
    encaixaLinha(etiqueta);
}

// The first price object is looked up with a check because it does not exist when the first row
// has no instalments. The barcode objects exist for each position in use.
void TImpCodigoBarra3::antesEtiqueta(BandaRelatorio& banda) {
    for (int k = 1; k <= posicoes_; ++k) {
        const QString n = QString::number(k);
        // A label without a description hides its first price from here on.
        if (k >= 2 && texto(QStringLiteral("descricao") + n).isEmpty())
            if (ComponenteRelatorio* p = banda.componente(QStringLiteral("Preco1") + QChar(u'a' + (k - 1)))) p->visivel = false;
        // This sheet draws Code 39 whatever symbology the options carry.
        ComponenteRelatorio& b = *banda.componente(QStringLiteral("Barra") + n);
        b.imagem = barra(texto((opcoes_.codigoFabrica ? QStringLiteral("fab") : QStringLiteral("cod")) + n),
                         SimbologiaEtiqueta::Code39, b.area.size());
    }
}

// Fills the hook that templates draw through, so it has to run before a template with barcodes is
// printed. Symbologies other than "i25" are drawn as Code 39.
void InstalaBarrasModelo() {
    DesenhaBarraModelo = [](const QString& codigo, const QString& simbologia, const QSizeF& area) {
        const SimbologiaEtiqueta s = simbologia == u"i25" ? SimbologiaEtiqueta::Intercalado2de5 : SimbologiaEtiqueta::Code39;
        const QString dados = DadosDaBarra(codigo, s);
        // The width is tested before the division. A height of 0 gives a proportion of 0, which
        // keeps the default height of the bars.
        return dados.isEmpty() || area.width() <= 0 ? QImage() : DesenhaBarraEtiqueta(dados, s, area.height() / area.width());
    };
}
