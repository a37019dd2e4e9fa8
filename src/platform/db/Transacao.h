#pragma once
// Writes that must stand or fall together run inside one transaction:
//
//   Transacao t(conexao);
//   if (!conexao.executa(...)) return false;   // rolled back by the destructor
//   ...
//   return t.confirma();
//
// The guard begins on construction and rolls back in its destructor unless
// confirma() ran, so an exception or an early return undoes the work.
// Guards nest: a guard made while the connection is already inside a
// transaction joins it; its confirma() only marks it done and the outermost
// guard commits.  An inner guard that ends without confirma() dooms the whole
// transaction: the outer confirma() then rolls back and returns false.
//
// A link lost inside the unit fails it: the server rolled the work back, the
// connection takes no new link until the outermost guard ends, and confirma()
// returns false with the connection error.  The guard never reconnects inside
// a unit; a dead link is replaced only before the unit begins.
//
// A deadlock (1213) or a lock wait past its time (1205) ends the unit the
// same way: the unit is rolled back at once, every later statement fails,
// and confirma() returns false with that error.  Its owner may run the whole
// unit again (RepeteSeCedeuBloqueio below); only the owner of the outermost
// unit can, since nothing of the unit is left to go on with.
//
// Tables that are MyISAM are not transactional; their writes stay.

#include <functional>

class Conexao;

class Transacao {
public:
    explicit Transacao(Conexao& conexao);
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    // False when the begin failed (the connection's erro() tells why), or
    // when an inner guard would join a unit whose link was lost.
    bool iniciada() const { return iniciada_; }
    // Commits (outermost guard) or marks this guard done (inner guard).
    // False when the commit failed or an inner guard had given up.
    [[nodiscard]] bool confirma();
    // Rolls back now (outermost) or dooms the transaction (inner).
    void desfaz();
    bool externa() const { return externa_; }

private:
    Conexao& conexao_;
    bool iniciada_ = false;
    bool externa_ = false;
    bool terminada_ = false;
};

// Runs `unidade`, a whole unit of work that opens its own outermost guard
// on `conexao` and answers whether it stood, and runs it once more when it
// failed because its unit ended for a deadlock or a lock wait: the session
// that won the rows has gone on by then.  A second such end is the
// caller's to tell.  Called inside an open unit it runs once: the unit it
// would join cannot be run again from here.
bool RepeteSeCedeuBloqueio(Conexao& conexao, const std::function<bool()>& unidade);
