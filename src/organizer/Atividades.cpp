/*
 * Saves edited activities and moves finished ones from the open tables (atendcli, andamat) to the
 * archive (concluid, andamhs). GravaAtividade writes the dataset's row back and lets the return
 * date decide what follows: archiving through ArquivaAtividade, or a creator's progress row when
 * there is none. ArquivarAtendimento reaches the same path on demand by first stamping the missing
 * dates and reloading the row. Reads and writes go through the FormProceda connection, and the
 * moment comes from DataHoraAtual when that is filled.
 */
#include "organizer/Atividades.h"

#include "common/RotinasSql.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

#include <QDateTime>

namespace {

// Needs FormProceda to be set; the saving and archiving functions return early when it is not.
Conexao& Rede() { return FormProceda->ZelvarRede; }

QString Agora() {
    return DataHoraAtual.isEmpty() ? DataHoraParaTexto(QDateTime::currentDateTime()) : DataHoraAtual;
}

// A column missing from the dataset reads as empty text, the same as an empty one.
QString Texto(const Consulta& r, const char* campo) {
    const Campo c = r.campoSeExiste(QString::fromLatin1(campo));
    return c.valido() ? c.comoTextoSql() : QString();
}

// A date-time field as an SQL literal, or null when blank or zero.
QString DataHora(const Consulta& r, const char* campo) {
    const Campo c = r.campoSeExiste(QString::fromLatin1(campo));
    if (!c.valido() || c.isNull()) return QStringLiteral("null");
    const QDateTime m = c.comoDataHora();
    if (!m.isValid()) return QStringLiteral("null");
    return u'\'' + m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

// Rests on the literal DataHora builds, so a missing column, a null and an invalid date all count
// as empty.
bool Vazio(const Consulta& r, const char* campo) { return DataHora(r, campo) == u"null"; }

bool TemLinha(const QString& sql) {
    Consulta q(&Rede());
    return AbreSql(q, Rede(), sql) && !q.vazio();
}

}  // namespace

// Dates are joined without quoting because DataHora already returns a quoted literal or the word
// null. Problem and solution are trimmed, the other texts go as they are, and a blank total is
// stored as 0. The number is only the key of the where and is never changed here.
QString SqlGravaAtividade(const Consulta& r, const QString& tabela) {
    const auto t = [&](const char* campo) { return CitaTextoSql(Texto(r, campo)); };
    const QString total = Texto(r, "total").trimmed().isEmpty() ? QStringLiteral("0") : Texto(r, "total").trimmed();
    return QStringLiteral("update ") + tabela + QStringLiteral(" set cliente=") + t("cliente") +
           QStringLiteral(",fim=") + DataHora(r, "fim") + QStringLiteral(",contato=") + t("contato") +
           QStringLiteral(",sistema=") + t("sistema") + QStringLiteral(",versao=") + t("versao") +
           QStringLiteral(",assunto=") + t("assunto") + QStringLiteral(",setor=") + t("setor") +
           QStringLiteral(",privado=") + t("privado") + QStringLiteral(",prioridade=") + t("prioridade") +
           QStringLiteral(",responsavel=") + t("responsavel") + QStringLiteral(",solucao=") +
           CitaTextoSql(Texto(r, "solucao").trimmed()) + QStringLiteral(",problema=") +
           CitaTextoSql(Texto(r, "problema").trimmed()) + QStringLiteral(",empresa=") + t("empresa") +
           QStringLiteral(",objeto=") + t("objeto") + QStringLiteral(",resumoproblema=") + t("resumoproblema") +
           QStringLiteral(",total=") + CitaTextoSql(total) + QStringLiteral(",previsaoconclusao=") +
           DataHora(r, "previsaoconclusao") + QStringLiteral(",retornocliente=") + DataHora(r, "retornocliente") +
           QStringLiteral(",prazoconclusao=") + DataHora(r, "prazoconclusao") + QStringLiteral(" where Numero=") +
           t("numero");
}

// A conclusion stored as empty text counts as open, just like a null one.
bool TemAndamentoAberto(const QString& numero, const QString& tabelaAndamento) {
    return TemLinha(QStringLiteral("select recno from ") + tabelaAndamento + QStringLiteral(" where numero=") +
                    CitaTextoSql(numero) + QStringLiteral(" and (fim is null or fim='')"));
}

ResultadoGravacao GravaAtividade(const Consulta& r, const TabelasAtividade& tabelas) {
    if (!FormProceda) return ResultadoGravacao::Falhou;
    const QString numero = Texto(r, "numero");
    if (!ExecutaSql(SqlGravaAtividade(r, tabelas.atividade))) return ResultadoGravacao::Falhou;
    if (!Vazio(r, "retornocliente")) {
        // The archive test comes first, so the progress query runs for the open list alone and can
        // rely on its default table.
        if (tabelas.arquivo() || TemAndamentoAberto(numero)) return ResultadoGravacao::Gravada;
        // The update above ran before the archiving transaction and is not part of it, so Falhou
        // here speaks of the move, not of the saved fields.
        return ArquivaAtividade(numero) ? ResultadoGravacao::Arquivada : ResultadoGravacao::Falhou;
    }
    if (!TemLinha(QStringLiteral("select recno from ") + tabelas.andamento + QStringLiteral(" where Numero=") +
                  CitaTextoSql(numero))) {
        // One moment fills Inicio, Lido and Fim, so the row is born concluded and
        // TemAndamentoAberto will not see it as pending work.
        const QString agora = DataHoraSql(Agora());
        if (!ExecutaSql(QStringLiteral("insert into ") + tabelas.andamento +
                        QStringLiteral(" (Atendente,Inicio,Lido,Fim,Andamento,Numero) VALUES (") +
                        CitaTextoSql(Texto(r, "atendente")) + u',' + agora + u',' + agora + u',' + agora + u',' +
                        CitaTextoSql(QStringLiteral("<- Criação -> \r")) + u',' + CitaTextoSql(numero) + u')')) return ResultadoGravacao::Falhou;  // shown by the executor;
    }
    return ResultadoGravacao::Gravada;
}

bool ArquivaAtividade(const QString& numero) {
    if (!FormProceda || numero.trimmed().isEmpty()) return false;
    const QString n = CitaTextoSql(numero);
    const QString colunas = QStringLiteral(
        "Numero,Empresa,Setor,Atendente,cliente,contato,sistema,versao,prioridade,responsavel,resumoproblema,problema,"
        "situacao,assunto,perfil,privado,Inicio,PrazoConclusao,retornocliente,fim,Previsaoconclusao,objeto,solucao,"
        "duracao,cobradoventro,total");
    // The select list is the column list with retornocliente swapped for the current moment, which
    // keeps both sides aligned by position. The swap is a plain text replacement, so a new column
    // whose name contains that word would be altered too.
    QString valores = colunas;
    valores.replace(QStringLiteral("retornocliente"), DataHoraSql(Agora()));
    // The same list names the target columns and the selected ones, so a column added here is
    // carried over on both sides.
    const QString andamento = QStringLiteral("Atendente,Inicio,Lido,prazo,Fim,ciente,Andamento,Numero");
    QString erro;
    // Each copy comes before the delete of its source, since the delete would leave the select
    // nothing to read.
    const bool ok = ExecutaEmTransacao(
        Rede(),
        {QStringLiteral("insert into concluid (") + colunas + QStringLiteral(") select ") + valores +
             QStringLiteral(" from atendcli where numero=") + n,
         QStringLiteral("delete from atendcli where numero=") + n,
         QStringLiteral("insert into andamhs (") + andamento + QStringLiteral(") select ") + andamento +
             QStringLiteral(" from andamat where numero=") + n + QStringLiteral(" order by recno"),
         QStringLiteral("delete from andamat where numero=") + n},
        &erro);
    return ok;
}

bool ArquivarAtendimento(const QString& numero) {
    if (!FormProceda || numero.trimmed().isEmpty() || TemAndamentoAberto(numero)) return false;
    const QString n = CitaTextoSql(numero);
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), QStringLiteral("select * from atendcli where numero=") + n) || q.vazio()) return false;
    const QString agora = DataHoraSql(Agora());
    // Shown by the executor; the activity is then not archived.
    if (Vazio(q, "fim") && !ExecutaSql(QStringLiteral("update atendcli set fim=") + agora + QStringLiteral(" where numero=") + n))
        return false;
    // The return date is what sends GravaAtividade to the archiving branch; one that is already
    // there is kept for the save, though the archive row receives its own moment.
    if (Vazio(q, "retornocliente") &&
        !ExecutaSql(QStringLiteral("update atendcli set RetornoCliente=") + agora + QStringLiteral(" where numero=") + n))
        return false;
    // The row is read again because GravaAtividade writes every listed column back from the
    // dataset. With the old row, the fim and retornocliente just stamped would return to null and
    // nothing would be archived.
    if (!AbreSql(q, Rede(), QStringLiteral("select * from atendcli where numero=") + n) || q.vazio()) return false;
    return GravaAtividade(q) == ResultadoGravacao::Arquivada;
}

// The outer brackets let the caller join the condition to others with "and". For user ANA on
// atendcli without progress rows, a private activity passes when atendcli.Atendente or Responsavel
// is ANA; a null, empty or F Privado passes for everyone. A supervisor gets an empty text, so the
// caller must not put an "and" before it blindly.
QString CondicaoPrivacidade(const QString& tabela, const QString& usuario, bool supervisor, const QString& andamento) {
    if (supervisor) return QString();
    const QString u = CitaTextoSql(usuario);
    QString dono = tabela + QStringLiteral(".Atendente=") + u + QStringLiteral(" or Responsavel=") + u;
    if (!andamento.isEmpty()) dono += QStringLiteral(" or ") + andamento + QStringLiteral(".atendente=") + u;
    return QStringLiteral("(Privado is null or Privado='' or Privado='F' or (Privado='T' and (") + dono +
           QStringLiteral(")))");
}
