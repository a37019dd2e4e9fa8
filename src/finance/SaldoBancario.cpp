/*
 * Rebuilds the scratch table `saldo`, one row per bank account, and closes it with a total row.
 * The order is fixed: opening figures from the archive, a row for each active account, the ten
 * sums over `recpag`, a finishing pass that turns them into balances and drops unwanted rows, then
 * the total. Money going out is stored with a minus sign, except in `pagarvencido`, so the
 * finishing pass only adds. `Somas` holds what differs between the sums, and the map `contas`
 * carries limit, lastro and filter fields from the account pass to the finishing pass.
 */
#include "finance/SaldoBancario.h"

#include "common/Saldos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QHash>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }
// Connects the scratch database on demand, so code here should reach it through this function and
// not through `FormProceda->Tmp` directly.
Conexao& Tmp() {
    Conexao& t = FormProceda->Tmp;
    if (!t.conectado()) t.conecta();
    return t;
}

struct Soma {
    // The entries summed, the date condition, the summed column and the
    // update of the account's row (%1 the sum).
    const char* entradas;
    bool porVencimento;  // datavencimento up to the end (else datapagamento)
    bool noPeriodo;      // from the start to the end, both included
    bool vencido;        // and before today
    const char* coluna;
    const char* atualiza;
    // A sum that is not above zero is skipped and the column keeps the value it had. Only the
    // `saida` row of the table asks for this.
    bool soPositiva;
};

// The ten sums, in the order the balance has always been built.
const Soma Somas[] = {
    {"(tipo=2 or tipo=4)", false, true, false, "valorreal", "entrada=%1", false},
    {"(tipo=1 or tipo=3 or tipo=5 or tipo=6)", false, true, false, "valorreal", "saida=-%1", true},
    {"(tipo=1 or tipo=3 or tipo=5 or tipo=6) and conciliado='SIM'", false, false, false, "valorreal",
     "saidaconciliada=coalesce(saidaconciliada,0)-%1", false},
    {"(tipo=2 or tipo=4) and conciliado='SIM'", false, false, false, "valorreal",
     "entradaconciliada=coalesce(entradaconciliada,0)+%1", false},
    {"(tipo=1 or tipo=3 or tipo=5 or tipo=6)", false, false, false, "valorreal",
     "saidanaoconciliada=coalesce(saidanaoconciliada,0)-%1", false},
    {"(tipo=2 or tipo=4)", false, false, false, "valorreal", "entradanaoconciliada=coalesce(entradanaoconciliada,0)+%1",
     false},
    {"tipo=2 and Conciliado='NÃO'", true, false, false, "valorprevisto",
     "saldonaoconciliado=coalesce(saldonaoconciliado,0)+%1", false},
    {"(tipo=1 or tipo=5) and Conciliado='NÃO'", true, false, false, "valorprevisto",
     "saldonaoconciliado=coalesce(saldonaoconciliado,0)-%1", false},
    {"tipo=2 and Conciliado='NÃO'", true, false, true, "valorprevisto",
     "recebervencido=coalesce(recebervencido,0)+%1", false},
    {"(tipo=1 or tipo=5) and Conciliado='NÃO'", true, false, true, "valorprevisto",
     "pagarvencido=coalesce(pagarvencido,0)+%1", false},
};

// What the finishing pass needs to know of an account, kept under its trimmed upper-case name so
// that spacing and case do not split one account in two.
struct Conta {
    double limite = 0, lastro = 0;
    QString tipo, ativa, empresa;
};

double Num(const Consulta& q, const char* campo) { return q.campo(QString::fromLatin1(campo)).comoReal(); }

}  // namespace

bool ProcessaSaldoNovo(const ParametrosSaldo& p, const std::function<void(int)>& etapa) {
    // A statement of the scratch table that failed is logged by the
    // executor; the user is told once, at the end, that the balances shown
    // are not to be trusted.
    bool falhou = false;
    // A failed write does not stop the run: the later statements still go out, and `falhou` stays
    // set until the message and the return value at the end.
    const auto grava = [&](const QString& sql, bool mostra, bool registra) {
        if (!ExecutaSqlTmpLocal(sql, mostra, registra)) falhou = true;
    };
    int passo = 0;
    // The steps heard are 1 after the scratch table is ready, 2 after the account rows, 3 to 12
    // after the ten sums and 13 after the finishing pass; a closing 0 follows the total row.
    const auto avanca = [&] {
        ++passo;
        if (etapa) etapa(passo);
    };
    {
        // The database layer declares the scratch table when it is missing.
        Consulta q(&Tmp());
        AbreSql(q, Tmp(), QStringLiteral("select * from saldo limit 0,0"));
    }
    const QString conta = p.conta.trimmed().isEmpty() ? QString() : p.conta;
    // Begins with " and " because it is appended to a where clause that already has conditions.
    // The name goes in as given, untrimmed; only a wholly blank one means every account.
    const QString condicaoConta = conta.isEmpty() ? QString() : QStringLiteral(" and ClienteConta=") + Aspas(conta);
    avanca();

    // Opening balance from the archive, whatever its reconciliation: the rows
    // are what is wanted, and a failure to fill them is told by the routine.
    static_cast<void>(SaldoHistoricoConta(conta, QStringLiteral("NÃO")));

    // Every active account gets its row, whether or not one was chosen.
    QHash<QString, Conta> contas;
    {
        Consulta c(&Rede());
        if (AbreSql(c, Rede(), QStringLiteral("select * from conta")) && c.ativo()) {
            for (c.primeiro(); !c.eof(); c.proximo()) {
                Conta k;
                // A column the table does not have reads as empty text, or as zero in `real`
                // below. Without an `ativa` column, for instance, no account equals "N" and each
                // counts as active.
                const auto texto = [&](const char* n) {
                    const Campo f = c.campoSeExiste(QString::fromLatin1(n));
                    return f.valido() ? f.comoTexto() : QString();
                };
                const auto real = [&](const char* n) {
                    const Campo f = c.campoSeExiste(QString::fromLatin1(n));
                    return f.valido() ? f.comoReal() : 0.0;
                };
                k.limite = real("limite");
                k.lastro = real("lastro");
                k.tipo = texto("tipo");
                k.ativa = texto("ativa");
                k.empresa = texto("empresa");
                const QString nome = texto("clienteconta");
                // The first row of a name is the one a look-up finds.
                if (!contas.contains(Maiusculo(nome.trimmed()))) contas.insert(Maiusculo(nome.trimmed()), k);
                // The account is put in `contas` before this test on purpose: the finishing pass
                // must find an inactive account there to delete a row the archive may have left
                // for it.
                if (k.ativa == u"N") continue;
                Consulta s(&Tmp());
                const bool existe = AbreSql(s, Tmp(), QStringLiteral("select clienteconta from saldo where clienteconta=") +
                                                          Aspas(nome)) &&
                                    s.ativo() && !s.vazio();
                // An existing row keeps the opening figures it already holds and only takes the
                // limit and the lastro. A new one starts with its 15 amount columns at 0.00, which
                // must match the columns named after `lastro` in the insert.
                if (existe)
                    grava(QStringLiteral("update saldo set limite=") + Aspas(FloatSql(k.limite)) +
                              QStringLiteral(",lastro=") + Aspas(FloatSql(k.lastro)) +
                              QStringLiteral(" where clienteconta=") + Aspas(nome),
                          false, true);
                else
                    grava(QStringLiteral(
                              "insert into saldo (clienteconta,empresa,limite,lastro,entrada,saida,"
                              "saidaconciliada,entradaconciliada,saidanaoconciliada,entradanaoconciliada,saldo,"
                              "SaldoRealComLimite,SaldoRealComLastro,recebervencido,pagarvencido,"
                              "SaldoFuturoComLastro,SaldoFuturoComLimite,SaldoRealizado,saldonaoconciliado) "
                              "VALUES (") +
                              Aspas(nome) + u',' + Aspas(k.empresa) + u',' + Aspas(FloatSql(k.limite)) + u',' +
                              Aspas(FloatSql(k.lastro)) + QStringLiteral(",'0.00'").repeated(15) + u')',
                          false, true);
            }
        }
    }
    avanca();

    // These texts go into the statements as DataSql returns them, while names and amounts written
    // to a row pass through Aspas.
    const QString inicio = DataSql(p.inicio), fim = DataSql(p.fim), hoje = DataSql(DataParaTexto(DataHoje));
    for (const Soma& s : Somas) {
        QString data;
        const QString coluna = s.porVencimento ? QStringLiteral("datavencimento") : QStringLiteral("DataPagamento");
        // Only the first two sums have a lower bound. The others take whatever lies on or before
        // the end date, so a period of 01/03 to 31/03 also counts a February payment in the
        // balances but not in `entrada`.
        if (s.noPeriodo) data = coluna + QStringLiteral(">=") + inicio + QStringLiteral(" and ");
        data += coluna + QStringLiteral("<=") + fim;
        // Strictly before today: with an end of 31/03 and today 15/03, an item due on the 14th is
        // overdue and one due on the 15th is not.
        if (s.vencido) data += QStringLiteral(" and ") + coluna + u'<' + hoje;
        Consulta q(&Rede());
        // The condition is decoded as UTF-8 because some hold 'NÃO'; read as Latin-1 the letter
        // would be garbled and the comparison would match nothing. The column names are plain
        // ASCII.
        const QString sql = QStringLiteral("select clienteconta, SUM(") + QLatin1String(s.coluna) +
                            QStringLiteral(") as valor from recpag where ") + QString::fromUtf8(s.entradas) +
                            QStringLiteral(" and ") + data + QStringLiteral(" and TipoLancamento<>'DISTRIBUIDO'") +
                            condicaoConta + QStringLiteral(" group by clienteconta");
        if (AbreSql(q, Rede(), sql) && q.ativo()) {
            for (q.primeiro(); !q.eof(); q.proximo()) {
                const double v = q.campo(u"valor").comoReal();
                if (s.soPositiva && !(v > 0)) continue;
                // Updates only, never inserts: entries of an account without a row in `saldo`,
                // such as an inactive one, change nothing. The coalesce in the accumulating
                // updates makes a null column count as zero, since null plus a number is null.
                grava(QStringLiteral("update saldo set ") + QString::fromLatin1(s.atualiza).arg(FloatSql(v)) +
                          QStringLiteral(" where clienteconta=") + Aspas(q.campo(0).comoTexto()),
                      false, true);
            }
        }
        avanca();
    }

    // The finishing pass: balances, limit and lastro, and the rows the
    // choice of company, activity and kind leaves out.
    {
        Consulta q(&Tmp());
        if (AbreSql(q, Tmp(), QStringLiteral("select * from saldo order by clienteconta")) && q.ativo()) {
            for (q.primeiro(); !q.eof(); q.proximo()) {
                const QString recno = q.campo(u"recno").comoTexto();
                const QString nome = q.campo(u"clienteconta").comoTexto();
                // Outflows are already negative here. With 1000 in and -300 out reconciled,
                // `saldo` is 700; with 1500 and -600 in the sums that ignore reconciliation,
                // `realizado` is 900; an open forecast of 200 makes `futuro` 1100. A limit of 500
                // then gives 1200 and 1600 in the two columns with limit.
                const double saldo = Num(q, "entradaconciliada") + Num(q, "saidaconciliada");
                const double realizado = Num(q, "entradanaoconciliada") + Num(q, "saidanaoconciliada");
                const double futuro = Num(q, "saldonaoconciliado") + realizado;
                double limite = 0, lastro = 0;
                const auto k = contas.constFind(Maiusculo(nome.trimmed()));
                // A row whose name is not in `conta` passes no filter: it stays, with limit and
                // lastro zero.
                if (k != contas.cend()) {
                    bool apaga = false;
                    // Both sides are trimmed but the emptiness test is not, so a single blank in
                    // `p.empresa` switches the filter on and matches accounts whose company is
                    // blank.
                    if (!p.empresa.isEmpty() && Maiusculo(k->empresa.trimmed()) != Maiusculo(p.empresa.trimmed()))
                        apaga = true;
                    else if (k->ativa == u"N")
                        apaga = true;
                    else if ((k->tipo == u"I" || k->tipo == u"S") && !p.investimento)
                        apaga = true;
                    if (apaga) {
                        grava(QStringLiteral("delete from saldo where recno=") + Aspas(recno), false, true);
                        continue;
                    }
                    limite = k->limite;
                    lastro = k->lastro;
                }
                // `saldonaoconciliado` changes meaning here: it held the open forecast and now
                // receives the forecast plus the realised balance. Running this pass twice over
                // the same rows would add the realised part twice. The row is addressed by
                // `recno`, not by name.
                grava(QStringLiteral("update saldo set saldo=") + Aspas(FloatSql(saldo)) +
                          QStringLiteral(",saldorealizado=") + Aspas(FloatSql(realizado)) +
                          QStringLiteral(",saldonaoconciliado=") + Aspas(FloatSql(futuro)) +
                          QStringLiteral(",saldorealcomlimite=") + Aspas(FloatSql(saldo + limite)) +
                          QStringLiteral(",saldofuturocomlimite=") + Aspas(FloatSql(futuro + limite)) +
                          QStringLiteral(",saldorealcomlastro=") + Aspas(FloatSql(saldo + lastro)) +
                          QStringLiteral(",saldofuturocomlastro=") + Aspas(FloatSql(futuro + lastro)) +
                          QStringLiteral(" where recno=") + Aspas(recno),
                      false, true);
            }
        }
    }
    avanca();

    // The placeholder account of entries moved away by a payment distribution.
    grava(QStringLiteral("delete from saldo where clienteconta='XXX-XXX-XXX-XXX'"), false, true);
    // Comes before the total so that the removed rows do not count in it. The test includes the
    // limit: a forecast of -500 with a limit of 500 is dropped, while a forecast of zero with that
    // limit stays.
    if (!p.contaZerada)
        grava(QStringLiteral("delete from saldo where saldofuturocomlimite=0 or saldofuturocomlimite is null "
                             "or clienteconta=' ' or clienteconta is null"),
              false, true);

    // The total row sorts after every account and is there even over none.
    QStringList colunas, somas;
    // One list feeds both the insert columns and the sums, so the two keep the same order. Limit
    // and lastro are not totalled themselves, only the balances that contain them. The coalesce
    // turns the null that SUM gives over no rows into zero.
    for (const char* c : {"entrada", "Saida", "EntradaConciliada", "SaidaConciliada", "SaldoNaoConciliado",
                          "SaldoRealizado", "SaldoFuturoComLimite", "SaldoRealComLimite", "Saldo", "recebervencido",
                          "pagarvencido", "SaldoRealcomLastro", "SaldoFuturocomLastro"}) {
        colunas << QString::fromLatin1(c);
        somas << QStringLiteral("coalesce(sum(%1),0)").arg(QLatin1String(c));
    }
    grava(QStringLiteral("insert into saldo (clienteconta,") + colunas.join(u',') + QStringLiteral(") select ") +
              Aspas(ContaTotalSaldo) + u',' + somas.join(u',') + QStringLiteral(" from saldo"),
          false, true);
    if (falhou)
        Mensagem(UsuarioLogado + QStringLiteral(", o saldo não pôde ser calculado por inteiro; os valores mostrados "
                                                "podem estar incompletos."),
                 QStringLiteral("Atenção"));
    // Sent after a failure too, so the listener hears the end of the run either way.
    if (etapa) etapa(0);
    return !falhou;
}
