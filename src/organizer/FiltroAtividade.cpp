/*
 * Turns the panel's choices into the tail of a select on the activity table, building the window
 * title and the printed description alongside it. ComporFiltro gathers plain conditions in a
 * Composicao and, when progress rows matter, writes a separate join that brings its own where. The
 * last step glues the two, adds the order and the optional limit, and picks the word that links
 * them. The two parsers at the end turn masked edits into the dates the filter takes, an invalid
 * value meaning the field is left out.
 */
#include "organizer/FiltroAtividade.h"

#include "core/Datas.h"
#include "platform/db/Citacao.h"

namespace {

// An invalid moment would come out as '', so the alert bounds are tested with isValid before they
// get here.
QString Literal(const QDateTime& m) { return u'\'' + m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\''; }
QString LiteralDia(const QDate& d, const char* hora) {
    return u'\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + QLatin1String(hora) + u'\'';
}

// Grows condition, title and description together, so that a condition put in through it cannot
// miss its caption.
class Composicao {
public:
    // The " and " goes in only when something is already there, so w may start empty or be seeded
    // with the privacy clause. Title and description pieces are simply appended and must carry
    // their own brackets and spaces.
    void condicao(const QString& c, const QString& descricao, const QString& titulo) {
        if (!w.isEmpty()) w += QStringLiteral(" and ");
        w += c;
        r.descricao += descricao;
        r.titulo += titulo;
    }
    // A typed text field: its condition, " (Rotulo=v)" and "[Rotulo = v]".
    void texto(const QString& valor, const QString& coluna, const QString& padrao, const QString& rotulo) {
        const QString v = valor.trimmed();
        // The caller has already built the pattern from the blank value; leaving here throws it
        // away, so an untouched field does not narrow the list. A typed " 3 " for the version is
        // captioned " (Versão=3)" and "[Versão = 3]".
        if (v.isEmpty()) return;
        condicao(coluna + padrao, QStringLiteral(" (") + rotulo + u'=' + v + u')',
                 u'[' + rotulo + QStringLiteral(" = ") + v + u']');
    }
    // Holds no leading "where", because it may have to follow the join's own where instead.
    QString w;
    FiltroComposto r;
};

}  // namespace

FiltroComposto ComporFiltro(const CamposFiltroAtividade& c, const TabelasAtividade& tabelas, const QString& usuario,
                            bool supervisor, const QDateTime& agora) {
    const QString T = tabelas.atividade;
    const QString A = tabelas.andamento;
    const bool abertas = !tabelas.arquivo();
    Composicao k;
    // Joined with the progress rows, a private activity is also shown to the
    // user who has a row in it.
    const bool junta = !c.participante.trimmed().isEmpty() ||
                       (abertas && c.andamento != OpcaoAndamento::Nenhuma && c.andamento != OpcaoAndamento::NaoConcluido);
    // Seeds the conditions before any typed one. The progress table is named only when one of the
    // branches below will join it, since a clause on an unjoined table would make the statement
    // fail; `junta` must therefore stay in step with those branches.
    if (!supervisor) k.w = CondicaoPrivacidade(T, usuario, false, junta ? A : QString());

    // Alone the record number is plain; with the progress rows joined both
    // tables have one, so it is always the activity's.
    const auto like = [](const QString& v) { return QStringLiteral(" like ") + LikePrefixo(v.trimmed()); };
    // Record number and version are compared for equality, while the other text fields use like
    // patterns. Recno and Versao carry their "=" in the column argument, so the pattern argument
    // is just the quoted value.
    k.texto(c.recno, T + QStringLiteral(".Recno="), CitaTextoSql(c.recno.trimmed()), QStringLiteral("Recno"));
    k.texto(c.cliente, QStringLiteral("Cliente"), like(c.cliente), QStringLiteral("Cliente"));
    k.texto(c.contato, QStringLiteral("Contato"), like(c.contato), QStringLiteral("Contato"));
    k.texto(c.documento, QStringLiteral("objeto"), like(c.documento), QStringLiteral("Documento"));
    k.texto(c.prioridade, QStringLiteral("prioridade"), like(c.prioridade), QStringLiteral("Prioridade"));
    k.texto(c.versao, QStringLiteral("Versao="), CitaTextoSql(c.versao.trimmed()), QStringLiteral("Versão"));
    k.texto(c.numero, T + QStringLiteral(".Numero like "), LikeContem(c.numero.trimmed()), QStringLiteral("Número"));
    k.texto(c.criador, T + QStringLiteral(".Atendente"), like(c.criador), QStringLiteral("Criador"));
    if (!c.avisos.trimmed().isEmpty()) {
        const QString v = c.avisos.trimmed();
        // This value goes in unquoted, so it is converted to a number first; text that is not a
        // number counts as 0.
        k.condicao(T + QStringLiteral(".cobradoventro>=") + QString::number(v.toLongLong()),
                   QStringLiteral(" (Avisos=") + v + u')', QStringLiteral("[Avisos >= ") + v + u']');
    }
    k.texto(c.responsavel, QStringLiteral("Responsavel"), like(c.responsavel), QStringLiteral("Responsável"));
    k.texto(c.atividade, QStringLiteral("ResumoProblema"), like(c.atividade), QStringLiteral("Atividade"));
    k.texto(c.assunto, QStringLiteral("Assunto"), like(c.assunto), QStringLiteral("Assunto"));
    k.texto(c.sistema, QStringLiteral("Sistema"), like(c.sistema), QStringLiteral("Sistema"));
    const auto data = [&](const QDate& d, const QString& coluna, const char* hora, const QString& rotulo,
                          const QString& op) {
        if (!d.isValid()) return;
        const QString v = DataParaTexto(d);
        // One `op` serves the condition and both captions, so they agree. An opening date from 5
        // March 2024 gives Inicio>='2024-03-05 00:00:01' on the activity table.
        k.condicao(T + u'.' + coluna + op + LiteralDia(d, hora), QStringLiteral(" (") + rotulo + op + v + u')',
                   u'[' + rotulo + u' ' + op + u' ' + v + u']');
    };
    data(c.aberturaDe, QStringLiteral("Inicio"), "00:00:01", QStringLiteral("Abertura"), QStringLiteral(">="));
    data(c.aberturaAte, QStringLiteral("Inicio"), "23:59:01", QStringLiteral("Abertura"), QStringLiteral("<="));
    data(c.conclusaoDe, QStringLiteral("fim"), "00:00:01", QStringLiteral("Conclusão"), QStringLiteral(">="));
    data(c.conclusaoAte, QStringLiteral("fim"), "23:59:01", QStringLiteral("Conclusão"), QStringLiteral("<="));
    k.texto(c.setor, T + QStringLiteral(".setor"), like(c.setor), QStringLiteral("Setor"));
    k.texto(c.empresa, QStringLiteral("empresa"), like(c.empresa), QStringLiteral("Empresa"));
    // Compares the deadline alone; leaving out concluded activities takes the naoConcluido choice
    // as well.
    if (c.atraso)
        k.condicao(QStringLiteral("prazoconclusao<") + Literal(agora), QStringLiteral(" (Atrasado)"),
                   QStringLiteral("[Atrasado]"));
    // An open activity may hold either an empty or a null end. The brackets keep this "or" from
    // splitting the chain of "and" conditions around it.
    if (c.naoConcluido)
        k.condicao(u'(' + T + QStringLiteral(".fim='' or ") + T + QStringLiteral(".fim is null)"),
                   QStringLiteral(" (Não Concluído)"), QStringLiteral("[Não Concluído]"));

    // Stays empty when no progress rows are joined. Otherwise it already contains " where ", which
    // is why the typed conditions are attached to it with " and ".
    QString j;
    // Deliberately unfinished: it opens a bracket and ends in the progress table's name. Adding
    // ".lido is null)" completes it as (activity.numero=progress.numero and progress.lido is
    // null), so each suffix must start with a dot and close the bracket.
    const QString liga = u'(' + T + QStringLiteral(".numero=") + A + QStringLiteral(".numero and ") + A;
    // Pending means that the activity has a client return and the progress row was seen but has no
    // end. It includes the number match and brackets its own "or", so it can stand directly after
    // a where.
    const QString pendente = T + QStringLiteral(".retornocliente is not null and ") + T +
                             QStringLiteral(".retornocliente<>'' and ") + T + QStringLiteral(".numero=") + A +
                             QStringLiteral(".numero and ") + A + QStringLiteral(".lido is not null and (") + A +
                             QStringLiteral(".fim is null or ") + A + QStringLiteral(".fim='')");
    const QString p = c.participante.trimmed();
    if (!p.isEmpty()) {
        const QString clausulaP = CondicaoPrivacidade(T, usuario, false, A);
        // The on clause only selects the participant's rows. What ties them to their activity is
        // the number match each branch below adds after the where; a new branch without it would
        // pair each activity with all of that participant's rows.
        j = QStringLiteral(" inner join ") + A + QStringLiteral(" on ") + A + QStringLiteral(".atendente=") +
            CitaTextoSql(p) + QStringLiteral(" where ");
        OpcaoAndamento op = c.andamento;
        // The open-list states mean nothing on the archive: there the choice
        // lists the participant's activities as with no state chosen.
        if (!abertas && (op == OpcaoAndamento::NaoConcluido || op == OpcaoAndamento::NaoVisto ||
                         op == OpcaoAndamento::NaoCiente))
            op = OpcaoAndamento::Nenhuma;
        QString coluna, resumo;
        // PendenteConclusao and Nenhuma leave `coluna` empty on purpose and are told apart after
        // this switch.
        switch (op) {
        case OpcaoAndamento::NaoConcluido: coluna = QStringLiteral(".fim is null)"); resumo = QStringLiteral("não concluído"); break;
        case OpcaoAndamento::NaoVisto: coluna = QStringLiteral(".lido is null)"); resumo = QStringLiteral("não visto"); break;
        case OpcaoAndamento::NaoCiente: coluna = QStringLiteral(".ciente is null)"); resumo = QStringLiteral("não ciente"); break;
        case OpcaoAndamento::Concluido: coluna = QStringLiteral(".fim is not null)"); resumo = QStringLiteral("concluído"); break;
        default: break;
        }
        if (!coluna.isEmpty()) {
            j += liga + coluna;
            if (!supervisor) j += QStringLiteral(" and ") + clausulaP;
            k.r.titulo += QStringLiteral("[Acompanhamento ") + resumo + QStringLiteral(" = ") + p + u']';
            if (c.alertaDe.isValid()) {
                j += QStringLiteral(" and ") + A + QStringLiteral(".alerta>=") + Literal(c.alertaDe);
                k.r.titulo += QStringLiteral("[Alerta<=") + DataHoraParaTexto(c.alertaDe) + u']';
                k.r.descricao += QStringLiteral(" (Alerta<=") + DataHoraParaTexto(c.alertaDe) + u')';
            }
            // The alert limits are read only in this branch, so they have an effect only with a
            // participant and one of the four states that set `coluna`.
            if (c.alertaAte.isValid()) {
                j += QStringLiteral(" and ") + A + QStringLiteral(".alerta<=") + Literal(c.alertaAte);
                k.r.titulo += QStringLiteral("[Alerta<=") + DataHoraParaTexto(c.alertaAte) + u']';
                k.r.descricao += QStringLiteral(" (Alerta<=") + DataHoraParaTexto(c.alertaAte) + u')';
            }
        } else if (op == OpcaoAndamento::PendenteConclusao) {
            j += pendente;
            if (!supervisor) j += QStringLiteral(" and ") + CondicaoPrivacidade(T, usuario, false);
            k.r.titulo += QStringLiteral("[Acompanhamento Pendente Concluir = ") + p + u']';
        } else {
            j += u'(' + T + QStringLiteral(".numero=") + A + QStringLiteral(".numero) and ") + clausulaP;
            k.r.titulo += QStringLiteral("[Acompanhamento Pendente Concluir = ") + p + QStringLiteral("][Responsável  = ") +
                          p + u']';
        }
    } else if (abertas && c.andamento != OpcaoAndamento::Nenhuma && c.andamento != OpcaoAndamento::NaoConcluido) {
        QString cond, resumo, descricao;
        switch (c.andamento) {
        case OpcaoAndamento::NaoVisto:
            cond = A + QStringLiteral(".lido is null"), resumo = QStringLiteral("[Não visto]"), descricao = QStringLiteral(" (Não Visto)");
            break;
        case OpcaoAndamento::Concluido:
            cond = A + QStringLiteral(".fim is not null"), resumo = QStringLiteral("[Concluído]"), descricao = QStringLiteral(" (Concluído)");
            break;
        case OpcaoAndamento::NaoCiente:
            cond = A + QStringLiteral(".ciente is null"), resumo = QStringLiteral("[Não Ciente]"), descricao = QStringLiteral(" (Não Ciente)");
            break;
        // Only PendenteConclusao arrives here, as the enclosing test has ruled out Nenhuma and
        // NaoConcluido. It adds to the title but not to the description.
        default: cond = pendente, resumo = QStringLiteral("[Pendente Concluir]"); break;
        }
        if (!supervisor && c.andamento != OpcaoAndamento::PendenteConclusao) cond = u'(' + cond + u')';
        // Without a participant the number match sits in the on clause, so the where holds just
        // the state.
        j = QStringLiteral(" inner join ") + A + QStringLiteral(" on ") + A + QStringLiteral(".numero=") + T +
            QStringLiteral(".numero where ") + cond;
        k.r.titulo += resumo;
        k.r.descricao += descricao;
    }

    // Newest first, so the limit keeps the 50 activities opened last.
    const QString ordem = QStringLiteral(" order by ") + T + QStringLiteral(".inicio desc") +
                          (c.exibir50 ? QStringLiteral(" limit 0,50") : QString());
    // A join brings its own where, plain conditions need one, and a bare limit needs none. A
    // supervisor who types only a customer gets " where Cliente like ... order by ... limit 0,50".
    // With no join, condition or limit the tail stays empty, order included.
    if (!j.isEmpty())
        k.r.filtro = j + (k.w.isEmpty() ? QString() : QStringLiteral(" and ") + k.w) + ordem;
    else if (!k.w.trimmed().isEmpty())
        k.r.filtro = QStringLiteral(" where ") + k.w + ordem;
    else if (c.exibir50)
        k.r.filtro = ordem;
    return k.r;
}

QDate DataDoFiltro(const QString& texto) {
    // An unfilled mask such as "  /  /    " has blanks in front, which convert to 0, and so does a
    // day of "00". The cut at ten characters below lets an alert edit with a time pass through
    // here too.
    if (texto.left(2).trimmed().toInt() <= 0) return {};
    return TextoParaData(texto.left(10));
}

QDateTime DataHoraDoFiltro(const QString& texto) {
    const QDate d = DataDoFiltro(texto);
    if (!d.isValid()) return {};
    // Skips the ten date characters and the space: "05/03/2024 14:30" leaves "14:30".
    return QDateTime(d, TextoParaHora(texto.mid(11).trimmed()));
}
