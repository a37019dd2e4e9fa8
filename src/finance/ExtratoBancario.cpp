/*
 * Builds a bank statement in two passes over the scratch table extrat. The first pass copies the
 * account's entries from recpag on the shared connection, turning each into an incoming or
 * outgoing amount with a date. The second reads extrat back in print order and writes the running
 * balance to each row, starting from the opening balance. GerarExtrato returns the totals and the
 * account's data in ResultadoExtrato, which the second and third titles are then made from, so it
 * has to run before them.
 */
#include "finance/ExtratoBancario.h"

#include "core/Dinheiro.h"

#include "common/Saldos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/MascaraNumerica.h"

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }
Conexao& Tmp() {
    Conexao& t = FormProceda->Tmp;
    // The scratch connection is opened on first use, so the functions here can ask for it without
    // a connect step of their own.
    if (!t.conectado()) t.conecta();
    return t;
}

QString Valor(double v) { return FormataValorMascara(v, QStringLiteral("#,##0.00")); }

// A statement of the scratch table failed (logged by the executor): the
// statement is not shown with lines or balances missing.
ResultadoExtrato FalhaExtrato(ResultadoExtrato& r) {
    // Rows already written stay in extrat, and fields such as saldoAnterior and linhas keep their
    // values, so a caller has to go by gerado before it prints.
    Mensagem(UsuarioLogado + QStringLiteral(", o extrato não pôde ser gerado por inteiro."), QStringLiteral("Atenção"));
    r.gerado = false;
    return r;
}

}  // namespace

QString TituloExtrato(ParametrosExtrato::Tipo tipo) {
    switch (tipo) {
    case ParametrosExtrato::Tipo::Conciliado: return QStringLiteral("Extrato Bancário Conciliado");
    case ParametrosExtrato::Tipo::Realizado: return QStringLiteral("Extrato Bancário Realizado");
    case ParametrosExtrato::Tipo::Futuro: return QStringLiteral("Extrato Bancário Futuro");
    }
    // Reached only by a value outside the enum, which gets an empty title.
    return {};
}

QString SegundoTituloExtrato(const QString& conta, const ResultadoExtrato& r) {
    // Without a row in conta there is no number, bank or agency, so the whole line is dropped
    // instead of showing labels with nothing after them.
    if (!r.contaCadastrada) return {};
    return QStringLiteral("Conta:") + conta + QStringLiteral("  Número:") + r.numeroConta + QStringLiteral("  Banco:") +
           r.nomeBanco + QStringLiteral("  Agência:") + r.agencia;
}

QString TerceiroTituloExtrato(const ParametrosExtrato& p, const ResultadoExtrato& r) {
    // The opening balance belongs to the day before the period, also across a month's end: a start
    // of "01/03/2023" is shown as a balance of "28/02/2023".
    const QString vespera = DataParaTexto(TextoParaData(p.inicio).addDays(-1));
    return QStringLiteral("Período de ") + p.inicio + QStringLiteral(" até ") + p.fim + QStringLiteral("  Limite = ") +
           Valor(r.limite) + QStringLiteral("  Saldo em: ") + vespera + QStringLiteral(" = ") + Valor(r.saldoAnterior);
}

ResultadoExtrato GerarExtrato(const ParametrosExtrato& p) {
    ResultadoExtrato r;
    ValidaData(p.inicio, QStringLiteral("a data Início"));
    ValidaData(p.fim, QStringLiteral("a data Fim"));
    // The text is not trimmed before this test, because an account named by a single blank must
    // pass; only a text of no length is refused.
    if (p.conta.isEmpty()) {
        Mensagem(QStringLiteral("Informe a Conta para Extrato !!!"), QStringLiteral("Atenção"));
        return r;
    }
    if (TabelaVazia(QStringLiteral("recpag"))) {
        Mensagem(QStringLiteral("Nada a Processar !!!"), QStringLiteral("Atenção"));
        return r;
    }
    {
        Consulta q(&Tmp());
        AbreSql(q, Tmp(), QStringLiteral("select * from extrat limit 0,0"));
    }
    // Told by LimpaTabelaTmp: a statement over another's rows is none.
    if (!LimpaTabelaTmp(QStringLiteral("extrat"), QStringLiteral("Tmp"))) return r;
    {
        Consulta c(&Rede());
        if (AbreSql(c, Rede(), QStringLiteral("select * from conta where ClienteConta=") + Aspas(p.conta)) && c.ativo() &&
            !c.vazio()) {
            // A column that the conta table lacks reads as empty text, so the statement still
            // comes out without that detail.
            const auto texto = [&](const char* n) {
                const Campo f = c.campoSeExiste(QString::fromLatin1(n));
                return f.valido() ? f.comoTexto() : QString();
            };
            // An account missing from conta is no refusal: the statement goes on with a limit of 0
            // and contaCadastrada left false.
            r.contaCadastrada = true;
            const Campo limite = c.campoSeExiste(u"limite");
            r.limite = limite.valido() ? limite.comoReal() : 0;
            r.numeroConta = texto("numeroconta");
            r.nomeBanco = texto("nomebanco");
            r.agencia = texto("agencia");
        }
    }

    // The opening balance follows saldoConciliado and not tipo, so a realised statement can still
    // start from a reconciled balance.
    r.saldoAnterior = SaldoAnteriorConta(p.conta, p.inicio, p.saldoConciliado ? QStringLiteral("SIM") : QStringLiteral("NÃO"));

    const QString inicio = DataSql(p.inicio), fim = DataSql(p.fim);
    QString condicao;
    // Settled entries are picked by payment date with both ends of the period included; the
    // reconciled statement is the same set narrowed by one more condition.
    switch (p.tipo) {
    case ParametrosExtrato::Tipo::Conciliado:
    case ParametrosExtrato::Tipo::Realizado:
        condicao = QStringLiteral("DataPagamento>=") + inicio + QStringLiteral(" and DataPagamento<=") + fim +
                   QStringLiteral(" and DataPagamento is not null and ValorReal>0");
        if (p.tipo == ParametrosExtrato::Tipo::Conciliado) condicao += QStringLiteral(" and Conciliado='SIM'");
        break;
    case ParametrosExtrato::Tipo::Futuro:
        // The outer parentheses matter: this text is joined by "and" to the account condition, and
        // without them the "or" would let in entries of other accounts. For a period of 01/03 to
        // 31/03, an entry due on 20/02 and paid on 05/03 comes in by the first half, and an unpaid
        // one due on 10/03 by the second.
        condicao = QStringLiteral("((DataPagamento>=") + inicio + QStringLiteral(" and DataPagamento<=") + fim +
                   QStringLiteral(" and ValorReal>0) or (DataVencimento>=") + inicio +
                   QStringLiteral(" and DataVencimento<=") + fim + QStringLiteral(" and DataPagamento is Null))");
        break;
    }
    Consulta q(&Rede());
    const QString sql = QStringLiteral("select empresa,tipo,DataPagamento,DataVencimento,ValorReal,ValorPrevisto,"
                                       "conciliado,custoprincipal,custosecundario,historico,formapagamento,"
                                       "numerodocumento from recpag where TipoLancamento<>'DISTRIBUIDO' and Tipo<>'0'"
                                       " and ClienteConta=") +
                        Aspas(p.conta) + QStringLiteral(" and ") + condicao;
    if (AbreSql(q, Rede(), sql) && q.ativo()) {
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QString tipo = q.campo(u"tipo").comoTexto().trimmed();
            const double real = q.campo(u"ValorReal").comoReal(), previsto = q.campo(u"ValorPrevisto").comoReal();
            // These go into the insert as the bare SQL word, so the side that does not apply is
            // stored as null and not as 0.
            QString entrada = QStringLiteral("null"), saida = QStringLiteral("null");
            double valor = 0;
            // Types 1, 2 and 5 take the expected value and types 3, 4 and 6 the paid one; 2 and 4
            // are incoming, the rest outgoing. A type 3 entry paid at 150 gives SAIDA 150 and
            // valor -150. Any other type is still inserted, with both sides null and valor 0.
            if (tipo == u"1" || tipo == u"5") { saida = FloatSql(previsto); valor = -previsto; }
            else if (tipo == u"2") { entrada = FloatSql(previsto); valor = previsto; }
            else if (tipo == u"3" || tipo == u"6") { saida = FloatSql(real); valor = -real; }
            else if (tipo == u"4") { entrada = FloatSql(real); valor = real; }
            // A paid entry is dated by its payment and an open one by its due date; this single
            // date is what the statement is later sorted by.
            const QDate data = real > 0 ? q.campo(u"DataPagamento").comoData() : q.campo(u"DataVencimento").comoData();
            // The payment form is appended first and the whole is cut to 70 characters in the
            // insert, so a history of 66 characters keeps only " [Fo" of it.
            const QString historico = q.campo(u"historico").comoTexto() + QStringLiteral(" [Forma=") +
                                      q.campo(u"formapagamento").comoTexto() + u']';
            if (!ExecutaSqlTmpLocal(
                    QStringLiteral(
                        "insert into extrat (DATA,empresa,custoprincipal,custosecundario,historico,numerodocumento,"
                        "conciliado,ENTRADA,SAIDA,valor) values (") +
                        DataSql(DataParaTexto(data)) + u',' + Aspas(q.campo(u"empresa").comoTexto()) + u',' +
                        Aspas(q.campo(u"custoprincipal").comoTexto()) + u',' +
                        Aspas(q.campo(u"custosecundario").comoTexto()) + u',' + Aspas(historico.left(70)) + u',' +
                        Aspas(q.campo(u"numerodocumento").comoTexto()) + u',' +
                        Aspas(q.campo(u"conciliado").comoTexto()) + u',' + entrada + u',' + saida + u',' +
                        FloatSql(valor) + u')',
                    false, true))
                return FalhaExtrato(r);
        }
    }

    // The running balance in the order the statement prints, carried in
    // money: a long statement of cents in double drifts off the cent.
    Dinheiro saldo = Dinheiro::deDouble(r.saldoAnterior), totalEntrada, totalSaida;
    Consulta e(&Tmp());
    // The order here must be the printed one, or the balances would not follow from line to line.
    // recno settles ties, so entries of one day keep a fixed order.
    if (AbreSql(e, Tmp(), p.porCheque ? QStringLiteral("select * from extrat order by NumeroDocumento, recno")
                                      : QStringLiteral("select * from extrat order by data, recno")) &&
        e.ativo()) {
        for (e.primeiro(); !e.eof(); e.proximo()) {
            const Dinheiro entrada = Dinheiro::deDouble(e.campo(u"ENTRADA").comoReal()),
                           saida = Dinheiro::deDouble(e.campo(u"SAIDA").comoReal());
            // With an opening balance of 100.00, a line with 50.00 in and one with 30.00 out store
            // 150.00 and then 120.00.
            saldo = saldo + entrada - saida;
            totalEntrada += entrada;
            totalSaida += saida;
            ++r.linhas;
            if (!ExecutaSqlTmpLocal(QStringLiteral("update extrat set SALDO=") + saldo.textoSql() +
                                        QStringLiteral(" where recno=") + Aspas(e.campo(u"recno").comoTexto()),
                                    false, true))
                return FalhaExtrato(r);
        }
    }
    // With no lines in the period the final balance equals the opening one, both totals are 0 and
    // the statement still counts as generated.
    r.saldoFinal = saldo.paraDouble();
    r.totalEntrada = totalEntrada.paraDouble();
    r.totalSaida = totalSaida.paraDouble();
    r.gerado = true;
    return r;
}
