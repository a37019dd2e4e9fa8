// Two runs of the program on one program folder share its private server:
// real processes (this test program again, each doing the program's start
// and end of the server), so that each holds its own session as the program
// does.  The first to leave leaves the server up for the other, the last
// stops it, and one killed is made up for by the next start.

#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ServidorMariaDbPrivado.h"
#include "support/FilhoMorto.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace sessoes_servidor_teste {

// A run of the program on the folder, as a child process: "pronto <how it
// found the server>" once its start is done; it ends the program's way (the
// server left, then the process's own end) when told "sai".
class Execucao {
public:
    // esperar false: only started, its start to be waited for by espera(),
    // so that several runs start at the same moment.
    explicit Execucao(const QString& pasta, bool esperar = true) {
        IniciaFilhoTeste(filho_, QStringLiteral("SessoesServidorLocal.DISABLED_ExecucaoDoPrograma"),
                         {{QStringLiteral("ZELVAR_PASTA_SESSAO"), pasta}});
        if (esperar) espera();
    }
    void espera() {
        const QByteArray saida = LeFilhoAte(filho_, {"pronto", "falhou"});
        const qsizetype i = saida.indexOf("pronto ");
        if (i >= 0) situacao_ = saida.mid(i + 7, 1).toInt();
        else erro_ = QString::fromUtf8(saida);
    }
    ~Execucao() { MataFilho(filho_); }
    Execucao(const Execucao&) = delete;
    Execucao& operator=(const Execucao&) = delete;

    bool iniciou() const { return situacao_ >= 0; }
    const QString& erro() const { return erro_; }
    ServidorLocalAoIniciar situacao() const { return ServidorLocalAoIniciar(situacao_); }
    // The clean end: true when the run ended by itself, in time.
    bool sai() {
        filho_.write("sai\n");
        filho_.closeWriteChannel();
        return filho_.waitForFinished(180000) && filho_.exitStatus() == QProcess::NormalExit;
    }
    void mata() { MataFilho(filho_); }

private:
    QProcess filho_;
    int situacao_ = -1;
    QString erro_;
};

// Whether the folder's server answers, asked by an object that never joins
// its sessions (and so never stops it).
bool Responde(const QString& pasta) { return ServidorMariaDbPrivado(pasta).respondendo(); }

// The servers running on the folder's data, whoever started them.
int ServidoresDaPasta(const QString& pasta) {
    const QString dados = QDir::cleanPath(QDir(ServidorMariaDbPrivado(pasta).pastaDados()).absolutePath());
    int n = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toLongLong() <= 0) continue;
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& a : f.readAll().split('\0'))
            if (a.startsWith("--datadir=") && QDir::cleanPath(QFile::decodeName(a.mid(10))) == dados) ++n;
    }
    return n;
}

// A server the test leaves running is stopped whatever happens.
struct ParaNoFim {
    QString pasta;
    ~ParaNoFim() {
        if (!Responde(pasta)) return;
        ServidorMariaDbPrivado s(pasta);
        if (s.inicia()) static_cast<void>(s.para());
    }
};

}  // namespace sessoes_servidor_teste

using namespace sessoes_servidor_teste;

TEST(SessoesServidorLocal, TheFirstRunToLeaveKeepsTheServerForTheOtherAndTheLastStopsIt) {
    if (LocalizaPrograma(QStringLiteral("mariadbd")).isEmpty() ||
        LocalizaPrograma(QStringLiteral("mariadb-install-db")).isEmpty())
        GTEST_SKIP() << "mariadb-server not installed";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pasta = tmp.path();
    ParaNoFim limpa{pasta};
    ASSERT_TRUE(ServidorMariaDbPrivado(pasta).definePorta(PortaLivreForaDaFaixaEfemera()));

    // The run that started the server leaves first: the other still works on it.
    {
        Execucao primeira(pasta);
        ASSERT_TRUE(primeira.iniciou()) << primeira.erro().toStdString();
        EXPECT_EQ(primeira.situacao(), ServidorLocalAoIniciar::Iniciado);
        Execucao segunda(pasta);
        ASSERT_TRUE(segunda.iniciou()) << segunda.erro().toStdString();
        EXPECT_EQ(segunda.situacao(), ServidorLocalAoIniciar::EmUso);
        ASSERT_TRUE(primeira.sai());
        EXPECT_TRUE(Responde(pasta));
        ASSERT_TRUE(segunda.sai());
        EXPECT_FALSE(Responde(pasta));
    }
    // The run that started it is killed: the other, the last, stops it.
    {
        Execucao primeira(pasta);
        ASSERT_TRUE(primeira.iniciou()) << primeira.erro().toStdString();
        Execucao segunda(pasta);
        ASSERT_TRUE(segunda.iniciou()) << segunda.erro().toStdString();
        primeira.mata();
        EXPECT_TRUE(Responde(pasta));
        ASSERT_TRUE(segunda.sai());
        EXPECT_FALSE(Responde(pasta));
    }
    // The only run is killed: the server stays; the next start adopts it and
    // stops it at its end.
    {
        Execucao morta(pasta);
        ASSERT_TRUE(morta.iniciou()) << morta.erro().toStdString();
        morta.mata();
        ASSERT_TRUE(Responde(pasta));
        Execucao seguinte(pasta);
        ASSERT_TRUE(seguinte.iniciou()) << seguinte.erro().toStdString();
        EXPECT_EQ(seguinte.situacao(), ServidorLocalAoIniciar::DeixadoAtivo);
        ASSERT_TRUE(seguinte.sai());
        EXPECT_FALSE(Responde(pasta));
    }
}

TEST(SessoesServidorLocal, TwoRunsStartedAtOnceOnAStoppedServerStartOneAndTheLastStopsIt) {
    if (LocalizaPrograma(QStringLiteral("mariadbd")).isEmpty() ||
        LocalizaPrograma(QStringLiteral("mariadb-install-db")).isEmpty())
        GTEST_SKIP() << "mariadb-server not installed";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pasta = tmp.path();
    ParaNoFim limpa{pasta};
    ASSERT_TRUE(ServidorMariaDbPrivado(pasta).definePorta(PortaLivreForaDaFaixaEfemera()));
    // The data folder is made once beforehand, so that both runs race for the
    // start itself and not for the first set-up.
    {
        Execucao primeira(pasta);
        ASSERT_TRUE(primeira.iniciou()) << primeira.erro().toStdString();
        ASSERT_TRUE(primeira.sai());
        ASSERT_EQ(ServidoresDaPasta(pasta), 0);
    }
    for (int rodada = 0; rodada < 2; ++rodada) {
        SCOPED_TRACE(rodada);
        Execucao a(pasta, false), b(pasta, false);
        a.espera();
        b.espera();
        ASSERT_TRUE(a.iniciou()) << a.erro().toStdString();
        ASSERT_TRUE(b.iniciou()) << b.erro().toStdString();
        // One of them started it, the other found it in use.
        EXPECT_EQ(int(a.situacao() == ServidorLocalAoIniciar::Iniciado) +
                      int(b.situacao() == ServidorLocalAoIniciar::Iniciado),
                  1);
        EXPECT_EQ(ServidoresDaPasta(pasta), 1);
        Execucao& primeiraASair = rodada == 0 ? a : b;
        Execucao& ultima = rodada == 0 ? b : a;
        ASSERT_TRUE(primeiraASair.sai());
        EXPECT_TRUE(Responde(pasta));
        EXPECT_EQ(ServidoresDaPasta(pasta), 1);
        ASSERT_TRUE(ultima.sai());
        EXPECT_FALSE(Responde(pasta));
        EXPECT_EQ(ServidoresDaPasta(pasta), 0);
    }
}

// The run above: the program's start of the local server, then its end
// (ParaServidorLocal, and the process's own end after it).
TEST(SessoesServidorLocal, DISABLED_ExecucaoDoPrograma) {
    const QString pasta = qEnvironmentVariable("ZELVAR_PASTA_SESSAO");
    if (pasta.isEmpty()) GTEST_SKIP();
    DefinePastaPrograma(pasta);
    RestauraEnderecoServidorLocal();
    UsuarioBanco = QStringLiteral("root");
    SenhaBanco = ServidorLocal().senha();
    QString erro;
    if (!UsaServidorLocal(&erro)) {
        std::printf("falhou: %s\n", qPrintable(erro));
        std::fflush(stdout);
        return;
    }
    std::printf("pronto %d\n", int(SituacaoServidorLocalAoIniciar()));
    std::fflush(stdout);
    std::string linha;
    std::getline(std::cin, linha);
    ParaServidorLocal();
}
