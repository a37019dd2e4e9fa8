/*
 * Builds the activity statistics of a period as temporary tables on the network connection, then a
 * ranking of users in the local table velocidade. Roda drives it all: it drops the previous
 * tables, fills one count per subject through conta, works out durations in tempoMedio and
 * finishes with media, which reads four of the counts. The public results hold table names and
 * titles, not rows, so they serve until the next Roda or the destructor drops the tables. ok_
 * gathers the outcome of the statements executed along the way; a failure does not stop the later
 * ones.
 */
#include "organizer/EstatisticaAtividade.h"

#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

#include <cmath>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }
bool Executa(const QString& sql) { return ExecutaSql(sql, &Rede(), false); }
QString Q(const QString& t) { return CitaTextoSql(t); }
// Already quoted for SQL, so it is joined to "like" and "not like" as it stands.
const QString Ventro = QStringLiteral("'VENTRO%'");

// Walks the rows of a statement on the shared connection.
void Percorre(const QString& sql, const std::function<void(Consulta&)>& linha) {
    // A statement that does not open is treated like one without rows; ok_ is not touched here.
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), sql) || !q.ativo()) return;
    for (q.primeiro(); !q.eof(); q.proximo()) linha(q);
}

// "dd/mm/yyyy" of a typed date-time, as the titles show it.
QString Dia(const QString& texto) { return texto.left(10); }

}  // namespace

EstatisticaAtividade::~EstatisticaAtividade() { Descarta(); }

// Called at the start of Roda as well as on destruction, so a second run does not pile up tables.
// Table names kept from the results are no longer usable afterwards.
void EstatisticaAtividade::Descarta() {
    if (!FormProceda) return;
    // Temporary tables: they go with the session in any case.
    for (const QString& t : tabelas_) static_cast<void>(Executa(QStringLiteral("drop temporary table if exists ") + t));
    tabelas_.clear();
}

QString EstatisticaAtividade::novaTabela(const QString& sql) {
    const QString nome = NomeTabelaTmp();
    // The name is noted before the creation, so a failed one is dropped too; "if exists" makes
    // that harmless.
    tabelas_ << nome;
    // Executa stands to the left of && here and in the other updates of ok_, so the statement runs
    // even after an earlier failure. Turned round, the first failure would skip everything that
    // follows.
    ok_ = Executa(QStringLiteral("create temporary table ") + nome + u' ' + sql) && ok_;
    return nome;
}

// Groups the origin by one column into a new table, numbers the groups by size and totals them for
// the title. origem is pasted after "from", so it may bring its own where or be a subquery with an
// alias; somaExtra must begin with a comma.
ContagemAtividade EstatisticaAtividade::conta(const QString& coluna, const QString& origem, const QString& titulo,
                                              const QString& somaExtra) {
    ContagemAtividade c;
    c.coluna = coluna;
    c.tabela = novaTabela(QStringLiteral("select ") + coluna + QStringLiteral(", count(*) as qtde") + somaExtra +
                          QStringLiteral(", 0 as numero from ") + origem + QStringLiteral(" group by ") + coluna);
    // The place by falling count is the chart's X.
    QList<std::pair<bool, QString>> rotulos;  // null, text
    // Labels are collected first and the table updated afterwards, so it is not changed while
    // being walked. With BIA 9 and ANA 5, BIA gets numero 1, ANA gets 2 and the title ends in 14;
    // equal counts are ordered by the label.
    Percorre(QStringLiteral("select ") + coluna + QStringLiteral(",qtde from ") + c.tabela +
                 QStringLiteral(" order by qtde desc, ") + coluna,
             [&](Consulta& q) {
                 c.total += q.campo(QStringLiteral("qtde")).comoInteiro();
                 rotulos << std::pair{q.campo(coluna).isNull(), q.campo(coluna).comoTexto()};
             });
    int posicao = 0;
    // A null group needs "is null", because "= value" never matches a null in SQL.
    for (const auto& [nulo, r] : rotulos)
        ok_ =
            Executa(QStringLiteral("update ") + c.tabela + QStringLiteral(" set numero=") + QString::number(++posicao) +
                    QStringLiteral(" where ") + coluna + (nulo ? QStringLiteral(" is null") : u'=' + Q(r))) &&
            ok_;
    c.titulo = titulo + QString::number(c.total);
    return c;
}

bool EstatisticaAtividade::Roda(const QString& inicio, const QString& fim,
                                const std::function<void(const QString&)>& aviso) {
    // The notice callback is optional; without one the run is silent.
    const auto avisa = [&](const char* t) { if (aviso) aviso(QString::fromUtf8(t)); };
    Descarta();
    ok_ = true;
    const QString de = DataHoraSql(inicio), ate = DataHoraSql(fim);
    const QString periodo = QStringLiteral(" de ") + Dia(inicio) + QStringLiteral(" até ") + Dia(fim) +
                            QStringLiteral(" = ");
    // Both ends are included. The condition names no table, so it fits concluid and atendcli alike
    // in the unions below.
    const QString iniciados = QStringLiteral("inicio>=") + de + QStringLiteral(" and inicio<=") + ate;

    avisa("Gerando Statistica Não Ciente");
    // This count and the next two take no period: they show what is in the open tables at the
    // moment of the run.
    naoCiente = conta(QStringLiteral("atendente"), QStringLiteral("andamat where ciente is null"),
                      QStringLiteral("Não Ciente = "));
    avisa("Gerando Statistica Não Visto");
    naoVisto = conta(QStringLiteral("atendente"), QStringLiteral("andamat where lido is null or lido=''"),
                     QStringLiteral("Não Visto = "));
    avisa("Gerando Statistica Pendente");
    pendente = conta(QStringLiteral("responsavel"), QStringLiteral("atendcli"), QStringLiteral("Pendente = "));
    // Concluded work is dated by its return, not by its start. The explicit null test keeps
    // activities without a responsible, which "not like" alone would drop. A type with 2 points
    // concluded three times adds 6, and one without points adds 0.
    avisa("Gerando Statistica Concluido");
    // A concluded activity scores its type's points.
    concluido = conta(
        QStringLiteral("responsavel"),
        QStringLiteral("concluid where retornocliente>=") + de + QStringLiteral(" and retornocliente<=") + ate +
            QStringLiteral(" and (responsavel is null or responsavel not like ") + Ventro + u')',
        QStringLiteral("Concluído") + periodo,
        QStringLiteral(", sum(coalesce((select i.pontuacao from icatividade i where i.nomeatividade=concluid.resumoproblema"
                       " and i.pontuacao is not null limit 1),0)) as pontuacao"));
    avisa("Gerando Statistica Criação");
    // "union all" is needed because plain "union" would merge equal names and lose the counts.
    // Archived and open activities are joined, so one counts as created whether or not it has been
    // concluded since.
    criacao = conta(QStringLiteral("atendente"),
                    QStringLiteral("(select atendente from concluid where ") + iniciados +
                        QStringLiteral(" union all select atendente from atendcli where ") + iniciados +
                        QStringLiteral(") c where atendente not like ") + Ventro,
                    QStringLiteral("Criação") + periodo);
    avisa("Gerando Statistica Atividades");
    // responsavel is carried through the subquery just for the outer filter; the grouping is by
    // type.
    atividades = conta(QStringLiteral("resumoproblema"),
                       QStringLiteral("(select resumoproblema,responsavel from concluid where ") + iniciados +
                           QStringLiteral(" union all select resumoproblema,responsavel from atendcli where ") +
                           iniciados + QStringLiteral(") c where responsavel not like ") + Ventro,
                       QStringLiteral("Atividades") + periodo);
    avisa("Gerando Statistica Atividades Ventro");
    // The reverse of the filter above, keeping just those responsibles, and read from the archive
    // alone.
    ventro = conta(QStringLiteral("resumoproblema"),
                   QStringLiteral("concluid where ") + iniciados + QStringLiteral(" and responsavel like ") + Ventro,
                   QStringLiteral("Ventro") + periodo);
    // Type names as people write them, whatever was typed.
    for (const ContagemAtividade* c : {&atividades, &ventro}) {
        // Names are read into a list before the updates, so the table is not changed during the
        // walk. Null types are left out, since the update's "=" could not find them.
        QStringList nomes;
        Percorre(QStringLiteral("select resumoproblema from ") + c->tabela + QStringLiteral(" where resumoproblema is not null"),
                 [&](Consulta& q) { nomes << q.campo(QStringLiteral("resumoproblema")).comoTexto(); });
        for (const QString& n : nomes)
            ok_ = Executa(QStringLiteral("update ") + c->tabela + QStringLiteral(" set resumoproblema=") +
                          Q(PrimeiraMaiuscula(n)) + QStringLiteral(" where resumoproblema=") + Q(n)) &&
                  ok_;
    }
    avisa("Calculando Tempo Médio");
    // Durations do not depend on the counts above, but media does, so it has to stay after conta
    // has filled criacao, naoCiente, concluido and pendente.
    tempoMedio(inicio, fim);
    avisa("Gerando Média / Ranking");
    ok_ = media(inicio, fim) && ok_;
    return ok_;
}

// Loads the activities into one working table, gives each its seconds, removes the ones that
// should not weigh on the means, then derives the means by company, by responsible and overall.
// The order matters: the groupings read whatever the deletions leave.
void EstatisticaAtividade::tempoMedio(const QString& inicio, const QString& fim) {
    // A local list further down is also called duracoes and hides the member, so the member is
    // reached through d.
    DuracoesAtividade& d = duracoes;
    d = {};
    // novaTabela only puts its text after the table name, so a column definition works as well as
    // a select.
    d.atividades = novaTabela(
        QStringLiteral("(recno int auto_increment primary key, numero varchar(30), cliente varchar(100),"
                       " empresa varchar(30), responsavel varchar(60), qtde int, aberto int, inicio datetime,"
                       " retornocliente datetime, duracao double, tempo varchar(40))"));
    // The period's concluded activities, leaving out the service module's
    // users and the notices...
    ok_ = Executa(QStringLiteral("insert into ") + d.atividades +
                  QStringLiteral(" (numero,cliente,empresa,responsavel,qtde,aberto,inicio,retornocliente)"
                                 " select numero,cliente,empresa,responsavel,1,0,inicio,retornocliente from concluid"
                                 " where inicio>=") +
                  DataHoraSql(inicio) + QStringLiteral(" and inicio<=") + DataHoraSql(fim) +
                  QStringLiteral(" and responsavel not like ") + Ventro +
                  QStringLiteral(" and resumoproblema<>'Informativo'")) &&
          ok_;
    // ...and every open one, which lasts until now when not returned yet.
    ok_ =
        Executa(QStringLiteral("insert into ") + d.atividades +
                QStringLiteral(" (numero,cliente,empresa,responsavel,qtde,aberto,inicio,retornocliente)"
                               " select numero,cliente,empresa,responsavel,1,if(retornocliente is null,1,null),inicio,"
                               "retornocliente from atendcli where resumoproblema<>'Informativo'")) &&
        ok_;
    // The inserts set aberto while an empty return date still told the unreturned activities
    // apart; this update erases that difference, so it must come after them.
    const QString agora = DataHoraAtual.isEmpty() ? DataHoraParaTexto(AgoraDatas()) : DataHoraAtual;
    ok_ = Executa(QStringLiteral("update ") + d.atividades + QStringLiteral(" set retornocliente=") +
                  DataHoraSql(agora) + QStringLiteral(" where retornocliente is null")) &&
          ok_;
    struct Duracao {
        QString recno;
        qint64 segundos;
    };
    // The differences are worked out in the program and written back by recno after the walk,
    // together with their readable text.
    QList<Duracao> duracoes;
    Percorre(QStringLiteral("select recno,inicio,retornocliente from ") + d.atividades, [&](Consulta& q) {
        duracoes << Duracao{q.campo(QStringLiteral("recno")).comoTexto(),
                            DataHoraEmSegundos(q.campo(QStringLiteral("retornocliente")).comoDataHora()) -
                                DataHoraEmSegundos(q.campo(QStringLiteral("inicio")).comoDataHora())};
    });
    // A row whose end is not after its start has no duration (it stays, as
    // one more activity of its company).
    for (const Duracao& x : duracoes)
        if (x.segundos > 0)
            ok_ = Executa(QStringLiteral("update ") + d.atividades + QStringLiteral(" set duracao=") +
                          QString::number(x.segundos) + QStringLiteral(",tempo=") + Q(DuracaoTexto(x.segundos)) +
                          QStringLiteral(" where recno=") + x.recno) &&
                  ok_;
    // Drops activities of up to two minutes: 120 seconds goes, 121 stays. A null duration does not
    // satisfy the comparison, which is why rows without one survive.
    ok_ = Executa(QStringLiteral("delete from ") + d.atividades + QStringLiteral(" where duracao<=120")) && ok_;
    // Activities without a company leave every mean, including those by responsible and the
    // overall one.
    ok_ = Executa(QStringLiteral("delete from ") + d.atividades +
                  QStringLiteral(" where empresa='' or empresa is null or empresa='0'")) &&
          ok_;

    // Makes a table per value of the column with the total of activities and their mean duration.
    // Rows without duration count in qtde but add nothing to the sum: 300 s, 900 s and one without
    // give 1200 / 3 = 400 s.
    const auto porGrupo = [&](const QString& coluna) {
        const QString t = novaTabela(QStringLiteral("select ") + coluna +
                                     QStringLiteral(",tempo,sum(qtde) as qtde,sum(duracao) as duracao,"
                                                    "sum(aberto) as aberto from ") +
                                     d.atividades + QStringLiteral(" group by ") + coluna);
        ok_ = Executa(QStringLiteral("update ") + t + QStringLiteral(" set qtde=0 where qtde is null")) && ok_;
        // From here on duracao holds the mean and no longer the sum; the text written to tempo
        // below depends on this having run.
        ok_ = Executa(QStringLiteral("update ") + t + QStringLiteral(" set duracao=duracao/qtde where qtde>0")) && ok_;
        // The mean is cut to whole seconds before being turned into text.
        QList<std::pair<QString, qint64>> medias;
        Percorre(QStringLiteral("select ") + coluna + QStringLiteral(",duracao from ") + t, [&](Consulta& q) {
            medias << std::pair{q.campo(coluna).comoTexto(), qint64(q.campo(QStringLiteral("duracao")).comoReal())};
        });
        for (const auto& [grupo, segundos] : medias)
            ok_ = Executa(QStringLiteral("update ") + t + QStringLiteral(" set tempo=") + Q(DuracaoTexto(segundos)) +
                          QStringLiteral(" where ") + coluna + u'=' + Q(grupo)) &&
                  ok_;
        return t;
    };
    d.empresas = porGrupo(QStringLiteral("empresa"));
    d.responsaveis = porGrupo(QStringLiteral("responsavel"));

    // Taken from the single activities, not from the company means, so a company with many
    // activities weighs more. The test on qtde avoids dividing by zero when no activity is left.
    Percorre(QStringLiteral("select sum(duracao) as duracao, sum(qtde) as qtde from ") + d.atividades, [&](Consulta& q) {
        const double qtde = q.campo(QStringLiteral("qtde")).comoReal();
        d.mediaEmpresa = qtde > 0 ? qint64(q.campo(QStringLiteral("duracao")).comoReal() / qtde) : 0;
    });
    const QString texto = DuracaoTexto(d.mediaEmpresa);
    d.titulo = QStringLiteral("Tempo Médio de ") + Dia(inicio) + QStringLiteral(" até ") + Dia(fim) +
               QStringLiteral(" Média Geral = ") + texto;
    d.media = QStringLiteral("Média da Empresa = ") + texto;
}

// Gives just the statement, for the caller to run on the connection that owns the temporary table;
// it is valid after Roda and until the tables are dropped. The longest activities come first.
QString EstatisticaAtividade::AtividadesDoResponsavel(const QString& responsavel) const {
    return QStringLiteral("select * from ") + duracoes.atividades + QStringLiteral(" where responsavel=") +
           Q(responsavel) + QStringLiteral(" order by duracao desc");
}

// Brings four counts together as one row per user in velocidade, turns points into a daily mean
// and ranks by it. Sources are read from the network connection, while velocidade is written on
// the local one, so the rows have to travel through the program.
bool EstatisticaAtividade::media(const QString& inicio, const QString& fim) {
    const auto tmp = [](const QString& sql) { return ExecutaSqlTmpLocal(sql, false); };
    const struct {
        const ContagemAtividade* contagem;
        const char* coluna;
    } fontes[] = {{&criacao, "criacao"}, {&naoCiente, "naociente"}, {&concluido, "concluido"}, {&pendente, "pendente"}};
    // Each source fills the column named beside it, and all four hold their users in a column that
    // differs between them, hence the reading by f.contagem->coluna.
    for (const auto& f : fontes) {
        struct Linha {
            QString usuario;
            qint64 qtde, pontos;
        };
        QList<Linha> linhas;
        // Only the concluded count was created with the pontuacao column; reading it from the
        // others would ask for a field they lack.
        const bool pontos = f.contagem == &concluido;
        Percorre(QStringLiteral("select * from ") + f.contagem->tabela, [&](Consulta& q) {
            linhas << Linha{q.campo(f.contagem->coluna).comoTexto(), q.campo(QStringLiteral("qtde")).comoInteiro(),
                            pontos ? qint64(std::llround(q.campo(QStringLiteral("pontuacao")).comoReal())) : 0};
        });
        for (const auto& [usuario, qtde, pontuacao] : linhas) {
            // Activities without a user have no place in a ranking of people.
            if (usuario.trimmed().isEmpty()) continue;
            // The row is created by whichever source names the user first; later sources find it
            // and only update their own column.
            if (ValorSql(QStringLiteral("select apelido from velocidade where apelido=") + Q(usuario),
                         &FormProceda->Tmp)
                    .isEmpty())
                ok_ = tmp(QStringLiteral("insert into velocidade (apelido) VALUES (") + Q(usuario) + u')') && ok_;
            const QString onde = QStringLiteral(" where apelido=") + Q(usuario);
            ok_ = tmp(QStringLiteral("update velocidade set ") + QLatin1String(f.coluna) + u'=' +
                      QString::number(qtde) + onde) &&
                  ok_;
            if (pontos)
                ok_ =
                    tmp(QStringLiteral("update velocidade set pontuacao=") + QString::number(pontuacao) + onde) && ok_;
        }
    }
    // Points per day of the period; a period within one day has no mean,
    // and such users leave the ranking.
    const qint64 dias = TextoParaData(inicio.left(10)).daysTo(TextoParaData(fim.left(10)));
    ok_ = tmp(dias != 0 ? QStringLiteral("update velocidade set mediageral=pontuacao/") + QString::number(dias)
                        : QStringLiteral("update velocidade set mediageral=null")) &&
          ok_;
    // Users without points go too, even with activities created or pending. For a period within
    // one day this empties the table, and the title below stays empty.
    ok_ = tmp(QStringLiteral("delete from velocidade where mediageral=0 or mediageral is null")) && ok_;
    QStringList ordem;
    double soma = 0;
    {
        // The names are gathered before the positions are written, so the table is not updated
        // while this query walks it.
        Consulta q(&FormProceda->Tmp);
        if (AbreSql(q, FormProceda->Tmp, QStringLiteral("select * from velocidade order by mediageral desc")) &&
            q.ativo())
            for (q.primeiro(); !q.eof(); q.proximo()) {
                ordem << q.campo(QStringLiteral("apelido")).comoTexto();
                soma += q.campo(QStringLiteral("mediageral")).comoReal();
            }
    }
    // Places start at 1 in falling order of the mean. Users with equal means still get different
    // places, in whatever order the database returned them.
    for (int i = 0; i < ordem.size(); ++i)
        ok_ = tmp(QStringLiteral("update velocidade set posicao=") + QString::number(i + 1) +
                  QStringLiteral(" where apelido=") + Q(ordem.at(i))) &&
              ok_;
    // The overall figure is the mean of the users' daily means: 5 and 3 give 4. Testing for an
    // empty list first also avoids a division by zero.
    tituloRanking = ordem.isEmpty()
                        ? QString()
                        : QStringLiteral("Ranking Melhor Técnico de ") + Dia(inicio) + QStringLiteral(" até ") +
                              Dia(fim) + QStringLiteral(" Média Geral = ") +
                              Dinheiro::deDouble(soma / ordem.size()).texto(2);
    return ok_;
}
