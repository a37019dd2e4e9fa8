/*
 * Runs one typed SQL statement on the connection that belongs to the chosen console page and hands
 * the outcome back as a result struct. Pagina maps the page to its connection, its scratch query
 * and two prefixes; ExecutaComandoSql then checks the right, logs, closes the query and executes,
 * in that order. Statement and error texts pass a masking call before they reach the log or the
 * result, so a new exit must do the same.
 */
#include "maintenance/ComandoSql.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

namespace {

struct DadosPagina {
    Conexao* conexao;
    Consulta* consulta;
    const char16_t* prefixoLog;
    const char16_t* prefixoHistorico;
};

DadosPagina Pagina(PaginaSql p) {
    TFormProceda& f = *FormProceda;
    switch (p) {
    case PaginaSql::Local: return {&f.ZelvarLocal, &f.QueryLocal, u"[Local] ", u"(Local)"};
    case PaginaSql::Tmp: return {&f.Tmp, &f.QueryTmp, u"[Tmp] ", u"(Tmp)"};
    case PaginaSql::Rede: break;
    }
    return {&f.ZelvarRede, &f.QuerySqlRede, u"[Rede] ", u"(Rede)"};
}

} // namespace

ResultadoComandoSql ExecutaComandoSql(PaginaSql pagina, const QString& comando) {
    ResultadoComandoSql r;
    if (!FormProceda) return r;
    const DadosPagina p = Pagina(pagina);
    const QString prefixoLog = QString::fromUtf16(p.prefixoLog);
    if (!TemDireito(QStringLiteral("systemsql"))) {
        r.recusado = true;
        RegistraLog(QStringLiteral("Comando Sql"),
                    QStringLiteral("recusado, sem direito systemsql: ") + prefixoLog + OcultaSenhas(comando));
        return r;
    }
    RegistraLog(QStringLiteral("Comando Sql"), prefixoLog + OcultaSenhas(comando));
    // Tested after the log row, so an empty command leaves its trace and returns with executou and
    // recusado both false, while the page's open query stays as it was.
    if (comando.isEmpty()) return r;
    const QString historico = QString::fromUtf16(p.prefixoHistorico);
    // The page's scratch query is closed first: the statement takes its
    // place, and no result set is kept.
    p.consulta->fecha();
    Conexao& c = *p.conexao;
    // When conecta fails, executa is not called; both failures end in the same branch, which reads
    // the message from the connection.
    if (c.conecta() && c.executa(comando)) {
        r.executou = true;
        r.linhaHistorico = historico + OcultaSenhas(comando) + QStringLiteral(" [ok]");
    } else {
        r.erro = OcultaSenhasMensagem(c.erro().mensagem, comando);
        RegistraLog(QStringLiteral("Comando Sql"), r.erro);
        r.linhaHistorico = historico + r.erro + QStringLiteral(" [ erro ]");
    }
    return r;
}
