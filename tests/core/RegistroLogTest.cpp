// The activity log row, its monthly table and the error rows.

#include "support/SqlTeste.h"

#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "platform/db/Transacao.h"
#include "support/ApresentadorRoteirizado.h"

#include <QRegularExpression>

// Runs the activity log against a test database: globals such as UsuarioLogado, EmpresaPadrao and
// DataHoje are set first, RegistraLog is called, and the stored rows are read back with plain SQL
// through banco(). An observer on rede() collects the statements sent, so some tests check how the
// rows were written as well as what they hold. The date globals matter because they steer the
// choice of monthly table, and the tests move them back to imitate a month that has turned. The
// last tests cover the two callers beside RegistraLog: RegistraMensagemSistema, which fills
// sysint, and Mensagem with its log flag.
TEST_F(SqlTeste, RegistraLog_WritesTheMonthsTableWithTheRowFormat) {
    NomeModulo = QStringLiteral("ZELVAR ERP");
    VersaoSistema = QStringLiteral("4.90.000-77");
    AssinaturaMaquina = QStringLiteral("PC-CAIXA-01");
    FormProceda->EmpresaPadrao = QStringLiteral("MATRIZ");
    UsuarioLogado = QStringLiteral("MARIA DA SILVA");

    // The two leading spaces count towards the 30 characters kept. The cut leaves "  exclusão de
    // lançamento do ca", and trimming afterwards leaves 28 characters. Trimming before the cut
    // would give a different text.
    const QString operacao = QStringLiteral("  exclusão de lançamento do caixa da loja número um");  // 40+ characters
    // Holds quotes, a semicolon and outer spaces that must go, next to a comma, a colon and a $
    // that must stay.
    RegistraLog(operacao, QStringLiteral("  apagou o lançamento 'X' de R$ 10,00; motivo: erro  "));

    const QString tabela = tabelaLog();
    ASSERT_TRUE(existeTabela(tabela));
    // The time is compared as a flag, 1 when the row is less than 120 seconds old, because the
    // exact second cannot be known beforehand. concat_ws skips nulls, so a null column would
    // shorten the text and fail the comparison.
    const QStringList linha = banco().consulta(
        QStringLiteral("select concat_ws('|', Sistema, Usuario, Operacao, empresa, "
                       "timestampdiff(second, Data, now()) < 120) from ") + tabela);
    // Stops the test here if no row was written, since linha[0] below needs one.
    ASSERT_EQ(linha.size(), 1);
    const QString esperadaOperacao = PrimeiraMaiuscula(operacao.left(30).trimmed());
    EXPECT_EQ(linha[0], PrimeiraMaiuscula(QStringLiteral("ZELVAR ERP")) + u'|' + PrimeiraMaiuscula(UsuarioLogado) + u'|' +
                            esperadaOperacao + QStringLiteral("|MATRIZ|1"));
    EXPECT_LE(esperadaOperacao.size(), 30);
    // header, CR LF, the detail trimmed and without ' % ; " \ `
    EXPECT_EQ(detalhesLog().value(0), QStringLiteral("[Versão:4.90.000-77] [Micro:PC-CAIXA-01]\r\n"
                                                     "apagou o lançamento X de R$ 10,00 motivo: erro"));
    // the table has the declared columns
    const QStringList colunas = banco().consulta(
        QStringLiteral("select lower(column_name) from information_schema.columns where table_schema=database() "
                       "and table_name='") + tabela + QStringLiteral("' order by ordinal_position"));
    // The query lowers the names, so only their spelling and order count, not their case.
    EXPECT_EQ(colunas, (QStringList{"recno", "sistema", "data", "usuario", "operacao", "detalhe", "empresa"}));

    // a user given is stored as given
    RegistraLog(QStringLiteral("Login"), QStringLiteral("entrou"), QStringLiteral("joão"));
    // value(1) is the second row by recno. The name keeps its small first letter, whereas the
    // logged-in user of the first row went through PrimeiraMaiuscula.
    EXPECT_EQ(banco().consulta(QStringLiteral("select Usuario from ") + tabela + QStringLiteral(" order by recno")).value(1),
              QStringLiteral("joão"));
}

// A row takes the server's time from its own insert: no clock question of
// its own, the date globals follow the row, and a month that turned since
// the clock was last asked sends the row to the new month's table.
TEST_F(SqlTeste, RegistraLog_RowTakesTheServersTimeAndFollowsTheMonthTurn) {
    // Taken before the date globals are moved back, as the rows below are expected in this table
    // and not in last month's.
    const QString tabelaAtual = tabelaLog();
    const QDate hojeServidor = QDate::fromString(banco().consulta(QStringLiteral("select curdate()")).value(0), Qt::ISODate);
    ASSERT_TRUE(hojeServidor.isValid());
    // addMonths stays within the shorter month, so 31 March gives the last day of February and the
    // month really changes. In January the year changes too: 10/01/2025 leads to lg122024.
    const QDate mesPassado = hojeServidor.addMonths(-1);
    const QString tabelaVelha = QStringLiteral("lg") + mesPassado.toString(QStringLiteral("MMyyyy"));
    // Both globals are made stale together, as if the program had last asked the clock a month
    // ago.
    DataHoje = mesPassado;
    DataHoraAtual = mesPassado.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 08:00:00");

    QStringList enviados;
    // The lambda holds a reference to the local list, so the observer has to be taken off again
    // before the list goes away.
    rede().setObservador([&](const QString& s) { enviados << s; });
    // Two rows on purpose: the first meets the stale date, the second starts from what the first
    // left in the globals.
    RegistraLog(QStringLiteral("Venda"), QStringLiteral("gravada no mês novo"));
    RegistraLog(QStringLiteral("Venda"), QStringLiteral("e outra"));
    rede().setObservador(nullptr);

    EXPECT_EQ(banco().consulta(QStringLiteral("select Operacao from ") + tabelaAtual + QStringLiteral(" order by recno")),
              (QStringList{"Venda", "Venda"}));
    // Last month's table may or may not have been created on the way; what counts is that no row
    // stayed in it.
    if (existeTabela(tabelaVelha))
        EXPECT_TRUE(banco().consulta(QStringLiteral("select recno from ") + tabelaVelha).isEmpty());
    EXPECT_EQ(DataHoje, hojeServidor);
    // the globals hold the time the last row was written with
    const QString ultima = banco().consulta(QStringLiteral("select date_format(Data,'%d/%m/%Y %H:%i:%s') from ") + tabelaAtual +
                                            QStringLiteral(" order by recno desc limit 1")).value(0);
    // The format of the query gives dd/MM/yyyy HH:mm:ss, the same layout as the global, so the two
    // can be compared as text.
    EXPECT_EQ(DataHoraAtual, ultima);
    EXPECT_TRUE(enviados.filter(QStringLiteral("select localtimestamp")).isEmpty()) << enviados.join(u'\n').toStdString();
}

// Rows logged inside a unit wait for its end, committed or rolled back, and
// go in the order logged: in one statement when each takes the insert's
// time, one by one when an error row (which asks the clock) is among them.
// A month turned meanwhile sends all of them to the new month's table.
TEST_F(SqlTeste, RegistraLog_RowsOfAUnitWaitForItsEndAndGoTogether) {
    const QDate hojeServidor = QDate::fromString(banco().consulta(QStringLiteral("select curdate()")).value(0), Qt::ISODate);
    ASSERT_TRUE(hojeServidor.isValid());
    // insercoes counts insert statements, not rows. Two plain rows share one statement, so 1; an
    // error row between them makes three rows with one statement each, so 3. With the month turned
    // 2 statements are expected for the same two rows, which must still end up once each in the
    // new table.
    const struct {
        const char* nome;
        bool confirma;
        bool comErro;
        bool mesVirou;
        int insercoes;
    } casos[] = {
        {"committed", true, false, false, 1},
        {"rolled back", false, false, false, 1},
        {"with an error row", true, true, false, 3},
        {"month turned", true, false, true, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Logged outside a unit so that the month's table exists before the delete below. The
        // delete then removes this row and those of the previous case.
        RegistraLog(QStringLiteral("Antes"), QStringLiteral("fora da unidade"));
        banco().executa(QStringLiteral("delete from ") + tabelaLog());
        const QString tabelaVelha = QStringLiteral("lg") + hojeServidor.addMonths(-1).toString(QStringLiteral("MMyyyy"));
        // Emptied as well, so that a row found there at the end can only come from this case.
        if (existeTabela(tabelaVelha)) banco().executa(QStringLiteral("delete from ") + tabelaVelha);
        // Only the "month turned" case starts from a date one month behind the server's.
        DataHoje = c.mesVirou ? hojeServidor.addMonths(-1) : hojeServidor;
        DataHoraAtual = DataHoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 08:00:00");
        QStringList enviados;
        {
            // The unit lives in its own block, so its destructor runs while the observer is still
            // on, and whatever it might send would be counted too.
            Transacao unidade(rede());
            RegistraLog(QStringLiteral("Primeira"), QStringLiteral("um"));
            if (c.comErro) RegistraLog(QStringLiteral("ERRO"), QStringLiteral("falhou"));
            RegistraLog(QStringLiteral("Segunda"), QStringLiteral("dois"));
            // Nothing may reach the table while the unit is open, not even the error row.
            EXPECT_TRUE(operacoesLog().isEmpty());
            // Set only now, so that just the statements sent by the end of the unit are collected.
            rede().setObservador([&](const QString& s) { enviados << s; });
            if (c.confirma) {
                EXPECT_TRUE(unidade.confirma());
            } else {
                // Undoing the unit must not lose its log rows: this case expects the same rows as
                // the committed one.
                unidade.desfaz();
            }
        }
        rede().setObservador(nullptr);
        // operacoesLog gives the names in small letters, hence "primeira" for "Primeira". The
        // error row keeps its place between the other two.
        EXPECT_EQ(operacoesLog(), c.comErro ? (QStringList{"primeira", "erro", "segunda"}) : (QStringList{"primeira", "segunda"}));
        // The ^ counts only statements that begin with an insert into a log table, not those that
        // mention one further on.
        EXPECT_EQ(enviados.filter(QRegularExpression(QStringLiteral("^insert into lg"), QRegularExpression::CaseInsensitiveOption)).size(),
                  c.insercoes)
            << enviados.join(u'\n').toStdString();
        if (existeTabela(tabelaVelha))
            EXPECT_TRUE(banco().consulta(QStringLiteral("select recno from ") + tabelaVelha).isEmpty());
    }
}

TEST_F(SqlTeste, RegistraLog_BlankDetailCreatesTheTableButWritesNoRow) {
    // Details are trimmed, so three spaces amount to no detail. The table is made all the same,
    // even though there is nothing to put in it.
    RegistraLog(QStringLiteral("Login"), QStringLiteral("   "));
    ASSERT_TRUE(existeTabela(tabelaLog()));
    EXPECT_TRUE(operacoesLog().isEmpty());
}

TEST_F(SqlTeste, RegistraLog_OldTableGetsItsCompanyColumnAndTheRegistryHookIsUsedWhenSet) {
    // an older table without `empresa`
    banco().executa(QStringLiteral("create table ") + tabelaLog() +
                    QStringLiteral(" (Recno int not null auto_increment primary key, Sistema varchar(20), Data datetime,"
                                   " Usuario varchar(40), Operacao varchar(30), Detalhe blob)"));
    QStringList pedidos;
    // The hook receives the table's name and has to add the column itself; RegistraLog looks again
    // afterwards. Each call is noted, so a second call for the same table would show up in
    // pedidos.
    CriaLogGancho = [&](const QString& tabela) {
        pedidos << tabela;
        banco().executa(QStringLiteral("alter table ") + tabela + QStringLiteral(" add empresa varchar(15)"));
    };
    FormProceda->EmpresaPadrao = QStringLiteral("FILIAL");
    QStringList enviados;
    rede().setObservador([&](const QString& s) { enviados << s; });
    RegistraLog(QStringLiteral("Um"), QStringLiteral("primeiro"));
    RegistraLog(QStringLiteral("Dois"), QStringLiteral("segundo"));
    rede().setObservador(nullptr);
    // Two rows were logged but the hook ran once: after the first row the table counts as checked.
    EXPECT_EQ(pedidos, QStringList{tabelaLog()});
    EXPECT_EQ(banco().consulta(QStringLiteral("select empresa from ") + tabelaLog()),
              (QStringList{"FILIAL", "FILIAL"}));
    // checked once, not at every row: the company column before and after the
    // hook, and the width of the detail
    EXPECT_EQ(enviados.filter(QStringLiteral("INFORMATION_SCHEMA")).size(), 3) << enviados.join(u'\n').toStdString();
}

// Details longer than 64 KiB were cut by the server without a word.  An old
// table's blob column is widened with its rows as they were; a detail beyond
// what one statement carries is cut with a visible mark.
TEST_F(SqlTeste, RegistraLog_LongDetailsAreKeptWholeOrVisiblyCut) {
    // This table already has empresa, so only the type of Detalhe is out of date. A blob holds at
    // most 65,535 bytes.
    banco().executa(QStringLiteral("create table ") + tabelaLog() +
                    QStringLiteral(" (Recno int not null auto_increment primary key, Sistema varchar(20), Data datetime,"
                                   " Usuario varchar(40), Operacao varchar(30), Detalhe blob, empresa varchar(15))"));
    // An accented row from before the change, to show that widening the column does not alter the
    // text already stored.
    banco().executa(QStringLiteral("insert into ") + tabelaLog() + QStringLiteral(" (Operacao,Detalhe) values ('Antiga','ção')"));

    // In UTF-8 each "ação " takes 7 bytes, so the detail comes to 280,000 bytes, well beyond a
    // blob.
    const QString longo = QStringLiteral("ação ").repeated(40000);  // 200,000 characters
    RegistraLog(QStringLiteral("Longo"), longo);
    const QStringList detalhes = detalhesLog();
    ASSERT_EQ(detalhes.size(), 2);
    EXPECT_EQ(detalhes[0], QStringLiteral("ção"));
    // Everything after the first CR LF is the detail without its header. Trimming takes off the
    // last space, leaving 199,999 characters.
    EXPECT_EQ(detalhes[1].section(QStringLiteral("\r\n"), 1), longo.trimmed());

    // 5,242,880 characters. The checks below want the stored text, header and mark included, to be
    // shorter than this but longer than 4,194,304, so the cut may not throw away much more than
    // needed.
    const QString enorme = QString(5 * 1024 * 1024, QLatin1Char('x'));
    RegistraLog(QStringLiteral("Enorme"), enorme);
    // The third row, after "Antiga" and "Longo".
    const QString cortado = detalhesLog().value(2);
    EXPECT_TRUE(cortado.contains(QStringLiteral("[... detalhe cortado: "))) << cortado.right(80).toStdString();
    EXPECT_TRUE(cortado.endsWith(QStringLiteral(" caracteres]")));
    EXPECT_LT(cortado.size(), enorme.size());
    EXPECT_GT(cortado.size(), 4 * 1024 * 1024);
}

TEST_F(SqlTeste, RegistraLog_ErrorRowIsSilentAndJournalledWhenReplicating) {
    criaSincronia();
    ReplicacaoAtiva = QStringLiteral("1");
    RegistraLog(QStringLiteral("ERRO"), QStringLiteral("falha ao gravar"));
    // An error row carries ERRO as its user too, in place of the logged-in one.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(Usuario,'|',Operacao) from ") + tabelaLog()),
              QStringList{QStringLiteral("ERRO|ERRO")});
    // With ReplicacaoAtiva at "1" the insert also leaves one row in sincronia, of the kind "sql"
    // and under the log table's name.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(funcao,'|',arquivo) from sincronia")),
              QStringList{QStringLiteral("sql|") + tabelaLog()});

    // a log insert that fails (the table went away after it was checked):
    // ordinary rows tell the user, error rows do not
    banco().executa(QStringLiteral("drop table ") + tabelaLog());
    // The error row goes first, while no message has been shown yet. The single request counted
    // after the next call therefore belongs to the ordinary row.
    RegistraLog(QStringLiteral("ERRO"), QStringLiteral("outra falha"));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
    RegistraLog(QStringLiteral("Venda"), QStringLiteral("gravada"));
    EXPECT_EQ(apresentador_.pedidos().size(), 1);
}

TEST_F(SqlTeste, RegistraMensagemSistema_OneRowPerOpenFinding) {
    banco().executa(QStringLiteral(
        "create table sysint (Recno int not null auto_increment primary key, Empresa varchar(15), datahora datetime,"
        " datahorasolucao datetime, indentidademaquina varchar(30), id_registro int, descricaotela varchar(60),"
        " SysTipMsg varchar(15), id_erro int, detalheerro blob)"));
    banco().executa(QStringLiteral(
        "create table sysmsg (recno int auto_increment primary key, id_erro int, id_tipoErro int,"
        " descricaoresumidaerro varchar(100), descricaodetalhadaerro blob, descricaodetalhadasolucao blob)"));
    banco().executa(QStringLiteral("create table systip (recno int auto_increment primary key, Id_SysTip int,"
                                   " Descricao varchar(15), explicativo blob)"));
    banco().executa(QStringLiteral("insert into sysmsg (id_erro, id_tipoErro, descricaodetalhadaerro, "
                                   "descricaodetalhadasolucao) values (4, 2, 'Produto sem NCM', 'Informe o NCM')"));
    banco().executa(QStringLiteral("insert into systip (Id_SysTip, Descricao) values (2, 'Fiscal')"));
    // IpMicro is a global, so its value is kept and put back at the end for the tests that follow.
    const QString guardaIp = IpMicro;
    IpMicro = QStringLiteral("10.0.0.5");

    // The same two queries serve all three calls, so each call has to work with what the one
    // before left in them.
    Consulta catalogo(&rede()), duplicado(&rede());
    auto registra = [&] {
        RegistraMensagemSistema(QStringLiteral("Estoque"), QStringLiteral("MATRIZ"), QStringLiteral("17"),
                                QStringLiteral("Produto 'X'"), QStringLiteral("4"), catalogo, duplicado);
    };
    registra();
    registra();
    const QString linhas = QStringLiteral("select concat_ws('|', Empresa, descricaotela, id_erro, id_registro, SysTipMsg,"
                                          " indentidademaquina, detalheerro) from sysint order by recno");
    // Two calls, one row. Error 4 leads to type 2 in sysmsg and from there to "Fiscal" in systip.
    // The detail joins the text given, the error and its solution with CR LF, and here the quotes
    // around X are kept.
    EXPECT_EQ(banco().consulta(linhas),
              QStringList{QStringLiteral("MATRIZ|Estoque|4|17|Fiscal|10.0.0.5(a0)|Produto 'X'\r\nProduto sem NCM\r\nInforme o NCM")});
    // Once the finding has a solution date it is no longer open, so the same call writes a second
    // row.
    banco().executa(QStringLiteral("update sysint set datahorasolucao=now()"));
    registra();
    EXPECT_EQ(banco().consulta(linhas).size(), 2);
    IpMicro = guardaIp;
}

TEST_F(SqlTeste, Mensagem_WithTheLogFlagLeavesItsRowsInTheActivityLog) {
    // The message is expected at this local presenter, not at the fixture's own.
    ApresentadorRoteirizado apresentador;
    UsuarioLogado = QStringLiteral("ANA");
    Mensagem(QStringLiteral("ANA, estoque insuficiente !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0,
             nullptr, true);
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    const QStringList ops = operacoesLog();
    // operacoesLog gives small letters, so the expected name is lowered too. The title goes into
    // the name of one row; the other has a fixed name.
    EXPECT_TRUE(ops.contains(PrimeiraMaiuscula(QStringLiteral("msg:Atenção")).toLower())) << ops.join(u',').toStdString();
    EXPECT_TRUE(ops.contains(QStringLiteral("informativo recebido"))) << ops.join(u',').toStdString();
    // without the flag nothing more is written
    const auto antes = ops.size();
    // Same title but no flag: the message is still issued, yet the number of rows must not move.
    Mensagem(QStringLiteral("ANA, tudo certo."), QStringLiteral("Atenção"));
    EXPECT_EQ(operacoesLog().size(), antes);
}
