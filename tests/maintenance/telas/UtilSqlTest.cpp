// The SQL console: pages by machine role, the keys that run, the log rows,
// the right that every run needs, secrets kept out of the log.

#include "support/AmbienteLogin.h"
#include "support/CapturaTela.h"

#include "maintenance/telas/UtilSql.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace comando_sql_teste {

// Each test starts logged in as ANA with the systemsql right and an empty table t, so a case only
// has to change the machine role, the right or the command it is about.
class ConsoleSql : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        // A skip or fatal failure in the base leaves only the base's function; without this check
        // the lines below would go on with a half-made environment.
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioLogado = QStringLiteral("ANA");
        proceda->ListaDireitos << QStringLiteral("systemsql");
        rede->executa("create table t (recno int auto_increment primary key, nome varchar(20))");
    }
    // sendEvent delivers before it returns and does not take the event over, so a local event is
    // enough and its effect can be asserted at once.
    void tecla(QWidget* w, int tecla, Qt::KeyboardModifiers m) {
        QKeyEvent e(QEvent::KeyPress, tecla, m);
        QCoreApplication::sendEvent(w, &e);
    }
    QStringList tabelasT() const { return Rede("show tables like 't'"); }
};

TEST_F(ConsoleSql, MaquinaUnica_SemPaginaRede_AbreEmLocal) {
    PapelMaquina = QStringLiteral("UNICO");
    TFormSql f;
    f.show();
    // -1 means the page was taken out of the tab widget; a merely hidden tab would keep its index.
    EXPECT_EQ(f.Pg->indexOf(f.PgRede), -1);
    EXPECT_EQ(f.paginaAtiva(), PaginaSql::Local);
    PapelMaquina = QStringLiteral("SERVIDOR");
    f.FormShow();
    EXPECT_EQ(f.Pg->indexOf(f.PgRede), 0);
    EXPECT_EQ(f.paginaAtiva(), PaginaSql::Rede);
}

TEST_F(ConsoleSql, CtrlEnterExecuta_CtrlShiftEnterNao_SelectOk) {
    TFormSql f;
    f.show();
    f.MemoRede->setPlainText("insert into t (nome) values ('a')");
    // The refused combination goes first, while t is still empty, so a count of 0 proves that
    // nothing ran.
    tecla(f.MemoRede, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Valor("select count(*) from t"), "0");
    tecla(f.MemoRede, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Valor("select count(*) from t"), "1");
    // Enter alone adds no line.
    tecla(f.MemoRede, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(f.MemoRede->toPlainText(), "insert into t (nome) values ('a')");
    f.MemoRede->setPlainText("select * from t");
    f.ComandoSqlClick();
    EXPECT_TRUE(f.Historico->toPlainText().endsWith("(Rede)select * from t [ok]"));
    SalvaCaptura(&f, QStringLiteral("comando-sql"));
}

TEST_F(ConsoleSql, ComandoComErro_DuasLinhasDeLogEMensagem) {
    TFormSql f;
    f.show();
    f.MemoRede->setPlainText("update naoexiste set x=1");
    f.ComandoSqlClick();
    const QStringList log = Log("Comando Sql");
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.value(0), "[Rede] update naoexiste set x=1");
    EXPECT_TRUE(log.value(1).contains("naoexiste"));
    EXPECT_TRUE(f.Historico->toPlainText().endsWith("[ erro ]"));
    ASSERT_FALSE(apresentador.pedidos().isEmpty());
    EXPECT_EQ(apresentador.pedidos().last().titulo, "Atenção !!!");
}

TEST_F(ConsoleSql, SemDireito_NadaExecutaEATentativaFicaNoLog) {
    TFormSql f;
    f.show();
    // The right is withdrawn with the form already open, so the refusal has to come from a check
    // made at each run.
    proceda->ListaDireitos.clear();
    f.MemoRede->setPlainText("drop table t");
    f.ComandoSqlClick();
    EXPECT_EQ(tabelasT(), QStringList{"t"});
    EXPECT_EQ(Log("Comando Sql"), QStringList{"recusado, sem direito systemsql: [Rede] drop table t"});
    EXPECT_TRUE(apresentador.algumContem("você não tem direito a usar essa função"));
}

TEST_F(ConsoleSql, SenhaDoGrantNuncaVaiAoLog) {
    TFormSql f;
    f.show();
    f.MemoRede->setPlainText("grant select on nada.* to 'ninguem'@'10.255.255.1' identified by 'segredo'");
    f.ComandoSqlClick();
    // The trailing xx breaks the syntax: a server error can quote part of the statement, so the
    // failing path must hide the password too.
    f.MemoRede->setPlainText("grant select on nada.* to 'ninguem'@'10.255.255.1' identified by 'segredo' xx");
    f.ComandoSqlClick();
    const QStringList log = Log("Comando Sql");
    EXPECT_GE(log.size(), 2);
    EXPECT_FALSE(log.join("|").contains("segredo"));
    EXPECT_FALSE(f.Historico->toPlainText().contains("segredo"));
    try {
        // Accounts belong to the server and outlive the test database. A failed drop is only
        // clean-up, so it does not fail the test.
        ExecutaNoServidorTeste("drop user if exists 'ninguem'@'10.255.255.1'");
    } catch (...) {
    }
}

} // namespace comando_sql_teste
