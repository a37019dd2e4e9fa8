// Card entries, receivable repairs, look-ups, reservations and account balances.

#include "common/Lancamentos.h"
#include "core/RotinasBanco.h"
#include "common/Saldos.h"
#include "support/SqlTeste.h"

namespace {

// Checks the routines that write, repair and add up rows of the finance table recpag, along with
// some look-ups and the stock reservations. Tests call a routine on small hand-made tables and
// compare the rows left behind, the returned value, or the messages and log. The first fixture
// starts with no option switched on; liga() adds one, and linhas() turns recpag into text lines
// for comparison. The second fixture keeps current and archived account entries in two tables of
// the same shape, which the balance tests add up per account.
const char* const TabelaRecpag =
    "(recno int not null auto_increment primary key, Documento varchar(20), Empresa varchar(60),"
    " DataDocumento date, Cliente varchar(20), Tipo char(1), CustoPrincipal varchar(20), CustoSecundario varchar(20),"
    " Historico varchar(100), FormaPagamento varchar(20), Datavencimento date, datapagamento date,"
    " NumeroDocumento varchar(20), TipoLancamento varchar(20), Conciliado varchar(3), ClienteConta varchar(30),"
    " Operador varchar(20), DataHoraAtualizado datetime, ValorPrevisto double, valorreal double) engine=InnoDB";

class LancamentosTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("create table recpag ") + QLatin1String(TabelaRecpag));
        banco().executa(QStringLiteral("create table cfblob (recno int not null auto_increment primary key,"
                                       " nome varchar(60), status char(1)) engine=InnoDB"));
        // CartaoPrincipal supplies the DESPESAS that the tests expect in CustoPrincipal of the
        // card entries.
        banco().executa(QStringLiteral("create table configtavimax (recno int not null auto_increment primary key,"
                                       " CartaoPrincipal varchar(20), CartaoSecundario varchar(20)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into configtavimax (CartaoPrincipal, CartaoSecundario) values"
                                       " ('DESPESAS','CARTOES')"));
    }
    // An option is on when cfblob has a row with its name and status T. The table starts empty, so
    // a test sees just the options it adds.
    void liga(const char* opcao) {
        banco().executa(QStringLiteral("insert into cfblob (nome, status) values ('") + QLatin1String(opcao) +
                        QStringLiteral("','T')"));
    }
    // concat_ws leaves out null columns instead of making the whole line null, so a missing value
    // shows as a shorter line. Ordering by recno gives the order in which the rows were written.
    QStringList linhas() {
        return banco().consulta(QStringLiteral(
            "select concat_ws('|', Tipo, TipoLancamento, ClienteConta, valorreal, CustoPrincipal, Operador) from recpag"
            " order by recno"));
    }
};

// The last argument decides the number of rows: true writes the Tipo 3 entry alone, false adds a
// Tipo 4 entry with the same value. The amount comes in as "3,50" and is stored as 3.5; the 100,00
// is not written while the full value option is off.
TEST_F(LancamentosTeste, CardEntriesFromTheSalesScreenAndTheCustomerDesk) {
    const QString conta = QStringLiteral("BANCO 1");
    EXPECT_TRUE(LancaCartaoCredito(QStringLiteral("VN-00000001/24"), QStringLiteral("Loja 1"), QStringLiteral("C1"),
                                   QStringLiteral("VISA"), QStringLiteral("10/04/2024"), conta, QStringLiteral("3,50"),
                                   QStringLiteral("100,00"), true));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("3|DISTRIBUIDO|BANCO 1|3.5|DESPESAS|ANA")});

    banco().executa(QStringLiteral("delete from recpag"));
    EXPECT_TRUE(LancaCartaoCredito(QStringLiteral("VN-00000001/24"), QStringLiteral("Loja 1"), QStringLiteral("C1"),
                                   QStringLiteral("VISA"), QStringLiteral("10/04/2024"), conta, QStringLiteral("3,50"),
                                   QStringLiteral("100,00"), false));
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("3|DISTRIBUIDO|BANCO 1|3.5|DESPESAS|ANA"),
                                     QStringLiteral("4|DISTRIBUIDO|BANCO 1|3.5|DESPESAS|ANA")}));
}

// The same payment is entered twice. The Tipo 4 row with the full 1250 is written by the first
// call and not repeated, while each call adds its own Tipo 3 row of 2, which makes three rows.
// "1.250,00" also shows that the dot is read as a thousands mark.
TEST_F(LancamentosTeste, FullValueWrittenOncePerDocumentWhenTheOptionIsOn) {
    liga("vidaclientebaixacartaovalorcheio");
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(LancaCartaoCredito(QStringLiteral("VN-00000002/24"), QStringLiteral("Loja 1"), QStringLiteral("C1"),
                                       QStringLiteral("VISA"), QStringLiteral("10/04/2024"), QStringLiteral("BANCO 1"),
                                       QStringLiteral("2"), QStringLiteral("1.250,00"), true));
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("4|NORMAL|XXX-XXX-XXX-XXX|1250|DESPESAS|ANA"),
                                     QStringLiteral("3|DISTRIBUIDO|BANCO 1|2|DESPESAS|ANA"),
                                     QStringLiteral("3|DISTRIBUIDO|BANCO 1|2|DESPESAS|ANA")}));
}

TEST_F(LancamentosTeste, CardEntriesOfOnePaymentStandOrFallTogether) {
    // This check makes the server refuse an entry whose Historico holds "complemento", which gives
    // a failure in the middle of the payment without touching the routine itself.
    banco().executa(QStringLiteral("alter table recpag add constraint semcomplemento check (Historico not like"
                                   " '%complemento%')"));
    EXPECT_FALSE(LancaCartaoCredito(QStringLiteral("VN-00000003/24"), QStringLiteral("Loja 1"), QStringLiteral("C1"),
                                    QStringLiteral("VISA"), QStringLiteral("10/04/2024"), QStringLiteral("BANCO 1"),
                                    QStringLiteral("3,50"), QStringLiteral("100"), false));
    // Nothing may remain, not even an entry the server had accepted: half a payment would put the
    // account balance out.
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("VN-00000003/24")));
    // The log row was written after the rollback, so it stayed.
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("executa sql rede")));
}

// Entries built from a setting that cannot be read would go to no result
// centre, or without the whole transaction the option asks for: none is
// written, and the user is told why.
TEST_F(LancamentosTeste, CardEntriesFromASettingThatCannotBeReadAreNotWritten) {
    for (const char* tabela : {"configtavimax", "cfblob"}) {
        SCOPED_TRACE(tabela);
        apresentador_.limpa();
        // The table is made unreadable rather than empty, because an empty cfblob just means that
        // the options are off and must not stop the entry.
        ilegivel(QString::fromLatin1(tabela));
        const bool lancado = LancaCartaoCredito(QStringLiteral("VN-00000004/24"), QStringLiteral("Loja 1"),
                                                QStringLiteral("C1"), QStringLiteral("VISA"),
                                                QStringLiteral("10/04/2024"), QStringLiteral("BANCO 1"),
                                                QStringLiteral("3,50"), QStringLiteral("100"), false);
        // Made readable again before the next pass, so that one table at a time is at fault and
        // the message can be checked for its name.
        legivel(QString::fromLatin1(tabela));
        EXPECT_FALSE(lancado);
        EXPECT_TRUE(linhas().isEmpty());
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("VN-00000004/24")));
        EXPECT_TRUE(apresentador_.algumContem(QString::fromLatin1(tabela))) << apresentador_.textos().join(u'\n').toStdString();
    }
}

// The result is 1 for a stored rate of 0, for a date without a row, and for a date with a good
// rate once converterdolar is on.
TEST_F(LancamentosTeste, DollarRateNeverZero) {
    banco().executa(QStringLiteral("create table dolar (recno int not null auto_increment primary key, data date,"
                                   " valor double) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into dolar (data, valor) values ('2024-03-10', 5.12), ('2024-03-11', 0)"));
    EXPECT_DOUBLE_EQ(CotacaoDolar(QStringLiteral("10/03/2024")), 5.12);
    EXPECT_DOUBLE_EQ(CotacaoDolar(QStringLiteral("11/03/2024")), 1);
    EXPECT_DOUBLE_EQ(CotacaoDolar(QStringLiteral("12/03/2024")), 1);
    liga("converterdolar");
    EXPECT_DOUBLE_EQ(CotacaoDolar(QStringLiteral("10/03/2024")), 1);
}

// Loja 1 has no row for VN-00000009/24, so its note number decides: 123 matches 0000123 whatever
// the zeros in front. The row of Loja 2 carries the same sale number and must not be used for Loja
// 1. The status is returned in capitals, in brackets after the key.
TEST_F(LancamentosTeste, NfeOfAMovementByNumberOrPaddedNoteNumber) {
    banco().executa(QStringLiteral("create table danfe (recno int not null auto_increment primary key,"
                                   " empresa varchar(60), numero varchar(20), notafiscal varchar(12), danfe varchar(44),"
                                   " autorizacao varchar(60)) engine=InnoDB"));
    EXPECT_EQ(DanfeMovimento(QStringLiteral("Loja 1"), QStringLiteral("VN-00000009/24"), QStringLiteral("123")),
              QString());
    banco().executa(QStringLiteral("insert into danfe (empresa, numero, notafiscal, danfe, autorizacao) values"
                                   " ('Loja 1','VN-00000001/24','0000123','2924CHAVE','autorizado'),"
                                   " ('Loja 2','VN-00000009/24','00123','OUTRA','autorizado')"));
    EXPECT_EQ(DanfeMovimento(QStringLiteral("Loja 1"), QStringLiteral("VN-00000009/24"), QStringLiteral("123")),
              QStringLiteral("2924CHAVE(AUTORIZADO)"));
    EXPECT_EQ(DanfeMovimento(QStringLiteral("Loja 2"), QStringLiteral("VN-00000009/24"), QString()),
              QStringLiteral("OUTRA(AUTORIZADO)"));
}

// The customer of an entry is replaced by that of its order. The first entry is found in spite of
// the "-1" after the order number. The second belongs to another company and the third to an order
// of tipo 1, so both keep ANTIGO. The OP entry takes its customer from producao.
TEST_F(LancamentosTeste, OrderEntriesFollowTheOrdersCustomer) {
    banco().executa(QStringLiteral("create table os (recno int not null auto_increment primary key, numero varchar(20),"
                                   " empresa varchar(60), tipo char(1), cliente varchar(20)) engine=InnoDB"));
    banco().executa(QStringLiteral("create table producao (recno int not null auto_increment primary key,"
                                   " numero varchar(20), empresa varchar(60), cliente varchar(20)) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into os (numero, empresa, tipo, cliente) values"
                                   " ('OS-00000001/24','Loja 1','0','NOVO'), ('OS-00000002/24','Loja 1','1','NOVO')"));
    banco().executa(QStringLiteral("insert into producao (numero, empresa, cliente) values"
                                   " ('OP-00000003/24','Loja 1','FABRICA')"));
    banco().executa(QStringLiteral("insert into recpag (Documento, Empresa, Cliente) values"
                                   " ('OS-00000001/24-1','Loja 1','ANTIGO'), ('OS-00000001/24','Loja 2','ANTIGO'),"
                                   " ('OS-00000002/24','Loja 1','ANTIGO'), ('OP-00000003/24','Loja 1','ANTIGO')"));
    IntegridadeFinanceiro();
    EXPECT_EQ(banco().consulta(QStringLiteral("select Cliente from recpag order by recno")),
              (QStringList{QStringLiteral("NOVO"), QStringLiteral("ANTIGO"), QStringLiteral("ANTIGO"),
                           QStringLiteral("FABRICA")}));
    // Two entries were corrected, one from os and one from producao, and the log has two records.
    EXPECT_EQ(operacoesLog().count(QStringLiteral("integridade financeiro")), 2);
}

// P1 gets 2 + 3 from RS1 and 1 from RS4, whose two dates are equal, so 6. RS2 has no pedidofim and
// RS3 has one earlier than its data, so P2 and P3 end at 0. The 50 of tipo V and the 9 without a
// company are left out as well.
TEST_F(LancamentosTeste, ReservationsCountOnlyHeldDocuments) {
    banco().executa(QStringLiteral("create table vendadet (recno int not null auto_increment primary key,"
                                   " codigo varchar(20), empresa varchar(60), unidade varchar(5), numero varchar(20),"
                                   " converte int, icms double, qtde double, tipo char(1)) engine=InnoDB"));
    banco().executa(QStringLiteral("create table venda (recno int not null auto_increment primary key,"
                                   " empresa varchar(60), numero varchar(20), data date, pedidofim date) engine=InnoDB"));
    banco().executa(QStringLiteral("create table estoque (recno int not null auto_increment primary key,"
                                   " codigo varchar(20), empresa varchar(60), reservado double, reservadotmp double)"
                                   " engine=InnoDB"));
    banco().executa(QStringLiteral(
        "insert into venda (empresa, numero, data, pedidofim) values ('L','RS1','2024-03-01','2024-03-20'),"
        " ('L','RS2','2024-03-01',null), ('L','RS3','2024-03-01','2024-02-01'), ('L','RS4','2024-03-05','2024-03-05')"));
    banco().executa(QStringLiteral(
        "insert into vendadet (codigo, empresa, numero, converte, qtde, tipo) values"
        " ('P1','L','RS1',0,2,'H'), ('P1','L','RS1',0,3,'H'), ('P1','L','RS2',0,7,'H'), ('P1','L','RS4',0,1,'H'),"
        " ('P2','L','RS2',0,4,'H'), ('P3','L','RS3',0,5,'H'), ('P1','L','RS1',0,50,'V'), ('P1','','RS1',0,9,'H')"));
    // Starting from 99 and 1 shows that old values are replaced and not added to. P4 has no detail
    // row at all and must still be brought down to 0.
    banco().executa(QStringLiteral("insert into estoque (codigo, empresa, reservado, reservadotmp) values"
                                   " ('P1','L',99,1), ('P2','L',99,1), ('P3','L',99,1), ('P4','L',99,1)"));
    EXPECT_TRUE(RecalculaReservas());
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(codigo,'=',reservado,'/',reservadotmp) from estoque"
                                              " order by codigo")),
              (QStringList{QStringLiteral("P1=6/0"), QStringLiteral("P2=0/0"), QStringLiteral("P3=0/0"),
                           QStringLiteral("P4=0/0")}));
    // The recalculation may not leave a saldoreserva table behind in the database.
    EXPECT_FALSE(existeTabela(QStringLiteral("saldoreserva")));
}

// ---- balances ------------------------------------------------------------------

class SaldosTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        IdUsuarioLogado = QStringLiteral("12");
        // recpag and hstconta share this definition, so the same conditions can be applied to
        // current and archived entries.
        const QString contas = QStringLiteral(
            "(recno int not null auto_increment primary key, clienteconta varchar(30), valorreal double, tipo char(1),"
            " TipoLancamento varchar(20), conciliado varchar(3), DataPagamento date) engine=InnoDB");
        banco().executa(QStringLiteral("create table recpag ") + contas);
        banco().executa(QStringLiteral("create table hstconta ") + contas);
        // The amount columns of saldo differ just in name, so they are built in a loop. They have
        // no default, which leaves them null unless the routine fills them.
        QString colunas;
        for (const char* c : {"limite", "lastro", "entrada", "saida", "entradaconciliada", "entradanaoconciliada",
                              "saidaconciliada", "saidanaoconciliada", "saldo", "SaldoRealComLimite",
                              "SaldoRealComLastro", "SaldoFuturoComLastro", "SaldoFuturoComLimite", "recebervencido",
                              "pagarvencido", "SaldoRealizado", "saldonaoconciliado"})
            colunas += QStringLiteral(", ") + QLatin1String(c) + QStringLiteral(" double");
        banco().executa(QStringLiteral("create table saldo (recno int not null auto_increment primary key,"
                                       " clienteconta varchar(30)") + colunas + QStringLiteral(") engine=InnoDB"));
        banco().executa(QStringLiteral(
            "insert into recpag (clienteconta, valorreal, tipo, TipoLancamento, conciliado, DataPagamento) values"
            " ('BANCO 1', 100, '4', 'NORMAL', 'SIM', '2024-03-09'),"
            " ('BANCO 1', 30, '3', 'NORMAL', 'NAO', '2024-03-01'),"
            " ('BANCO 1', 20, '6', 'NORMAL', 'SIM', '2024-03-09'),"
            " ('BANCO 1', 500, '4', 'NORMAL', 'SIM', '2024-03-10'),"
            " ('BANCO 1', 9, '3', 'DISTRIBUIDO', 'SIM', '2024-03-01'),"
            " ('XXX-XXX-XXX-XXX', 1000, '4', 'NORMAL', 'SIM', '2024-03-01')"));
    }
    void TearDown() override {
        // The logged user is a global, so it is emptied before the next test.
        IdUsuarioLogado.clear();
        SqlTeste::TearDown();
    }
};

// Before 10/03 the account has 100 received, 30 paid and 20 of tipo 6, so 50. With SIM the
// unreconciled 30 drops out, giving 80. The 500 dated 10/03 itself is not yet included and appears
// a day later as 550. The DISTRIBUIDO entry of 9 never counts.
TEST_F(SaldosTeste, ReceivedPaidAndCommissionBeforeTheDate) {
    const QString data = QStringLiteral("10/03/2024");
    EXPECT_DOUBLE_EQ(SaldoAnteriorConta(QStringLiteral("BANCO 1"), data, QStringLiteral("NÃO")), 50);
    EXPECT_DOUBLE_EQ(SaldoAnteriorConta(QStringLiteral("BANCO 1"), data, QStringLiteral("SIM")), 80);
    EXPECT_DOUBLE_EQ(SaldoAnteriorConta(QStringLiteral("BANCO 1"), QStringLiteral("11/03/2024"), QStringLiteral("NÃO")),
                     550);

    // Archived entries add whatever their date; the "XXX" account counts there only.
    banco().executa(QStringLiteral(
        "insert into hstconta (clienteconta, valorreal, tipo, TipoLancamento, conciliado, DataPagamento) values"
        " ('BANCO 1', 40, '4', 'NORMAL', 'SIM', '2030-01-01'), ('BANCO 1', 5, '6', 'DISTRIBUIDO', 'SIM', null),"
        " ('XXX-XXX-XXX-XXX', 7, '4', 'NORMAL', 'NAO', null), ('BANCO 2', 3, '3', 'NORMAL', 'NAO', null)"));
    // Without an account name the archive is added over all accounts: 40 + 7 - 3 = 44, leaving out
    // the DISTRIBUIDO 5. With SIM just the reconciled 40 remains.
    EXPECT_DOUBLE_EQ(SaldoHistoricoConta(QString(), QStringLiteral("NÃO")), 44);
    EXPECT_DOUBLE_EQ(SaldoHistoricoConta(QString(), QStringLiteral("SIM")), 40);
    // The current 50 plus the archived 40 of the same account.
    EXPECT_DOUBLE_EQ(SaldoAnteriorConta(QStringLiteral("BANCO 1"), data, QStringLiteral("NÃO")), 90);
    // 90 for BANCO 1, 7 archived for the XXX account and -3 for BANCO 2 make 94. The 1000 of the
    // XXX account in recpag stays out.
    EXPECT_DOUBLE_EQ(SaldoAnteriorConta(QString(), data, QStringLiteral("NÃO")), 94);
    // The saldo table holds one row per account, matching the last call; the earlier calls for
    // BANCO 1 have left no second row.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(clienteconta,'=',saldo) from saldo order by clienteconta")),
              (QStringList{QStringLiteral("BANCO 1=90"), QStringLiteral("BANCO 2=-3"),
                           QStringLiteral("XXX-XXX-XXX-XXX=7")}));
}

// A received entry of -15 gives a balance of -15, which must not be cut to 0 even though the
// account has no other entry. The apostrophe in the name also tests that the account is quoted
// correctly in the SQL.
TEST_F(SaldosTeste, NegativeOpeningOfANewAccountIsKept) {
    banco().executa(QStringLiteral("insert into recpag (clienteconta, valorreal, tipo, TipoLancamento, conciliado,"
                                   " DataPagamento) values ('CAIXA D''AGUA', -15, '4', 'NORMAL', 'SIM', '2024-03-02')"));
    EXPECT_DOUBLE_EQ(SaldoAnteriorConta(QStringLiteral("CAIXA D'AGUA"), QStringLiteral("10/03/2024"),
                                        QStringLiteral("NÃO")),
                     -15);
    // An account without entries gives 0 and is no error, so the user gets no message.
    EXPECT_DOUBLE_EQ(SaldoAnteriorConta(QStringLiteral("SEM MOVIMENTO"), QStringLiteral("10/03/2024"),
                                        QStringLiteral("NÃO")),
                     0);
    EXPECT_TRUE(apresentador_.textos().isEmpty());
}

}  // namespace
