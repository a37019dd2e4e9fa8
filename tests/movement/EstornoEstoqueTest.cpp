// Reversal of movement lines on the test server.

#include "AmbienteMovimento.h"
#include "movement/EstornoEstoque.h"

namespace {

// Puts movement lines and stock balances on the test server, runs the reversal functions and reads
// the balances and the remaining rows back. Each test gives its products a starting balance first,
// so an expected balance is that start plus or minus what the line moved, with the line's tipo
// deciding the direction. Reversing a whole document leaves its lines in place, while reversing a
// single line or deleting a return also removes the rows.
class EstornoEstoqueTeste : public AmbienteMovimento {
protected:
    // The multi-argument arg() replaces all markers in one pass, so a percent sign inside a value
    // is not taken for another marker. The %3 marker appears twice, which gives code P1 the
    // description "D P1".
    void linha(const QString& numero, const char* tipo, const QString& codigo, double qtde, double relacionada = 0,
               const QString& serie = QString()) {
        sql(QStringLiteral("insert into vendadet (empresa, numero, tipo, codigo, descricao, qtde, qtderelacionada,"
                           " codigofornecedor) values ('LOJA','%1','%2','%3','D %3',%4,%5,'%6')")
                .arg(numero, QLatin1String(tipo), codigo, QString::number(qtde), QString::number(relacionada), serie));
    }
};

TEST_F(EstornoEstoqueTeste, AMovementReversalReturnsExitsTakesReturnsAndLeavesTheRest) {
    produto(QStringLiteral("CX"), 0);
    produto(QStringLiteral("DV"), 10);
    produto(QStringLiteral("RS"), 5);
    produto(QStringLiteral("CP"), 5);
    // The related quantity multiplies this line: 2 times 12 puts 24 back on a balance that starts
    // at 0.
    linha(QStringLiteral("M1"), "1", QStringLiteral("CX"), 2, 12);
    // With a related quantity of 0 the line counts as it stands, so taking the return back gives
    // 10 - 3 = 7.
    linha(QStringLiteral("M1"), "7", QStringLiteral("DV"), 3);
    linha(QStringLiteral("M1"), "H", QStringLiteral("RS"), 4);
    linha(QStringLiteral("M1"), "2", QStringLiteral("CP"), 4);
    sql(QStringLiteral("insert into grademovimento (empresa, numero, codigo, qtde) values ('LOJA','M1','CX',1)"));
    EXPECT_EQ(EstornarEstoqueMovimento(QStringLiteral("VendaDet"), QStringLiteral("M1"), QStringLiteral("LOJA"), -1), 1);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("CX")), 24);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("DV")), 7);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("RS")), 5);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("CP")), 5);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from grademovimento")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("4"));
    // Any other mode changes nothing.
    EstornarEstoqueMovimento(QStringLiteral("vendadet"), QStringLiteral("M1"), QStringLiteral("LOJA"), 0);
    // The lines are still in the table after the first reversal, so a second one that moved stock
    // would show 48 here.
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("CX")), 24);
}

TEST_F(EstornoEstoqueTeste, RemovedLinesOfOneRunLandInOneCancelledItemsDocument) {
    sql(QStringLiteral("insert into contador (AnoAtual, VendaCancelada) values ('") + yy() + QStringLiteral("', 0)"));
    proceda().EmpresaPadrao = QStringLiteral("LOJA");
    produto(QStringLiteral("P1"), 10);
    produto(QStringLiteral("P2"), 10);
    linha(QStringLiteral("VN-1"), "1", QStringLiteral("P1"), 2);
    linha(QStringLiteral("VN-1"), "2", QStringLiteral("P2"), 3);
    linha(QStringLiteral("VN-2"), "3", QStringLiteral("P1"), 9);
    // The list is read in full before the loop, because each reversal removes its line and may add
    // a copy to the same table.
    const QStringList recnos = banco().consulta(QStringLiteral("select recno from vendadet order by recno"));
    for (const QString& r : recnos) EXPECT_TRUE(EstornarItemMovimento(QStringLiteral("vendadet"), r));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 12);  // the sale comes back, the quotation moved nothing
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P2")), 7);   // the purchase goes out again
    // Three lines go in and two come out: the sale and the purchase are rewritten as type C under
    // one shared number, and the quotation leaves no copy.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(numero,'|',tipo,'|',codigo,'|',cast(qtde as signed)) from vendadet order by recno")),
              (QStringList{DocumentoItensCancelados + QStringLiteral("|C|P1|2"),
                           DocumentoItensCancelados + QStringLiteral("|C|P2|3")}));
    EXPECT_TRUE(DocumentoItensCancelados.startsWith(QStringLiteral("CV-")));
}

TEST_F(EstornoEstoqueTeste, RawMaterialModeNeitherCopiesNorReturnsTheSerial) {
    produto(QStringLiteral("P1"), 10);
    sql(QStringLiteral("create table serie (recno int not null auto_increment primary key, empresa varchar(15),"
                       " codigobarra varchar(40), codigo varchar(11), numero varchar(20))"));
    sql(QStringLiteral("create table seriecp like serie"));
    // The serial matches the line's codigofornecedor below, so there is a purchase serial that
    // could be returned; serie staying empty therefore shows that the mode held it back.
    sql(QStringLiteral("insert into seriecp (empresa, codigobarra, codigo, numero) values ('LOJA','S-1','P1','CP-9')"));
    linha(QStringLiteral("VN-1"), "1", QStringLiteral("P1"), 1, 0, QStringLiteral("S-1"));
    EstornarItemMovimento(QStringLiteral("vendadet"), valor(QStringLiteral("select recno from vendadet")),
                          QStringLiteral("matprima"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from serie")), QStringLiteral("0"));
    // Stock still moves in this mode: 10 + 1 = 11.
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 11);
}

TEST_F(EstornoEstoqueTeste, ACustomerReturnIsDeletedAndItsQuantityTakenOffStock) {
    produto(QStringLiteral("P1"), 10);
    produto(QStringLiteral("S1"), 0, QStringLiteral("Serviço"));
    sql(QStringLiteral("insert into venda (empresa, Numero, tipo) values ('LOJA','DV-1','7')"));
    // The related quantity of 12 does not multiply here, unlike in the sale reversal above: the
    // balance falls by 4 to 6, not by 48.
    linha(QStringLiteral("DV-1"), "7", QStringLiteral("P1"), 4, 12);
    // A service keeps no stock, so its balance must stay at 0 and not drop to -1.
    linha(QStringLiteral("DV-1"), "7", QStringLiteral("S1"), 1);
    EXPECT_TRUE(ExcluirDevolucao(QStringLiteral("DV-1"), QStringLiteral("LOJA"), QStringLiteral("VN-7")));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 6);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("S1")), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("exclusão devolução")));
}

}  // namespace
