/*
 * Runs real programs through ExecutaProcesso and checks what its result reports: whether the
 * program started, how it ended, what it printed and whether the time ran out. The later tests
 * cover ArquivoOpcoesMariaDb, the option file that carries an account to the client programs, and
 * its removal both by the destructor and by RemoveArquivosDaSaida. Most children are short shell
 * commands, so /bin/sh has to exist.
 */
#include "platform/sys/Processo.h"
#include "platform/sys/RemocaoNaSaida.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

TEST(ExecutaProcesso, ReportsExitCodesOutputAndSignals) {
    // A program ended by a signal has no exit code of its own: it is reported as -1 with caiu set,
    // while a plain non-zero exit is a failure without caiu.
    struct Caso {
        const char* nome;
        QString programa;
        QStringList args;
        int codigo;
        bool sucesso;
        bool caiu;
    } casos[] = {
        {"true", "/bin/sh", {"-c", "exit 0"}, 0, true, false},
        {"false", "/bin/sh", {"-c", "exit 1"}, 1, false, false},
        {"seven", "/bin/sh", {"-c", "exit 7"}, 7, false, false},
        {"killed", "/bin/sh", {"-c", "kill -9 $$"}, -1, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = ExecutaProcesso(c.programa, c.args);
        EXPECT_TRUE(r.iniciou);
        EXPECT_FALSE(r.esgotouTempo);
        EXPECT_EQ(r.codigoSaida, c.codigo);
        EXPECT_EQ(r.caiu, c.caiu);
        EXPECT_EQ(r.sucesso(), c.sucesso);
    }

    const auto saida = ExecutaProcesso(QStringLiteral("/bin/sh"),
                                       {"-c", "echo para-saida; echo para-erro >&2; exit 3"});
    EXPECT_EQ(saida.saida, QByteArray("para-saida\n"));
    EXPECT_EQ(saida.erros, QByteArray("para-erro\n"));
    EXPECT_EQ(saida.codigoSaida, 3);

    // A program that cannot be started is told by iniciou and an error text, not by an exception.
    const auto nenhum = ExecutaProcesso(QStringLiteral("/nonexistent/programa"), {});
    EXPECT_FALSE(nenhum.iniciou);
    EXPECT_FALSE(nenhum.sucesso());
    EXPECT_FALSE(nenhum.mensagemErro.isEmpty());
}

TEST(ExecutaProcesso, ArgumentsReachTheProgramLiterallyWithoutAShell) {
    const QStringList args{"a b", "$(touch /tmp/zv-injected)", "'\"", "; rm -rf x", "Ação"};
    // printf repeats its format for each argument, so every one comes back followed by a bar. A
    // shell in between would split, expand or run some of them, and the text would differ.
    const auto r = ExecutaProcesso(QStringLiteral("printf"), QStringList{"%s|"} + args);
    ASSERT_TRUE(r.sucesso()) << r.mensagemErro.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.saida), args.join(QLatin1Char('|')) + QLatin1Char('|'));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/zv-injected")));
}

TEST(ExecutaProcesso, StandardInputCarriesSecretsAndWorkingFolderIsHonoured) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    OpcoesProcesso o;
    // The line end matters: read in the script takes one line, and echo then puts a line end back.
    o.entrada = QByteArrayLiteral("s3nh@ secreta\n");
    o.pastaTrabalho = tmp.path();
    const auto r = ExecutaProcesso(QStringLiteral("/bin/sh"), {"-c", "read x; echo \"$x\"; pwd"}, o);
    ASSERT_TRUE(r.sucesso());
    EXPECT_EQ(QString::fromUtf8(r.saida), QStringLiteral("s3nh@ secreta\n") + tmp.path() + QStringLiteral("\n"));

    // without input the program sees end of file at once instead of hanging
    OpcoesProcesso curto;
    // Only a safety net: if cat were left waiting for input, the limit would turn the hang into a
    // failed check.
    curto.tempoLimiteMs = 5000;
    const auto semEntrada = ExecutaProcesso(QStringLiteral("cat"), {}, curto);
    EXPECT_TRUE(semEntrada.sucesso());
    EXPECT_FALSE(semEntrada.esgotouTempo);
}

TEST(ExecutaProcesso, TimeOutKillsTheProgram) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString marca = tmp.filePath(QStringLiteral("terminou"));
    OpcoesProcesso o;
    o.tempoLimiteMs = 300;
    QElapsedTimer t;
    t.start();
    const auto r = ExecutaProcesso(QStringLiteral("/bin/sh"),
                                   {"-c", QStringLiteral("sleep 5; touch '%1'").arg(marca)}, o);
    // The bound lies between the 300 ms limit and the 5 s sleep, so a slow machine passes but a
    // call that waited for the sleep to end does not.
    EXPECT_LT(t.elapsed(), 4500);
    EXPECT_TRUE(r.iniciou);
    EXPECT_TRUE(r.esgotouTempo);
    EXPECT_FALSE(r.sucesso());
    ASSERT_GT(r.pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. An ended child that was
    // not yet reaped would still be found, so this also checks the reaping.
    EXPECT_NE(::kill(pid_t(r.pid), 0), 0);  // gone
}

TEST(ExecutaProcesso, WithoutWaitingReturnsAtOnceAndTheProgramRunsOn) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString marca = tmp.filePath(QStringLiteral("feito"));
    OpcoesProcesso o;
    o.esperar = false;
    const auto r = ExecutaProcesso(QStringLiteral("/bin/sh"),
                                   {"-c", QStringLiteral("sleep 0.3; touch '%1'").arg(marca)}, o);
    EXPECT_TRUE(r.iniciou);
    EXPECT_GT(r.pid, 0);
    // The program sleeps 0.3 s before it makes the mark, so a call that had waited would find the
    // file already there.
    EXPECT_FALSE(QFile::exists(marca));
    // Polls for up to 50 times 100 ms, about 5 s, and stops as soon as the mark appears.
    for (int i = 0; i < 50 && !QFile::exists(marca); ++i) QThread::msleep(100);
    EXPECT_TRUE(QFile::exists(marca));
}

TEST(ArquivoOpcoesMariaDb, KeepsTheAccountInAnOwnerOnlyFileThatGoesAway) {
    QString caminho;
    {
        // The password holds what an option file treats specially: the quote and the backslash
        // must come out escaped, and "#" must not start a comment. The empty fourth argument
        // leaves no line in the file.
        ArquivoOpcoesMariaDb op(QStringLiteral("root"), QStringLiteral("a\"b\\c #d;e"),
                                QStringLiteral("/tmp/x.sock"), QString(), 3307);
        ASSERT_TRUE(op.valido());
        // Copied out because the object is gone by the time the removal is checked after the
        // block.
        caminho = op.caminho();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(caminho).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(op.argumento(), QStringLiteral("--defaults-file=") + caminho);
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("[client]\nuser=\"root\"\npassword=\"a\\\"b\\\\c #d;e\"\n"
                                          "socket=\"/tmp/x.sock\"\nport=3307\n"));
    }
    EXPECT_FALSE(QFile::exists(caminho));
}

// The end at once after SIGTERM skips destructors: the option file would
// stay behind with its password unless the exit path empties the registry.
// Each case runs in a child process that ends with std::_Exit.
TEST(ArquivoOpcoesMariaDb, FileIsInTheGivenFolderAndGoesAtAnExitThatSkipsDestructors) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The run without the clean-up is the control: it shows that the file really outlives
    // std::_Exit, so the empty folder of the other run is owed to RemoveArquivosDaSaida.
    for (const bool limpa : {false, true}) {
        // One folder per run, so that the file left by the first is not counted in the second.
        const QString sub = pasta.filePath(limpa ? QStringLiteral("com") : QStringLiteral("sem"));
        ASSERT_TRUE(QDir().mkpath(sub));
        const pid_t filho = ::fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            auto* op = new ArquivoOpcoesMariaDb(QStringLiteral("root"), QStringLiteral("segredo"), QString(),
                                                QString(), 0, sub);
            // Exit code 2 tells the parent that the file was never made; otherwise an empty folder
            // could pass for a successful removal.
            if (!op->valido()) std::_Exit(2);
            if (limpa) RemoveArquivosDaSaida();
            std::_Exit(0);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
        ASSERT_TRUE(WIFEXITED(estado));
        ASSERT_EQ(WEXITSTATUS(estado), 0);
        // Hidden entries are listed too, so a leftover whose name starts with a dot is not missed.
        const QStringList restos = QDir(sub).entryList(QDir::Files | QDir::Hidden);
        if (limpa)
            EXPECT_TRUE(restos.isEmpty()) << restos.join(u' ').toStdString();
        else
            EXPECT_EQ(restos.size(), 1);  // the fault the registry is there for
    }
}
