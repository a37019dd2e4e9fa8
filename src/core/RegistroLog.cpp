#include "core/RegistroLog.h"

#include "core/ConexaoBanco.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/LeituraDireta.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"

#include <QDate>
#include <QHash>
#include <QUuid>

#include <memory>
#include <utility>
#include <QSet>

namespace {

// Log tables known to be current, by server, database and table: asking
// information_schema at every row would double the cost of logging.
QSet<QString>& TabelasLogVerificadas() {
    static QSet<QString> verificadas;
    return verificadas;
}

QString ChaveTabelaLog(const Conexao& c, const QString& tabela) {
    return c.host() + u':' + QString::number(c.porta()) + u':' + c.socket() + u'/' + c.banco().toLower() + u'/' +
           tabela.toLower();
}

// Whether the table has the column, asked once and without the reconnect
// loop: the log must not hang on the server it is complaining about.
bool TemColuna(Conexao& c, const QString& tabela, const QString& coluna) {
    if (!c.conectado() && !c.conecta()) return false;
    Consulta q(&c);
    q.setSql(QStringLiteral("select 1 from INFORMATION_SCHEMA.COLUMNS where table_schema=") +
             (c.banco().isEmpty() ? QStringLiteral("database()") : Aspas(c.banco())) +
             QStringLiteral(" and table_name=") + Aspas(tabela.toLower()) + QStringLiteral(" and column_name=") +
             Aspas(coluna));
    return q.abre() && !q.vazio();
}

// The log table as the registry declares it, for when the registry has not
// set its hook.  Work on log tables writes no log rows.
bool CriaTabelaLog(Conexao& c, const QString& tabela) {
    if (!c.executa(QStringLiteral("create table if not exists ") + tabela +
                   QStringLiteral(" (Recno int not null auto_increment, Sistema varchar(20), Data datetime, "
                                  "Usuario varchar(40), Operacao varchar(30), Detalhe mediumblob, empresa varchar(15), "
                                  "primary key (Recno)) ENGINE=InnoDB")))
        return false;
    if (TemColuna(c, tabela, QStringLiteral("empresa"))) return true;
    return c.executa(QStringLiteral("alter table ") + tabela + QStringLiteral(" add empresa varchar(15)"));
}

// Tables of earlier versions hold a detail of 64 KiB at most (blob): the
// server cut longer ones without a word.  Widened in place, bytes unchanged.
bool DetalheLargo(Conexao& c, const QString& tabela) {
    if (!c.conectado() && !c.conecta()) return false;
    Consulta q(&c);
    q.setSql(QStringLiteral("select data_type from INFORMATION_SCHEMA.COLUMNS where table_schema=") +
             (c.banco().isEmpty() ? QStringLiteral("database()") : Aspas(c.banco())) +
             QStringLiteral(" and table_name=") + Aspas(tabela.toLower()) +
             QStringLiteral(" and column_name='Detalhe'"));
    if (!q.abre() || q.vazio()) return false;
    const QString tipo = q.campo(0).comoTexto().toLower();
    if (tipo == u"mediumblob" || tipo == u"longblob") return true;
    return c.executa(QStringLiteral("alter table ") + tabela + QStringLiteral(" modify Detalhe mediumblob"));
}

// Whole names of a comma-separated list, case ignored.
bool NaLista(const QString& lista, const QString& nome) {
    const QString alvo = nome.trimmed();
    for (const QString& item : lista.split(u','))
        if (item.trimmed().compare(alvo, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

void GaranteTabelaLog(Conexao& rede, const QString& tabela) {
    const QString chave = ChaveTabelaLog(rede, tabela);
    if (TabelasLogVerificadas().contains(chave)) return;
    if (TemColuna(rede, tabela, QStringLiteral("empresa"))) {
        if (DetalheLargo(rede, tabela)) TabelasLogVerificadas().insert(chave);
        return;
    }
    if (CriaLogGancho) {
        CriaLogGancho(tabela);
        if (TemColuna(rede, tabela, QStringLiteral("empresa")) && DetalheLargo(rede, tabela))
            TabelasLogVerificadas().insert(chave);
    } else if (CriaTabelaLog(rede, tabela) && DetalheLargo(rede, tabela)) {
        TabelasLogVerificadas().insert(chave);
    }
}

namespace {

struct LinhaLog {
    QString operacao, detalhe, usuario;
};

// The rows a unit of the shared connection logged, waiting for its end.
struct LoteLog {
    unsigned long long unidade = 0;
    QList<LinhaLog> linhas;
};

QHash<const Conexao*, std::weak_ptr<LoteLog>>& LotesLog() {
    static QHash<const Conexao*, std::weak_ptr<LoteLog>> lotes;
    return lotes;
}

QString TabelaLogDoMes(const QDate& dia) {
    return QStringLiteral("lg") + dia.toString(QStringLiteral("MM")) + dia.toString(QStringLiteral("yyyy"));
}

// One row's values as the insert takes them, its time given by `momento`.
QString ValoresLinhaLog(const LinhaLog& l, const QString& momento) {
    const QString operacao = l.operacao.left(30).trimmed();
    const bool linhaErro = operacao == QLatin1String("ERRO");
    const QString usuario = linhaErro                          ? QStringLiteral("ERRO")
                            : l.usuario.trimmed().isEmpty()    ? PrimeiraMaiuscula(UsuarioLogado)
                                                               : l.usuario;
    const QString textoOperacao = linhaErro ? QStringLiteral("ERRO") : PrimeiraMaiuscula(operacao);
    QString textoDetalhe = QStringLiteral("[Versão:") + VersaoSistema + QStringLiteral("] [Micro:") + AssinaturaMaquina +
                           QStringLiteral("]") + QStringLiteral("\r\n") + TiraCaracteresSql(l.detalhe.trimmed());
    // The column holds 16 MiB and one statement travels in a packet of
    // that size: beyond a few MiB the detail is cut, and says so.
    constexpr qsizetype MaximoDetalhe = 4 * 1024 * 1024;
    if (textoDetalhe.size() > MaximoDetalhe) {
        const qsizetype total = textoDetalhe.size();
        textoDetalhe.truncate(MaximoDetalhe);
        if (textoDetalhe.back().isHighSurrogate()) textoDetalhe.chop(1);
        textoDetalhe += QStringLiteral("\r\n[... detalhe cortado: %1 de %2 caracteres]").arg(textoDetalhe.size()).arg(total);
    }
    return u'(' + Aspas(PrimeiraMaiuscula(NomeModulo)) + u',' + momento + u',' + Aspas(usuario) + u',' +
           Aspas(textoOperacao) + u',' + Aspas(textoDetalhe) + u',' + Aspas(FormProceda->EmpresaPadrao) + u')';
}

QString InsercaoLog(const QString& tabela, const QStringList& valores) {
    return QStringLiteral("insert into ") + tabela + QStringLiteral(" (Sistema,Data,Usuario,Operacao,Detalhe,Empresa) ") +
           QStringLiteral(" VALUES ") + valores.join(u',');
}

// An ordinary row takes its time from the server as the insert runs and
// answers it back, instead of asking the clock first.
bool RelogioNoInsert(const LinhaLog& l) {
    return l.operacao.left(30).trimmed() != QLatin1String("ERRO") && !l.detalhe.trimmed().isEmpty() && DataHoje.isValid();
}

// Rows with their time taken by the insert, in one statement.  Their table
// is the month of the last known server date; the answer tells whether the
// month has turned, and the rows then move to the new month's table.
void EscreveComRelogio(Conexao& rede, const QList<LinhaLog>& linhas) {
    const QString tabela = TabelaLogDoMes(DataHoje);
    TabelaLog = tabela;
    GaranteTabelaLog(rede, tabela);
    QStringList valores;
    for (const LinhaLog& l : linhas) valores << ValoresLinhaLog(l, QStringLiteral("localtimestamp"));
    QStringList linha;
    if (!ExecutaSqlRetornando(InsercaoLog(tabela, valores) + QStringLiteral(" returning Recno,Data"), linha, &rede, true) ||
        linha.size() < 2) {
        FormProceda->QueryAs.fecha();
        return;
    }
    AplicaDataHoraServidor(linha[1]);
    if (DataHoje.isValid() && TabelaLogDoMes(DataHoje) != tabela) {
        const QString tabelaNova = TabelaLogDoMes(DataHoje);
        TabelaLog = tabelaNova;
        GaranteTabelaLog(rede, tabelaNova);
        QStringList novos;
        for (const LinhaLog& l : linhas) novos << ValoresLinhaLog(l, DataHoraSql(DataHoraAtual));
        // The rows are in the new table; one left in the old one only
        // repeats a clock reading the next turn of the month ignores.  The
        // rows of one insert have consecutive numbers and one time.
        if (ExecutaSqlSemReplicacao(InsercaoLog(tabelaNova, novos), &rede, true, false))
            (void)ExecutaSqlSemReplicacao(QStringLiteral("delete from ") + tabela + QStringLiteral(" where Recno>=") +
                                              Aspas(linha[0]) + QStringLiteral(" and Recno<") +
                                              QString::number(linha[0].toLongLong() + linhas.size()) +
                                              QStringLiteral(" and Data=") + DataHoraSql(linha[1]),
                                          &rede, false, false);
    }
    FormProceda->QueryAs.fecha();
}

void EscreveLinhaLog(Conexao& rede, const LinhaLog& l) {
    // Error rows (journalled as written) and blank details ask the clock first.
    if (RelogioNoInsert(l)) {
        EscreveComRelogio(rede, {l});
        return;
    }
    DataServidor();
    const QString tabela = TabelaLogDoMes(DataHoje.isValid() ? DataHoje : QDate::currentDate());
    TabelaLog = tabela;
    GaranteTabelaLog(rede, tabela);
    if (l.detalhe.trimmed().isEmpty()) return;
    const QString sql = InsercaoLog(tabela, {ValoresLinhaLog(l, DataHoraSql(DataHoraAtual))});
    // The activity log cannot log its own failure: an ordinary row's is
    // shown (mostra), an error row's would only fail the same way again.
    if (l.operacao.left(30).trimmed() == QLatin1String("ERRO")) {
        (void)ExecutaSqlSemReplicacao(sql, &rede, false, false);
        // The log cannot report on itself: a journal row that cannot be
        // written leaves only this error row missing at the peer.
        if (ReplicacaoAtiva == QLatin1String("1"))
            static_cast<void>(RegistraSincronia(QStringLiteral("sql"), tabela, QString(), sql, QString()));
    } else {
        (void)ExecutaSqlSemReplicacao(sql, &rede, true, false);
    }
    FormProceda->QueryAs.fecha();
}

// A log row about a failure of the log itself would recurse.
int EscrevendoLog = 0;

void EscreveLog(const QList<LinhaLog>& linhas) {
    if (EscrevendoLog > 0 || !FormProceda || linhas.isEmpty()) return;
    struct Guarda {
        int& n;
        explicit Guarda(int& v) : n(v) { ++n; }
        ~Guarda() { --n; }
    } guarda(EscrevendoLog);

    Conexao& rede = FormProceda->ZelvarRede;
    // Nowhere to write to: a program without its shared database yet, or
    // one whose server cannot be reached now (a start whose server did not
    // come up, a server gone).  The row cannot be kept; what it tells of is
    // told by its caller, and the link's own failure, in the client
    // library's English, is nothing a person can act on.
    if (!rede.conectado() &&
        (rede.banco().isEmpty() || !(rede.conecta() || (ReativaServidorLocal(rede) && rede.conecta()))))
        return;
    try {
        // The rows of one unit go in one statement when each takes its time
        // from the insert: one round trip instead of one per row.
        bool juntas = linhas.size() > 1;
        for (const LinhaLog& l : linhas) juntas = juntas && RelogioNoInsert(l);
        if (juntas) {
            EscreveComRelogio(rede, linhas);
            return;
        }
        for (const LinhaLog& l : linhas) EscreveLinhaLog(rede, l);
    } catch (const AbortoSilencioso&) {
        throw;
    } catch (const std::exception&) {
        // The log's own failures are not the caller's concern.
    }
}

}  // namespace

void RegistraLog(const QString& operacao0, const QString& detalhe0, const QString& usuario0) {
    if (EscrevendoLog > 0 || !FormProceda) return;
    // Inside a unit of the shared connection the row would be rolled back
    // with the work it tells about (or fail with the unit's lost link); it is
    // written when the unit ends, whichever way it ends, with the unit's
    // other rows.
    Conexao& rede = FormProceda->ZelvarRede;
    if (rede.profundidadeTransacao() > 0) {
        std::weak_ptr<LoteLog>& entrada = LotesLog()[&rede];
        std::shared_ptr<LoteLog> lote = entrada.lock();
        if (!lote || lote->unidade != rede.transacaoAtual()) {
            lote = std::make_shared<LoteLog>();
            lote->unidade = rede.transacaoAtual();
            entrada = lote;
            rede.depoisDaTransacao([lote](bool) {
                lote->unidade = 0;
                EscreveLog(std::exchange(lote->linhas, {}));
            });
        }
        lote->linhas.append({operacao0, detalhe0, usuario0});
        return;
    }
    EscreveLog({{operacao0, detalhe0, usuario0}});
}

bool RegistraSincronia(const QString& funcao, const QString& tabela, const QString& campoPesquisa,
                       const QString& comando, const QString& registroOrigem) {
    if (!FormProceda) return true;
    if (!tabela.trimmed().isEmpty() && NaLista(ListaExclusaoSincronia, tabela)) return true;
    // The peer needs a changed password column to apply the change, so such a
    // statement travels as it is; account statements (and temporary or
    // working tables) are this server's own.
    QString alvo;
    if (!DestinoDoDiario(comando, alvo)) return true;

    DataServidor();
    Conexao& local = FormProceda->ZelvarLocal;
    Consulta q(&local);
    if (!AbreSql(q, local, QStringLiteral("select * from sincronia limit 0,0"), false) || !q.ativo()) {
        RegistraLog(QStringLiteral("Sincronia"), QStringLiteral("sincronia") + QStringLiteral("\r\n") +
                                                     OcultaSenhasMensagem(q.erro().mensagem, comando));
        return false;
    }
    q.anexa();
    q.define(u"funcao", funcao);
    q.define(u"arquivo", tabela);
    q.define(u"campopesquisa", campoPesquisa);
    q.define(u"RegistroOrigem", registroOrigem);
    q.define(u"conteudospesquisacomando", comando);
    q.define(u"microorigem", NumeroMaquina);
    q.define(u"quandoorigem", DataHoraAtual);
    q.define(u"microcapturou", QString());
    q.define(u"microexecutor", QString());
    if (!q.grava()) {
        RegistraLog(QStringLiteral("Sincronia"),
                    QStringLiteral("sincronia") + QStringLiteral("\r\n") + OcultaSenhasMensagem(q.erro().mensagem, comando));
        q.cancela();
        return false;
    }
    return true;
}

void RegistraMensagemSistema(const QString& area, const QString& empresa, const QString& registro,
                             const QString& detalhe, const QString& numeroErro, Consulta& consultaCatalogo,
                             Consulta& consultaDuplicado) {
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;
    AbreSql(consultaDuplicado, rede,
            QStringLiteral("select recno from sysint where empresa=") + Aspas(empresa) + QStringLiteral(" and ") +
                QStringLiteral("descricaotela=") + Aspas(area) + QStringLiteral(" and ") + QStringLiteral("id_erro=") +
                Aspas(numeroErro) + QStringLiteral(" and ") + QStringLiteral("id_registro=") + Aspas(registro) +
                QStringLiteral(" and ") + QStringLiteral("datahorasolucao is null"));
    if (consultaDuplicado.ativo() && !consultaDuplicado.vazio()) return;

    AbreSql(consultaCatalogo, rede,
            QStringLiteral("select id_tipoErro,descricaodetalhadaerro,descricaodetalhadasolucao from sysmsg where id_erro=") +
                Aspas(numeroErro));
    QString descricao, solucao, tipo;
    if (consultaCatalogo.ativo() && !consultaCatalogo.vazio()) {
        descricao = consultaCatalogo.campo(u"descricaodetalhadaerro").comoTexto();
        solucao = consultaCatalogo.campo(u"descricaodetalhadasolucao").comoTexto();
        tipo = consultaCatalogo.campo(u"id_tipoErro").comoTexto();
    }
    const QString nomeTipo = BuscaValor(QStringLiteral("systip"), &rede, QStringLiteral("Id_SysTip"), tipo,
                                        QStringLiteral("Descricao"));
    DataServidor();
    const QString fim = QStringLiteral("\r\n");
    // Logged by the executor when it fails; the finding is still there at the
    // next check, which records it again.
    (void)ExecutaSql(QStringLiteral("INSERT INTO sysint (datahora, indentidademaquina, empresa, SysTipMsg, id_erro, "
                                    "detalheerro, descricaotela, id_registro) value(") +
                         DataHoraSql(DataHoraAtual) + u',' + Aspas(IpMicro + u'(' + NumeroMaquina + u')') + u',' +
                         Aspas(empresa) + u',' + Aspas(nomeTipo) + u',' + Aspas(numeroErro) + u',' +
                         Aspas(detalhe + fim + descricao + fim + solucao) + u',' + Aspas(area) + u',' +
                         Aspas(registro) + u')',
                     &rede, false);
}

namespace {

struct LinhaDiario {
    QString funcao, tabela, campoPesquisa, comando, registroOrigem;
    QString quando;     // the server's time as DataServidor keeps it
    QString quandoSql;  // or already as an SQL literal (a row read back from a record)
};

// The record a unit keeps on its own server when the journal lives on
// another one: the journal's rows with the unit's key.
const QLatin1String TabelaDiarioPendente("sincroniapendente");

// The journal rows of the open unit of each connection, written when it ends.
QHash<const Conexao*, QList<LinhaDiario>>& DiarioPendente() {
    static QHash<const Conexao*, QList<LinhaDiario>> pendente;
    return pendente;
}

// A unit's rows go in one statement: the peer gets the whole unit or none of
// it (a row at a time, a kill in between left half a sale to replay).
QString InsercaoDiario(const QString& tabela, const QList<LinhaDiario>& linhas, const QString& unidade = QString()) {
    QString sql = QStringLiteral("insert into ") + tabela + QStringLiteral(
        " (funcao,arquivo,campopesquisa,RegistroOrigem,conteudospesquisacomando,microorigem,"
        "quandoorigem,microcapturou,microexecutor") + (unidade.isEmpty() ? QString() : QStringLiteral(",unidade")) +
        QStringLiteral(") values ");
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaDiario& l = linhas[i];
        if (i > 0) sql += u',';
        sql += u'(' + Aspas(l.funcao) + u',' + Aspas(l.tabela) + u',' + Aspas(l.campoPesquisa) + u',' +
               Aspas(l.registroOrigem) + u',' + Aspas(l.comando) + u',' + Aspas(NumeroMaquina) + u',' +
               (l.quandoSql.isEmpty() ? DataHoraSql(l.quando) : l.quandoSql) + QStringLiteral(",'',''") +
               (unidade.isEmpty() ? QString() : u',' + Aspas(unidade)) + u')';
    }
    return sql;
}

bool GravaDiarioDaUnidade(const QList<LinhaDiario>& linhas) {
    if (linhas.isEmpty() || !FormProceda) return true;
    const QString sql = InsercaoDiario(QStringLiteral("sincronia"), linhas);
    Conexao& local = FormProceda->ZelvarLocal;
    if (!local.conectado() && !local.conecta()) {
        RegistraLog(QStringLiteral("Sincronia"), QStringLiteral("sincronia\r\n") + local.erro().mensagem);
        return false;
    }
    if (local.executa(sql)) return true;
    RegistraLog(QStringLiteral("Sincronia"),
                QStringLiteral("sincronia\r\n") + OcultaSenhasMensagem(local.erro().mensagem, sql));
    return false;
}

// A table of another database, its name quoted.
QString TabelaNoBanco(const QString& banco, const QString& tabela) {
    QString b = banco;
    b.replace(u'`', QStringLiteral("``"));
    return u'`' + b + QStringLiteral("`.") + tabela;
}

QString PendenteNoBanco(const QString& banco) { return TabelaNoBanco(banco, TabelaDiarioPendente); }

// Journal rows inserted by a unit on its own link.  A missing table is not a
// failure (`ausente` tells it); any other failure is logged once the unit has
// ended, so that the log row is not undone with it, and takes the unit with it.
bool InsereDiarioNaUnidade(Conexao& origem, const QString& sql, bool& ausente) {
    ausente = false;
    if (origem.executa(sql)) return true;
    const ErroBanco erro = origem.erro();
    if (erro.classe == ClasseErroBanco::TabelaAusente) {
        ausente = true;
        return true;
    }
    origem.depoisDaTransacao([erro, sql](bool) {
        RegistraLog(QStringLiteral("Sincronia"),
                    QStringLiteral("sincronia\r\n") + OcultaSenhasMensagem(erro.mensagem, sql));
    });
    return false;
}

// How the unit's record went: written, or no record table on that server
// (the rows then go to the journal after the commit only, as before).
enum class RegistroPendente { Gravado, SemTabela };

// The unit's rows recorded on its own server just before its commit, so that
// a kill after the commit finds them there.  A failure other than a missing
// table takes the unit with it.
bool GravaPendenteNaUnidade(Conexao& origem, const QString& banco, const QString& unidade,
                            const QList<LinhaDiario>& linhas, RegistroPendente& como) {
    como = RegistroPendente::SemTabela;
    if (linhas.isEmpty()) return true;
    bool ausente = false;
    if (!InsereDiarioNaUnidade(origem, InsercaoDiario(PendenteNoBanco(banco), linhas, unidade), ausente)) return false;
    if (!ausente) como = RegistroPendente::Gravado;
    return true;
}

// Left behind, the next start finds the rows already in the journal and only
// drops the record.  False (logged) when it stays.
[[nodiscard]] bool ApagaPendente(Conexao& origem, const QString& banco, const QString& unidade) {
    const QString sql = QStringLiteral("delete from ") + PendenteNoBanco(banco) +
                        QStringLiteral(" where unidade=") + Aspas(unidade);
    if (origem.executa(sql)) return true;
    RegistraLog(QStringLiteral("Sincronia"), QStringLiteral("sincroniapendente\r\n") + origem.erro().mensagem);
    return false;
}

// Whether the journal's connection reaches the same server as the unit's, so
// that the unit can write the journal rows itself.
bool MesmoServidor(const Conexao& a, const Conexao& b) {
    const ParametrosConexao& pa = a.parametros();
    const ParametrosConexao& pb = b.parametros();
    if (pb.banco.isEmpty() || pa.host.compare(pb.host, Qt::CaseInsensitive) != 0) return false;
    if (pa.host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 && !pa.socket.isEmpty())
        return pa.socket == pb.socket;
    return pa.porta == pb.porta;
}

// The journal rows of the unit inserted by the unit itself, just before its
// commit: a kill after the commit finds them stored with it.  A journal table
// that is not there means no journal is kept; any other failure takes the
// unit with it rather than let it stand unjournalled.
bool GravaDiarioNaUnidade(Conexao& origem, const QString& bancoDiario, const QList<LinhaDiario>& linhas) {
    if (linhas.isEmpty()) return true;
    bool ausente = false;
    return InsereDiarioNaUnidade(origem, InsercaoDiario(TabelaNoBanco(bancoDiario, QStringLiteral("sincronia")), linhas),
                                 ausente);
}

}  // namespace

bool RegistraSincronia(Conexao& origem, const QString& funcao, const QString& tabela, const QString& campoPesquisa,
                       const QString& comando, const QString& registroOrigem) {
    if (origem.profundidadeTransacao() == 0)
        return RegistraSincronia(funcao, tabela, campoPesquisa, comando, registroOrigem);
    if (!FormProceda) return true;
    if (!tabela.trimmed().isEmpty() && NaLista(ListaExclusaoSincronia, tabela)) return true;
    QString alvo;
    if (!DestinoDoDiario(comando, alvo)) return true;
    DataServidor();
    QList<LinhaDiario>& pendentes = DiarioPendente()[&origem];
    if (pendentes.isEmpty()) {
        Conexao* chave = &origem;
        const Conexao& local = FormProceda->ZelvarLocal;
        if (MesmoServidor(origem, local)) {
            const QString bancoDiario = local.banco();
            if (!origem.antesDaConfirmacao([chave, bancoDiario] {
                    return GravaDiarioNaUnidade(*chave, bancoDiario, DiarioPendente().take(chave));
                }))
                return false;
            // A unit rolled back never reaches its pre-commit step.
            origem.depoisDaTransacao([chave](bool) { DiarioPendente().remove(chave); });
        } else {
            // The journal lives on another server: the unit records its rows
            // on its own, committed with it, and they become journal rows
            // after the commit (or at the next start, after a kill).
            const QString bancoUnidade = origem.banco();
            const QString unidade =
                NumeroMaquina + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces);
            auto como = std::make_shared<RegistroPendente>(RegistroPendente::SemTabela);
            if (!origem.antesDaConfirmacao([chave, bancoUnidade, unidade, como] {
                    return GravaPendenteNaUnidade(*chave, bancoUnidade, unidade, DiarioPendente().value(chave), *como);
                }))
                return false;
            origem.depoisDaTransacao([chave, bancoUnidade, unidade, como](bool confirmada) {
                const QList<LinhaDiario> linhas = DiarioPendente().take(chave);
                if (!confirmada) return;
                // A record left behind (logged) is dropped by the next start.
                if (GravaDiarioDaUnidade(linhas) && *como == RegistroPendente::Gravado)
                    static_cast<void>(ApagaPendente(*chave, bancoUnidade, unidade));
            });
        }
    }
    pendentes.append({funcao, tabela, campoPesquisa, comando, registroOrigem, DataHoraAtual, QString()});
    return true;
}

void RecuperaDiarioPendente(Conexao& origem) {
    if (!FormProceda || !origem.conectado() || origem.profundidadeTransacao() > 0) return;
    Consulta q(&origem);
    if (!AbreSql(q, origem,
                 QStringLiteral("select unidade,funcao,arquivo,campopesquisa,RegistroOrigem,conteudospesquisacomando,"
                                "date_format(quandoorigem,'%Y-%m-%d %H:%i:%s') as quando from ") +
                     TabelaDiarioPendente + QStringLiteral(" where microorigem=") + Aspas(NumeroMaquina) +
                     QStringLiteral(" order by recno"),
                 false) ||
        !q.ativo())
        return;
    QStringList ordem;
    QHash<QString, QList<LinhaDiario>> porUnidade;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString unidade = q.campo(u"unidade").comoTexto();
        if (!porUnidade.contains(unidade)) ordem << unidade;
        const QString quando = q.campo(u"quando").comoTexto();
        porUnidade[unidade].append({q.campo(u"funcao").comoTexto(), q.campo(u"arquivo").comoTexto(),
                                    q.campo(u"campopesquisa").comoTexto(), q.campo(u"conteudospesquisacomando").comoTexto(),
                                    q.campo(u"RegistroOrigem").comoTexto(), QString(),
                                    quando.isEmpty() ? QStringLiteral("null") : Aspas(quando)});
    }
    q.fecha();
    Conexao& local = FormProceda->ZelvarLocal;
    for (const QString& unidade : std::as_const(ordem)) {
        const QList<LinhaDiario>& linhas = porUnidade[unidade];
        // The kill may have come after the journal's insert and before the
        // record's delete: a unit already journalled is not journalled twice.
        const LinhaDiario& primeira = linhas.first();
        if (!local.conectado() && !local.conecta()) return;
        bool lido = false;
        const QString ja = PrimeiroValorDireto(
            local,
            QStringLiteral("select count(*) from sincronia where microorigem=") + Aspas(NumeroMaquina) +
                QStringLiteral(" and quandoorigem<=>") + primeira.quandoSql +
                QStringLiteral(" and conteudospesquisacomando=") + Aspas(primeira.comando),
            &lido);
        if (!lido) return;
        if (ja.toInt() == 0 && !GravaDiarioDaUnidade(linhas)) return;
        // Kept in order: a record not dropped (logged) stops here, and the
        // next start finds its rows journalled and drops it then.
        if (!ApagaPendente(origem, origem.banco(), unidade)) return;
    }
}
