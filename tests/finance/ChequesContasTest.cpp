// Cheques of the entries screen on the test server: the printed texts, the
// bank's layout, which entries a cheque pays and the settlement with one
// cheque written as one unit.

#include "finance/AmbienteContas.h"
#include "support/ImprimeQString.h"

#include "finance/ChequesContas.h"

// Fixture for the tests that need a bank behind the account: it widens the tables prepared by
// AmbienteContas with the columns and the banco table that the cheque layout is read from.
class ChequesContasTest : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it is
        // asked for again here; without this the statements below would run against a server that
        // was not prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("alter table conta add nomebanco varchar(60), add Tipo char(1)"));
        banco().executa(QStringLiteral("create table banco (recno int not null auto_increment primary key, Descricao varchar(60),"
                                       " ChequeValorTop int, ChequeValorLeft int, ChequeExtensoTop int, ChequeExtensoLeft int,"
                                       " ChequeExtenso2Top int, ChequeExtenso2Left int, ChequeNominalTop int, ChequeNominalLeft int,"
                                       " ChequeCidadeTop int, ChequeCidadeLeft int, ChequeDiaTop int, ChequeDiaLeft int,"
                                       " ChequeMesTop int, ChequeMesLeft int, ChequeAnoTop int, ChequeAnoLeft int) engine=InnoDB"));
        // ITAU has just the position of the value and BRADESCO has none. LayoutOfTheAccountsBank
        // depends on the difference: one filled pair is enough for a layout, while a bank with all
        // positions null counts as not configured.
        banco().executa(QStringLiteral("insert into banco (Descricao, ChequeValorTop, ChequeValorLeft) values ('ITAU', 10, 500), ('BRADESCO', null, null)"));
        banco().executa(QStringLiteral("update conta set nomebanco='ITAU' where ClienteConta='BANCO'"));
        banco().executa(QStringLiteral("update conta set nomebanco='BRADESCO' where ClienteConta='CAIXA'"));
    }
    // Marks are rows of marcaa0, which ContaCheque and BaixaCheque work from. The number is pasted
    // into the statement as it comes, so pass plain record numbers.
    void marca(const QString& recno) { banco().executa(QStringLiteral("insert into marcaa0 (marca) values ('") + recno + QStringLiteral("')")); }
};

TEST(TextosCheque, ValueWordsAndDate) {
    EXPECT_EQ(Cheques::TextoValor(1234.5), QStringLiteral("* 1.234,50 *"));
    // Zero is written without the word REAIS, unlike the amount below, but closes with the same
    // filler.
    EXPECT_EQ(Cheques::TextoExtenso(0), QStringLiteral("( ZERO )x.x.x.x.x.x.x.x.x.x.x.x.x.x."));
    EXPECT_EQ(Cheques::TextoExtenso(1234), QStringLiteral("( UM MIL E DUZENTOS E TRINTA E QUATRO REAIS )x.x.x.x.x.x.x.x.x.x.x.x.x.x."));
    // The day is padded to two digits and the parts stand apart by spaces, to fall on the printed
    // gaps of the form: 22 after the day and 13 after Março, which puts the year 18 characters
    // after the month begins.
    EXPECT_EQ(Cheques::TextoData(QDate(2024, 3, 5)), QStringLiteral("05") + QString(22, u' ') + QStringLiteral("Março") + QString(13, u' ') +
                                                          QStringLiteral("2024"));
}

TEST_F(ChequesContasTest, LayoutOfTheAccountsBank) {
    QString erro;
    // The lookup goes from the account to its nomebanco and from there to the banco row of that
    // Descricao. An empty map is the sign of failure, with the reason in erro.
    const auto l = Cheques::LayoutDaConta(QStringLiteral("BANCO"), &erro);
    ASSERT_FALSE(l.isEmpty()) << erro.toStdString();
    EXPECT_EQ(l.value(QStringLiteral("Valor")).topo, 10);
    EXPECT_EQ(l.value(QStringLiteral("Valor")).esquerda, 500);
    // The two ways to fail have their own texts: an account whose bank has no positions is
    // reported by the bank's name, an unknown account by its own.
    const struct { const char* conta; const char* mensagem; } casos[] = {
        {"CAIXA", "O Banco [BRADESCO] não tem configuração definida para impressão de Cheque. Faça a Configuração."},
        {"NENHUMA", "Conta Bancária [NENHUMA] não existe. Verifique na tabela de Conta Corrente."},
    };
    for (const auto& c : casos) {
        erro.clear();
        EXPECT_TRUE(Cheques::LayoutDaConta(QString::fromUtf8(c.conta), &erro).isEmpty());
        EXPECT_EQ(erro, QString::fromUtf8(c.mensagem));
    }
}

TEST_F(ChequesContasTest, NothingMarkedMarksAndCountsTheWholeList) {
    const QList<LinhaCheque> linhas = {{QStringLiteral("7"), QStringLiteral("A"), QStringLiteral("NORMAL"), 0, 100},
                                       {QStringLiteral("8"), QStringLiteral("B"), QStringLiteral("NORMAL"), 150, 120}};
    // Counting is not a pure read: with marcaa0 empty it writes a mark for each line of the list,
    // which the count of 2 in the table confirms.
    ContagemCheque c = ContaCheque(linhas);
    EXPECT_EQ(c.quantidade, 2);
    EXPECT_EQ(c.total, Dinheiro::deDouble(250.0));
    EXPECT_EQ(c.documentos, QStringLiteral(" A B"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from marcaa0")), QStringLiteral("2"));
    // Marks of entries the list does not show are not counted.
    banco().executa(QStringLiteral("delete from marcaa0"));
    marca(QStringLiteral("8"));
    marca(QStringLiteral("99"));
    c = ContaCheque(linhas);
    EXPECT_EQ(c.quantidade, 1);
    EXPECT_EQ(c.total, Dinheiro::deDouble(150.0));
}

TEST_F(ChequesContasTest, OneChequeSettlesTheMarkedEntriesInOneUnit) {
    const QString aberto = entrada(QStringLiteral("5"), 100, hoje.addDays(3));
    const QString pago = entrada(QStringLiteral("5"), 150, hoje.addDays(3), QStringLiteral(",DataPagamento"),
                                 QStringLiteral(",'") + hoje.addDays(-2).toString(Qt::ISODate) + u'\'');
    // The paid amount is made to differ from the expected 150, so that the cheque has to be 100 +
    // 140 = 240 and a mix-up of the two columns would show.
    banco().executa(QStringLiteral("update recpag set valorreal=140 where recno=") + pago);
    marca(aberto);
    marca(pago);
    PedidoBaixaCheque p;
    p.total = QStringLiteral("240,00");
    // The quote and the backslash would break or change a carelessly built statement; the cheque's
    // entry is compared with this exact text further down.
    p.fornecedor = QStringLiteral("O'Brien \\ x");
    p.cheque = QStringLiteral("000123");
    p.data = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    p.forma = QStringLiteral("DINHEIRO");
    p.conta = QStringLiteral("BANCO");
    p.empresa = QStringLiteral("MATRIZ");
    p.tipoLista = QStringLiteral("5");
    p.documentos = QStringLiteral(" D1 D1");

    // The trigger refuses just the entry of 150, so the settlement fails while other writes of the
    // same unit may already be done. The table has to be transactional for these to be undone.
    banco().executa(QStringLiteral("create trigger falha_recpag before update on recpag for each row begin "
                                   "if new.valorprevisto=150 and new.tipolancamento='DISTRIBUIDO' then signal sqlstate '45000' "
                                   "set message_text='falha'; end if; end"));
    // An empty result means that nothing was settled. There must be no third entry for the cheque,
    // and both marks must remain so that the user can try again.
    EXPECT_TRUE(BaixaCheque(p, QString()).isEmpty());
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag")), QStringLiteral("2"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from marcaa0")), QStringLiteral("2"));
    banco().executa(QStringLiteral("drop trigger falha_recpag"));

    // On success the list's own filter comes back with one "or" term for each of the two entries
    // and one for the new cheque, hence three.
    const QString filtro = BaixaCheque(p, QStringLiteral(" and x"));
    ASSERT_FALSE(filtro.isEmpty());
    EXPECT_EQ(filtro.count(QStringLiteral(" or recpag.recno=")), 3);
    // The list's filter may join a table with a recno of its own (the
    // customer, its movements): the entries kept on the list still select.
    EXPECT_EQ(um(QStringLiteral("select count(distinct recpag.recno) from recpag left join (select 0 as recno) junta on 1=1 "
                                "where recpag.tipo='x'") + filtro.mid(QStringLiteral(" and x").size())),
              QStringLiteral("3"));
    // The cheque becomes an entry of its own, of type 6 for a list of type 5. Two spaces follow
    // "Ref:" because documentos already begins with one.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',cliente,tipo,cast(valorreal as double),numerodocumento,historico) from recpag "
                                "where tipolancamento='DISTRIBUIDOR'")),
              QStringLiteral("O'Brien \\ x|6|240|000123|Ref:  D1 D1"));
    // An entry still open is paid today with its expected value and takes the account of the
    // cheque.
    EXPECT_EQ(coluna(aberto, QStringLiteral("concat_ws('|',tipo,tipolancamento,datapagamento,cast(valorreal as double),clienteconta)")),
              QStringLiteral("6|DISTRIBUIDO|") + hoje.toString(Qt::ISODate) + QStringLiteral("|100|BANCO"));
    // An entry already paid keeps its date and its 140; it still moves to type 6 and gets a
    // reference in its document number.
    EXPECT_EQ(coluna(pago, QStringLiteral("concat_ws('|',tipo,datapagamento,cast(valorreal as double),left(numerodocumento,7))")),
              QStringLiteral("6|") + hoje.addDays(-2).toString(Qt::ISODate) + QStringLiteral("|140|Ref.DC-"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from marcaa0")), QStringLiteral("0"));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("cheque multiplo")));
}

TEST_F(ChequesContasTest, SettlementChecksInOrder) {
    PedidoBaixaCheque p;
    p.data = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    p.fornecedor = QStringLiteral("NINGUEM");
    QString foco;
    // The list holds the payees accepted, and foco receives the name of the field to correct. The
    // checks stop at the first problem, so each step below repairs one field and expects the next
    // to be named.
    EXPECT_FALSE(VerificaBaixaCheque(p, {QString(), QStringLiteral("ACME")}, &foco));
    EXPECT_EQ(foco, QStringLiteral("ChequeFornecedor"));
    // The entry's own payee in mixed case is the listed one in capitals.
    p.fornecedor = QStringLiteral("Acme");
    EXPECT_FALSE(VerificaBaixaCheque(p, {QString(), QStringLiteral("ACME")}, &foco));
    EXPECT_EQ(foco, QStringLiteral("ChequeCartao"));
    // A blank payee passes because the list contains an empty string; a cheque number of spaces
    // still counts as missing.
    p.fornecedor.clear();
    p.cheque = QStringLiteral("   ");
    EXPECT_FALSE(VerificaBaixaCheque(p, {QString()}, &foco));
    EXPECT_EQ(foco, QStringLiteral("ChequeCartao"));
    p.cheque = QStringLiteral("1");
    p.forma = QStringLiteral("DINHEIRO");
    p.conta = QStringLiteral("BANCO");
    EXPECT_FALSE(VerificaBaixaCheque(p, {QString()}, &foco));
    EXPECT_EQ(foco, QStringLiteral("EmpresaChequeCb"));
    p.empresa = QStringLiteral("MATRIZ");
    EXPECT_TRUE(VerificaBaixaCheque(p, {QString()}, &foco));
}
