// The settlement counter without its window: the corrected value, the
// discount rule, the branch a settlement takes, and on the test server the
// postings themselves — full, card, partial, discount, prorogation,
// distribution — each addressing its item by recno, and undone whole when a
// statement fails in the middle.

#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "customers/BaixaVida.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaTemporarias.h"

namespace {

// Checks the settlement rules as plain calculations and then the postings they lead to in recpag
// and caixa. A request carries the item's recno, the amounts and the dates; RamoDaBaixa picks the
// branch from them, PostaBaixa writes it, and Distribui replaces or closes items by a list of
// payment lines. The database fixtures insert open items of tipo 2 and read the rows back as
// joined text, where tipo 4 is a settled item. Today is fixed at 20 May 2024, so the expected
// dates can be worked out by hand.
Dinheiro Din(double v) { return Dinheiro::deDouble(v); }
Decimal10 Pct(double v) { return Decimal10::deDouble(v); }

// Fine and interest are percentages of the value, interest being simple and per day late. On 100
// with a 2% fine and 0.1% a day, ten days late gives 100 + 2 + 1 = 103. At 1% a day without a fine
// it gives 110.
TEST(BaixaVidaRegras, CorrectedValueByDelayAndGraceDays) {
    const QDate hoje(2024, 5, 20);
    struct Caso {
        const char* nome;
        double multa, juros;
        QDate venc;
        // Grace days waive the charges when the delay does not exceed them: 10 days late with 10
        // of grace stays at 100. Once exceeded they are not deducted, so 5 days of grace still
        // charge all ten days, giving 103.
        qint64 carencia;
        double esperado;
    } casos[] = {
        {"10 days late, no grace", 2, 0.1, hoje.addDays(-10), 0, 103},
        {"within the grace days", 2, 0.1, hoje.addDays(-10), 10, 100},
        {"grace shorter than the delay", 2, 0.1, hoje.addDays(-10), 5, 103},
        {"due today", 2, 0.1, hoje, 0, 100},
        {"not yet due", 2, 0.1, hoje.addDays(3), 0, 100},
        {"no fine, no interest", 0, 0, hoje.addDays(-10), 0, 100},
        {"interest only", 0, 1, hoje.addDays(-10), 0, 110},
    };
    for (const Caso& c : casos) {
        // All rows share one assertion, so the case name is attached to tell which one failed.
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Vida::ValorCorrigido(Din(100), Pct(c.multa), Pct(c.juros), c.venc, hoje, c.carencia), Din(c.esperado));
    }
    // The multiple distribution counts no grace days.
    EXPECT_EQ(Vida::ValorRecebidoMarcado(Din(100), Pct(2), Pct(1), hoje.addDays(-10), hoje), Din(112));
    // Nothing is added before the due date. Ten days late, the call above gives 100 + 2 + 10 =
    // 112.
    EXPECT_EQ(Vida::ValorRecebidoMarcado(Din(100), Pct(2), Pct(1), hoje.addDays(1), hoje), Din(100));
    // The instalment suffix is cut off, and a document without one comes back unchanged.
    EXPECT_EQ(Vida::BaseDocumento(QStringLiteral("VN-000123-F02")), QStringLiteral("VN-000123"));
    EXPECT_EQ(Vida::BaseDocumento(QStringLiteral("VN-000123")), QStringLiteral("VN-000123"));
}

TEST(BaixaVidaRegras, DiscountAgainstLimitAndRight) {
    struct Caso {
        double desconto, limite;
        bool direito;
        Vida::Desconto esperado;
    } casos[] = {
        {0, 5, true, Vida::Desconto::Zero},          {10, 5, false, Vida::Desconto::SemDireito},
        {-1, 5, true, Vida::Desconto::Negativo},     {10, 0, true, Vida::Desconto::SemLimite},
        {10, 5, true, Vida::Desconto::AcimaLimite},  {10, 10, true, Vida::Desconto::Aceito},
        {12.5, 12.5, true, Vida::Desconto::Aceito},  {12.51, 12.5, true, Vida::Desconto::AcimaLimite},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Vida::VerificaDesconto(Din(c.desconto), Din(100), Pct(c.limite), c.direito), c.esperado)
            << c.desconto << " limit " << c.limite;
    // The limit is printed with a decimal comma and without padding zeros: 12,5% here and 10%
    // below.
    EXPECT_EQ(Vida::MensagemDesconto(Vida::Desconto::AcimaLimite, Pct(12.5)),
              QStringLiteral(", o desconto está maior que o % definido na configuracao / direito do usuário [12,5%] "
                             "na configuração nem no direito do usuário !!!"));
    EXPECT_TRUE(Vida::MensagemDesconto(Vida::Desconto::AcimaLimite, Pct(10)).contains(QStringLiteral("[10%]")));
    // An accepted discount has no message.
    EXPECT_TRUE(Vida::MensagemDesconto(Vida::Desconto::Aceito, Pct(10)).isEmpty());
}

// The paid amount is compared with the corrected value of 100, with a small tolerance: 99.99 still
// settles in full, while 99.95 leaves a partial settlement. Overpaying at 120 is also full. Paying
// 90 with a discount of 10 takes the discount branch, and the prorogation flag decides even when
// 130 is paid.
TEST(BaixaVidaRegras, BranchOfASettlement) {
    // One request serves all cases. The loop sets all three varying fields on each pass, so
    // nothing is left from the previous case.
    Vida::PedidoBaixa p;
    p.corrigido = Din(100);
    struct Caso {
        double pago, desconto;
        bool prorrogando;
        Vida::RamoBaixa ramo;
    } casos[] = {
        {100, 0, false, Vida::RamoBaixa::Total},      {99.99, 0, false, Vida::RamoBaixa::Total},
        {120, 0, false, Vida::RamoBaixa::Total},      {99.95, 0, false, Vida::RamoBaixa::Parcial},
        {90, 10, false, Vida::RamoBaixa::Desconto},   {130, 0, true, Vida::RamoBaixa::Prorrogacao},
    };
    for (const Caso& c : casos) {
        p.pago = Din(c.pago);
        p.desconto = Din(c.desconto);
        p.prorrogando = c.prorrogando;
        EXPECT_EQ(Vida::RamoDaBaixa(p), c.ramo) << c.pago;
    }
}

// Gives each posting test its own financial tables, payment forms and accounts, plus builders for
// an open item and a settlement request. Derived fixtures reuse the same setup.
class BaixaVidaBanco : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* chave : {"recpag", "caixa", "formapag", "conta"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), chave))) << chave;
        // The temporary tables have their own declaration list, and the payment line tests below
        // write to pagartmp.
        for (const char* chave : {"tmp\\recpagtp", "tmp\\pagartmp"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), chave))) << chave;
        // Created by hand with just two columns, unlike the other tables, which come from the
        // schema declarations.
        banco().executa(QStringLiteral("create table configtavimax (CartaoPrincipal varchar(30), CartaoSecundario varchar(30))"));
        banco().executa(QStringLiteral("insert into configtavimax values ('CARTOES','TAXAS')"));
        // Emptied first so that the forms and accounts inserted below are the only ones a lookup
        // can find.
        banco().executa(QStringLiteral("delete from formapag"));
        banco().executa(QStringLiteral("delete from conta"));
        // VISA and ELO both charge 3% over three instalments, but ELO has no third term (p3 is 0),
        // which serves the incomplete split. DINHEIRO and BOLETO have one instalment.
        banco().executa(QStringLiteral(
            "insert into formapag (descricao,administracao,dias,clienteconta,qtdediv,p1,p2,p3) values "
            "('DINHEIRO',0,0,'CAIXA',1,0,0,0),('BOLETO',0,0,'',1,0,0,0),('VISA',3,30,'CARTAO',3,30,60,90),"
            "('ELO',3,30,'CARTAO',3,30,60,0)"));
        banco().executa(QStringLiteral("insert into conta (clienteconta) values ('CAIXA'),('CARTAO')"));
        ConfigGlobal = TConfigGlobal{};
        ConfigGlobal.VendaContaCliente = QStringLiteral("CAIXA");
        proceda().EmpresaPadrao = QStringLiteral("MATRIZ");
        // This value comes back in the expected anexado and numerocaixa columns.
        NumeroMaquina = QStringLiteral("a1");
        DataHoje = hoje;
    }
    // Inserts an open item and returns its recno, taken as the highest one in the table, so it
    // must be read right after the insert. Aspas quotes the texts, which lets a test use names
    // with quotes and backslashes.
    QString item(const QString& doc, double valor, const QDate& venc, const QString& empresa = QStringLiteral("MATRIZ"),
                 const QString& cliente = QStringLiteral("JOSE"), const QString& forma = QStringLiteral("BOLETO")) {
        banco().executa(QStringLiteral("insert into recpag (empresa,cliente,tipo,documento,datadocumento,datavencimento,"
                                       "valorprevisto,formapagamento,historico,custoprincipal) values (") +
                        Aspas(empresa) + u',' + Aspas(cliente) + QStringLiteral(",'2',") + Aspas(doc) +
                        QStringLiteral(",'2024-04-01',") + Aspas(venc.toString(QStringLiteral("yyyy-MM-dd"))) + u',' +
                        QString::number(valor) + u',' + Aspas(forma) + QStringLiteral(",'VENDA','VENDAS')"));
        return um(QStringLiteral("select max(recno) from recpag"));
    }
    // Builds a request without fine or interest, since the corrected value equals the expected
    // one. The paid amount alone then separates full from partial; tests set discount, instalments
    // or prorogation on top.
    Vida::PedidoBaixa pedido(const QString& recno, double previsto, double pago, const QString& forma) {
        Vida::PedidoBaixa p;
        p.recno = recno;
        p.cliente = QStringLiteral("JOSE");
        p.previsto = Din(previsto);
        p.corrigido = Din(previsto);
        p.pago = Din(pago);
        p.vencimento = hoje;
        p.pagamento = hoje;
        p.forma = forma;
        p.operador = QStringLiteral("ANA(a1)");
        p.hoje = hoje;
        p.agora = QStringLiteral("20/05/2024 10:00:00");
        // The due date for a remaining difference: 20 May plus 30 days is 19 June 2024.
        p.dataDiferenca = hoje.addDays(30);
        return p;
    }
    QStringList linhas(const QString& sql) { return banco().consulta(sql); }
    const QDate hoje{2024, 5, 20};
};

TEST_F(BaixaVidaBanco, FullSettlementTouchesOnlyItsOwnItem) {
    // Same document and value in another company: it must stay open.
    const QString outro = item(QStringLiteral("VN-1-F01"), 100, hoje, QStringLiteral("FILIAL"));
    // The settled item is inserted second, with the same document and value as the other
    // company's, so just the recno tells the two apart.
    const QString recno = item(QStringLiteral("VN-1-F01"), 100, hoje);
    // Paying 99.99 of 100 stays within the tolerance. The row keeps the 99.99 really received, and
    // the missing cent does not become a new item.
    const Vida::ResultadoBaixa r = Vida::PostaBaixa(pedido(recno, 100, 99.99, QStringLiteral("DINHEIRO")));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.ramo, Vida::RamoBaixa::Total);
    // The settlement date is appended to the existing history, turning VENDA into VENDA
    // [20/05/2024].
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',tipo,round(valorreal,2),datapagamento,clienteconta,operador,"
                                    "anexado,historico) from recpag where recno=") + recno),
              QStringList{QStringLiteral("4|99.99|2024-05-20|CAIXA|ANA(a1)|a1|VENDA [20/05/2024]")});
    EXPECT_EQ(um(QStringLiteral("select tipo from recpag where recno=") + outro), QStringLiteral("2"));
    // There is no filter, so this also proves that exactly one cash row was written. The columns
    // do not hold what their names say: formapagamento carries the customer and document, and
    // vendedor carries the payment form.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',empresa,formapagamento,cliente,numerodocumento,vendedor,"
                                    "round(valor,2),dataemissao,numerocaixa) from caixa")),
              QStringList{QStringLiteral("MATRIZ|( + ) JOSE (VN-1-F01)|Tavimax|VN-1-F01|DINHEIRO|99.99|2024-05-20|a1")});
    ASSERT_EQ(r.recibo.size(), 1u);
    EXPECT_EQ(r.recibo[0].tipoLancamento, QStringLiteral("NORMAL"));
    EXPECT_EQ(r.recibo[0].valor, Din(99.99));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("baixa pagamento")));
}

TEST_F(BaixaVidaBanco, CardSettlementInThreeInstalmentsWithFees) {
    ConfigGlobal.CartaoPrincipal = QStringLiteral("CARTOES");
    const QString recno = item(QStringLiteral("VN-7"), 300, hoje);
    Vida::PedidoBaixa p = pedido(recno, 300, 300, QStringLiteral("VISA"));
    // Each instalment is 300 / 3 = 100 less the 3% fee, so 97.00. The terms of 30, 60 and 90 days
    // from 20 May fall on 19 June, 19 July and 18 August.
    p.parcelas = 3;
    const Vida::ResultadoBaixa r = Vida::PostaBaixa(p);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    // The first instalment reuses the item's own row and document; the others are new rows ending
    // in DF02 and DF03. The ifnull matters because comparing a null tipolancamento would drop the
    // row from the result.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',documento,tipo,round(valorreal,2),datapagamento,clienteconta) "
                                    "from recpag where tipo='4' and (documento like 'VN-7%') and "
                                    "ifnull(tipolancamento,'')<>'DISTRIBUIDO' order by datapagamento")),
              (QStringList{QStringLiteral("VN-7|4|97.00|2024-06-19|CARTAO"),
                           QStringLiteral("VN-7DF02|4|97.00|2024-07-19|CARTAO"),
                           QStringLiteral("VN-7DF03|4|97.00|2024-08-18|CARTAO")}));
    // The fee of each instalment as a paid expense, with its complement.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',documento,round(valorprevisto,2),datavencimento) from recpag "
                                    "where tipo='3' order by datavencimento")),
              (QStringList{QStringLiteral("VN-7D|3.00|2024-06-19"), QStringLiteral("VN-7D|3.00|2024-07-19"),
                           QStringLiteral("VN-7D|3.00|2024-08-18")}));
    // Cash records the sale once at its gross 300.00; neither the fees nor the instalments show
    // there.
    EXPECT_EQ(um(QStringLiteral("select round(valor,2) from caixa")), QStringLiteral("300.00"));
}

TEST_F(BaixaVidaBanco, PartialSettlementWritesTheDifferenceRow) {
    const QString recno = item(QStringLiteral("VN-2-F01"), 100, hoje);
    const Vida::ResultadoBaixa r = Vida::PostaBaixa(pedido(recno, 100, 99.95, QStringLiteral("DINHEIRO")));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.ramo, Vida::RamoBaixa::Parcial);
    // 100 - 99.95 leaves 0.05, which becomes an open row with D added to the document and
    // dataDiferenca as its due date.
    EXPECT_EQ(r.resto, Din(0.05));
    // Here the history is replaced by the difference note, whereas a full settlement appends to
    // it.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',tipo,round(valorreal,2),historico) from recpag where recno=") + recno),
              QStringLiteral("4|99.95|Diferença Doc:VN-2-F01 [20/05/2024]"));
    // Nothing chosen in the list: the rest keeps the item's own form.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',documento,tipo,round(valorprevisto,2),datavencimento,"
                                    "formapagamento,cliente) from recpag where recno<>") + recno),
              QStringList{QStringLiteral("VN-2-F01D|2|0.05|2024-06-19|BOLETO|JOSE")});
    ASSERT_EQ(r.recibo.size(), 1u);
    // The receipt line of a partial settlement is marked DISTRIBUIDO instead of NORMAL.
    EXPECT_EQ(r.recibo[0].tipoLancamento, QStringLiteral("DISTRIBUIDO"));
}

TEST_F(BaixaVidaBanco, DiscountAndProrogation) {
    const QString a = item(QStringLiteral("VN-3"), 100, hoje);
    Vida::PedidoBaixa p = pedido(a, 100, 90, QStringLiteral("DINHEIRO"));
    // 90 paid plus 10 of discount covers the 100, so the item closes without a difference row.
    p.desconto = Din(10);
    ASSERT_TRUE(Vida::PostaBaixa(p).ok);
    // The discount note goes in front of the old history on its own line. It shows the operator
    // without the machine part: ANA(a1) becomes ANA.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',tipo,round(valorreal,2),historico) from recpag where recno=") + a),
              QStringLiteral("4|90.00|[ 20/05/2024 10:00:00 - ANA ] desconto de R$ 10,00\r\nVENDA"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from caixa")), QStringLiteral("1"));

    // A prorogation: the item stays open with its new date and value; nothing is received.
    const QString b = item(QStringLiteral("VN-4"), 100, hoje.addDays(-10));
    // The whole request is assigned again, so the discount of 10 from the first half does not
    // carry over.
    p = pedido(b, 100, 103, QStringLiteral("BOLETO"));
    p.prorrogando = true;
    // For a prorogation vencimento is the new due date: 20 May plus 15 days is 4 June.
    p.vencimento = hoje.addDays(15);
    // A null date, since no payment takes place; the row must keep datapagamento null as well.
    p.pagamento = QDate();
    const Vida::ResultadoBaixa r = Vida::PostaBaixa(p);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.ramo, Vida::RamoBaixa::Prorrogacao);
    // The amount of 103 goes to valorprevisto and valorreal stays at zero. The document date also
    // moves, from 1 April to today.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',tipo,datavencimento,round(valorprevisto,2),round(valorreal,2),"
                                "ifnull(datapagamento,'-'),datadocumento) from recpag where recno=") + b),
              QStringLiteral("2|2024-06-04|103.00|0.00|-|2024-05-20"));
    // The one row is still that of the discount settlement above.
    EXPECT_EQ(um(QStringLiteral("select count(*) from caixa")), QStringLiteral("1"));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("prorrogação")));
}

TEST_F(BaixaVidaBanco, UnknownFormIsRefusedByItsName) {
    const QString recno = item(QStringLiteral("VN-5"), 100, hoje);
    const Vida::ResultadoBaixa r = Vida::PostaBaixa(pedido(recno, 100, 100, QStringLiteral("PIX X")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, QStringLiteral(", Forma de Pagamento [PIX X] não encontrada !!!"));
    // The form is looked up before anything is written, so the item stays open and no cash row
    // appears.
    EXPECT_EQ(um(QStringLiteral("select tipo from recpag where recno=") + recno), QStringLiteral("2"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from caixa")), QStringLiteral("0"));
}

// A statement that fails in the middle: no half-settled item and no cash
// row without its settlement; the failure is logged after the rollback.
TEST_F(BaixaVidaBanco, FailureMidSettlementOrDistributionUndoesEverything) {
    // The trigger refuses the third card instalment (DF03) and the second distribution line (D02).
    // DF02 and D01 do not match, so earlier inserts go through and there is something to undo.
    banco().executa(QStringLiteral("create trigger recusa before insert on recpag for each row begin if "
                                   "new.documento like '%DF03' or new.documento like '%D02' then signal sqlstate "
                                   "'45000' set message_text='recusado'; end if; end"));
    const QString recno = item(QStringLiteral("VN-8"), 300, hoje);
    Vida::PedidoBaixa p = pedido(recno, 300, 300, QStringLiteral("VISA"));
    p.parcelas = 3;
    const Vida::ResultadoBaixa r = Vida::PostaBaixa(p);
    EXPECT_FALSE(r.ok);
    // The person reads the reason in Portuguese; the server's words are the log's.
    EXPECT_EQ(r.erro, QStringLiteral("o banco de dados recusou a gravação (o detalhe foi registrado no Log de Atividades)"));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("recusado")));
    EXPECT_TRUE(r.recibo.empty());
    // The item's own row is back to open with nothing received, although the posting reuses it for
    // the first instalment.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',tipo,round(ifnull(valorreal,0))) from recpag where recno=") + recno),
              QStringLiteral("2|0"));
    // One row means that the second instalment and the fee rows were undone too.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag")), QStringLiteral("1"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from caixa")), QStringLiteral("0"));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("executa sql rede")));

    // The distribution reuses the same item, which works because the failed settlement left it
    // open.
    Vida::PedidoDistribuicao d;
    d.recno = recno;
    d.documento = QStringLiteral("VN-8");
    d.previsto = Din(300);
    d.cliente = QStringLiteral("JOSE");
    d.hoje = hoje;
    d.agora = QStringLiteral("20/05/2024 10:00:00");
    Vida::LinhaPagamento paga;
    // The paid line of 100 and the open line of 200 add up to the item's 300. The first is posted
    // as D01 before D02 is refused.
    paga.vencimento = paga.pagamento = hoje;
    paga.previsto = paga.real = Din(100);
    paga.forma = QStringLiteral("DINHEIRO");
    paga.conta = QStringLiteral("CAIXA");
    Vida::LinhaPagamento aberta;
    aberta.vencimento = hoje.addDays(30);
    aberta.previsto = Din(200);
    aberta.forma = QStringLiteral("BOLETO");
    d.linhas = {paga, aberta};
    const Vida::ResultadoDistribuicao rd = Vida::Distribui(d);
    EXPECT_FALSE(rd.ok);
    EXPECT_EQ(um(QStringLiteral("select tipo from recpag where recno=") + recno), QStringLiteral("2"));
    // A distribution that succeeds deletes the item and inserts its lines, so a count of one
    // together with the item's recno shows that both steps were undone.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag")), QStringLiteral("1"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from caixa")), QStringLiteral("0"));
}

TEST_F(BaixaVidaBanco, CustomerNameWithQuoteAndBackslashSettlesExactly) {
    // The literal holds one backslash after escaping. Quote and backslash are both special inside
    // a MySQL string, so badly quoted text would break the statement or change the name.
    const QString nome = QStringLiteral("D'ÁVILA \\ x");
    const QString recno = item(QStringLiteral("VN-9"), 100, hoje, QStringLiteral("MATRIZ"), nome);
    // Paying 60 of 100 forces a partial settlement, so the name is also written to a new
    // difference row and not just read from the item.
    Vida::PedidoBaixa p = pedido(recno, 100, 60, QStringLiteral("DINHEIRO"));
    p.cliente = nome;
    p.formaDiferenca = QStringLiteral("BOLETO");
    ASSERT_TRUE(Vida::PostaBaixa(p).ok);
    // The original has become tipo 4, so the only tipo 2 row is the difference.
    EXPECT_EQ(um(QStringLiteral("select cliente from recpag where tipo='2'")), nome);
    EXPECT_EQ(um(QStringLiteral("select formapagamento from caixa")), QStringLiteral("( + ) ") + nome + QStringLiteral(" (VN-9)"));
}

TEST_F(BaixaVidaBanco, PaymentLineChecksAndCardSplit) {
    // A line that passes the checks as it stands. Each case below alters its own copy, so a
    // refusal comes from that one change.
    Vida::LinhaPagamento l;
    l.previsto = Din(300);
    l.real = Din(300);
    l.vencimento = hoje;
    l.forma = QStringLiteral("VISA");
    const Vida::FormaPagamento visa = Vida::LeFormaPagamento(QStringLiteral("VISA"));
    ASSERT_TRUE(visa.achou);
    struct Caso {
        const char* nome;
        // Applies the case's change to the copied line. Cases that need today's date capture the
        // fixture.
        std::function<void(Vida::LinhaPagamento&)> muda;
        // The check does not look the account up itself; the caller tells it whether the account
        // exists.
        bool contaExiste;
        // The field the check complains about, in the spelling it returns; empty means that the
        // line is accepted.
        const char* campo;
    } casos[] = {
        {"no value", [](Vida::LinhaPagamento& x) { x.previsto = Dinheiro(); }, true, "VALORPREVISTO"},
        {"no due date", [](Vida::LinhaPagamento& x) { x.vencimento = QDate(); }, true, "DATAVENCIMENTO"},
        {"due yesterday", [this](Vida::LinhaPagamento& x) { x.vencimento = hoje.addDays(-1); }, true, "DATAVENCIMENTO"},
        {"paid without account", [this](Vida::LinhaPagamento& x) { x.pagamento = hoje; }, true, "clienteconta"},
        {"paid yesterday",
         [this](Vida::LinhaPagamento& x) {
             x.pagamento = hoje.addDays(-1);
             x.conta = QStringLiteral("CAIXA");
         },
         true, "DATAPAGAMENTO"},
        {"unknown account", [](Vida::LinhaPagamento& x) { x.conta = QStringLiteral("NADA"); }, false, "clienteconta"},
        {"no form", [](Vida::LinhaPagamento& x) { x.forma.clear(); }, true, "formapagamento"},
        {"fine", [](Vida::LinhaPagamento&) {}, true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Vida::LinhaPagamento x = l;
        c.muda(x);
        Dinheiro taxa;
        EXPECT_EQ(Vida::VerificaLinha(x, hoje, visa, c.contaExiste, &taxa).campo, QString::fromLatin1(c.campo));
        // The fee is 3% of 300, so 9.00, and is compared just for the accepted line.
        if (!*c.campo) EXPECT_EQ(taxa, Din(9));
    }
    Vida::LinhaPagamento desconhecida = l;
    desconhecida.forma = QStringLiteral("PIX X");
    // The fee output is optional, so null may be passed. The failed lookup is handed in as it is,
    // and the message names the form from the line.
    EXPECT_EQ(Vida::VerificaLinha(desconhecida, hoje, Vida::LeFormaPagamento(desconhecida.forma), true, nullptr).mensagem,
              QStringLiteral(", Forma de Pagamento [PIX X] não encontrada !!!"));

    // 300,00 on a three-instalment card: three lines of 100,00, each fee 3,00.
    tmp().executa(QStringLiteral("insert into pagartmp (documento,datavencimento,valorprevisto,formapagamento,"
                                 "tipolancamento) values ('VN-1','2024-05-20',300,'VISA','NORMAL')"));
    std::vector<Vida::LinhaPagamento> v = Vida::LinhasPagamento();
    ASSERT_EQ(v.size(), 1u);
    // The split rewrites pagartmp itself: the line of 300 is replaced by three, each with the
    // card's account and a payment date equal to its due date.
    EXPECT_TRUE(Vida::DivideLinhaCartao(v[0], visa));
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',datavencimento,datapagamento,round(valorprevisto,2),"
                                    "round(valorreal,2),round(taxacartao,2),clienteconta,tipolancamento) from pagartmp "
                                    "order by recno")),
              (QStringList{QStringLiteral("2024-06-19|2024-06-19|100.00|100.00|3.00|CARTAO|Normal"),
                           QStringLiteral("2024-07-19|2024-07-19|100.00|100.00|3.00|CARTAO|Normal"),
                           QStringLiteral("2024-08-18|2024-08-18|100.00|100.00|3.00|CARTAO|Normal")}));
    // What remains is the total less the lines in pagartmp: 300 - 3 x 100 = 0.
    EXPECT_EQ(Vida::RestanteDistribuir(Din(300)), Dinheiro());

    // Only p1 and p2 filled: two thirds written, the last third still to cover.
    tmp().executa(QStringLiteral("delete from pagartmp"));
    tmp().executa(QStringLiteral("insert into pagartmp (documento,datavencimento,valorprevisto,formapagamento) "
                                 "values ('VN-1','2024-05-20',300,'ELO')"));
    // Read again because the earlier line no longer exists in the table.
    v = Vida::LinhasPagamento();
    EXPECT_TRUE(Vida::DivideLinhaCartao(v[0], Vida::LeFormaPagamento(QStringLiteral("ELO"))));
    EXPECT_EQ(um(QStringLiteral("select count(*) from pagartmp")), QStringLiteral("2"));
    // ELO still divides by three, so the two lines written hold 200 of the 300 and 100 remains.
    EXPECT_EQ(Vida::RestanteDistribuir(Din(300)), Din(100));
    // A plan of one instalment is not split.
    EXPECT_FALSE(Vida::DivideLinhaCartao(v[0], Vida::LeFormaPagamento(QStringLiteral("DINHEIRO"))));
}

// Adds builders for distributions on top of the settlement tables. Single mode replaces one item
// by its lines, while multiple mode closes a set of marked items.
class DistribuicaoBanco : public BaixaVidaBanco {
protected:
    // The document date equals the one item() stores, which lets a test see whether a new row kept
    // it or took today's.
    Vida::PedidoDistribuicao pedidoDe(const QString& recno, const QString& doc, double previsto) {
        Vida::PedidoDistribuicao d;
        d.recno = recno;
        d.documento = doc;
        d.previsto = Din(previsto);
        d.dataDocumento = QDate(2024, 4, 1);
        d.vencimento = hoje;
        d.forma = QStringLiteral("BOLETO");
        d.cliente = QStringLiteral("JOSE");
        d.operador = QStringLiteral("ANA(a1)");
        d.hoje = hoje;
        d.agora = QStringLiteral("20/05/2024 10:00:00");
        return d;
    }
    // Builds one payment line. An open line is given as a null payment date with a real value of
    // 0, and temReal follows from that value.
    static Vida::LinhaPagamento linha(const QDate& venc, double previsto, const QDate& pagamento, double real,
                                      const char* forma, double taxa = 0) {
        Vida::LinhaPagamento l;
        l.vencimento = venc;
        l.previsto = Din(previsto);
        l.pagamento = pagamento;
        l.real = Din(real);
        l.temReal = real > 0;
        l.forma = QString::fromLatin1(forma);
        l.conta = QStringLiteral("CAIXA");
        l.taxa = Din(taxa);
        l.tipoLancamento = QStringLiteral("NORMAL");
        return l;
    }
};

TEST_F(DistribuicaoBanco, SingleModeReplacesTheItemByItsLines) {
    const QString recno = item(QStringLiteral("VN-00012345678901234"), 100, hoje);
    Vida::PedidoDistribuicao d = pedidoDe(recno, QStringLiteral("VN-00012345678901234"), 100);
    // 40 paid today and 60 due in 30 days make up the item's 100. Just the paid line counts in
    // recebido, and the open one sets linhaSemPagamento.
    d.linhas = {linha(hoje, 40, hoje, 40, "DINHEIRO"), linha(hoje.addDays(30), 60, QDate(), 0, "BOLETO")};
    const Vida::ResultadoDistribuicao r = Vida::Distribui(d);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.recebido, Din(40));
    EXPECT_TRUE(r.linhaSemPagamento);
    // The original row is deleted, not closed; its lines take its place.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where recno=") + recno), QStringLiteral("0"));
    // The document is cut to 17 characters before "D" and the number.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',documento,tipo,round(valorreal,2),ifnull(datapagamento,'-'),"
                                    "datadocumento,tipolancamento) from recpag order by documento")),
              (QStringList{QStringLiteral("VN-00012345678901D01|4|40.00|2024-05-20|2024-05-20|NORMAL"),
                           QStringLiteral("VN-00012345678901D02|2|0.00|-|2024-05-20|NORMAL")}));
    // Cash keeps the full document with an unpadded number, D1. In recpag the document is cut from
    // 20 to 17 characters, so that with D01 it is again 20 long.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',numerodocumento,round(valor,2)) from caixa")),
              QStringList{QStringLiteral("VN-00012345678901234D1|40.00")});
    ASSERT_EQ(r.recibo.size(), 1u);
    EXPECT_EQ(r.recibo[0].documento, QStringLiteral("VN-00012345678901234D1"));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("distribuir")));
}

TEST_F(DistribuicaoBanco, CardFeeComesOffTheRowNotTheCash) {
    const QString recno = item(QStringLiteral("VN-20"), 100, hoje);
    Vida::PedidoDistribuicao d = pedidoDe(recno, QStringLiteral("VN-20"), 100);
    // An unpaid line of exactly the item's value keeps its issue date.
    d.linhas = {linha(hoje, 100, hoje, 100, "VISA", 3), linha(hoje.addDays(30), 100, QDate(), 0, "BOLETO")};
    // The paid line's row holds 100 - 3 = 97.00 and takes today as its document date, while the
    // open line keeps 1 April.
    ASSERT_TRUE(Vida::Distribui(d).ok);
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',documento,round(valorreal,2),datadocumento) from recpag "
                                    "order by documento")),
              (QStringList{QStringLiteral("VN-20D01|97.00|2024-05-20"), QStringLiteral("VN-20D02|0.00|2024-04-01")}));
    // The fee reduces the recpag row alone; cash shows the 100.00 that the customer paid.
    EXPECT_EQ(um(QStringLiteral("select round(valor,2) from caixa")), QStringLiteral("100.00"));
}

TEST_F(DistribuicaoBanco, MultipleModeClosesMarkedItemsWithFineAndInterest) {
    // Ten days late at a 2% fine and 1% a day makes 100 + 2 + 10 = 112. The other item is not due
    // yet and stays at 50, so the line must bring 162.
    const QString atrasado = item(QStringLiteral("VN-30"), 100, hoje.addDays(-10));
    const QString emDia = item(QStringLiteral("VN-31"), 50, hoje.addDays(5));
    Vida::PedidoDistribuicao d = pedidoDe(emDia, QStringLiteral("VN-31"), 50);
    d.multiplo = true;
    // The last mark matches no item. It is passed over and the distribution still succeeds.
    d.marcas = {atrasado, emDia, QStringLiteral("99999")};
    d.multa = Pct(2);
    d.juros = Pct(1);
    d.linhas = {linha(hoje, 162, hoje, 162, "DINHEIRO")};
    const Vida::ResultadoDistribuicao r = Vida::Distribui(d);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    // Marked items stay in the table, closed as DISTRIBUIDO at their corrected values. The payment
    // itself is a new row marked DISTRIBUIDOR, named after the request's document, VN-31.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',documento,tipo,round(valorreal,2),tipolancamento) from recpag "
                                    "order by documento")),
              (QStringList{QStringLiteral("VN-30|4|112.00|DISTRIBUIDO"), QStringLiteral("VN-31|4|50.00|DISTRIBUIDO"),
                           QStringLiteral("VN-31D01|4|162.00|DISTRIBUIDOR")}));
    EXPECT_FALSE(r.linhaSemPagamento);
    // The receipt has as many lines as the rows listed above: two closed items and one payment.
    EXPECT_EQ(r.recibo.size(), 3u);
}

}  // namespace
