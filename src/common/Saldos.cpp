/*
 * Computes account balances by grouping entries in SQL and collecting the results in the scratch
 * table `saldo`. Each sum is built in a temporary table on a private connection, read into a list,
 * then written to `saldo` account by account, money in before money out. SaldoAnteriorConta begins
 * by running SaldoHistoricoConta and adds to the rows it leaves, so calling either one replaces
 * what `saldo` held. Failed statements are gathered in `ok` and end in a warning, while a figure
 * is still returned.
 */
#include "common/Saldos.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "common/RotinasSql.h"
#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <stdexcept>

namespace {

TFormProceda& Proceda() {
    if (!FormProceda) throw std::logic_error("FormProceda ainda não foi criado");
    return *FormProceda;
}

// A connection of its own with the shared settings: the work tables are
// temporary and stay private to it.
class ConexaoPrivada {
public:
    ConexaoPrivada() : c_(QStringLiteral("Saldo")) {
        CopiaConexaoRede(c_);
        c_.conecta();
    }
    Conexao& operator*() { return c_; }
    Conexao* operator->() { return &c_; }
    Conexao* ptr() { return &c_; }

private:
    Conexao c_;
};

// Drops and creates the work table `nome` with the grouped sums of `origem`.
// False when the create failed (logged by the executor).
bool CriaTabelaTrabalho(Conexao& c, const QString& nome, const QString& origem, const QString& condicao) {
    // A temporary table of this private connection: the drop only clears the
    // previous pass's, and the create below tells when it could not.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("drop temporary table if exists ") + nome, &c, false, false);
    // `condicao` goes in as it stands and must bring its own `where`. Entries of 10 and 15 for one
    // clienteconta become a single row of 25.
    return ExecutaSqlSemReplicacao(
        QStringLiteral("create temporary table ") + nome +
            QStringLiteral(" engine=InnoDB select clienteconta, SUM(valorreal) as valorreal from ") + origem + u' ' +
            condicao + QStringLiteral(" group by clienteconta"),
        &c, false, true);
}

// Every (account, amount) of the work table.
QList<QPair<QString, double>> Somas(Conexao& c, const QString& nome) {
    // The rows are copied out so that the query is gone before the callers start writing. With no
    // table to read the list is empty and their loops write nothing.
    QList<QPair<QString, double>> r;
    Consulta q(&c);
    q.setSql(QStringLiteral("select clienteconta,valorreal from ") + nome);
    if (!q.abre()) return r;
    for (q.primeiro(); !q.eof(); q.proximo())
        r.append({q.campo(0).comoTexto(), TextoParaFloat(q.campo(1).comoTexto())});
    return r;
}

// Decides between update and insert in the loops below, which keeps `saldo` at one row per
// account. The shared Tmp connection is opened here if it is not yet open.
bool SaldoTemConta(const QString& conta) {
    Conexao& tmp = Proceda().Tmp;
    if (!tmp.conectado()) tmp.conecta();
    Consulta q(&tmp);
    return AbreTabela(q, tmp, QStringLiteral("saldo"), QStringLiteral("clienteconta"), QStringLiteral("clienteconta"),
                      conta);
}

QString Valor(double v) { return Aspas(FloatSql(v)); }

// A statement of the balance's work tables that failed is logged (or shown)
// by the executor; the balance is then told to be incomplete, once.
void AvisaSaldoIncompleto() {
    Mensagem(UsuarioLogado + QStringLiteral(", o saldo não pôde ser calculado por inteiro; o valor mostrado pode "
                                            "estar incompleto."),
             QStringLiteral("Atenção"));
}

}  // namespace

// Both passes store positive sums; the outgoing columns are negated afterwards and added. With 100
// received and 30 paid the columns hold 100 and 30, then 100 and -30, and `saldo` becomes 70. The
// sign must change once, after both passes, because SaldoAnteriorConta builds on outgoing amounts
// that are already negative.
double SaldoHistoricoConta(const QString& conta, const QString& conciliado) {
    TFormProceda& p = Proceda();
    p.MostrarAvisoProcesso(QStringLiteral("Calculando Saldo de Histórico, Aguarde um Instante..."));
    ConexaoPrivada privada;
    bool ok = LimpaTabelaTmp(QStringLiteral("Saldo"), QStringLiteral("Tmp"));
    // Only the exact text "SIM" narrows the sums to reconciled entries; any other value, "sim"
    // included, counts them all.
    const bool sim = conciliado == QLatin1String("SIM");
    // Begins with " and", so it can only be appended to a condition that already has its `where`.
    const QString filtro = conta.isEmpty() ? QString() : QStringLiteral(" and clienteconta=") + Aspas(conta);
    const QString nome = NomeTabelaTmp();

    ok &=
        CriaTabelaTrabalho(*privada, nome, QStringLiteral("hstconta "),
                           (sim ? QStringLiteral(" where tipo=4 and conciliado='SIM' and TipoLancamento<>'DISTRIBUIDO'")
                                : QStringLiteral(" where tipo=4 and TipoLancamento<>'DISTRIBUIDO'")) +
                               filtro);
    // No SaldoTemConta here: the table has just been cleared and the grouping yields each account
    // once. Both incoming columns get the same sum, since `conciliado` has already chosen the
    // entries.
    for (const auto& [c, v] : Somas(*privada, nome)) {
        ok &= ExecutaSqlTmpLocal(
            QStringLiteral("insert into saldo (clienteconta,limite,lastro,entrada,saida,saidaconciliada,"
                           "saidanaoconciliada,saldo,SaldoRealComLimite,SaldoRealComLastro,"
                           "SaldoFuturoComLastro,SaldoFuturoComLimite,recebervencido,pagarvencido,"
                           "SaldoRealizado,saldonaoconciliado,entradaconciliada,entradanaoconciliada) "
                           "values (") +
                Aspas(c) + QStringLiteral(",'0','0','0','0','0','0','0','0','0','0','0','0','0','0','0',") + Valor(v) +
                u',' + Valor(v) + u')',
            false, true);
    }

    ok &= CriaTabelaTrabalho(
        *privada, nome, QStringLiteral("hstconta "),
        (sim ? QStringLiteral(" where (tipo=3 or tipo=6) and conciliado='SIM' and TipoLancamento<>'DISTRIBUIDO'")
             : QStringLiteral(" where (tipo=3 or tipo=6) and TipoLancamento<>'DISTRIBUIDO'")) +
            filtro);
    // An account with receipts already has its row and is updated. One with payments alone gets a
    // new row, whose zeros for the receipts keep the final addition free of nulls.
    for (const auto& [c, v] : Somas(*privada, nome)) {
        if (SaldoTemConta(c)) {
            ok &= ExecutaSqlTmpLocal(QStringLiteral("update saldo set saidaconciliada=") + Valor(v) +
                                         QStringLiteral(" where clienteconta=") + Aspas(c),
                                     true, true);
            ok &= ExecutaSqlTmpLocal(QStringLiteral("update saldo set saidanaoconciliada=") + Valor(v) +
                                         QStringLiteral(" where clienteconta=") + Aspas(c),
                                     true, true);
        } else {
            ok &= ExecutaSqlTmpLocal(
                QStringLiteral("insert into saldo (clienteconta,limite,lastro,entrada,saida,saldo,SaldoRealComLimite,"
                               "entradaconciliada,entradanaoconciliada,SaldoRealComLastro,SaldoFuturoComLastro,"
                               "SaldoFuturoComLimite,SaldoRealizado,saldonaoconciliado,saidaconciliada,"
                               "saidanaoconciliada) values (") +
                    Aspas(c) + QStringLiteral(",'0','0','0','0','0','0','0','0','0','0','0','0','0',") + Valor(v) +
                    u',' + Valor(v) + u')',
                true, true);
        }
    }
    // The connection is closed next, and its temporary table goes with it.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("drop temporary table if exists ") + nome, privada.ptr(), false,
                                  false);
    privada->desconecta();
    ok &= ExecutaSqlTmpLocal(
        QStringLiteral("update saldo set saidaconciliada=-1*saidaconciliada,saidanaoconciliada=-1*saidanaoconciliada"),
        false, true);
    ok &= ExecutaSqlTmpLocal(QStringLiteral("update saldo set saldo=entradaconciliada+saidaconciliada"), false, true);
    p.MostrarAvisoProcesso(QString());
    if (!ok) AvisaSaldoIncompleto();
    // Adds up the whole column. With a `conta` given, the table holds that account alone and the
    // total is its balance.
    return SomaCampo(QStringLiteral("saldo"), QStringLiteral("saldo"), QString(), QStringLiteral("tmp"));
}

// Adds the recpag entries to the archived rows, where money out is already negative. Archived 100
// and -30, with 50 received and 20 paid since, give 150 and -50, a balance of 100. The archived
// routine must therefore run first; its return value is not needed, only its rows.
double SaldoAnteriorConta(const QString& conta, const QString& data, const QString& conciliado) {
    SaldoHistoricoConta(conta, conciliado);
    TFormProceda& p = Proceda();
    // Stepping back one day leaves `data` itself out: "01/03/2024" gives 29/02/2024, which the <=
    // below still includes.
    const QString dia = DataParaTexto(TextoParaData(data).addDays(-1));
    p.MostrarAvisoProcesso(QStringLiteral("Calculando Saldo Anterior a Data de [ ") + dia +
                           QStringLiteral(" ] aguarde um Instante..."));
    const bool sim = conciliado == QLatin1String("SIM");
    const QString filtro = conta.isEmpty() ? QString() : QStringLiteral(" and clienteconta=") + Aspas(conta);
    const QString base = QStringLiteral(" where DataPagamento<=") + DataSql(dia) +
                         QStringLiteral(" and clienteconta<>'XXX-XXX-XXX-XXX'") +
                         (sim ? QStringLiteral(" and conciliado='SIM'") : QString());
    ConexaoPrivada privada;
    bool ok = true;
    const QString nome = NomeTabelaTmp();

    ok &= CriaTabelaTrabalho(*privada, nome, QStringLiteral("recpag "),
                             base + QStringLiteral(" and tipo=4 and TipoLancamento<>'DISTRIBUIDO'") + filtro);
    // The amount is added to what the archive left, not written over it. Without coalesce a null
    // column would stay null and swallow the amount.
    for (const auto& [c, v] : Somas(*privada, nome)) {
        // A negative sum (a refund larger than the takings) is written as it is.
        if (SaldoTemConta(c))
            ok &= ExecutaSqlTmpLocal(
                QStringLiteral("update saldo set entradaconciliada=coalesce(entradaconciliada,0)+") + Valor(v) +
                    QStringLiteral(",entradanaoconciliada=coalesce(entradanaoconciliada,0)+") + Valor(v) +
                    QStringLiteral(" where clienteconta=") + Aspas(c),
                true, true);
        else
            ok &= ExecutaSqlTmpLocal(
                QStringLiteral("insert into saldo (clienteconta,entradaconciliada,entradanaoconciliada) "
                               "VALUES (") +
                    Aspas(c) + u',' + Valor(v) + u',' + Valor(v) + u')',
                true, true);
    }

    ok &=
        CriaTabelaTrabalho(*privada, nome, QStringLiteral("recpag "),
                           base + QStringLiteral(" and (tipo=3 or tipo=6) and TipoLancamento<>'DISTRIBUIDO'") + filtro);
    for (const auto& [c, v] : Somas(*privada, nome)) {
        if (SaldoTemConta(c)) {
            // Negated to match the archived sign: -30 with a payment of 20 becomes -30 + -20, that
            // is -50.
            ok &= ExecutaSqlTmpLocal(QStringLiteral("update saldo set saidaconciliada=coalesce(saidaconciliada,0)+") +
                                         Valor(-v) +
                                         QStringLiteral(",saidanaoconciliada=coalesce(saidanaoconciliada,0)+") +
                                         Valor(-v) + QStringLiteral(" where clienteconta=") + Aspas(c),
                                     true, true);
        } else {
            ok &=
                ExecutaSqlTmpLocal(QStringLiteral("insert into saldo (clienteconta,saidaconciliada,saidanaoconciliada) "
                                                  "VALUES (") +
                                       Aspas(c) + u',' + Valor(-v) + u',' + Valor(-v) + u')',
                                   true, true);
        }
    }
    p.MostrarAvisoProcesso(QString());
    // The connection is closed next, and its temporary table goes with it.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("drop temporary table if exists ") + nome, privada.ptr(), false,
                                  false);
    privada->desconecta();
    // Rows inserted by the recpag passes name only one pair of columns, and the other pair may be
    // null. It must become 0 before any addition, since in SQL 40 + null is null and the account
    // would drop out of the total. Both %1 of the statement are filled by the one arg call.
    for (const char* coluna : {"entradaconciliada", "saidaconciliada", "saidanaoconciliada", "entradanaoconciliada"})
        ok &= ExecutaSqlTmpLocal(QStringLiteral("update saldo set %1=0 where %1 is null").arg(QLatin1String(coluna)),
                                 false, true);

    // For a single account the result comes from its one row and the columns that `sim` selects,
    // not from `saldo`, which is recalculated only on the path below. An account without entries
    // has no row and gives 0.
    if (!conta.isEmpty()) {
        Conexao& tmp = p.Tmp;
        Consulta q(&tmp);
        // This branch returns before the other warning is reached, so it gives its own.
        if (!ok) AvisaSaldoIncompleto();
        AbreSql(q, tmp, QStringLiteral("select * from saldo"), true);
        if (!q.ativo() || q.vazio()) return 0;
        const QString e = sim ? QStringLiteral("EntradaConciliada") : QStringLiteral("EntradaNaoConciliada");
        const QString s = sim ? QStringLiteral("SaidaConciliada") : QStringLiteral("SaidaNaoConciliada");
        return q.campo(e).comoReal() + q.campo(s).comoReal();
    }
    ok &= ExecutaSqlTmpLocal(sim ? QStringLiteral("update saldo set saldo=entradaconciliada+saidaconciliada")
                                 : QStringLiteral("update saldo set saldo=entradanaoconciliada+saidanaoconciliada"),
                             false, true);
    if (!ok) AvisaSaldoIncompleto();
    return SomaCampo(QStringLiteral("saldo"), QStringLiteral("saldo"), QString(), QStringLiteral("tmp"));
}
