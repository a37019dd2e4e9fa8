// Creating the declared tables: the engine's full pass on an empty database,
// beside the same CREATE statements sent as one script through the mariadb
// client (the floor for the server's own work), and a second pass on a
// database already current (nothing to do but compare).
//
// Besides the catalogue's own declarations, 400 tables are declared with the
// column lists of the catalogue in turn, so that the pass has the size of the
// whole schema.  Run with the ZELVAR_TEST_* variables of the test server.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/RegistroTabelas.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <memory>

namespace {

std::vector<DeclaracaoTabela> Declaracoes;

void PreparaDeclaracoes() {
    RegistroTabelas();
    std::vector<const DeclaracaoTabela*> modelos;
    for (const QString& chave : ChavesRegistradas())
        if (const DeclaracaoTabela* d = BuscaDeclaracao(chave)) modelos.push_back(d);
    for (const auto* m : modelos) {
        DeclaracaoTabela d = *m;
        // Every table goes to one database: the scratch and local ones take
        // their kind in front, since scratch copies share names with shared
        // tables (venda, vendadet ...) and would otherwise alter them.
        if (d.tipo != u"rede") d.tabela = d.tipo + QLatin1Char('_') + d.tabela;
        d.tipo = QStringLiteral("rede");
        d.sementes.clear();
        d.reparos.clear();
        d.depois = nullptr;
        Declaracoes.push_back(d);
    }
    for (int i = 0; i < 400; ++i) {
        DeclaracaoTabela d = Declaracoes[size_t(i) % modelos.size()];
        d.tabela = QStringLiteral("banco%1").arg(i, 3, 10, QLatin1Char('0'));
        d.porMaquina = false;
        Declaracoes.push_back(d);
    }
}

void Aponta(Conexao& c, const QString& banco, QStringList* comandos) {
    const auto e = ServidorTeste();
    c.setHost(e.host);
    c.setPorta(e.port);
    c.setUsuario(e.usuario);
    c.setSenha(e.senha);
    c.setBanco(banco);
    c.setObservador(comandos ? Conexao::Observador([comandos](const QString& sql) {
        if (sql.startsWith(QLatin1String("create table"))) *comandos << sql;
    }) : Conexao::Observador());
}

void Passagem() {
    PassagemEstrutura passagem;
    for (const auto& d : Declaracoes) benchmark::DoNotOptimize(ExecutaDeclaracao(d));
}

QStringList ComandosCriacao;

void BM_PassagemCompletaBancoVazio(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto banco = std::make_unique<BancoTemporario>(QStringLiteral("zt_bench"));
        FormProceda->ZelvarRede.desconecta();
        ComandosCriacao.clear();
        Aponta(FormProceda->ZelvarRede, banco->nome(), &ComandosCriacao);
        FormProceda->ZelvarRede.conecta();
        state.ResumeTiming();
        Passagem();
        state.PauseTiming();
        FormProceda->ZelvarRede.desconecta();
        banco.reset();
        state.ResumeTiming();
    }
    state.counters["tabelas"] = double(Declaracoes.size());
}

void BM_MesmosCreatesPeloClienteMariadb(benchmark::State& state) {
    QTemporaryFile roteiro;
    roteiro.open();
    // the program's sessions accept the widest declarations (see Conexao)
    roteiro.write("SET SESSION innodb_strict_mode=OFF;\n");
    for (const QString& sql : ComandosCriacao) roteiro.write((sql + QStringLiteral(";\n")).toUtf8());
    roteiro.flush();
    const auto e = ServidorTeste();
    for (auto _ : state) {
        state.PauseTiming();
        auto banco = std::make_unique<BancoTemporario>(QStringLiteral("zt_bench"));
        QProcess cliente;
        cliente.setStandardInputFile(roteiro.fileName());
        state.ResumeTiming();
        QStringList argumentos{QStringLiteral("-h") + e.host, QStringLiteral("-P%1").arg(e.port),
                               QStringLiteral("-u") + e.usuario, banco->nome()};
        if (!e.senha.isEmpty()) argumentos << QStringLiteral("-p") + e.senha;
        cliente.start(QStringLiteral("mariadb"), argumentos);
        cliente.waitForFinished(-1);
        state.PauseTiming();
        const bool falhou = cliente.exitCode() != 0;
        if (falhou) {
            state.SkipWithError(cliente.readAllStandardError().constData());
            break;
        }
        banco.reset();
        state.ResumeTiming();
    }
    state.counters["tabelas"] = double(ComandosCriacao.size());
}

void BM_SegundaPassagemBancoAtual(benchmark::State& state) {
    BancoTemporario banco(QStringLiteral("zt_bench"));
    FormProceda->ZelvarRede.desconecta();
    Aponta(FormProceda->ZelvarRede, banco.nome(), nullptr);
    Passagem();
    int comandos = 0, ddl = 0;
    FormProceda->ZelvarRede.setObservador([&](const QString& sql) {
        ++comandos;
        if (sql.startsWith(QLatin1String("create")) || sql.startsWith(QLatin1String("alter"))) ++ddl;
    });
    for (auto _ : state) Passagem();
    state.counters["comandos_por_passagem"] = double(comandos) / double(state.iterations());
    state.counters["ddl"] = double(ddl);
    FormProceda->ZelvarRede.desconecta();
}

} // namespace

BENCHMARK(BM_PassagemCompletaBancoVazio)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MesmosCreatesPeloClienteMariadb)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SegundaPassagemBancoAtual)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!ServidorTesteDisponivel()) {
        fprintf(stderr, "no test server (ZELVAR_TEST_*)\n");
        return 1;
    }
    ApresentadorRoteirizado apresentador;
    TFormProceda proceda;
    FormProceda = &proceda;
    NumeroMaquina = QStringLiteral("a0");
    PreparaDeclaracoes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FormProceda = nullptr;
    return 0;
}
