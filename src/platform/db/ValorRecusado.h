#pragma once
// A typed value its field cannot take: letters in a number, a fraction in a
// whole number, a text longer than its column, a day that is no date.  The
// typed-text path of a field (Campo::defineTexto), when a person's typing is
// being written (EscopoDigitacao), refuses it before any set-text handler
// reads it or anything is stored, so that nothing changes in silence: a
// handler's reader would take "abc" for 0, and the server (not in strict
// mode) would cut a long name to its column without a word.  A text field
// with a set-text handler is left to its handler, which may turn a long text
// into a short code; the text the handler then stores into that field is
// held to the column all the same, so that a handler that only upper-cases
// or cleans what was typed does not pass a long text on to be cut.
//
// The message names the field.  A data-aware control names it by the caption
// the person reads beside it (mensagem(rotulo)); without one, what() names it
// by the field catalogue's caption or, failing that, by the field's name.

#include "platform/db/Consulta.h"

#include <QString>
#include <optional>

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

// Whether a text a person typed converts to what the field holds: a number
// for a numeric field ("1.234,56", "1234.5", whole thousands "1.234.567"; no
// exponent; no fraction for a whole number), a date for a date field
// (dd/mm/aaaa), an hour (hh:mm), a date and its hour, and a text within its
// column's size.  An empty text converts (the field becomes null, or an empty
// text).  Nothing when the text converts; otherwise the refusal, which names
// the field by the field catalogue's caption (or its name) until the caller
// names it by the caption the person reads (mensagem(rotulo)).
//
// The one check of typed text.  The typed-text path of a field makes it
// under EscopoDigitacao (there a set-text handler of the field decides what
// a text or a date it reads becomes; numbers are checked all the same), and
// every other writer of what a person typed or chose into a field with
// Campo::define (a look-up's choice or typed text, a plain box a screen
// writes on its save) asks it before writing.
std::optional<ValorRecusado> RecusaTexto(const Campo& campo, const QString& texto);
