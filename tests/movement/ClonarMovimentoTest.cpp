// Copies of a movement under a new number of its kind, on the test server.

#include "AmbienteMovimento.h"
#include "movement/ClonarMovimento.h"
#include "support/ImprimeQString.h"

namespace {

// Supplies a source quotation and a snapshot of the tables. The tests clone through ExibirClonar,
// which asks the user first, or through ExecutarClonar, which goes straight to the copy.
class ClonarTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sql(QStringLiteral("insert into contador (AnoAtual) values ('") + yy() + QStringLiteral("')"));
        // The step hook is global and outlives a test, so it is cleared on both sides. One left
        // set would stop the copies of whatever test runs next.
        EtapaClonarGancho = nullptr;
    }
    void TearDown() override {
        EtapaClonarGancho = nullptr;
        AmbienteMovimento::TearDown();
    }
    // A quotation dated 10/03 with two lines and a removed one.
    void orcamento(const QString& numero) {
        // The stored total of 999 disagrees with the lines on purpose: a copy that shows 999 took
        // the header's figure and did not add up its lines.
        sql(QStringLiteral("insert into os (numero, empresa, tipo, cliente, destinatario, vendedor, natureza, placa, observacao,"
                           " data, abertura, descontototal, total, nf) values ('%1','LOJA','3','JOSE','MARIA','BETO','5102',"
                           "'OBJ','obs','2024-03-10','2024-03-10 08:45:00',3,999,'')")
                .arg(numero));
        // Kind 'R' marks the removed line. P1 carries an IPI value and a PIS class and P2 has
        // none, so the copy is tried with filled and with null tax columns.
        sql(QStringLiteral("insert into osdet (numero, empresa, tipo, codigo, descricao, qtde, precovenda, total, vlipi, data,"
                           " piscst) values ('%1','LOJA','3','P1','D P1',2,10,20,1.5,'2024-03-10','01'),"
                           "('%1','LOJA','3','P2','D P2',1,5,5,0,'2024-03-10',null),"
                           "('%1','LOJA','R','P3','D P3',4,1,4,0,'2024-03-10',null)")
                .arg(numero));
    }
    // Folds header numbers, line codes, stock balances and the count of receivables into one
    // string, so "nothing was written" is a single comparison. An empty table gives NULL from
    // group_concat, and concat_ws leaves that part out. Only these columns are watched: a changed
    // customer or date would not show.
    QString retratoOs() {
        return banco()
            .consulta(QStringLiteral("select concat_ws('|',(select group_concat(numero order by recno) from os),"
                                     "(select group_concat(concat(numero,codigo) order by recno) from osdet),"
                                     "(select group_concat(saldo) from estoque),(select count(*) from recpag))"))
            .value(0);
    }
};

TEST_F(ClonarTeste, AQuotationIsCopiedUnderTheNextNumberWithItsDateTimeAndLines) {
    produto(QStringLiteral("P1"), 10);
    const QString origem = QStringLiteral("OR-00000007/24");
    orcamento(origem);
    // The answer has to be ready before the call, because ExibirClonar asks its question while it
    // runs.
    apresentador_.responde(QStringLiteral("SIM"));
    const QString novo = ExibirClonar(QStringLiteral("Orçamento"), QStringLiteral("os"), QStringLiteral("osdet"),
                                      QStringLiteral("LOJA"), origem, QStringLiteral("N"));
    ASSERT_TRUE(novo.startsWith(u"OR-")) << qPrintable(novo);
    EXPECT_NE(novo, origem);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, deseja clonar Orçamento ?")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("tipo (") + origem + QStringLiteral(") Clonado para (") + novo + u')'));
    // The total is worked out from the copy's live lines: 20 + 5 + 1.5 of IPI - 3 of discount =
    // 23.50. Counting the removed P3 would give 27.50. The source has no operator, so ANA comes
    // from the session, while date and opening time are the source's.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',data,abertura,cliente,destinatario,vendedor,natureza,placa,observacao,"
                                   "tipo,operador,cast(total as decimal(8,2))) from os where numero='%1'").arg(novo)),
              QStringLiteral("2024-03-10|2024-03-10 08:45:00|JOSE|MARIA|BETO|5102|OBJ|obs|3|ANA|23.50"));
    // Removed lines stay removed; the taxes come along; dates are the lines' own.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',codigo,tipo,cast(qtde as signed),data,ifnull(piscst,'-')) "
                                              "from osdet where numero='%1' order by recno").arg(novo)),
              (QStringList{QStringLiteral("P1|3|2|2024-03-10|01"), QStringLiteral("P2|3|1|2024-03-10|-"),
                           QStringLiteral("P3|R|4|2024-03-10|-")}));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 10);
}

TEST_F(ClonarTeste, ARentalCopyMovesNoStockAndHasNoReceivables) {
    produto(QStringLiteral("P1"), 10);
    sql(QStringLiteral("insert into venda (numero, empresa, tipo, cliente, data) values ('LO-00000001/24','LOJA','L','JOSE','2024-03-10')"));
    sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, qtde, precovenda, total) values "
                       "('LO-00000001/24','LOJA','L','P1',2,10,20)"));
    // The source does have a receivable, so the final count of 1 shows that it was not copied.
    // With none at the start the check would prove nothing.
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo) values ('LOJA','LO-00000001/24-F01','2')"));
    const QString novo = ExecutarClonar(QStringLiteral("Locação"), QStringLiteral("LOJA"), QStringLiteral("LO-00000001/24"),
                                        QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("N"));
    ASSERT_TRUE(novo.startsWith(u"LO-"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where numero='%1'").arg(novo)), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 10);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recpag")), QStringLiteral("1"));
}

TEST_F(ClonarTeste, NoOrATestKindOrAMissingSourceWritesNothing) {
    const QString origem = QStringLiteral("OR-00000008/24");
    orcamento(origem);
    const QString antes = retratoOs();
    apresentador_.responde(QStringLiteral("NAO"));
    EXPECT_TRUE(ExibirClonar(QStringLiteral("Orçamento"), QStringLiteral("os"), QStringLiteral("osdet"),
                             QStringLiteral("LOJA"), origem, QStringLiteral("N"))
                    .isEmpty());
    EXPECT_EQ(retratoOs(), antes);
    // ExecutarClonar asks nothing, so here the refusal comes from the kind itself and not from an
    // answer.
    EXPECT_TRUE(ExecutarClonar(QStringLiteral("Teste"), QStringLiteral("LOJA"), origem, QStringLiteral("os"),
                               QStringLiteral("osdet"), QStringLiteral("N"))
                    .isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não tem numeração própria e não pode ser clonado")));
    EXPECT_TRUE(ExibirClonar(QStringLiteral("Orçamento"), QStringLiteral("os"), QStringLiteral("osdet"),
                             QStringLiteral("LOJA"), QStringLiteral("OR-99"), QStringLiteral("N"))
                    .isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", o Arquivo está vazio não é possível Clonar  !!!")));
    // A table name that is not a movement's is never put into a statement.
    EXPECT_TRUE(ExecutarClonar(QStringLiteral("Orçamento"), QStringLiteral("LOJA"), origem, QStringLiteral("cliente"),
                               QStringLiteral("osdet"), QStringLiteral("N"))
                    .isEmpty());
    // The snapshot was taken before the first refusal, so this comparison covers the three calls
    // since the last one.
    EXPECT_EQ(retratoOs(), antes);
}

TEST_F(ClonarTeste, AFailureMidwayLeavesNoHeaderWithPartOfItsLinesAndNoJournal) {
    // The journal table and the active replication go together: without them an empty journal
    // would say nothing about the rollback.
    criaSincronia();
    ReplicacaoAtiva = QStringLiteral("1");
    const QString origem = QStringLiteral("OR-00000009/24");
    orcamento(origem);
    const QString antes = retratoOs();
    for (const char* etapa : {"cabecalho", "linha", "fim"}) {
        // Answers false at the named step alone, so each turn breaks the copy at another point: at
        // the header, at a line and at the end.
        EtapaClonarGancho = [etapa](const QString& e) { return e != QLatin1String(etapa); };
        // Without this the "nada foi gravado" of the first turn would satisfy the check in the
        // later ones.
        apresentador_.limpa();
        EXPECT_TRUE(ExecutarClonar(QStringLiteral("Orçamento"), QStringLiteral("LOJA"), origem, QStringLiteral("os"),
                                   QStringLiteral("osdet"), QStringLiteral("N"))
                        .isEmpty())
            << etapa;
        EXPECT_EQ(retratoOs(), antes) << etapa;
        EXPECT_EQ(valor(QStringLiteral("select count(*) from sincronia")), QStringLiteral("0")) << etapa;
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("nada foi gravado"))) << etapa;
    }
    // A depth of 0 shows that each failed turn closed the transaction it had opened. One left open
    // would swallow the writes that follow.
    EXPECT_EQ(rede().profundidadeTransacao(), 0);
    // The number drawn for a failed copy is not reused silently: the log names it, at least once
    // for each of the three turns.
    EXPECT_GE(detalhesLog().filter(QStringLiteral("número não usado [OR-")).size(), 3);
}

}  // namespace
