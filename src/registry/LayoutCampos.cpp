/*
 * Keeps the ordered column settings of a grid and turns field values into display text. The list
 * is rebuilt from a query's field definitions, then looked up, adjusted and reordered in place,
 * and the vector order is the display order. Formatting is static and does not touch that list.
 */
#include "registry/LayoutCampos.h"

#include "core/AvaliaExpressao.h"

#include <QDateTime>
#include <algorithm>

int LayoutCampos::larguraPadrao(const DefinicaoCampo& d) {
    switch (d.tipo) {
    case TipoCampo::Texto:
        // A declared size of 120 gives 40, and a size of 0 still gives 1.
        return std::clamp(d.tamanho, 1, 40);
    case TipoCampo::Memo:
    case TipoCampo::Blob:
        return 10;
    case TipoCampo::Data:
        return 10;
    case TipoCampo::DataHora:
        return 18;
    case TipoCampo::Hora:
        return 8;
    case TipoCampo::Inteiro:
    case TipoCampo::Real:
        return 10;
    }
    return 10;
}

void LayoutCampos::reinicia(const Consulta& consulta) {
    // Every earlier adjustment is lost here, and pointers obtained from coluna() become invalid.
    colunas.clear();
    persistente = false;
    for (const DefinicaoCampo& d : consulta.definicoes()) {
        AjusteColuna c;
        c.campo = d.nome;
        c.rotulo = d.nome;
        c.largura = larguraPadrao(d);
        c.alinhamento = (d.tipo == TipoCampo::Inteiro || d.tipo == TipoCampo::Real) ? AlinhamentoCampo::Direita
                                                                                     : AlinhamentoCampo::Esquerda;
        colunas.push_back(c);
    }
}

int LayoutCampos::indice(QStringView campo) const {
    for (int i = 0; i < int(colunas.size()); ++i)
        if (colunas[i].campo.compare(campo, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

AjusteColuna* LayoutCampos::coluna(QStringView campo) {
    const int i = indice(campo);
    // The pointer leads into the vector, so do not keep it across move() or reinicia().
    return i < 0 ? nullptr : &colunas[i];
}

const AjusteColuna* LayoutCampos::coluna(QStringView campo) const {
    const int i = indice(campo);
    return i < 0 ? nullptr : &colunas[i];
}

void LayoutCampos::move(int de, int para) {
    if (de < 0 || de >= int(colunas.size())) return;
    // The target is the index after removal: moving 0 to 2 in A, B, C, D gives B, C, A, D.
    // Clamping to the old size less one keeps the later insert within the shortened vector.
    para = std::clamp(para, 0, int(colunas.size()) - 1);
    if (de == para) return;
    AjusteColuna c = std::move(colunas[de]);
    colunas.erase(colunas.begin() + de);
    colunas.insert(colunas.begin() + para, std::move(c));
}

QStringList LayoutCampos::nomes() const {
    QStringList n;
    for (const AjusteColuna& c : colunas) n << c.campo;
    return n;
}

QStringList LayoutCampos::visiveis() const {
    QStringList n;
    for (const AjusteColuna& c : colunas)
        if (c.visivel) n << c.campo;
    return n;
}

QString LayoutCampos::textoFormatado(const QString& formato, const QVariant& valor, const QString& textoPadrao) {
    // A null value keeps the default text instead of being formatted as a number or date.
    if (formato.isEmpty() || !valor.isValid() || valor.isNull()) return textoPadrao;
    // A "d" or "h" anywhere in the format selects the date branch, so numeric masks must contain
    // neither.
    const bool data = formato.contains(u'd') || formato.contains(u'h');
    if (data) {
        QDateTime dh = valor.toDateTime();
        if (!dh.isValid() && valor.canConvert<QDate>()) dh = QDateTime(valor.toDate(), QTime(0, 0));
        if (!dh.isValid()) return textoPadrao;
        // The catalogue writes minutes "mm" after hours as the old format
        // strings did; Qt's month is "MM".
        const QString& f = formato;
        QString qt;
        for (int i = 0; i < f.size(); ++i) {
            // What was already written decides: in "dd/mm/yyyy hh:mm" the first pair follows "/"
            // and becomes "MM", the second follows ":" and stays "mm".
            if (f.mid(i, 2) == u"mm") {
                const QString antes = qt.trimmed();
                const bool minutos = antes.endsWith(u'h') || antes.endsWith(u':');
                qt += minutos ? QStringLiteral("mm") : QStringLiteral("MM");
                ++i;
            } else {
                qt += f[i];
            }
        }
        return dh.toString(qt);
    }
    bool ok = false;
    const double v = valor.toDouble(&ok);
    if (!ok) return textoPadrao;
    return FormataValorMascara(v, formato);
}

QString LayoutCampos::textoFormatado(const AjusteColuna& coluna, const Campo& campo) {
    return textoFormatado(coluna.formato, campo.valor(), campo.comoTexto());
}
