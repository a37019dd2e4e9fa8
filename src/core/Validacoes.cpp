/*
 * Checks typed values and, in most cases, tells the user what is wrong. The CPF and CNPJ checks
 * share one walk: DigitosContados extracts the digits, each check weighs them into two sums,
 * DigitoVerificador reduces each sum, and ConfereDigitos compares the pair with the end of the
 * text. ProblemaCnpj puts a strict format check in front of ValidaCnpj. Mind the sense of the
 * results: true means valid for the check digits, but means a forbidden character was found in the
 * two character checks.
 */
#include "core/Validacoes.h"
#include "platform/sys/CoresPadrao.h"

#include "core/Mensagem.h"
#include "core/Globais.h"
#include "platform/sys/Apresentador.h"

#include <QRegularExpression>

namespace {


void Avisa(const QString& texto, long long cor) {
    Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, cor);
}

// Tells the user, puts the focus on the edit and ends the current action.
void AvisaFocaEPara(const QString& texto, QWidget* edit) { AtencaoEFoca(texto, edit); }

// The digits that the check-digit walk counts: every character before the
// last two, except the separators; a non-digit counts as 0.
QList<int> DigitosContados(const QString& texto) {
    // The loop bound drops the two check digits; callers turn away texts shorter than two
    // characters first.
    QList<int> digitos;
    for (qsizetype i = 0; i < texto.size() - 2; ++i) {
        const QChar c = texto[i];
        if (c == u'/' || c == u'-' || c == u'.')
            continue;
        digitos.append(c >= u'0' && c <= u'9' ? c.digitValue() : 0);
    }
    return digitos;
}

// Modulo 11: remainders 0 and 1 give 0, the others 11 minus the remainder, so the result is one
// digit. 162 leaves 8 and gives 3.
int DigitoVerificador(int soma) {
    const int resto = soma % 11;
    return resto > 1 ? 11 - resto : 0;
}

bool ConfereDigitos(const QString& texto, int dv1, int dv2) {
    return texto.right(2) == QString::number(dv1) + QString::number(dv2);
}

}  // namespace

// Weights fall from 10 for the first sum and from 11 for the second, which also takes the first
// check digit times 2. For 111.444.777-35 the sums are 162, giving 3, and 198 + 6 = 204, giving 5.
bool ValidaCpf(const QString& texto) {
    if (texto.size() < 2)
        return false;
    const QList<int> digitos = DigitosContados(texto);
    int soma1 = 0, soma2 = 0;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        const int k = int(i) + 1;
        soma1 += (11 - k) * digitos[i];
        soma2 += (12 - k) * digitos[i];
    }
    const int dv1 = DigitoVerificador(soma1);
    soma2 += 2 * dv1;
    return ConfereDigitos(texto, dv1, DigitoVerificador(soma2));
}

// Weights run 5 to 2 then 9 to 2, and for the second sum 6 to 2 then 9 to 3, with the first check
// digit times 2 added. For 11.222.333/0001-81 the sums are 102, giving 8, and 104 + 16 = 120,
// giving 1.
bool ValidaCnpj(const QString& texto) {
    if (texto.size() < 2)
        return false;
    const QList<int> digitos = DigitosContados(texto);
    int soma1 = 0, soma2 = 0;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        const int k = int(i) + 1;
        soma1 += (k <= 4 ? 6 - k : 14 - k) * digitos[i];
        soma2 += (k <= 5 ? 7 - k : 15 - k) * digitos[i];
    }
    const int dv1 = DigitoVerificador(soma1);
    soma2 += 2 * dv1;
    return ConfereDigitos(texto, dv1, DigitoVerificador(soma2));
}

QString ProblemaCnpj(const QString& texto) {
    QString digitos;
    for (const QChar c : texto) {
        // isDigit also accepts digits of other scripts; the limit of 128 sends those to the
        // rejection below.
        if (c.isDigit() && c.unicode() < 128) digitos += c;
        else if (c != u'.' && c != u'/' && c != u'-' && c != u' ')
            return QStringLiteral("só pode ter números, com ou sem pontos, barra e traço");
    }
    // Must precede the next test, which reads the first digit and needs a text that is not empty.
    if (digitos.size() != 14) return QStringLiteral("deve ter 14 dígitos e tem ") + QString::number(digitos.size());
    // All digits alike pass the sum and are no one's number.
    if (digitos.count(digitos.at(0)) == digitos.size() || !ValidaCnpj(digitos))
        return QStringLiteral("os dígitos verificadores não conferem");
    return QString();
}

void ValidaValorPadrao(const QString& valor, const QString& rotulo, QWidget* edit) {
    // Accepts "312875,34", "5,", ",5" and "1,5e3"; refuses an empty text, a lone comma and
    // "1.000,00".
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (decimal.match(valor).hasMatch())
        return;
    AvisaFocaEPara(UsuarioLogado + QStringLiteral(" ") + rotulo +
                       QStringLiteral(" está Incorreto, o Valor Padrão deve ser do tipo [312875,34] sem pontos e "
                                      "virgula apenas nos centavos, por favor Verifique."),
                   edit);
}

void ValidaValorInteiro(const QString& valor, const QString& rotulo, QWidget* edit) {
    // toInt also fails outside the range of int, so 3000000000 is refused like a text.
    bool inteiro = false;
    valor.trimmed().toInt(&inteiro);
    if (inteiro)
        return;
    AvisaFocaEPara(UsuarioLogado + QStringLiteral(" ") + rotulo +
                       QStringLiteral(" está Incorreto, o Valor deve ser maior que zero, Verifique."),
                   edit);
}

bool ValidaCaracteresEspeciais(const QString& texto) {
    static const QString especiais = QStringLiteral("'\"/\\`");
    for (QChar c : texto) {
        if (especiais.contains(c)) {
            Avisa(UsuarioLogado +
                      QStringLiteral(" não são permitidos Caracteres Especiais (\"\\/`) , Por Favor Verifique !!!"),
                  CorVermelha);
            return true;
        }
    }
    return false;
}

bool ValidaValorProibido(const QString& texto, const QString& proibidos) {
    // Compared as whole code points, so a character stored as a surrogate pair is matched and
    // shown complete.
    const QList<uint> codigos = texto.toUcs4();
    const QList<uint> proibidosCodigos = proibidos.toUcs4();
    for (auto it = codigos.crbegin(); it != codigos.crend(); ++it) {
        if (proibidosCodigos.contains(*it)) {
            const char32_t c = *it;
            Avisa(UsuarioLogado + QStringLiteral(" não é permitido usar [ ") + QString::fromUcs4(&c, 1) +
                      QStringLiteral(" ] por favor verifique !!!"),
                  0);
            return true;
        }
    }
    return false;
}

bool ConfereEmail(const QString&, const QString&, const QString&) { return true; }
