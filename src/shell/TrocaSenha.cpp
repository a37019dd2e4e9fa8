/*
 * Checks a user's password against the vendedor table, and changes the password or reads and
 * writes the e-mail signature once it matches. The three routines that take a password share one
 * path: LeUsuario fetches the row by apelido, SenhaConfere compares, and only then is anything
 * handed out or written. The two that write return an enum value for each outcome, and log an
 * unknown user, a wrong password and a success.
 */
#include "shell/TrocaSenha.h"

#include "core/Conversoes.h"
#include "core/RegistroLog.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"

namespace {

// existe stays false for a blank apelido, an absent FormProceda, a failed query and an unknown
// user alike, so callers cannot tell these apart.
struct Usuario {
    bool existe = false;
    QString recno, senha, assinatura;
};

Usuario LeUsuario(const QString& apelido) {
    Usuario u;
    if (!FormProceda || apelido.trimmed().isEmpty()) return u;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede, QStringLiteral("QuerySenha"));
    // The fields are read only after the query has opened and holds a row; Aspas quotes the
    // trimmed apelido for the SQL text.
    if (AbreSql(q, rede,
                QStringLiteral("select recno,direitosenha,EmailAssinatura from vendedor where apelido=") +
                    Aspas(apelido.trimmed())) &&
        q.ativo() && !q.vazio()) {
        u.existe = true;
        u.recno = q.campo(u"recno").comoTexto();
        u.senha = q.campo(u"direitosenha").comoTexto();
        u.assinatura = q.campo(u"EmailAssinatura").comoTexto();
    }
    return u;
}

} // namespace

bool SenhaConfere(const QString& digitada, const QString& armazenada) {
    // A user with no stored password never matches, not even when the typed one is empty too.
    if (armazenada.isEmpty()) return false;
    // TrocaSenha stores the form coded with 20; the form coded with 10 is accepted as well.
    return CodificaSenha(digitada, 20) == armazenada || CodificaSenha(digitada, 10) == armazenada ||
           digitada == armazenada;
}

bool ExisteUsuarioComSenha() {
    if (!FormProceda) return false;
    // One row is enough, hence the limit. The second query runs only when the first finds nothing.
    return !ValorSql(QStringLiteral("select recno from vendedor where direitosenha<>'' and tipousuario<>") +
                         Aspas(QStringLiteral("MODELO")) +
                         QStringLiteral(" and direitosenha is not null limit 0,1"),
                     &FormProceda->ZelvarRede)
                .isEmpty() ||
           // A null type is no model either ("<>" skips nulls).
           !ValorSql(QStringLiteral("select recno from vendedor where direitosenha<>'' and tipousuario is null"
                                    " and direitosenha is not null limit 0,1"),
                     &FormProceda->ZelvarRede)
                .isEmpty();
}

ResultadoTrocaSenha TrocaSenha(const QString& apelido, const QString& senhaAntiga, const QString& senhaNova,
                               const QString& repitaSenha) {
    const Usuario u = LeUsuario(apelido);
    // existe is true only when FormProceda was set, which is why the update below can use it
    // without testing it again.
    if (!u.existe) {
        RegistraLog(QStringLiteral("Senha Alterar"), QStringLiteral("Usuário Incorreto"));
        return ResultadoTrocaSenha::UsuarioIncorreto;
    }
    if (!SenhaConfere(senhaAntiga, u.senha)) {
        RegistraLog(QStringLiteral("Senha Alterar"), QStringLiteral("Senha Incorreta"));
        return ResultadoTrocaSenha::SenhaIncorreta;
    }
    // The order of these three tests decides the answer: both fields blank means nothing to
    // change, a blank new password alone is refused, and "abc" with a blank repeat counts as
    // different.
    if (senhaNova.isEmpty() && repitaSenha.isEmpty()) return ResultadoTrocaSenha::NadaAlterado;
    if (senhaNova.isEmpty()) return ResultadoTrocaSenha::SenhaEmBranco;
    if (senhaNova != repitaSenha) return ResultadoTrocaSenha::SenhaDiferente;
    // Through the journalled routine, so that a replicating workstation's
    // server learns the new password too.  Only the stored form travels.
    if (!ExecutaSql(QStringLiteral("update vendedor set direitosenha=") + Aspas(CodificaSenha(senhaNova, 20)) +
                        QStringLiteral(" where recno=") + Aspas(u.recno),
                    &FormProceda->ZelvarRede))
        return ResultadoTrocaSenha::FalhaGravacao;
    RegistraLog(QStringLiteral("Senha Alterar"), QStringLiteral("Alteração de Senha"));
    return ResultadoTrocaSenha::Gravada;
}

bool LeAssinaturaEmail(const QString& apelido, const QString& senha, QString* endereco, bool* usuarioExiste) {
    const Usuario u = LeUsuario(apelido);
    // Set before the password is checked, so that after a false result the caller can tell an
    // unknown user from a wrong password. Either pointer may be null, and endereco is left
    // untouched on failure.
    if (usuarioExiste) *usuarioExiste = u.existe;
    if (!u.existe || !SenhaConfere(senha, u.senha)) return false;
    if (endereco) *endereco = u.assinatura;
    return true;
}

ResultadoAssinatura GravaAssinaturaEmail(const QString& apelido, const QString& senha, const QString& endereco) {
    const Usuario u = LeUsuario(apelido);
    if (!u.existe) {
        RegistraLog(QStringLiteral("Senha Email"), QStringLiteral("Usuário Incorreto"));
        return ResultadoAssinatura::UsuarioIncorreto;
    }
    if (!SenhaConfere(senha, u.senha)) {
        RegistraLog(QStringLiteral("Senha Email"), QStringLiteral("Senha Incorreta"));
        return ResultadoAssinatura::SenhaIncorreta;
    }
    // An empty address is accepted and clears the signature. The row is found by the same trimmed
    // apelido that LeUsuario searched for.
    if (!ExecutaSql(QStringLiteral("update vendedor set emailAssinatura=") + Aspas(endereco.trimmed()) +
                        QStringLiteral(" where Apelido=") + Aspas(apelido.trimmed()),
                    &FormProceda->ZelvarRede))
        return ResultadoAssinatura::FalhaGravacao;
    RegistraLog(QStringLiteral("Senha email"), QStringLiteral("Alteração de Assinatura"));
    return ResultadoAssinatura::Gravada;
}
