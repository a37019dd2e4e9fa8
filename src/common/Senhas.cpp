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
#include "platform/db/Consulta.h"

namespace {

struct Usuario {
    bool existe = false;
    QString recno, senha, assinatura;
};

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

} // namespace

bool SenhaConfere(const QString& digitada, const QString& armazenada) {
    if (armazenada.isEmpty()) return false;
    return CodificaSenha(digitada, 20) == armazenada || CodificaSenha(digitada, 10) == armazenada ||
           digitada == armazenada;
}

bool ExisteUsuarioComSenha() {
    if (!FormProceda) return false;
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
    const QDate hoje = DataHoje.isValid() ? DataHoje : QDate::currentDate();
    const QString tabelaLog = QStringLiteral("lg") + MesDoisDigitos(hoje) + AnoQuatroDigitos(hoje);
    {
        Consulta q(&rede);
        if (!AbreConsulta(q, rede, QStringLiteral("select sistema,empresa from ") + tabelaLog + QStringLiteral(" limit 0,0"), false))
            GaranteTabelaLog(rede, tabelaLog);
    }

    if (nome.isEmpty())
        Mensagem(QStringLiteral("defina primeiro o nome do usuário !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                 65535, 0, 0, campoApelido);

    if (!ValorSql(QStringLiteral("select recno from usuario where usuario=") + Aspas(nome) +
                      QStringLiteral(" and bloqueio='S' limit 0,1"),
                  &rede)
             .isEmpty())
        Mensagem(nome + QStringLiteral(", este usuário foi bloqueado pelo supervisor, ") +
                     QStringLiteral("provavelmente por motivo de atualização de versão do Sistema, entre em ") +
                     QStringLiteral("contato com o supervisor. O sistema será desligado automaticamente !!!"),
                 QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0, 255, 0, 0, campoApelido);

    // On a first access the list holds at most model users: any name may be
    // the first user's.
    const bool haUsuarios = ExisteUsuarioComSenha();
    if (haUsuarios && !apelidosDaLista.isEmpty() && !apelidosDaLista.contains(nome, Qt::CaseInsensitive))
        Mensagem(nome + QStringLiteral(", usuário não encontrado !!!"), QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0,
                 255, 0, 0, campoApelido);

    if (Variaveis) Variaveis->TmRelogio.dispara();

    // First access: one rule with the login screen's, and never for a name
    // that already exists (a model user's name must not be taken over).
    const bool nomeExiste =
        !ValorSql(QStringLiteral("select recno from vendedor where apelido=") + Aspas(nome), &rede).isEmpty();
    if (!haUsuarios && !nomeExiste) {
        if (senha.trimmed().isEmpty())
            Mensagem(QStringLiteral("Sua senha não pode ficar em Branco. Verifique !!!"), QStringLiteral(" Atenção"),
                     QStringLiteral("OK"), 0, 255, 0, 0, campoSenha);
        ExecutaSqlSemReplicacao(QStringLiteral("insert into vendedor (tipousuario,salario,apelido,nome,empresa,sexo)  VALUES (") +
                                    Aspas(QStringLiteral("SUPERVISOR")) + QStringLiteral(",1,") + Aspas(nome) + u',' +
                                    Aspas(nome) + u',' + Aspas(QStringLiteral("Empresa")) + u',' +
                                    Aspas(QStringLiteral("M")) + u')',
                                &rede);
        ExecutaSqlSemReplicacao(QStringLiteral("update vendedor set id_vendedor=recno where id_vendedor is null or id_vendedor=0"),
                                &rede);
        CriarPrimeiroDireito(nome, QStringLiteral("T"));
        ExecutaSqlSemReplicacao(QStringLiteral("update vendedor set direitosenha=") + Aspas(CodificaSenha(senha, 20)) +
                                    QStringLiteral(" where apelido=") + Aspas(nome),
                                &rede);
        acesso.primeiroAcesso = true;
    }

    // The user, or else a reseller; both by the same password rule.
    {
        Consulta q(&rede, QStringLiteral("QueryEntrada"));
        AbreSql(q, rede, QStringLiteral("select recno,direitosenha from vendedor where apelido=") + Aspas(nome));
        if (q.ativo() && !q.vazio()) {
            if (!SenhaConfere(senha, q.campo(u"direitosenha").comoTexto())) {
                q.fecha();
                RegistraLog(QStringLiteral("Senha"), QStringLiteral("Senha Incorreta"));
                Mensagem(nome + QStringLiteral(" Sua senha não confere, Fale com seu Gerente."), QStringLiteral("Atenção"),
                         QStringLiteral("OK"), 0, 255, 0, 0, campoSenha);
            }
        } else {
            q.fecha();
            Consulta r(&rede, QStringLiteral("QueryRevenda"));
            AbreSql(r, rede, QStringLiteral("select apelido,recno,direitosenha from revenda where apelido=") + Aspas(nome));
            if (!r.ativo() || r.vazio()) {
                RegistraLog(QStringLiteral("Senha"), QStringLiteral("Usuário Incorreto"));
                Mensagem(QStringLiteral("Nome de Usuário não Encontrado"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                         255, 0, 0, campoApelido);
            }
            if (!SenhaConfere(senha, r.campo(u"direitosenha").comoTexto())) {
                r.fecha();
                RegistraLog(QStringLiteral("Senha"), QStringLiteral("Senha Incorreta"));
                Mensagem(nome + QStringLiteral(" Sua senha não confere, Fale com seu Gerente."), QStringLiteral("Atenção"),
                         QStringLiteral("OK"), 0, 255, 0, 0, campoSenha);
            }
            acesso.revenda = true;
            acesso.apelidoRevenda = r.campo(u"apelido").comoTexto().trimmed();
        }
    }
    return acesso;
}

void CarregaUsuarioLogado(const QString& nome, const AcessoConferido& acesso) {
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;
    const QString sqlUsuario =
        QStringLiteral("select recno,id_vendedor,TipoUsuario,Apelido,nome,emailusuario,emailsenha,EmailAssinatura,"
                       "torpedoassinatura,setor,sexo,loginrede,senharede from vendedor where Apelido=") +
        Aspas(nome);
    Consulta u(&rede, QStringLiteral("QueryUsuario"));
    if (!AbreSql(u, rede, sqlUsuario) || !u.ativo()) {
        ExecutaDeclaracaoRegistrada(QStringLiteral("vendedor"));
        AbreSql(u, rede, sqlUsuario);
    }
    if (acesso.revenda) {
        // A reseller has no user row: its own profile, nothing else.
        UsuarioLogado = acesso.apelidoRevenda.isEmpty() ? nome : acesso.apelidoRevenda;
        TipoUsuarioLogado = QStringLiteral("Revenda");
        TipoAcesso = QStringLiteral("Revenda");
        IdUsuarioLogado.clear();
        SetorUsuario.clear();
        AssinaturaTorpedo.clear();
        SexoUsuario.clear();
        NomeUsuario.clear();
        AssinaturaEmail.clear();
        EmailUsuario.clear();
        SenhaEmailUsuario.clear();
    } else if (u.ativo() && !u.vazio()) {
        UsuarioLogado = u.campo(u"Apelido").comoTexto().trimmed();
        SetorUsuario = u.campo(u"setor").comoTexto().trimmed();
        AssinaturaTorpedo = u.campo(u"torpedoassinatura").comoTexto();
        TipoUsuarioLogado = u.campo(u"TipoUsuario").comoTexto().trimmed();
        IdUsuarioLogado = u.campo(u"id_vendedor").comoTexto().trimmed();
        SexoUsuario = u.campo(u"sexo").comoTexto().trimmed();
        NomeUsuario = u.campo(u"nome").comoTexto().trimmed();
        AssinaturaEmail = u.campo(u"EmailAssinatura").comoTexto().trimmed();
        EmailUsuario = u.campo(u"emailusuario").comoTexto().trimmed();
        SenhaEmailUsuario = u.campo(u"emailsenha").comoTexto();
        TipoAcesso = QStringLiteral("Usuário");
        // The network drive of Windows ("net use" with the user's network
        // password) has no counterpart here: the password is never put on a
        // command line.
    }
    u.fecha();
}
