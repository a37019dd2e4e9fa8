// The replication journal under a process killed at any moment: the peer may
// replay only work this server kept.  A workstation (this test program run
// again as a child) writes units of work on the shared connection, some of
// them undone, and is killed with SIGKILL at a random moment; what the
// journal holds is then compared with what the business table holds.

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "core/RegistroLog.h"
#include "schema/Replicacao.h"
#include "support/AmbienteBanco.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"
#include "support/FilhoMorto.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <iostream>
#include <random>
#include <stdexcept>

namespace {

const char* const VarRede = "ZELVAR_TESTE_DIARIO_REDE";
const char* const VarLocal = "ZELVAR_TESTE_DIARIO_LOCAL";
const char* const VarRodada = "ZELVAR_TESTE_DIARIO_RODADA";
// Set: the workstation reaches its local server by another address than the
// shared one, so that the journal lives "elsewhere" for it.
const char* const VarOutroServidor = "ZELVAR_TESTE_DIARIO_OUTRO_SERVIDOR";
// Fixes the kill moments of a run to repeat it; otherwise drawn and logged.
const char* const VarSemente = "ZELVAR_TESTE_DIARIO_SEMENTE";

// A committed unit: three rows (two under an inner guard) and an update, four
// journalled statements; its rows add up to this.
constexpr int LinhasPorUnidade = 3;
constexpr int ComandosPorUnidade = 4;
constexpr int SomaDaUnidade = 10 + 20 - 5 + 3;

// Every third unit is undone, alternately by a failing last statement and by
// an exception after it.
bool UnidadeDesfeita(int unidade) { return unidade % 3 == 2; }

QString Marca(int rodada, int unidade) { return QStringLiteral("r%1u%2").arg(rodada).arg(unidade); }

// One unit on the shared connection, as a business flow writes it.  False
// when it was undone.
bool GravaUnidade(int rodada, int unidade) {
    const QString marca = Aspas(Marca(rodada, unidade));
    const auto insere = [&](const char* historico, int valor) {
        return ExecutaSql(QStringLiteral("insert into caixa (unidade,historico,valor) values (") + marca + u',' +
                              Aspas(QString::fromLatin1(historico)) + u',' + QString::number(valor) + u')',
                          nullptr, false);
    };
    Transacao t(FormProceda->ZelvarRede);
    if (!t.iniciada() || !insere("abertura", 10)) return false;
    {
        Transacao interna(FormProceda->ZelvarRede);
        if (!insere("venda", 20) || !insere("troco", -5)) return false;
        if (!interna.confirma()) return false;
    }
    if (!ExecutaSql(QStringLiteral("update caixa set valor=valor+1 where unidade=") + marca, nullptr, false))
        return false;
    if (UnidadeDesfeita(unidade)) {
        if ((unidade / 3) % 2 == 0) {
            if (!ExecutaSql(QStringLiteral("insert into caixa (unidade,naoexiste) values (") + marca +
                                QStringLiteral(",1)"),
                            nullptr, false))
                return false;
        } else {
            throw std::runtime_error("unidade abandonada");
        }
    }
    return t.confirma();
}

// The workstation: runs units until it is killed (or, left alone, for half a
// minute, so that a lost parent leaves nothing running).
TEST(DiarioMorteEstacao, GravaUnidadesAteSerMorta) {
    const QString bancoRede = qEnvironmentVariable(VarRede);
    const QString bancoLocal = qEnvironmentVariable(VarLocal);
    if (bancoRede.isEmpty() || bancoLocal.isEmpty())
        GTEST_SKIP() << "run by DiarioMorte.ProcessoMortoComSigkill_DiarioSoTemUnidadesConfirmadas";
    const int rodada = qEnvironmentVariableIntValue(VarRodada);

    ApresentadorRoteirizado apresentador;
    TFormProceda proceda;
    FormProceda = &proceda;
    ApontaServidorTeste(proceda.ZelvarRede, bancoRede);
    ApontaServidorTeste({&proceda.ZelvarLocal, &proceda.Tmp}, bancoLocal);
    NumeroMaquina = QStringLiteral("a0");
    UsuarioLogado = QStringLiteral("ANA");
    ReplicacaoAtiva = QStringLiteral("1");
    ListaExclusaoSincronia = QStringLiteral("empresa,ipsincronia,caixahst,movihst,sincronia,user");
    ASSERT_TRUE(proceda.ZelvarRede.conecta()) << proceda.ZelvarRede.erro().mensagem.toStdString();
    ASSERT_TRUE(proceda.ZelvarLocal.conecta()) << proceda.ZelvarLocal.erro().mensagem.toStdString();

    std::cout << "PRONTO" << std::endl;
    QElapsedTimer relogio;
    relogio.start();
    for (int unidade = 0; relogio.elapsed() < 30000; ++unidade) {
        bool confirmada = false;
        try {
            confirmada = GravaUnidade(rodada, unidade);
        } catch (const std::runtime_error&) {
        }
        // Said at once and flushed: the kill leaves no buffer behind.
        if (confirmada == UnidadeDesfeita(unidade)) {
            std::cout << "FALHA unidade " << unidade << (confirmada ? " confirmada" : " desfeita") << std::endl;
            ADD_FAILURE() << unidade;
        }
    }
    FormProceda = nullptr;
}

// The workstation of the kill right after a commit: one unit, and the first
// statement any of its connections sends after the COMMIT never goes out.
TEST(DiarioMorteEstacao, DISABLED_MortaLogoAposConfirmar) {
    const QString bancoRede = qEnvironmentVariable(VarRede);
    const QString bancoLocal = qEnvironmentVariable(VarLocal);
    ApresentadorRoteirizado apresentador;
    TFormProceda proceda;
    FormProceda = &proceda;
    ApontaServidorTeste(proceda.ZelvarRede, bancoRede);
    ApontaServidorTeste({&proceda.ZelvarLocal, &proceda.Tmp}, bancoLocal);
    if (qEnvironmentVariableIsSet(VarOutroServidor)) {
        proceda.ZelvarLocal.setHost(QStringLiteral("localhost"));
        proceda.ZelvarLocal.setSocket(ServidorTeste().socket);
    }
    NumeroMaquina = QStringLiteral("a0");
    UsuarioLogado = QStringLiteral("ANA");
    ReplicacaoAtiva = QStringLiteral("1");
    ListaExclusaoSincronia = QStringLiteral("empresa,ipsincronia,caixahst,movihst,sincronia,user");
    ASSERT_TRUE(proceda.ZelvarRede.conecta()) << proceda.ZelvarRede.erro().mensagem.toStdString();
    ASSERT_TRUE(proceda.ZelvarLocal.conecta()) << proceda.ZelvarLocal.erro().mensagem.toStdString();
    bool confirmou = false;
    const auto para = [] {
        std::cout << "pronto" << std::endl;
        for (;;) QThread::sleep(1);
    };
    proceda.ZelvarRede.setObservador([&](const QString& sql) {
        if (confirmou) para();
        confirmou = sql.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive);
    });
    proceda.ZelvarLocal.setObservador([&](const QString&) {
        if (confirmou) para();
    });
    ASSERT_TRUE(GravaUnidade(0, 0));
    para();
}

// What one unit left behind.
struct Unidade {
    int linhas = 0;
    double soma = 0;
    int comandosNoDiario = 0;
};

class DiarioMorte : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsSet(VarRede)) GTEST_SKIP() << "the workstation runs in DiarioMorteEstacao";
        REQUER_SERVIDOR_TESTE();
        rede_ = std::make_unique<BancoTemporario>(QStringLiteral("zdm_rede"));
        local_ = std::make_unique<BancoTemporario>(QStringLiteral("zdm_local"));
        rede_->executa(QStringLiteral("create table caixa (recno int auto_increment primary key, unidade varchar(20),"
                                      " historico varchar(60), valor decimal(15,4), key (unidade)) engine=InnoDB"));
        // The journal as the program declares it, on the local database.
        ApresentadorRoteirizado apresentador;
        TFormProceda proceda;
        TFormProceda* anterior = FormProceda;
        FormProceda = &proceda;
        ApontaServidorTeste({&proceda.ZelvarRede, &proceda.ZelvarLocal, &proceda.Tmp}, local_->nome());
        GaranteTabelasReplicacao();
        FormProceda = anterior;
        ASSERT_EQ(local_->consulta(QStringLiteral("select count(*) from sincronia")), QStringList{QStringLiteral("0")});
    }

    // The server ends a killed client's sessions (rolling back its open
    // unit) only once it sees the socket close: the checks wait for that.
    void EsperaSessoesDoFilho() {
        const QString sql = QStringLiteral("select count(*) from information_schema.processlist where db in ('") +
                            rede_->nome() + QStringLiteral("','") + local_->nome() + QStringLiteral("')");
        QElapsedTimer relogio;
        relogio.start();
        while (ConsultaNoServidorTeste(sql).value(0) != QLatin1String("0")) {
            ASSERT_LT(relogio.elapsed(), 10000) << "the killed workstation's sessions did not end";
            QThread::msleep(20);
        }
    }

    std::unique_ptr<BancoTemporario> rede_, local_;
};

TEST_F(DiarioMorte, ProcessoMortoComSigkill_DiarioSoTemUnidadesConfirmadas) {
    constexpr int Rodadas = 10;
    const quint32 semente = qEnvironmentVariableIsSet(VarSemente)
                                ? quint32(qEnvironmentVariableIntValue(VarSemente))
                                : QRandomGenerator::system()->generate();
    std::cout << "semente " << VarSemente << "=" << semente << std::endl;
    RecordProperty("semente", std::to_string(semente));
    std::mt19937 gerador(semente);
    // From at once to a few hundred units in.
    std::uniform_int_distribution<int> atraso(0, 400);

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QString::fromLatin1(VarRede), rede_->nome());
    ambiente.insert(QString::fromLatin1(VarLocal), local_->nome());

    static const QRegularExpression reMarca(QStringLiteral("'r(\\d+)u(\\d+)'"));
    static const QRegularExpression reChave(QStringLiteral("^r(\\d+)u(\\d+)$"));
    QSet<QString> semDiarioAceitas;  // committed units a kill took the journal rows of
    int confirmadasTotal = 0, desfeitasTotal = 0, perdidas = 0, parciais = 0;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        SCOPED_TRACE(rodada);
        const int espera = atraso(gerador);
        ambiente.insert(QString::fromLatin1(VarRodada), QString::number(rodada));
        QProcess estacao;
        estacao.setProcessEnvironment(ambiente);
        estacao.setProcessChannelMode(QProcess::MergedChannels);
        estacao.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=DiarioMorteEstacao.GravaUnidadesAteSerMorta")});
        ASSERT_TRUE(estacao.waitForStarted(10000));
        QByteArray saida;
        QElapsedTimer relogio;
        relogio.start();
        while (!saida.contains("PRONTO\n")) {
            ASSERT_LT(relogio.elapsed(), 20000) << "the workstation never started: " << saida.toStdString();
            ASSERT_NE(estacao.state(), QProcess::NotRunning) << saida.toStdString();
            estacao.waitForReadyRead(100);
            saida += estacao.readAll();
        }
        QThread::msleep(unsigned(espera));
        estacao.kill();  // SIGKILL
        ASSERT_TRUE(estacao.waitForFinished(10000));
        saida += estacao.readAll();
        // killed, not ended by a failure of its own, and every unit ended as meant
        ASSERT_EQ(estacao.exitStatus(), QProcess::CrashExit) << saida.toStdString();
        EXPECT_FALSE(saida.contains("FALHA ")) << saida.toStdString();
        EsperaSessoesDoFilho();
        if (HasFatalFailure()) return;

        // What each unit of every run so far left in the table and the journal.
        QHash<QString, Unidade> unidades;
        for (const QString& linha : rede_->consulta(QStringLiteral(
                 "select concat(unidade,'|',count(*),'|',sum(valor)) from caixa group by unidade"))) {
            const QStringList partes = linha.split(u'|');
            Unidade& u = unidades[partes[0]];
            u.linhas = partes[1].toInt();
            u.soma = partes[2].toDouble();
        }
        const QStringList diario =
            local_->consulta(QStringLiteral("select conteudospesquisacomando from sincronia order by recno"));
        for (const QString& comando : diario) {
            const auto m = reMarca.match(comando);
            ASSERT_TRUE(m.hasMatch()) << "a journal row of no unit: " << comando.toStdString();
            const QString marca = Marca(m.captured(1).toInt(), m.captured(2).toInt());
            // a journal row of work that was undone or never committed
            ASSERT_TRUE(unidades.contains(marca)) << "journal row of uncommitted work: " << comando.toStdString();
            ++unidades[marca].comandosNoDiario;
        }

        int ultimaDaRodada = -1, confirmadas = 0;
        for (auto it = unidades.cbegin(); it != unidades.cend(); ++it) {
            const auto m = reChave.match(it.key());
            ASSERT_TRUE(m.hasMatch()) << it.key().toStdString();
            const int unidade = m.captured(2).toInt();
            // an undone unit leaves neither rows nor journal rows
            EXPECT_FALSE(UnidadeDesfeita(unidade)) << "rows of an undone unit: " << it.key().toStdString();
            // all of a unit or nothing
            EXPECT_EQ(it->linhas, LinhasPorUnidade) << it.key().toStdString();
            EXPECT_EQ(it->soma, SomaDaUnidade) << it.key().toStdString();
            EXPECT_LE(it->comandosNoDiario, ComandosPorUnidade) << it.key().toStdString();
            if (m.captured(1).toInt() == rodada) {
                ++confirmadas;
                ultimaDaRodada = std::max(ultimaDaRodada, unidade);
            }
        }
        // Only the unit in flight at the kill may have committed without
        // (all of) its journal rows: the journal is written on the local
        // connection after the commit.  Any other unit must have them all.
        const QString ultima = Marca(rodada, ultimaDaRodada);
        for (auto it = unidades.cbegin(); it != unidades.cend(); ++it) {
            if (it->comandosNoDiario == ComandosPorUnidade || semDiarioAceitas.contains(it.key())) continue;
            EXPECT_EQ(it.key(), ultima) << "journal rows missing of " << it.key().toStdString() << ": "
                                        << it->comandosNoDiario << "/" << ComandosPorUnidade;
            semDiarioAceitas.insert(it.key());
            if (it->comandosNoDiario == 0)
                ++perdidas;
            else
                ++parciais;
        }
        const int desfeitas = ultimaDaRodada < 0 ? 0 : (ultimaDaRodada + 1) / 3;
        confirmadasTotal += confirmadas;
        desfeitasTotal += desfeitas;
        std::cout << "rodada " << rodada << ": morta após " << espera << " ms, " << confirmadas
                  << " unidades confirmadas, ~" << desfeitas << " desfeitas, última confirmada "
                  << Marca(rodada, ultimaDaRodada).toStdString() << " com "
                  << unidades.value(Marca(rodada, ultimaDaRodada)).comandosNoDiario << "/" << ComandosPorUnidade
                  << " linhas no diário" << std::endl;
    }
    std::cout << "confirmadas " << confirmadasTotal << ", desfeitas ~" << desfeitasTotal
              << "; confirmadas sem diário: " << perdidas << " inteiras, " << parciais << " em parte (de " << Rodadas
              << " mortes)" << std::endl;
    // The journal is on the unit's server, so its rows are committed with
    // the unit: a kill loses neither all nor part of a committed unit's.
    EXPECT_EQ(parciais, 0);
    EXPECT_EQ(perdidas, 0);
    // the kills must have landed among units, not before the first
    EXPECT_GT(confirmadasTotal, 0);
    EXPECT_GT(desfeitasTotal, 0);
}

// A workstation killed between the commit of a unit and anything after it:
// the unit's journal rows were stored with it.
TEST_F(DiarioMorte, MortaLogoAposConfirmar_DiarioDaUnidadeFica) {
    QProcess filho;
    IniciaFilhoTeste(filho, QStringLiteral("DiarioMorteEstacao.DISABLED_MortaLogoAposConfirmar"),
                     {{QString::fromLatin1(VarRede), rede_->nome()}, {QString::fromLatin1(VarLocal), local_->nome()}});
    const QByteArray saida = LeFilhoAte(filho, {"pronto"});
    MataFilho(filho);
    ASSERT_TRUE(saida.contains("pronto")) << saida.toStdString();
    EsperaSessoesDoFilho();
    EsperaTransacoesDesfeitas([](const QString& sql) { return ConsultaNoServidorTeste(sql).value(0); });
    EXPECT_EQ(rede_->consulta(QStringLiteral("select concat(count(*),'|',sum(valor)) from caixa where unidade='r0u0'")),
              QStringList{QStringLiteral("%1|%2.0000").arg(LinhasPorUnidade).arg(SomaDaUnidade)});
    EXPECT_EQ(local_->consulta(QStringLiteral("select count(*) from sincronia where conteudospesquisacomando like '%r0u0%'")),
              QStringList{QString::number(ComandosPorUnidade)});
}

// The journal on another server than the unit's (the workstation's local
// server, the shared one over the network): the unit records its rows on its
// own server, committed with it.  A kill right after the commit leaves them
// there, and the next start turns them into journal rows, once.
TEST_F(DiarioMorte, OutroServidor_MortaLogoAposConfirmar_RegistroViraDiario) {
    const EnderecoServidorTeste servidor = ServidorTeste();
    ASSERT_FALSE(servidor.socket.isEmpty()) << "the local server is reached by its socket here";
    ASSERT_NE(servidor.host, QStringLiteral("localhost"));
    ApresentadorRoteirizado apresentador;
    TFormProceda* anterior = FormProceda;
    {
        // The record's table goes with the shared database; these sessions
        // end before the workstation's are counted.
        TFormProceda criacao;
        FormProceda = &criacao;
        ApontaServidorTeste(criacao.ZelvarRede, rede_->nome());
        ApontaServidorTeste({&criacao.ZelvarLocal, &criacao.Tmp}, local_->nome());
        GaranteTabelasReplicacao();
        FormProceda = anterior;
    }
    const QString daUnidade = QStringLiteral(" where conteudospesquisacomando like '%r0u0%'");

    QProcess filho;
    IniciaFilhoTeste(filho, QStringLiteral("DiarioMorteEstacao.DISABLED_MortaLogoAposConfirmar"),
                     {{QString::fromLatin1(VarRede), rede_->nome()},
                      {QString::fromLatin1(VarLocal), local_->nome()},
                      {QString::fromLatin1(VarOutroServidor), QStringLiteral("1")}});
    const QByteArray saida = LeFilhoAte(filho, {"pronto"});
    MataFilho(filho);
    ASSERT_TRUE(saida.contains("pronto")) << saida.toStdString();
    EsperaSessoesDoFilho();
    EsperaTransacoesDesfeitas([](const QString& sql) { return ConsultaNoServidorTeste(sql).value(0); });
    EXPECT_EQ(rede_->consulta(QStringLiteral("select concat(count(*),'|',sum(valor)) from caixa where unidade='r0u0'")),
              QStringList{QStringLiteral("%1|%2.0000").arg(LinhasPorUnidade).arg(SomaDaUnidade)});
    // Killed before the journal's insert: the rows are in the unit's record.
    EXPECT_EQ(local_->consulta(QStringLiteral("select count(*) from sincronia") + daUnidade), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rede_->consulta(QStringLiteral("select count(*) from sincroniapendente") + daUnidade),
              QStringList{QString::number(ComandosPorUnidade)});

    // The next start; a second one finds nothing more to do.
    TFormProceda proceda;
    FormProceda = &proceda;
    ApontaServidorTeste(proceda.ZelvarRede, rede_->nome());
    ApontaServidorTeste({&proceda.ZelvarLocal, &proceda.Tmp}, local_->nome());
    const QString maquina = NumeroMaquina;
    NumeroMaquina = QStringLiteral("a0");
    ASSERT_TRUE(proceda.ZelvarRede.conecta());
    RecuperaDiarioPendente(proceda.ZelvarRede);
    RecuperaDiarioPendente(proceda.ZelvarRede);
    NumeroMaquina = maquina;
    FormProceda = anterior;
    EXPECT_EQ(local_->consulta(QStringLiteral("select count(*) from sincronia") + daUnidade),
              QStringList{QString::number(ComandosPorUnidade)});
    EXPECT_EQ(local_->consulta(QStringLiteral("select count(distinct quandoorigem) from sincronia") + daUnidade),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(rede_->consulta(QStringLiteral("select count(*) from sincroniapendente")), QStringList{QStringLiteral("0")});
}

// Without a kill the record lasts only until the journal has the rows; an
// undone unit leaves neither.
TEST_F(DiarioMorte, OutroServidor_UnidadeConfirmadaVaiAoDiarioEDesfeitaANada) {
    const EnderecoServidorTeste servidor = ServidorTeste();
    ASSERT_FALSE(servidor.socket.isEmpty());
    ApresentadorRoteirizado apresentador;
    TFormProceda proceda;
    TFormProceda* anterior = FormProceda;
    FormProceda = &proceda;
    ApontaServidorTeste(proceda.ZelvarRede, rede_->nome());
    ApontaServidorTeste({&proceda.ZelvarLocal, &proceda.Tmp}, local_->nome());
    GaranteTabelasReplicacao();
    proceda.ZelvarLocal.desconecta();
    proceda.ZelvarLocal.setHost(QStringLiteral("localhost"));
    proceda.ZelvarLocal.setSocket(servidor.socket);
    const QString maquina = NumeroMaquina, replicacao = ReplicacaoAtiva, exclusao = ListaExclusaoSincronia;
    NumeroMaquina = QStringLiteral("a0");
    ReplicacaoAtiva = QStringLiteral("1");
    ListaExclusaoSincronia = QStringLiteral("empresa,ipsincronia,caixahst,movihst,sincronia,user");
    bool confirmada = false, desfeita = true;
    if (proceda.ZelvarRede.conecta() && proceda.ZelvarLocal.conecta()) {
        confirmada = GravaUnidade(1, 0);
        desfeita = !GravaUnidade(1, 2);
    }
    NumeroMaquina = maquina;
    ReplicacaoAtiva = replicacao;
    ListaExclusaoSincronia = exclusao;
    FormProceda = anterior;
    EXPECT_TRUE(confirmada);
    EXPECT_TRUE(desfeita);
    EXPECT_EQ(local_->consulta(QStringLiteral("select count(*) from sincronia where conteudospesquisacomando like '%r1u0%'")),
              QStringList{QString::number(ComandosPorUnidade)});
    EXPECT_EQ(local_->consulta(QStringLiteral("select count(*) from sincronia where conteudospesquisacomando like '%r1u2%'")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(rede_->consulta(QStringLiteral("select count(*) from sincroniapendente")), QStringList{QStringLiteral("0")});
}

} // namespace
