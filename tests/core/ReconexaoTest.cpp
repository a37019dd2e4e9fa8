// A server that goes away and comes back: AbreSql keeps reconnecting until it
// answers, and only the user's "no" ends the program.

#include "support/SqlTeste.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// A private MariaDB of this test on a temporary folder and free port.
class ServidorProprio {
public:
    ServidorProprio() {
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        porta_ = livre.serverPort();
        livre.close();
    }
    ~ServidorProprio() { para(); }
    bool inicia() { return roda({QStringLiteral("start"), pasta_.path(), QString::number(porta_)}); }
    bool para() { return roda({QStringLiteral("stop"), pasta_.path()}); }
    unsigned porta() const { return porta_; }

private:
    static bool roda(const QStringList& argumentos) {
        QProcess p;
        p.start(QStringLiteral(ZELVAR_SOURCE_DIR "/scripts/mariadb-private"), argumentos);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QTemporaryDir pasta_;
    unsigned porta_ = 0;
};

} // namespace

TEST_F(SqlTeste, AbreSql_ReconnectsToAServerThatStoppedAndCameBack) {
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd")).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")}).isEmpty())
        GTEST_SKIP() << "mariadbd is not installed";
    ServidorProprio servidor;
    ASSERT_TRUE(servidor.inicia());

    Conexao filial(QStringLiteral("ConexaoOndrel"));
    filial.setHost(QStringLiteral("127.0.0.1"));
    filial.setPorta(servidor.porta());
    filial.setUsuario(QStringLiteral("root"));
    filial.setTempoLimiteConexao(1);
    ASSERT_TRUE(filial.conecta()) << filial.erro().mensagem.toStdString();
    ASSERT_TRUE(filial.executa(QStringLiteral("create database filial")));
    ASSERT_TRUE(filial.executa(QStringLiteral("create table filial.venda (recno int primary key)")));
    ASSERT_TRUE(filial.executa(QStringLiteral("insert into filial.venda values (1),(2)")));

    // Pauses are short but real, so that the server has time to come back.
    EsperaGancho = [this](int ms) {
        esperas_.push_back(ms);
        QThread::msleep(20);
    };

    ASSERT_TRUE(servidor.para());
    std::atomic<bool> voltou{false};
    std::unique_ptr<QThread> religa(QThread::create([&] {
        QThread::msleep(1500);
        voltou = servidor.inicia();
    }));
    religa->start();

    QStringList enviados;
    filial.setObservador([&](const QString& s) { enviados << s; });
    Consulta q(&filial);
    const bool aberta = AbreSql(q, filial, QStringLiteral("select * from filial.venda"), true);
    religa->wait();
    filial.setObservador(nullptr);
    // Two links made: the reconnect that found the server back (no further
    // attempts after it), and the one before the next open.
    EXPECT_EQ(enviados.filter(QStringLiteral("SET NAMES")).size(), 2) << enviados.join(u'\n').toStdString();
    ASSERT_TRUE(voltou.load());
    EXPECT_TRUE(aberta);
    ASSERT_TRUE(q.ativo());
    EXPECT_EQ(q.totalRegistros(), 2);
    // every question came with its countdown and went on by itself
    for (const PedidoMensagem& p : apresentador_.pedidos()) {
        EXPECT_EQ(p.tipo, QStringLiteral("?"));
        EXPECT_EQ(p.tempoResposta, 5);
    }

    // Down again, and this time the user says no: the program ends.
    ASSERT_TRUE(servidor.para());
    apresentador_.limpa();
    apresentador_.responde(QStringLiteral("NAO"));
    try {
        AbreSql(q, filial, QStringLiteral("select * from filial.venda"), true);
        ADD_FAILURE() << "the process was not ended";
    } catch (const ProcessoEncerrado& fim) {
        EXPECT_EQ(fim.codigo, 0);
    }
    ASSERT_FALSE(apresentador_.pedidos().isEmpty());
    EXPECT_EQ(apresentador_.pedidos().last().titulo, QStringLiteral("Reconecta importante !!!"))
        << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_TRUE(apresentador_.pedidos().last().texto.endsWith(QStringLiteral("Atenção !!! Devo continuar tentando ?")))
        << apresentador_.pedidos().last().texto.toStdString();
}

// After a successful reconnect no further attempts are made.
TEST_F(SqlTeste, ReconectaBanco_StopsAtTheFirstSuccess) {
    QStringList enviados;
    rede().setObservador([&](const QString& s) { enviados << s; });
    EXPECT_TRUE(ReconectaBanco(rede()));
    rede().setObservador(nullptr);
    EXPECT_EQ(enviados.filter(QStringLiteral("SET NAMES")).size(), 1) << enviados.join(u'\n').toStdString();
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}
