/*
 * Gathers the data of the organizer's activity tree and the lists of users and sectors around it.
 * MontaArvoreAtividades copies the filtered activities into a temporary table, sums them by sector
 * and by responsible in two more, and then walks sector by sector, filling the overdue list and
 * the responsibles with their activities. The temporary tables belong to a connection opened for
 * that one call, so they vanish with it and the result carries plain values only. Entrada turns a
 * row into the text and icon of a tree node.
 */
#include "organizer/ArvoreAtividade.h"

#include "common/RotinasSql.h"
#include "core/ConexaoBanco.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

namespace {

QString Literal(const QDateTime& m) { return u'\'' + m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\''; }

// A missing column and a null value both give an invalid QDateTime, which callers test with
// isValid().
QDateTime Momento(const Consulta& q, const char* campo) {
    const Campo c = q.campoSeExiste(QString::fromLatin1(campo));
    if (!c.valido() || c.isNull()) return {};
    return c.comoDataHora();
}

// Builds "number - customer ( elapsed )", where elapsed runs from `inicio` to agora and stays
// blank without a start.
EntradaArvore Entrada(const Consulta& q, const QDateTime& agora, bool ramoAtrasado) {
    EntradaArvore e;
    e.numero = q.campo(QStringLiteral("numero")).comoTextoSql();
    const QDateTime inicio = Momento(q, "inicio");
    const QString decorrido = inicio.isValid() ? DuracaoTexto(inicio.secsTo(agora)) : QString();
    e.texto = e.numero + QStringLiteral(" - ") + PrimeiraMaiuscula(q.campo(QStringLiteral("cliente")).comoTextoSql()) +
              QStringLiteral(" ( ") + decorrido + QStringLiteral(" )");
    const QDateTime prazo = Momento(q, "prazoconclusao");
    // The order of the tests sets the priority: private beats finished, and finished beats
    // overdue. A private activity past its deadline therefore shows FiguraPrivada, and a finished
    // one shows FiguraConcluida even in the overdue branch.
    if (q.campo(QStringLiteral("privado")).comoTextoSql() == u"T")
        e.figura = FiguraPrivada;
    else if (Momento(q, "fim").isValid())
        e.figura = FiguraConcluida;
    else if (ramoAtrasado || (prazo.isValid() && prazo < agora))
        e.figura = FiguraAtrasada;
    else
        e.figura = FiguraEmDia;
    return e;
}

}  // namespace

UsuariosOrganizador CarregaUsuariosOrganizador(const QDate& hoje, const QString& usuario) {
    UsuariosOrganizador u;
    if (!FormProceda) return u;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    if (!AbreSql(q, rede,
                 QStringLiteral("select apelido,feriasinicio,feriasfim,setor from vendedor where apelido not like "
                                "'VENTRO%' and (demissao is null or demissao=0) and (direitosenha is not null)")))
        return u;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString setor = q.campo(QStringLiteral("setor")).comoTextoSql();
        // Collected before the holiday test, so a sector is listed even if everyone in it is away.
        if (!setor.isEmpty() && !u.setores.contains(setor)) u.setores << setor;
        const QDate inicio = q.campo(QStringLiteral("feriasinicio")).comoDataHora().date();
        const QDate fim = q.campo(QStringLiteral("feriasfim")).comoDataHora().date();
        // Both ends count as holiday: from the 1st to the 10th, a person is still away on the 10th
        // and back on the 11th. If either date is missing, the person counts as present.
        const bool ferias = fim.isValid() && inicio.isValid() && fim >= hoje && inicio <= hoje;
        if (!ferias) u.nomes << q.campo(QStringLiteral("apelido")).comoTextoSql();
    }
    // The given user is always in the list, even when on holiday or left out by the query.
    if (!usuario.isEmpty() && !u.nomes.contains(usuario, Qt::CaseInsensitive)) u.nomes << usuario;
    return u;
}

// Holidays are not considered here, so names that CarregaUsuariosOrganizador leaves out can
// appear.
QStringList UsuariosDoSetor(const QString& setor) {
    if (!FormProceda) return {};
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    QStringList nomes;
    if (!AbreSql(q, rede,
                 QStringLiteral("select apelido from vendedor where setor=") + CitaTextoSql(setor) +
                     QStringLiteral(" and (demissao is null or demissao=0) and (direitosenha is not null)")))
        return nomes;
    for (q.primeiro(); !q.eof(); q.proximo()) nomes << q.campo(0).comoTextoSql();
    return nomes;
}

QString TituloArvore(int total, const QString& tituloFiltro) {
    return u' ' + QString::number(total) + QStringLiteral(" Atividade(s) ") + tituloFiltro;
}

// T is checked as an identifier because it is joined into the statement. filtro is appended right
// after the table name as it stands, so it must be valid SQL in that position, such as joins or a
// where clause.
ArvoreAtividades MontaArvoreAtividades(const QString& T, const QString& filtro, const QDateTime& agora) {
    ArvoreAtividades a;
    if (!FormProceda || !IdentificadorSqlValido(T)) return a;
    // Temporary tables are visible only to the connection that creates them, so every query below
    // must use privada.
    Conexao privada(QStringLiteral("ArvoreAtividade"));
    CopiaConexaoRede(privada);
    if (!privada.conecta()) {
        a.erro = privada.erro().mensagem;
        RegistraLog(QStringLiteral("Arvore de atividades"), a.erro);
        return a;
    }
    // The different endings keep the three names apart even if NomeTabelaTmp returns the same name
    // each time.
    const QString selecao = NomeTabelaTmp() + QStringLiteral("s");
    const QString setores = NomeTabelaTmp() + QStringLiteral("t");
    const QString responsaveis = NomeTabelaTmp() + QStringLiteral("r");
    // distinct removes repeated rows that a join in filtro may produce. The record number stands
    // in `qtde` just to create a numeric column, which is overwritten below.
    if (!privada.executa(QStringLiteral("create temporary table ") + selecao + QStringLiteral(" select distinct ") + T +
                         QStringLiteral(".setor,") + T + QStringLiteral(".recno,") + T + QStringLiteral(".fim,responsavel,") +
                         T + QStringLiteral(".numero,") + T + QStringLiteral(".inicio,privado,prazoconclusao,resumoproblema,cliente,") +
                         T + QStringLiteral(".recno as qtde from ") + T + u' ' + filtro)) {
        a.erro = privada.erro().mensagem;
        RegistraLog(QStringLiteral("Arvore de atividades"), a.erro);
        return a;
    }
    // From here on the result counts as good: if a later query fails, its part stays empty and ok
    // remains true.
    a.ok = true;
    Consulta q(&privada);
    q.setSql(QStringLiteral("select count(recno) from ") + selecao);
    if (q.abre() && !q.vazio()) a.total = q.campo(0).comoTextoSql().toInt();
    // With 1 in each row, sum(qtde) counts rows: three activities in a sector give 3.
    privada.executa(QStringLiteral("update ") + selecao + QStringLiteral(" set qtde=1"));
    privada.executa(QStringLiteral("create temporary table ") + setores + QStringLiteral(" select setor,sum(qtde) as qtde from ") +
                    selecao + QStringLiteral(" group by setor"));
    // One row per responsible, whatever number of sectors his activities
    // carry: he is listed once, under the sector of one of them.
    privada.executa(QStringLiteral("create temporary table ") + responsaveis +
                    QStringLiteral(" select responsavel,min(setor) as setor,sum(qtde) as qtde from ") + selecao +
                    QStringLiteral(" group by responsavel"));
    // s drives the outer loop and r the inner one, while e is reopened for each list. Its overdue
    // rows are read to the end before it serves the responsibles.
    Consulta s(&privada), r(&privada), e(&privada);
    s.setSql(QStringLiteral("select * from ") + setores + QStringLiteral(" order by setor"));
    if (!s.abre()) return a;
    for (s.primeiro(); !s.eof(); s.proximo()) {
        RamoSetor ramo;
        ramo.nome = s.campo(QStringLiteral("setor")).comoTextoSql();
        ramo.quantidade = s.campo(QStringLiteral("qtde")).comoTextoSql().toInt();
        const QString setor = CitaTextoSql(ramo.nome);
        // Activities without a sector form a group of their own, and in SQL a null matches only
        // "is null", never an equality.
        const QString doSetor = s.campo(QStringLiteral("setor")).isNull() ? QStringLiteral("setor is null")
                                                                          : QStringLiteral("setor=") + setor;
        // Rows without a deadline do not match the comparison. distinct lists an activity once
        // even if it has several responsibles, newest start first.
        e.setSql(QStringLiteral("select distinct numero,inicio,cliente,Privado,fim,prazoconclusao from ") + selecao +
                 QStringLiteral(" where prazoconclusao<") + Literal(agora) + QStringLiteral(" and ") + doSetor +
                 QStringLiteral(" order by inicio desc"));
        if (e.abre())
            for (e.primeiro(); !e.eof(); e.proximo()) ramo.atrasadas << Entrada(e, agora, true);
        // Someone with activities in "Compras" and "Vendas" is found only under "Compras", the
        // smaller name.
        r.setSql(QStringLiteral("select distinct * from ") + responsaveis + QStringLiteral(" where ") + doSetor +
                 QStringLiteral(" order by responsavel"));
        if (r.abre())
            for (r.primeiro(); !r.eof(); r.proximo()) {
                RamoResponsavel resp;
                resp.nome = r.campo(QStringLiteral("responsavel")).comoTextoSql();
                resp.quantidade = r.campo(QStringLiteral("qtde")).comoTextoSql().toInt();
                // Has no sector condition on purpose of the single listing: all the person's
                // activities appear here, oldest first. The quantity covers them all too, so the
                // sum over a sector's responsibles can differ from the sector's own.
                e.setSql(QStringLiteral("select distinct numero,inicio,cliente,PrazoConclusao,privado,fim from ") + selecao +
                         QStringLiteral(" where responsavel=") + CitaTextoSql(resp.nome) + QStringLiteral(" order by inicio"));
                if (e.abre())
                    for (e.primeiro(); !e.eof(); e.proximo()) resp.atividades << Entrada(e, agora, false);
                ramo.responsaveis << resp;
            }
        a.setores << ramo;
    }
    return a;
}
