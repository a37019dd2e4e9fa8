/*
 * Loads an XML report template into an editable model, changes it and writes it back, including
 * sheets where one label layout is repeated across a row. ModeloEditavel holds the root, the bands
 * and their components in file order and writes them out in that order. DesignerModelo is the
 * session over one model: its edits pass through altera, which works on a copy and stores the
 * previous model for desfaz. Saving goes to a copy in the templates folder, and restauraOriginal
 * returns to the bundled template. Component positions and sizes are pixels at 96 per inch; paper,
 * margins and label measures are millimetres.
 */
#include "printing/DesignerModelo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

// Stands in for an element name. The # cannot occur in an XML name, so no component read from a
// file can be mistaken for a comment.
const QString TagComentario = QStringLiteral("#comentario");

// The `codbarra` columns that belong to one label of a row: numbered 1 to 7
// (the prices with a letter after the number), lettered A to G, and the three
// further prices, which position 1 carries without a number.
const QRegularExpression& CampoNumerado() {
    // Captures the column, the position and the optional letter separately, so that CampoDaPosicao
    // can swap the position and keep the rest. Being static, the expression is built once.
    static const QRegularExpression r(
        QStringLiteral("^(cod|descricao|fab|local|precopromocaorevenda|precopromocao|precorevenda|preco)([1-7])([abc]?)$"),
        QRegularExpression::CaseInsensitiveOption);
    return r;
}
const QRegularExpression& CampoLetrado() {
    static const QRegularExpression r(QStringLiteral("^(fantasia|extra1|extra2|extra3|grupo|gradedesc1|gradedesc2)([a-g])$"),
                                      QRegularExpression::CaseInsensitiveOption);
    return r;
}
const QRegularExpression& CampoSemNumero() {
    static const QRegularExpression r(QStringLiteral("^(precopromocaorevenda|precopromocao|precorevenda)$"),
                                      QRegularExpression::CaseInsensitiveOption);
    return r;
}

// Writes at most two decimals and drops trailing zeros: 12.50 becomes "12.5", 3.00 becomes "3". A
// tiny negative such as -0.001 would come out as "-0" and is turned into "0". The decimal mark is
// a point whatever the locale.
QString Numero(double v) {
    QString t = QString::number(v, 'f', 2);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    return t == u"-0" ? QStringLiteral("0") : t;
}

ElementoModelo LeElemento(QXmlStreamReader& x) {
    ElementoModelo e;
    e.tag = x.name().toString();
    // Attributes go into a list rather than a map, so that saving writes them in the order they
    // were read.
    for (const QXmlStreamAttribute& a : x.attributes()) e.atributos.append({a.qualifiedName().toString(), a.value().toString()});
    return e;
}

void EscreveElemento(QXmlStreamWriter& w, const ElementoModelo& e) {
    if (e.comentario()) {
        w.writeComment(e.texto);
        return;
    }
    if (e.texto.isEmpty())
        w.writeEmptyElement(e.tag);
    else
        w.writeStartElement(e.tag);
    // Attributes have to come right after the start of the element, before its text; the writer
    // closes the tag at the first other content.
    for (const auto& [nome, valor] : e.atributos) w.writeAttribute(nome, valor);
    if (!e.texto.isEmpty()) {
        w.writeCharacters(e.texto);
        w.writeEndElement();
    }
}

bool BandaDeDados(const BandaModelo& b) { return b.banda.atributo(u"tipo").compare(u"Dados", Qt::CaseInsensitive) == 0; }

int PrimeiraBandaDados(const ModeloEditavel& m) {
    for (int i = 0; i < m.bandas.size(); ++i)
        if (BandaDeDados(m.bandas[i])) return i;
    return -1;
}

// The label an object of the data band belongs to: by its field when the
// field is one of a label's, else by where it starts.
int PosicaoDoObjeto(const ElementoModelo& o, double passo) {
    const int porCampo = PosicaoDoCampo(o.atributo(u"campo"));
    if (porCampo > 0) return porCampo;
    if (passo <= 0) return 1;
    // The half pixel absorbs rounding: with a step of 200, an object at 199.6 gives 200.1 / 200,
    // hence position 2 instead of 1. Anything left of the first label counts as position 1.
    return std::max(1, int(std::floor((o.numero(u"x") + 0.5) / passo)) + 1);
}

// "Descricao1" at position 3 is "Descricao3"; a name without the position's
// number gets it after an underscore.
QString NomeDaPosicao(const QString& nome, int de, int para) {
    const QString n = QString::number(de);
    // The number must stand alone at the end: with position 1, "Descricao1" matches, but
    // "Descricao11" does not, as its last digit is part of 11.
    if (nome.endsWith(n) && !(nome.size() > n.size() && nome.at(nome.size() - n.size() - 1).isDigit()))
        return nome.left(nome.size() - n.size()) + QString::number(para);
    if (!nome.isEmpty() && nome.back().toUpper() == QChar(u'A' + de - 1) && nome.size() > 1 && nome.at(nome.size() - 2).isLower())
        return nome.left(nome.size() - 1) + QChar(u'A' + para - 1);
    return nome.isEmpty() ? nome : nome + u'_' + QString::number(para);
}

}  // namespace

// ---- ElementoModelo ------------------------------------------------------------------------

bool ElementoModelo::tem(QStringView nome) const {
    return std::any_of(atributos.begin(), atributos.end(), [&](const auto& a) { return a.first == nome; });
}

QString ElementoModelo::atributo(QStringView nome, const QString& padrao) const {
    for (const auto& [n, v] : atributos)
        if (n == nome) return v;
    return padrao;
}

// Overwrites an existing attribute where it stands, so its place in the saved file does not
// change; a new one goes to the end.
void ElementoModelo::define(const QString& nome, const QString& valor) {
    for (auto& a : atributos)
        if (a.first == nome) {
            a.second = valor;
            return;
        }
    atributos.append({nome, valor});
}

void ElementoModelo::remove(QStringView nome) {
    atributos.removeIf([&](const auto& a) { return a.first == nome; });
}

// A missing attribute reads as empty text, which is not a number, so it yields the default just as
// unreadable text does.
double ElementoModelo::numero(QStringView nome, double padrao) const {
    bool ok = false;
    const double v = atributo(nome).toDouble(&ok);
    return ok ? v : padrao;
}

void ElementoModelo::defineNumero(const QString& nome, double valor) { define(nome, Numero(valor)); }

bool ElementoModelo::marcado(QStringView nome) const {
    const QString v = atributo(nome);
    return v == u"1" || v == u"sim" || v == u"true";
}

// Clearing a mark that the element does not carry adds nothing, which keeps untouched attributes
// out of the file.
void ElementoModelo::defineMarca(const QString& nome, bool m) {
    if (m)
        define(nome, QStringLiteral("1"));
    else if (tem(nome))
        define(nome, QStringLiteral("0"));
}

QRectF ElementoModelo::area() const { return QRectF(numero(u"x"), numero(u"y"), numero(u"largura"), numero(u"altura")); }

void ElementoModelo::defineArea(const QRectF& a) {
    // A number the file did not have stays out when it is the engine's default.
    const auto poe = [this](const QString& nome, double v) {
        if (tem(nome) || v != 0.0) defineNumero(nome, v);
    };
    poe(QStringLiteral("x"), a.x());
    poe(QStringLiteral("y"), a.y());
    poe(QStringLiteral("largura"), a.width());
    poe(QStringLiteral("altura"), a.height());
}

// ---- ModeloEditavel ----------------------------------------------------------------------

bool ModeloEditavel::le(const QString& arquivo, QString* erro) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro) *erro = f.errorString();
        return false;
    }
    return leXml(f.readAll(), erro);
}

// Walks the XML with a depth counter that decides what each element is. The object is emptied
// first and filled along the way, so after a failure it holds a partial model; callers that must
// keep their old one read into a temporary, as abre does.
bool ModeloEditavel::leXml(const QByteArray& xml, QString* erro) {
    *this = ModeloEditavel();
    QXmlStreamReader x(xml);
    // 0 before the root, 1 in the root, 2 in a band, 3 in a component.
    int nivel = 0;
    // Comments seen between bands wait here for the band that follows them; those with no band
    // after them become comentariosFim.
    QStringList pendentes;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::Comment) {
            const QString c = x.text().toString();
            if (nivel == 0)
                comentariosInicio << c;
            else if (nivel == 1)
                pendentes << c;
            else if (nivel == 2)
                bandas.back().objetos.append(ElementoModelo{TagComentario, {}, c});
            continue;
        }
        if (t == QXmlStreamReader::EndElement) {
            --nivel;
            continue;
        }
        // Appended rather than assigned, since the reader may deliver one text in several pieces.
        // The blanks that indent the file arrive at lower depths and are ignored here.
        if (t == QXmlStreamReader::Characters && nivel == 3 && !bandas.isEmpty() && !bandas.back().objetos.isEmpty()) {
            bandas.back().objetos.back().texto += x.text();
            continue;
        }
        if (t != QXmlStreamReader::StartElement) continue;
        if (nivel == 0) {
            if (x.name() != u"relatorio") {
                x.raiseError(QStringLiteral("não é um modelo de relatório"));
                break;
            }
            raiz = LeElemento(x);
        } else if (nivel == 1) {
            if (x.name() != u"banda") {
                x.raiseError(QStringLiteral("elemento fora de lugar: ") + x.name().toString());
                break;
            }
            BandaModelo b;
            b.banda = LeElemento(x);
            b.comentariosAntes = pendentes;
            pendentes.clear();
            bandas.append(b);
        } else if (nivel == 2) {
            // Depth 2 is reached just after a band was appended, so back() has a band to return.
            bandas.back().objetos.append(LeElemento(x));
        } else {
            // Components hold text but no child elements, so a fourth level is refused.
            x.raiseError(QStringLiteral("elemento fora de lugar: ") + x.name().toString());
            break;
        }
        ++nivel;
    }
    comentariosFim = pendentes;
    if (x.hasError() || raiz.tag.isEmpty()) {
        if (erro) *erro = x.hasError() ? x.errorString() : QStringLiteral("arquivo vazio");
        return false;
    }
    return true;
}

// Serializes the whole model with a fixed layout. Equal models must give equal bytes, because
// altera compares two of these results to find out whether an edit changed anything.
QByteArray ModeloEditavel::xml() const {
    QByteArray saida;
    QXmlStreamWriter w(&saida);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    for (const QString& c : comentariosInicio) w.writeComment(c);
    w.writeStartElement(raiz.tag);
    for (const auto& [nome, valor] : raiz.atributos) w.writeAttribute(nome, valor);
    for (const BandaModelo& b : bandas) {
        for (const QString& c : b.comentariosAntes) w.writeComment(c);
        // A band without objects is written as an empty element, which the writer closes by
        // itself; a matching end call would close the root instead.
        const bool vazia = b.objetos.isEmpty();
        if (vazia)
            w.writeEmptyElement(b.banda.tag);
        else
            w.writeStartElement(b.banda.tag);
        for (const auto& [nome, valor] : b.banda.atributos) w.writeAttribute(nome, valor);
        for (const ElementoModelo& o : b.objetos) EscreveElemento(w, o);
        if (!vazia) w.writeEndElement();
    }
    for (const QString& c : comentariosFim) w.writeComment(c);
    w.writeEndElement();
    w.writeEndDocument();
    return saida;
}

bool ModeloEditavel::grava(const QString& arquivo, QString* erro) const {
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed save
    // leaves the previous template intact.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml()) < 0 || !f.commit()) {
        if (erro) *erro = f.errorString();
        return false;
    }
    return true;
}

// Gives the upright size; callers swap the sides themselves when paisagem() holds. For A4 the size
// attributes of the root are not read.
QSizeF ModeloEditavel::papel() const {
    if (a4()) return QSizeF(210, 297);
    return QSizeF(raiz.numero(u"largura", 210), raiz.numero(u"altura", 297));
}

// The order is left, top, right, bottom. Unless the attribute has exactly four parts, all margins
// are 10 mm; within four parts, an unreadable one counts as 0.
std::array<double, 4> ModeloEditavel::margens() const {
    std::array<double, 4> m{10, 10, 10, 10};
    const QStringList p = raiz.atributo(u"margens").split(u',');
    if (p.size() == 4)
        for (size_t i = 0; i < 4; ++i) m[i] = p[int(i)].toDouble();
    return m;
}

void ModeloEditavel::defineMargens(const std::array<double, 4>& m) {
    raiz.define(QStringLiteral("margens"),
                Numero(m[0]) + u',' + Numero(m[1]) + u',' + Numero(m[2]) + u',' + Numero(m[3]));
}

// Printable width in pixels after the left and right margins. Upright A4 with margins of 10 leaves
// 190 mm, about 718 pixels. At least 1 mm remains when the margins exceed the paper.
double ModeloEditavel::larguraFaixa() const {
    const QSizeF p = paisagem() ? papel().transposed() : papel();
    const auto m = margens();
    return MmParaPixels(std::max(1.0, p.width() - m[0] - m[2]));
}

// The nearest setting wins: object, then band, then root. Presence is what counts, so an attribute
// that is there but empty still hides the outer one. A band index out of range answers with the
// root's data set.
QString ModeloEditavel::conjuntoDe(int banda, int objeto) const {
    if (banda < 0 || banda >= bandas.size()) return raiz.atributo(u"conjunto");
    const BandaModelo& b = bandas[banda];
    if (objeto >= 0 && objeto < b.objetos.size() && b.objetos[objeto].tem(u"conjunto"))
        return b.objetos[objeto].atributo(u"conjunto");
    if (b.banda.tem(u"conjunto")) return b.banda.atributo(u"conjunto");
    return raiz.atributo(u"conjunto");
}

QStringList ModeloEditavel::camposUsados() const {
    QStringList r;
    for (int b = 0; b < bandas.size(); ++b)
        for (int o = 0; o < bandas[b].objetos.size(); ++o) {
            const QString campo = bandas[b].objetos[o].atributo(u"campo");
            if (campo.isEmpty()) continue;
            const QString nome = conjuntoDe(b, o) + u'.' + campo;
            // Duplicates are compared without letter case, and the spelling met first is the one
            // returned.
            if (!r.contains(nome, Qt::CaseInsensitive)) r << nome;
        }
    return r;
}

double MmParaPixels(double mm) { return mm * 96.0 / 25.4; }
double PixelsParaMm(double px) { return px * 25.4 / 96.0; }

// ---- sheets of labels ---------------------------------------------------------------------

int PosicaoDoCampo(const QString& campo) {
    const QString c = campo.trimmed();
    if (auto m = CampoNumerado().match(c); m.hasMatch()) return m.captured(2).toInt();
    if (auto m = CampoLetrado().match(c); m.hasMatch()) return m.captured(2).toUpper().at(0).unicode() - u'A' + 1;
    if (CampoSemNumero().match(c).hasMatch()) return 1;
    return 0;
}

// Renames a label column for position k, which must be 1 to 7; other names come back unchanged. It
// works in both directions, so it also finds the position 1 counterpart of a column.
QString CampoDaPosicao(const QString& campo, int k) {
    const QString c = campo.trimmed();
    if (auto m = CampoNumerado().match(c); m.hasMatch()) {
        // The further prices lose their number at position 1: "precorevenda2" becomes
        // "precorevenda". A trailing letter prevents that, so "precorevenda2a" becomes
        // "precorevenda1a", and "preco2" becomes "preco1".
        const bool semNumero = k == 1 && m.captured(3).isEmpty() && CampoSemNumero().match(m.captured(1)).hasMatch();
        return m.captured(1) + (semNumero ? QString() : QString::number(k)) + m.captured(3);
    }
    if (auto m = CampoLetrado().match(c); m.hasMatch()) {
        const QChar letra(u'A' + k - 1);
        // The letter keeps the case it had: at position 3 "grupob" becomes "grupoc" and "grupoB"
        // becomes "grupoC".
        return m.captured(1) + (m.captured(2).at(0).isLower() ? letra.toLower() : letra);
    }
    if (CampoSemNumero().match(c).hasMatch()) return k == 1 ? c : c + QString::number(k);
    return campo;
}

// A template counts as a label sheet when the root carries the recorded settings, or when its
// first data band has the column cod1.
bool EhFolhaEtiquetas(const ModeloEditavel& m) {
    if (m.raiz.tem(u"etiquetaColunas")) return true;
    const int d = PrimeiraBandaDados(m);
    if (d < 0) return false;
    return std::any_of(m.bandas[d].objetos.begin(), m.bandas[d].objetos.end(), [](const ElementoModelo& o) {
        return o.atributo(u"campo").compare(u"cod1", Qt::CaseInsensitive) == 0;
    });
}

// Reads the sheet's geometry from the settings that AplicaFolhaEtiquetas records on the root.
// Without them it is deduced from the first data band: columns from the highest position used,
// width from the distance between labels.
FolhaEtiquetas LeFolhaEtiquetas(const ModeloEditavel& m) {
    FolhaEtiquetas f;
    const auto mg = m.margens();
    f.margemEsquerda = mg[0];
    f.margemTopo = mg[1];
    const int d = PrimeiraBandaDados(m);
    if (m.raiz.tem(u"etiquetaColunas")) {
        // Limited to 7 because the numbered and lettered columns stop there.
        f.colunas = std::clamp(int(m.raiz.numero(u"etiquetaColunas", 1)), 1, 7);
        f.linhas = std::max(0, int(m.raiz.numero(u"etiquetaLinhas")));
        f.largura = m.raiz.numero(u"etiquetaLargura");
        f.altura = m.raiz.numero(u"etiquetaAltura");
        f.distanciaColunas = m.raiz.numero(u"etiquetaDistanciaColunas");
        f.distanciaLinhas = m.raiz.numero(u"etiquetaDistanciaLinhas");
        return f;
    }
    if (d < 0) return f;
    const BandaModelo& b = m.bandas[d];
    f.altura = PixelsParaMm(b.banda.numero(u"altura", 20));
    int colunas = 1;
    double passo = 0;
    double direita = 0;
    for (const ElementoModelo& o : b.objetos) {
        if (o.comentario()) continue;
        const QString campo = o.atributo(u"campo");
        const int k = PosicaoDoCampo(campo);
        colunas = std::max(colunas, k);
        if (k == 2) {
            // Where position 2 starts, from the same column at position 1.
            const QString primeiro = CampoDaPosicao(campo, 1);
            for (const ElementoModelo& p : b.objetos)
                if (p.atributo(u"campo").compare(primeiro, Qt::CaseInsensitive) == 0 && p.tag == o.tag) {
                    const double dx = o.numero(u"x") - p.numero(u"x");
                    // Several columns may give different distances, and the smallest positive one
                    // is kept. With descricao1 at 10 and descricao2 at 250 the step is 240 pixels,
                    // or 63.5 mm.
                    if (dx > 0 && (passo == 0 || dx < passo)) passo = dx;
                }
        }
        // Fallback for a single column: the right edge of whatever belongs to position 1 or to no
        // position.
        if (k <= 1) direita = std::max(direita, o.numero(u"x") + o.numero(u"largura"));
    }
    f.colunas = std::clamp(colunas, 1, 7);
    // The deduced width is the full step, so any gap between labels is included in it.
    f.largura = PixelsParaMm(passo > 0 ? passo : direita);
    return f;
}

// Rebuilds the row from the label at position 1, then sets the margins and records the settings on
// the root. Objects at positions 2 and up are discarded and made again, so changes made to them
// alone do not survive.
void AplicaFolhaEtiquetas(ModeloEditavel& m, const FolhaEtiquetas& pedida) {
    FolhaEtiquetas f = pedida;
    f.colunas = std::clamp(f.colunas, 1, 7);
    f.linhas = std::max(0, f.linhas);
    f.largura = std::max(1.0, f.largura);
    f.altura = std::max(1.0, f.altura);
    f.distanciaColunas = std::max(0.0, f.distanciaColunas);
    f.distanciaLinhas = std::max(0.0, f.distanciaLinhas);
    // Must be read before anything changes: the old step tells which objects without a label
    // column belong to position 1.
    const FolhaEtiquetas antes = LeFolhaEtiquetas(m);
    const int d = PrimeiraBandaDados(m);
    if (d >= 0) {
        BandaModelo& b = m.bandas[d];
        const double passoAntes = MmParaPixels(antes.largura + antes.distanciaColunas);
        const double passo = MmParaPixels(f.largura + f.distanciaColunas);
        QVector<ElementoModelo> primeira, resto;
        for (const ElementoModelo& o : b.objetos)
            if (o.comentario() || PosicaoDoObjeto(o, passoAntes) == 1)
                primeira << o;
        resto = primeira;
        for (int k = 2; k <= f.colunas; ++k)
            for (const ElementoModelo& o : primeira) {
                if (o.comentario()) continue;
                ElementoModelo c = o;
                // Each copy is placed from the original, not from the previous copy: with a step
                // of 240, x 10 becomes 490 at position 3.
                c.defineNumero(QStringLiteral("x"), o.numero(u"x") + (k - 1) * passo);
                if (c.tem(u"campo")) c.define(QStringLiteral("campo"), CampoDaPosicao(o.atributo(u"campo"), k));
                if (c.tem(u"nome")) c.define(QStringLiteral("nome"), NomeDaPosicao(o.atributo(u"nome"), 1, k));
                resto << c;
            }
        b.objetos = resto;
        // The band repeats once per row of labels, so it includes the gap below: 25 mm plus 2 mm
        // gives 27 mm, about 102 pixels.
        b.banda.defineNumero(QStringLiteral("altura"), MmParaPixels(f.altura + f.distanciaLinhas));
    }
    auto mg = m.margens();
    mg[0] = f.margemEsquerda;
    mg[1] = f.margemTopo;
    // With 0 rows the bottom margin stays as it was and no footer is added.
    if (f.linhas > 0) {
        // The engine keeps room for its own footer when the template has no
        // page footer band: an empty one leaves the page to the labels.
        const bool temRodape = std::any_of(m.bandas.begin(), m.bandas.end(), [](const BandaModelo& b) {
            return b.banda.atributo(u"tipo").compare(u"RodapePagina", Qt::CaseInsensitive) == 0;
        });
        if (!temRodape) {
            BandaModelo r;
            r.banda.tag = QStringLiteral("banda");
            r.banda.atributos = {{QStringLiteral("tipo"), QStringLiteral("RodapePagina")},
                                 {QStringLiteral("nome"), QStringLiteral("Rodape")},
                                 {QStringLiteral("altura"), QStringLiteral("0")}};
            m.bandas.append(r);
        }
        double fixo = 0;  // what the other bands take on every page, in mm
        for (const BandaModelo& b : m.bandas) {
            const QString t = b.banda.atributo(u"tipo");
            // A band without a height counts as 20 pixels, as in LeFolhaEtiquetas.
            if (t == u"CabecalhoPagina" || t == u"CabecalhoColuna" || t == u"RodapePagina")
                fixo += PixelsParaMm(b.banda.numero(u"altura", 20));
        }
        // The bottom margin takes what the rows leave over. On upright A4 with a top margin of 10,
        // no fixed bands and 10 rows of 27 mm, about 16.9 mm remain. It is cut down to the two
        // decimals that Numero writes and stops at 0 when the rows do not fit.
        const QSizeF p = m.paisagem() ? m.papel().transposed() : m.papel();
        // A tenth of a millimetre to spare, so that the last row is not
        // pushed to the next page by rounding.
        mg[3] = std::max(0.0, std::floor((p.height() - f.margemTopo - fixo - f.linhas * (f.altura + f.distanciaLinhas) - 0.1) * 100) / 100);
    }
    m.defineMargens(mg);
    // The limited values are stored, not the requested ones. From now on LeFolhaEtiquetas reads
    // these, which keeps label size and gaps apart; the band's height and step hold just their
    // sums.
    m.raiz.defineNumero(QStringLiteral("etiquetaColunas"), f.colunas);
    m.raiz.defineNumero(QStringLiteral("etiquetaLinhas"), f.linhas);
    m.raiz.defineNumero(QStringLiteral("etiquetaLargura"), f.largura);
    m.raiz.defineNumero(QStringLiteral("etiquetaAltura"), f.altura);
    m.raiz.defineNumero(QStringLiteral("etiquetaDistanciaColunas"), f.distanciaColunas);
    m.raiz.defineNumero(QStringLiteral("etiquetaDistanciaLinhas"), f.distanciaLinhas);
}

// ---- the editing session -------------------------------------------------------------------

ElementoModelo NovoObjeto(const QString& tag, const QPointF& p) {
    // Builds a component with starting attributes that depend on its tag. The blank name reserves
    // the first place in the list, and adicionaObjeto fills it in.
    ElementoModelo e;
    e.tag = tag;
    const auto a = [&e](const char* nome, const QString& valor) { e.atributos.append({QLatin1String(nome), valor}); };
    a("nome", QString());
    a("x", Numero(std::round(p.x())));
    a("y", Numero(std::round(p.y())));
    if (tag == u"linha") {
        a("largura", QStringLiteral("200"));
        a("altura", QStringLiteral("0"));
        return e;
    }
    const bool grande = tag == u"retangulo" || tag == u"elipse" || tag == u"imagem" || tag == u"barra" || tag == u"memo" ||
                        tag == u"rico";
    a("largura", grande ? QStringLiteral("160") : QStringLiteral("120"));
    a("altura", grande ? QStringLiteral("40") : QStringLiteral("14"));
    if (tag == u"barra") {
        a("campo", QString());
        a("simbologia", QStringLiteral("code39"));
        return e;
    }
    // Shapes and pictures end here, without the font size and field given to the kinds below.
    if (tag == u"retangulo" || tag == u"elipse" || tag == u"imagem") return e;
    a("pontos", QStringLiteral("8"));
    if (tag == u"sistema")
        a("info", QStringLiteral("pagina"));
    else if (tag == u"texto" || tag == u"memo" || tag == u"soma")
        a("campo", QString());
    if (tag == u"rotulo") e.texto = QStringLiteral("Texto");
    return e;
}

DesignerModelo::DesignerModelo(const QString& base, const QString& pastaCopias) : base_(base), pasta_(pastaCopias) {}

// Reads into a temporary, so a file that fails to load leaves the session as it was. On success
// the undo steps are dropped, since they belong to the previous model.
bool DesignerModelo::abre(const QString& arquivo, QString* erro) {
    ModeloEditavel m;
    if (!m.le(arquivo, erro)) return false;
    modelo_ = m;
    arquivo_ = arquivo;
    desfazer_.clear();
    alterado_ = false;
    etiquetas_ = EhFolhaEtiquetas(modelo_);
    return true;
}

bool DesignerModelo::abreNovo(const QString& titulo, QString* erro) {
    ModeloEditavel m;
    if (!m.leXml(QByteArrayLiteral("<relatorio papel=\"A4\" orientacao=\"retrato\" margens=\"10,10,10,10\" "
                                   "conjunto=\"Frx01\"><banda tipo=\"Dados\" nome=\"Dados\" altura=\"20\"/></relatorio>"),
                 erro))
        return false;
    // The title is added as an attribute instead of being pasted into the XML text, so quotes or
    // "<" in it cannot break the parsing and are escaped on saving.
    m.raiz.atributos.prepend({QStringLiteral("titulo"), titulo});
    modelo_ = m;
    arquivo_.clear();
    desfazer_.clear();
    // Marked as changed from the start because no file holds this template yet.
    alterado_ = true;
    etiquetas_ = false;
    return true;
}

QString DesignerModelo::arquivoCopia() const { return QDir(pasta_).filePath(base_ + QStringLiteral(".xml")); }

QString DesignerModelo::arquivoOriginal() const {
    const QString interno = QStringLiteral(":/reports/") + base_ + QStringLiteral(".xml");
    return QFile::exists(interno) ? interno : QString();
}

bool DesignerModelo::temCopia() const { return QFile::exists(arquivoCopia()); }

// Runs an edit on a copy and adopts it if the resulting XML differs. Edits that do nothing, such
// as one with an index out of range, therefore leave no undo step and do not mark the model as
// changed. Each step stores a whole model.
void DesignerModelo::altera(const std::function<void(ModeloEditavel&)>& f) {
    ModeloEditavel novo = modelo_;
    f(novo);
    if (novo.xml() == modelo_.xml()) return;
    desfazer_.append(modelo_);
    modelo_ = std::move(novo);
    alterado_ = true;
}

namespace {
// The pointer refers into the model's own lists, so it must not be used after objects or bands are
// added or removed. Out of range indexes give nullptr.
ElementoModelo* Objeto(ModeloEditavel& m, int b, int o) {
    if (b < 0 || b >= m.bandas.size() || o < 0 || o >= m.bandas[b].objetos.size()) return nullptr;
    return &m.bandas[b].objetos[o];
}
}  // namespace

void DesignerModelo::moveObjeto(int banda, int objeto, const QRectF& area) {
    altera([&](ModeloEditavel& m) {
        if (ElementoModelo* e = Objeto(m, banda, objeto)) {
            // Rounds to whole pixels, then keeps the box on the band and at least 1 by 1: a text
            // at (-3.4, 12.6) sized 0.2 by 14 ends at (0, 13) sized 1 by 14.
            const QRectF r(std::round(area.x()), std::round(area.y()), std::round(area.width()), std::round(area.height()));
            // A line keeps a zero side: it is a rule, not a box.
            e->defineArea(QRectF(std::max(0.0, r.x()), std::max(0.0, r.y()), e->tag == u"linha" ? r.width() : std::max(1.0, r.width()),
                                 e->tag == u"linha" ? r.height() : std::max(1.0, r.height())));
        }
    });
}

void DesignerModelo::defineAtributo(int banda, int objeto, const QString& nome, const QString& valor) {
    altera([&](ModeloEditavel& m) {
        if (ElementoModelo* e = Objeto(m, banda, objeto)) {
            // An empty value removes the attribute, so a reader falls back to its default; name
            // and field may stay present and blank.
            if (valor.isEmpty() && nome != u"nome" && nome != u"campo")
                e->remove(nome);
            else
                e->define(nome, valor);
        }
    });
}

void DesignerModelo::defineTexto(int banda, int objeto, const QString& texto) {
    altera([&](ModeloEditavel& m) {
        if (ElementoModelo* e = Objeto(m, banda, objeto)) e->texto = texto;
    });
}

int DesignerModelo::adicionaObjeto(int banda, const QString& tag, const QPointF& posicao) {
    // Checked before the edit because both the edit and the returned index use the band directly.
    // -1 means nothing was added.
    if (banda < 0 || banda >= modelo_.bandas.size()) return -1;
    altera([&](ModeloEditavel& m) {
        ElementoModelo e = NovoObjeto(tag, posicao);
        // A name of its own, as the engine finds components by name.
        QString prefixo = tag.left(1).toUpper() + tag.mid(1);
        int n = 1;
        const auto usado = [&m](const QString& nome) {
            for (const BandaModelo& b : m.bandas)
                for (const ElementoModelo& o : b.objetos)
                    if (o.atributo(u"nome").compare(nome, Qt::CaseInsensitive) == 0) return true;
            return false;
        };
        while (usado(prefixo + QString::number(n))) ++n;
        e.define(QStringLiteral("nome"), prefixo + QString::number(n));
        m.bandas[banda].objetos.append(e);
    });
    // The object was appended, so its index is the last one.
    return int(modelo_.bandas[banda].objetos.size()) - 1;
}

void DesignerModelo::removeObjeto(int banda, int objeto) {
    altera([&](ModeloEditavel& m) {
        // The check protects removeAt from a bad index. Later objects in the band move down by
        // one, so indexes held by the caller change.
        if (Objeto(m, banda, objeto)) m.bandas[banda].objetos.removeAt(objeto);
    });
}

int DesignerModelo::adicionaBanda(const QString& tipo) {
    // The order the engine prints them in: a band goes after the last of its
    // kind or of the kinds before it.
    static const QStringList ordem{QStringLiteral("CabecalhoPagina"), QStringLiteral("CabecalhoColuna"),
                                   QStringLiteral("CabecalhoGrupo"),  QStringLiteral("Dados"),
                                   QStringLiteral("Filha"),           QStringLiteral("CabecalhoDetalhe"),
                                   QStringLiteral("Detalhe"),         QStringLiteral("RodapeGrupo"),
                                   QStringLiteral("Sumario"),         QStringLiteral("RodapePagina")};
    // With CabecalhoPagina, Dados and Sumario present, a Detalhe goes after Dados, at index 2. A
    // band of a kind not listed has index -1 and counts as coming before the listed ones.
    const int peso = ordem.indexOf(tipo);
    int onde = 0;
    for (int i = 0; i < modelo_.bandas.size(); ++i)
        if (ordem.indexOf(modelo_.bandas[i].banda.atributo(u"tipo")) <= peso) onde = i + 1;
    altera([&](ModeloEditavel& m) {
        BandaModelo b;
        b.banda.tag = QStringLiteral("banda");
        int n = 1;
        const auto usado = [&m](const QString& nome) {
            return std::any_of(m.bandas.begin(), m.bandas.end(), [&](const BandaModelo& x) { return x.banda.atributo(u"nome") == nome; });
        };
        while (usado(tipo + QString::number(n))) ++n;
        b.banda.atributos = {{QStringLiteral("tipo"), tipo},
                             {QStringLiteral("nome"), tipo + QString::number(n)},
                             {QStringLiteral("altura"), QStringLiteral("20")}};
        // The index was worked out on modelo_, and the copy being edited still has the same bands,
        // so it is valid here.
        m.bandas.insert(onde, b);
    });
    return onde;
}

void DesignerModelo::removeBanda(int banda) {
    altera([&](ModeloEditavel& m) {
        // The band's objects and the comments stored with it go too; desfaz brings them back
        // together.
        if (banda >= 0 && banda < m.bandas.size()) m.bandas.removeAt(banda);
    });
}

void DesignerModelo::defineAtributoBanda(int banda, const QString& nome, const QString& valor) {
    altera([&](ModeloEditavel& m) {
        if (banda < 0 || banda >= m.bandas.size()) return;
        if (valor.isEmpty())
            m.bandas[banda].banda.remove(nome);
        else
            m.bandas[banda].banda.define(nome, valor);
    });
}

void DesignerModelo::defineAtributoRaiz(const QString& nome, const QString& valor) {
    altera([&](ModeloEditavel& m) {
        if (valor.isEmpty())
            m.raiz.remove(nome);
        else
            m.raiz.define(nome, valor);
    });
}

void DesignerModelo::defineMargens(const std::array<double, 4>& mg) {
    altera([&](ModeloEditavel& m) { m.defineMargens(mg); });
}

// The whole rebuild is one edit, so a single desfaz restores the labels, margins and settings.
void DesignerModelo::aplicaFolha(const FolhaEtiquetas& folha) {
    altera([&](ModeloEditavel& m) { AplicaFolhaEtiquetas(m, folha); });
}

// Takes back the latest step for good, as the undone model is not kept. Saving does not clear the
// steps, so an undo may go behind the saved state; that is why the model is marked as changed.
void DesignerModelo::desfaz() {
    if (desfazer_.isEmpty()) return;
    modelo_ = desfazer_.takeLast();
    alterado_ = true;
}

// Writes to the copy in the templates folder whatever file was opened, so a bundled template is
// edited without being touched. After success the copy becomes the session's file.
bool DesignerModelo::grava(QString* erro) {
    const QString destino = arquivoCopia();
    // Paths that start with ":" are Qt resources, which cannot be written. An empty folder would
    // resolve to the current directory, so it is refused too.
    if (destino.startsWith(u':') || pasta_.isEmpty()) {
        if (erro) *erro = QStringLiteral("pasta dos modelos não definida");
        return false;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(pasta_)) {
        if (erro) *erro = QStringLiteral("a pasta ") + pasta_ + QStringLiteral(" não pôde ser criada");
        return false;
    }
    if (!modelo_.grava(destino, erro)) return false;
    arquivo_ = destino;
    alterado_ = false;
    return true;
}

bool DesignerModelo::restauraOriginal(QString* erro) {
    const QString original = arquivoOriginal();
    // Tested before the deletion below, so a template without a bundled original does not lose its
    // copy.
    if (original.isEmpty()) {
        if (erro) *erro = QStringLiteral("o sistema não traz um modelo original de ") + base_;
        return false;
    }
    if (temCopia() && !QFile::remove(arquivoCopia())) {
        if (erro) *erro = QStringLiteral("o arquivo ") + arquivoCopia() + QStringLiteral(" não pôde ser apagado");
        return false;
    }
    // Opening the original also drops the undo steps, so the edits made before cannot be brought
    // back. The next grava creates a new copy.
    return abre(original, erro);
}
