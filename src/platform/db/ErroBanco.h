#pragma once
// A database error as the routines above the connection see it: the number
// MariaDB gave, the server's (or client library's) message kept word for word
// for the activity log, and the class the routines act on.
//
// The query routines also test the lower-cased message for words ("t exist",
// "crashed", "unknown column", "duplicate", "sql syntax", "lost connection",
// "server has gone away", "can't connect to mysql", "is empty").  The texts
// kept here are guaranteed to carry those words for their class: the client
// library says "Can't connect to server on ...", which is kept as
// "Can't connect to MySQL server on ..." so that both ways of testing agree.

#include <QString>

enum class ClasseErroBanco {
    Nenhum,              // no error
    ConexaoPerdida,      // lost, refused or unreachable server (2002, 2003, 2006, 2013, 2055 ...)
    TabelaAusente,       // 1146 and friends: "Table 'x.y' doesn't exist"
    ColunaDesconhecida,  // 1054 "Unknown column ..."
    ChaveDuplicada,      // 1062/1061/1022 "Duplicate ..."
    Sintaxe,             // 1064 "You have an error in your SQL syntax ..."
    TabelaCorrompida,    // 145/126/127/1194/1195 "... is marked as crashed ..."
    ComandoVazio,        // an empty statement ("SQL text is empty"), never sent
    Outro,               // anything else (permissions, constraint, lock wait ...)
};

struct ErroBanco {
    unsigned numero = 0;  // MariaDB's error number; 0 = no error
    QString mensagem;     // server or client text, as given (see above)
    ClasseErroBanco classe = ClasseErroBanco::Nenhum;

    bool houve() const { return classe != ClasseErroBanco::Nenhum; }
    // Only a lost or refused connection is worth retrying.
    bool repetivel() const { return classe == ClasseErroBanco::ConexaoPerdida; }
    // A deadlock (1213) or a lock wait past its time (1205): the server gave
    // the row to another session.  Inside a unit it ends the unit (see
    // Conexao::unidadeCedeuBloqueio); the whole unit may be run again.
    bool cedeuBloqueio() const { return numero == 1213 || numero == 1205; }
    void limpa() { *this = ErroBanco(); }
};

// The class of a MariaDB server or client error number (0 → Nenhum).
ClasseErroBanco ClassificaErroBanco(unsigned numero);
// Builds the error for a number and message: classifies it and normalises the
// client library's connection texts as told above.
ErroBanco MontaErroBanco(unsigned numero, const QString& mensagem);
// The error of a call made without a link (never connected, or closed).
ErroBanco ErroSemLink();
// Number and message of the last call on a MYSQL handle (void* to keep
// <mysql.h> out of the callers).
ErroBanco ErroDoHandle(void* mysql);
// The same for the last call on a prepared statement's handle (MYSQL_STMT*).
ErroBanco ErroDoComando(void* stmt);
// Short name of a class, for logs and test output ("conexao-perdida" ...).
const char* NomeClasseErroBanco(ClasseErroBanco classe);
