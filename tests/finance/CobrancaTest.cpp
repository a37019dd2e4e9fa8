// The collection desk: corrected values, the overdue filter, marks, contacts,
// occurrences and their archive, and the renegotiation into instalments.

#include "finance/AmbienteCobranca.h"
#include "finance/CobrancaImpressao.h"
#include "finance/CobrancaParcelamento.h"

#include <QRegularExpression>

namespace {

// A customer with either rate set is charged by his own pair, even if the other one is zero; the
// configured pair applies when both are zero. Fine and interest are added to the face value: 100
// with 2% and 0.1% a day, 10 days late, gives 100 + 2 + 1 = 103.
TEST(CobrancaValor, CustomerRatesStandTogetherElseTheConfiguredOnes) {
    const QDate hoje(2024, 5, 10);
    struct Caso {
        double multaCli, jurosCli, multaCfg, jurosCfg;
        int atraso;
        const char* esperado;
        // The amount keeps four decimals, while the shown text has two: 102.0330 is displayed as
        // 102,03.
        const char* mostrado;
    } casos[] = {
        {2, 0.1, 5, 1, 1, "102.1000", "102,10"},
        {0, 0, 2, 0.033, 1, "102.0330", "102,03"},
        {2, 0, 5, 0.033, 1, "102.0000", "102,00"},  // a fine alone: no interest at all
        {2, 0.1, 5, 1, 0, "100.0000", "100,00"},    // due today
        {2, 0.1, 5, 1, -3, "100.0000", "100,00"},   // not due yet
        {0, 0, 2, 0.1, 10, "103.0000", "103,00"},
    };
    for (const Caso& c : casos) {
        // The configured rates are read from a global, not passed in, so they must be set before
        // each calculation.
        ConfigGlobal.MultaAtraso = c.multaCfg;
        ConfigGlobal.JurosMora = c.jurosCfg;
        // A negative delay puts the due date after today, which must give neither fine nor
        // interest.
        const Dinheiro v = CorrigidoCobranca(Dinheiro::deDouble(100), hoje.addDays(-c.atraso), hoje, c.multaCli, c.jurosCli);
        EXPECT_EQ(v.textoSql(), QString::fromLatin1(c.esperado)) << c.multaCli << " " << c.jurosCli << " " << c.atraso;
        EXPECT_EQ(TextoValorCobranca(v), QString::fromLatin1(c.mostrado));
    }
    // The listings ignore the customer's own rates.
    ConfigGlobal.MultaAtraso = 2;
    ConfigGlobal.JurosMora = 0.033;
    EXPECT_EQ(CorrigidoListagemCobranca(Dinheiro::deDouble(100), hoje.addDays(-1), hoje).textoSql(), QStringLiteral("102.0330"));
    // The global outlives the test; putting the defaults back keeps these rates out of the tests
    // that run afterwards.
    ConfigGlobal = TConfigGlobal{};
}

TEST(CobrancaValor, AgeBucketsIncludeTheirUpperBound) {
    const QDate h(2024, 5, 10);
    // The pairs sit on both sides of each limit. Day 30 still belongs to the first bucket, but 60
    // and 90 already open the next one, so the ranges are 0 to 30, 31 to 59, 60 to 89 and 90
    // upwards.
    const std::pair<int, FaixaAtraso> casos[] = {{0, FaixaAtraso::Ate30},   {30, FaixaAtraso::Ate30},   {31, FaixaAtraso::Maior30},
                                                 {59, FaixaAtraso::Maior30}, {60, FaixaAtraso::Maior60}, {89, FaixaAtraso::Maior60},
                                                 {90, FaixaAtraso::Maior90}, {400, FaixaAtraso::Maior90}};
    for (const auto& [atraso, faixa] : casos) EXPECT_EQ(FaixaDeAtraso(h.addDays(-atraso), h), faixa) << atraso;
}

TEST(CobrancaParcelas, DueDatesKeepTheDayAndClampToShortMonths) {
    const QDate novembro(2024, 11, 15);
    // Instalment 1 falls on the starting date itself, so number n lies n - 1 months later.
    EXPECT_EQ(VencimentoParcela(novembro, 1), novembro);
    EXPECT_EQ(VencimentoParcela(novembro, 2), QDate(2024, 12, 15));
    EXPECT_EQ(VencimentoParcela(novembro, 3), QDate(2025, 1, 15));
    // A day the month lacks falls on its last day, and the next month has it again.
    const QDate janeiro(2025, 1, 31);
    // Each date has to be counted from the first one. Stepping from the previous instalment would
    // carry the 28th of February into March and lose the 31st for good.
    EXPECT_EQ(VencimentoParcela(janeiro, 2), QDate(2025, 2, 28));
    EXPECT_EQ(VencimentoParcela(janeiro, 3), QDate(2025, 3, 31));
    EXPECT_EQ(VencimentoParcela(janeiro, 4), QDate(2025, 4, 30));
}

// The interest is simple and runs from today to the due date: 1000 at 0.5% a day, 10 days ahead,
// becomes 1050. With a down payment, the negotiated total gives (1100 - 200) / 3 = 300 and the
// principal (1000 - 200) / 3 = 266.666, cut to 266.66 and not rounded up.
TEST(CobrancaParcelas, InstalmentsCarryDailyInterestAndAreCut) {
    const QDate h(2024, 5, 10);
    const auto d = [](double v) { return Dinheiro::deDouble(v); };
    struct Caso {
        const char* nome;
        // The cases fill this by position, so reordering its fields would silently change their
        // meaning: negotiated total, principal, a field left empty here, down payment, count,
        // daily rate in percent, first due date, date of the down payment, today.
        PedidoParcelamento pedido;
        QStringList esperado;  // documento|vencimento|valor|sem encargos
    } casos[] = {
        {"one instalment today", {d(1000), d(1000), {}, {}, 1, 0.5, h, {}, h}, {"NP-01/1|2024-05-10|1000.0000|1000.0000"}},
        {"ten days ahead", {d(1000), d(1000), {}, {}, 1, 0.5, h.addDays(10), {}, h}, {"NP-01/1|2024-05-20|1050.0000|1050.0000"}},
        {"down payment and three",
         {d(1100), d(1000), {}, d(200), 3, 0, h, h, h},
         {"NP-00/3|2024-05-10|200.0000|200.0000", "NP-01/3|2024-05-10|300.0000|266.6600",
          "NP-02/3|2024-06-10|300.0000|266.6600", "NP-03/3|2024-07-10|300.0000|266.6600"}},
        {"twelve", {d(1200), d(1200), {}, {}, 12, 0, h, {}, h}, {}},
    };
    for (const Caso& c : casos) {
        QStringList obtido;
        const auto parcelas = CalculaParcelas(c.pedido);
        for (const auto& p : parcelas)
            obtido << p.documento + u'|' + p.vencimento.toString(QStringLiteral("yyyy-MM-dd")) + u'|' + p.valor.textoSql() +
                          u'|' + p.semEncargos.textoSql();
        // The case of twelve lists no expected lines; it is there for the numbering with two
        // digits on both sides of the slash.
        if (c.esperado.isEmpty()) {
            // This has to stop the test on a wrong size, because the lines below index the tenth
            // element without a bounds check.
            ASSERT_EQ(parcelas.size(), 12u);
            EXPECT_EQ(parcelas[9].documento, QStringLiteral("NP-10/12"));
            // The plan is the part after "NP-", and 10/12 takes five characters where 01/3 takes
            // four.
            EXPECT_EQ(parcelas[9].documento.mid(3, 5), QStringLiteral("10/12"));
        } else {
            EXPECT_EQ(obtido, c.esperado) << c.nome;
        }
    }
}

TEST(CobrancaParcelas, AgreementClauseNamesCountAndDay) {
    // The day of the month comes from the due date passed in, while the amount and its words are
    // put into the clause exactly as received.
    const QString t = ClausulaPagamento(3, QDate(2025, 1, 15), QStringLiteral("1.100,00"), QStringLiteral("um mil e cem reais"));
    EXPECT_TRUE(t.contains(QStringLiteral("(3) parcelas, vincendas no dia 15 de cada mês"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 1.100,00 (um mil e cem reais)")));
}

class CobrancaTeste : public AmbienteCobranca {};

// Both conditions have to hold together: the debt 10 days late is missing from the first list
// because nobody has to call back today, and the one 3 days late stays out even after the
// call-backs exist.
TEST_F(CobrancaTeste, DefaultFilterListsOverdueDebtsWithACallBackToday) {
    FiltroCobranca f;  // as the desk opens: more than 5 days, call-back today
    f.dataRetorno = DataParaTexto(hoje);
    const QString antiga = divida(QStringLiteral("JOAO"), 100, 10);
    divida(QStringLiteral("JOAO"), 40, 3);  // not overdue enough
    // Filtra reports whether the list could be opened, not whether it has rows: it succeeds here
    // with none.
    ASSERT_TRUE(desk->Filtra(f));
    EXPECT_EQ(desk->RecPag.totalRegistros(), 0);
    EXPECT_EQ(TCobrancaArquivos::Titulo(desk->Totais()),
              QStringLiteral("Arquivo de Cobrança => 0 Registro(s) ( Total Débitos R$: 0,00 )"));

    // Two call-backs today still list each receivable once.
    retornoHoje(QStringLiteral("JOAO"), antiga);
    // The second call-back is deliberate: a plain join would give the receivable twice and raise
    // the total of the title to 200,00.
    retornoHoje(QStringLiteral("JOAO"), antiga);
    f.dataRetorno = DataParaTexto(hoje);
    ASSERT_TRUE(desk->Filtra(f));
    ASSERT_EQ(desk->RecPag.totalRegistros(), 1);
    EXPECT_EQ(desk->RecPag.campo(u"recno").comoTextoSql(), antiga);
    EXPECT_EQ(TCobrancaArquivos::Titulo(desk->Totais()),
              QStringLiteral("Arquivo de Cobrança => 1 Registro(s) ( Total Débitos R$: 100,00 )"));
}

// The ages are picked at the edges of the buckets, and the amounts 100, 10, 20, 40 and 5 differ so
// that a debt placed in the wrong bucket can be told from its sum.
TEST_F(CobrancaTeste, ListShowsCustomerNameDaysAndCorrectedValueAndSumsByAge) {
    banco().executa(QStringLiteral("update cliente set multa=2, juros=0.1 where fantasia='JOAO'"));
    // The trailing underscore keeps the name apart from um(), the helper that reads a single
    // value; a local called um would hide it.
    const QString um_ = divida(QStringLiteral("JOAO"), 100, 2);
    divida(QStringLiteral("JOAO"), 10, 30);
    divida(QStringLiteral("JOAO"), 20, 60);
    divida(QStringLiteral("JOAO"), 40, 90);
    divida(QStringLiteral("O'HARA"), 5, 45);  // a quote in a name the filter must survive
    FiltroCobranca f = tudo();
    // The start of the name is enough to find the customer.
    f.cliente = QStringLiteral("O'H");
    ASSERT_TRUE(desk->Filtra(f));
    EXPECT_EQ(desk->RecPag.totalRegistros(), 1);

    f = tudo();
    ASSERT_TRUE(desk->Filtra(f));
    // Fields are read from the row the list stands on, so the cursor must be moved before they are
    // compared.
    ASSERT_TRUE(vaiPara(um_));
    EXPECT_EQ(desk->RecPag.campo(u"nomecliente").comoTextoSql(), QStringLiteral("JOAO"));
    EXPECT_EQ(desk->RecPag.campo(u"diasatraso").comoInteiro(), 2);
    // The customer's own rates apply: 2% of fine plus two days at 0.1% make 102.20. The value is
    // read as a floating point number, hence the tolerance.
    EXPECT_NEAR(desk->RecPag.campo(u"corrigido").comoReal(), 102.20, 1e-9);
    const TotaisCobranca t = desk->Totais();
    EXPECT_EQ(t.registros, 5);
    // The buckets add up face values: 100 for the debt 2 days late and 10 for the one of 30 days,
    // without the 2.20 of charges shown in the list.
    EXPECT_EQ(t.ate30.textoSql(), QStringLiteral("110.0000"));
    EXPECT_EQ(t.maior30.textoSql(), QStringLiteral("5.0000"));
    EXPECT_EQ(t.maior60.textoSql(), QStringLiteral("20.0000"));
    EXPECT_EQ(t.maior90.textoSql(), QStringLiteral("40.0000"));
}

TEST_F(CobrancaTeste, MarksBelongToOneCustomerAtATime) {
    const QString a1 = divida(QStringLiteral("JOAO"), 100, 10), a2 = divida(QStringLiteral("JOAO"), 50, 12);
    const QString b = divida(QStringLiteral("BETO"), 70, 10);
    FiltroCobranca f = tudo();
    ASSERT_TRUE(desk->Filtra(f));
    ASSERT_TRUE(vaiPara(a1));
    // MarcaAtual toggles the row the list stands on. The first mark fixes the customer, and rows
    // of another one are refused until the last mark is gone.
    EXPECT_EQ(desk->MarcaAtual(), TCobrancaArquivos::Marcacao::Marcado);
    ASSERT_TRUE(vaiPara(a2));
    EXPECT_EQ(desk->MarcaAtual(), TCobrancaArquivos::Marcacao::Marcado);
    ASSERT_TRUE(vaiPara(b));
    EXPECT_EQ(desk->MarcaAtual(), TCobrancaArquivos::Marcacao::Recusado);
    // One message in total: the two accepted marks before it must not have shown anything.
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].texto,
              QStringLiteral("ANA, não é possível selecionar clientes diferentes para pagamento de dívida !!!"));
    EXPECT_FALSE(desk->Marcado(b));

    ASSERT_TRUE(vaiPara(a1));
    EXPECT_EQ(desk->MarcaAtual(), TCobrancaArquivos::Marcacao::Desmarcado);
    // One mark of JOAO is left on a2, so he remains the selected customer; removing that one below
    // frees the desk for BETO.
    EXPECT_EQ(desk->ClienteSelecionado, QStringLiteral("JOAO"));
    ASSERT_TRUE(vaiPara(a2));
    EXPECT_EQ(desk->MarcaAtual(), TCobrancaArquivos::Marcacao::Desmarcado);
    EXPECT_TRUE(desk->ClienteSelecionado.isEmpty());
    ASSERT_TRUE(vaiPara(b));
    EXPECT_EQ(desk->MarcaAtual(), TCobrancaArquivos::Marcacao::Marcado);
    EXPECT_EQ(desk->Marcas(), QStringList{b});
}

TEST_F(CobrancaTeste, ContactPanelFromTheCustomerAndTheSeller) {
    banco().executa(QStringLiteral("update cliente set FoneComercial='3333', FoneResidencial='4444', celular='9999',"
                                   " vendedor='ANA PAULA' where fantasia='JOAO'"));
    banco().executa(QStringLiteral("update vendedor set fonecomercial='1111', foneresidencial='2222'"));
    // The second debt names somebody who has no customer record, which is how the panel comes to
    // show its text for a missing telephone.
    const QString a = divida(QStringLiteral("JOAO"), 100, 10), x = divida(QStringLiteral("NINGUEM"), 10, 10);
    FiltroCobranca f = tudo();
    ASSERT_TRUE(desk->Filtra(f));
    ASSERT_TRUE(vaiPara(a));
    ContatoCobranca c = desk->Contato();
    // The customer's two numbers are joined by a bare slash, the seller's by a slash between
    // spaces.
    EXPECT_EQ(c.telefones, QStringLiteral("3333/4444"));
    EXPECT_EQ(c.celular, QStringLiteral("9999"));
    EXPECT_EQ(c.telefoneVendedor, QStringLiteral("1111 / 2222"));
    // The panel describes the current row, so it has to be asked for again after each move.
    ASSERT_TRUE(vaiPara(x));
    c = desk->Contato();
    EXPECT_EQ(c.telefones, QStringLiteral("Sem Telefone"));
    EXPECT_FALSE(c.clienteEncontrado);
}

// The same draft goes through two refusals and is then saved, so a refusal must leave the fields
// already filled in as they were.
TEST_F(CobrancaTeste, OccurrenceNeedsAKindAndACallBackAfterNow) {
    const QString a = divida(QStringLiteral("JOAO"), 100, 10);
    FiltroCobranca f = tudo();
    ASSERT_TRUE(desk->Filtra(f));
    ASSERT_TRUE(vaiPara(a));
    desk->AbreOcorrencias();
    desk->NovaOcorrencia();
    EXPECT_FALSE(desk->GravaOcorrencia());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA Ocorrência não pode ficar em branco !!!")));

    desk->DefineTipoOcorrencia(QStringLiteral("2"));
    // The server's own minute is not later than now.
    const QString agora = um(QStringLiteral("select date_format(now(), '%Y-%m-%d %H:%i:00')"));
    desk->Ocorreu.define(u"DATAHORARETORNAR", agora);
    // Earlier messages are dropped so that the one found below must come from this attempt.
    apresentador_.limpa();
    EXPECT_FALSE(desk->GravaOcorrencia());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("a data hora retorno não pode ser menor que a hora atual")));
    EXPECT_EQ(um(QStringLiteral("select count(*) from ocorreu")), QStringLiteral("0")) << "a refused contact is not written";

    desk->Ocorreu.define(u"DATAHORARETORNAR", um(QStringLiteral("select date_format(now() + interval 1 day, '%Y-%m-%d %H:%i:00')")));
    // Quotes, a semicolon, a backslash and an accent have to reach the table unchanged.
    desk->Ocorreu.define(u"observacao", QStringLiteral("disse 'amanhã'; \\ pago"));
    ASSERT_TRUE(desk->GravaOcorrencia());
    // The kind was given just as number 2; its description is filled in by the desk. concat_ws
    // leaves out null columns, so a missing value would shorten the text and fail the comparison.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|', empresa, documento, id_cliente, id_vendedor, id_ocorrencia, cliente,"
                                " ocorrencia, observacao) from ocorreu")),
              QStringLiteral("MATRIZ|D") + a + QStringLiteral("|1|7|2|JOAO|DEVEDOR PEDE PRAZO|disse 'amanhã'; \\ pago"));
}

TEST_F(CobrancaTeste, ArchivePassMovesOccurrencesOfSettledOrVanishedDebtsOnce) {
    const QString aberto = divida(QStringLiteral("JOAO"), 100, 10, QStringLiteral("ABERTO"));
    const QString pago = divida(QStringLiteral("JOAO"), 50, 10, QStringLiteral("PAGO"));
    // Type 4 turns this debt into a settled one; the entry itself stays in the table, unlike
    // SUMIU, which has no receivable at all.
    banco().executa(QStringLiteral("update recpag set tipo='4' where recno=") + pago);
    // The same note is written for the three documents. The four backslashes are halved by C++ and
    // again by the server, which leaves a single one stored.
    for (const char* doc : {"ABERTO", "PAGO", "SUMIU"})
        banco().executa(QStringLiteral("insert into ocorreu (empresa, cliente, documento, id_cliente, id_ocorrencia, observacao,"
                                       " datahoracontato) values ('MATRIZ','JOAO','") +
                        QString::fromLatin1(doc) + QStringLiteral("',1,1,'d''Ávila disse: \\\\ volto','2024-01-02 03:04:05')"));
    EXPECT_TRUE(desk->Translacao());
    EXPECT_EQ(um(QStringLiteral("select group_concat(documento) from ocorreu")), QStringLiteral("ABERTO"));
    EXPECT_EQ(um(QStringLiteral("select group_concat(documento order by documento) from ocorreuhst")), QStringLiteral("PAGO,SUMIU"));
    EXPECT_EQ(um(QStringLiteral("select count(distinct observacao) from ocorreuhst where observacao='d''Ávila disse: \\\\ volto'")),
              QStringLiteral("1"));
    // The moved rows keep the time of the original contact instead of receiving the time of the
    // move.
    EXPECT_EQ(um(QStringLiteral("select count(*) from ocorreuhst where datahoracontato='2024-01-02 03:04:05' and tipo is null")),
              QStringLiteral("2"));
    // A second pass finds nothing more to move. The count stays at 2, so running it repeatedly
    // does not duplicate the archive.
    EXPECT_TRUE(desk->Translacao());
    EXPECT_EQ(um(QStringLiteral("select count(*) from ocorreuhst")), QStringLiteral("2"));
    (void)aberto;
}

// Brings the desk to the point just before the commit: two debts of JOAO marked, a third left
// unmarked, the instalments stored and the agreement data in e_.
class CobrancaParcelamentoTeste : public AmbienteCobranca {
protected:
    void SetUp() override {
        AmbienteCobranca::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("update cliente set nome='JOAO DA SILVA' where fantasia='JOAO'"));
        a1_ = divida(QStringLiteral("JOAO"), 600, 10);
        a2_ = divida(QStringLiteral("JOAO"), 400, 20);
        outra_ = divida(QStringLiteral("JOAO"), 30, 20);  // not marked: stays
        FiltroCobranca f = tudo();
        ASSERT_TRUE(desk->Filtra(f));
        // The marks decide which debts the commit replaces; 600 + 400 is the principal of 1000
        // used below.
        for (const QString& r : {a1_, a2_}) {
            ASSERT_TRUE(vaiPara(r));
            ASSERT_EQ(desk->MarcaAtual(), TCobrancaArquivos::Marcacao::Marcado);
        }
        PedidoParcelamento p{Dinheiro::deDouble(1100), Dinheiro::deDouble(1000), {}, Dinheiro::deDouble(200), 3, 0,
                             hoje, hoje, hoje};
        // The commit receives the desk and e_ but no instalments, so these have to be stored
        // beforehand. The request gives a down payment of 200 and three instalments of 300.
        ASSERT_TRUE(GravaParcelas(CalculaParcelas(p)));
        e_ = {QStringLiteral("MATRIZ"), QStringLiteral("JOAO"), QStringLiteral("JOAO DA SILVA"), QStringLiteral("VENDAS"),
              QStringLiteral("CLIENTES"), QStringLiteral("DINHEIRO"), QStringLiteral("acordo de março"),
              Dinheiro::deDouble(1000), Dinheiro::deDouble(1100)};
    }
    // Puts the receivables into one text ordered by number, so that two moments can be compared
    // whole. The number is part of it, so a debt deleted and inserted again under another one
    // would be noticed.
    QString estado() {
        return um(QStringLiteral("select group_concat(concat_ws('|', recno, tipo, documento, cast(valorprevisto as decimal(10,2)))"
                                 " order by recno) from recpag"));
    }
    QString a1_, a2_, outra_;
    EfetivacaoParcelamento e_;
};

TEST_F(CobrancaParcelamentoTeste, CommitReplacesMarkedDebtsByInstalments) {
    CampoParcelamento campo;
    // The fault is put into a copy because e_ is needed intact for the commit. An origin made of
    // spaces counts as missing, and campo tells the screen which field to go to.
    EfetivacaoParcelamento semOrigem = e_;
    semOrigem.origem = QStringLiteral("  ");
    EXPECT_EQ(ProblemaEfetivacao(semOrigem, true, &campo), QStringLiteral(", é necessário Preencher a Origem da Dívida !!!"));
    EXPECT_EQ(campo, CampoParcelamento::Origem);
    EXPECT_TRUE(ProblemaEfetivacao(e_, true, &campo).isEmpty());

    // The returned number is a hyphen and eight digits, and it is appended to the document of each
    // new receivable, giving NP-00/3 followed by that number; an empty text means failure.
    const QString numero = EfetivaParcelamento(*desk, e_);
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^-\\d{8}$")).match(numero).hasMatch()) << numero.toStdString();
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where recno in (") + a1_ + u',' + a2_ + u')'), QStringLiteral("0"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where recno=") + outra_), QStringLiteral("1"));
    // The replaced debts live on in hstcobra as if paid in full: the real value equals the
    // expected one, a payment date is set, and the history names the agreement that took their
    // place.
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat_ws('|', documento, cast(valorprevisto as decimal(10,2)),"
                                " cast(valorreal as decimal(10,2)), datapagamento is not null, historico) order by documento)"
                                " from hstcobra")),
              QStringLiteral("D") + a1_ + QStringLiteral("|600.00|600.00|1|Parcelamento N.NP-00/3 Data:") + DataParaTexto(hoje) +
                  QStringLiteral(",D") + a2_ + QStringLiteral("|400.00|400.00|1|Parcelamento N.NP-00/3 Data:") +
                  DataParaTexto(hoje));
    // The down payment enters as type 4 and the instalments as type 2, the same types that mark
    // settled and open debts. Filtering by NP- keeps the unmarked debt out of the comparison.
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat_ws('|', tipo, documento, cast(valorprevisto as decimal(10,2)),"
                                " historico, operador, custoprincipal) order by documento) from recpag where documento like 'NP-%'")),
              QStringLiteral("4|NP-00/3") + numero + QStringLiteral("|200.00|acordo de março|ANA|VENDAS,2|NP-01/3") + numero +
                  QStringLiteral("|300.00|acordo de março|ANA|VENDAS,2|NP-02/3") + numero +
                  QStringLiteral("|300.00|acordo de março|ANA|VENDAS,2|NP-03/3") + numero +
                  QStringLiteral("|300.00|acordo de março|ANA|VENDAS"));
    // Each row repeats the totals of the whole agreement, and only the value without charges is
    // its own: 200 for the down payment and 266.66 for each instalment.
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat_ws('|', cliente, plano, cast(valorprincipal as decimal(10,2)),"
                                " cast(valornegociado as decimal(10,2)), cast(valorsemencargos as decimal(10,2)), ocorrencia)"
                                " order by documento) from bordero")),
              QStringLiteral("JOAO/JOAO DA SILVA|00/3|1000.00|1100.00|200.00|Liquidado,"
                             "JOAO/JOAO DA SILVA|01/3|1000.00|1100.00|266.66|Pendente,"
                             "JOAO/JOAO DA SILVA|02/3|1000.00|1100.00|266.66|Pendente,"
                             "JOAO/JOAO DA SILVA|03/3|1000.00|1100.00|266.66|Pendente"));
    // The marked rows are gone, and so are their marks.
    EXPECT_TRUE(desk->Marcas().isEmpty());
    EXPECT_TRUE(desk->ClienteSelecionado.isEmpty());
    // Both flags must be true when the commit returns, after a success as well as after the
    // failure tested below.
    EXPECT_TRUE(desk->GuardaExclusao && desk->GuardaInclusao);
}

TEST_F(CobrancaParcelamentoTeste, FailureAfterTheFirstDeleteLeavesEveryReceivableAsItWas) {
    // Taken before the commit, since the comparison covers the numbers, types, documents and
    // values the receivables had at this point.
    const QString antes = estado();
    // The bordereau cannot take its rows: the commit fails after the old
    // receivables were deleted and the first new one was drawn.
    banco().executa(QStringLiteral("alter table bordero drop column Plano"));
    EXPECT_TRUE(EfetivaParcelamento(*desk, e_).isEmpty());
    EXPECT_EQ(estado(), antes);
    // The archive belongs to the same unit: copies left there would describe debts as replaced
    // that are still open.
    EXPECT_EQ(um(QStringLiteral("select count(*) from hstcobra")), QStringLiteral("0"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não foi possível efetivar o parcelamento")));
    // The marks survive the failure, so the user can repeat the commit without choosing the debts
    // again.
    EXPECT_EQ(desk->Marcas().size(), 2);
    EXPECT_TRUE(desk->GuardaExclusao && desk->GuardaInclusao);
}

}  // namespace

namespace {

class CobrancaImpressaoTeste : public AmbienteCobranca {
protected:
    void SetUp() override {
        AmbienteCobranca::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The listing fills a work table that has to exist first. Its declaration is looked up
        // under the name tmp\recpagtp, while the queries call the table recpagtp.
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\recpagtp")));
    }
};

// With no marks the listing takes the three filtered rows; with two marked it takes just these.
TEST_F(CobrancaImpressaoTeste, SyntheticListingTakesTheMarkedRowsWhenThereAreAny) {
    // The 3333 expected in the telephone column is the residential number set here.
    banco().executa(QStringLiteral("update cliente set FoneComercial='', FoneResidencial='3333' where fantasia='JOAO'"));
    const QString a = divida(QStringLiteral("JOAO"), 100, 10), b = divida(QStringLiteral("JOAO"), 50, 20);
    divida(QStringLiteral("JOAO"), 70, 30);
    FiltroCobranca f = tudo();
    ASSERT_TRUE(desk->Filtra(f));
    EXPECT_EQ(MontaListagemSintetica(*desk), 3);
    for (const QString& r : {a, b}) {
        ASSERT_TRUE(vaiPara(r));
        desk->MarcaAtual();
    }
    // The second run must replace the rows of the first: the query below finds two lines, not
    // five.
    EXPECT_EQ(MontaListagemSintetica(*desk), 2);
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat_ws('|', documento, telefone, cast(valorprevisto as decimal(10,2)))"
                                " order by documento) from recpagtp")),
              QStringLiteral("D") + a + QStringLiteral("|3333|100.00,D") + b + QStringLiteral("|3333|50.00"));
}

TEST_F(CobrancaImpressaoTeste, LetterListsTheFilteredReceivablesAndTheirTotal) {
    divida(QStringLiteral("JOAO"), 100.5, 10);
    divida(QStringLiteral("JOAO"), 49.5, 20);
    divida(QStringLiteral("BETO"), 70, 30);
    FiltroCobranca f = tudo();
    f.cliente = QStringLiteral("JOAO");
    ASSERT_TRUE(desk->Filtra(f));
    // The call does two things: it writes one line per filtered receivable into parcela and
    // returns their sum, 100.50 + 49.50. BETO's 70 is kept out by the filter.
    EXPECT_EQ(MontaLinhasCarta(*desk).textoSql(), QStringLiteral("150.0000"));
    EXPECT_EQ(um(QStringLiteral("select concat(count(*), '|', sum(valor)) from parcela")), QStringLiteral("2|150.0000"));
}

TEST(CobrancaRecibo, MaskOnlyCpfGivesTheCnpj) {
    // An input mask left unfilled still yields its dots, hyphen and spaces, so testing for an
    // empty text would not be enough to fall back to the CNPJ.
    EXPECT_EQ(CpfCnpjRecibo(QStringLiteral(".   .  -"), QStringLiteral("12.345.678/0001-95")), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(CpfCnpjRecibo(QString(), QStringLiteral("12.345.678/0001-95")), QStringLiteral("12.345.678/0001-95"));
    // A CPF with digits wins, whatever the other argument holds.
    EXPECT_EQ(CpfCnpjRecibo(QStringLiteral("123.456.789-09"), QStringLiteral("x")), QStringLiteral("123.456.789-09"));
}

}  // namespace
