#pragma once
// The one routine through which every value reaches SQL text.  Connections
// always run utf8mb4, an ASCII-compatible character set, so escaping the same
// characters the server's own escape routine does is exact for every
// connection: NUL, LF, CR, backslash, both quotes and Ctrl-Z.

#include <QString>

// The text escaped for use between single quotes.
QString EscapaTextoSql(const QString& texto);
// "'" + escaped text + "'".
QString CitaTextoSql(const QString& texto);
// Typed text made literal inside a LIKE pattern: its "\\", "%" and "_" are
// escaped with the default escape character.  The caller adds its own
// wildcards, then quotes the whole pattern.
QString EscapaLike(const QString& texto);
// Whole quoted LIKE patterns for typed filter texts, the text matched
// literally: at the start ('text%'), anywhere ('%text%') or at the end
// ('%text').  Ready to follow " like ".
QString LikePrefixo(const QString& texto);
QString LikeContem(const QString& texto);
QString LikeSufixo(const QString& texto);
// True when the name is a plain SQL identifier (letters, digits, "_", "$"),
// so that a table or column name that came from data can be put into SQL.
bool IdentificadorSqlValido(const QString& nome);
