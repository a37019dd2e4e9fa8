// The bulk settlement on the test server: which entries it takes, what it
// writes, its log row, and that it writes all or nothing.

#include "finance/AmbienteContas.h"
#include "support/ImprimeQString.h"

#include "finance/BaixaMultipla.h"
#include "core/Progresso.h"

class BaixaMultiplaTest : public AmbienteContas {
protected:
    // A request whose due-date window runs from 30 days before today to 30 days after. Payment
    // date, activity and account stay at their defaults, so each test sets just the filter or
    // value it is about. Dates are text in day/month/year form.
    PedidoBaixaMultipla pedido(const QString& tipo) {
        PedidoBaixaMultipla p;
        p.tipo = tipo;
        p.inicioVencimento = hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy"));
        p.fimVencimento = hoje.addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
        return p;
    }
};

TEST_F(BaixaMultiplaTest, SettlesOpenEntriesOnTheirDueDateByActivity) {
    banco().executa(QStringLiteral("insert into cliente (fantasia, atividade) values ('ANA LOJA','VAREJO'),('BETO','ATACADO')"));
    const QString a = entrada(QStringLiteral("2"), 100, hoje.addDays(-3));
    const QString b = entrada(QStringLiteral("2"), 50, hoje.addDays(4));
    const QString pago = entrada(QStringLiteral("2"), 70, hoje);
    const QString outro = entrada(QStringLiteral("2"), 80, hoje);
    const QString fora = entrada(QStringLiteral("2"), 90, hoje.addDays(60));
    // The order matters: every entry first goes to the VAREJO customer, then one is moved to the
    // ATACADO customer. Reversed, the wide update would undo the single one and the activity
    // filter would have nothing to leave out.
    banco().executa(QStringLiteral("update recpag set cliente='ANA LOJA'"));
    banco().executa(QStringLiteral("update recpag set cliente='BETO' where recno=") + outro);
    banco().executa(QStringLiteral("update recpag set valorreal=70 where recno=") + pago);
    // A negative received value still counts as open: this entry is settled below and its -1 is
    // replaced by the expected 50.
    banco().executa(QStringLiteral("update recpag set valorreal=-1 where recno=") + b);
    PedidoBaixaMultipla p = pedido(QStringLiteral("2"));
    p.atividade = QStringLiteral("VAREJO");
    p.conta = QStringLiteral("BANCO");
    p.conciliado = true;
    // Of five entries, two qualify: pago already has 70 received, outro belongs to the other
    // activity and fora falls due in 60 days, beyond the window.
    EXPECT_EQ(BaixaMultipla(p), 2);
    // With no payment date in the request, each entry is paid on its own due date and at its
    // expected value. Type 2 becomes 4, and the account, reconciliation mark and operator are
    // written with it.
    EXPECT_EQ(coluna(a, QStringLiteral("concat_ws('|',tipo,datapagamento,cast(valorreal as double),conciliado,clienteconta,operador)")),
              QStringLiteral("4|") + hoje.addDays(-3).toString(Qt::ISODate) + QStringLiteral("|100|SIM|BANCO|ANA"));
    EXPECT_EQ(coluna(b, QStringLiteral("concat_ws('|',tipo,datapagamento,cast(valorreal as double))")),
              QStringLiteral("4|") + hoje.addDays(4).toString(Qt::ISODate) + QStringLiteral("|50"));
    for (const QString& r : {pago, outro, fora}) EXPECT_EQ(coluna(r, QStringLiteral("tipo")), QStringLiteral("2")) << r.toStdString();
    EXPECT_TRUE(detalhesLog().last().endsWith(QStringLiteral("( Qtde=2 )")));

    // Nothing left: logged with the count 0.
    EXPECT_EQ(BaixaMultipla(p), 0);
    EXPECT_TRUE(detalhesLog().last().endsWith(QStringLiteral("( Qtde=0 )")));
}

TEST_F(BaixaMultiplaTest, CommissionsBecomePaidAndBadDatesAreRefused) {
    const QString c = entrada(QStringLiteral("5"), 30, hoje);
    PedidoBaixaMultipla p = pedido(QStringLiteral("5"));
    QString foco;
    // Tomorrow as payment date is refused with -1, which differs from the 0 of a run that found
    // nothing. foco receives the name of the field to go back to.
    p.pagamento = hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(BaixaMultipla(p, &foco), -1);
    EXPECT_EQ(foco, QStringLiteral("MultiPagamento"));
    p.pagamento.clear();
    // An untouched date mask, just blanks and slashes, counts as an empty date.
    p.fimVencimento = QStringLiteral("  /  /    ");
    EXPECT_EQ(BaixaMultipla(p, &foco), -1);
    EXPECT_EQ(foco, QStringLiteral("FimMultiVencimento"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", a Data do Vencimento não pode Ficar em Branco !!!")));
    p = pedido(QStringLiteral("5"));
    p.pagamento = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(BaixaMultipla(p), 1);
    // A type 5 entry becomes 6 when settled, where a type 2 one becomes 4.
    EXPECT_EQ(coluna(c, QStringLiteral("concat(tipo,'|',cast(valorreal as double))")), QStringLiteral("6|30"));
}

TEST_F(BaixaMultiplaTest, AFailedEntryLeavesEveryEntryOpen) {
    entrada(QStringLiteral("1"), 10, hoje);
    entrada(QStringLiteral("1"), 20, hoje);
    // The trigger makes the database reject the update of the 20 entry at the moment its type
    // turns to 3. The 10 entry has no such obstacle, so finding both still open shows that its
    // settlement was undone or never kept.
    banco().executa(QStringLiteral("create trigger falha_recpag before update on recpag for each row begin "
                                   "if new.valorprevisto=20 and new.tipo='3' then signal sqlstate '45000' set message_text='falha'; end if; end"));
    EXPECT_EQ(BaixaMultipla(pedido(QStringLiteral("1"))), -1);
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where tipo='1' and (valorreal=0 or valorreal is null)")), QStringLiteral("2"));
}

// The progress window opens titled with the batch's size, moves one step per
// settled entry and closes after the log row, also when nothing was found.
TEST_F(BaixaMultiplaTest, ProgressWindowStepsOncePerSettledEntry) {
    for (int v : {10, 20, 30}) entrada(QStringLiteral("1"), v, hoje);
    QStringList passos;
    // The hook is global and holds a reference to the local passos, so it must be cleared before
    // the test ends. Each call is kept as title, action, step and maximum.
    JanelaProgressoGancho = [&passos](const QString& titulo, const QString& acao, const QString&, int passo, int maximo) {
        passos << titulo + u'|' + acao + u'|' + QString::number(passo) + u'|' + QString::number(maximo);
    };
    EXPECT_EQ(BaixaMultipla(pedido(QStringLiteral("1"))), 3);
    // Three entries give one opening with maximum 3, three steps of 1 and one closing. The second
    // run finds the entries settled and gives just an opening with maximum 0 and the closing.
    EXPECT_EQ(passos, (QStringList{QStringLiteral("Baixa Multipla|criar|0|3"), QStringLiteral("|andamento|1|0"),
                                   QStringLiteral("|andamento|1|0"), QStringLiteral("|andamento|1|0"),
                                   QStringLiteral("|fechar|0|0")}));
    passos.clear();
    EXPECT_EQ(BaixaMultipla(pedido(QStringLiteral("1"))), 0);
    EXPECT_EQ(passos, (QStringList{QStringLiteral("Baixa Multipla|criar|0|0"), QStringLiteral("|fechar|0|0")}));
    JanelaProgressoGancho = nullptr;
}
