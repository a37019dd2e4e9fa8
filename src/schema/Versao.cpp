/*
 * Brings version texts to one comparable form and reads numbers from them. The number functions
 * merely collect digits, so comparing their results relies on the build having been padded to
 * three digits first.
 */
#include "schema/Versao.h"

#include "core/RegistroLog.h"

#include <QRegularExpression>

namespace {

qint64 Digitos(const QString& texto) {
    QString d;
    for (QChar c : texto)
        if (c.isDigit()) d += c;
    if (d.isEmpty()) return 0;
    bool ok = false;
    // Eighteen digits fit in a qint64; a longer text loses its tail instead of failing the
    // conversion.
    const qint64 n = d.left(18).toLongLong(&ok);
    return ok ? n : 0;
}

QString Invalida(const QString& versao) {
    RegistraLog(QStringLiteral("Versão inválida"), QStringLiteral("Versão [") + versao + QStringLiteral("] tratada como 0"));
    return QString();
}

} // namespace

QString NormalizaVersao(const QString& versaoDada) {
    const QString versao = versaoDada.trimmed();
    if (versao.isEmpty()) return QString();
    static const QRegularExpression principal(QStringLiteral("^[0-9][0-9.]*$"));
    const int traco = versao.indexOf(u'-');
    const QString antes = traco < 0 ? versao : versao.left(traco);
    if (!principal.match(antes).hasMatch()) return Invalida(versaoDada);
    if (traco < 0) return versao + QStringLiteral("-000");
    // At most three characters count as the build: "77" becomes "077", "1234" becomes "123", and
    // an empty build fails toInt and is logged as invalid.
    const QString build = versao.mid(traco + 1, 3);
    bool ok = false;
    const int n = build.toInt(&ok);
    if (!ok || n < 0) return Invalida(versaoDada);
    return versao.left(traco + 1) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

qint64 NumeroVersao(const QString& normalizada) { return Digitos(normalizada); }

qint64 NumeroPrincipalVersao(const QString& normalizada, int limite) {
    const int traco = normalizada.indexOf(u'-');
    QString antes = traco < 0 ? normalizada : normalizada.left(traco);
    // The limit counts characters, dots included: "4.90.000" cut at 4 is "4.90" and gives 490.
    if (limite > 0) antes = antes.left(limite);
    return Digitos(antes);
}
