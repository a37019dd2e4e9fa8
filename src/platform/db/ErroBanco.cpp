#include "platform/db/ErroBanco.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

ClasseErroBanco ClassificaErroBanco(unsigned numero) {
    switch (numero) {
    case 0:
        return ClasseErroBanco::Nenhum;
    // client side: the server cannot be reached or the link broke
    case CR_CONNECTION_ERROR:      // 2002 socket
    case CR_CONN_HOST_ERROR:       // 2003 TCP
    case CR_IPSOCK_ERROR:          // 2004
    case CR_UNKNOWN_HOST:          // 2005
    case CR_SERVER_GONE_ERROR:     // 2006
    case CR_SERVER_HANDSHAKE_ERR:  // 2012
    case CR_SERVER_LOST:           // 2013
    case CR_COMMANDS_OUT_OF_SYNC:  // 2014: the link is unusable, reconnect
    case CR_SERVER_LOST_EXTENDED:  // 2055
    case 2026:                     // SSL connection error
    case 2048:                     // invalid connection handle
    // server side refusals of the connection itself
    case ER_CON_COUNT_ERROR:       // 1040 too many connections
    case ER_OUT_OF_RESOURCES:      // 1041
    case ER_BAD_HOST_ERROR:        // 1042
    case ER_HANDSHAKE_ERROR:       // 1043
    case ER_SERVER_SHUTDOWN:       // 1053
    case ER_NET_READ_ERROR:        // 1158
    case ER_NET_READ_INTERRUPTED:  // 1159
    case ER_NET_ERROR_ON_WRITE:    // 1160
    case ER_NET_WRITE_INTERRUPTED: // 1161
    case ER_HOST_IS_BLOCKED:       // 1129
    case ER_CONNECTION_KILLED:     // 1927
        return ClasseErroBanco::ConexaoPerdida;
    case ER_NO_SUCH_TABLE:         // 1146
    case ER_BAD_TABLE_ERROR:       // 1051 unknown table (drop)
    case ER_UNKNOWN_TABLE:         // 1109
    case ER_BAD_DB_ERROR:          // 1049 unknown database
        return ClasseErroBanco::TabelaAusente;
    case ER_BAD_FIELD_ERROR:       // 1054
        return ClasseErroBanco::ColunaDesconhecida;
    case ER_DUP_ENTRY:             // 1062
    case ER_DUP_KEYNAME:           // 1061
    case ER_DUP_KEY:               // 1022
    case ER_DUP_FIELDNAME:         // 1060
    case ER_DUP_ENTRY_WITH_KEY_NAME: // 1586
        return ClasseErroBanco::ChaveDuplicada;
    case ER_PARSE_ERROR:           // 1064
    case ER_SYNTAX_ERROR:          // 1149
        return ClasseErroBanco::Sintaxe;
    case ER_EMPTY_QUERY:           // 1065
        return ClasseErroBanco::ComandoVazio;
    case 126:                      // HA_ERR_CRASHED (index file)
    case 127:                      // HA_ERR_CRASHED_ON_USAGE (record file)
    case 144:                      // crashed and last repair failed
    case 145:                      // HA_ERR_CRASHED_ON_REPAIR / marked as crashed
    case ER_CRASHED_ON_USAGE:      // 1194
    case ER_CRASHED_ON_REPAIR:     // 1195
    case ER_NOT_KEYFILE:           // 1034 incorrect key file
        return ClasseErroBanco::TabelaCorrompida;
    default:
        return ClasseErroBanco::Outro;
    }
}

namespace {

// The client library says "Can't connect to server on 'h' (111)" and "Can't
// connect to local server through socket ..."; the routines above look for
// "can't connect to mysql" as MySQL's own client wrote it.
QString NormalizaTexto(unsigned numero, QString msg) {
    const QString baixo = msg.toLower();
    switch (numero) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_IPSOCK_ERROR:
    case CR_UNKNOWN_HOST:
        if (!baixo.contains(QLatin1String("can't connect to mysql"))) {
            if (baixo.startsWith(QLatin1String("can't connect to local server")))
                msg.replace(0, 29, QStringLiteral("Can't connect to local MySQL server"));
            else if (baixo.startsWith(QLatin1String("can't connect to server")))
                msg.replace(0, 23, QStringLiteral("Can't connect to MySQL server"));
            else
                msg = QStringLiteral("Can't connect to MySQL server: ") + msg;
        }
        break;
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
        if (!baixo.contains(QLatin1String("lost connection")))
            msg = QStringLiteral("Lost connection to MySQL server: ") + msg;
        break;
    case CR_SERVER_GONE_ERROR:
        if (!baixo.contains(QLatin1String("server has gone away")))
            msg = QStringLiteral("MySQL server has gone away: ") + msg;
        break;
    default:
        break;
    }
    return msg;
}

} // namespace

ErroBanco MontaErroBanco(unsigned numero, const QString& mensagem) {
    ErroBanco e;
    e.numero = numero;
    e.classe = ClassificaErroBanco(numero);
    e.mensagem = NormalizaTexto(numero, mensagem);
    // A crashed MyISAM table surfaces under several numbers (1030 "Got error
    // 145 from storage engine" too); the server's text says it plainly.
    if (e.classe == ClasseErroBanco::Outro && e.mensagem.contains(QLatin1String("crashed"), Qt::CaseInsensitive))
        e.classe = ClasseErroBanco::TabelaCorrompida;
    return e;
}

ErroBanco ErroSemLink() {
    return MontaErroBanco(CR_SERVER_GONE_ERROR, QStringLiteral("MySQL server has gone away (not connected)"));
}

ErroBanco ErroDoHandle(void* mysql) {
    MYSQL* m = static_cast<MYSQL*>(mysql);
    if (!m) return ErroSemLink();
    return MontaErroBanco(mysql_errno(m), QString::fromUtf8(mysql_error(m)));
}

ErroBanco ErroDoComando(void* stmt) {
    MYSQL_STMT* st = static_cast<MYSQL_STMT*>(stmt);
    if (!st) return ErroSemLink();
    return MontaErroBanco(mysql_stmt_errno(st), QString::fromUtf8(mysql_stmt_error(st)));
}

const char* NomeClasseErroBanco(ClasseErroBanco classe) {
    switch (classe) {
    case ClasseErroBanco::Nenhum: return "nenhum";
    case ClasseErroBanco::ConexaoPerdida: return "conexao-perdida";
    case ClasseErroBanco::TabelaAusente: return "tabela-ausente";
    case ClasseErroBanco::ColunaDesconhecida: return "coluna-desconhecida";
    case ClasseErroBanco::ChaveDuplicada: return "chave-duplicada";
    case ClasseErroBanco::Sintaxe: return "sintaxe";
    case ClasseErroBanco::TabelaCorrompida: return "tabela-corrompida";
    case ClasseErroBanco::ComandoVazio: return "comando-vazio";
    case ClasseErroBanco::Outro: return "outro";
    }
    return "?";
}
