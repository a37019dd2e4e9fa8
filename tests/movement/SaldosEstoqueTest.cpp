// Product, grid and kit balances on the test server.

#include "AmbienteMovimento.h"
#include "movement/SaldosEstoque.h"

#include <functional>

namespace {

// Checks the routines that change or read stock balances for products, grids, kits and lots, and
// what they do when the server refuses a write. Tests put rows straight into the tables, call one
// routine and compare both its result and the stored balance, since a routine may return true
// without changing anything. Messages to the user are collected in apresentador_ and have to be
// cleared between calls that are judged separately. The lot tests create their own validade table,
// so they need a database that does not have it yet.
class SaldosEstoqueTeste : public AmbienteMovimento {};

// Goes through kinds and operations from a balance of 10, passing quantities as the text a user
// would type, with a decimal comma.
TEST_F(SaldosEstoqueTeste, TheKindChoosesTheSignOfTheBalanceChange) {
    struct Caso { const char* tipo; const char* quantidade; const char* operacao; double esperado; };
    // Kind 1 takes stock out and 2 brings it in, while "excluir" turns the sign round: 10 - 2.5 =
    // 7.5, undone 12.5. Kinds 3, E and C leave the balance alone. A dot separates thousands, so
    // "1.250" is 1250 and gives 1260. A negative exit adds, and with a blank kind the operation
    // alone decides: "+" adds, blank does nothing.
    const Caso casos[] = {
        {"1", "2,5", "", 7.5},      {"1", "2,5", "excluir", 12.5}, {"1", "2,5", "+", 12.5},
        {"2", "2,5", "", 12.5},     {"2", "2,5", "excluir", 7.5},  {"3", "2,5", "+", 10},
        {"E", "2,5", "-", 10},      {"C", "2,5", "+", 10},         {"1", "1.250", "excluir", 1260},
        {"1", "-2", "", 12},        {"", "2", "+", 12},            {"", "2", "", 10},
    };
    const QString recno = produto(QStringLiteral("P1"), 10);
    for (const Caso& c : casos) {
        // Each case has to start again from 10, or the expected values would depend on the order
        // of the table.
        sql(QStringLiteral("update estoque set saldo=10"));
        // With a recno given, the three arguments for company, key column and key value stay
        // blank.
        EXPECT_TRUE(AtualizarSaldoEstoque(recno, QString(), QString(), QString(), QString::fromLatin1(c.quantidade),
                              QString::fromLatin1(c.tipo), QString::fromLatin1(c.operacao)));
        EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), c.esperado)
            << c.tipo << " " << c.quantidade << " " << c.operacao;
    }
}

// A product no movement reached yet (the sample product, an imported one)
// has no balance at all: the first sale or purchase counts from zero instead
// of leaving it empty.
TEST_F(SaldosEstoqueTeste, AProductWithoutABalanceCountsFromZero) {
    struct Caso { const char* tipo; const char* operacao; double esperado; };
    // In SQL null plus or minus a number is null, so a plain relative update would leave the
    // balance empty. Counting from zero, an exit gives -2.5 and an entry or an undone exit 2.5.
    const Caso casos[] = {{"1", "", -2.5}, {"2", "", 2.5}, {"1", "excluir", 2.5}};
    const QString recno = produto(QStringLiteral("P1"), 10);
    for (const Caso& c : casos) {
        // Repeated for each case, because the call before it has stored a number.
        sql(QStringLiteral("update estoque set saldo=null"));
        EXPECT_TRUE(AtualizarSaldoEstoque(recno, QString(), QString(), QString(), QStringLiteral("2,5"),
                                          QString::fromLatin1(c.tipo), QString::fromLatin1(c.operacao)));
        EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), c.esperado) << c.tipo << " " << c.operacao;
    }
}

// The same routine finds a product in two ways, and they treat a service differently: the search
// by company and code skips it, the direct recno does not.
TEST_F(SaldosEstoqueTeste, ByKeyAServiceIsLeftAloneByRecnoItIsChanged) {
    const QString recno = produto(QStringLiteral("S1"), 0, QStringLiteral("Serviço"));
    // The key form: blank recno, then company, column name and value. It returns true although no
    // balance moved, so the result alone does not prove a change.
    EXPECT_TRUE(AtualizarSaldoEstoque(QString(), QStringLiteral("LOJA"), QStringLiteral("codigo"), QStringLiteral("S1"),
                          QStringLiteral("3"), QStringLiteral("1"), QString()));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("S1")), 0);
    EXPECT_TRUE(AtualizarSaldoEstoque(recno, QString(), QString(), QString(), QStringLiteral("3"), QStringLiteral("1"), QString()));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("S1")), -3);
    // The counterpart by key for an ordinary product: 5 - 3 = 2. Without it, a key search that
    // found nothing at all would pass the service check above.
    produto(QStringLiteral("P2"), 5);
    EXPECT_TRUE(AtualizarSaldoEstoque(QString(), QStringLiteral("LOJA"), QStringLiteral("codigo"), QStringLiteral("P2"),
                          QStringLiteral("3"), QStringLiteral("1"), QString()));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P2")), 2);
}

// Kind H lowers the balance like an exit, 10 - 2 = 8, and also has the reserved quantity worked
// out again.
TEST_F(SaldosEstoqueTeste, AReservationRebuildsTheReservedQuantities) {
    const QString recno = produto(QStringLiteral("R1"), 10);
    sql(QStringLiteral("update estoque set reservado=99"));
    EXPECT_TRUE(AtualizarSaldoEstoque(recno, QString(), QString(), QString(), QStringLiteral("2"), QStringLiteral("H"), QString()));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("R1")), 8);
    // The test fixes just that the wrong 99 is gone, not which value replaces it.
    EXPECT_NE(valor(QStringLiteral("select reservado from estoque")).toDouble(), 99.0);
}

// For grid 9 the sum is 10 in, plus 2 from concluded production, minus 4 out, which gives 8. The
// quotation of 5 and the 50 of grid 8 stay out.
TEST_F(SaldosEstoqueTeste, GridBalanceCountsConcludedProductionAndLeavesQuotationsOut) {
    // Lines of kind Z point to these rows through id_vendadet. Row 1 has a conclusion date, so its
    // 2 count; row 2 has none, so its 3 do not.
    sql(QStringLiteral("insert into produtos (recno, dataconclusao) values (1, '2024-01-02'), (2, null)"));
    sql(QStringLiteral("insert into grademovimento (id_grade, tipo, qtde, id_vendadet) values"
                       " (9,'2',10,0), (9,'Z',2,1), (9,'Z',3,2), (9,'1',4,0), (9,'3',5,0), (8,'2',50,0)"));
    EXPECT_EQ(SaldoGrade(QStringLiteral("9")), QStringLiteral("8"));
    // A grid without movements gives the text "0" rather than an empty one.
    EXPECT_EQ(SaldoGrade(QStringLiteral("7")), QStringLiteral("0"));
}

// The check must go on after the first shortage, so that the user sees both missing materials at
// once.
TEST_F(SaldosEstoqueTeste, AKitWithTwoShortRawMaterialsGivesTwoMessages) {
    produto(QStringLiteral("M1"), 1);
    produto(QStringLiteral("M2"), 0, QStringLiteral("Produto"), QStringLiteral("DEPOSITO"));
    produto(QStringLiteral("M3"), 50);
    // A blank EmpresaBaixa means the material is taken from the kit's own company. M2 names
    // DEPOSITO, so its balance is looked up there. M1 needs 2 and has 1, M2 needs 1 and has 0, M3
    // needs 3 and has 50.
    sql(QStringLiteral("insert into kitprima (empresa, codigoproduto, codigo, qtde, EmpresaBaixa) values"
                       " ('LOJA','K1','M1',2,''), ('LOJA','K1','M2',1,'DEPOSITO'), ('LOJA','K1','M3',3,'')"));
    EXPECT_FALSE(ValidarSaldoKit(QStringLiteral("LOJA"), QStringLiteral("K1")));
    ASSERT_EQ(apresentador_.pedidos().size(), 2);
    EXPECT_TRUE(apresentador_.textos()[0].contains(QStringLiteral("matéria prima [P M1 empresa LOJA] com saldo insuficiente Solicitado [ 2 ] Disponível [ 1 ]")));
    EXPECT_TRUE(apresentador_.textos()[1].contains(QStringLiteral("[P M2 empresa DEPOSITO]")));
    apresentador_.limpa();
    // A blank kit code passes without a message, so callers may ask for products that are not
    // kits.
    EXPECT_TRUE(ValidarSaldoKit(QStringLiteral("LOJA"), QString()));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

// Follows the lot routine through its answers: no lots stored, a lot that is found, the "Locação"
// argument, and a lot that does not exist.
TEST_F(SaldosEstoqueTeste, LotBalancesMoveRelativelyAndRefuseSilentlyWithoutLots) {
    sql(QStringLiteral("create table validade (recno int not null auto_increment primary key, Empresa varchar(15),"
                       " Codigo varchar(11), Lote varchar(20), Saldo double, Validade date)"));
    // With the table empty the call returns false and shows nothing; once a lot is stored, an
    // unknown one, L9 below, does bring a message.
    EXPECT_FALSE(AtualizarSaldoValidade(QStringLiteral("+"), QStringLiteral("LOJA"), QStringLiteral("P1"),
                                        QStringLiteral("L1"), QString(), QString(), 2));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
    sql(QStringLiteral("insert into validade (Empresa, Codigo, Lote, Saldo) values ('LOJA','P1','L1',5)"));
    // The change is relative: 5 - 2 = 3, not a replacement by 2.
    EXPECT_TRUE(AtualizarSaldoValidade(QStringLiteral("-"), QStringLiteral("LOJA"), QStringLiteral("P1"),
                                       QStringLiteral("L1"), QString(), QString(), 2));
    EXPECT_EQ(valor(QStringLiteral("select Saldo from validade")), QStringLiteral("3"));
    // The lot exists this time, so it is the "Locação" argument alone that makes the routine
    // answer false.
    EXPECT_FALSE(AtualizarSaldoValidade(QStringLiteral("+"), QStringLiteral("LOJA"), QStringLiteral("P1"),
                                        QStringLiteral("L1"), QString(), QStringLiteral("Locação"), 2));
    EXPECT_FALSE(AtualizarSaldoValidade(QStringLiteral("+"), QStringLiteral("LOJA"), QStringLiteral("P1"),
                                        QStringLiteral("L9"), QString(), QString(), 2));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não foi encontrado o registro de validade para [LOJA,P1,L9] !!!")));
}

// The server refusing a write (a trigger stands for any refusal): the user is
// shown why, in Portuguese (the server's words go to the activity log), and
// the routine reports nothing done nor tells a balance it did not store.
TEST_F(SaldosEstoqueTeste, ARefusedWriteIsShownAndNeverReportedAsDone) {
    sql(QStringLiteral("create table validade (recno int not null auto_increment primary key, Empresa varchar(15),"
                       " Codigo varchar(11), Lote varchar(20), Saldo double, Validade date)"));
    sql(QStringLiteral("insert into validade (Empresa, Codigo, Lote, Saldo) values ('LOJA','P1','L1',5)"));
    produto(QStringLiteral("P1"), 10);
    // The triggers are made after the rows are in place and act on updates, so the setup itself is
    // not refused. The marker %1 appears twice in the text, and one arg() call fills both.
    for (const char* tabela : {"validade", "estoque"})
        sql(QStringLiteral("create trigger recusa_%1 before update on %1 for each row "
                           "signal sqlstate '45000' set message_text='recusado pelo servidor'")
                .arg(QLatin1String(tabela)));
    struct Caso {
        const char* nome;
        // Returns true when the routine claims to have done its work, so the loop can judge two
        // routines with different result types in the same way.
        std::function<bool()> feito;
    };
    const Caso casos[] = {
        {"lot balance",
         [] {
             return AtualizarSaldoValidade(QStringLiteral("-"), QStringLiteral("LOJA"), QStringLiteral("P1"),
                                           QStringLiteral("L1"), QString(), QString(), 2);
         }},
        // Nothing moved P1, so a recount that stored would answer 0.
        {"recount", [] { return SaldoEstoque(QStringLiteral("P1"), QStringLiteral("LOJA"), false, true) != 10; }},
    };
    for (const Caso& c : casos) {
        // Without this the message from the lot case would satisfy the check for the recount.
        apresentador_.limpa();
        EXPECT_FALSE(c.feito()) << c.nome;
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("a operação não foi feita no banco de dados: o banco de dados "
                                                             "recusou a gravação")))
            << c.nome;
        EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("recusado pelo servidor"))) << c.nome;
        // The usual outcome message of a recount must be missing, since it would announce a new
        // balance that was not stored.
        EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("a contagem do produto"))) << c.nome;
    }
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("recusado pelo servidor")));
    // Both stored balances are read again at the end, because a routine could report the refusal
    // correctly and still have changed a row.
    EXPECT_EQ(valor(QStringLiteral("select Saldo from validade")), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 10);
}

}  // namespace
