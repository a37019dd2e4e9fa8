// The login-time work on the rights and option rows: the rights check of a
// user whose rows are current (the usual login) and of a new user (every row
// written), and the two configuration loaders, each beside one plain read of
// the same rows (the floor: what the server needs to hand the rows over).
// Run with the ZELVAR_TEST_* variables of the test server.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Catalogos.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaConfiguracao.h"
#include "schema/EsquemaMaquina.h"
#include "schema/RegistroTabelas.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

namespace {

// Only fills in the connection's settings, from the same server for every caller; the database
// name is what tells one connection from another. Nothing here opens it.
void Aponta(Conexao& c, const QString& banco) {
    const auto e = ServidorTeste();
    c.setHost(e.host);
    c.setPorta(e.port);
    c.setUsuario(e.usuario);
    c.setSenha(e.senha);
    c.setBanco(banco);
}

// Walks the whole result so that every row is paid for, but reads only the first field of each;
// DoNotOptimize keeps that read from being dropped. An empty result skips the loop.
void LeituraSimples(Conexao& c, const QString& sql) {
    Consulta q(&c);
    q.setSql(sql);
    q.abre();
    for (q.primeiro(); !q.eof(); q.proximo()) benchmark::DoNotOptimize(q.campo(0).comoTexto());
}

// The check before the loop runs untimed, so a first-time write of user 1's rows stays out of the
// figure. If it returns false, SkipWithError keeps the timed loop from running.
void BM_DireitosUsuarioEmDia(benchmark::State& s) {
    if (!VerificaDireitosNovos(QStringLiteral("1"))) s.SkipWithError("direitos não gravados");
    for (auto _ : s) benchmark::DoNotOptimize(VerificaDireitosNovos(QStringLiteral("1")));
}

// The increment comes before the call, so each iteration checks a different user: 1001 first, 1020
// at the twentieth.
void BM_DireitosUsuarioNovo(benchmark::State& s) {
    int id = 1000;
    for (auto _ : s) benchmark::DoNotOptimize(VerificaDireitosNovos(QString::number(++id)));
}

// Reads the rows of the same user 1 that BM_DireitosUsuarioEmDia checks; that benchmark is
// registered earlier and so runs first.
void BM_LeituraDireitosUsuario(benchmark::State& s) {
    for (auto _ : s)
        LeituraSimples(FormProceda->ZelvarRede,
                       QStringLiteral("select recno,nome,status,principal,secundario,terciario,quaternario,mobile,"
                                      "data,testado,id_cfblob from vensenblob where id_vendedor='1' order by recno"));
}

void BM_SetConfiguracaoLocal(benchmark::State& s) {
    for (auto _ : s) SetConfiguracaoLocal();
}

void BM_SetConfiguracaoGlobal(benchmark::State& s) {
    for (auto _ : s) SetConfiguracaoGlobal();
}

// One iteration covers both databases, so its time stands against the two loaders added together.
// The a0 table names are written out here and must match those main assigns.
void BM_LeituraOpcoesEConfiguracao(benchmark::State& s) {
    for (auto _ : s) {
        LeituraSimples(FormProceda->ZelvarRede, QStringLiteral("select nome,status from cfblob"));
        LeituraSimples(FormProceda->ZelvarLocal, QStringLiteral("select nome,status from cfgrlbloba0"));
        LeituraSimples(FormProceda->ZelvarRede, QStringLiteral("select * from configgeral limit 0,1"));
        LeituraSimples(FormProceda->ZelvarLocal, QStringLiteral("select * from configgrla0 limit 0,1"));
    }
}

} // namespace

BENCHMARK(BM_DireitosUsuarioEmDia)->Unit(benchmark::kMillisecond);
// The fixed count avoids calibration runs, which would re-enter the function and start again at
// user 1001, whose rows would already be there.
BENCHMARK(BM_DireitosUsuarioNovo)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LeituraDireitosUsuario)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetConfiguracaoLocal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetConfiguracaoGlobal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeituraOpcoesEConfiguracao)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Must be set before QApplication is built, which picks its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!ServidorTesteDisponivel()) {
        fprintf(stderr, "no test server (ZELVAR_TEST_*)\n");
        return 1;
    }
    ApresentadorRoteirizado apresentador;
    // Declared before proceda, so destroyed after it: the connections go first, then the databases
    // they point at.
    BancoTemporario rede(QStringLiteral("zb_rede")), local(QStringLiteral("zb_local"));
    TFormProceda proceda;
    FormProceda = &proceda;
    Aponta(proceda.ZelvarRede, rede.nome());
    Aponta(proceda.ZelvarLocal, local.nome());
    // Tmp shares the local database.
    Aponta(proceda.Tmp, local.nome());
    NumeroMaquina = QStringLiteral("a0");
    TabelaConfigGrl = QStringLiteral("configgrla0");
    TabelaCfgrlBlob = QStringLiteral("cfgrlbloba0");
    UsuarioLogado = QStringLiteral("MARIA");
    RegistroTabelas();
    InstalaCatalogos();
    for (const char* chave : {"vensenblob", "configgrl", "cfgrlblob", "configgeral", "configventro", "configtavimax",
                              "configdedized", "empresa", "vendedor", "venda", "serie", "estoqueunidade"})
        ExecutaDeclaracaoRegistrada(QString::fromLatin1(chave));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared while proceda still exists, so the global pointer does not outlive the object.
    VerificaConfiguracaoRedeNovaGancho = nullptr;
    VerificaConfiguracaoLocalNovaGancho = nullptr;
    FormProceda = nullptr;
    return 0;
}
