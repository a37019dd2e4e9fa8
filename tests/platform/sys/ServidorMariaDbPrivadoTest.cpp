#include "platform/sys/Caminhos.h"
#include "platform/sys/Processo.h"
#include "platform/sys/ServidorMariaDbPrivado.h"
#include "support/FilhoMorto.h"
#include "support/ServidorPrivadoTeste.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// Outside the system's outgoing range, as the program chooses one.
unsigned portaLivre() { return PortaLivreForaDaFaixaEfemera(); }

// Connects as root with an empty password, over TCP when porta is given,
// else over the socket; runs the statements and returns the first column of
// the last result's first row.  Throws the server's text on failure.
QString consulta(const QString& socket, unsigned porta, const QStringList& sqls,
                 const QString& usuario = QStringLiteral("root"), const QString& senha = QString()) {
    MYSQL* m = mysql_init(nullptr);
    unsigned t = 5;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &t);
    const QByteArray s = socket.toUtf8(), u = usuario.toUtf8(), p = senha.toUtf8();
    const bool ok = porta ? mysql_real_connect(m, "127.0.0.1", u.constData(), p.constData(), nullptr, porta,
                                               nullptr, 0)
                          : mysql_real_connect(m, "localhost", u.constData(), p.constData(), nullptr, 0,
                                               s.constData(), 0);
    if (!ok) {
        const std::string e = mysql_error(m);
        mysql_close(m);
        throw std::runtime_error(e);
    }
    QString valor;
    for (const QString& sql : sqls) {
        const QByteArray q = sql.toUtf8();
        if (mysql_real_query(m, q.constData(), q.size()) != 0) {
            const std::string e = mysql_error(m);
            mysql_close(m);
            throw std::runtime_error(e + " in " + q.toStdString());
        }
        if (MYSQL_RES* r = mysql_store_result(m)) {
            MYSQL_ROW row = mysql_fetch_row(r);
            valor = row && row[0] ? QString::fromUtf8(row[0]) : QString();
            mysql_free_result(r);
        }
    }
    mysql_close(m);
    return valor;
}

// root of the folder's server, over its socket, with the generated password.
QString comoRoot(ServidorMariaDbPrivado& s, const QStringList& sqls) {
    return consulta(s.socket(), 0, sqls, QStringLiteral("root"), s.senha());
}

// Whether the server lets the account in (over TCP when porta is given).
bool entra(const QString& socket, unsigned porta, const QString& usuario, const QString& senha) {
    try {
        consulta(socket, porta, {QStringLiteral("select 1")}, usuario, senha);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

QFile::Permissions permissoes(const QString& caminho) {
    return QFile::permissions(caminho) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                         QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                         QFile::ExeOther);
}

} // namespace

// One server folder through its whole life: first start (data created), a
// second instance that finds it running, a clean stop, a start on the same
// data, a crash of the server, and a start that cannot bind its port.
TEST(ServidorMariaDbPrivado, StartsWithRequiredSettingsStopsCleanlyAndKeepsData) {
    REQUER_MARIADB();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pasta = tmp.path();
    const unsigned porta = portaLivre();
    ASSERT_NE(porta, 0u);

    {
        ServidorMariaDbPrivado s(pasta);
        ASSERT_TRUE(s.definePorta(porta));
        EXPECT_FALSE(s.respondendo());
        ASSERT_TRUE(s.inicia()) << s.erro().toStdString();
        EXPECT_TRUE(s.iniciadoPorEsteProcesso());
        EXPECT_EQ(s.pastaDados(), pasta + QStringLiteral("/mysql/data"));
        EXPECT_EQ(s.socket(), pasta + QStringLiteral("/mysql/mysqld.sock"));

        // Nobody in without the generated password; root only over the
        // socket, whose folder is the owner's alone.
        EXPECT_TRUE(s.protegido()) << s.erro().toStdString();
        EXPECT_FALSE(entra(s.socket(), 0, QStringLiteral("root"), QString()));
        EXPECT_FALSE(entra(s.socket(), 0, QStringLiteral("root"), QStringLiteral("errada")));
        EXPECT_FALSE(entra(s.socket(), 0, QString(), QString()));
        EXPECT_FALSE(entra(QString(), porta, QStringLiteral("root"), QString()));
        EXPECT_FALSE(entra(QString(), porta, QStringLiteral("root"), s.senha()));
        EXPECT_TRUE(entra(s.socket(), 0, QStringLiteral("root"), s.senha()));
        EXPECT_GE(s.senha().size(), 20);
        EXPECT_EQ(permissoes(QFileInfo(s.socket()).absolutePath()),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(permissoes(s.arquivoSenha()), QFile::ReadOwner | QFile::WriteOwner);

        EXPECT_EQ(comoRoot(s, {"select @@lower_case_table_names"}), QStringLiteral("1"));
        EXPECT_EQ(comoRoot(s, {"select @@character_set_server"}), QStringLiteral("utf8mb4"));
        EXPECT_EQ(comoRoot(s, {"select @@innodb_flush_log_at_trx_commit"}), QStringLiteral("1"));
        EXPECT_EQ(comoRoot(s, {"select @@log_bin"}), QStringLiteral("0"));
        EXPECT_EQ(comoRoot(s, {"select @@bind_address"}), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(comoRoot(s, {"select count(*) from information_schema.schemata where schema_name='test'"}),
                  QStringLiteral("0"));
        comoRoot(s, {"create database Zelvar", "create table zelvar.Venda (recno int primary key, cliente varchar(60))",
                     "insert into ZELVAR.VENDA values (1, 'João 😀')"});

        // another instance finds the server running and leaves it alone
        {
            ServidorMariaDbPrivado outro(pasta);
            EXPECT_EQ(outro.porta(), porta);
            ASSERT_TRUE(outro.inicia()) << outro.erro().toStdString();
            EXPECT_FALSE(outro.iniciadoPorEsteProcesso());
        }
        EXPECT_TRUE(s.respondendo());

        ASSERT_TRUE(s.para()) << s.erro().toStdString();
        EXPECT_FALSE(s.respondendo());
        EXPECT_FALSE(s.iniciadoPorEsteProcesso());
        EXPECT_TRUE(s.para());  // twice is harmless
    }
    // a clean shutdown, logged as such
    EXPECT_TRUE(ServidorMariaDbPrivado::FinalDoArquivo(pasta + QStringLiteral("/mysql/mysqld.err"))
                    .contains(QStringLiteral("Shutdown complete")));

    qint64 pid = 0;
    {
        ServidorMariaDbPrivado s(pasta);  // port from the folder's file
        EXPECT_EQ(s.porta(), porta);
        ASSERT_TRUE(s.inicia()) << s.erro().toStdString();
        EXPECT_EQ(comoRoot(s, {"select cliente from Zelvar.venda where recno=1"}), QStringLiteral("João 😀"));
        QFile pf(pasta + QStringLiteral("/mysql/mysqld.pid"));
        ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
        pid = pf.readAll().trimmed().toLongLong();
        ASSERT_GT(pid, 0);
        // a power cut, as far as the server is concerned: stale socket and pid file
        comoRoot(s, {"insert into zelvar.venda values (2, 'depois')"});
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        // (the killed server is our child: asking reaps it)
        for (int i = 0; i < 50 && s.iniciadoPorEsteProcesso(); ++i) QThread::msleep(100);
        EXPECT_FALSE(s.iniciadoPorEsteProcesso());
        EXPECT_FALSE(s.respondendo());
        ASSERT_TRUE(s.inicia()) << s.erro().toStdString();
        EXPECT_EQ(comoRoot(s, {"select count(*) from zelvar.venda"}), QStringLiteral("2"));
        EXPECT_TRUE(s.para());
    }

    // the port taken by someone else, on the server of the network's
    // workstations: it stays where they look for it, and the failure names
    // the port and what holds it (this test), in our words
    {
        QTcpServer ocupante;
        ASSERT_TRUE(ocupante.listen(QHostAddress::LocalHost, quint16(porta)));
        ServidorMariaDbPrivado s(pasta);
        s.defineEscutaRede(true);
        s.defineTempoLimite(30, 30);
        EXPECT_FALSE(s.inicia());
        EXPECT_TRUE(s.erro().startsWith(QStringLiteral("A porta %1 do banco de dados desta máquina está ocupada pelo "
                                                       "programa ").arg(porta)))
            << s.erro().toStdString();
        EXPECT_TRUE(s.erro().contains(QStringLiteral("(processo %1)").arg(::getpid()))) << s.erro().toStdString();
        EXPECT_FALSE(s.erro().contains(QStringLiteral("Últimas linhas de"))) << s.erro().toStdString();
        EXPECT_EQ(ServidorMariaDbPrivado(pasta).porta(), porta);
        EXPECT_FALSE(s.respondendo());
    }
    // nothing of the server's was removed along the way
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/mysql/data/zelvar")));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/mysql/install.log")));
}

namespace {

// The port a folder keeps in its "porta" file.
unsigned portaDoArquivo(const ServidorMariaDbPrivado& s) {
    QFile f(s.arquivoPorta());
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toUInt() : 0;
}

}  // namespace

// A stand-alone machine's server whose saved port another program took
// starts on a free port and keeps it for the next start; the program that
// held it is left alone and named in the note of the change.
TEST(ServidorMariaDbPrivado, SavedPortHeldByAnotherProgramIsReplacedByAFreeOneAndKept) {
    REQUER_MARIADB();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    SemServidorNaSaida limpa{tmp.path()};
    const unsigned porta = portaLivre();
    ASSERT_NE(porta, 0u);
    QTcpServer ocupante;
    ASSERT_TRUE(ocupante.listen(QHostAddress::LocalHost, quint16(porta)));

    ServidorMariaDbPrivado s(tmp.path());
    ASSERT_TRUE(s.definePorta(porta));
    ASSERT_TRUE(s.inicia()) << s.erro().toStdString();
    const unsigned nova = s.porta();
    EXPECT_NE(nova, porta);
    EXPECT_EQ(portaDoArquivo(s), nova);
    EXPECT_EQ(ServidorMariaDbPrivado(tmp.path()).porta(), nova);
    EXPECT_EQ(comoRoot(s, {"select @@port"}), QString::number(nova));
    EXPECT_TRUE(ocupante.isListening());
    EXPECT_TRUE(s.aviso().startsWith(QStringLiteral("A porta %1 ").arg(porta))) << s.aviso().toStdString();
    EXPECT_TRUE(s.aviso().contains(QStringLiteral("(processo %1)").arg(::getpid()))) << s.aviso().toStdString();
    EXPECT_TRUE(s.aviso().endsWith(QStringLiteral("porta %1.").arg(nova))) << s.aviso().toStdString();
    EXPECT_TRUE(s.para());
}

// Two installations started at the same moment chose the same port: the
// one whose server loses the port to the other's (at our look, or between
// it and the bind) moves to a free one, and both come up.
TEST(ServidorMariaDbPrivado, TwoFoldersStartedTogetherOnOneSavedPortBothComeUp) {
    REQUER_MARIADB();
    QTemporaryDir a, b;
    ASSERT_TRUE(a.isValid() && b.isValid());
    SemServidorNaSaida limpaA{a.path()}, limpaB{b.path()};
    // One data folder made, then copied, so that both race for the port and
    // not through their first set-up.
    {
        ServidorMariaDbPrivado s(a.path());
        ASSERT_TRUE(s.definePorta(portaLivre()));
        ASSERT_TRUE(s.inicia()) << s.erro().toStdString();
        ASSERT_TRUE(s.para());
    }
    ASSERT_TRUE(QDir().mkpath(b.path() + QStringLiteral("/mysql")));
    ASSERT_TRUE(ExecutaProcesso(QStringLiteral("cp"), {QStringLiteral("-a"), a.path() + QStringLiteral("/mysql/data"),
                                                      a.path() + QStringLiteral("/mysql/senha"),
                                                      b.path() + QStringLiteral("/mysql/")})
                    .sucesso());
    const unsigned porta = portaLivre();
    ASSERT_NE(porta, 0u);
    ServidorMariaDbPrivado sa(a.path()), sb(b.path());
    ASSERT_TRUE(sa.definePorta(porta));
    ASSERT_TRUE(sb.definePorta(porta));
    bool okA = false, okB = false;
    std::thread ta([&] { okA = sa.inicia(); });
    std::thread tb([&] { okB = sb.inicia(); });
    ta.join();
    tb.join();
    ASSERT_TRUE(okA) << sa.erro().toStdString();
    ASSERT_TRUE(okB) << sb.erro().toStdString();
    EXPECT_NE(sa.porta(), sb.porta());
    EXPECT_TRUE(sa.porta() == porta || sb.porta() == porta);
    for (ServidorMariaDbPrivado* s : {&sa, &sb}) {
        EXPECT_EQ(portaDoArquivo(*s), s->porta());
        EXPECT_EQ(comoRoot(*s, {"select @@port"}), QString::number(s->porta()));
    }
    EXPECT_TRUE(sa.para());
    EXPECT_TRUE(sb.para());
}

TEST(ServidorMariaDbPrivado, PortIsChosenOnceAndKeptInTheFolder) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    unsigned primeira = 0;
    {
        ServidorMariaDbPrivado s(tmp.path());
        primeira = s.porta();
        ASSERT_NE(primeira, 0u);
    }
    // a later run, even with 3306 busy meanwhile, keeps the port it had
    QTcpServer ocupa3306;
    ocupa3306.listen(QHostAddress::LocalHost, 3306);
    ServidorMariaDbPrivado s(tmp.path());
    EXPECT_EQ(s.porta(), primeira);
    QFile f(s.arquivoPorta());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed().toUInt(), primeira);
}

// With 3306 taken the port is not one the system may hand to a client's
// outgoing connection meanwhile.
TEST(ServidorMariaDbPrivado, PortWith3306BusyIsOutsideTheOutgoingRange) {
    unsigned inicio = 32768, fim = 60999;
    QFile faixa(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (faixa.open(QIODevice::ReadOnly)) {
        const QStringList partes = QString::fromLatin1(faixa.readAll()).simplified().split(u' ');
        ASSERT_EQ(partes.size(), 2);
        inicio = partes[0].toUInt();
        fim = partes[1].toUInt();
    }
    QTcpServer ocupa3306;
    ocupa3306.listen(QHostAddress::LocalHost, 3306);
    for (int i = 0; i < 20; ++i) {
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        ServidorMariaDbPrivado s(tmp.path());
        const unsigned porta = s.porta();
        ASSERT_NE(porta, 0u);
        if (porta == 3306) continue;  // someone else's 3306 went away meanwhile
        EXPECT_TRUE(porta < inicio || porta > fim) << porta;
        EXPECT_GE(porta, 10000u);
    }
}

TEST(ServidorMariaDbPrivado, DeepProgramFolderGetsASocketThatFitsTheSystemLimit) {
    const QString funda = QStringLiteral("/opt/") + QString(QStringLiteral("pasta-muito-longa/")).repeated(8);
    ServidorMariaDbPrivado s(funda);
    EXPECT_LE(s.socket().toUtf8().size(), 100);
    EXPECT_NE(s.socket(), ServidorMariaDbPrivado(funda + QStringLiteral("x")).socket());
    EXPECT_EQ(ServidorMariaDbPrivado(QStringLiteral("C:\\zelvar\\")).socket(),
              QStringLiteral("/zelvar/mysql/mysqld.sock"));
}

// The option file keeps a password off the command line and reaches the
// client programs intact, whatever characters it holds.
TEST(ServidorMariaDbPrivado, ClientProgramsTakeTheAccountFromTheOptionFile) {
    REQUER_MARIADB();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ServidorMariaDbPrivado s(tmp.path());
    ASSERT_TRUE(s.definePorta(portaLivre()));
    ASSERT_TRUE(s.inicia()) << s.erro().toStdString();
    const QString senha = QStringLiteral("a\"b\\c #d;e'f ção ");
    comoRoot(s, {QStringLiteral("create user 'zv'@'localhost' identified by '%1'")
                  .arg(QString(senha).replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'")))});
    ArquivoOpcoesMariaDb op(QStringLiteral("zv"), senha, s.socket());
    ASSERT_TRUE(op.valido());
    const auto r = ExecutaProcesso(LocalizaPrograma(QStringLiteral("mariadb")),
                                   {op.argumento(), QStringLiteral("-N"), QStringLiteral("-e"),
                                    QStringLiteral("select current_user()")});
    EXPECT_TRUE(r.sucesso()) << r.erros.constData();
    EXPECT_EQ(r.saida.trimmed(), QByteArray("zv@localhost"));
    ArquivoOpcoesMariaDb errada(QStringLiteral("zv"), QStringLiteral("outra"), s.socket());
    EXPECT_FALSE(ExecutaProcesso(LocalizaPrograma(QStringLiteral("mariadb")),
                                 {errada.argumento(), QStringLiteral("-e"), QStringLiteral("select 1")})
                     .sucesso());
    EXPECT_TRUE(s.para());
}

namespace {

// A folder as earlier versions left it: root without a password over the
// socket and over TCP, anonymous accounts, the folder open to everybody.
// Returns the running server (started the old way), or null.
std::unique_ptr<QProcess> ServidorAntigo(const QString& pasta, unsigned porta) {
    const QString mysql = pasta + QStringLiteral("/mysql"), dados = mysql + QStringLiteral("/data");
    QDir().mkpath(dados);
    QDir().mkpath(mysql + QStringLiteral("/tmp"));
    QFile::setPermissions(mysql, QFile::permissions(mysql) | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                     QFile::ExeGroup);
    QStringList usuario;
    if (::geteuid() == 0) usuario << QStringLiteral("--user=root");
    const auto instalacao = ExecutaProcesso(LocalizaPrograma(QStringLiteral("mariadb-install-db")),
                                            QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dados,
                                                        QStringLiteral("--tmpdir=") + mysql + QStringLiteral("/tmp"),
                                                        QStringLiteral("--auth-root-authentication-method=normal"),
                                                        QStringLiteral("--skip-test-db"),
                                                        QStringLiteral("--skip-name-resolve"), QStringLiteral("--force"),
                                                        QStringLiteral("--lower-case-table-names=1")} +
                                                usuario,
                                            OpcoesProcesso{QString(), QByteArray(), 180000, true});
    if (!instalacao.sucesso()) return nullptr;
    auto p = std::make_unique<QProcess>();
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start(LocalizaPrograma(QStringLiteral("mariadbd")),
             QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dados,
                         QStringLiteral("--socket=") + mysql + QStringLiteral("/mysqld.sock"),
                         QStringLiteral("--port=%1").arg(porta), QStringLiteral("--bind-address=127.0.0.1"),
                         QStringLiteral("--pid-file=") + mysql + QStringLiteral("/mysqld.pid"),
                         QStringLiteral("--log-error=") + mysql + QStringLiteral("/mysqld.err"),
                         QStringLiteral("--tmpdir=") + mysql + QStringLiteral("/tmp"),
                         QStringLiteral("--lower-case-table-names=1"), QStringLiteral("--skip-log-bin"),
                         QStringLiteral("--skip-name-resolve")} +
                 usuario);
    if (!p->waitForStarted(10000)) return nullptr;
    for (int i = 0; i < 300; ++i) {
        if (entra(QString(), porta, QStringLiteral("root"), QString())) return p;
        QThread::msleep(100);
    }
    p->kill();
    p->waitForFinished(10000);
    return nullptr;
}

} // namespace

// A folder of an earlier version is secured on its first start, whether its
// old server still runs or it was stopped, and keeps its data.
TEST(ServidorMariaDbPrivado, PasswordlessFolderOfAnEarlierVersionIsSecuredAndKeepsItsData) {
    REQUER_MARIADB();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const unsigned porta = portaLivre();
    std::unique_ptr<QProcess> antigo = ServidorAntigo(tmp.path(), porta);
    ASSERT_TRUE(antigo) << "could not make an old-style folder";
    const QString sock = tmp.path() + QStringLiteral("/mysql/mysqld.sock");
    consulta(sock, 0,
             {"create database zelvar", "create table zelvar.venda (recno int primary key, cliente varchar(60))",
              "insert into zelvar.venda values (1, 'Antes')"});
    ASSERT_TRUE(entra(QString(), porta, QStringLiteral("root"), QString()));

    {
        // The old server still runs: it is secured as it is.
        ServidorMariaDbPrivado s(tmp.path());
        ASSERT_TRUE(s.inicia()) << s.erro().toStdString();
        EXPECT_FALSE(s.iniciadoPorEsteProcesso());
        EXPECT_TRUE(s.protegido()) << s.erro().toStdString();
        EXPECT_FALSE(entra(sock, 0, QStringLiteral("root"), QString()));
        EXPECT_FALSE(entra(QString(), porta, QStringLiteral("root"), QString()));
        EXPECT_FALSE(entra(sock, 0, QString(), QString()));
        EXPECT_EQ(comoRoot(s, {"select cliente from zelvar.venda"}), QStringLiteral("Antes"));
        EXPECT_EQ(permissoes(s.pastaMysql()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    antigo->terminate();
    ASSERT_TRUE(antigo->waitForFinished(120000));

    {
        // A later start of the same folder uses the password it kept.
        ServidorMariaDbPrivado s(tmp.path());
        ASSERT_TRUE(s.definePorta(porta));
        ASSERT_TRUE(s.inicia()) << s.erro().toStdString();
        EXPECT_TRUE(s.protegido()) << s.erro().toStdString();
        EXPECT_EQ(comoRoot(s, {"select count(*) from zelvar.venda"}), QStringLiteral("1"));
        EXPECT_TRUE(s.para());
    }
}

// The same, for a folder whose old server was stopped before the upgrade.
TEST(ServidorMariaDbPrivado, StoppedPasswordlessFolderIsSecuredOnItsFirstStart) {
    REQUER_MARIADB();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const unsigned porta = portaLivre();
    std::unique_ptr<QProcess> antigo = ServidorAntigo(tmp.path(), porta);
    ASSERT_TRUE(antigo) << "could not make an old-style folder";
    consulta(QString(), porta, {"create database zelvar", "create table zelvar.venda (recno int primary key)",
                                "insert into zelvar.venda values (7)"});
    antigo->terminate();
    ASSERT_TRUE(antigo->waitForFinished(120000));

    ServidorMariaDbPrivado s(tmp.path());
    ASSERT_TRUE(s.definePorta(porta));
    ASSERT_TRUE(s.inicia()) << s.erro().toStdString();
    EXPECT_TRUE(s.iniciadoPorEsteProcesso());
    EXPECT_TRUE(s.protegido()) << s.erro().toStdString();
    EXPECT_FALSE(entra(s.socket(), 0, QStringLiteral("root"), QString()));
    EXPECT_FALSE(entra(QString(), porta, QStringLiteral("root"), QString()));
    EXPECT_EQ(comoRoot(s, {"select recno from zelvar.venda"}), QStringLiteral("7"));
    EXPECT_TRUE(s.para());
}

// A server of ours that stopped answering (hung here; a killed one not yet
// reaped looks the same) is not taken for a running one: it is ended and a
// new one starts on the same data.
TEST(ServidorMariaDbPrivado, SilentServerOfOursIsReplacedNotTakenForRunning) {
    REQUER_MARIADB();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ServidorMariaDbPrivado s(tmp.path());
    ASSERT_TRUE(s.definePorta(portaLivre()));
    s.defineTempoLimite(60, 1);
    ASSERT_TRUE(s.inicia()) << s.erro().toStdString();
    comoRoot(s, {"create database guarda", "create table guarda.t (n int) engine=InnoDB",
                 "insert into guarda.t values (7)"});
    QFile pid(s.pastaMysql() + QStringLiteral("/mysqld.pid"));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t antigo = pid_t(pid.readAll().trimmed().toLongLong());
    pid.close();
    ASSERT_GT(antigo, 0);
    ASSERT_EQ(::kill(antigo, SIGSTOP), 0);
    EXPECT_FALSE(s.respondendo());

    ASSERT_TRUE(s.inicia()) << s.erro().toStdString();
    EXPECT_TRUE(s.respondendo());
    EXPECT_EQ(comoRoot(s, {"select n from guarda.t"}), QStringLiteral("7"));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    EXPECT_NE(pid_t(pid.readAll().trimmed().toLongLong()), antigo);
    EXPECT_TRUE(s.para());
}

// A program killed while it used its server (a crash: nothing of it cleans
// up) leaves the server running.  The next session adopts it and knows it
// was left behind; a session that finds it in use by another one knows that
// too; and whoever started it, the last session to leave stops it cleanly,
// the one before leaving it running for the other.
TEST(ServidorMariaDbPrivado, AServerLeftBehindByAKilledProgramIsAdoptedAndStoppedByTheLastSession) {
    REQUER_MARIADB();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pasta = tmp.path();
    SemServidorNaSaida limpa{pasta};
    ASSERT_TRUE(ServidorMariaDbPrivado(pasta).definePorta(portaLivre()));

    QProcess filho;
    IniciaFilhoTeste(filho, QStringLiteral("ServidorMariaDbPrivado.DISABLED_ProgramaMortoComOServidorAtivo"),
                     {{QStringLiteral("ZELVAR_PASTA_SERVIDOR"), pasta}});
    const QByteArray saida = LeFilhoAte(filho, {"pronto", "falhou"});
    MataFilho(filho);
    ASSERT_TRUE(saida.contains("pronto")) << saida.toStdString();

    ServidorMariaDbPrivado a(pasta);
    EXPECT_TRUE(a.respondendo());
    ASSERT_TRUE(a.inicia()) << a.erro().toStdString();
    EXPECT_EQ(a.encontrado(), ServidorMariaDbPrivado::Encontrado::DeixadoAtivo);
    EXPECT_FALSE(a.iniciadoPorEsteProcesso());
    EXPECT_EQ(comoRoot(a, {"select n from guarda.t"}), QStringLiteral("7"));
    {
        ServidorMariaDbPrivado b(pasta);
        ASSERT_TRUE(b.inicia()) << b.erro().toStdString();
        EXPECT_EQ(b.encontrado(), ServidorMariaDbPrivado::Encontrado::EmUso);
        EXPECT_TRUE(a.para()) << a.erro().toStdString();
        EXPECT_TRUE(b.respondendo());
        EXPECT_EQ(comoRoot(b, {"select n from guarda.t"}), QStringLiteral("7"));
        EXPECT_TRUE(b.para()) << b.erro().toStdString();
        EXPECT_FALSE(b.respondendo());
    }
    EXPECT_TRUE(ServidorMariaDbPrivado::FinalDoArquivo(pasta + QStringLiteral("/mysql/mysqld.err"))
                    .contains(QStringLiteral("Shutdown complete")));

    // The next start finds it stopped, as after a power cut.
    ServidorMariaDbPrivado c(pasta);
    ASSERT_TRUE(c.inicia()) << c.erro().toStdString();
    EXPECT_EQ(c.encontrado(), ServidorMariaDbPrivado::Encontrado::Parado);
    EXPECT_TRUE(c.iniciadoPorEsteProcesso());
    EXPECT_TRUE(c.para()) << c.erro().toStdString();
    EXPECT_FALSE(c.respondendo());
}

// The program above, run as a child and killed while its server runs.
TEST(ServidorMariaDbPrivado, DISABLED_ProgramaMortoComOServidorAtivo) {
    const QString pasta = qEnvironmentVariable("ZELVAR_PASTA_SERVIDOR");
    if (pasta.isEmpty()) GTEST_SKIP();
    // Never freed: the process dies with it, as a crashed program does.
    auto* s = new ServidorMariaDbPrivado(pasta);
    if (!s->inicia()) {
        std::printf("falhou: %s\n", qPrintable(s->erro()));
        std::fflush(stdout);
        return;
    }
    comoRoot(*s, {"create database guarda", "create table guarda.t (n int) engine=InnoDB",
                  "insert into guarda.t values (7)"});
    std::printf("pronto\n");
    std::fflush(stdout);
    for (;;) QThread::sleep(1);
}
