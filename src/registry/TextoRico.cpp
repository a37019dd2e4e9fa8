#include "registry/TextoRico.h"

bool ConteudoHtml(const QString& conteudo) {
    const QString t = conteudo.trimmed();
    return !t.startsWith(u"{\\rtf") && (t.startsWith(u'<') || t.contains(u"<html", Qt::CaseInsensitive));
}

QString TextoSimplesRico(const QString& conteudo) {
    if (conteudo.startsWith(u"{\\rtf")) {
        QString t;
        int profundidadeIgnorada = -1, profundidade = 0;
        for (qsizetype i = 0; i < conteudo.size(); ++i) {
            const QChar ch = conteudo[i];
            if (ch == u'{') {
                ++profundidade;
                // Destinations ({\*\...}, font and colour tables, pictures) carry no text.
                const QString resto = conteudo.mid(i + 1, 12);
                if (profundidadeIgnorada < 0 &&
                    (resto.startsWith(u"\\*") || resto.startsWith(u"\\fonttbl") || resto.startsWith(u"\\colortbl") ||
                     resto.startsWith(u"\\stylesheet") || resto.startsWith(u"\\pict") || resto.startsWith(u"\\info")))
                    profundidadeIgnorada = profundidade;
                continue;
            }
            if (ch == u'}') {
                if (profundidade == profundidadeIgnorada) profundidadeIgnorada = -1;
                --profundidade;
                continue;
            }
            const bool ignora = profundidadeIgnorada >= 0;
            if (ch == u'\\') {
                const QChar p = i + 1 < conteudo.size() ? conteudo[i + 1] : QChar();
                if (p == u'\\' || p == u'{' || p == u'}') {
                    if (!ignora) t += p;
                    ++i;
                    continue;
                }
                if (p == u'\'') {
                    if (!ignora) t += QChar(conteudo.mid(i + 2, 2).toInt(nullptr, 16));
                    i += 3;
                    continue;
                }
                qsizetype j = i + 1;
                while (j < conteudo.size() && conteudo[j].isLetter()) ++j;
                const QString palavra = conteudo.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < conteudo.size() && (conteudo[k] == u'-' || conteudo[k].isDigit())) {
                    ++k;
                    while (k < conteudo.size() && conteudo[k].isDigit()) ++k;
                }
                const QString parametro = conteudo.mid(j, k - j);
                if (k < conteudo.size() && conteudo[k] == u' ') ++k;
                if (!ignora) {
                    if (palavra == u"par" || palavra == u"line") t += u'\n';
                    else if (palavra == u"tab" || palavra == u"cell") t += u'\t';
                    else if (palavra == u"row") t += u'\n';
                    else if (palavra == u"u") t += QChar(ushort(short(parametro.toInt())));
                }
                // After \\uN the fallback character is skipped.
                if (palavra == u"u" && k < conteudo.size() && conteudo[k] == u'?') ++k;
                i = k - 1;
                continue;
            }
            if (!ignora && ch != u'\r' && ch != u'\n') t += ch;
        }
        return t.trimmed();
    }
    return conteudo;
}
