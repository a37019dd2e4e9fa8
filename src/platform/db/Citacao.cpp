/*
 * Turns text into quoted SQL literals and LIKE patterns, and vets names to be used as identifiers.
 * A LIKE text is escaped twice, in a fixed order: first its wildcards, then the whole pattern as a
 * string literal, since the server undoes the literal first.
 */
#include "platform/db/Citacao.h"

QString EscapaTextoSql(const QString& texto) {
    QString out;
    out.reserve(texto.size() + 8);
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case 0: out += QLatin1String("\\0"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '"': out += QLatin1String("\\\""); break;
        case 0x1a: out += QLatin1String("\\Z"); break;
        default: out += c;
        }
    }
    return out;
}

QString EscapaLike(const QString& texto) {
    QString t;
    t.reserve(texto.size() + 8);
    for (const QChar c : texto) {
        // The backslash is doubled too, or a typed one would escape the character after it.
        if (c == u'\\' || c == u'%' || c == u'_') t += u'\\';
        t += c;
    }
    return t;
}

QString LikePrefixo(const QString& texto) {
    // For 5% the pattern is 5\%% and the literal '5\\%%': only the last % is a wildcard.
    return CitaTextoSql(EscapaLike(texto) + QLatin1Char('%'));
}

QString LikeContem(const QString& texto) {
    return CitaTextoSql(QLatin1Char('%') + EscapaLike(texto) + QLatin1Char('%'));
}

QString LikeSufixo(const QString& texto) {
    return CitaTextoSql(QLatin1Char('%') + EscapaLike(texto));
}

QString CitaTextoSql(const QString& texto) {
    return QLatin1Char('\'') + EscapaTextoSql(texto) + QLatin1Char('\'');
}

bool IdentificadorSqlValido(const QString& nome) {
    // The loop alone would accept an empty name.
    if (nome.isEmpty() || nome.size() > 64) return false;
    for (const QChar c : nome) {
        const ushort u = c.unicode();
        // ASCII ranges only, so accented letters, dots and backquotes are refused.
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '_' || u == '$';
        if (!ok) return false;
    }
    return true;
}
