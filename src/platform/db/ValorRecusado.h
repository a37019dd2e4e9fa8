#pragma once
// A typed value its field cannot take: letters in a number, a fraction in a
// whole number, a text longer than its column, a day that is no date.  The
// typed-text path of a field (Campo::defineTexto), when a person's typing is
// being written (EscopoDigitacao), refuses it before any set-text handler
// reads it or anything is stored, so that nothing changes in silence: a
// handler's reader would take "abc" for 0, and the server (not in strict
// mode) would cut a long name to its column without a word.  A text field
// with a set-text handler is left to its handler, which may turn a long text
// into a short code.
//
// The message names the field.  A data-aware control names it by the caption
// the person reads beside it (mensagem(rotulo)); without one, what() names it
// by the field catalogue's caption or, failing that, by the field's name.

#include "platform/db/Consulta.h"

#include <QString>

// While a person's typing is being written (the data-aware controls and a
// grid's cell editor open one around their write), the first typed-text write
// of that commit is checked; writes a program makes, and those a set-text
// handler makes in turn, are not: the program's own texts (seed rows, names a
// handler converts) are its business.
class EscopoDigitacao {
public:
    EscopoDigitacao() {
        if (nivel()++ == 0) conferido() = false;
    }
    ~EscopoDigitacao() { --nivel(); }
    EscopoDigitacao(const EscopoDigitacao&) = delete;
    EscopoDigitacao& operator=(const EscopoDigitacao&) = delete;
    // True once per scope: for the typed-text write the person's typing made.
    static bool confere() {
        if (nivel() == 0 || conferido()) return false;
        conferido() = true;
        return true;
    }

private:
    static int& nivel() {
        thread_local int n = 0;
        return n;
    }
    static bool& conferido() {
        thread_local bool c = false;
        return c;
    }
};

class ValorRecusado : public ErroConsulta {
public:
    // Outro: a typed edit's own reading, told by `explicacao`.
    enum class Motivo { Numero, Inteiro, Tamanho, Data, Hora, DataHora, Outro };

    ValorRecusado(const QString& rotulo, const QString& texto, Motivo motivo, int limite = 0,
                  const QString& explicacao = QString())
        : ErroConsulta(Mensagem(rotulo, texto, motivo, limite, explicacao).toStdString()),
          texto_(texto),
          motivo_(motivo),
          limite_(limite),
          explicacao_(explicacao) {}

    const QString& texto() const { return texto_; }
    Motivo motivo() const { return motivo_; }
    int limite() const { return limite_; }  // the column's size, for Tamanho
    // The refusal naming the field by `rotulo`.
    QString mensagem(const QString& rotulo) const { return Mensagem(rotulo, texto_, motivo_, limite_, explicacao_); }

    static QString Mensagem(const QString& rotulo, const QString& texto, Motivo motivo, int limite,
                            const QString& explicacao = QString()) {
        const QString campo = QStringLiteral("O campo \"") + rotulo + QStringLiteral("\" ");
        // A long text is not repeated back: its size says what is wrong.
        if (motivo == Motivo::Tamanho)
            return campo + QStringLiteral("não aceita um texto de ") + QString::number(texto.trimmed().size()) +
                   QStringLiteral(" caracteres: use no máximo ") + QString::number(limite) + QStringLiteral(".");
        const QString nao = campo + QStringLiteral("não aceita \"") + texto.trimmed() + QStringLiteral("\": ");
        switch (motivo) {
            case Motivo::Numero: return nao + QStringLiteral("digite um número.");
            case Motivo::Inteiro: return nao + QStringLiteral("digite um número inteiro.");
            case Motivo::Data: return nao + QStringLiteral("digite uma data (dd/mm/aaaa).");
            case Motivo::Hora: return nao + QStringLiteral("digite uma hora (hh:mm).");
            case Motivo::DataHora: return nao + QStringLiteral("digite data e hora (dd/mm/aaaa hh:mm).");
            case Motivo::Outro: return nao + explicacao;
            case Motivo::Tamanho: break;
        }
        return nao;
    }

private:
    QString texto_;
    Motivo motivo_;
    int limite_;
    QString explicacao_;
};
