// The generic label sheet written to PDF at 10 and at 2,000 pages, each from
// rows of `codbarra` opened before the timing, every label with a code of
// its own of the same length.  The time per page should not grow with the page count (at 2,000
// pages at most 1.2 times that at 10): the rows are walked once, each code's
// bars drawn once, and the pages drawn from the prepared set.
//
// Needs the test server (ZELVAR_TEST_* as for the tests).

#include "AmbienteBench.h"
#include "core/Proceda.h"
#include "platform/report/Paginas.h"
#include "platform/sys/Memoria.h"
#include "products/telas/ImpCodigoBarra.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Rows of three labels, 94 units high: eleven rows to an A4 page.
constexpr int LinhasPorPagina = 11;

QString CriacaoCodbarra() {
    QStringList colunas{QStringLiteral("recno int primary key")};
    for (int k = 1; k <= 7; ++k)
        colunas << QStringLiteral("cod%1 varchar(22), descricao%1 varchar(70), preco%1 double, fab%1 varchar(22), "
                                  "local%1 varchar(15)")
                       .arg(k);
    return QStringLiteral("create table codbarra (") + colunas.join(u',') +
           QStringLiteral(") engine=InnoDB;"
                          "insert into codbarra (recno,cod1,descricao1,preco1,cod2,descricao2,preco2,cod3,descricao3,"
                          "preco3) select seq, concat('A',lpad(seq,7,'0')), concat('PRODUTO ',seq), seq*0.5, concat('B',lpad(seq,7,'0')),"
                          " concat('PRODUTO B',seq), 2, concat('C',lpad(seq,7,'0')), concat('PRODUTO C',seq), 3 "
                          "from seq_1_to_23000");
}

struct Ambiente {
    BancoBench base{QStringLiteral("zbe"), QStringLiteral("Tmp"), {CriacaoCodbarra()}};
    ConsultasPorPagina consultas{base.conexao.get(), QStringLiteral("codbarra"), LinhasPorPagina};
    QTemporaryDir pasta;
};

Ambiente& Amb() {
    static Ambiente a;
    return a;
}

void Folha(benchmark::State& state, bool pdf) {
    const int paginas = int(state.range(0));
    Consulta& c = Amb().consultas.de(paginas);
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
    ContaPaginas(state, feitas);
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
