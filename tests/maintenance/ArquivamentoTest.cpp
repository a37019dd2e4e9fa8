// Archiving: rows move between a table and its history twin in batches,
// each batch copied and deleted in one transaction; the conditions of the
// families; a failed batch leaves every row in exactly one table.

#include "support/AmbienteLogin.h"
#include "support/FilhoMorto.h"

#include "maintenance/Arquivamento.h"

#include <QProcess>

namespace arquivamento_teste {

// Moves rows between live tables and their history twins on a real test database, then reads both
// sides to see where each row ended up. A test creates its tables with cria(), inserts rows around
// the edges of the period, marks families on the filter from periodo() and hands it to one of the
// Arquiva functions. The result tells success, message and failing table, while the tables and the
// log show what was really done. The crash test runs the same archiving in a child process, which
// gets the database name through an environment variable.
class Arquivo : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioLogado = QStringLiteral("ANA");
    }
    // Both twins get recno as primary key, so a row copied twice is refused by the server. InnoDB
    // is required: without transactions a failed batch could not be rolled back.
    void cria(const QString& tabela, const QString& colunas) {
        rede->executa(QStringLiteral("create table %1 (recno int auto_increment primary key, %2) engine=InnoDB")
                          .arg(tabela, colunas));
    }
    // January 2024, archiving unless told otherwise. No family is marked, so a test that passes
    // the filter on unchanged gets a refusal.
    FiltroArquivo periodo(DirecaoArquivo d = DirecaoArquivo::Arquivar) const {
        FiltroArquivo f;
        f.direcao = d;
        f.inicio = QDate(2024, 1, 1);
        f.fim = QDate(2024, 1, 31);
        return f;
    }
};

TEST_F(Arquivo, OdontogramaComTratamentos_MoveOsDoisTiposComSeusDetalhes) {
    const QString col = QStringLiteral("numero varchar(10), tipo int, data date, conclusao datetime, empresa varchar(20)");
    for (const char* t : {"radiog", "radioghst"}) cria(QLatin1String(t), col);
    // The detail tables hold no date or type, so their rows can only follow their parent through
    // numero.
    for (const char* t : {"radiogdt", "radiogdthst", "fotorad", "fotoradhst"}) cria(QLatin1String(t), "numero varchar(10)");
    // Rows 1 and 2 (types 2 and 3, January) must move. Row 3 stays because of its type 4 although
    // its date fits, and row 4 stays because March is outside the period although its type 3 fits.
    rede->executa("insert into radiog (numero, tipo, data, conclusao) values "
                  "('1', 2, '2024-01-10', '2024-01-10 10:00'), ('2', 3, '2024-01-11', '2024-01-11 10:00'),"
                  "('3', 4, '2024-01-12', '2024-01-12 10:00'), ('4', 3, '2024-03-01', '2024-03-01 10:00')");
    rede->executa("insert into radiogdt (numero) values ('1'), ('2'), ('2'), ('3')");
    rede->executa("insert into fotorad (numero) values ('2'), ('3')");
    FiltroArquivo f = periodo();
    f.tratamentos = f.odontograma = true;
    const ResultadoArquivo r = ArquivaDental(f);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(Rede("select numero from radioghst order by numero"), (QStringList{"1", "2"}));
    EXPECT_EQ(Rede("select numero from radiog order by numero"), (QStringList{"3", "4"}));
    // Number 2 has two detail rows and both must arrive; the detail of number 3 stays behind with
    // its parent.
    EXPECT_EQ(Rede("select numero from radiogdthst order by numero"), (QStringList{"1", "2", "2"}));
    EXPECT_EQ(Rede("select numero from fotoradhst"), QStringList{"2"});
    EXPECT_EQ(Rede("select numero from fotorad"), QStringList{"3"});
    EXPECT_EQ(r.mensagem, "Arquivamento de Tratamento Concluído com Sucesso!!!");
    // Rows keep their recno in the history.
    EXPECT_EQ(Rede("select recno from radioghst order by recno"), (QStringList{"1", "2"}));
}

TEST_F(Arquivo, AgendaNaMeiaNoiteDoPrimeiroDiaFica_EOFormFicaAberto) {
    // Appointments are spread over one table per weekday but share a single history table, so all
    // eight must exist.
    for (const char* t : {"domingo", "segunda", "terca", "quarta", "quinta", "sexta", "sabado", "agnhst"})
        cria(QLatin1String(t), "data datetime, paciente varchar(40)");
    // 1 and 29 January 2024 are both Mondays, hence this table. The lower limit is exclusive:
    // 00:00:00 on the first day stays and 00:00:01 moves.
    rede->executa("insert into segunda (data, paciente) values ('2024-01-01 00:00:00', 'MEIA NOITE'),"
                  " ('2024-01-01 00:00:01', 'UM SEGUNDO'), ('2024-01-29 18:00', 'FIM')");
    // 3 January 2024 is a Wednesday. The doubled quote is SQL for O'BRIEN, a name that must
    // survive the trip in both directions.
    rede->executa("insert into quarta (data, paciente) values ('2024-01-03 09:00', 'O''BRIEN')");
    FiltroArquivo f = periodo();
    f.agendaConcluida = true;
    ResultadoArquivo r = ArquivaDental(f);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_FALSE(r.fechaForm);
    EXPECT_EQ(Rede("select paciente from segunda"), QStringList{"MEIA NOITE"});
    EXPECT_EQ(Rede("select paciente from agnhst order by data"), (QStringList{"UM SEGUNDO", "O'BRIEN", "FIM"}));

    // Back: each appointment returns to the table of its weekday.
    f.direcao = DirecaoArquivo::Ativar;
    r = ArquivaDental(f);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    // MEIA NOITE never left; the other two come back because their dates fall on a Monday, though
    // the history table does not say which table they came from.
    EXPECT_EQ(Rede("select paciente from segunda order by data"), (QStringList{"MEIA NOITE", "UM SEGUNDO", "FIM"}));
    EXPECT_EQ(Rede("select paciente from quarta"), QStringList{"O'BRIEN"});
    EXPECT_EQ(Valor("select count(*) from agnhst"), "0");
}

TEST_F(Arquivo, TrazerContasPagas_NuncaOutrosTiposNemOutrasEmpresas) {
    const QString col =
        QStringLiteral("tipo int, datapagamento date, empresa varchar(20), conciliado varchar(3), historico varchar(30)");
    cria("recpag", col);
    cria("hstconta", col);
    // Of these six rows two qualify: the type 3 paid on 15 January and the open type 1, both of
    // LOJA. The others fail on type 4, on company OUTRA or on the 2023 payment date, which leaves
    // the four counted in hstconta below.
    rede->executa("insert into hstconta (tipo, datapagamento, empresa, historico) values"
                  " (3, '2024-01-15', 'LOJA', 'PAGA NO PERIODO'), (1, null, 'LOJA', 'EM ABERTO'),"
                  " (4, null, 'LOJA', 'RECEBER EM ABERTO'), (3, null, 'OUTRA', 'OUTRA EMPRESA'),"
                  " (3, '2023-06-01', 'LOJA', 'FORA DO PERIODO'), (4, '2024-01-15', 'LOJA', 'RECEBIDA')");
    FiltroArquivo f = periodo(DirecaoArquivo::Ativar);
    f.contasPagas = true;
    f.empresa = QStringLiteral("LOJA");
    // The null test is grouped with the dates in one pair of parentheses; without it, "or" would
    // let open accounts of other types and companies through.
    EXPECT_EQ(CondicaoFinanceiro(f),
              "((Tipo=3 or Tipo=1)) and ((DataPagamento>='2024-01-01' and DataPagamento<='2024-01-31') or "
              "DataPagamento is null) and Empresa='LOJA'");
    const ResultadoArquivo r = ArquivaFinanceiro(f);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(Rede("select historico from recpag order by recno"), (QStringList{"PAGA NO PERIODO", "EM ABERTO"}));
    EXPECT_EQ(Valor("select count(*) from hstconta"), "4");

    // A company with a quote goes to the statement quoted.
    f.empresa = QStringLiteral("D'ÁGUA");
    // In the statement the quote is preceded by one backslash; the second one here belongs to the
    // C++ literal.
    EXPECT_TRUE(CondicaoFinanceiro(f).endsWith("Empresa='D\\'ÁGUA'"));
    // Nothing marked: the Part's message, nothing moved.
    FiltroArquivo nada = periodo();
    const ResultadoArquivo parada = ArquivaFinanceiro(nada);
    EXPECT_FALSE(parada.ok);
    EXPECT_TRUE(parada.mensagem.startsWith("Defina primeiro o tipo de dados a Enviar para o Histórico"));
}

// Every step announces its banner before it runs; a refused run shows none.
TEST_F(Arquivo, EachStepShowsItsBannerInOrder) {
    QStringList passos;
    // Empty texts are dropped, so the list holds just the banners and its positions can be
    // compared.
    PassoArquivamentoGancho = [&passos](const QString& p) {
        if (!p.isEmpty()) passos << p;
    };
    for (const char* t : {"domingo", "segunda", "terca", "quarta", "quinta", "sexta", "sabado", "agnhst"})
        cria(QLatin1String(t), "data datetime, paciente varchar(40)");
    rede->executa("insert into quarta (data, paciente) values ('2024-01-03 09:00', 'ANA')");
    const QString col = QStringLiteral("tipo int, datapagamento date, empresa varchar(20), conciliado varchar(3)");
    cria("recpag", col);
    cria("hstconta", col);
    const QString cx = QStringLiteral("dataemissao date, empresa varchar(20)");
    cria("caixa", cx);
    cria("caixahst", cx);

    // Both account tables are empty, and so are the cash ones, yet their two banners are expected
    // all the same: those steps are announced whether or not rows are found.
    FiltroArquivo f = periodo();
    f.contasPagas = true;
    ASSERT_TRUE(ArquivaFinanceiro(f).ok);
    // A new filter for each family, so that the mark of the previous run is not carried along.
    f = periodo();
    f.movimentoCaixa = true;
    ASSERT_TRUE(ArquivaCaixa(f).ok);
    f = periodo();
    f.agendaConcluida = true;
    ASSERT_TRUE(ArquivaDental(f).ok);
    f.direcao = DirecaoArquivo::Ativar;
    ASSERT_TRUE(ArquivaDental(f).ok);
    EXPECT_EQ(passos.mid(0, 5),
              (QStringList{"Enviando Lançamento de Contas para Histórico - 1/2 ( Não Interrompa !!! )",
                           "Apagando Lançamento de Contas do Ativo - 2/2 ( Não Interrompa !!! )",
                           "Enviando Movimento de Caixa para Histórico - 1/2 ( Não Interrompa !!! )",
                           "Apagando Movimento de Caixa Ativo - 2/2 ( Não Interrompa !!! )",
                           // Only the day that holds appointments of the period.
                           "Arquivando Agenda - quarta ( Não Interrompa !!! )"}));
    // Two for accounts, two for cash, one for the single weekday archived and seven for the way
    // back, which announces a step per weekday although one appointment returns.
    EXPECT_EQ(passos.size(), 12);
    EXPECT_EQ(passos.value(5), QStringLiteral("Ativando Agenda - 1/7 ( Não Interrompa !!! )"));
    EXPECT_EQ(passos.value(11), QStringLiteral("Ativando Agenda - 7/7 ( Não Interrompa !!! )"));

    passos.clear();
    // No family is marked, so the run is refused before its first banner.
    EXPECT_FALSE(ArquivaFinanceiro(periodo()).ok);
    EXPECT_TRUE(passos.isEmpty());
    // The hook refers to the local list, so it must be released before the list goes out of scope.
    PassoArquivamentoGancho = nullptr;
}

// A recno already in the history: that batch rolls back whole, the run
// stops naming the table, and the log row about it survives the rollback.
TEST_F(Arquivo, RecnoJaNoDestino_DesfazOLoteENomeiaATabela) {
    const QString col = QStringLiteral("tipo int, datapagamento date, empresa varchar(20), conciliado varchar(3)");
    cria("recpag", col);
    cria("hstconta", col);
    rede->executa("insert into recpag (tipo, datapagamento) values (3,'2024-01-02'),(3,'2024-01-03'),(3,'2024-01-04')");
    // The live rows get recno 1, 2 and 3 from the fresh table, so this 2 collides with the middle
    // one.
    rede->executa("insert into hstconta (recno, tipo, datapagamento) values (2, 3, '2020-01-01')");
    FiltroArquivo f = periodo();
    f.contasPagas = true;
    const ResultadoArquivo r = ArquivaFinanceiro(f);
    EXPECT_FALSE(r.ok);
    // The table named is the destination, where the copy failed, and not the source.
    EXPECT_EQ(r.tabela, "hstconta");
    EXPECT_TRUE(r.mensagem.contains("recpag para hstconta"));
    // Row 1 had no conflict of its own, yet it must still be here: the three rows share a batch
    // and are undone together. The history keeps just the row it had.
    EXPECT_EQ(Valor("select count(*) from recpag"), "3");
    EXPECT_EQ(Valor("select count(*) from hstconta"), "1");
    const QStringList log = Log("Arquivamento");
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains("hstconta"));
    EXPECT_FALSE(log.join("|").contains("Fim do Arquivamento"));
}

TEST_F(Arquivo, EstoqueSoOsTiposMarcados_ETodosOsTipos) {
    // One column list serves all four pairs: venda and movihst, vendadet and dethst, os and oshst,
    // osdet and osdethst.
    const QString col = QStringLiteral("tipo varchar(2), data date, empresa varchar(20)");
    for (const char* t : {"venda", "movihst", "vendadet", "dethst", "os", "oshst", "osdet", "osdethst"})
        cria(QLatin1String(t), col);
    rede->executa("insert into venda (tipo, data) values ('1','2024-01-05'),('2','2024-01-05'),('T','2024-01-06'),"
                  "('1','2024-02-05')");
    rede->executa("insert into vendadet (tipo, data) values ('1','2024-01-05'),('2','2024-01-05')");
    rede->executa("insert into os (tipo, data) values ('0','2024-01-07')");
    FiltroArquivo f = periodo();
    f.tiposMovimento = QStringList{"Venda", "Transportes"};
    // Both start with the opposite of the expected value, so the checks pass only if the function
    // writes them.
    bool os = true, mov = false;
    // "Venda" becomes the number 1 and "Transportes" the quoted letter T. Of the four sales rows
    // this takes the first and third: the second is type 2 and the last is dated February.
    EXPECT_EQ(CondicaoEstoque(f, &os, &mov), "(Tipo=1 or Tipo='T') and Data>='2024-01-01' and Data<='2024-01-31'");
    EXPECT_FALSE(os);
    EXPECT_TRUE(mov);
    ResultadoArquivo r = ArquivaEstoque(f);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_TRUE(r.movimentoEstoque);
    EXPECT_EQ(Rede("select tipo from movihst order by recno"), (QStringList{"1", "T"}));
    EXPECT_EQ(Rede("select tipo from dethst"), QStringList{"1"});
    // No service-order type was marked, so the order dated 7 January stays although it is in the
    // period.
    EXPECT_EQ(Valor("select count(*) from oshst"), "0");

    FiltroArquivo todos = periodo();
    todos.todosMovimentos = true;
    // Works on what the first run left: the type 2 sale and the service order of January now go as
    // well.
    r = ArquivaEstoque(todos);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(Rede("select tipo from venda"), QStringList{"1"});  // February stays
    EXPECT_EQ(Valor("select count(*) from oshst"), "1");
}

// The child run below is killed at random points: each row is afterwards in
// exactly one of the two tables, and a rerun completes the move.
TEST_F(Arquivo, MorteNoMeio_CadaLinhaEmUmaSoTabela_ERepeticaoCompleta) {
    const QString col = QStringLiteral("tipo int, datapagamento date, empresa varchar(20), conciliado varchar(3)");
    cria("recpag", col);
    cria("hstconta", col);
    // seq_1_to_20000 is a virtual table of MariaDB's sequence engine. Every row has type 3 and a
    // January date, so a full run must move all of them.
    rede->executa("insert into recpag (tipo, datapagamento) select 3, '2024-01-10' from seq_1_to_20000");
    ASSERT_EQ(Valor("select count(*) from recpag"), "20000");
    for (int vez = 0; vez < 10; ++vez) {
        QProcess filho;
        IniciaFilhoTeste(filho, QStringLiteral("ArquivoFilho.DISABLED_Executa"),
                         {{QStringLiteral("ZELVAR_ARQUIVO_FILHO"), rede->nome()}});
        ASSERT_TRUE(filho.waitForStarted());
        // Until the child has moved something (or ended), then a little more.
        for (int espera = 0; espera < 400 && filho.state() == QProcess::Running; ++espera) {
            // This connection sees committed rows only, so a count above zero means at least one
            // batch is complete and the kill will land somewhere after it.
            if (Valor("select count(*) from hstconta").toInt() > 0) break;
            // Serves as the pause between two looks and returns early if the child ends. With 400
            // rounds of 25 ms the wait is limited to about ten seconds.
            filho.waitForFinished(25);
        }
        // The extra delay grows from 0 to 45 ms over the ten rounds, so the kill falls at
        // different points of the work.
        filho.waitForFinished(5 * vez);
        // The child has to be dead before counting; a batch moved between the two counts would
        // upset the sum.
        MataFilho(filho);
        EXPECT_EQ(Valor("select count(*) from recpag").toInt() + Valor("select count(*) from hstconta").toInt(), 20000);
        // The sum alone is not enough: one row lost and another present twice would still add up
        // to 20000. The join finds a recno that is in both tables.
        EXPECT_EQ(Valor("select count(*) from recpag r join hstconta h on h.recno=r.recno"), "0");
        // Put the moved rows back for the next run.
        rede->executa("insert into recpag select * from hstconta");
        // The history must be empty again, or the next round would take the old rows for progress
        // and the copies would collide on recno.
        rede->executa("delete from hstconta");
    }
    // The last round put the rows back, so this run in the parent process starts from the full
    // table and must finish it.
    FiltroArquivo f = periodo();
    f.contasPagas = true;
    ASSERT_TRUE(ArquivaFinanceiro(f).ok);
    EXPECT_EQ(Valor("select count(*) from recpag"), "0");
    EXPECT_EQ(Valor("select count(*) from hstconta"), "20000");
}

// The child of the test above: archives the database it is given, with a
// global state of its own and nothing else (it is killed, so it must leave
// nothing behind on the server).
TEST(ArquivoFilho, DISABLED_Executa) {
    const QString banco = qEnvironmentVariable("ZELVAR_ARQUIVO_FILHO");
    // Without a database name there is nothing to work on, so running the disabled tests by hand
    // just skips this one.
    if (banco.isEmpty()) GTEST_SKIP();
    TFormProceda proceda;
    ApontaServidorTeste(proceda.ZelvarRede, banco);
    // The global points at a local object, which must outlive the archiving; it is cleared at the
    // end, before that object is destroyed.
    FormProceda = &proceda;
    ASSERT_TRUE(proceda.ZelvarRede.conecta());
    RegistroTabelas();
    CriaLogGancho = [](const QString&) { EXPECT_TRUE(CriaLog()); };
    // Written out because this is a plain TEST without the fixture; the period and mark must match
    // the rows the parent inserted.
    FiltroArquivo f;
    f.inicio = QDate(2024, 1, 1);
    f.fim = QDate(2024, 1, 31);
    f.contasPagas = true;
    // The result is not checked here: the parent usually kills this process midway and judges by
    // the tables.
    ArquivaFinanceiro(f);
    FormProceda = nullptr;
}

} // namespace arquivamento_teste
