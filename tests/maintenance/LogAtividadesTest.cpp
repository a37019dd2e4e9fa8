// The activity-log search: the months of a period, missing months created
// empty, typed texts matched literally, the 500-row view after a title click.

#include "support/AmbienteLogin.h"

#include "maintenance/LogAtividades.h"

namespace log_atividades_teste {

// Checks the log search over monthly tables: rows are written through rede, MontaResultadoLog
// gathers those matching a FiltroLog into tmplog on the connection privada, and resultado reads
// them back. Building and reading have to use the same connection, because a temporary table is
// visible only to the one that made it. The remaining checks compare the SQL condition, its
// readable description and the view query as plain text.
class LogViewer : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Table names are lg, two digits of month and four of year. January 2024 gets no table
        // here, so the middle month of periodo() is absent until a search creates it.
        for (const char* t : {"lg122023", "lg022024"})
            rede->executa(QStringLiteral("create table %1 (Recno int auto_increment primary key, Sistema varchar(20),"
                                         " Data datetime, Usuario varchar(40), Operacao varchar(30), Detalhe mediumblob,"
                                         " empresa varchar(15))")
                              .arg(QLatin1String(t)));
        // The rows come in near pairs: O'BRIEN and OBRIEN differ by the quote, 100% and 1005 by
        // the character a LIKE wildcard would swallow.
        rede->executa("insert into lg122023 (sistema, data, usuario, operacao, detalhe, empresa) values"
                      " ('Tavimax', '2023-12-20 10:00', 'O''BRIEN', 'Backup', 'cliente', 'LOJA'),"
                      " ('Tavimax', '2023-12-21 10:00', 'OBRIEN', 'Backup', 'desconto de 100% no item', 'LOJA'),"
                      " ('Tavimax', '2023-12-22 10:00', 'ANA', 'Backup', 'desconto de 1005 no item', 'LOJA')");
        // The March row sits in the February table, so only the date condition can keep "fora" out
        // of a result; choosing the right tables is not enough.
        rede->executa("insert into lg022024 (sistema, data, usuario, operacao, detalhe, empresa) values"
                      " ('Tavimax', '2024-02-10 10:00', 'ANA', 'Senha', 'x', 'LOJA'),"
                      " ('Tavimax', '2024-03-01 10:00', 'ANA', 'Senha', 'fora', 'LOJA')");
        privada.copiaParametrosDe(proceda->ZelvarRede);
    }
    // A query that fails to open returns its error as a one-item list, so it shows up in the
    // comparison and cannot pass for an empty result. Ordering by data makes the expected lists
    // chronological.
    QStringList resultado(const QString& coluna) {
        Consulta q(&privada);
        q.setSql(QStringLiteral("select %1 from tmplog order by data").arg(coluna));
        QStringList l;
        if (!q.abre()) return {QStringLiteral("erro: ") + q.erro().mensagem};
        for (q.primeiro(); !q.eof(); q.proximo()) l << q.campo(0).comoTexto();
        return l;
    }
    FiltroLog periodo() const {
        FiltroLog f;
        f.inicio = QStringLiteral("01/12/2023 00:01");
        f.fim = QStringLiteral("29/02/2024 23:59");
        return f;
    }
    Conexao privada{QStringLiteral("PrivadaLog")};
};

TEST_F(LogViewer, DezembroAFevereiro_TresMeses_OAusenteCriadoVazio) {
    EXPECT_EQ(TabelasLogPeriodo(QDateTime(QDate(2023, 12, 1), QTime(0, 1)), QDateTime(QDate(2024, 2, 29), QTime(23, 59))),
              (QStringList{"lg122023", "lg012024", "lg022024"}));
    // A period inside one month gives one name, not one for each end.
    EXPECT_EQ(TabelasLogPeriodo(QDateTime(QDate(2024, 1, 5), QTime(0, 1)), QDateTime(QDate(2024, 1, 20), QTime(0, 0))),
              QStringList{"lg012024"});
    QStringList lidas;
    ASSERT_TRUE(MontaResultadoLog(privada, "tmplog", periodo(), &lidas));
    EXPECT_EQ(lidas, (QStringList{"lg122023", "lg012024", "lg022024"}));
    EXPECT_EQ(Rede("show tables like 'lg012024'"), QStringList{"lg012024"});
    EXPECT_EQ(Valor("select count(*) from lg012024"), "0");
    EXPECT_EQ(resultado("detalhe"), (QStringList{"cliente", "desconto de 100% no item", "desconto de 1005 no item", "x"}));
    // The temporary table is the viewer connection's alone.
    EXPECT_TRUE(Rede("show tables like 'tmplog'").isEmpty());
    // The operations of a month: one distinct read.
    EXPECT_EQ(OperacoesDoMes("lg122023"), QStringList{"Backup"});
    EXPECT_EQ(OperacoesConhecidasLog().size(), 88);
}

TEST_F(LogViewer, TextosDigitadosCasamLiteralmente) {
    struct Caso {
        const char* usuario;
        const char* texto;
        QStringList esperado;
    };
    // As a wildcard, the underscore in O_BRIEN would match O'BRIEN, and 100% would also match
    // 1005. The first case shows that the user is compared without regard to case. The lone
    // backslash must give an empty result, not an SQL error.
    const Caso casos[] = {
        {"O'Brien", "", {"cliente"}},
        {"", "100%", {"desconto de 100% no item"}},
        {"O_BRIEN", "", {}},
        {"", "\\", {}},
    };
    for (const Caso& c : casos) {
        FiltroLog f = periodo();
        f.usuario = QString::fromUtf8(c.usuario);
        f.texto = QString::fromUtf8(c.texto);
        // Each pass builds tmplog again under the same name on the same connection, so the new
        // result must replace the previous one.
        ASSERT_TRUE(MontaResultadoLog(privada, "tmplog", f));
        EXPECT_EQ(resultado("detalhe"), c.esperado) << c.usuario << c.texto;
    }
    QString descricao;
    FiltroLog f = periodo();
    f.operacao = "Backup";
    // The operation matches by prefix, which is where the trailing % comes from. The typed
    // dd/MM/yyyy dates become ISO dates with seconds set to zero, so the end limit is 23:59:00.
    EXPECT_EQ(CondicaoLog(f, &descricao),
              "Operacao like 'Backup%' and Data>='2023-12-01 00:01:00' and Data<='2024-02-29 23:59:00'");
    EXPECT_EQ(descricao, "(Operação=Backup)(Data>=01/12/2023 00:01)(Data<=29/02/2024 23:59)");
    // descricao still holds the text of the previous call; an empty filter has to replace it, not
    // add to it.
    CondicaoLog(FiltroLog{}, &descricao);
    EXPECT_EQ(descricao, "Todo o Arquivo");
}

TEST_F(LogViewer, CliqueNoTitulo_NoMaximo500Linhas) {
    // seq_1_to_700 is a virtual table of MariaDB's Sequence engine and yields 700 rows. With three
    // rows from December and one from February inside the period, tmplog holds 704.
    rede->executa("insert into lg122023 (sistema, data, usuario, operacao, detalhe)"
                  " select 'Tavimax', '2023-12-05', 'ANA', 'Senha', seq from seq_1_to_700");
    ASSERT_TRUE(MontaResultadoLog(privada, "tmplog", periodo()));
    Consulta q(&privada);
    q.setSql(ConsultaResultadoLog("tmplog", "usuario", true));
    ASSERT_TRUE(q.abre());
    EXPECT_EQ(q.totalRegistros(), 500);
    // With false the order is descending and has no limit, so all 704 rows return; with true it is
    // ascending and cut at 500.
    q.setSql(ConsultaResultadoLog("tmplog", "data", false));
    ASSERT_TRUE(q.abre());
    EXPECT_EQ(q.totalRegistros(), 704);
    EXPECT_EQ(ConsultaResultadoLog("tmplog", "data", false), "select * from tmplog order by data desc");
    // Text that is not a column of the log is replaced by data as the sort key and never reaches
    // the SQL.
    EXPECT_EQ(ConsultaResultadoLog("tmplog", "x;drop", true), "select * from tmplog order by data limit 0,500");
}

} // namespace log_atividades_teste
