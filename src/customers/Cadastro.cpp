/*
 * Saves and deletes one register row that other tables refer to by name, with the register's own
 * rules passed in as callbacks. Both paths take the register's named lock first and open the
 * transaction inside it, so the lock is still held when the unit commits or is undone. Results
 * travel back in plain structs and strings: a refusal by a rule, or a failure with one text for
 * the log and another for the person. The deletion writes its own log entry; the save leaves that
 * to its caller.
 */
#include "customers/Cadastro.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/LeituraDireta.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <memory>

RecusaCadastro MontaRecusa(const QString& texto, const QString& aba, const QString& controle, const QString& coluna,
                           const QString& tipo) {
    RecusaCadastro r;
    // Set even for an empty text, so callers must test the flag and not the message. The nickname
    // is put straight before the text, which is why the texts begin with a comma: ANA and ",
    // Existe" give "ANA, Existe".
    r.recusado = true;
    r.mensagem = texto.isEmpty() ? QString() : UsuarioLogado + texto;
    r.tipo = tipo;
    r.aba = aba;
    r.controle = controle;
    r.coluna = coluna;
    return r;
}

LinhaCadastro LinhaDoRegistro(const Consulta& dados) {
    LinhaCadastro l;
    if (!dados.ativo()) return l;
    for (int i = 0; i < dados.quantidadeCampos(); ++i)
        l.insert(dados.definicoes()[size_t(i)].nome.toLower(), dados.campo(i).comoTexto());
    return l;
}

bool TabelaComLinhas(Conexao& conexao, const QString& tabela, const QString& coluna) {
    // The existence test comes first so that the select never names a table the database lacks.
    return TabelaNoBanco(conexao, tabela) &&
           !PrimeiroValorDireto(conexao, QStringLiteral("select 1 from ") + tabela + QStringLiteral(" where ") + coluna +
                                             QStringLiteral(" is not null limit 1"))
                .isEmpty();
}

namespace {

// A failed write: the server's text for the log, the reason for the person.
void Falhou(CadastroGravado& r, const Conexao& c) {
    r.erro = c.erro().mensagem;
    r.motivo = MotivoFalhaBanco(c.erro());
}

}  // namespace

CadastroGravado GravaCadastroEm(Consulta& dados, const RegrasCadastro& regras, const QHash<QString, QString>* inicio,
                                const std::vector<ComandoCascata>& cascata,
                                const std::function<void(const QString&)>& aviso) {
    CadastroGravado r;
    // A dataset that is closed, has no connection or is neither inserting nor editing yields the
    // default result: gravado false with every text empty.
    if (!dados.ativo() || !dados.conexao()) return r;
    Conexao& c = *dados.conexao();
    const bool novo = dados.estado() == EstadoConsulta::Insercao;
    if (!novo && dados.estado() != EstadoConsulta::Edicao) return r;
    const qint64 recno = novo ? 0 : dados.campo(u"recno").comoInteiro();

    // Shared so that the callback below can be a second owner; with one local owner the lock would
    // end at this function's return, before a caller's outer unit commits.
    auto trava = std::make_shared<BloqueioNomeado>(c, regras.bloqueio, 15);
    if (!trava->obtido()) {
        r.recusa = MontaRecusa(regras.ocupado);
        return r;
    }
    // Inside a caller's unit the lock lasts until that unit ends: no other
    // station may check the name before this row is committed.
    if (c.profundidadeTransacao() > 0) c.depoisDaTransacao([trava](bool) {});
    qint64 gravado = recno;
    {
        Transacao t(c);
        if (!t.iniciada()) {
            Falhou(r, c);
            return r;
        }
        if (regras.unicidade) {
            r.recusa = regras.unicidade(c, LinhaDoRegistro(dados), recno);
            if (r.recusa.recusado) return r;
        }
        EventosSuspensos pausa(dados);
        if (regras.prepara && !regras.prepara(dados, c, novo)) {
            Falhou(r, c);
            return r;
        }
        if (novo) {
            // The insert hands back the new recno as text; zero or less counts as a failed insert.
            gravado = TextoParaInteiro(InsereRegistro(dados, regras.tabela, false));
            if (gravado <= 0) {
                Falhou(r, c);
                return r;
            }
        } else if (!GravaAlteracoes(dados, regras.tabela, QString::number(recno),
                                    inicio && !inicio->isEmpty() ? inicio : nullptr)) {
            Falhou(r, c);
            return r;
        }
        for (const ComandoCascata& k : cascata) {
            if (aviso && !k.aviso.isEmpty()) aviso(k.aviso);
            if (!c.executa(k.sql)) {
                Falhou(r, c);
                r.comandoFalho = k.sql;
                return r;
            }
            // The journal entry is written in the same unit, so a statement and its replication
            // record stand or fall together.
            if (ReplicacaoAtiva == QLatin1String("1") &&
                !RegistraSincronia(c, QStringLiteral("sql"), k.tabela, QString(), k.sql, QString())) {
                r.erro = QStringLiteral("sincronia");
                r.motivo = MotivoFalhaSincronia();
                r.comandoFalho = k.sql;
                return r;
            }
        }
        // Set before the commit, so it means a rename only together with gravado; an empty cascade
        // leaves it false.
        r.renomeado = !cascata.empty();
        if (regras.complementa && !regras.complementa(dados, c)) {
            Falhou(r, c);
            return r;
        }
        if (!t.confirma()) {
            Falhou(r, c);
            return r;
        }
    }
    // Reached only on success: after an early return the last banner is left for the caller to
    // clear.
    if (aviso) aviso(QString());
    r.gravado = true;
    r.recno = gravado;
    return r;
}

QString ExclusaoNaoFeita(const QString& motivo) {
    return UsuarioLogado + QStringLiteral(", o registro não foi excluído, nada foi alterado: ") + motivo +
           QStringLiteral(" !!!");
}

QString ExcluiCadastro(Conexao& conexao, const RegrasCadastro& regras, const std::function<QString(Conexao&)>& recusa,
                       const std::function<std::vector<QString>(Conexao&)>& comandos, const QString& operacaoLog) {
    BloqueioNomeado trava(conexao, regras.bloqueio, 15);
    if (!trava.obtido()) return UsuarioLogado + regras.ocupado;
    QString falhou, erro, motivo;
    {
        Transacao t(conexao);
        if (!t.iniciada()) return ExclusaoNaoFeita(MotivoFalhaRegistrada(operacaoLog, conexao.erro()));
        // Checked again under the lock: no document may name the record
        // between the check and the delete.
        if (recusa) {
            const QString r = recusa(conexao);
            if (!r.isEmpty()) return r;
        }
        for (const QString& sql : comandos(conexao)) {
            if (!conexao.executa(sql)) {
                falhou = sql;
                erro = conexao.erro().mensagem;
                motivo = MotivoFalhaBanco(conexao.erro());
                // Leaving the loop instead of returning lets the block close, and the unit with
                // it, before the log is written.
                break;
            }
            if (ReplicacaoAtiva == QLatin1String("1") &&
                !RegistraSincronia(conexao, QStringLiteral("sql"), TabelaDoSql(sql), QString(), sql, QString())) {
                falhou = sql;
                erro = QStringLiteral("sincronia");
                motivo = MotivoFalhaSincronia();
                break;
            }
        }
        if (erro.isEmpty() && !t.confirma()) {
            erro = conexao.erro().mensagem;
            motivo = MotivoFalhaBanco(conexao.erro());
        }
    }
    if (erro.isEmpty()) return {};
    // The server's text is the log's, written after the rollback.
    RegistraLog(operacaoLog, falhou + QStringLiteral("\r\n") + erro);
    return ExclusaoNaoFeita(motivo);
}

QString ExclusaoNaoVerificada(const QString& operacaoLog, const ErroBanco& erro, const QString& comando) {
    return ExclusaoNaoFeita(MotivoFalhaRegistrada(operacaoLog, erro, comando));
}
