#pragma once
// The rules behind the login frame's password change and e-mail signature
// panels, and the password rule they share with the sign-in.
//
// A stored password (vendedor.direitosenha) is the length-20 code of
// CodificaSenha; rows written by older versions hold the length-10 code or
// the text itself.  Every place that checks a typed password accepts exactly
// these three forms, and an empty stored value never matches: a user without
// a password cannot sign in, change a password or a signature.

#include <QString>
#include <QStringList>

#include "core/RotinasTexto.h"

class QWidget;
enum class Existencia;  // core/Sql.h

// ComprimentoCodigoSenha, SenhaCabe and SenhaConfere: core/RotinasTexto.h.
// The refusal of a password that does not fit, for the user's nickname.
QString TextoSenhaLonga(const QString& apelido);

// The first-access rule of the login screen and of the sign-in: Sim when a
// user other than a model ("MODELO") has a password.  Model users are
// templates of rights, not people who sign in.  Only Nao opens the first
// access; Falha (the query failed) must never be taken for it.  With
// `trava` the rows read stay locked until the caller's transaction ends.
Existencia ExisteUsuarioComSenha(bool trava = false);

enum class ResultadoTrocaSenha {
    Gravada,
    NadaAlterado,       // both new-password fields empty
    UsuarioIncorreto,   // no user of that nickname
    SenhaIncorreta,     // the old password does not match
    SenhaEmBranco,      // new password empty, repetition not
    SenhaDiferente,     // new password and repetition differ
    SenhaLonga,         // the new password does not fit the stored code
    FalhaGravacao,
};
// Checks and stores a new password (as its length-20 code) through the
// journalled statement routine, and writes the activity-log row of every
// refusal and of the change ("Senha Alterar").  No password goes to the log.
ResultadoTrocaSenha TrocaSenha(const QString& apelido, const QString& senhaAntiga, const QString& senhaNova,
                               const QString& repitaSenha);

enum class ResultadoAssinatura { Gravada, UsuarioIncorreto, SenhaIncorreta, FalhaGravacao };
// Checks the password and stores the e-mail signature address ("Senha
// Email" log rows on refusal, "Senha email" / "Alteração de Assinatura" on
// success).  The caller has asked about an empty address already.
ResultadoAssinatura GravaAssinaturaEmail(const QString& apelido, const QString& senha, const QString& endereco);
// The stored signature of a user whose password matches; nothing otherwise.
bool LeAssinaturaEmail(const QString& apelido, const QString& senha, QString* endereco, bool* usuarioExiste);

// ---- sign-in ------------------------------------------------------------------------
// What the sign-in found out about the name typed.
struct AcessoConferido {
    bool primeiroAcesso = false;  // the first supervisor was just made
    bool revenda = false;         // a reseller, not a user
    QString apelidoRevenda;
};
// The sign-in checks of the login frame, in order: the month's log table,
// a name given, a user blocked by the supervisor, a name not in the login
// list (when the list has names and users have passwords), the first access
// (no user has a password yet: the name becomes a supervisor with every
// right), then the password of the user or else of the reseller, and last a
// dismissal date of either.  Each refusal is a message that ends the action
// with the focus on the nickname or the password control.
//
// A query of these checks that fails refuses the sign-in: a link that
// dropped must not read as "no user is blocked" or "nobody has a password
// yet".  The first supervisor (row, rights, password) is written in one
// transaction after the same question is asked again under lock, and only
// when its name fits the nickname column and its password the code.
AcessoConferido ConfereAcesso(const QString& nome, const QString& senha, const QStringList& apelidosDaLista,
                              QWidget* campoApelido, QWidget* campoSenha);
// The signed-in user's (or reseller's) values into the global state.
void CarregaUsuarioLogado(const QString& nome, const AcessoConferido& acesso);
