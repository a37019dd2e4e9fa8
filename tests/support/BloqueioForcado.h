#pragma once
// A deadlock on demand: the server refuses the next `vezes` rows written to
// a table (by the event "insert", "update" or "delete") as it refuses a
// deadlock's victim (1213, "Deadlock found when trying to get lock; try
// restarting transaction"); the rows after them go through.  A trigger
// counts the rows in a MyISAM table of its own, which no rollback takes
// back, so that a unit run again finds the count where the first run left
// it.  The server does not undo the unit itself, as it does for a real
// deadlock: the connection must (the platform's tests show it with two
// sessions that really deadlock).  The trigger and its table go with the
// object.

#include <QString>

class BloqueioForcado {
public:
    BloqueioForcado(const QString& banco, const QString& tabela, const QString& evento, int vezes);
    ~BloqueioForcado();
    BloqueioForcado(const BloqueioForcado&) = delete;
    BloqueioForcado& operator=(const BloqueioForcado&) = delete;
    // Rows the trigger has seen so far, refused or not.
    int vistas() const;

private:
    QString banco_, gatilho_, contagem_;
};
