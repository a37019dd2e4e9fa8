/*
 * Cuts a script into statements in one left-to-right pass, then sends them in order over one
 * connection. The scanner copies quoted text verbatim and replaces comments with whitespace, so a
 * ";" in either never ends a statement. Its list drives the run loop, which counts successes and
 * failures but keeps the details of the first failure alone.
 */
#include "platform/db/Roteiro.h"

#include "platform/db/Conexao.h"

QStringList DivideComandosSql(const QString& roteiro) {
    QStringList out;
    QString atual;
    const int n = roteiro.size();
    auto fecha = [&] {
        const QString t = atual.trimmed();
        if (!t.isEmpty()) out << t;
        atual.clear();
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = roteiro[i];
        const QChar prox = i + 1 < n ? roteiro[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // a quoted text: backslash escapes (not in `names`), doubled quote
            atual += c;
            ++i;
            for (; i < n; ++i) {
                const QChar d = roteiro[i];
                atual += d;
                if (d == QLatin1Char('\\') && c != QLatin1Char('`') && i + 1 < n) {
                    atual += roteiro[++i];
                } else if (d == c) {
                    // A doubled quote is consumed as a pair, so 'it''s' stays one text. Without a
                    // closing quote the text runs to the end of the script.
                    if (i + 1 < n && roteiro[i + 1] == c) atual += roteiro[++i];
                    else break;
                }
            }
            continue;
        }
        // "--" needs a space or the end of the script after it: "5--2" stays arithmetic.
        if ((c == QLatin1Char('-') && prox == QLatin1Char('-') &&
             (i + 2 >= n || roteiro[i + 2].isSpace())) || c == QLatin1Char('#')) {
            while (i < n && roteiro[i] != QLatin1Char('\n')) ++i;
            atual += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && prox == QLatin1Char('*')) {
            const int fim = roteiro.indexOf(QLatin1String("*/"), i + 2);
            // /*! ... */ is executable in MariaDB: keep it
            if (i + 2 < n && roteiro[i + 2] == QLatin1Char('!')) {
                const int ate = fim < 0 ? n : fim + 2;
                atual += roteiro.mid(i, ate - i);
                i = ate - 1;
            } else {
                atual += QLatin1Char(' ');
                i = fim < 0 ? n : fim + 1;
            }
            continue;
        }
        if (c == QLatin1Char(';')) {
            fecha();
            continue;
        }
        atual += c;
    }
    fecha();
    return out;
}

ResultadoRoteiro ExecutaRoteiro(Conexao& conexao, const QString& roteiro, ModoRoteiro modo) {
    ResultadoRoteiro r;
    const QStringList comandos = DivideComandosSql(roteiro);
    for (int i = 0; i < comandos.size(); ++i) {
        if (conexao.executa(comandos[i])) {
            ++r.executados;
            continue;
        }
        ++r.falhas;
        if (r.primeiraFalha < 0) {
            // Counts from 0 over the non-blank statements. The error is copied now because a later
            // statement may replace it.
            r.primeiraFalha = i;
            r.comandoFalho = comandos[i];
            r.erro = conexao.erro();
        }
        if (modo == ModoRoteiro::ParaNoPrimeiroErro) break;
    }
    return r;
}
