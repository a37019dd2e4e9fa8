// Price rules of movement lines on the test server.

#include "AmbienteItens.h"
#include "core/EscolhePreco.h"
#include "movement/ProdutoEmUso.h"
#include "movement/RegrasPreco.h"

#include <QRegularExpression>

namespace {

// Runs the price, discount and payment-form rules against real database tables and checks which
// price or answer comes out. A test inserts rows, sets the clock and configuration globals the
// rules read, calls a rule and compares its result. The setup leaves one product with a sale price
// of 10, a resale price of 9 and no promotion, so a different figure comes from what the test
// added. The later tests also watch the statements sent on the connection, or the messages and
// release requests recorded by the base fixture.
class RegrasPrecoTeste : public AmbienteItens {
protected:
    // The base setup may skip or fail, and a return from it does not stop this method, so both
    // outcomes are checked before the tables are touched.
    void SetUp() override {
        AmbienteItens::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        recno_ = produto(QStringLiteral("P1"), 10);
        sql(QStringLiteral("update estoque set PrecoVenda=10, PrecoPromocao=0, PrecoRevenda=9, PrecoPromocaoRevenda=0"));
        DataHoje = QDate(2024, 3, 5);  // a Tuesday: weekday "3"
        // The date, the date with time and the hour text are separate globals. Moving HoraAtual
        // shifts the hourly windows only, while the product's own promotion window is tested by
        // moving DataHoraHoje.
        DataHoraHoje = QDateTime(DataHoje, QTime(9, 0));
        HoraAtual = QStringLiteral("09:00");
    }
    // Key of P1's stock row, which the precohora inserts need as id_estoque.
    QString recno_;
};

TEST_F(RegrasPrecoTeste, OfTwoHourlyWindowsTheLastWinsAndTheEndIsInclusive) {
    // The windows overlap from 11:00 to 13:00, where the row inserted last must give 6. The third
    // row covers the whole of another weekday, so a rule that ignored the day would show 7.
    sql(QStringLiteral("insert into precohora (id_estoque,diasemana,horainicio,horafim,PrecoVenda) values "
                       "(%1,'3','10:00','14:00',5),(%1,'3','11:00','13:00',6),(%1,'4','00:00','23:59',7)").arg(recno_));
    struct Caso { const char* hora; double preco; };
    // 09:59 and 14:01 lie one minute outside the wider window and give 0, meaning no hourly price;
    // 14:00 is its last valid minute and still gives 5.
    for (const Caso& c : {Caso{"09:59", 0}, Caso{"10:00", 5}, Caso{"12:00", 6}, Caso{"14:00", 5}, Caso{"14:01", 0}}) {
        HoraAtual = QLatin1String(c.hora);
        EXPECT_DOUBLE_EQ(TextoParaFloat(PrecoPorHora(QStringLiteral("P1"), QStringLiteral("LOJA"))), c.preco) << c.hora;
        // The line's price rules ask the hour with the promotion, in one
        // statement: the same window wins, else the sale price.
        EXPECT_DOUBLE_EQ(PrecoPromocao(QStringLiteral("JOAO"), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("1")),
                         c.preco > 0 ? c.preco : 10)
            << c.hora;
    }
    // Compared as text: an unknown product answers "0", not an empty string.
    EXPECT_EQ(PrecoPorHora(QStringLiteral("NADA"), QStringLiteral("LOJA")), QStringLiteral("0"));
}

TEST_F(RegrasPrecoTeste, PromotionPrecedence) {
    // Every source in this test has its own price, so the figure returned tells which rule won.
    sql(QStringLiteral("update cliente set tabelapreco='1', preco='3'"));
    sql(QStringLiteral("insert into estoquepreco (TabelaCodigo,codigo,empresa,preco) values (1,'P1','LOJA',8.5)"));
    // This window is still open at the setup's 09:00, so 7.5 is a real rival to the table's 8.5 in
    // the next check.
    sql(QStringLiteral("update estoque set PrecoPromocao=7.5, PromocaoInicio='2024-03-01 10:00:00', PromocaoFim='2024-03-05 10:00:00'"));
    // the customer's table beats the product's own window and level
    EXPECT_DOUBLE_EQ(PrecoPromocao(QStringLiteral(" JOAO "), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("3")), 8.5);
    // a promotion row covering today beats the customer's table; one ending yesterday does not count
    sql(QStringLiteral("insert into promocoes (empresa,codigo,datainicio,datafim,precovenda) values "
                       "('LOJA','P1','2024-03-01','2024-03-04',6),('LOJA','P1','2024-03-04','2024-03-05',8)"));
    // The second row ends today and still counts, so the last day is inclusive. Its 8 wins
    // although the product's own window offers 7.5, so precedence decides and not the lowest
    // price.
    EXPECT_DOUBLE_EQ(PrecoPromocao(QStringLiteral("JOAO"), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("3")), 8);
    // With both tables emptied the customer still points to table 1 but finds no row there, which
    // lets the product's own prices be reached.
    sql(QStringLiteral("delete from promocoes"));
    sql(QStringLiteral("delete from estoquepreco"));
    // the product's window: start inclusive, end exclusive
    DataHoraHoje = QDateTime(DataHoje, QTime(9, 59));
    EXPECT_DOUBLE_EQ(PrecoPromocao(QStringLiteral("JOAO"), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("3")), 7.5);
    DataHoraHoje = QDateTime(DataHoje, QTime(10, 0));
    // At exactly 10:00 the window is closed and the level passed in decides: "3" takes the resale
    // price, 9.
    EXPECT_DOUBLE_EQ(PrecoPromocao(QStringLiteral("JOAO"), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("3")), 9);
    // level "4" with no price falls back to the sale price, and skipping the
    // product's own prices leaves nothing found
    EXPECT_DOUBLE_EQ(PrecoPromocao(QStringLiteral("JOAO"), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("4")), 10);
    EXPECT_EQ(PrecoPromocaoTexto(QStringLiteral("JOAO"), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("4")),
              QStringLiteral("10"));
    // The last argument "S" leaves out the product's own prices, so the result is 0 where the same
    // call without it gave 10.
    EXPECT_DOUBLE_EQ(PrecoPromocao(QStringLiteral("JOAO"), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("4"),
                                   QStringLiteral("S")), 0);
}

// A line entry lends the product row it has just read to the price rules: a
// rule asked about that product takes it without reading again, and a rule
// asked about any other product (or company) still reads its own.
TEST_F(RegrasPrecoTeste, TheLentProductRowServesOnlyItsOwnProduct) {
    // P2 at 20 and the other company's P1 at 30 differ from the lent row's 10, so a row served to
    // the wrong product or company shows in the price.
    produto(QStringLiteral("P2"), 5);
    produto(QStringLiteral("P1"), 5, QStringLiteral("Produto"), QStringLiteral("FILIAL"));
    sql(QStringLiteral("update estoque set PrecoVenda=20 where codigo='P2'"));
    sql(QStringLiteral("update estoque set PrecoVenda=30 where empresa='FILIAL'"));
    sql(QStringLiteral("insert into precohora (id_estoque,diasemana,horainicio,horafim,PrecoVenda) values "
                       "(%1,'3','08:00','10:00',4)").arg(recno_));
    Conexao& rede = proceda().ZelvarRede;
    Consulta lido(&rede);
    ASSERT_TRUE(AbreSql(lido, rede, QStringLiteral("select * from estoque where codigo='P1' and empresa='LOJA'")));
    int leituras = 0;
    // Set after the row was opened, so that read is not counted. The word boundary after "estoque"
    // keeps reads of estoquepreco out of the count.
    rede.setObservador([&](const QString& s) {
        static const QRegularExpression leitura(QStringLiteral("from estoque\\b"), QRegularExpression::CaseInsensitiveOption);
        if (leitura.match(s).hasMatch()) ++leituras;
    });
    const auto preco = [](const char* codigo, const char* empresa) {
        return PrecoPromocaoTexto(QStringLiteral("JOAO"), QLatin1String(codigo), QLatin1String(empresa), QStringLiteral("1"));
    };
    {
        // The row is lent for as long as this object lives; the closing brace of the block ends
        // the loan.
        const ProdutoEmUso emUso(lido);
        // Code and company match the lent row despite letter case and a trailing blank. At 09:00
        // the 08:00 to 10:00 window gives 4; at 11:00 it is over and the sale price 10 returns.
        EXPECT_DOUBLE_EQ(TextoParaFloat(PrecoPorHora(QStringLiteral("p1 "), QStringLiteral("loja"))), 4);
        HoraAtual = QStringLiteral("11:00");
        EXPECT_EQ(preco("P1", "LOJA"), QStringLiteral("10"));
        EXPECT_EQ(leituras, 0) << "the lent row serves its own product";
        EXPECT_EQ(preco("P2", "LOJA"), QStringLiteral("20"));
        EXPECT_EQ(preco("P1", "FILIAL"), QStringLiteral("30"));
        EXPECT_GT(leituras, 0);
    }
    // Reset so that the count below belongs only to the call made after the loan ended.
    leituras = 0;
    EXPECT_EQ(preco("P1", "LOJA"), QStringLiteral("10"));
    EXPECT_GT(leituras, 0) << "once the entry ends the row is read again";
    // The observer holds a reference to the local counter, so it must be removed before the test
    // returns.
    rede.setObservador({});
}

// The product row a line entry reads can carry the hourly price, the
// promotion and whether there are price tables: the price taken from it is
// the one the rules' own read gives, and none of those tables is read again.
TEST_F(RegrasPrecoTeste, TheProductReadWithThePriceColumnsDecidesAsTheRulesOwnRead) {
    sql(QStringLiteral("update cliente set tabelapreco='1'"));
    // The statements in preparo run on emptied tables, and preco is the result expected both with
    // and without the lent row.
    struct Caso {
        const char* nome;
        const char* hora;
        QStringList preparo;
        double preco;
    };
    const QString janela = QStringLiteral("insert into precohora (id_estoque,diasemana,horainicio,horafim,PrecoVenda) values "
                                          "(%1,'3','08:00','10:00',4)").arg(recno_);
    const QString vigente = QStringLiteral("insert into promocoes (empresa,codigo,datainicio,datafim,precovenda) values "
                                           "('LOJA','P1','2024-03-04','2024-03-05',8)");
    const QString vencida = QStringLiteral("insert into promocoes (empresa,codigo,datainicio,datafim,precovenda) values "
                                           "('LOJA','P1','2024-03-01','2024-03-04',6)");
    // Covers today at 3, the lowest price of all, but for another company: it would surface if the
    // promotion were looked up by product code alone.
    const QString outraLoja = QStringLiteral("insert into promocoes (empresa,codigo,datainicio,datafim,precovenda) values "
                                             "('FILIAL','P1','2024-03-01','2024-03-09',3)");
    const QString tabela = QStringLiteral("insert into estoquepreco (TabelaCodigo,codigo,empresa,preco) values (1,'P1','LOJA',8.5)");
    // In the first case all three sources apply and the hour wins with 4. One minute past 10:00
    // the promotion gives 8. In the last case the customer has a table number but no row in it, so
    // the sale price 10 remains.
    const Caso casos[] = {
        {"the hour's price", "09:00", {janela, vigente, tabela}, 4},
        {"past the hour, the promotion of today", "10:01", {janela, vigente, tabela}, 8},
        {"an ended promotion and another shop's: the customer's table", "09:00", {vencida, outraLoja, tabela}, 8.5},
        {"nothing but the product's own price", "09:00", {vencida}, 10},
    };
    Conexao& rede = proceda().ZelvarRede;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("delete from precohora"));
        sql(QStringLiteral("delete from promocoes"));
        sql(QStringLiteral("delete from estoquepreco"));
        for (const QString& s : c.preparo) sql(s);
        HoraAtual = QLatin1String(c.hora);
        // Taken while no row is lent, so the rules do their own reading. Checking it against the
        // fixed figure keeps both paths from agreeing on a wrong price.
        const double proprio = PrecoPromocao(QStringLiteral("JOAO"), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("1"));
        EXPECT_DOUBLE_EQ(proprio, c.preco);

        Consulta lido(&rede);
        // The extra columns are appended straight after "select *", so the text returned must
        // bring its own leading comma.
        ASSERT_TRUE(AbreSql(lido, rede, QStringLiteral("select *") + ColunasPrecoDoProduto() +
                                            QStringLiteral(" from estoque where codigo='P1' and empresa='LOJA'")));
        // Without the extra columns the case would only repeat the plain lent row, so their
        // presence is required before going on.
        ASSERT_TRUE(lido.temCampo(u"zv_hora"));
        QStringList lidas;
        rede.setObservador([&](const QString& s) {
            static const QRegularExpression tabelas(QStringLiteral("\\b(precohora|promocoes|estoquepreco|estoque)\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
            if (tabelas.match(s).hasMatch()) lidas << s;
        });
        {
            const ProdutoEmUso emUso(lido);
            EXPECT_DOUBLE_EQ(PrecoPromocao(QStringLiteral("JOAO"), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("1")),
                             c.preco);
            EXPECT_EQ(PrecoPromocaoTexto(QStringLiteral("JOAO"), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("1")),
                      PrecoPromocaoTexto(QStringLiteral("JOAO"), QStringLiteral("p1"), QStringLiteral("loja"), QStringLiteral("1")));
        }
        // Removed before the next pass, because it writes to this pass's list.
        rede.setObservador({});
        // Only the customer's price table is still read, where there are tables.
        for (const QString& s : lidas) EXPECT_TRUE(s.contains(QLatin1String("from estoquepreco "))) << s.toStdString();
    }
}

// "9" is no price level, so the price is whatever the chooser returns, here replaced by a hook
// answering in text with a decimal comma. The resale price is also 9, so the call count is what
// proves the chooser was asked, and only once.
TEST_F(RegrasPrecoTeste, ALevelThatIsNoneOpensTheChooser) {
    int escolhas = 0;
    JanelaEscolhePrecoGancho = [&](const QVector<LinhaPreco>&, long long) {
        ++escolhas;
        return QStringLiteral("9,0000");
    };
    EXPECT_DOUBLE_EQ(PrecoPromocao(QStringLiteral("JOAO"), QStringLiteral("P1"), QStringLiteral("LOJA"), QStringLiteral("9")), 9);
    EXPECT_EQ(escolhas, 1);
}

TEST_F(RegrasPrecoTeste, ADiscountAboveTheMaximumNeedsTheSupervisor) {
    ConfigGlobal.DescontoMaximo = 10;
    struct Caso { const char* pct; const char* valor; bool libera; const char* resultado; int pedidos; };
    // A discount comes as a percentage or as an amount off the total of 100. Above the maximum one
    // release is asked: granted, the percentage is returned; refused, the result is empty. Exactly
    // 10 is within the limit and asks nothing.
    const Caso casos[] = {
        {"15", "", true, "15", 1},
        {"15", "", false, "", 1},
        {"0", "15", false, "", 1},     // 15,00 off 100,00 is 15 %
        {"10", "", false, "10", 0},
    };
    for (const Caso& c : casos) {
        // Requests and messages add up in the fixture, and the checks below read the first entry
        // and the total, so both are emptied for each case.
        liberacoes_.clear();
        apresentador_.limpa();
        liberar_ = c.libera;
        EXPECT_EQ(ValidarDescontoMaximo(QLatin1String(c.pct), QLatin1String(c.valor), QStringLiteral("JOAO"),
                                        QStringLiteral("VN-1"), QStringLiteral("LOJA"), QStringLiteral("P1"),
                                        QStringLiteral("100")),
                  QLatin1String(c.resultado)) << c.pct << " " << c.valor;
        EXPECT_EQ(liberacoes_.size(), c.pedidos);
        if (c.pedidos) {
            EXPECT_EQ(liberacoes_[0], QStringLiteral("Liberação de Desconto|liberadescontomovimentosuperior"));
            EXPECT_EQ(apresentador_.pedidos().value(0).titulo, QStringLiteral("Liberação de Desconto !!!"));
            EXPECT_TRUE(apresentador_.textos().value(0).contains(QStringLiteral("que é de (10,00 %).")));
        }
    }
    // A maximum of 0 means no limit: 50 % passes unchanged and no release is asked.
    ConfigGlobal.DescontoMaximo = 0;
    liberacoes_.clear();
    EXPECT_EQ(ValidarDescontoMaximo(QStringLiteral("50"), QString(), QString(), QString(), QString(), QString(), QStringLiteral("100")),
              QStringLiteral("50"));
    EXPECT_TRUE(liberacoes_.isEmpty());
}

TEST_F(RegrasPrecoTeste, CustomerPaymentFormAndPriceLevel) {
    sql(QStringLiteral("update cliente set formapagamento='BOLETO', preco='3'"));
    // The answer comes through two globals, not a return value.
    FormaPagamentoCliente(QStringLiteral("JOAO"));
    EXPECT_EQ(proceda().ClienteFormaPagamento, QStringLiteral("BOLETO"));
    EXPECT_EQ(NivelPrecoAtual, QStringLiteral("3"));
    // Asked after a customer that filled both globals, so the empty values prove that an unknown
    // name clears them and does not leave the previous customer's.
    FormaPagamentoCliente(QStringLiteral("NINGUEM"));
    EXPECT_TRUE(proceda().ClienteFormaPagamento.isEmpty());
    EXPECT_TRUE(NivelPrecoAtual.isEmpty());

    // An empty active flag counts as inactive, just as VAZIA is refused below; SEMVENDA is active
    // but barred from sales, and NENHUMA has no row at all.
    sql(QStringLiteral("insert into formapag (descricao,ativo,usarvenda) values ('BOA','S','S'),('VAZIA','','S'),('SEMVENDA','S','N')"));
    struct Caso { const char* forma; bool aceita; const char* trecho; };
    for (const Caso& c : {Caso{"BOA", true, ""}, Caso{"VAZIA", false, "definida como inativa"},
                          Caso{"SEMVENDA", false, "definida como não pode ser usado pra venda"},
                          Caso{"NENHUMA", false, "não encontrada"}}) {
        // Emptied so that a message from the previous form cannot satisfy this one's check.
        apresentador_.limpa();
        EXPECT_EQ(ValidarFormaPagamento(QLatin1String(c.forma)), c.aceita) << c.forma;
        if (!c.aceita) {
            EXPECT_TRUE(apresentador_.algumContem(QString::fromUtf8(c.trecho))) << c.forma;
            EXPECT_EQ(apresentador_.pedidos().value(0).titulo, QStringLiteral("Atenção !!!"));
        }
    }
}

}  // namespace
