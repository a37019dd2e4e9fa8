/*
 * Evaluates an arithmetic expression in text form by recursive descent, calculating as it reads
 * and building no tree. Control runs from sums through products, powers and signs down to single
 * factors, and a factor returns to the sum level for a bracket or hands over to the function
 * names. All levels share one reading position and its current character, which must already be
 * loaded when a level starts and is left on the first character not consumed. The first failure
 * makes the levels return 0 until the outermost call turns it into a code and a position.
 */
#include "core/AvaliaExpressao.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Largest magnitude that sums, products and quotients are checked against; beyond it they end with
// code 7.
constexpr double Limite = 1e37;
// Largest exponent given to exp: e^85 is about 8.2e36, just under Limite.
constexpr double LimiteExp = 85.0;
const QChar FimLinha = u'\r';

// The names, in the order they are tried: a longer name that begins like a
// shorter one comes first (SQRT before SQR, SINH before SIN).
const char* const Nomes[] = {"PI",   "ABS",  "SQRT", "SQR", "LNG", "LOG", "EXP", "FACT", "SINH", "COSH", "TANH", "SECH",
                             "CSCH", "COTH", "SIN",  "COS", "TAN", "SEC", "CSC", "COT",  "ASIN", "ACOS", "ATAN"};

bool Digito(QChar c) { return c >= u'0' && c <= u'9'; }
bool Letra(QChar c) { return c >= u'A' && c <= u'Z'; }
bool Abre(QChar c) { return c == u'(' || c == u'[' || c == u'{'; }
bool Fecha(QChar c) { return c == u')' || c == u']' || c == u'}'; }

// Runs on upper-cased text, so accented letters and the comma are refused: "1,5" ends with code 1.
bool Aceito(QChar c) {
    static const QString outros = QStringLiteral("\r !.*+-/^)]}([{");
    return Digito(c) || Letra(c) || outros.contains(c);
}

bool Inteiro(double x) { return std::floor(x) == x; }

class Avaliador {
public:
    // Only a to z are changed, one character for one, so positions still match the caller's text.
    explicit Avaliador(const QString& texto) : s_(texto) {
        for (QChar& c : s_)
            if (c >= u'a' && c <= u'z') c = c.toUpper();
    }

    // May run only once per object, because the position and the error state are never reset. An
    // empty text finds no factor and gives code 2.
    double executa(int* codigo, int* posicao) {
        le();
        double v = expressao();
        // A complete expression must end at the line end; "2)" or "5!!" leaves a character over.
        if (codigo_ == 0 && ch_ != FimLinha) codigo_ = 2;
        // The calculation flags come after the leftover test because a failed calculation stops
        // reading midway, which would otherwise show as code 2. For "1/0+3" the 2 set above
        // becomes 9.
        if (erroFatorial_) codigo_ = 6;
        if (estouro_) codigo_ = 7;
        if (dominio_) codigo_ = 8;
        if (divisaoZero_) codigo_ = 9;
        if (codigo_ != 0) v = 0;
        if (codigo) *codigo = codigo_;
        if (posicao) {
            if (codigo_ == 0)
                *posicao = 0;
            else if (codigo_ == 4 || codigo_ >= 6)
                *posicao = pos_ - 1;
            else
                *posicao = pos_;
        }
        return v;
    }

private:
    // Tested before and after each operand, so no calculation uses the placeholder 0 of a failed
    // one.
    bool falhou() const { return codigo_ != 0 || erroFatorial_ || estouro_ || dominio_ || divisaoZero_; }
    // Keeps the first error, since later ones may only follow from it.
    void erro(int c) {
        if (codigo_ == 0) codigo_ = c;
    }

    // Moves to the next character that is not a blank; past the end the
    // character is the line end.
    void le() {
        do {
            ++pos_;
            ch_ = pos_ > s_.size() ? FimLinha : s_.at(pos_ - 1);
            if (!Aceito(ch_)) erro(1);
        } while (ch_ == u' ');
    }
    // Puts the reading position on `p` (1-based) and reads from there.
    void vaiPara(qsizetype p) {
        pos_ = p - 1;
        le();
    }

    double expressao() {
        if (falhou()) return 0;
        bool nega = false;
        if (ch_ == u'+') {
            le();
        } else if (ch_ == u'-') {
            // A leading minus negates the whole first term: "-2^2" is -4.
            nega = true;
            le();
        }
        double v = termo();
        if (nega) v = -v;
        while (!falhou() && (ch_ == u'+' || ch_ == u'-')) {
            const bool soma = ch_ == u'+';
            le();
            const double t = termo();
            if (falhou()) return 0;
            const double r = soma ? v + t : v - t;
            if (std::fabs(r) > Limite) {
                estouro_ = true;
                return 0;
            }
            v = r;
        }
        return v;
    }

    // Written and implied products have the same rank and go left to right, so "1/2PI" is
    // (1/2)*PI, about 1.57.
    double termo() {
        if (falhou()) return 0;
        double v = potencia();
        while (!falhou()) {
            if (ch_ == u'*') {
                le();
                v = multiplica(v, potencia());
            } else if (ch_ == u'/') {
                le();
                v = divide(v, potencia());
            } else if (Digito(ch_) || ch_ == u'.' || Abre(ch_) || Letra(ch_)) {
                // "2PI", "2(3+4)", "(2)(3)": the product is written without its sign.
                v = multiplica(v, potencia());
            } else {
                break;
            }
        }
        return falhou() ? 0 : v;
    }

    // Powers group from the left: "2^3^2" is 8^2 = 64.
    double potencia() {
        if (falhou()) return 0;
        double v = fatorSinal();
        while (!falhou() && ch_ == u'^') {
            le();
            v = eleva(v, fatorSinal());
        }
        return falhou() ? 0 : v;
    }

    // A minus here binds tighter than "^", unlike one that opens an expression: in "3*-2^2" the
    // base is -2 and the result 12.
    double fatorSinal() {
        if (falhou()) return 0;
        if (ch_ == u'-') {
            le();
            return -fator(true);
        }
        return fator(true);
    }

    double fator(bool aplicaFatorial) {
        if (falhou()) return 0;
        double v = 0;
        if (Digito(ch_) || ch_ == u'.') {
            v = numero();
        } else if (Abre(ch_)) {
            le();
            v = expressao();
            if (falhou()) return 0;
            // Any closing bracket matches any opening one, so "(2]" is accepted; a missing one
            // gives code 3.
            if (Fecha(ch_))
                le();
            else
                erro(3);
        } else if (Letra(ch_)) {
            v = funcao();
        } else {
            erro(2);
        }
        if (falhou()) return 0;
        if (aplicaFatorial && ch_ == u'!') {
            le();
            v = fatorial(v);
        }
        return falhou() ? 0 : v;
    }

    double numero() {
        const qsizetype inicio = pos_;
        while (Digito(ch_)) le();
        if (ch_ == u'.') {
            le();
            while (Digito(ch_)) le();
        }
        if (ch_ == u'E') {
            const qsizetype posE = pos_;
            le();
            if (ch_ == u'X') {
                // The E begins EXP, which the number multiplies.
                vaiPara(posE);
                // For "2EXP(1)" only "2" is converted. The E is current again, so termo sees a
                // letter and multiplies.
                return converte(inicio, posE);
            }
            if (ch_ == u'+' || ch_ == u'-')
                le();
            else if (!Digito(ch_)) {
                erro(4);
                return 0;
            }
            while (Digito(ch_)) le();
        }
        if (falhou()) return 0;
        return converte(inicio, pos_);
    }

    // The text from `inicio` up to before `fim` (1-based), blanks removed.
    double converte(qsizetype inicio, qsizetype fim) {
        std::string texto;
        // Remembers where each kept character stood, so that a conversion failure can be placed in
        // the text despite removed blanks.
        std::vector<qsizetype> origem;
        for (qsizetype p = inicio; p < fim && p <= s_.size(); ++p) {
            const QChar c = s_.at(p - 1);
            if (c == u' ') continue;
            texto.push_back(char(c.unicode()));
            origem.push_back(p);
        }
        double v = 0;
        const char* const b = texto.data();
        const char* const e = b + texto.size();
        const auto r = std::from_chars(b, e, v);
        // The whole text must be consumed: "2E+" stops at the E, and "2E400" is out of range; both
        // give code 4.
        if (r.ec != std::errc() || r.ptr != e) {
            const std::size_t off = r.ec != std::errc() ? 0 : std::size_t(r.ptr - b);
            pos_ = off < origem.size() ? origem[off] : fim;
            erro(4);
            return 0;
        }
        return v;
    }

    double funcao() {
        int escolhido = -1;
        for (int i = 0; i < int(std::size(Nomes)); ++i) {
            // Compares with the raw text, so a name cannot contain blanks: "S IN" gives code 5.
            if (QStringView(s_).mid(pos_ - 1).startsWith(QLatin1String(Nomes[i]))) {
                escolhido = i;
                break;
            }
        }
        if (escolhido < 0) {
            erro(5);
            return 0;
        }
        vaiPara(pos_ + qsizetype(qstrlen(Nomes[escolhido])));
        if (escolhido == 0) return M_PI;
        // The argument is one factor; its own "!" belongs to the result.
        const double x = fator(false);
        if (falhou()) return 0;
        return aplica(escolhido, x);
    }

    // The case numbers are indexes into Nomes, so reordering that table means renumbering here.
    double aplica(int f, double x) {
        switch (f) {
            case 1:
                return std::fabs(x);
            case 2:
                if (x < 0) return dominio();
                return std::sqrt(x);
            case 3:
                if (std::fabs(x) >= 1e19) return estouro();
                return x * x;
            case 4:
            case 5:
                if (x < 0) return dominio();
                // The logarithm of zero counts as overflow, code 7, while a negative argument is
                // code 8.
                if (x == 0) return estouro();
                return f == 4 ? std::log(x) : std::log(x) / std::log(10.0);
            case 6:
                if (x >= LimiteExp) return estouro();
                if (x <= -LimiteExp) return 0;
                return std::exp(x);
            case 7:
                return fatorial(x);
            case 8:
            case 9:
                if (std::fabs(x) > LimiteExp) return estouro();
                return f == 8 ? (std::exp(x) - std::exp(-x)) / 2 : (std::exp(x) + std::exp(-x)) / 2;
            case 10:
            case 11:
            case 12:
            case 13: {
                // Out of range gives code 9 here, not the 7 of SINH and COSH.
                if (std::fabs(x) > LimiteExp || ((f == 12 || f == 13) && x == 0)) return divisaoZero();
                const double sh = (std::exp(x) - std::exp(-x)) / 2, chp = (std::exp(x) + std::exp(-x)) / 2;
                if (f == 10) return sh / chp;
                if (f == 11) return 1 / chp;
                if (f == 12) return 1 / sh;
                return chp / sh;
            }
            case 14:
                return std::sin(x);
            case 15:
                return std::cos(x);
            case 16:
            case 17:
                if (std::cos(x) == 0) return divisaoZero();
                return f == 16 ? std::sin(x) / std::cos(x) : 1 / std::cos(x);
            case 18:
            case 19:
                if (std::sin(x) == 0) return divisaoZero();
                return f == 18 ? 1 / std::sin(x) : std::cos(x) / std::sin(x);
            case 20:
                if (std::fabs(x) > 1) return dominio();
                // The ends are answered directly because the root below becomes 0 and would be a
                // divisor.
                if (x == 1) return M_PI / 2;
                if (x == -1) return -M_PI / 2;
                return std::atan(x / std::sqrt(1 - x * x));
            case 21:
                if (std::fabs(x) > 1) return dominio();
                if (x == 0) return M_PI / 2;
                if (x == 1) return 0;
                if (x == -1) return M_PI;
                // atan gives a negative angle for negative x; adding pi brings it into the second
                // quadrant: for -0.5, -1.047 becomes 2.094.
                return std::atan(std::sqrt(1 - x * x) / x) + (x < 0 ? M_PI : 0);
            case 22:
                return std::atan(x);
        }
        return 0;
    }

    double fatorial(double x) {
        if (x < 0 || !Inteiro(x)) {
            erroFatorial_ = true;
            return 0;
        }
        // 32! is about 2.6e35, still below Limite.
        if (x > 32) return estouro();
        double r = 1;
        for (int i = 2; i <= int(x); ++i) r *= i;
        return r;
    }

    double multiplica(double a, double b) {
        if (falhou()) return 0;
        // Dividing the limit tests the product without forming it: with a = 1e20, b may reach
        // 1e17.
        if (std::fabs(a) > 1 && std::fabs(b) > Limite / std::fabs(a)) return estouro();
        return a * b;
    }

    double divide(double a, double b) {
        if (falhou()) return 0;
        if (b == 0) return divisaoZero();
        if (std::fabs(a) > 1 && std::fabs(a / b) > Limite) return estouro();
        return a / b;
    }

    // Works through exp(b * ln|a|), so a base of zero ends with code 8 whatever the exponent, and
    // a negative base needs a whole exponent.
    double eleva(double a, double b) {
        if (falhou()) return 0;
        if (a == 0) return dominio();
        if (a < 0 && !Inteiro(b)) return dominio();
        const double l = std::log(std::fabs(a));
        if (l * b > LimiteExp) return estouro();
        double v = std::exp(l * b);
        // The logarithm lost the sign; an odd exponent restores it: (-2)^3 gives 8, then -8.
        if (a < 0 && std::fmod(std::floor(std::fabs(b)), 2.0) == 1.0) v = -v;
        return v;
    }

    double estouro() {
        estouro_ = true;
        return 0;
    }
    double dominio() {
        dominio_ = true;
        return 0;
    }
    double divisaoZero() {
        divisaoZero_ = true;
        return 0;
    }

    QString s_;
    // Position of ch_ counted from 1; 0 until the first le().
    qsizetype pos_ = 0;
    QChar ch_ = FimLinha;
    int codigo_ = 0;
    bool erroFatorial_ = false, estouro_ = false, dominio_ = false, divisaoZero_ = false;
};

}  // namespace

// Either pointer may be null. On any error the result is 0, so only the code tells it from a true
// zero.
double AvaliaExpressao(const QString& expressao, int* codigo, int* posicao) {
    return Avaliador(expressao).executa(codigo, posicao);
}
