// The finance data module on the test server: typing rules, the save with
// its checks and its one transaction, the guards, the apportionment, the list
// and the operations on an entry.

#include "finance/AmbienteContas.h"

#include "common/Contadores.h"
#include "finance/FiltroContas.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "support/AmbienteBanco.h"

#include <QSet>
#include <thread>

// Adds nothing to the base fixture but the name of the suite. The usual course of a test is
// entrada, which puts a row in recpag and gives its recno, then lista to open the entries of a
// type, vaiPara to stand on the row, and a call on modulo. Rows changed by plain SQL are changed
// before lista, so that the module reads them as stored.
class CprDB : public AmbienteContas {};

// ---- typing -------------------------------------------------------------------------------------------

TEST_F(CprDB, PaidValueAndSettlementDateKeepEachOther) {
    const QString r = entrada(QStringLiteral("2"), 100, hoje.addDays(5));
    lista(QStringLiteral("2"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->IniciaEdicao());
    // The two fields are kept in step while typing, before any save: a paid value brings today's
    // date, and a zero takes the date away again.
    digita("ValorReal", QStringLiteral("50"));
    EXPECT_EQ(modulo->RecPag.campo(u"DataPagamento").comoData(), hoje);
    digita("ValorReal", QStringLiteral("0"));
    EXPECT_TRUE(modulo->RecPag.campo(u"DataPagamento").isNull());
    // The paid value is zero at this point, so typing the date fills it with the expected value,
    // 100.
    digita("DataPagamento", hoje.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(modulo->RecPag.campo(u"ValorReal").comoReal(), 100.0);
    // This is the empty form of the date mask. It has to count as no date, not as a bad one, and
    // it puts the paid value back to zero.
    digita("DataPagamento", QStringLiteral("  /  /    "));
    EXPECT_TRUE(modulo->RecPag.campo(u"DataPagamento").isNull());
    EXPECT_EQ(modulo->RecPag.campo(u"ValorReal").comoReal(), 0.0);
}

// ---- saving ---------------------------------------------------------------------------------------------

TEST_F(CprDB, YearBefore1950IsRefused) {
    // The two years stand on either side of the limit: 1949 is refused and 1950 is accepted.
    for (int ano : {1949, 1950}) {
        // The presenter keeps its messages between rounds; without this the 1949 message would
        // still be found in the 1950 round.
        apresentador_.limpa();
        const QString r = entrada(QStringLiteral("1"), 100, hoje.addDays(3));
        banco().executa(QStringLiteral("update recpag set Cliente='ACME', DataDocumento='") + QString::number(ano) +
                        QStringLiteral("-03-01' where recno=") + r);
        lista(QStringLiteral("1"));
        ASSERT_TRUE(vaiPara(r));
        const bool gravou = modulo->Gravar();
        EXPECT_EQ(gravou, ano == 1950) << ano;
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral(", Ano [1949] da data de emissão incorreto !!! ")), ano == 1949);
        modulo->Cancelar();
    }
}

TEST_F(CprDB, RetroactiveSettlementNeedsARelease) {
    QStringList pedidos;
    // Refuses each release and notes its title and key, so the test sees both that the save was
    // stopped and which permission was asked for.
    LiberacaoSupervisorGancho = [&](const PedidoLiberacao& p) {
        pedidos << p.titulo + u'|' + p.chave;
        return false;
    };
    // The limit is five days: a settlement five days back is saved without a request, one six days
    // back needs the release. The single request expected at the end proves that the second round
    // asked for nothing.
    for (int dias : {6, 5}) {
        const QString r = entrada(QStringLiteral("1"), 100, hoje.addDays(-dias));
        banco().executa(QStringLiteral("update recpag set Cliente='ACME', ValorReal=100, DataPagamento='") +
                        hoje.addDays(-dias).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("' where recno=") + r);
        lista(QStringLiteral("1"));
        ASSERT_TRUE(vaiPara(r));
        EXPECT_EQ(modulo->Gravar(), dias == 5) << dias;
        modulo->Cancelar();
    }
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("Data Retroativa|cprpagamentoretroativopagar")});
}

TEST_F(CprDB, PartialPaymentAsksAboutTheDifferenceOnlyWhenAValueChanged) {
    direitos({QStringLiteral("CprMudaValorPagar")});
    const QString r = entrada(QStringLiteral("1"), 100, hoje.addDays(3));
    banco().executa(QStringLiteral("update recpag set Cliente='ACME' where recno=") + r);
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->IniciaEdicao());
    digita("ValorReal", QStringLiteral("80"));
    // Answers are queued before the call that will ask, since Gravar puts its question and reads
    // the answer before it returns.
    apresentador_.responde(QStringLiteral("NAO"));
    ASSERT_TRUE(modulo->Gravar());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Existe uma diferença de ( 20,00 ) entre o valor ( R$ previsto ) e ( R$ pago ).")));
    // Answering no to the difference of 100 - 80 = 20 does not stop the save: the entry is marked
    // D, moves from type 1 to type 3 and keeps 80 as its paid value.
    EXPECT_EQ(coluna(r, QStringLiteral("concat(Anexado,'|',Tipo,'|',ValorReal)")), QStringLiteral("D|3|80.0000"));

    // Saved again unchanged: nothing to ask.
    apresentador_.limpa();
    // The save above moved the entry to type 3, so the current type has to follow it before the
    // entry is saved again.
    estado.TipoAtual = QStringLiteral("3");
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->Gravar());
    EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
}

TEST_F(CprDB, NewEntryDefaultsFeeWeekendAndNumbering) {
    ConfigGlobal.NumeracaoAutomatica = true;
    ConfigGlobal.mudadiautil = true;
    lista(QStringLiteral("2"));
    // Card fee of 3 % on a new receivable.
    ASSERT_TRUE(modulo->Incluir());
    const QString primeiro = modulo->RecPag.campo(u"Documento").comoTexto();
    EXPECT_TRUE(primeiro.startsWith(u"DC-")) << primeiro.toStdString();
    EXPECT_EQ(modulo->RecPag.campo(u"TipoLancamento").comoTexto(), QStringLiteral("NORMAL"));
    // Looks for the first Saturday at least ten days ahead, which is at most sixteen days away; in
    // QDate, day 6 is Saturday.
    QDate sabado = hoje.addDays(10);
    while (sabado.dayOfWeek() != 6) sabado = sabado.addDays(1);
    if (sabado.year() != hoje.year() && hoje.month() != 1 && hoje.month() != 12)
        apresentador_.responde(QStringLiteral("SIM"));  // the year question
    digita("Cliente", QStringLiteral("JOAO"));
    digita("ValorPrevisto", QStringLiteral("100"));
    digita("FormaPagamento", QStringLiteral("CARTAO"));
    digita("DaTaVencimento", sabado.toString(QStringLiteral("dd/MM/yyyy")));
    // Queued answers are taken in the order the questions come, so the one for the fee must stand
    // before the one for the weekend.
    apresentador_.responde(QStringLiteral("SIM"));  // fee
    apresentador_.responde(QStringLiteral("SIM"));  // Saturday to Monday
    ASSERT_TRUE(modulo->Gravar()) << apresentador_.textos().join(u'\n').toStdString();
    const QString r = modulo->RecPag.campo(u"Recno").comoTextoSql();
    // The fee leaves 100 - 3 = 97 as the expected value while the original value keeps the 100
    // typed. The due date moves two days, from Saturday to Monday.
    EXPECT_EQ(coluna(r, QStringLiteral("concat(ValorPrevisto,'|',ValorOriginal,'|',DaTaVencimento)")),
              QStringLiteral("97.0000|100.0000|") + sabado.addDays(2).toString(QStringLiteral("yyyy-MM-dd")));

    // The next one gets the next number.
    ASSERT_TRUE(modulo->Incluir());
    const QString segundo = modulo->RecPag.campo(u"Documento").comoTexto();
    // Skips the three characters of "DC-" and compares the eight digits after it as a number, so
    // the rest of the document plays no part.
    EXPECT_EQ(segundo.mid(3, 8).toInt(), primeiro.mid(3, 8).toInt() + 1) << primeiro.toStdString() << " " << segundo.toStdString();
    modulo->Cancelar();
}

TEST_F(CprDB, DocumentNumbersFromTwoConnectionsNeverRepeat) {
    QStringList a, b;
    const QString nomeBanco = banco().nome();
    auto tira = [&](QStringList& saida) {
        // Each thread opens a connection of its own, so nothing in the program keeps the two apart
        // and only the way the number is drawn on the server can prevent a repeat. The database
        // name is read beforehand, which keeps the threads off the fixture's connection.
        Conexao c(QStringLiteral("Estacao"));
        ApontaServidorTeste(c, nomeBanco);
        // A thread that cannot connect leaves its list empty, and the count of 80 below then
        // fails.
        if (!c.conecta()) return;
        for (int i = 0; i < 40; ++i) saida << ProximoNumero(QStringLiteral("MATRIZ"), QStringLiteral("DC"), QStringLiteral("recpag"), &c);
    };
    // Each thread fills its own list and both are joined before the lists are read, so no lock is
    // needed.
    std::thread t1([&] { tira(a); }), t2([&] { tira(b); });
    t1.join();
    t2.join();
    QSet<QString> todos(a.begin(), a.end());
    todos.unite(QSet<QString>(b.begin(), b.end()));
    // Two times 40 draws must give 80 different numbers; a repeat, within one thread or between
    // the two, would make the set smaller.
    EXPECT_EQ(todos.size(), 80);
    EXPECT_FALSE(todos.contains(QString()));
}

TEST_F(CprDB, NextYearDueDateAsksInNovemberNotInDecember) {
    for (int mes : {11, 12}) {
        apresentador_.limpa();
        // The due date is fixed in January 2031 and the current date is set below to the 20th of
        // November or December 2030, so the outcome does not hang on the day of the run.
        const QString r = entrada(QStringLiteral("1"), 100, QDate(2031, 1, 10));
        banco().executa(QStringLiteral("update recpag set Cliente='ACME' where recno=") + r);
        lista(QStringLiteral("1"));
        ASSERT_TRUE(vaiPara(r));
        DataHoje = QDate(2030, mes, 20);
        const bool gravou = modulo->Gravar();
        // No answer is queued, so in November the question is not confirmed, the due date is then
        // reported as blank and the save is refused. In December a date in the next year is
        // ordinary and passes without a question.
        EXPECT_EQ(gravou, mes == 12) << mes;
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral(", O Ano da data de vencimento está diferente do ano atual. Confirma ?")), mes == 11);
        if (mes == 11) EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Data Vencimento em Branco !!! ")));
        modulo->Cancelar();
    }
}

// ---- transfer pairs ------------------------------------------------------------------------------------

TEST_F(CprDB, TransferPairCarriesOnePaidValueAndGoesAsOne) {
    direitos({QStringLiteral("CprMudaValorPago")});
    // The pair is a type 3 and a type 4 entry with the same DocumentoAuxiliar; that shared code is
    // what ties them together.
    const QString pago = entrada(QStringLiteral("3"), 200, hoje, QStringLiteral(",DocumentoAuxiliar,DataPagamento"),
                                 QStringLiteral(",'DOC-00001/24',") + DataSqlTeste(hoje));
    const QString recebido = entrada(QStringLiteral("4"), 200, hoje, QStringLiteral(",DocumentoAuxiliar,DataPagamento"),
                                     QStringLiteral(",'DOC-00001/24',") + DataSqlTeste(hoje));
    // No condition is needed, as the two entries are the only rows in the table.
    banco().executa(QStringLiteral("update recpag set ValorReal=200"));
    lista(QStringLiteral("3"));
    ASSERT_TRUE(vaiPara(pago));
    ASSERT_TRUE(modulo->IniciaEdicao());
    digita("ValorReal", QStringLiteral("250"));
    ASSERT_TRUE(modulo->Gravar()) << apresentador_.textos().join(u'\n').toStdString();
    // Only the type 3 entry was edited, yet 250 stands in both value columns of both rows: the
    // save carries the new paid value to the expected value and to the partner.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(ValorPrevisto,'|',ValorReal) from recpag order by recno")),
              (QStringList{QStringLiteral("250.0000|250.0000"), QStringLiteral("250.0000|250.0000")}));

    // Deleting one deletes both.
    ASSERT_TRUE(vaiPara(pago));
    // One answer is enough for the pair; the partner goes without a question of its own.
    apresentador_.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(modulo->Excluir());
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
    (void)recebido;
}

TEST_F(CprDB, FailureBetweenEntryAndPartnerWritesNothing) {
    direitos({QStringLiteral("CprMudaValorPago")});
    const QString pago = entrada(QStringLiteral("3"), 200, hoje, QStringLiteral(",DocumentoAuxiliar,DataPagamento"),
                                 QStringLiteral(",'DOC-00002/24',") + DataSqlTeste(hoje));
    entrada(QStringLiteral("4"), 200, hoje, QStringLiteral(",DocumentoAuxiliar,DataPagamento"),
            QStringLiteral(",'DOC-00002/24',") + DataSqlTeste(hoje));
    banco().executa(QStringLiteral("update recpag set ValorReal=200"));
    // The partner refuses the new value.
    banco().executa(QStringLiteral("alter table recpag add constraint parceiro check (not (Tipo='4' and ValorReal=250))"));
    lista(QStringLiteral("3"));
    ASSERT_TRUE(vaiPara(pago));
    ASSERT_TRUE(modulo->IniciaEdicao());
    digita("ValorReal", QStringLiteral("250"));
    EXPECT_FALSE(modulo->Gravar());
    // The entry stays in edit after the failure, so what the user typed is not lost and can be
    // saved again.
    EXPECT_EQ(modulo->RecPag.estado(), EstadoConsulta::Edicao);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("nada foi gravado")));
    EXPECT_EQ(banco().consulta(QStringLiteral("select ValorReal from recpag order by recno")),
              (QStringList{QStringLiteral("200.0000"), QStringLiteral("200.0000")}));
    // The failed save must also close its transaction; one left open on the shared connection
    // would take in whatever is written next.
    EXPECT_EQ(FormProceda->ZelvarRede.profundidadeTransacao(), 0);
}

// ---- guards ---------------------------------------------------------------------------------------------

TEST_F(CprDB, TransferEntryAcceptsOnlyItsAccountAndValues) {
    const QString pago = entrada(QStringLiteral("3"), 200, hoje, QStringLiteral(",DocumentoAuxiliar,DataPagamento"),
                                 QStringLiteral(",'DOC-00003/24',") + DataSqlTeste(hoje));
    banco().executa(QStringLiteral("update recpag set ValorReal=200"));
    lista(QStringLiteral("3"));
    ASSERT_TRUE(vaiPara(pago));
    ASSERT_TRUE(modulo->IniciaEdicao());
    // The account may be changed on a transfer entry, and the edit goes on. It also leaves a
    // pending change, which the refusal below has to undo.
    digita("ClienteConta", QStringLiteral("BANCO"));
    EXPECT_EQ(modulo->RecPag.estado(), EstadoConsulta::Edicao);
    // The due date is refused and the whole edit goes, the account with it.
    EXPECT_THROW(digita("DaTaVencimento", hoje.addDays(3).toString(QStringLiteral("dd/MM/yyyy"))), AbortoSilencioso);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", não é permitido alterar esse campo nesse evento específico !!!")));
    EXPECT_EQ(modulo->RecPag.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(modulo->RecPag.campo(u"ClienteConta").comoTexto(), QStringLiteral("CAIXA"));
    // Dropping the edit must not move the list: it still stands on the same entry.
    EXPECT_EQ(modulo->RecPag.campo(u"Recno").comoTextoSql(), pago);
}

TEST_F(CprDB, ReconciledEntryNeedsTheRightToBeEdited) {
    const QString r = entrada(QStringLiteral("2"), 100, hoje);
    banco().executa(QStringLiteral("update recpag set Conciliado='SIM' where recno=") + r);
    lista(QStringLiteral("2"));
    ASSERT_TRUE(vaiPara(r));
    // Three steps in turn: without the right the edit is refused outright, with the right it
    // depends on a confirmation, and only the right together with a yes opens the entry.
    EXPECT_FALSE(modulo->IniciaEdicao());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" você não tem direito a alterar lançamentos conciliados !!!")));
    direitos({QStringLiteral("CprAlterarConciliado")});
    apresentador_.responde(QStringLiteral("NAO"));
    EXPECT_FALSE(modulo->IniciaEdicao());
    apresentador_.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(modulo->IniciaEdicao());
    modulo->Cancelar();
}

TEST_F(CprDB, DeleteWithPasswordIsArchived) {
    ConfigGlobal.confirmaexclusaocomsenha = true;
    // Releases only the key for deleting a receivable, so a request under a different key would be
    // refused and the delete would fail.
    LiberacaoSupervisorGancho = [](const PedidoLiberacao& p) { return p.chave == u"CprExcluirReceber"; };
    const QString r = entrada(QStringLiteral("2"), 100, hoje);
    lista(QStringLiteral("2"));
    ASSERT_TRUE(vaiPara(r));
    // No answer is queued here; with the password setting on, the supervisor's release is what
    // lets the delete through.
    ASSERT_TRUE(modulo->Excluir()) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
    // The deleted entry is kept in recpageco with its own columns, plus the status E and the user
    // who deleted it.
    EXPECT_EQ(um(QStringLiteral("select concat(status,'|',quem,'|',Cliente) from recpageco")), QStringLiteral("E|ANA|JOAO"));
}

// ---- apportionment -------------------------------------------------------------------------------------

TEST_F(CprDB, ApportionmentWritesSharesAndReplacesThemOnTheNextSave) {
    banco().executa(QStringLiteral("insert into ccustos (Descricao, TipoX) values ('ALUGUEL','D'),('ALUGUEL A','A'),('ALUGUEL B','A')"));
    // The two shares make up the whole, 60 + 40 = 100 %, each with its own company and account.
    banco().executa(QStringLiteral("insert into rateio (secundario, Empresa, PrincipalRatiar, SecundarioRatiar, Percentual) values"
                                   " ('ALUGUEL','LOJA A','ADM','ALUGUEL A',60),('ALUGUEL','LOJA B','ADM','ALUGUEL B',40)"));
    // Has to run after the rows above are inserted, because it is what turns RateioAtivo on;
    // without it the save would not split the entry.
    modulo->CarregaPadroes();
    ASSERT_TRUE(estado.RateioAtivo);
    const QString r = entrada(QStringLiteral("1"), 1000, hoje.addDays(2));
    banco().executa(QStringLiteral("update recpag set Cliente='ACME', CustoSecundario='ALUGUEL' where recno=") + r);
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->Gravar()) << apresentador_.textos().join(u'\n').toStdString();
    // The save gives the distributor a code, and the documents of its shares are built from it:
    // the code, then the share's number and the number of shares, as in -001/002.
    const QString codigo = coluna(r, QStringLiteral("DocumentoAuxiliar"));
    EXPECT_TRUE(codigo.startsWith(u"RTA-"));
    EXPECT_EQ(coluna(r, QStringLiteral("TipoLancamento")), QStringLiteral("DISTRIBUIDOR"));
    // 1000 is split into 600 and 400. The shares are born settled and reconciled, in type 3,
    // although the distributor itself is an open type 1 entry.
    const QStringList cotas = QStringList{
        QStringLiteral("LOJA A|") + codigo + QStringLiteral("-001/002|600.0000|600.0000|SIM|3|Ventro|DISTRIBUIDO"),
        QStringLiteral("LOJA B|") + codigo + QStringLiteral("-002/002|400.0000|400.0000|SIM|3|Ventro|DISTRIBUIDO")};
    const QString colunas = QStringLiteral(
        "select concat_ws('|',Empresa,Documento,ValorPrevisto,ValorReal,Conciliado,Tipo,Operador,TipoLancamento) from recpag"
        " where recno<>");
    EXPECT_EQ(banco().consulta(colunas + r + QStringLiteral(" order by recno")), cotas);

    // Saved again: the same shares, once, and no number used up; nor by an
    // entry that has no apportionment.
    const QString contador = um(QStringLiteral("select RateioAutomatico from contador"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->Gravar()) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_EQ(banco().consulta(colunas + r + QStringLiteral(" order by recno")), cotas);
    const QString outra = entrada(QStringLiteral("1"), 10, hoje.addDays(2));
    banco().executa(QStringLiteral("update recpag set Cliente='ACME' where recno=") + outra);
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(outra));
    ASSERT_TRUE(modulo->Gravar()) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_EQ(um(QStringLiteral("select RateioAutomatico from contador")), contador);
    // Takes the extra entry away so that the counts below cover only the distributor and its two
    // shares.
    banco().executa(QStringLiteral("delete from recpag where recno=") + outra);

    // A share is not deleted while its distributor exists; the distributor
    // takes its shares along.
    direitos({QStringLiteral("CprExcluirConciliado")});
    lista(QStringLiteral("3"));
    modulo->RecPag.primeiro();
    EXPECT_FALSE(modulo->Excluir());
    // All three rows are still there: the distributor and both shares.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag")), QStringLiteral("3"));
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->Excluir());
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
}

TEST_F(CprDB, ShareWithoutDistributorIsDeletedAlone) {
    direitos({QStringLiteral("CprExcluirConciliado")});
    for (int i = 0; i < 2; ++i)
        entrada(QStringLiteral("3"), 50, hoje, QStringLiteral(",DocumentoAuxiliar"), QStringLiteral(",'RTA-00009/24'"));
    banco().executa(QStringLiteral("update recpag set Conciliado='SIM', TipoLancamento='DISTRIBUIDO'"));
    lista(QStringLiteral("3"));
    modulo->RecPag.primeiro();
    ASSERT_TRUE(modulo->Excluir()) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag")), QStringLiteral("1"));
}

TEST_F(CprDB, FailureBetweenTwoSharesWritesNothing) {
    banco().executa(QStringLiteral("insert into ccustos (Descricao, TipoX) values ('ALUGUEL','D')"));
    banco().executa(QStringLiteral("insert into rateio (secundario, Empresa, PrincipalRatiar, SecundarioRatiar, Percentual) values"
                                   " ('ALUGUEL','LOJA A','ADM','X',60),('ALUGUEL','LOJA B','ADM','Y',40)"));
    // Rejects the document of the second share only, so the failure comes when the first share has
    // already been accepted.
    banco().executa(QStringLiteral("alter table recpag add constraint segunda check (Documento not like '%-002/002')"));
    modulo->CarregaPadroes();
    const QString r = entrada(QStringLiteral("1"), 1000, hoje.addDays(2));
    banco().executa(QStringLiteral("update recpag set Cliente='ACME', CustoSecundario='ALUGUEL' where recno=") + r);
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->IniciaEdicao());
    // A change on the distributor itself, so the test can see that its own update is undone
    // together with the shares.
    digita("Historico", QStringLiteral("ALTERADO"));
    EXPECT_FALSE(modulo->Gravar());
    EXPECT_EQ(modulo->RecPag.estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag")), QStringLiteral("1"));
    // The entry is back as it was: still NORMAL and with no history. The count of one above shows
    // that the first share went too.
    EXPECT_EQ(coluna(r, QStringLiteral("concat(TipoLancamento,'|',ifnull(Historico,''))")), QStringLiteral("NORMAL|"));
}

TEST_F(CprDB, DistributionTotalsKeepExecuteDisabledUntilEqual) {
    banco().executa(QStringLiteral("insert into arqdistr (ValorPrevisto) values (100),(150)"));
    const TotaisDistribuicao t = modulo->CalculaRestanteDistribuir(*Dinheiro::deTexto(QStringLiteral("300")));
    // 100 + 150 = 250 handed out of 300 leaves 50, so execution stays disabled. The row of 50
    // added below brings the sum to exactly 300 and enables it.
    EXPECT_EQ(t.distribuido, QStringLiteral("250,00"));
    EXPECT_EQ(t.restante, QStringLiteral("50,00"));
    EXPECT_FALSE(t.executaHabilitado);
    banco().executa(QStringLiteral("insert into arqdistr (ValorPrevisto) values (50)"));
    EXPECT_TRUE(modulo->CalculaRestanteDistribuir(*Dinheiro::deTexto(QStringLiteral("300"))).executaHabilitado);
}

TEST_F(CprDB, BatchChangeWithoutFilterReachesOnlyTheListShown) {
    const QString a = entrada(QStringLiteral("2"), 10, hoje);
    const QString b = entrada(QStringLiteral("2"), 20, hoje);
    // An entry of type 1, outside the list of type 2 that is shown. It is the control: a batch
    // update that lost its condition would reach it as well.
    const QString fora = entrada(QStringLiteral("1"), 30, hoje);
    lista(QStringLiteral("2"));
    estado.SemLote = true;
    apresentador_.responde(QStringLiteral("SIM"));
    modulo->RecPagLotecontaChange(QStringLiteral("L7"));
    EXPECT_EQ(coluna(a, QStringLiteral("LoteConta")), QStringLiteral("L7"));
    EXPECT_EQ(coluna(b, QStringLiteral("LoteConta")), QStringLiteral("L7"));
    // ifnull turns an unset batch into empty text, which compares equal to an empty QString.
    EXPECT_EQ(coluna(fora, QStringLiteral("ifnull(LoteConta,'')")), QString());
}

// ---- the list ----------------------------------------------------------------------------------------------

TEST_F(CprDB, FiftyRowsShownWhileCountAndTotalCoverAll) {
    QStringList valores;
    // The rows go in as one insert with 120 value groups, which saves 120 round trips to the
    // server.
    for (int i = 0; i < 120; ++i)
        valores << QStringLiteral("('MATRIZ','2','JOAO',") + DataSqlTeste(hoje) + QStringLiteral(",100,'NORMAL')");
    banco().executa(QStringLiteral("insert into recpag (Empresa,Tipo,Cliente,DaTaVencimento,ValorPrevisto,TipoLancamento) values ") +
                    valores.join(u','));
    estado.Primeiros50 = true;
    lista(QStringLiteral("2"));
    // The limit applies only to the rows fetched. Count and total must come from the whole
    // selection: 120 entries of 100 make 12.000,00, where the 50 shown would make 5.000,00.
    EXPECT_EQ(modulo->RecPag.totalRegistros(), 50);
    EXPECT_EQ(estado.QuantidadeEventos, 120);
    EXPECT_EQ(estado.TotalEventos, QStringLiteral("12.000,00"));

    // An empty list has to set count and total back to zero; otherwise the figures of the list
    // before would stay on the screen.
    lista(QStringLiteral("4"));
    EXPECT_EQ(estado.QuantidadeEventos, 0);
    EXPECT_EQ(estado.TotalEventos, QStringLiteral("0,00"));
}

// A bill of 320,45 in two instalments, listed through the filter by the
// seller of the supplier's movements (a join that gives each entry one row
// per movement of that supplier): the total counts each instalment once,
// also after each save keeps its instalment listed (" or recno=", which the
// filter's test of the joined movement does not reach).
TEST_F(CprDB, SplitBillIsCountedOnceInTheTotalAsItsInstalmentsAreSaved) {
    banco().executa(QStringLiteral("create table venda (recno int not null auto_increment primary key, numero varchar(20),"
                                   " empresa varchar(15), cliente varchar(60), vendedor varchar(40)) engine=InnoDB"));
    // ACME has two movements, one by RUI and one by LIA, so the join can give each instalment two
    // rows. The seller filter hides LIA's row until a save adds the entry's recno to the
    // condition.
    banco().executa(QStringLiteral("insert into venda (numero, empresa, cliente, vendedor) values"
                                   " ('CP-00000001/26','MATRIZ','ACME','RUI'),('CP-00000002/26','MATRIZ','ACME','LIA')"));
    const QString primeira = entrada(QStringLiteral("1"), 160.22, hoje.addDays(30));
    const QString segunda = entrada(QStringLiteral("1"), 160.23, hoje.addDays(60));
    // The instalments become CP-00000001/26-F01 and CP-00000001/26-F02, the same bill number with
    // a different ending.
    banco().executa(QStringLiteral("update recpag set Cliente='ACME', Documento=concat('CP-00000001/26-F0',"
                                   " if(recno=") + primeira + QStringLiteral(",'1','2'))"));
    ContextoFiltro ctx;
    ctx.tipoAtual = QStringLiteral("1");
    ControlesFiltro c;
    c.vendedorVenda = QStringLiteral("RUI");
    const ResultadoFiltro f = MontaFiltro(c, ctx);
    ASSERT_FALSE(f.juncao.isEmpty());
    // The join travels in the state and not in the condition passed to lista, so it must be set
    // first; the condition refers to the joined table.
    estado.JuncaoFiltro = f.juncao;
    lista(QStringLiteral("1"), f.condicao);
    EXPECT_EQ(modulo->RecPag.totalRegistros(), 2);
    EXPECT_EQ(estado.TotalEventos, QStringLiteral("320,45"));
    for (const QString& r : {primeira, segunda}) {
        ASSERT_TRUE(vaiPara(r));
        ASSERT_TRUE(modulo->IniciaEdicao());
        digita("Historico", QStringLiteral("CONFERIDO"));
        ASSERT_TRUE(modulo->Gravar()) << apresentador_.textos().join(u'\n').toStdString();
        // Makes sure the difficult case is really there: without this addition to the filter, the
        // totals below would prove nothing.
        ASSERT_TRUE(estado.CondicaoFiltro.contains(QStringLiteral(" or recpag.recno=")));
        EXPECT_EQ(modulo->RecPag.totalRegistros(), 2) << r.toStdString();
        EXPECT_EQ(estado.QuantidadeEventos, 2) << r.toStdString();
        // If the first instalment were counted once per movement after its save, the total would
        // be 160,22 + 160,22 + 160,23 = 480,67.
        EXPECT_EQ(estado.TotalEventos, QStringLiteral("320,45")) << r.toStdString();
    }
}

// The list before a type is chosen, or with a filter that begins with its
// connective, still reads: no "where" left hanging, no connective after it.
TEST_F(CprDB, ListWithoutATypeTakesTheFilterAlone) {
    // The local um hides the fixture's helper of the same name within this test.
    const QString um = entrada(QStringLiteral("1"), 10, hoje);
    const QString dois = entrada(QStringLiteral("2"), 20, hoje);
    entrada(QStringLiteral("3"), 30, hoje);
    // With values of 10, 20 and 30 the row counts follow by hand. In the fourth case two entries
    // are above 15 and the "or" adds the first, making 3; in the third the leading "or" is dropped
    // and only the named entry is left. Connectives count in either letter case.
    struct Caso {
        QString tipo, filtro;
        qint64 linhas;
    } casos[] = {
        {QString(), QString(), 3},
        {QString(), QStringLiteral(" and recpag.tipo='2'"), 1},
        {QString(), QStringLiteral(" or recpag.recno=") + dois, 1},
        {QString(), QStringLiteral(" AND recpag.valorprevisto>15 or recpag.recno=") + um, 3},
        {QStringLiteral("(recpag.tipo=1)"), QStringLiteral(" or recpag.recno=") + dois, 2},
        {QStringLiteral("(recpag.tipo=1)"), QString(), 1},
    };
    for (const Caso& c : casos) {
        // Both parts of the condition are put straight into the state and AbrirContas is called
        // directly, so that an empty type really reaches it.
        estado.CondicaoTipo = c.tipo;
        estado.CondicaoFiltro = c.filtro;
        EXPECT_TRUE(modulo->AbrirContas(QStringLiteral("recpag.recno"))) << (c.tipo + c.filtro).toStdString();
        EXPECT_EQ(modulo->RecPag.totalRegistros(), c.linhas) << (c.tipo + c.filtro).toStdString();
        EXPECT_EQ(estado.QuantidadeEventos, c.linhas) << (c.tipo + c.filtro).toStdString();
    }
}

TEST_F(CprDB, FilteredListUsesTheCustomersOwnRatesReadOnce) {
    ConfigGlobal.MultaAtraso = 2;
    ConfigGlobal.JurosMora = 0.1;
    // The apostrophe in the name is deliberate: looking up the customer's rates has to quote it
    // correctly.
    banco().executa(QStringLiteral("insert into cliente (fantasia, multa, juros, diasjuros) values ('O''BRIEN',1,0.5,5)"));
    const QString r = entrada(QStringLiteral("2"), 100, hoje.addDays(-10));
    banco().executa(QStringLiteral("update recpag set Cliente='O''BRIEN' where recno=") + r);
    const QString hojeR = entrada(QStringLiteral("2"), 100, hoje);
    estado.FiltroAtivo = true;
    lista(QStringLiteral("2"), QStringLiteral(" and recpag.ValorPrevisto>0"));
    ASSERT_TRUE(vaiPara(r));
    // The customer's own rates win: 100 + 1 fine + 100 × 0.5 % × 10 days = 106. The general rates
    // would give 103. The five grace days decide whether anything is charged, but once passed the
    // interest covers all ten days, not the five beyond them.
    EXPECT_EQ(modulo->RecPag.campo(u"Corrigido").comoReal(), 106.0);
    EXPECT_EQ(modulo->RecPag.campo(u"DiasAtraso").comoInteiro(), 10);
    // JOAO has no grace days: due today is not above them, so no fine yet.
    ASSERT_TRUE(vaiPara(hojeR));
    EXPECT_EQ(modulo->RecPag.campo(u"DiasAtraso").comoInteiro(), 0);
    EXPECT_DOUBLE_EQ(modulo->RecPag.campo(u"Corrigido").comoReal(), 100.0);
}

// ---- filter -----------------------------------------------------------------------------------------------

TEST_F(CprDB, FilterAppliesEveryFilledControlAndQuotesTypedText) {
    const QString r15 = entrada(QStringLiteral("2"), 10, hoje, QStringLiteral(",nf"), QStringLiteral(",'123'"));
    entrada(QStringLiteral("2"), 10, hoje, QStringLiteral(",nf"), QStringLiteral(",'999'"));
    // After the escapes of C++ and SQL the stored text holds one apostrophe and one backslash.
    const QString obrien = entrada(QStringLiteral("2"), 10, hoje, QStringLiteral(",Historico"), QStringLiteral(",'pago por O''Brien \\\\ x'"));
    ContextoFiltro ctx;
    ctx.tipoAtual = QStringLiteral("2");
    ControlesFiltro c;
    c.registro = r15;
    c.notaFiscal = QStringLiteral("123");
    ResultadoFiltro f = MontaFiltro(c, ctx);
    lista(QStringLiteral("2"), f.condicao);
    EXPECT_EQ(modulo->RecPag.totalRegistros(), 1);
    EXPECT_TRUE(f.texto.contains(QStringLiteral(" (Registro=")) && f.texto.contains(QStringLiteral(" (NF=123)")));
    // The record number points to one entry and the invoice number to the other. Zero rows
    // therefore proves that both conditions apply together; if either were ignored, one row would
    // be found.
    c.notaFiscal = QStringLiteral("999");
    lista(QStringLiteral("2"), MontaFiltro(c, ctx).condicao);
    EXPECT_EQ(modulo->RecPag.totalRegistros(), 0);

    ControlesFiltro h;
    // Typed text must be taken literally although it holds a quote and a backslash, both special
    // in SQL, and it is found inside a longer history.
    h.historico = QStringLiteral("O'Brien \\ x");
    f = MontaFiltro(h, ctx);
    lista(QStringLiteral("2"), f.condicao);
    ASSERT_EQ(modulo->RecPag.totalRegistros(), 1);
    EXPECT_EQ(modulo->RecPag.campo(u"Recno").comoTextoSql(), obrien);
}

TEST_F(CprDB, ClosingNormalisesTypesBySettlement) {
    const QString pago = entrada(QStringLiteral("1"), 10, hoje, QStringLiteral(",DataPagamento"), QStringLiteral(",") + DataSqlTeste(hoje));
    const QString aberto = entrada(QStringLiteral("4"), 10, hoje);
    // Has a payment date but is given no paid value here, and still ends as settled.
    const QString perdido = entrada(QStringLiteral("8"), 10, hoje, QStringLiteral(",DataPagamento"), QStringLiteral(",") + DataSqlTeste(hoje));
    const QString letra = entrada(QStringLiteral("K"), 10, hoje);
    banco().executa(QStringLiteral("update recpag set ValorReal=10 where recno=") + pago);
    EXPECT_TRUE(Translacao(QStringLiteral("2")));
    // Settlement decides the new type and the old type decides the side: a settled 1 becomes 3, an
    // open 4 goes back to 2, a settled 8 becomes 4, and the open entry with a letter for its type
    // becomes 1.
    EXPECT_EQ(coluna(pago, QStringLiteral("Tipo")), QStringLiteral("3"));
    EXPECT_EQ(coluna(aberto, QStringLiteral("Tipo")), QStringLiteral("2"));
    EXPECT_EQ(coluna(perdido, QStringLiteral("Tipo")), QStringLiteral("4"));
    EXPECT_EQ(coluna(letra, QStringLiteral("Tipo")), QStringLiteral("1"));
}

// ---- operations -----------------------------------------------------------------------------------------------

TEST_F(CprDB, BringingBackFromLostFundsDependsOnThePaidValue) {
    // One cent is enough to change the outcome: with nothing paid the entry returns as open, type
    // 2, and with 0.01 paid it returns as settled, type 4.
    const std::pair<double, const char*> casos[] = {{0, "2"}, {0.01, "4"}};
    for (const auto& [pago, tipo] : casos) {
        const QString r = entrada(QStringLiteral("8"), 100, hoje.addDays(-3));
        if (pago > 0)
            banco().executa(QStringLiteral("update recpag set ValorReal=") + QString::number(pago) + QStringLiteral(", DataPagamento=") +
                            DataSqlTeste(hoje) + QStringLiteral(" where recno=") + r);
        lista(QStringLiteral("8"));
        ASSERT_TRUE(vaiPara(r));
        apresentador_.responde(QStringLiteral("SIM"));
        ASSERT_TRUE(modulo->AtivaPerdido()) << apresentador_.textos().join(u'\n').toStdString();
        EXPECT_EQ(coluna(r, QStringLiteral("Tipo")), QString::fromUtf8(tipo));
    }
}

TEST_F(CprDB, ReconcilingAnOpenEntrySettlesItInOnePost) {
    const QString r = entrada(QStringLiteral("2"), 100, hoje.addDays(3));
    lista(QStringLiteral("2"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->Conciliar()) << apresentador_.textos().join(u'\n').toStdString();
    // Reconciling settles the entry without a single question or message, even though it is not
    // due for another three days.
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
    // The paid value is taken from the expected 100, the date is today's and the type goes from 2
    // to 4. concat_ws leaves out nulls, so a field that was not filled would shorten the text and
    // fail the comparison.
    EXPECT_EQ(coluna(r, QStringLiteral("concat_ws('|',Conciliado,ValorReal,DataPagamento,Tipo)")),
              QStringLiteral("SIM|100.0000|") + hoje.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("|4"));
}

TEST_F(CprDB, LostFundsOnAnEntryDueTodayAsksOnlyTheConfirmation) {
    const QString r = entrada(QStringLiteral("2"), 100, hoje);
    lista(QStringLiteral("2"));
    ASSERT_TRUE(vaiPara(r));
    apresentador_.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(modulo->EnviaPerdido()) << apresentador_.textos().join(u'\n').toStdString();
    // Exactly one request: due today is not the same as overdue or not yet due, so no further
    // question may come before the confirmation.
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", deseja enviar este evento para contas não recebidas ( fundos perdido ) ?")));
    EXPECT_EQ(coluna(r, QStringLiteral("Tipo")), QStringLiteral("8"));
}

TEST_F(CprDB, AnotherWorkstationsChangeToAnotherColumnSurvivesTheSave) {
    const QString r = entrada(QStringLiteral("1"), 100, hoje.addDays(3));
    banco().executa(QStringLiteral("update recpag set Cliente='ACME' where recno=") + r);
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->IniciaEdicao());
    digita("Historico", QStringLiteral("ALUGUEL"));
    // Written after the module has read the row into its edit, so the module still holds the old
    // value of this column. A save that wrote back the whole row would wipe out the cheque number;
    // only changed columns may be sent.
    banco().executa(QStringLiteral("update recpag set NumeroDocumento='CHQ 9' where recno=") + r);  // the other one
    ASSERT_TRUE(modulo->Gravar()) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_EQ(coluna(r, QStringLiteral("concat_ws('|',Historico,NumeroDocumento)")), QStringLiteral("ALUGUEL|CHQ 9"));
}

TEST_F(CprDB, EnteringTheChartOfAccountsFillsAnEmptyHistory) {
    // The setting names a source, not a text to copy: with PRINCIPAL the history receives the
    // content of CustoPrincipal, here VENDAS. CarregaPadroes must run afterwards for the module to
    // see it.
    banco().executa(QStringLiteral("update configtavimax set HistoricoDefaultR='PRINCIPAL'"));
    modulo->CarregaPadroes();
    const QString r = entrada(QStringLiteral("2"), 100, hoje, QStringLiteral(",CustoPrincipal"), QStringLiteral(",'VENDAS'"));
    lista(QStringLiteral("2"));
    ASSERT_TRUE(vaiPara(r));
    // Opens the edit by itself, as IniciaEdicao is not called before it; the filled history is
    // pending until a save, and Cancelar drops it.
    modulo->SecundarioEntrada();
    EXPECT_EQ(modulo->RecPag.estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(modulo->RecPag.campo(u"Historico").comoTexto(), QStringLiteral("VENDAS"));
    modulo->Cancelar();
}

TEST_F(CprDB, UnmarkingPutsBackTheMarkHeldBefore) {
    // The entry already carries the mark D, which the toggle overwrites with Z. Clearing the mark
    // on the second call would lose it, so the old value has to come back.
    const QString r = entrada(QStringLiteral("2"), 100, hoje, QStringLiteral(",Anexado"), QStringLiteral(",'D'"));
    lista(QStringLiteral("2"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->AlternaMarca());
    EXPECT_EQ(coluna(r, QStringLiteral("Anexado")), QStringLiteral("Z"));
    // Marking writes in two places, the entry's Anexado column and its recno in marcaa0, and
    // unmarking must undo both.
    EXPECT_EQ(um(QStringLiteral("select marca from marcaa0")), r);
    ASSERT_TRUE(modulo->AlternaMarca());
    EXPECT_EQ(coluna(r, QStringLiteral("Anexado")), QStringLiteral("D"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from marcaa0")), QStringLiteral("0"));
}
