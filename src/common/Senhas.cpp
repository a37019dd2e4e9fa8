/*
 * Checks and changes user passwords, keeps the e-mail signature and signs users in. The password
 * and signature routines read the user through LeUsuario and report a refusal in their return
 * value, while the sign-in ends on a refusal instead of returning one. What ConfereAcesso returns
 * is then handed to CarregaUsuarioLogado, which fills the global state. The user queries share the
 * ZelvarRede connection of FormProceda, and the creation of the first supervisor depends on that
 * for its locks.
 */
#include "common/Senhas.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Variaveis.h"
#include "schema/Catalogos.h"
#include "schema/Declaracao.h"
#include "core/RegistroLog.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"

#include <limits>

namespace {

struct Usuario {
    bool existe = false;
    QString recno, senha, assinatura;
};

// Finds the user by trimmed nickname. A missing FormProceda, a blank name, a failed query and a
// name without a row all leave `existe` false, so the callers refuse in each case. When it is true
// FormProceda was there, which is why they then use it without asking again.
Usuario LeUsuario(const QString& apelido) {
    Usuario u;
    if (!FormProceda || apelido.trimmed().isEmpty()) return u;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede, QStringLiteral("QuerySenha"));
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

// A refusal that ends the sign-in whether or not the message had a control
// to focus.
[[noreturn]] void Recusa(const QString& texto, QWidget* campo, const QString& titulo = QStringLiteral("Atenção"),
                         const QString& tipo = QStringLiteral("OK")) {
    Mensagem(texto, titulo, tipo, 0, 255, 0, 0, campo);
    AbortaSilenciosamente();
}

// Logs first, because Recusa does not come back. Being [[noreturn]] itself, it lets the switch
// cases that call it go without a break.
[[noreturn]] void RecusaFalhaConsulta(const QString& nome, QWidget* campo) {
    RegistraLog(QStringLiteral("Senha"), QStringLiteral("Falha na consulta dos usuários"));
    Recusa(nome + QStringLiteral(", não foi possível consultar os usuários no banco de dados, o acesso não foi "
                                 "liberado. Tente outra vez e, se continuar, informe ao Técnico de TI !!!"),
           campo, QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"));
}

// The width of vendedor.apelido as declared: a longer first name would be cut
// by the server (no strict mode) and the row would no longer be found by it.
int LarguraApelido() {
    // Read from the declared schema, so a change of width there reaches the check in ConfereAcesso
    // by itself. A missing table or column, or a size that is not a positive number, gives 40.
    if (const DeclaracaoTabela* d = BuscaDeclaracao(QStringLiteral("vendedor")))
        for (const ColunaDeclarada& c : d->colunas)
            if (c.nome == u"apelido" && c.tamanho.toInt() > 0) return c.tamanho.toInt();
    return 40;
}

// HaUsuarios means the check under lock found a user with a password, or a row of the same name,
// and the sign-in goes on to its ordinary checks. Falhou covers every failed step, the commit
// included.
enum class PrimeiroSupervisor { Criado, HaUsuarios, Falhou };

// The first supervisor: the question is asked again under lock, so that two
// workstations signing in for the first time at once do not both make one,
// and the row, its rights and its password stand or fall together.
PrimeiroSupervisor CriaPrimeiroSupervisor(Conexao& rede, const QString& nome, const QString& senha) {
    // The early returns below leave before confirma, and the end of `t` then undoes what was
    // written.
    Transacao t(rede);
    if (!t.iniciada()) return PrimeiroSupervisor::Falhou;
    // The lock belongs to this transaction only because ExisteUsuarioComSenha queries the same
    // connection that the caller passes as `rede`.
    switch (ExisteUsuarioComSenha(true)) {
    case Existencia::Sim:
        return PrimeiroSupervisor::HaUsuarios;
    case Existencia::Falha:
        return PrimeiroSupervisor::Falhou;
    case Existencia::Nao:
        break;
    }
    // A model user's name must not be taken over either.
    switch (ExisteLinha(QStringLiteral("select recno from vendedor where apelido=") + Aspas(nome) +
                            QStringLiteral(" limit 0,1 for update"),
                        &rede)) {
    case Existencia::Sim:
        return PrimeiroSupervisor::HaUsuarios;
    case Existencia::Falha:
        return PrimeiroSupervisor::Falhou;
    case Existencia::Nao:
        break;
    }
    if (!ExecutaSqlSemReplicacao(
            QStringLiteral("insert into vendedor (tipousuario,salario,apelido,nome,empresa,sexo)  VALUES (") +
                Aspas(QStringLiteral("SUPERVISOR")) + QStringLiteral(",1,") + Aspas(nome) + u',' + Aspas(nome) +
                u',' + Aspas(QStringLiteral("Empresa")) + u',' + Aspas(QStringLiteral("M")) + u')',
            &rede, false))
        return PrimeiroSupervisor::Falhou;
    // Must be read straight after the insert, before another statement runs on `rede`. With an
    // empty or "0" id the password update below would miss the new row.
    const QString recno = UltimoIdInserido(rede);
    if (recno.isEmpty() || recno == u"0") return PrimeiroSupervisor::Falhou;
    if (!ExecutaSqlSemReplicacao(
            QStringLiteral("update vendedor set id_vendedor=recno where id_vendedor is null or id_vendedor=0"), &rede, false))
        return PrimeiroSupervisor::Falhou;
    // Inside the unit nothing is shown: the caller tells the user after the rollback.
    if (!CriarPrimeiroDireito(nome, QStringLiteral("T"), false)) return PrimeiroSupervisor::Falhou;
    // Exactly one affected row is demanded: an update that matches nothing is no SQL error, and
    // committing then would leave a supervisor without a password, who cannot sign in.
    if (!ExecutaSqlSemReplicacao(QStringLiteral("update vendedor set direitosenha=") +
                                     Aspas(CodificaSenha(senha, ComprimentoCodigoSenha)) +
                                     QStringLiteral(" where recno=") + Aspas(recno),
                                 &rede, false) ||
        rede.linhasAfetadas() != 1)
        return PrimeiroSupervisor::Falhou;
    return t.confirma() ? PrimeiroSupervisor::Criado : PrimeiroSupervisor::Falhou;
}

} // namespace


// The limits are fixed words here, not derived from ComprimentoCodigoSenha: a change to that
// length or to SenhaCabe needs this text changed too.
QString TextoSenhaLonga(const QString& apelido) {
    return apelido + QStringLiteral(", a senha é longa demais: cabem 10 letras maiúsculas, números ou sinais, "
                                    "ou 7 letras minúsculas ou acentuadas (estas ocupam mais espaço). Verifique !!!");
}


// Without FormProceda the answer is Falha and not Nao, because Nao is what lets ConfereAcesso
// create a supervisor.
Existencia ExisteUsuarioComSenha(bool trava) {
    if (!FormProceda) return Existencia::Falha;
    // A null type is no model either ("<>" skips nulls).
    return ExisteLinha(QStringLiteral("select recno from vendedor where direitosenha<>'' and direitosenha is not null"
                                      " and (tipousuario is null or tipousuario<>") +
                           Aspas(QStringLiteral("MODELO")) + QStringLiteral(") limit 0,1") +
                           (trava ? QStringLiteral(" for update") : QString()),
                       &FormProceda->ZelvarRede);
}

// The old password is checked before the new fields, so their results reach only someone who knows
// it. After that the order decides the answer: both fields empty gives NadaAlterado, an empty one
// with "abc" repeated gives SenhaEmBranco, "abc" against "abd" gives SenhaDiferente, and only an
// equal pair is measured by SenhaCabe.
ResultadoTrocaSenha TrocaSenha(const QString& apelido, const QString& senhaAntiga, const QString& senhaNova,
                               const QString& repitaSenha) {
    const Usuario u = LeUsuario(apelido);
    if (!u.existe) {
        RegistraLog(QStringLiteral("Senha Alterar"), QStringLiteral("Usuário Incorreto"));
        return ResultadoTrocaSenha::UsuarioIncorreto;
    }
    if (!SenhaConfere(senhaAntiga, u.senha)) {
        RegistraLog(QStringLiteral("Senha Alterar"), QStringLiteral("Senha Incorreta"));
        return ResultadoTrocaSenha::SenhaIncorreta;
    }
    if (senhaNova.isEmpty() && repitaSenha.isEmpty()) return ResultadoTrocaSenha::NadaAlterado;
    if (senhaNova.isEmpty()) return ResultadoTrocaSenha::SenhaEmBranco;
    if (senhaNova != repitaSenha) return ResultadoTrocaSenha::SenhaDiferente;
    if (!SenhaCabe(senhaNova)) return ResultadoTrocaSenha::SenhaLonga;
    // Through the journalled routine, so that a replicating workstation's
    // server learns the new password too.  Only the stored form travels.
    if (!ExecutaSql(QStringLiteral("update vendedor set direitosenha=") +
                        Aspas(CodificaSenha(senhaNova, ComprimentoCodigoSenha)) +
                        QStringLiteral(" where recno=") + Aspas(u.recno),
                    &FormProceda->ZelvarRede))
        return ResultadoTrocaSenha::FalhaGravacao;
    RegistraLog(QStringLiteral("Senha Alterar"), QStringLiteral("Alteração de Senha"));
    return ResultadoTrocaSenha::Gravada;
}

// Sets `usuarioExiste` before comparing the password, so that a false return can be told apart as
// unknown user or wrong password. `endereco` is written only on success, and either pointer may be
// null.
bool LeAssinaturaEmail(const QString& apelido, const QString& senha, QString* endereco, bool* usuarioExiste) {
    const Usuario u = LeUsuario(apelido);
    if (usuarioExiste) *usuarioExiste = u.existe;
    if (!u.existe || !SenhaConfere(senha, u.senha)) return false;
    if (endereco) *endereco = u.assinatura;
    return true;
}

// The update finds the row by nickname, trimmed as in LeUsuario, so that the row written is looked
// up by the same name as the row checked.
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
    if (!ExecutaSql(QStringLiteral("update vendedor set emailAssinatura=") + Aspas(endereco.trimmed()) +
                        QStringLiteral(" where Apelido=") + Aspas(apelido.trimmed()),
                    &FormProceda->ZelvarRede))
        return ResultadoAssinatura::FalhaGravacao;
    RegistraLog(QStringLiteral("Senha email"), QStringLiteral("Alteração de Assinatura"));
    return ResultadoAssinatura::Gravada;
}

// ---- sign-in ------------------------------------------------------------------------

AcessoConferido ConfereAcesso(const QString& nome, const QString& senha, const QStringList& apelidosDaLista,
                              QWidget* campoApelido, QWidget* campoSenha) {
    AcessoConferido acesso;
    if (!FormProceda) return acesso;
    Conexao& rede = FormProceda->ZelvarRede;

    DataServidor();
    // The workstation's own date stands in when DataHoje is not valid. A day in March 2024 gives
    // the table name lg032024.
    const QDate hoje = DataHoje.isValid() ? DataHoje : QDate::currentDate();
    const QString tabelaLog = QStringLiteral("lg") + MesDoisDigitos(hoje) + AnoQuatroDigitos(hoje);
    {
        // `limit 0,0` fetches no rows; the query only tests whether the table can be opened. This
        // comes ahead of the refusals below, several of which write log entries.
        Consulta q(&rede);
        if (!AbreConsulta(q, rede, QStringLiteral("select sistema,empresa from ") + tabelaLog + QStringLiteral(" limit 0,0"), false))
            GaranteTabelaLog(rede, tabelaLog);
    }

    if (nome.isEmpty())
        Mensagem(QStringLiteral("defina primeiro o nome do usuário !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                 65535, 0, 0, campoApelido);

    // The first two cases need no break because both calls are [[noreturn]]. Reading Falha as Nao
    // would let a blocked user past whenever this query failed.
    switch (ExisteLinha(QStringLiteral("select recno from usuario where usuario=") + Aspas(nome) +
                            QStringLiteral(" and bloqueio='S' limit 0,1"),
                        &rede)) {
    case Existencia::Falha:
        RecusaFalhaConsulta(nome, campoApelido);
    case Existencia::Sim:
        Recusa(nome + QStringLiteral(", este usuário foi bloqueado pelo supervisor, ") +
                   QStringLiteral("provavelmente por motivo de atualização de versão do Sistema, entre em ") +
                   QStringLiteral("contato com o supervisor. O sistema será desligado automaticamente !!!"),
               campoApelido, QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"));
    case Existencia::Nao:
        break;
    }

    // On a first access the list holds at most model users: any name may be
    // the first user's.
    const Existencia usuarios = ExisteUsuarioComSenha();
    if (usuarios == Existencia::Falha) RecusaFalhaConsulta(nome, campoApelido);
    const bool haUsuarios = usuarios == Existencia::Sim;
    // Letter case is ignored, so "ANA" matches "Ana" in the list. An empty list says nothing about
    // who exists, and the name is then left to the vendedor and revenda queries below.
    if (haUsuarios && !apelidosDaLista.isEmpty() && !apelidosDaLista.contains(nome, Qt::CaseInsensitive))
        Mensagem(nome + QStringLiteral(", usuário não encontrado !!!"), QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0,
                 255, 0, 0, campoApelido);

    if (Variaveis) Variaveis->TmRelogio.dispara();

    // First access: one rule with the login screen's, and never for a name
    // that already exists (a model user's name must not be taken over).
    if (!haUsuarios) {
        const Existencia nomeExiste =
            ExisteLinha(QStringLiteral("select recno from vendedor where apelido=") + Aspas(nome), &rede);
        if (nomeExiste == Existencia::Falha) RecusaFalhaConsulta(nome, campoApelido);
        if (nomeExiste == Existencia::Nao) {
            if (senha.trimmed().isEmpty())
                Mensagem(QStringLiteral("Sua senha não pode ficar em Branco. Verifique !!!"), QStringLiteral(" Atenção"),
                         QStringLiteral("OK"), 0, 255, 0, 0, campoSenha);
            const int largura = LarguraApelido();
            // Counts code points, not QChar units: a character outside the basic plane has size()
            // 2 in a QString but is one character of the column.
            if (nome.toUcs4().size() > largura)
                Recusa(nome + QStringLiteral(", o nome do usuário pode ter no máximo ") + QString::number(largura) +
                           QStringLiteral(" caracteres. Verifique !!!"),
                       campoApelido);
            if (!SenhaCabe(senha)) Recusa(TextoSenhaLonga(nome), campoSenha);
            // The questions above were asked without a lock and may be out of date, so the
            // function asks them again. Its transaction is over once a result is handled here, and
            // no row stays locked while a message waits for the user.
            switch (CriaPrimeiroSupervisor(rede, nome, senha)) {
            case PrimeiroSupervisor::Criado:
                // Nobody is signed in yet: control goes on to the vendedor query, which reads the
                // new row back and checks its password like any other.
                acesso.primeiroAcesso = true;
                break;
            case PrimeiroSupervisor::HaUsuarios:
                // Another workstation was first: the name goes through the
                // ordinary checks below.
                break;
            case PrimeiroSupervisor::Falhou:
                RegistraLog(QStringLiteral("Senha"), QStringLiteral("Falha na inclusão da primeira senha"));
                Recusa(nome + QStringLiteral(", não foi possível gravar o primeiro usuário e nada foi gravado. ") +
                           QStringLiteral("Tente outra vez e, se continuar, informe ao Técnico de TI !!!"),
                       campoApelido, QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"));
            }
        }
    }

    // The user, or else a reseller; both by the same password rule, and
    // neither once dismissed.
    const auto conferePassagem = [&](Consulta& q) {
        // `q` must stand on a row that has both columns. They are copied out first, so that the
        // query is closed before a refusal can leave the lambda.
        const QString armazenada = q.campo(u"direitosenha").comoTexto();
        const bool demitido = q.campo(u"demitido").comoTexto() == u"S";
        q.fecha();
        // A password longer than the code signs in only where an older
        // version stored it cut.
        if (!SenhaCabe(senha) && !SenhaConfere(senha, armazenada)) {
            RegistraLog(QStringLiteral("Senha"), QStringLiteral("Senha Longa"));
            Recusa(TextoSenhaLonga(nome), campoSenha);
        }
        // Reached by a password that fits, or by a long one that matches. Five wrong letters are
        // refused here, twelve wrong capitals by the length message above.
        if (!SenhaConfere(senha, armazenada)) {
            RegistraLog(QStringLiteral("Senha"), QStringLiteral("Senha Incorreta"));
            Mensagem(nome + QStringLiteral(" Sua senha não confere, Fale com seu Gerente."), QStringLiteral("Atenção"),
                     QStringLiteral("OK"), 0, 255, 0, 0, campoSenha);
        }
        // Comes after the password check, so that the dismissal is told only to someone who typed
        // the right password.
        if (demitido) {
            RegistraLog(QStringLiteral("Senha"), QStringLiteral("Usuário Demitido"));
            Recusa(nome + QStringLiteral(", este usuário foi demitido e não tem mais acesso ao sistema. ") +
                       QStringLiteral("Fale com seu Gerente !!!"),
                   campoApelido);
        }
    };
    // Turns the date into a flag: null and MySQL's zero date give 'N', any other date 'S'. Both
    // selects include it, so conferePassagem finds `demitido` in either.
    const QString demissao = QStringLiteral("if(demissao is null or demissao=0,'N','S') as demitido");
    // A row in vendedor settles the matter: a nickname present in both tables is checked as a user
    // and is not tried in revenda afterwards.
    Consulta q(&rede, QStringLiteral("QueryEntrada"));
    switch (AbreExistencia(q, rede, QStringLiteral("select recno,direitosenha,") + demissao +
                                        QStringLiteral(" from vendedor where apelido=") + Aspas(nome))) {
    case Existencia::Falha:
        RecusaFalhaConsulta(nome, campoApelido);
    case Existencia::Sim:
        conferePassagem(q);
        return acesso;
    case Existencia::Nao:
        break;
    }
    q.fecha();
    Consulta r(&rede, QStringLiteral("QueryRevenda"));
    switch (AbreExistencia(r, rede, QStringLiteral("select apelido,recno,direitosenha,") + demissao +
                                        QStringLiteral(" from revenda where apelido=") + Aspas(nome))) {
    case Existencia::Falha:
        RecusaFalhaConsulta(nome, campoApelido);
    case Existencia::Nao:
        RegistraLog(QStringLiteral("Senha"), QStringLiteral("Usuário Incorreto"));
        Recusa(QStringLiteral("Nome de Usuário não Encontrado"), campoApelido);
    case Existencia::Sim:
        break;
    }
    // Filled in before the password check because conferePassagem closes `r`. The caller receives
    // these values only if that check returns.
    acesso.revenda = true;
    acesso.apelidoRevenda = r.campo(u"apelido").comoTexto().trimmed();
    conferePassagem(r);
    return acesso;
}

// Expects the result of ConfereAcesso for the same name, as no password is checked again here.
// When a user's row is not found, the globals keep what they held.
void CarregaUsuarioLogado(const QString& nome, const AcessoConferido& acesso) {
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;
    const QString sqlUsuario =
        QStringLiteral("select recno,id_vendedor,TipoUsuario,Apelido,nome,emailusuario,emailsenha,EmailAssinatura,"
                       "torpedoassinatura,setor,sexo,loginrede,senharede from vendedor where Apelido=") +
        Aspas(nome);
    Consulta u(&rede, QStringLiteral("QueryUsuario"));
    // A select that fails has the declaration of vendedor run and is tried once more. If it fails
    // again the query is not active and the user branch is skipped.
    if (!AbreSql(u, rede, sqlUsuario) || !u.ativo()) {
        ExecutaDeclaracaoRegistrada(QStringLiteral("vendedor"));
        AbreSql(u, rede, sqlUsuario);
    }
    if (acesso.revenda) {
        // A reseller has no user row: its own profile, nothing else.
        UsuarioLogado = acesso.apelidoRevenda.isEmpty() ? nome : acesso.apelidoRevenda;
        TipoUsuarioLogado = QStringLiteral("Revenda");
        TipoAcesso = QStringLiteral("Revenda");
        // Cleared one by one because these are globals: values of a user signed in earlier would
        // otherwise stay beside the reseller's name.
        IdUsuarioLogado.clear();
        SetorUsuario.clear();
        AssinaturaTorpedo.clear();
        SexoUsuario.clear();
        NomeUsuario.clear();
        AssinaturaEmail.clear();
        EmailUsuario.clear();
        SenhaEmailUsuario.clear();
    } else if (u.ativo() && !u.vazio()) {
        // Takes the nickname as the row spells it, not as it was typed.
        UsuarioLogado = u.campo(u"Apelido").comoTexto().trimmed();
        SetorUsuario = u.campo(u"setor").comoTexto().trimmed();
        AssinaturaTorpedo = u.campo(u"torpedoassinatura").comoTexto();
        TipoUsuarioLogado = u.campo(u"TipoUsuario").comoTexto().trimmed();
        IdUsuarioLogado = u.campo(u"id_vendedor").comoTexto().trimmed();
        SexoUsuario = u.campo(u"sexo").comoTexto().trimmed();
        NomeUsuario = u.campo(u"nome").comoTexto().trimmed();
        AssinaturaEmail = u.campo(u"EmailAssinatura").comoTexto().trimmed();
        EmailUsuario = u.campo(u"emailusuario").comoTexto().trimmed();
        // Not trimmed like the address above, since blanks at either end can be part of a
        // password.
        SenhaEmailUsuario = u.campo(u"emailsenha").comoTexto();
        TipoAcesso = QStringLiteral("Usuário");
        // The network drive of Windows ("net use" with the user's network
        // password) has no counterpart here: the password is never put on a
        // command line.
    }
    u.fecha();
}
