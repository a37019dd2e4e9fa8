/*
 * Builds the pieces that receipt lines are joined from: cut, padded, aligned and centred text,
 * numbers with a decimal comma, quantities, rules and slices. Corta is the base of the text
 * columns, while a number column runs Numero first and Direita after it, so padding is added but
 * no digit is cut away. The functions keep no state and can be called in any order.
 */
#include "printing/LinhasRecibo.h"

#include "core/Dinheiro.h"
#include "core/Numeros.h"
#include "core/RotinasTexto.h"

#include <cmath>

namespace LinhaRecibo {

// QString::left gives the whole text for a negative width, so widths of zero or less are answered
// here with an empty text.
QString Corta(const QString& texto, int largura) { return largura <= 0 ? QString() : texto.left(largura); }

QString Fatia(const QString& texto, int inicio, int quantos) {
    if (inicio < 1 || quantos <= 0 || inicio > texto.size()) return QString();
    return texto.mid(inicio - 1, quantos);
}

QString Texto(const QString& texto, int largura) { return Corta(texto, largura).leftJustified(largura, u' '); }

namespace {

// Thousands points into the integer digits of "-1234567,89".
QString Agrupa(const QString& simples) {
    const bool negativo = simples.startsWith(u'-');
    QString corpo = negativo ? simples.mid(1) : simples;
    const int virgula = corpo.indexOf(u',');
    QString inteiro = virgula < 0 ? corpo : corpo.left(virgula);
    const QString resto = virgula < 0 ? QString() : corpo.mid(virgula);
    // Points go in from the right, so an insertion leaves the positions still to come unmoved:
    // 1234567 takes one at 4, then one at 1, giving 1.234.567.
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, u'.');
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + resto;
}

}  // namespace

QString Numero(double valor, int decimais) {
    decimais = std::clamp(decimais, 0, 4);
    if (!std::isfinite(valor)) return QStringLiteral("0");
    // Money up to hundreds of billions goes through the exact decimal type
    // (half up on the decimal text); beyond it the plain text of the double.
    if (std::fabs(valor) < 99999999999.0) return Dinheiro::deDouble(valor).texto(decimais);
    QString simples = QString::number(valor, 'f', decimais);
    simples.replace(u'.', u',');
    return Agrupa(simples);
}

QString NumeroColuna(double valor, int largura, int decimais) { return Direita(Numero(valor, decimais), largura); }

QString Direita(const QString& texto, int largura) { return texto.rightJustified(largura, u' '); }

QString Centro(const QString& texto, int largura) {
    const int folga = largura - int(texto.size());
    return folga > 0 ? QString(folga / 2, u' ') + texto : texto;
}

QString CentroSemAcento(const QString& texto, int largura) {
    const QString cortado = Corta(texto, largura);
    const int folga = largura - int(cortado.size());
    return QString(std::max(0, folga / 2), u' ') + Corta(RemoveAcentos(cortado), largura);
}

QString Traco(int largura, QChar caractere) { return QString(std::max(0, largura), caractere); }

QString Quantidade(double valor) {
    if (!std::isfinite(valor)) return QStringLiteral("0");
    QString t = QString::number(valor, 'f', 4);
    // The zeros go first and a point left bare goes after them: 2.5000 turns into 2.5, while
    // 3.0000 turns into "3." and then 3.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    // A tiny negative such as -0.00001 is formatted as -0.0000 and is down to -0 here.
    if (t == u"-0") t = QStringLiteral("0");
    t.replace(u'.', u',');
    return t;
}

bool ValorImprime(double valor) { return Arredonda2(valor) > 0.001; }

QStringList Fatias(const QString& texto, int largura, int fatias) {
    QStringList r;
    for (int i = 0; i < fatias; ++i) r << Fatia(texto, i * largura + 1, largura);
    return r;
}

}  // namespace LinhaRecibo
