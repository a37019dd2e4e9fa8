#pragma once
// A server-wide named lock (GET_LOCK) held for the guard's lifetime.
//
// Work that reads a highest number and writes the next one, or checks that a
// name is free and then stores it, runs under one of these so that two
// workstations cannot both pass the check: the second waits for the first to
// release the lock.  The lock belongs to the session of the connection given,
// so every statement of the guarded work must run on that same connection.
//
//   BloqueioNomeado trava(conexao, QStringLiteral("zelvar.vendedor"), 10);
//   if (!trava.obtido()) return false;   // another station held it too long

#include <QString>

class Conexao;

class BloqueioNomeado {
public:
    BloqueioNomeado(Conexao& conexao, const QString& nome, int segundos);
    ~BloqueioNomeado();
    BloqueioNomeado(const BloqueioNomeado&) = delete;
    BloqueioNomeado& operator=(const BloqueioNomeado&) = delete;

    // False when the wait ran out or the server could not be asked.
    bool obtido() const { return obtido_; }
    const QString& nome() const { return nome_; }

private:
    Conexao& conexao_;
    QString nome_;
    bool obtido_ = false;
};
