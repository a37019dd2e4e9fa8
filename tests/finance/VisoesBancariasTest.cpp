// The bank views on the test server: the balance per account in the scratch
// table `saldo` and the statement lines with their running balance in
// `extrat`, read only from the shared tables.

#include "finance/AmbienteContas.h"

#include "finance/ExtratoBancario.h"
#include "finance/SaldoBancario.h"
#include "platform/sys/Apresentador.h"
#include "schema/EsquemaTemporarias.h"

#include <QHash>

namespace {

struct LinhaSaldo {
    double entrada, saida, realizado, conciliado, futuro, futuroLimite, receberVencido, pagarVencido, limite, lastro;
};

}  // namespace

class VisoesBancarias : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "hstconta"));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\saldo")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\extrat")));
        banco().executa(QStringLiteral(
            "alter table conta add empresa varchar(15), add limite double, add lastro double, add tipo char(1),"
            " add NumeroConta varchar(20), add NomeBanco varchar(25), add Agencia varchar(10)"));
        banco().executa(QStringLiteral("delete from conta"));
    }
    void conta(const char* nome, const char* empresa, double limite, double lastro, const char* tipo = "C",
               const char* ativa = "S") {
        banco().executa(QStringLiteral("insert into conta (ClienteConta,empresa,limite,lastro,tipo,ativa) values (") +
                        Aspas(QString::fromUtf8(nome)) + u',' + Aspas(QString::fromUtf8(empresa)) + u',' +
                        QString::number(limite) + u',' + QString::number(lastro) + u',' + Aspas(QString::fromUtf8(tipo)) +
                        u',' + Aspas(QString::fromUtf8(ativa)) + u')');
    }
    // An entry of `recpag` (or `hstconta`): settled on `pago` with `real`, or open due on `vence`.
    void lanca(const char* tipo, const char* contaNome, double previsto, double real, const char* vence,
               const char* pago, const char* conciliado = "NÃO", const char* tabela = "recpag",
               const char* documento = "", const char* historico = "") {
        banco().executa(QStringLiteral("insert into ") + QLatin1String(tabela) +
                        QStringLiteral(" (Empresa,Tipo,ClienteConta,ValorPrevisto,ValorReal,DaTaVencimento,DataPagamento,"
                                       "Conciliado,TipoLancamento,NumeroDocumento,Historico,FormaPagamento,CustoPrincipal)"
                                       " values ('MATRIZ',") +
                        Aspas(QString::fromUtf8(tipo)) + u',' + Aspas(QString::fromUtf8(contaNome)) + u',' +
                        QString::number(previsto) + u',' + QString::number(real) + u',' +
                        (*vence ? Aspas(QString::fromUtf8(vence)) : QStringLiteral("null")) + u',' +
                        (*pago ? Aspas(QString::fromUtf8(pago)) : QStringLiteral("null")) + u',' +
                        Aspas(QString::fromUtf8(conciliado)) + QStringLiteral(",'NORMAL',") +
                        Aspas(QString::fromUtf8(documento)) + u',' + Aspas(QString::fromUtf8(historico)) +
                        QStringLiteral(",'DINHEIRO','VENDAS')"));
    }
    QHash<QString, LinhaSaldo> saldo(ParametrosSaldo p) {
        if (p.inicio.isEmpty()) p.inicio = QStringLiteral("01/01/2024");
        if (p.fim.isEmpty()) p.fim = QStringLiteral("31/01/2024");
        EXPECT_TRUE(ProcessaSaldoNovo(p));
        QHash<QString, LinhaSaldo> r;
        const QStringList linhas = banco().consulta(QStringLiteral(
            "select concat_ws('|',clienteconta,coalesce(entrada,0),coalesce(saida,0),coalesce(saldorealizado,0),"
            "coalesce(saldo,0),coalesce(saldonaoconciliado,0),coalesce(saldofuturocomlimite,0),"
            "coalesce(recebervencido,0),coalesce(pagarvencido,0),coalesce(limite,0),coalesce(lastro,0)) from saldo"));
        for (const QString& l : linhas) {
            const QStringList c = l.split(u'|');
            r.insert(c[0], {c[1].toDouble(), c[2].toDouble(), c[3].toDouble(), c[4].toDouble(), c[5].toDouble(),
                            c[6].toDouble(), c[7].toDouble(), c[8].toDouble(), c[9].toDouble(), c[10].toDouble()});
        }
        return r;
    }
};

TEST_F(VisoesBancarias, BalanceListsActiveAndArchivedAccountsWithTheirColumnsAndATotal) {
    conta("BANCO", "MATRIZ", 1000, 50);
    conta("CAIXA", "MATRIZ", 0, 0);
    conta("VELHA", "MATRIZ", 500, 0, "C", "N");
    lanca("4", "BANCO", 0, 300, "", "2024-01-05", "SIM");
    lanca("4", "BANCO", 0, 200, "", "2024-01-06");
    lanca("3", "BANCO", 0, 120, "", "2024-01-07", "SIM");
    lanca("4", "BANCO", 0, 80, "", "2023-12-20", "SIM");              // before the period: only balances
    lanca("2", "BANCO", 40, 0, "2024-01-10", "");                       // open, overdue
    lanca("1", "BANCO", 15, 0, "2024-01-20", "");                       // open, overdue
    lanca("2", "BANCO", 99, 0, "2024-02-10", "");                       // after the end
    lanca("2", "BANCO", 33, 0, "2024-01-10", "", "");                   // neither SIM nor NÃO: no forecast
    lanca("4", "ARQUIVO", 0, 70, "", "2020-01-01", "NÃO", "hstconta");  // archived only
    lanca("3", "BANCO", 0, 10, "", "2020-01-01", "NÃO", "hstconta");
    lanca("4", "SOLTA", 0, 10, "", "2024-01-05");                       // neither in conta nor archived
    lanca("4", "VELHA", 0, 10, "", "2024-01-05");                       // inactive

    const auto s = saldo({});
    ASSERT_TRUE(s.contains(QStringLiteral("BANCO")));
    const LinhaSaldo& b = s[QStringLiteral("BANCO")];
    EXPECT_DOUBLE_EQ(b.entrada, 500);
    EXPECT_DOUBLE_EQ(b.saida, -120);
    EXPECT_DOUBLE_EQ(b.realizado, 300 + 200 + 80 - 120 - 10);
    EXPECT_DOUBLE_EQ(b.conciliado, 300 + 80 - 120 - 10);
    EXPECT_DOUBLE_EQ(b.futuro, b.realizado + 40 - 15);
    EXPECT_DOUBLE_EQ(b.futuroLimite, b.futuro + 1000);
    EXPECT_DOUBLE_EQ(b.receberVencido, 40);
    EXPECT_DOUBLE_EQ(b.pagarVencido, 15);
    EXPECT_TRUE(s.contains(QStringLiteral("ARQUIVO")));
    EXPECT_FALSE(s.contains(QStringLiteral("SOLTA")));
    EXPECT_FALSE(s.contains(QStringLiteral("VELHA")));
    EXPECT_FALSE(s.contains(QStringLiteral("CAIXA")));  // zero with limit, "Contas Zeradas" off
    ASSERT_TRUE(s.contains(ContaTotalSaldo));
    EXPECT_DOUBLE_EQ(s[ContaTotalSaldo].entrada, 500);
    EXPECT_DOUBLE_EQ(s[ContaTotalSaldo].futuro, b.futuro + 70);

    ParametrosSaldo zeradas;
    zeradas.contaZerada = true;
    EXPECT_TRUE(saldo(zeradas).contains(QStringLiteral("CAIXA")));
}

TEST_F(VisoesBancarias, BalanceCasesOfAccountKindPeriodAndCompany) {
    conta("BANCO", "MATRIZ", 1000, 50);
    conta("CAIXA", "FILIAL", 10, 5);
    conta("APLICA", "MATRIZ", 0, 0, "I");
    conta("SEMEMPRESA", "", 0, 0);
    lanca("4", "BANCO", 0, 300, "", "2024-01-05");
    lanca("4", "CAIXA", 0, 40, "", "2024-01-05");
    lanca("4", "APLICA", 0, 900, "", "2024-01-05");
    lanca("4", "SEMEMPRESA", 0, 7, "", "2024-01-05");
    lanca("3", "CAIXA", 0, 25, "", "2024-01-08");
    lanca("3", "CAIXA", 0, -25, "", "2024-01-09");  // a refund: the period's payments sum to 0

    {
        ParametrosSaldo p;
        p.conta = QStringLiteral("BANCO");
        const auto s = saldo(p);
        EXPECT_DOUBLE_EQ(s[QStringLiteral("BANCO")].entrada, 300);
        // The other accounts keep only their limit and lastro.
        ASSERT_TRUE(s.contains(QStringLiteral("CAIXA")));
        EXPECT_DOUBLE_EQ(s[QStringLiteral("CAIXA")].entrada, 0);
        EXPECT_DOUBLE_EQ(s[QStringLiteral("CAIXA")].futuroLimite, 10);
        EXPECT_DOUBLE_EQ(s[QStringLiteral("CAIXA")].lastro, 5);
    }
    {
        const auto s = saldo({});
        EXPECT_FALSE(s.contains(QStringLiteral("APLICA")));
        EXPECT_DOUBLE_EQ(s[QStringLiteral("CAIXA")].saida, 0);
        ParametrosSaldo p;
        p.investimento = true;
        EXPECT_DOUBLE_EQ(saldo(p)[QStringLiteral("APLICA")].entrada, 900);
    }
    {
        ParametrosSaldo p;
        p.inicio = QStringLiteral("01/02/2024");
        const auto s = saldo(p);
        EXPECT_DOUBLE_EQ(s[QStringLiteral("BANCO")].entrada, 0);
        EXPECT_DOUBLE_EQ(s[QStringLiteral("BANCO")].realizado, 300);
    }
    {
        ParametrosSaldo p;
        p.empresa = QStringLiteral(" ");
        const auto s = saldo(p);
        EXPECT_TRUE(s.contains(QStringLiteral("SEMEMPRESA")));
        EXPECT_FALSE(s.contains(QStringLiteral("BANCO")));
        EXPECT_FALSE(s.contains(QStringLiteral("CAIXA")));
        p.empresa = QStringLiteral("filial");
        const auto f = saldo(p);
        EXPECT_TRUE(f.contains(QStringLiteral("CAIXA")));
        EXPECT_FALSE(f.contains(QStringLiteral("BANCO")));
    }
    {
        ParametrosSaldo p;
        p.empresa = QStringLiteral("NENHUMA");
        const auto s = saldo(p);
        EXPECT_EQ(s.size(), 1);
        EXPECT_TRUE(s.contains(ContaTotalSaldo));
    }
}

// ---- the statement ------------------------------------------------------------------------------------

namespace {

ParametrosExtrato Extrato(ParametrosExtrato::Tipo tipo, const char* conta) {
    ParametrosExtrato p;
    p.tipo = tipo;
    p.conta = QString::fromUtf8(conta);
    p.inicio = QStringLiteral("01/01/2024");
    p.fim = QStringLiteral("31/01/2024");
    return p;
}

}  // namespace

TEST_F(VisoesBancarias, StatementKindsSelectTheirLinesAndRunTheBalance) {
    conta("BANCO", "MATRIZ", 1000, 0);
    banco().executa(QStringLiteral("update conta set NumeroConta='123-4',NomeBanco='ITAU',Agencia='0001' where ClienteConta='BANCO'"));
    lanca("4", "BANCO", 0, 100, "", "2023-12-31", "SIM");  // opening balance, reconciled
    lanca("4", "BANCO", 0, 50, "", "2023-12-30");          // opening balance, not reconciled
    lanca("4", "BANCO", 0, 300, "", "2024-01-05", "SIM", "recpag", "9");
    lanca("3", "BANCO", 0, 120, "", "2024-01-07", "NÃO", "recpag", "10");
    lanca("2", "BANCO", 40, 0, "2024-01-20", "");          // open, due in the period
    lanca("8", "BANCO", 0, 60, "", "2024-01-08", "SIM");    // lost funds: no amounts
    lanca("4", "BANCO", 0, 0, "", "2024-01-09", "SIM");     // settled at 0: never listed
    lanca("4", "OUTRA", 0, 999, "", "2024-01-05", "SIM");

    struct Caso {
        ParametrosExtrato::Tipo tipo;
        bool saldoConciliado;
        int linhas;
        double anterior, final;
    } casos[] = {
        {ParametrosExtrato::Tipo::Conciliado, true, 2, 100, 400},
        {ParametrosExtrato::Tipo::Realizado, true, 3, 100, 280},
        {ParametrosExtrato::Tipo::Realizado, false, 3, 150, 330},
        {ParametrosExtrato::Tipo::Futuro, false, 4, 150, 370},
    };
    for (const Caso& c : casos) {
        auto p = Extrato(c.tipo, "BANCO");
        p.saldoConciliado = c.saldoConciliado;
        const ResultadoExtrato r = GerarExtrato(p);
        ASSERT_TRUE(r.gerado);
        EXPECT_EQ(r.linhas, c.linhas) << int(c.tipo);
        EXPECT_DOUBLE_EQ(r.saldoAnterior, c.anterior) << int(c.tipo);
        EXPECT_DOUBLE_EQ(r.saldoFinal, c.final) << int(c.tipo);
        EXPECT_EQ(um(QStringLiteral("select count(*) from extrat")).toInt(), c.linhas);
    }
    // The future statement dates the open entry by its due date; the lost
    // funds line has no amounts and leaves the balance where it was.
    EXPECT_EQ(um(QStringLiteral("select date_format(data,'%d/%m/%Y') from extrat where entrada=40")), QStringLiteral("20/01/2024"));
    EXPECT_EQ(um(QStringLiteral("select concat(coalesce(entrada,'-'),'/',coalesce(saida,'-'),'/',saldo) from extrat"
                                " where data='2024-01-08'")),
              QStringLiteral("-/-/330.0000"));
    const ResultadoExtrato r = GerarExtrato(Extrato(ParametrosExtrato::Tipo::Conciliado, "BANCO"));
    EXPECT_EQ(SegundoTituloExtrato(QStringLiteral("BANCO"), r),
              QStringLiteral("Conta:BANCO  Número:123-4  Banco:ITAU  Agência:0001"));
    EXPECT_EQ(TerceiroTituloExtrato(Extrato(ParametrosExtrato::Tipo::Conciliado, "BANCO"), r),
              QStringLiteral("Período de 01/01/2024 até 31/01/2024  Limite = 1.000,00  Saldo em: 31/12/2023 = 100,00"));
}

// A thousand lines of 0,10 in and three hundred of 0,10 out: the running
// balance and the totals are the exact sums, which a double carried line by
// line misses by a few units in the last place.
TEST_F(VisoesBancarias, StatementBalanceOfManyCentsIsExact) {
    const auto linhas = [&](const char* tipo, int quantas, const char* dia) {
        banco().executa(QStringLiteral("insert into recpag (Empresa,Tipo,ClienteConta,ValorPrevisto,ValorReal,DataPagamento,"
                                       "Conciliado,TipoLancamento) select 'MATRIZ',") +
                        Aspas(QString::fromUtf8(tipo)) + QStringLiteral(",'BANCO',0,0.10,") + Aspas(QString::fromUtf8(dia)) +
                        QStringLiteral(",'SIM','NORMAL' from seq_1_to_") + QString::number(quantas));
    };
    linhas("4", 1000, "2024-01-05");
    linhas("3", 300, "2024-01-06");
    const ResultadoExtrato r = GerarExtrato(Extrato(ParametrosExtrato::Tipo::Conciliado, "BANCO"));
    ASSERT_TRUE(r.gerado);
    EXPECT_EQ(r.linhas, 1300);
    EXPECT_EQ(r.totalEntrada, 100.0);
    EXPECT_EQ(r.totalSaida, 30.0);
    EXPECT_EQ(r.saldoFinal, 70.0);
    EXPECT_EQ(um(QStringLiteral("select concat(min(saldo),'|',max(saldo)) from extrat where data='2024-01-06'")),
              QStringLiteral("70.0000|99.9000"));
}

TEST_F(VisoesBancarias, StatementEdgeCases) {
    lanca("4", "", 0, 25, "", "2024-01-05", "SIM");
    lanca("4", "BANCO", 0, 1, "", "2024-01-05", "SIM", "recpag", "9");
    lanca("4", "BANCO", 0, 2, "", "2024-01-04", "SIM", "recpag", "10");
    lanca("4", "BANCO", 0, 3, "", "2024-01-03", "SIM", "recpag", "100");
    lanca("4", "BANCO", 0, 70, "", "2023-05-03", "SIM");

    // The blank item of the account list is an account: the entries without one.
    const ResultadoExtrato branco = GerarExtrato(Extrato(ParametrosExtrato::Tipo::Conciliado, " "));
    ASSERT_TRUE(branco.gerado);
    EXPECT_EQ(branco.linhas, 1);
    EXPECT_DOUBLE_EQ(branco.totalEntrada, 25);

    // Cheque numbers in the order of their text.
    auto p = Extrato(ParametrosExtrato::Tipo::Conciliado, "BANCO");
    p.porCheque = true;
    ASSERT_TRUE(GerarExtrato(p).gerado);
    EXPECT_EQ(banco().consulta(QStringLiteral("select numerodocumento from extrat order by saldo")),
              (QStringList{QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("9")}));

    // Without lines: the closing balance is the opening one; an account
    // without a register row has no second title and limit 0.
    auto vazio = Extrato(ParametrosExtrato::Tipo::Conciliado, "BANCO");
    vazio.inicio = QStringLiteral("01/06/2024");
    vazio.fim = QStringLiteral("30/06/2024");
    const ResultadoExtrato r = GerarExtrato(vazio);
    EXPECT_EQ(r.linhas, 0);
    EXPECT_DOUBLE_EQ(r.saldoAnterior, 76);
    EXPECT_DOUBLE_EQ(r.saldoFinal, 76);
    EXPECT_TRUE(SegundoTituloExtrato(QStringLiteral("BANCO"), r).isEmpty());
    EXPECT_TRUE(TerceiroTituloExtrato(vazio, r).endsWith(QStringLiteral("Limite = 0,00  Saldo em: 31/05/2024 = 76,00")));

    // No account chosen: refused before anything is built.
    const ResultadoExtrato semConta = GerarExtrato(Extrato(ParametrosExtrato::Tipo::Conciliado, ""));
    EXPECT_FALSE(semConta.gerado);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Informe a Conta para Extrato !!!")));
}

// A line or a balance the scratch tables refuse: the view is not handed on as
// whole, and the user is told once (the executor only logs these writes).
TEST_F(VisoesBancarias, RefusedScratchWriteIsToldNotShownAsComplete) {
    conta("BANCO", "MATRIZ", 0, 0);
    lanca("4", "BANCO", 0, 300, "", "2024-01-05", "SIM", "recpag", "9");
    lanca("3", "BANCO", 0, 120, "", "2024-01-07", "SIM", "recpag", "10");
    const struct {
        const char* nome;
        const char* gatilho;
        bool extrato;
        const char* aviso;
    } casos[] = {
        {"statement line", "before insert on extrat", true, "o extrato não pôde ser gerado por inteiro"},
        {"running balance", "before update on extrat", true, "o extrato não pôde ser gerado por inteiro"},
        {"account balance", "before update on saldo", false, "o saldo não pôde ser calculado por inteiro"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        apresentador_.limpa();
        banco().executa(QStringLiteral("create trigger recusa_rascunho ") + QLatin1String(c.gatilho) +
                        QStringLiteral(" for each row signal sqlstate '45000' set message_text='recusada'"));
        if (c.extrato)
            EXPECT_FALSE(GerarExtrato(Extrato(ParametrosExtrato::Tipo::Conciliado, "BANCO")).gerado);
        else {
            ParametrosSaldo p;
            p.inicio = QStringLiteral("01/01/2024");
            p.fim = QStringLiteral("31/01/2024");
            EXPECT_FALSE(ProcessaSaldoNovo(p));
        }
        EXPECT_TRUE(apresentador_.algumContem(QString::fromUtf8(c.aviso)))
            << apresentador_.textos().join(u'|').toStdString();
        banco().executa(QStringLiteral("drop trigger recusa_rascunho"));
    }
    // Nothing refused: the same views are whole and nothing is told.
    apresentador_.limpa();
    EXPECT_TRUE(GerarExtrato(Extrato(ParametrosExtrato::Tipo::Conciliado, "BANCO")).gerado);
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("por inteiro")));
}
