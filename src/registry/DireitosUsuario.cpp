/*
 * Reads and changes a user's rows in vensenblob, where status holds "T" for a granted right and
 * "F" for a withdrawn one. The two tree queries supply the rows that an editor shows, and a node's
 * bracketed number leads back to its row through id_cfblob. Single switches and the grant or
 * withdrawal of everything are one update each, while recreating and copying replace all the
 * user's rows and therefore run as a unit. DireitosDesatualizados only answers whether the rows
 * lag behind the catalogue date; acting on it is left to the caller.
 */
#include "registry/DireitosUsuario.h"

#include "registry/UnidadeSql.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/Catalogos.h"

#include <QDate>
#include <QStringList>

QString IdDoNoDireito(const QString& textoNo) {
    if (!textoNo.startsWith(u'[')) return {};
    const int fim = textoNo.indexOf(u']');
    // indexOf gives -1 when the closing bracket is absent and 1 for "[]", so both stop here. For
    // "[0012] Incluir" fim is 5 and mid(1, 4) takes "0012".
    if (fim < 2) return {};
    const QString numero = textoNo.mid(1, fim - 1);
    bool ok = false;
    numero.toLongLong(&ok);
    // The conversion is only a test. The text itself is returned because going through the number
    // would drop the leading zeros, turning "0012" into "12".
    return ok ? numero : QString();
}

// Goes by the number in the node's text, so that text must keep its "[id]" prefix. A node without
// one returns before any SQL is built.
bool MarcaDireitoNo(Conexao& conexao, const QString& textoNo, bool tem) {
    const QString id = IdDoNoDireito(textoNo);
    if (id.isEmpty()) return false;
    return ExecutaSql(QStringLiteral("update vensenblob set status=") + Aspas(tem ? QStringLiteral("T") : QStringLiteral("F")) +
                          QStringLiteral(" where id_cfblob=") + Aspas(id),
                      &conexao, true);
}

bool RecriaDireitos(const QString& apelido, const QString& idVendedor, const QString& status) {
    if (!FormProceda) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    bool ok = false;
    {
        // The inner block ends the transaction's life before the failure is logged below.
        Transacao t(rede);
        // The chain stops at the first step that fails, so the commit is reached only when the
        // delete and the creation both succeeded. The delete has to come first, or it would remove
        // the new rows too.
        ok = t.iniciada() &&
             ExecutaSql(QStringLiteral("delete from vensenblob where id_vendedor=") + Aspas(idVendedor), &rede, false) &&
             CriarPrimeiroDireito(apelido, status, false) && t.confirma();
    }
    if (!ok) RegistraLog(QStringLiteral("Direitos"), QStringLiteral("os direitos de ") + apelido + QStringLiteral(" não foram recriados"));
    return ok;
}

ResultadoCopiaDireitos CopiaPerfilDireitos(Conexao& conexao, const QString& apelidoOrigem, const QString& idDestino,
                                           QString* erro, const std::function<void(int, int)>& progresso) {
    Consulta origem(&conexao);
    // A nickname whose row has no id_vendedor finds nothing here and counts as unknown, since
    // there would be no id to read rights by.
    origem.setSql(QStringLiteral("select id_vendedor from vendedor where apelido=") + Aspas(apelidoOrigem.trimmed()) +
                  QStringLiteral(" and id_vendedor is not null limit 1"));
    if (!origem.abre()) {
        const QString motivo = MotivoFalhaRegistrada(QStringLiteral("Direitos"), origem.erro(), origem.sql());
        if (erro) *erro = motivo;
        return ResultadoCopiaDireitos::Falhou;
    }
    // The target keeps its rows when the source is nobody.
    if (origem.vazio()) return ResultadoCopiaDireitos::OrigemDesconhecida;
    // The id is taken out before the same Consulta is given its second statement.
    const QString idOrigem = origem.campo(0).comoTexto();
    // The seven columns stand in the same order as in the insert below, which reads them by
    // position; a column added here must be added there and in the loop's limit of 7.
    origem.setSql(QStringLiteral("select principal,secundario,terciario,quaternario,mobile,nome,status from vensenblob "
                                 "where id_vendedor=") +
                  Aspas(idOrigem) + QStringLiteral(" order by recno"));
    if (!origem.abre()) {
        const QString motivo = MotivoFalhaRegistrada(QStringLiteral("Direitos"), origem.erro(), origem.sql());
        if (erro) *erro = motivo;
        return ResultadoCopiaDireitos::Falhou;
    }
    const QString tabela = QStringLiteral("vensenblob");
    // Nothing is written while the source is being read: the statements are collected first and
    // run together at the end. A source with 3 rows gives 5 of them: the delete, 3 inserts and the
    // final update. Because the rows are already held as text, copying a user onto himself puts
    // the same rights back.
    std::vector<std::pair<QString, QString>> comandos{
        {tabela, QStringLiteral("delete from vensenblob where id_vendedor=") + Aspas(idDestino)}};
    for (origem.primeiro(); !origem.eof(); origem.proximo()) {
        QStringList valores{Aspas(idDestino)};
        for (int i = 0; i < 7; ++i) valores << Aspas(origem.campo(i).comoTexto());
        comandos.emplace_back(tabela, QStringLiteral("insert into vensenblob (id_vendedor,principal,secundario,terciario,"
                                                     "quaternario,mobile,nome,status)   VALUES (") +
                                          valores.join(u',') + u')');
    }
    // The inserts leave id_cfblob out, as the source's number belongs to the source's row. This
    // gives each row still without one its own recno, so that MarcaDireitoNo can address it.
    comandos.emplace_back(tabela, QStringLiteral("update vensenblob set id_cfblob=recno where id_cfblob is null"));
    origem.fecha();
    return ExecutaUnidade(conexao, QStringLiteral("Direitos"), comandos, erro, progresso) ? ResultadoCopiaDireitos::Copiado
                                                                                           : ResultadoCopiaDireitos::Falhou;
}

// Starts with a space and its own "where", so it is appended to a select that has none yet. A
// demissao of null or 0 both count as still employed.
QString FiltroOrigemCopiaDireitos() {
    return QStringLiteral(" where (demissao is null or demissao=0) and (direitosenha is not null and direitosenha<>'')");
}

// Built once and returned by reference. These texts are values compared with the principal column,
// not just captions, so rewording or translating one would leave its group without rows.
const QStringList& GruposDireitos() {
    static const QStringList grupos = {
        QStringLiteral("Todos"), QStringLiteral("Telsu"), QStringLiteral("Bens"), QStringLiteral("Cobrança"),
        QStringLiteral("Dental"), QStringLiteral("Estoque"), QStringLiteral("Castellany"), QStringLiteral("Financeiro"),
        QStringLiteral("Ondrel"), QStringLiteral("Frente de Caixa"), QStringLiteral("Gráficos"), QStringLiteral("Parvim"),
        QStringLiteral("Parlex Organizer"), QStringLiteral("Ótica"), QStringLiteral("Fuvela"), QStringLiteral("Oficina"),
        QStringLiteral("Pet Clínica"), QStringLiteral("Planejamento Orçamentário"), QStringLiteral("Ponto Eletrônico"),
        QStringLiteral("Produção"), QStringLiteral("Ventro"), QStringLiteral("Relatório"), QStringLiteral("Revenda"),
        QStringLiteral("Sindicato"), QStringLiteral("Sistemas visíveis"), QStringLiteral("Sped Fiscal"),
        QStringLiteral("Sped Pis Cofins"), QStringLiteral("Tabelas gerais"), QStringLiteral("Tabelas secundárias"),
        QStringLiteral("Tele-Marketing"), QStringLiteral("Utilitários"), QStringLiteral("Morneta")};
    return grupos;
}

// Sorting by the four levels keeps the rows of one branch next to each other.
QString SqlArvoreDireitos(const QString& grupo, const QString& idVendedor) {
    // "Todos" is a group of its own in the catalogue (the rights every module shares), not every group at once.
    return QStringLiteral("select recno,id_cfblob,principal,secundario,terciario,quaternario,nome,status from vensenblob  "
                          "where principal=") +
           Aspas(grupo) + QStringLiteral(" and id_vendedor=") + Aspas(idVendedor) +
           QStringLiteral(" order by principal,secundario,terciario,quaternario ");
}

// Not limited to a principal, so rows from several groups can come back in one result.
QString SqlArvoreTablet(const QString& idVendedor) {
    return QStringLiteral("select recno,id_cfblob,principal,secundario,terciario,quaternario,nome,status from vensenblob  "
                          "where id_vendedor=") +
           Aspas(idVendedor) +
           QStringLiteral(" and  mobile<>'' and mobile is not null  order by principal,secundario,terciario,quaternario ");
}

bool DireitosDesatualizados(Conexao& conexao, const QString& idVendedor) {
    const QDate data = TextoParaData(FormProceda ? FormProceda->DataDireitos : QString());
    Consulta q(&conexao);
    // The parentheses keep the "or" within this user's rows. Without a valid catalogue date only
    // undated rows count as old; a row dated on the catalogue's own day is current, as the
    // comparison is strict.
    q.setSql(QStringLiteral("select recno from vensenblob where id_vendedor=") + Aspas(idVendedor) + QStringLiteral(" and (") +
             (data.isValid() ? QStringLiteral("data<'") + data.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("' or ")
                             : QString()) +
             QStringLiteral("data is null) limit 1"));
    // A query that fails gives false, the same answer as rows that are up to date.
    return q.abre() && !q.vazio();
}

bool MarcaTodosDireitos(Conexao& conexao, const QString& idVendedor, const QString& nome, bool tem) {
    // Logged before the update runs, so the entry records the request and not its outcome.
    RegistraLog(QStringLiteral("Direitos"), tem ? QStringLiteral("definido direito a tudo para ") + nome
                                               : QStringLiteral("foi tirado todos os direitos no sistema de ") + nome);
    return ExecutaSql(QStringLiteral("update vensenblob set status=") + Aspas(tem ? QStringLiteral("T") : QStringLiteral("F")) +
                          QStringLiteral(" where id_vendedor=") + Aspas(idVendedor),
                      &conexao, true);
}
