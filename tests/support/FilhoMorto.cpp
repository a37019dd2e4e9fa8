#include "support/FilhoMorto.h"

#include "platform/db/Conexao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThreadPool>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

ParadaNoComando::ParadaNoComando(Conexao& conexao, int parada) : conexao_(conexao), parada_(parada) {
    conexao_.setObservador([this](const QString& sql) {
        if (sql.startsWith(QLatin1String("START TRANSACTION"), Qt::CaseInsensitive) ||
            sql.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive))
            contando_ = true;
        if (!contando_ || ++contados_ != parada_) return;
        fputs("pronto\n", stdout);
        fflush(stdout);
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    });
}

ParadaNoComando::~ParadaNoComando() { conexao_.setObservador(nullptr); }

void IniciaFilhoTeste(QProcess& filho, const QString& teste,
                      const std::vector<std::pair<QString, QString>>& ambiente) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [nome, valor] : ambiente) env.insert(nome, valor);
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + teste});
}

QByteArray LeFilhoAte(QProcess& filho, std::initializer_list<const char*> palavras) {
    QByteArray lido;
    const auto achou = [&] {
        for (const char* p : palavras)
            if (lido.contains(p)) return true;
        return false;
    };
    while (!achou()) {
        if (!filho.waitForReadyRead(60000)) break;
        lido += filho.readAllStandardOutput();
    }
    return lido;
}

void MataFilho(QProcess& filho) {
    if (filho.state() == QProcess::Running && filho.processId() > 0) ::kill(pid_t(filho.processId()), SIGKILL);
    filho.waitForFinished(60000);
}

void EsperaTransacoesDesfeitas(const std::function<QString(const QString& sql)>& valor) {
    for (int i = 0; i < 100 && valor(QStringLiteral("select count(*) from information_schema.innodb_trx")) != u"0"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

namespace {

// The threads of Qt's pool this process still has (Qt names them so).
int LinhasDaPiscina() {
    int linhas = 0;
    const QDir tarefas(QStringLiteral("/proc/self/task"));
    for (const QString& t : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile nome(tarefas.filePath(t) + QStringLiteral("/comm"));
        if (nome.open(QIODevice::ReadOnly) && nome.readAll().startsWith("Thread (pooled)")) ++linhas;
    }
    return linhas;
}

}  // namespace

pid_t BifurcaSemPiscina() {
    QThreadPool::globalInstance()->waitForDone();
    // The pool lets go of a thread once the thread has said it is done, but
    // the thread still runs its own end for a moment (its thread-local
    // objects, its share of the allocator given back).  A fork then hands
    // the child a lock held by a thread the child does not have, and the
    // child waits on it for ever: the sanitized allocator's, for one.
    for (int i = 0; i < 5000 && LinhasDaPiscina() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::fflush(stdout);
    std::fflush(stderr);
    return ::fork();
}
