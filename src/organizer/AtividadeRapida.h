#pragma once
// The quick activity: a title, a responsible and a description handed to a
// colleague in seconds, written straight into the organizer's tables (the
// activity "Fast job", "Urgente", the creator's row born seen, acknowledged
// and concluded, and the responsible's row).  The three rows stand or fall
// together.
//
// The title and the responsible reach the database as typed; the
// description is trimmed and loses the characters ' % ; \ ` and the double
// quote, as the quick activity always stored it.

#include <QString>

// The check that fails, as its message after the user's name, and the
// field's name; empty when the activity may be written.  The title and the
// responsible are tested for emptiness without trimming.
struct FalhaAtividadeRapida {
    QString mensagem, campo;
    bool houve() const { return !mensagem.isEmpty(); }
};
FalhaAtividadeRapida ValidaAtividadeRapida(const QString& titulo, const QString& responsavel, const QString& descricao);

// Writes the activity; its number, or empty when nothing was written.
QString RegistraAtividadeRapida(const QString& titulo, const QString& responsavel, const QString& descricao,
                                bool privado);
