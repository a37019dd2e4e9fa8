// The live stock count over 1,000,000 sales lines (10,000 products in two
// companies, a tenth of the lines in a larger unit, a few drawn on the other
// company), measured beside one plain grouped sum of the same lines:
//   SELECT codigo,empresa,SUM(qtde) FROM vendadet GROUP BY codigo,empresa
// The aim is a count within 1.5 times that sum; the ratio is printed after
// the runs.
//
// Needs the test server (ZELVAR_TEST_* as for the tests).

#include "core/Globais.h"
#include "core/Proceda.h"
#include "movement/ContagemEstoque.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaGrades.h"
#include "schema/EsquemaMovimento.h"
#include "schema/EsquemaProducao.h"
#include "schema/EsquemaProdutos.h"
#include "support/AmbienteBanco.h"
#include "support/BancoTeste.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLinhas = 1000000;
constexpr int kProdutos = 10000;

struct Ambiente {
    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<TFormProceda> proceda;
    double contagemMs = 0, somaMs = 0;
};

Ambiente& Amb() {
    static Ambiente a;
    if (a.banco) return a;
    a.banco = std::make_unique<BancoTemporario>(QStringLiteral("zb"));
    a.proceda = std::make_unique<TFormProceda>();
    FormProceda = a.proceda.get();
    ApontaServidorTeste({&a.proceda->ZelvarRede, &a.proceda->ZelvarLocal, &a.proceda->Tmp}, a.banco->nome());
    if (!a.proceda->ZelvarRede.conecta())
        std::fprintf(stderr, "connect: %s\n", qPrintable(a.proceda->ZelvarRede.erro().mensagem));
    for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
             {&DeclaracoesMovimento(), "venda"}, {&DeclaracoesMovimento(), "vendadet"}, {&DeclaracoesMovimento(), "osdet"},
             {&DeclaracoesProdutos(), "estoque"}, {&DeclaracoesProdutos(), "unidade"}, {&DeclaracoesProducao(), "produtos"},
             {&DeclaracoesProducao(), "matprima"}, {&DeclaracoesGrades(), "saldohst"}, {&DeclaracoesGrades(), "validade"}})
        ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave));
    BancoTemporario& b = *a.banco;
    b.executa(QStringLiteral("delete from estoque"));
    b.executa(QStringLiteral("delete from unidade"));
    b.executa(QStringLiteral("insert into unidade (unidade,descricao,relacao) values ('UN','CX',12)"));
    b.executa(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,saldo,tipoproduto) select e.empresa,"
                             "concat('P',seq),concat('PRODUTO ',seq),'UN',0,'Produto' from seq_1_to_%1, "
                             "(select 'LOJA' as empresa union all select 'FILIAL') e")
                  .arg(kProdutos));
    // Entries, sales, a tenth in boxes of 12, one in fifty drawn on the other company.
    b.executa(QStringLiteral("insert into vendadet (empresa,numero,tipo,codigo,qtde,unidade,qtderelacionada,empresabaixa,data) "
                             "select if(mod(seq,2)=0,'LOJA','FILIAL'),concat('VN-',seq div 5),if(mod(seq,3)=0,'2','1'),"
                             "concat('P',1+mod(seq,") + QString::number(kProdutos) +
              QStringLiteral(")),1+mod(seq,7),if(mod(seq,10)=0,'CX','UN'),if(mod(seq,10)=0,12,null),"
                             "if(mod(seq,50)=0,if(mod(seq,2)=0,'FILIAL','LOJA'),''),'2024-01-01' from seq_1_to_") +
              QString::number(kLinhas));
    b.executa(QStringLiteral("insert into saldohst (recno,codigo,empresa,saldo) select recno,codigo,empresa,0 from estoque"));
    NumeroMaquina = QStringLiteral("a1");
    UsuarioLogado = QStringLiteral("BENCH");
    return a;
}

const AvisoContagem Mudo = [](const QString&) {};

void BM_Contagem(benchmark::State& st) {
    Ambiente& a = Amb();
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        const int falhas = ContagemSaldo(QStringLiteral("estoque"), QStringLiteral("9999-12-30"), Mudo, QString(), QString(),
                                         QString());
        a.contagemMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (falhas) st.SkipWithError("the count had failed statements");
    }
}
BENCHMARK(BM_Contagem)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SomaAgrupada(benchmark::State& st) {
    Ambiente& a = Amb();
    Consulta q(&a.proceda->ZelvarRede);
    long grupos = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        q.setSql(QStringLiteral("SELECT codigo,empresa,SUM(qtde) FROM vendadet GROUP BY codigo,empresa"));
        if (!q.abre()) st.SkipWithError(qPrintable(q.erro().mensagem));
        grupos = q.totalRegistros();
        a.somaMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    st.counters["grupos"] = double(grupos);
}
BENCHMARK(BM_SomaAgrupada)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Ambiente& a = Amb();
    if (a.somaMs > 0)
        std::printf("contagem / soma agrupada (última rodada de cada) = %.2f (meta: até 1,5)\n", a.contagemMs / a.somaMs);
    FormProceda = nullptr;
    return 0;
}
