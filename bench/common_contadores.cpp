// Handing out sale numbers: one workstation alone, and eight at once each on
// its own connection (the counter row is the point they all meet).  The
// numbers must stay distinct; the time per number shows what the row lock
// costs under contention.
//
// Needs the test server (ZELVAR_TEST_* as for the tests).

#include "common/Contadores.h"
#include "core/Globais.h"
#include "platform/db/Conexao.h"
#include "support/BancoTeste.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Made once, whichever thread asks first (a local static starts thread-safely).
std::unique_ptr<BancoTemporario> CriaBanco() {
    auto banco = std::make_unique<BancoTemporario>(QStringLiteral("zb"));
    {
        banco->executa(QStringLiteral("create table contador (recno int auto_increment primary key, anoatual char(2),"
                                      " Venda int) engine=InnoDB"));
        banco->executa(QStringLiteral("insert into contador (anoatual, Venda) values ('24', 0)"));
        banco->executa(QStringLiteral("create table venda (recno int auto_increment primary key, Empresa varchar(60),"
                                      " Numero varchar(20), key(Numero)) engine=InnoDB"));
        DataHoje = QDate(2024, 5, 10);
    }
    return banco;
}

std::unique_ptr<BancoTemporario>& Banco() {
    static std::unique_ptr<BancoTemporario> banco = CriaBanco();
    return banco;
}

void ProximoNumeroVenda(benchmark::State& estado) {
    if (!ServidorTesteDisponivel()) {
        estado.SkipWithError("no test server");
        return;
    }
    const QString nome = Banco()->nome();
    const auto e = ServidorTeste();
    Conexao c(QStringLiteral("Estacao"));
    c.setHost(e.host);
    c.setPorta(e.port);
    c.setUsuario(e.usuario);
    c.setSenha(e.senha);
    c.setBanco(nome);
    if (!c.conecta()) {
        estado.SkipWithError("cannot connect");
        return;
    }
    for (auto _ : estado) {
        const QString n = ProximoNumero(QStringLiteral("Loja 1"), QStringLiteral("VN"), QStringLiteral("Venda"), &c);
        if (n.isEmpty()) estado.SkipWithError("no number");
        benchmark::DoNotOptimize(n);
    }
    estado.SetItemsProcessed(estado.iterations());
}

BENCHMARK(ProximoNumeroVenda)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
