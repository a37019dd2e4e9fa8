#pragma once
// Runs a text of several statements, one at a time.  The text is split on
// ";" outside quotes ('...', "...", `...`, with backslash and doubled-quote
// escapes) and outside comments (-- to end of line, # to end of line,
// /* ... */); empty statements are skipped.

#include "platform/db/ErroBanco.h"

#include <QString>
#include <QStringList>

class Conexao;

// The statements of a script, trimmed, without their ";".
QStringList DivideComandosSql(const QString& roteiro);

struct ResultadoRoteiro {
    int executados = 0;       // statements that ran successfully
    int falhas = 0;
    int primeiraFalha = -1;   // index of the first failing statement, -1 none
    QString comandoFalho;     // text of the first failing statement
    ErroBanco erro;           // its error
    bool ok() const { return falhas == 0; }
};

enum class ModoRoteiro { ParaNoPrimeiroErro, ContinuaAposErro };

ResultadoRoteiro ExecutaRoteiro(Conexao& conexao, const QString& roteiro,
                                ModoRoteiro modo = ModoRoteiro::ParaNoPrimeiroErro);
