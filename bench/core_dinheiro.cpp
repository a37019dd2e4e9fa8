// The money type on a document of 1,000 lines: each line quantity × unit
// price rounded to cents, plus 18% tax, summed; and the Brazilian text of an
// amount written and read back, as a grid does for every cell it shows.

#include "core/Dinheiro.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void TotalDoDocumento(benchmark::State& estado) {
    std::vector<std::pair<Decimal10, Decimal10>> linhas;
    for (int i = 0; i < 1000; ++i)
        linhas.emplace_back(Decimal10::deUnidades(10000000000LL + i * 333333333LL),
                            Decimal10::deUnidades(12345678901LL + i * 7777777LL));
    const Decimal10 aliquota = Decimal10::deInteiro(18);
    for (auto _ : estado) {
        Dinheiro total, imposto;
        for (const auto& [quantidade, preco] : linhas) {
            const Dinheiro linha = Multiplica(quantidade, preco);
            total += linha;
            imposto += linha.percentual(aliquota);
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(imposto);
    }
    estado.SetItemsProcessed(estado.iterations() * qint64(linhas.size()));
}
BENCHMARK(TotalDoDocumento);

void TextoIdaEVolta(benchmark::State& estado) {
    const Dinheiro valor = Dinheiro::deUnidades(12345678900LL);
    for (auto _ : estado) {
        const auto lido = Dinheiro::deTexto(valor.texto());
        benchmark::DoNotOptimize(lido);
    }
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(TextoIdaEVolta);

}  // namespace

BENCHMARK_MAIN();
