#include "support/FilhoMorto.h"

#include "platform/db/Conexao.h"

#include <QCoreApplication>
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

pid_t BifurcaSemPiscina() {
    QThreadPool::globalInstance()->waitForDone();
    std::fflush(stdout);
    std::fflush(stderr);
    return ::fork();
}
