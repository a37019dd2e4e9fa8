/*
 * Formats a number from a mask by counting its "0" and "#" signs, rounding to that many decimals,
 * then trimming, padding and grouping the digits as text. The sign is left out until the end, so
 * those steps see digits only.
 */
#include "platform/sys/MascaraNumerica.h"

#include <cmath>

namespace {

// Groups the digits of an integer text by thousands with ".".
QString AgrupaMilhares(const QString& inteiro) {
    QString r;
    const qsizetype n = inteiro.size();
    r.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        // A point goes in wherever the digits left are a multiple of three: "1234567" gets one
        // before "2" and one before "5".
        if (i > 0 && (n - i) % 3 == 0) r += u'.';
        r += inteiro.at(i);
    }
    return r;
}

}  // namespace

QString FormataValorMascara(double valor, const QString& mascara) {
    if (mascara.isEmpty()) {
        if (valor == 0) return QStringLiteral("0");
        QString t = QString::number(valor, 'g', 15);
        t.replace(u'.', u',');
        return t;
    }
    const QString padrao = mascara.section(u';', 0, 0);
    const qsizetype ponto = padrao.indexOf(u'.');
    const QString parteInteira = ponto < 0 ? padrao : padrao.left(ponto);
    const QString parteDecimal = ponto < 0 ? QString() : padrao.mid(ponto + 1);
    const bool milhares = parteInteira.contains(u',');
    const int minimoInteiro = int(parteInteira.count(u'0'));
    const int obrigatorias = int(parteDecimal.count(u'0'));
    const int casas = obrigatorias + int(parteDecimal.count(u'#'));

    // Rounds to the most decimals the mask allows. With "0.###", 2.5 gives "2.500", and the
    // trimming below leaves "5" as the decimals.
    QString t = QString::number(std::fabs(valor), 'f', casas);
    QString inteiro = t.section(u'.', 0, 0);
    QString decimal = t.section(u'.', 1, 1);
    while (decimal.size() > obrigatorias && decimal.endsWith(u'0')) decimal.chop(1);
    // A mask without "0" before the point drops a lone zero: 0.5 with "#.00" gives ",50".
    if (inteiro == QLatin1String("0") && minimoInteiro == 0) inteiro.clear();
    while (inteiro.size() < minimoInteiro) inteiro.prepend(u'0');
    if (milhares) inteiro = AgrupaMilhares(inteiro);
    QString r = inteiro;
    if (!decimal.isEmpty()) r += u',' + decimal;
    // Tests the rounded text, not the value: -0.004 with "0.00" is "0.00" here and gets no minus.
    const bool zero = QString(t).remove(u'0').remove(u'.').isEmpty();
    if (valor < 0 && !zero) r.prepend(u'-');
    return r;
}
