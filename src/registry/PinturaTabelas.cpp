/*
 * Chooses the background and text colours of one grid cell, and whether a picture takes the text's
 * place, from plain values alone. The rules run in order and a later one overwrites an earlier
 * one: striping, selection, read-only, then the special cases by table, dataset and column.
 */
#include "registry/PinturaTabelas.h"

#include "core/Conversoes.h"

namespace {

const QColor Azulado(223, 239, 255);
const QColor Amarelo(Qt::yellow);
const QColor Cinza(200, 200, 200);
const QColor Verde(0, 128, 0);
const QColor Vermelho(Qt::red);

// Without a row reader the value counts as 0, which the sign tests below take as not negative.
double Numero(const CelulaTabela& c, const char* campo) {
    return c.valor ? TextoParaFloat(c.valor(QString::fromLatin1(campo))) : 0.0;
}

}  // namespace

CorCelula CorCelulaTabela(const CelulaTabela& c) {
    CorCelula r;
    if (c.recnoPar) r.fundo = Azulado;
    if (c.selecionada) {
        r.fundo = Amarelo;
        r.texto = Qt::black;
    }
    // Read-only shows over the selection: the user sees at once that the
    // cell cannot be typed into.
    if (c.leitura) {
        r.fundo = Cinza;
        r.texto = Qt::black;
    }
    const QString coluna = c.coluna.toLower();
    if (c.tabela == u"sysint") {
        const bool resolvida = c.valor && !c.valor(QStringLiteral("datahorasolucao")).trimmed().isEmpty();
        r.texto = resolvida ? Verde : Vermelho;
        return r;
    }
    if (coluna.contains(QStringLiteral("simbolo"))) {
        r.figura = true;
        return r;
    }
    if (c.conjunto == u"Saldo") {
        static const QStringList saldos{QStringLiteral("saldofuturocomlimite"), QStringLiteral("saldorealcomlimite"),
                                        QStringLiteral("saldorealizado"), QStringLiteral("saldo"),
                                        QStringLiteral("saldonaoconciliado")};
        // A negative SALDO keeps the colour set so far. The listed columns then go by their own
        // value: a saldorealizado of -10 is red even where SALDO is 50.
        if (Numero(c, "SALDO") >= 0) r.texto = Verde;
        if (saldos.contains(coluna)) r.texto = Numero(c, coluna.toLatin1().constData()) >= 0 ? Verde : Vermelho;
        // Applied again because the sign colours have just replaced the black text of the
        // selection.
        if (c.selecionada) {
            r.fundo = Amarelo;
            r.texto = Qt::black;
        }
        return r;
    }
    if (coluna.contains(QStringLiteral("imagemparlex"))) {
        const bool tem = c.valor && !c.valor(c.coluna).trimmed().isEmpty();
        r.figuraOrganizador = tem;
        r.vazia = !tem;
    }
    return r;
}
