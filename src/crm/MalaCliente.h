#pragma once
// E-mail campaigns (TMalaCliente): a campaign in `malacli`, its recipients
// queued in `malaclidet`, each with the earliest moment it may be sent.
// The queue is written as one unit, so a campaign never holds half a list.

#include <QDateTime>
#include <QString>
#include <QStringList>

// One line of the working list: "<source> : <name> = <address>".
struct LinhaMala {
    QString arquivo, nome, email;
};
LinhaMala LeLinhaMala(const QString& linha);

// Queues the non-blank lines for the campaign: the n-th line (blank lines
// counted) may go 0.432 s × n after `instante` (the server's moment).  Gives
// how many were queued, -1 when the unit failed (told, nothing queued).
int EnfileiraMala(const QString& idMala, const QStringList& linhas, const QDateTime& instante);

// Deletes the campaign after the question; refused (told) while it has
// recipients, queued or sent.
bool ExcluiMala(const QString& idMala, const QString& assunto);

// After the question: removes the queued recipients of every campaign,
// keeping those already attempted.  Rows removed, or -1 when not asked to.
int ApagaFilaMala();

// A copy of the campaign with the subject "clone", no picture and a new
// creation time; its recno, or empty on failure.
QString ClonaMala(const QString& idMala);

// Recno and address of the campaign's queued recipients due at `instante`.
struct PendenteMala {
    QString recno, nome, email;
};
QList<PendenteMala> PendentesMala(const QString& idMala, const QDateTime& instante, int* naFila = nullptr);
