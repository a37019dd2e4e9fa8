/*
 * Builds a report from an XML template in one forward pass. The root element sets paper, margins
 * and the main data set; a band element opens a band, and the components that follow go into the
 * band opened last. Data-set names are resolved while reading, but bracketed values in texts,
 * hidden zeros and barcodes become functions that run later, when the report asks for them. The
 * report is filled as the file is read, so a load that fails halfway leaves the settings and bands
 * already added.
 */
#include "platform/report/Modelo.h"

#include "platform/db/Consulta.h"
#include "platform/report/BarrasModelo.h"
#include "platform/report/Relatorio.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// A missing attribute and one that is not a number both give padrao. The decimal sign is a point
// whatever the system's language: "12.5" is read, "12,5" gives the default.
double Num(const QXmlStreamAttributes& a, const char* nome, double padrao = 0.0) {
    bool ok = false;
    const double v = a.value(QLatin1String(nome)).toDouble(&ok);
    return ok ? v : padrao;
}

// The comparison is exact, so "Sim" with a capital counts as no, like a missing attribute.
bool Sim(const QXmlStreamAttributes& a, const char* nome) {
    const auto v = a.value(QLatin1String(nome));
    return v == u"1" || v == u"sim" || v == u"true";
}

// Texts are centred vertically in each case; an unknown or missing value goes to the left.
int Alinhamento(QStringView v) {
    if (v == u"centro")
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (v == u"direita")
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Band names match in any letter case, unlike component names. On false, t is left unset, so the
// caller must not read it.
bool TipoBanda(QStringView v, BandaRelatorio::Tipo& t) {
    using T = BandaRelatorio::Tipo;
    static const std::pair<const char16_t*, T> tipos[] = {
        {u"CabecalhoPagina", T::CabecalhoPagina}, {u"CabecalhoColuna", T::CabecalhoColuna}, {u"Dados", T::Dados},
        {u"Filha", T::Filha}, {u"CabecalhoGrupo", T::CabecalhoGrupo}, {u"Detalhe", T::Detalhe},
        {u"RodapeGrupo", T::RodapeGrupo}, {u"Sumario", T::Sumario}, {u"RodapePagina", T::RodapePagina},
        {u"CabecalhoDetalhe", T::CabecalhoDetalhe}};
    for (const auto& [nome, tipo] : tipos)
        if (v.compare(QStringView(nome), Qt::CaseInsensitive) == 0) {
            t = tipo;
            return true;
        }
    return false;
}

// Names must match exactly, in lower case. "barra" is not in the table because CarregaModelo
// handles it before coming here, and Expressao has no element of its own: CarregaModelo turns
// other components into it.
bool TipoComponente(QStringView v, ComponenteRelatorio::Tipo& t) {
    using T = ComponenteRelatorio::Tipo;
    static const std::pair<const char16_t*, T> tipos[] = {
        {u"rotulo", T::Rotulo}, {u"texto", T::Texto},         {u"memo", T::Memo},
        {u"rico", T::Rico},     {u"imagem", T::Imagem},       {u"sistema", T::Sistema},
        {u"linha", T::Linha},   {u"retangulo", T::Retangulo}, {u"elipse", T::Elipse},
        {u"soma", T::Soma}};
    for (const auto& [nome, tipo] : tipos)
        if (v == QStringView(nome)) {
            t = tipo;
            return true;
        }
    return false;
}

// A barcode of a template: the picture component it fills before its band
// prints, from the field of the band's current row.
struct BarraModelo {
    // A position instead of a pointer, so it stays right while more components are added to the
    // band.
    size_t indice;
    QString campo, simbologia;
    // Not owned; it must outlive the report's run. Null leaves the place empty.
    Consulta* consulta;
};

// Hooks the barcodes into the band's before-print call. An earlier handler is kept and runs first,
// and the list is captured by value because the caller's copy is gone when the band prints.
void LigaBarras(BandaRelatorio& banda, const QList<BarraModelo>& barras) {
    auto anterior = banda.antesImprimir;
    banda.antesImprimir = [barras, anterior](BandaRelatorio& b) {
        if (anterior)
            anterior(b);
        for (const BarraModelo& m : barras) {
            ComponenteRelatorio& c = b.componentes[m.indice];
            QString dados;
            if (m.consulta && m.consulta->ativo() && !m.consulta->vazio()) {
                const Campo f = m.consulta->campoSeExiste(m.campo);
                if (f.valido())
                    dados = f.comoTexto().trimmed();
            }
            // Assigned on each call, also when there is nothing to draw; otherwise a row without a
            // code would show the bars of the row before.
            c.imagem = dados.isEmpty() || !DesenhaBarraModelo ? QImage()
                                                              : DesenhaBarraModelo(dados, m.simbologia, c.area.size());
        }
    };
}

}  // namespace

// The base name is trimmed and lowered: " Recibo" looks for "recibo.xml". Where file names are
// case sensitive, a file in the outside folder must be named in lower case to be found.
QString LocalizaModelo(const QString& base, const QString& pastaExterna) {
    const QString nome = base.trimmed().toLower() + QStringLiteral(".xml");
    if (!pastaExterna.isEmpty() && QFile::exists(QDir(pastaExterna).filePath(nome)))
        return QDir(pastaExterna).filePath(nome);
    const QString interno = QStringLiteral(":/reports/") + nome;
    return QFile::exists(interno) ? interno : QString();
}

bool CarregaModelo(Relatorio& r, const QString& arquivo, const std::function<Consulta*(const QString&)>& conjuntos,
                   const std::function<QString(const QString&)>& valores, QString* erro) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    QXmlStreamReader x(&f);
    BandaRelatorio* banda = nullptr;
    bool raiz = false;
    QHash<BandaRelatorio*, QList<BarraModelo>> barras;
    // Only letters count as a value name, so "[Frx01]" stays as plain text. Static matters too:
    // the functions stored in components use this pattern after the load has returned.
    static const QRegularExpression valor(QStringLiteral("\\[([A-Za-z]+)\\]"));
    // Null means that no name was given or nothing resolves it; the callers below then choose a
    // data set to inherit.
    const auto conjunto = [&](QStringView nome) -> Consulta* {
        return nome.isEmpty() || !conjuntos ? nullptr : conjuntos(nome.toString());
    };
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = x.attributes();
        if (!raiz) {
            if (x.name() != u"relatorio") {
                // Puts the reader in its error state, which the check after the loop turns into
                // false and a message.
                x.raiseError(QStringLiteral("não é um modelo de relatório"));
                break;
            }
            raiz = true;
            if (a.hasAttribute(QStringLiteral("titulo")))
                r.setTitulo(a.value(QStringLiteral("titulo")).toString());
            // With "A4" the largura and altura attributes are ignored. Any other value, even a
            // missing one, reads them and falls back to 210 x 297 for the one that is absent.
            const auto papel = a.value(QStringLiteral("papel"));
            if (papel == u"A4") {
                r.setTamanhoPapel(QSizeF(210, 297));
                r.setPapelPersonalizado(false);
            } else {
                r.setTamanhoPapel(QSizeF(Num(a, "largura", 210), Num(a, "altura", 297)));
                r.setPapelPersonalizado(true);
                r.setPapelProprio(papel == u"proprio");
                r.setRolo(papel == u"rolo");
            }
            r.setPaisagem(a.value(QStringLiteral("orientacao")) == u"paisagem");
            // Margins count only as exactly four values: "10,10,10,10" is applied, "10,10" leaves
            // the report's margins alone.
            const QStringList m = a.value(QStringLiteral("margens")).toString().split(u',');
            if (m.size() == 4)
                r.setMargens(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
            // Set before any band is read, because bands and components inherit it through
            // r.consulta(). Without a name the report keeps the data set it already had.
            if (Consulta* c = conjunto(a.value(QStringLiteral("conjunto"))))
                r.setConsulta(c);
            continue;
        }
        if (x.name() == u"banda") {
            BandaRelatorio::Tipo tipo;
            if (!TipoBanda(a.value(QStringLiteral("tipo")), tipo)) {
                x.raiseError(QStringLiteral("tipo de banda desconhecido: ") + a.value(QStringLiteral("tipo")).toString());
                break;
            }
            // This address is the target of the following components and also the key in barras
            // until the end of the load, so adding further bands must not move the ones already
            // there.
            banda = &r.adicionaBanda(tipo, a.value(QStringLiteral("nome")).toString(), Num(a, "altura", 20));
            banda->consulta = conjunto(a.value(QStringLiteral("conjunto")));
            // Only a Dados band takes the report's data set as its own. Other bands stay without
            // one, and their components fall back to the report's set one by one.
            if (!banda->consulta && (tipo == BandaRelatorio::Tipo::Dados))
                banda->consulta = r.consulta();
            banda->campoMestre = a.value(QStringLiteral("campoMestre")).toString();
            banda->campoDetalhe = a.value(QStringLiteral("campoDetalhe")).toString();
            continue;
        }
        if (banda && x.name() == u"barra") {
            ComponenteRelatorio c;
            c.nome = a.value(QStringLiteral("nome")).toString();
            // A barcode is a picture component with no picture yet; LigaBarras supplies it before
            // each print of the band.
            c.tipo = ComponenteRelatorio::Tipo::Imagem;
            c.area = QRectF(Num(a, "x"), Num(a, "y"), Num(a, "largura"), Num(a, "altura"));
            c.estica = true;
            c.centraliza = Sim(a, "centraliza");
            Consulta* dados = conjunto(a.value(QStringLiteral("conjunto")));
            if (!dados)
                dados = banda->consulta ? banda->consulta : r.consulta();
            const QString simbologia = a.value(QStringLiteral("simbologia")).toString().trimmed().toLower();
            // The size is read before adiciona(), so it is the position this component is about to
            // take.
            barras[banda] << BarraModelo{banda->componentes.size(), a.value(QStringLiteral("campo")).toString(),
                                         simbologia.isEmpty() ? QStringLiteral("code39") : simbologia, dados};
            banda->adiciona(std::move(c));
            // Goes to the end tag, so that anything nested in the element is not read as a
            // component.
            x.skipCurrentElement();
            continue;
        }
        ComponenteRelatorio c;
        // A component before the first band, or an unknown element name, rejects the whole
        // template.
        if (!banda || !TipoComponente(x.name(), c.tipo)) {
            x.raiseError(QStringLiteral("elemento fora de lugar: ") + x.name().toString());
            break;
        }
        c.nome = a.value(QStringLiteral("nome")).toString();
        c.area = QRectF(Num(a, "x"), Num(a, "y"), Num(a, "largura"), Num(a, "altura"));
        if (a.hasAttribute(QStringLiteral("fonte")))
            c.fonte = a.value(QStringLiteral("fonte")).toString();
        c.pontos = Num(a, "pontos", 8.0);
        c.negrito = Sim(a, "negrito");
        c.italico = Sim(a, "italico");
        c.alinhamento = Alinhamento(a.value(QStringLiteral("alinhamento")));
        c.campo = a.value(QStringLiteral("campo")).toString();
        c.mascara = a.value(QStringLiteral("mascara")).toString();
        c.cresce = Sim(a, "cresce");
        c.estica = Sim(a, "estica");
        c.centraliza = Sim(a, "centraliza");
        c.rotacao = int(Num(a, "rotacao"));
        c.consulta = conjunto(a.value(QStringLiteral("conjunto")));
        // The data set is looked for from the inside out: the component's own, then the band's,
        // then the report's.
        if (!c.consulta)
            c.consulta = banda->consulta ? banda->consulta : r.consulta();
        const auto info = a.value(QStringLiteral("info"));
        c.info = info == u"ultima"          ? ComponenteRelatorio::Info::UltimaPagina
                 : info == u"paginadetotal" ? ComponenteRelatorio::Info::PaginaDeTotal
                 : info == u"datahora"      ? ComponenteRelatorio::Info::DataHora
                                            : ComponenteRelatorio::Info::Pagina;
        const QString arquivoImagem = a.value(QStringLiteral("arquivo")).toString();
        // Moves the reader to the end tag. A child element inside raises an error here, which ends
        // the loop and fails the load. The attributes in a are a copy and stay usable.
        const QString texto = x.readElementText();
        // Has to come before the bracket test: the pattern matches this text too and would ask
        // valores for a value of that name.
        if (c.tipo == ComponenteRelatorio::Tipo::Rotulo && texto.trimmed() == u"[PaginasTotal]") {
            c.tipo = ComponenteRelatorio::Tipo::Sistema;
            c.info = ComponenteRelatorio::Info::UltimaPagina;
        } else if (texto.contains(valor) && valores) {
            // Value sets are read when the band prints, so a run sees the
            // values of its own titles.
            c.texto = texto;
            c.tipo = c.tipo == ComponenteRelatorio::Tipo::Rotulo ? ComponenteRelatorio::Tipo::Expressao : c.tipo;
            // Both captures are copies, so the function works after the load. The tags are
            // searched in the original text and replaced in t: with "maio" as the value of Mes,
            // "Total de [Mes]" becomes "Total de maio".
            c.expressao = [texto, valores] {
                QString t = texto;
                QRegularExpressionMatchIterator it = valor.globalMatch(texto);
                while (it.hasNext()) {
                    const auto m = it.next();
                    t.replace(m.captured(0), valores(m.captured(1)));
                }
                return t;
            };
        } else {
            c.texto = texto;
        }
        if (c.tipo == ComponenteRelatorio::Tipo::Texto && Sim(a, "ocultazeros")) {
            // ocultazeros="1": a sheet of labels carries price 0 in the empty
            // places of its last row; such a field prints nothing there
            // instead of "0,00".
            const ComponenteRelatorio base = c;
            // base was copied while the type was still Texto, so base.valor() below still answers
            // as a text field. Copying after this change would lose that.
            c.tipo = ComponenteRelatorio::Tipo::Expressao;
            c.expressao = [base] {
                if (base.consulta && base.consulta->ativo() && !base.consulta->vazio()) {
                    const Campo f = base.consulta->campoSeExiste(base.campo);
                    // Only a real zero is blanked: 0.0 gives an empty text, while 12.5 and a null
                    // field go on to base.valor().
                    if (f.valido() && !f.isNull() && f.comoReal() == 0.0)
                        return QString();
                }
                return base.valor();
            };
        }
        c.arquivoImagem = arquivoImagem;
        // Drops the first and last characters: "[Logo]" asks for "Logo". Unlike the texts, this is
        // resolved during the load and stays fixed for later runs.
        if (arquivoImagem.startsWith(u'[') && valores)
            c.arquivoImagem = valores(arquivoImagem.mid(1, arquivoImagem.size() - 2));
        banda->adiciona(std::move(c));
    }
    if (x.hasError() || !raiz) {
        if (erro)
            *erro = x.hasError() ? x.errorString() : QStringLiteral("arquivo vazio");
        return false;
    }
    // Hooked only after the whole file was read without error, when each band has all its
    // components.
    for (auto it = barras.cbegin(); it != barras.cend(); ++it)
        LigaBarras(*it.key(), it.value());
    return true;
}
