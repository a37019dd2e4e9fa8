// The live stock count over 1,000,000 sales lines (10,000 products in two
// companies, a tenth of the lines in a larger unit, a few drawn on the other
// company), measured beside one plain grouped sum of the same lines:
//   SELECT codigo,empresa,SUM(qtde) FROM vendadet GROUP BY codigo,empresa
// The aim is a count within 1.5 times that sum.  After the runs, the two are
// timed in pairs, one right after the other (the order alternating), so that
// a load on the machine weighs on both alike; every pair's ratio and their
// median are printed.  On a shared virtual machine the same statement can
// take twice as long on one processor as on another, and the count's own
// connection lands on whichever the server gives it: the quickest run of
// each is printed too, the figure such a slowdown does not reach.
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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kLinhas = 1000000;
constexpr int kProdutos = 10000;

struct Ambiente {
    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<TFormProceda> proceda;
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
        if (!ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) std::fprintf(stderr, "declaração: %s\n", chave);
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

double Conta() {
    const auto t0 = std::chrono::steady_clock::now();
    const int falhas =
        ContagemSaldo(QStringLiteral("estoque"), QStringLiteral("9999-12-30"), Mudo, QString(), QString(), QString());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return falhas ? -1 : ms;
}

// The reference; returns the number of groups through `grupos`.
double Soma(long* grupos = nullptr) {
    Consulta q(&Amb().proceda->ZelvarRede);
    const auto t0 = std::chrono::steady_clock::now();
    q.setSql(QStringLiteral("SELECT codigo,empresa,SUM(qtde) FROM vendadet GROUP BY codigo,empresa"));
    if (!q.abre()) return -1;
    if (grupos) *grupos = q.totalRegistros();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Contagem(benchmark::State& st) {
    Amb();
    for (auto _ : st)
        if (Conta() < 0) st.SkipWithError("the count had failed statements");
}
BENCHMARK(BM_Contagem)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SomaAgrupada(benchmark::State& st) {
    Amb();
    long grupos = 0;
    for (auto _ : st)
        if (Soma(&grupos) < 0) st.SkipWithError("the grouped sum failed");
    st.counters["grupos"] = double(grupos);
}
BENCHMARK(BM_SomaAgrupada)->Unit(benchmark::kMillisecond)->Iterations(3);

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Amb();
    constexpr int kPares = 7;
    std::vector<double> contagens, somas, razoes;
    for (int i = 0; i < kPares; ++i) {
        double contagem, soma;
        if (i % 2) {
            soma = Soma();
            contagem = Conta();
        } else {
            contagem = Conta();
            soma = Soma();
        }
        if (contagem < 0 || soma <= 0) {
            std::printf("par %d: falhou\n", i + 1);
            continue;
        }
        contagens.push_back(contagem);
        somas.push_back(soma);
        razoes.push_back(contagem / soma);
        std::printf("par %d: contagem %.0f ms, soma agrupada %.0f ms, razão %.2f\n", i + 1, contagem, soma, contagem / soma);
    }
    if (!razoes.empty()) {
        std::printf("medianas: contagem %.0f ms, soma agrupada %.0f ms; razão mediana = %.2f (meta: até 1,5)\n",
                    Mediana(contagens), Mediana(somas), Mediana(razoes));
        const double contagem = *std::min_element(contagens.begin(), contagens.end());
        const double soma = *std::min_element(somas.begin(), somas.end());
        std::printf("mínimos: contagem %.0f ms, soma agrupada %.0f ms; razão dos mínimos = %.2f (meta: até 1,5)\n",
                    contagem, soma, contagem / soma);
    }
    FormProceda = nullptr;
    return 0;
}
