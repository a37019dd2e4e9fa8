// The generic label sheet written to PDF at 10 and at 2,000 pages, each from
// rows of `codbarra` opened before the timing, every label with a code of
// its own of the same length.  The time per page should not grow with the page count (at 2,000
// pages at most 1.2 times that at 10): the rows are walked once, each code's
// bars drawn once, and the pages drawn from the prepared set.
//
// Needs the test server (ZELVAR_TEST_* as for the tests).

#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/report/Paginas.h"
#include "platform/sys/Memoria.h"
#include "products/telas/ImpCodigoBarra.h"
#include "support/AmbienteBanco.h"
#include "support/BancoTeste.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Rows of three labels, 94 units high: eleven rows to an A4 page.
constexpr int LinhasPorPagina = 11;

struct Ambiente {
    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<Conexao> conexao;
    std::map<int, std::unique_ptr<Consulta>> consultas;
    QTemporaryDir pasta;
};

Ambiente& Amb() {
    static Ambiente a;
    if (a.banco) return a;
    a.banco = std::make_unique<BancoTemporario>(QStringLiteral("zbe"));
    QStringList colunas{QStringLiteral("recno int primary key")};
    for (int k = 1; k <= 7; ++k)
        colunas << QStringLiteral("cod%1 varchar(22), descricao%1 varchar(70), preco%1 double, fab%1 varchar(22), "
                                  "local%1 varchar(15)")
                       .arg(k);
    a.banco->executa(QStringLiteral("create table codbarra (") + colunas.join(u',') +
                     QStringLiteral(") engine=InnoDB;"
                                    "insert into codbarra (recno,cod1,descricao1,preco1,cod2,descricao2,preco2,cod3,descricao3,"
                                    "preco3) select seq, concat('A',lpad(seq,7,'0')), concat('PRODUTO ',seq), seq*0.5, concat('B',lpad(seq,7,'0')),"
                                    " concat('PRODUTO B',seq), 2, concat('C',lpad(seq,7,'0')), concat('PRODUTO C',seq), 3 "
                                    "from seq_1_to_23000"));
    a.conexao = std::make_unique<Conexao>(QStringLiteral("Tmp"));
    ApontaServidorTeste(*a.conexao, a.banco->nome());
    a.conexao->conecta();
    return a;
}

Consulta& ConsultaDe(int paginas) {
    Ambiente& a = Amb();
    auto& c = a.consultas[paginas];
    if (!c) {
        c = std::make_unique<Consulta>(a.conexao.get());
        c->setSql(QStringLiteral("select * from codbarra where recno <= %1 order by recno").arg(paginas * LinhasPorPagina));
        c->abre();
    }
    return *c;
}

void Folha(benchmark::State& state, bool pdf) {
    const int paginas = int(state.range(0));
    Consulta& c = ConsultaDe(paginas);
    const QString arquivo = Amb().pasta.filePath(QStringLiteral("etiquetas.pdf"));
    ConfiguracaoEtiqueta config;
    config.qtdeColunas = 3;
    config.comprimentoBarra = 250;
    config.alturaBarra = 43;
    config.distanciaBarras = 15;
    config.alturaEtiqueta = 94;
    config.topoBarra = 12;
    config.leftBarra = 10;
    OpcoesFolhaEtiqueta opcoes;
    opcoes.semPreco = false;
    int feitas = 0;
    for (auto _ : state) {
        TImpCodigoBarra folha(&c, config, opcoes);
        const auto p = folha.relatorio.prepara();
        if (pdf) p->gravaPdf(arquivo);
        feitas = p->total();
    }
    state.counters["paginas"] = feitas;
    state.counters["ms_por_pagina"] = benchmark::Counter(
        double(feitas) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void FolhaEtiquetasEmPdf(benchmark::State& state) { Folha(state, true); }
// The layout alone, to tell it from the PDF writer.
void FolhaEtiquetasPreparada(benchmark::State& state) { Folha(state, false); }
BENCHMARK(FolhaEtiquetasPreparada)->Arg(10)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(FolhaEtiquetasEmPdf)->Arg(10)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    AjustaAlocadorMemoria();
    QApplication app(argc, argv);
    TFormProceda proceda;
    FormProceda = &proceda;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FormProceda = nullptr;
    return 0;
}
