// Activity records: saving, archiving, privacy and numbering.

#include "common/Contadores.h"
#include "core/Proceda.h"
#include "crm/AmbienteCrm.h"
#include "organizer/Atividades.h"
#include "platform/db/Consulta.h"
#include "support/AmbienteBanco.h"
#include "support/ImprimeQString.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

// Checks the life of an activity across two pairs of tables: atendcli with its progress rows in
// andamat while open, concluid with andamhs once archived. The fixture inserts rows by SQL, opens
// a record as an editable query, and lets tests save it or archive it by number, then compares the
// tables. Other tests cover who may see private activities and how the number counter wraps. The
// last one starts this same test program as a child that archives in a loop, kills it at a random
// moment and checks that each activity sits whole on one side.
class Atividades : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"atendcli", "andamat", "concluid", "andamhs", "contador"});
    }
    // The optional extra is one "column=value" pair: the text before the first "=" joins the
    // column list and the rest joins the values as raw SQL, so a text value must bring its own
    // quotes. The "%" in "100%" is left alone because no digit follows it.
    void atividade(const QString& numero, const QString& extra = QString()) {
        Sql(QStringLiteral("insert into atendcli (numero,atendente,responsavel,cliente,problema,solucao,inicio,privado%1) "
                           "values ('%2','ANA','BETO','MERCADO BOM','Cobrar R$ 1,50; ver \"nota\"','Feito: 100%','2024-04-01 08:00:00','F'%3)")
                .arg(extra.isEmpty() ? QString() : u',' + extra.section(u'=', 0, 0), numero,
                     extra.isEmpty() ? QString() : u',' + extra.section(u'=', 1)));
    }
    // An empty fim is written as SQL null, which marks the row as still open; otherwise the value
    // is quoted here, which is why %3 has no quotes in the template.
    void andamento(const QString& numero, const QString& quem, const QString& fim) {
        Sql(QStringLiteral("insert into andamat (numero,atendente,inicio,lido,fim,andamento) values ('%1','%2',"
                           "'2024-04-01 08:00:00','2024-04-01 09:00:00',%3,'<- Resolva ->')")
                .arg(numero, quem, fim.isEmpty() ? QStringLiteral("null") : u'\'' + fim + u'\''));
    }
    std::unique_ptr<Consulta> registro(const QString& numero) {
        auto q = std::make_unique<Consulta>(&proceda->ZelvarRede);
        q->setSql(QStringLiteral("select * from atendcli where numero='") + numero + u'\'');
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(q->abre());
        return q;
    }
};

TEST_F(Atividades, AReturnedActivityIsArchivedOnlyWhenNoProgressRowIsOpen) {
    atividade(QStringLiteral("AT-00000001/24"));
    andamento(QStringLiteral("AT-00000001/24"), QStringLiteral("ANA"), QStringLiteral("2024-04-02 10:00:00"));
    // BETO's row has no end, and this alone keeps the activity from being archived.
    andamento(QStringLiteral("AT-00000001/24"), QStringLiteral("BETO"), QString());
    auto r = registro(QStringLiteral("AT-00000001/24"));
    r->edita();
    // Dates are typed day first, as on screen; the table check below shows the return stored as
    // 2024-04-06 11:00:00.
    r->campo(QStringLiteral("fim")).define(QStringLiteral("05/04/2024 10:00:00"));
    r->campo(QStringLiteral("retornocliente")).define(QStringLiteral("06/04/2024 11:00:00"));
    // The client's return is filled in, but with one progress row open the save keeps the activity
    // where it is.
    EXPECT_EQ(GravaAtividade(*r), ResultadoGravacao::Gravada);
    EXPECT_EQ(Conta(QStringLiteral("atendcli")), 1);
    EXPECT_EQ(Valor(QStringLiteral("select retornocliente from atendcli")), QStringLiteral("2024-04-06 11:00:00"));

    // The row is closed behind the open record's back, so the second save must look at the table
    // again to find that nothing is pending.
    Sql(QStringLiteral("update andamat set fim='2024-04-07 12:00:00' where atendente='BETO'"));
    EXPECT_EQ(GravaAtividade(*r), ResultadoGravacao::Arquivada);
    EXPECT_EQ(Conta(QStringLiteral("atendcli")), 0);
    EXPECT_EQ(Conta(QStringLiteral("andamat")), 0);
    // The archive holds the moment of archiving as its return, and the texts as typed.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',numero,fim,problema,solucao) from concluid")),
              QStringList{"AT-00000001/24|2024-04-05 10:00:00|Cobrar R$ 1,50; ver \"nota\"|Feito: 100%"});
    // The typed return of 06/04/2024 is replaced by the current time, while the typed conclusion
    // of 05/04/2024 is kept. Five minutes leave room for a slow run.
    EXPECT_EQ(Valor(QStringLiteral("select timestampdiff(minute,retornocliente,now()) < 5 from concluid")), QStringLiteral("1"));
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',atendente,fim,andamento) from andamhs order by recno")),
              (QStringList{"ANA|2024-04-02 10:00:00|<- Resolva ->", "BETO|2024-04-07 12:00:00|<- Resolva ->"}));
}

TEST_F(Atividades, SavingWithoutProgressRowsCreatesTheCreatorsRowOnce) {
    atividade(QStringLiteral("AT-00000002/24"));
    auto r = registro(QStringLiteral("AT-00000002/24"));
    r->edita();
    r->campo(QStringLiteral("contato")).define(QStringLiteral("D'Ávila"));
    EXPECT_EQ(GravaAtividade(*r), ResultadoGravacao::Gravada);
    // The second save finds the row created by the first and must not add another; the one-element
    // list below proves it.
    EXPECT_EQ(GravaAtividade(*r), ResultadoGravacao::Gravada);
    // The three times must be filled and equal: with a null among them the comparison is null,
    // concat_ws drops it and the "1" disappears. Hex makes the trailing space and carriage return
    // visible in the comparison.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',atendente,inicio=lido and lido=fim,hex(andamento)) from andamat")),
              QStringList{QStringLiteral("ANA|1|") + QString::fromLatin1(QStringLiteral("<- Criação -> \r").toUtf8().toHex().toUpper())});
    EXPECT_EQ(Valor(QStringLiteral("select contato from atendcli")), QStringLiteral("D'Ávila"));
}

TEST_F(Atividades, ArchivingOnDemandStampsConclusionAndReturn) {
    atividade(QStringLiteral("AT-00000003/24"));
    andamento(QStringLiteral("AT-00000003/24"), QStringLiteral("BETO"), QString());
    // BETO's open row blocks archiving on demand too, and the activity stays in atendcli.
    EXPECT_FALSE(ArquivarAtendimento(QStringLiteral("AT-00000003/24")));
    EXPECT_EQ(Conta(QStringLiteral("atendcli")), 1);
    Sql(QStringLiteral("update andamat set fim='2024-04-08 08:00:00'"));
    EXPECT_TRUE(ArquivarAtendimento(QStringLiteral("AT-00000003/24")));
    // The inserted activity had neither date, so both were set by archiving, to the same moment.
    EXPECT_EQ(Valor(QStringLiteral("select fim=retornocliente and timestampdiff(minute,fim,now()) < 5 from concluid")),
              QStringLiteral("1"));
}

TEST_F(Atividades, PrivateActivitiesAreSeenByTheirPeopleOnly) {
    atividade(QStringLiteral("AT-00000004/24"));
    // There is no filter, so this must run before the second insert; that way only activity 4
    // becomes private.
    Sql(QStringLiteral("update atendcli set privado='T'"));
    atividade(QStringLiteral("AT-00000005/24"));
    // CAIO is neither the attendant nor the person responsible; a progress row is his only link to
    // the private activity.
    andamento(QStringLiteral("AT-00000004/24"), QStringLiteral("CAIO"), QString());
    // With junto the progress table is joined and its alias passed on, so people named in progress
    // rows count too. The left join keeps activity 5, which has no such rows, and distinct
    // prevents one line per progress row.
    const auto visiveis = [&](const QString& usuario, bool junto) {
        const QString sql =
            junto ? QStringLiteral("select distinct atendcli.numero from atendcli left join andamat on "
                                   "andamat.numero=atendcli.numero where ") +
                        CondicaoPrivacidade(QStringLiteral("atendcli"), usuario, false, QStringLiteral("andamat")) +
                        QStringLiteral(" order by 1")
                  : QStringLiteral("select numero from atendcli where ") +
                        CondicaoPrivacidade(QStringLiteral("atendcli"), usuario, false) + QStringLiteral(" order by 1");
        return Rede(sql);
    };
    const QStringList todas{"AT-00000004/24", "AT-00000005/24"}, publica{"AT-00000005/24"};
    EXPECT_EQ(visiveis(QStringLiteral("DUDA"), false), publica);
    EXPECT_EQ(visiveis(QStringLiteral("ANA"), false), todas);
    EXPECT_EQ(visiveis(QStringLiteral("BETO"), false), todas);
    // Without the join the condition cannot see CAIO's progress row, so he gets just the public
    // activity; with it, below, he gets both.
    EXPECT_EQ(visiveis(QStringLiteral("CAIO"), false), publica);
    EXPECT_EQ(visiveis(QStringLiteral("CAIO"), true), todas);
    EXPECT_EQ(visiveis(QStringLiteral("DUDA"), true), publica);
    // The apostrophe must be escaped inside the condition, or the query itself would break.
    EXPECT_EQ(visiveis(QStringLiteral("O'HARA"), true), publica);
    // With true as the third argument there is no restriction, and the condition comes back empty.
    EXPECT_TRUE(CondicaoPrivacidade(QStringLiteral("atendcli"), QStringLiteral("DUDA"), true).isEmpty());
}

TEST_F(Atividades, TheNumberAfterTheLastCounterStartsAgainAtOne) {
    Conta(QStringLiteral("contador"));
    // The update below changes nothing in an empty table, so a row has to exist first.
    if (Conta(QStringLiteral("contador")) == 0) Sql(QStringLiteral("insert into contador (ventro) values (0)"));
    // The next number is then 99999999, the last that fits eight digits, and the one after it must
    // be 1.
    Sql(QStringLiteral("update contador set ventro=99999998"));
    const QString yy = Valor(QStringLiteral("select date_format(now(),'%y')"));
    const QString primeiro = ProximoNumero(QString(), QStringLiteral("AT"), QStringLiteral("concluid"));
    const QString segundo = ProximoNumero(QString(), QStringLiteral("AT"), QStringLiteral("concluid"));
    EXPECT_TRUE(primeiro.startsWith(QStringLiteral("AT-99999999/"))) << primeiro.toStdString();
    EXPECT_TRUE(segundo.startsWith(QStringLiteral("AT-00000001/"))) << segundo.toStdString();
    EXPECT_EQ(primeiro.section(u'/', 1), segundo.section(u'/', 1));
}

// The child: archives every open activity of the database it is given, as
// fast as it can, until it is killed.
TEST(ArquivoFilho, ArquivaAteSerMorto) {
    const QString banco = qEnvironmentVariable("ZELVAR_ARQUIVO_FILHO");
    // In a normal run of the whole suite the variable is unset and this test steps aside; it works
    // only when the parent starts it.
    if (banco.isEmpty()) GTEST_SKIP() << "run by ArchivingKilledMidwayNeverSplitsAnActivity";
    TFormProceda proceda;
    ApontaServidorTeste(proceda.ZelvarRede, banco);
    // Archiving receives just a number, so the database is reached through this global; it is
    // cleared at the end because it points to a local object.
    FormProceda = &proceda;
    ASSERT_TRUE(proceda.ZelvarRede.conecta());
    Consulta id(&proceda.ZelvarRede);
    id.setSql(QStringLiteral("select connection_id()"));
    ASSERT_TRUE(id.abre());
    // This file tells the parent two things: that the child is connected and about to archive, and
    // which server session to wait for after the kill.
    QFile pronto(qEnvironmentVariable("ZELVAR_ARQUIVO_PRONTO"));
    pronto.open(QIODevice::WriteOnly);
    pronto.write(id.campo(0).comoTextoSql().toLatin1());
    pronto.close();
    for (;;) {
        Consulta q(&proceda.ZelvarRede);
        q.setSql(QStringLiteral("select numero from atendcli"));
        // If the child outruns the kill, it ends by itself once no open activity is left.
        if (!q.abre() || q.vazio()) break;
        for (q.primeiro(); !q.eof(); q.proximo()) ArquivaAtividade(q.campo(0).comoTextoSql());
    }
    FormProceda = nullptr;
}

TEST_F(Atividades, ArchivingKilledMidwayNeverSplitsAnActivity) {
    const int atividades = 40;
    QTemporaryDir pasta;
    int interrompidas = 0;  // rounds killed with some activities moved and some not
    for (int rodada = 0; rodada < 20; ++rodada) {
        SCOPED_TRACE(rodada);
        // The previous round may have left activities on both sides, so all four tables are
        // emptied to start from a known count.
        for (const char* t : {"atendcli", "andamat", "concluid", "andamhs"}) Sql(QStringLiteral("delete from ") + QLatin1String(t));
        QStringList linhas, passos;
        for (int i = 1; i <= atividades; ++i) {
            // Padded to eight digits and already quoted for SQL: 1 becomes 'AT-00000001/24'.
            const QString n = QStringLiteral("'AT-%1/24'").arg(i, 8, 10, QLatin1Char('0'));
            linhas << u'(' + n + QStringLiteral(",'ANA','BETO','2024-04-01 08:00:00','2024-04-05 08:00:00')");
            // Each activity gets three progress rows, all with an end, so none of them is held
            // back from archiving.
            for (const char* quem : {"ANA", "BETO", "CAIO"})
                passos << u'(' + n + QStringLiteral(",'") + QLatin1String(quem) + QStringLiteral("','2024-04-02 10:00:00')");
        }
        rede->executa(QStringLiteral("insert into atendcli (numero,atendente,responsavel,inicio,retornocliente) values ") +
                      linhas.join(u','));
        rede->executa(QStringLiteral("insert into andamat (numero,atendente,fim) values ") + passos.join(u','));
        // A new file name per round, so an earlier child's file is not taken for this one's
        // signal.
        const QString pronto = pasta.filePath(QStringLiteral("pronto%1").arg(rodada));
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELVAR_ARQUIVO_FILHO"), rede->nome());
        env.insert(QStringLiteral("ZELVAR_ARQUIVO_PRONTO"), pronto);
        filho.setProcessEnvironment(env);
        filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        filho.setStandardOutputFile(QProcess::nullDevice());
        // The child is this same executable, limited by the filter to the archiving loop.
        filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ArquivoFilho.*")});
        ASSERT_TRUE(filho.waitForStarted());
        // Waits up to 4 seconds (400 x 10 ms) for the session id; a new QFileInfo each time reads
        // the current size.
        for (int i = 0; i < 400 && QFileInfo(pronto).size() == 0; ++i) QThread::msleep(10);
        // Between 5 and 59 ms, so the kills fall at different points of the work from round to
        // round.
        QThread::msleep(QRandomGenerator::global()->bounded(5, 60));
        ::kill(pid_t(filho.processId()), SIGKILL);
        filho.waitForFinished();
        // Wait for the server to roll back the dead session.
        QFile f(pronto);
        f.open(QIODevice::ReadOnly);
        const QString sessao = QString::fromLatin1(f.readAll()).trimmed();
        // The id completes the query below; without it there is no session to wait for.
        ASSERT_FALSE(sessao.isEmpty());
        for (int i = 0; i < 500 && Valor(QStringLiteral("select count(*) from information_schema.processlist where id=") +
                                         sessao) != u"0";
             ++i)
            QThread::msleep(10);
        // No number may be on both sides, and the next check asks for 40 in total; together they
        // put each activity on exactly one side.
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from atendcli a join concluid c on c.numero=a.numero")), QStringLiteral("0"));
        EXPECT_EQ(Conta(QStringLiteral("atendcli")) + Conta(QStringLiteral("concluid")), atividades);
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from concluid c join andamat a on a.numero=c.numero")), QStringLiteral("0"));
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from atendcli c join andamhs a on a.numero=c.numero")), QStringLiteral("0"));
        // Progress rows must move with their activity. If 15 were archived, 25 x 3 = 75 rows would
        // remain here and 15 x 3 = 45 would be in andamhs.
        EXPECT_EQ(Conta(QStringLiteral("andamat")), 3 * Conta(QStringLiteral("atendcli")));
        EXPECT_EQ(Conta(QStringLiteral("andamhs")), 3 * Conta(QStringLiteral("concluid")));
        if (Conta(QStringLiteral("concluid")) > 0 && Conta(QStringLiteral("atendcli")) > 0) ++interrompidas;
    }
    // Kills that land before the first move or after the last prove nothing about a split, so at
    // least one of the 20 rounds must have stopped partway.
    EXPECT_GT(interrompidas, 0) << "no kill landed while archiving";
}

}  // namespace
