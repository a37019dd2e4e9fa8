/*
 * Stores chat messages in conversa, reads the unread ones of a pair of users and moves received
 * ones to conversahst. A window calls LeMensagensNaoLidas, shows the rows, then passes their
 * recnos to RecebeMensagens, which stamps and archives in one transaction. The null
 * datahorarecebido is the state that links the steps: sending leaves it unset, reading selects by
 * it and receiving fills it. The other functions recognise service senders and list the users a
 * message can be distributed to.
 */
#include "organizer/Chat.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <QStringList>

namespace {

QString Momento(const QDateTime& d) { return Aspas(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); }

// The numbers need no quoting. An empty list would give "in ()", which is invalid SQL, so callers
// test for emptiness first.
QString ListaRecnos(const std::vector<qint64>& recnos) {
    QStringList l;
    for (qint64 r : recnos) l << QString::number(r);
    return l.join(u',');
}

}  // namespace

std::vector<MensagemChat> LeMensagensNaoLidas(Conexao& conexao, const QString& usuario, const QString& parceiro) {
    std::vector<MensagemChat> r;
    Consulta q(&conexao, QStringLiteral("Conversa"));
    if (!AbreSql(q, conexao,
                 QStringLiteral("select recno,usuarioorigem,usuariodestino,assunto,datahoraenviado from conversa where "
                                "usuariodestino=") +
                     Aspas(usuario) + QStringLiteral(" and usuarioorigem=") + Aspas(parceiro) +
                     QStringLiteral(" and datahorarecebido is null order by datahoraenviado,recno"),
                 true) ||
        !q.ativo())
        return r;
    // Fields are taken by position in the select; assunto is read as raw bytes and decoded as
    // UTF-8, unlike the two names.
    for (q.primeiro(); !q.eof(); q.proximo())
        r.push_back({q.campo(0).comoInteiro(), q.campo(1).comoTextoSql(), q.campo(2).comoTextoSql(),
                     QString::fromUtf8(q.campo(3).comoBytes()), q.campo(4).comoDataHora()});
    return r;
}

bool RecebeMensagens(Conexao& conexao, const QString& usuario, const std::vector<qint64>& recnos, const QDateTime& quando) {
    if (recnos.empty()) return true;
    VigiaFalhasSql vigia;
    // Every early return below leaves t unconfirmed; that is how a failed step leaves the messages
    // unread.
    Transacao t(conexao);
    if (!t.iniciada()) return false;
    if (!ExecutaSqlSemReplicacao(QStringLiteral("update conversa set datahorarecebido=") + Momento(quando) +
                                     QStringLiteral(" where recno in (") + ListaRecnos(recnos) + u')',
                                 &conexao, false))
        return false;
    // The received rows of this user, locked: a second window waits here and
    // then finds them gone.
    std::vector<qint64> recebidas;
    {
        // Selects by user and not by the recnos passed in, so received rows left over from earlier
        // are moved as well. The query ends with this block, before the connection is used for the
        // copy.
        Consulta q(&conexao);
        q.setSql(QStringLiteral("select recno from conversa where usuariodestino=") + Aspas(usuario) +
                 QStringLiteral(" and datahorarecebido is not null for update"));
        if (!q.abre()) return false;
        for (q.primeiro(); !q.eof(); q.proximo()) recebidas.push_back(q.campo(0).comoInteiro());
    }
    // Empty when another window has already moved the rows; the transaction is still confirmed.
    if (!recebidas.empty()) {
        // Copy and delete share this fixed list, so exactly the copied rows are deleted, even if
        // others arrive in between.
        const QString lista = ListaRecnos(recebidas);
        if (!ExecutaSqlSemReplicacao(QStringLiteral("insert into conversahst (usuarioorigem,usuariodestino,DataHoraEnviado,"
                                                    "DataHoraRecebido,assunto) select usuarioorigem,usuariodestino,"
                                                    "DataHoraEnviado,DataHoraRecebido,assunto from conversa where recno in (") +
                                         lista + u')',
                                     &conexao, false) ||
            !ExecutaSqlSemReplicacao(QStringLiteral("delete from conversa where recno in (") + lista + u')', &conexao, false))
            return false;
    }
    return t.confirma();
}

// The reception moment is left out of the insert, which is what makes the message unread.
bool EnviaMensagem(Conexao& conexao, const QString& origem, const QString& destino, const QString& texto,
                   const QDateTime& quando) {
    return ExecutaSqlSemReplicacao(QStringLiteral("insert into conversa (usuarioorigem,usuariodestino,datahoraenviado,assunto)"
                                                  "   VALUES (") +
                                       Aspas(origem) + u',' + Aspas(destino) + u',' + Momento(quando) + u',' + Aspas(texto) +
                                       u')',
                                   &conexao, false);
}

// Only the last message counts, the newest in the order LeMensagensNaoLidas gives. The name may
// hold the word anywhere in any case: "Ventro01" matches.
bool RemetenteVentro(const std::vector<MensagemChat>& mensagens) {
    return !mensagens.empty() && mensagens.back().origem.toUpper().contains(QStringLiteral("VENTRO"));
}

std::vector<DestinoChat> DestinosDistribuicao(Conexao& conexao, const QString& usuario) {
    std::vector<DestinoChat> r;
    Consulta q(&conexao);
    if (!AbreSql(q, conexao,
                 QStringLiteral("select usuario,dataatividade from usuario where usuario<>") + Aspas(usuario) +
                     QStringLiteral(" order by dataatividade desc,usuario"),
                 true) ||
        !q.ativo())
        return r;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString nome = q.campo(0).comoTextoSql();
        // Tests the first six characters only, whatever their case.
        if (nome.left(6).toUpper() == u"VENTRO") continue;
        // A filled dataatividade means present; the descending order puts the nulls last.
        r.push_back({PrimeiraMaiuscula(nome), !q.campo(1).isNull()});
    }
    return r;
}
