// A TGenerico01 listing prepared and written to PDF at 10, 100 and 2,000
// pages, each from a query opened before the timing.  The time per page
// should not grow with the page count (at 2,000 pages at most 1.2 times that
// at 10 and at 100): the layout walks the rows once and the pages are drawn
// from the prepared set.
//
// Needs the test server (ZELVAR_TEST_* as for the tests).

#include "AmbienteBench.h"
#include "core/Proceda.h"
#include "platform/report/Paginas.h"
#include "platform/sys/Memoria.h"
#include "printing/telas/Genericos.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int LinhasPorPagina = 52;

struct Ambiente {
    BancoBench base{QStringLiteral("zbr"), QStringLiteral("ZelvarRede"),
                    {QStringLiteral("create table venda (recno int primary key, cliente varchar(40), data date, total "
                                    "decimal(12,2)) engine=InnoDB;"
                                    "insert into venda select seq, concat('Cliente número ', seq), date_add('2020-01-01', "
                                    "interval seq % 1500 day), seq * 1.25 from seq_1_to_110000")}};
    ConsultasPorPagina consultas{base.conexao.get(), QStringLiteral("venda"), LinhasPorPagina};
    QTemporaryDir pasta;
};

Ambiente& Amb() {
    static Ambiente a;
    return a;
}

void Listagem(benchmark::State& state, bool pdf) {
    const int paginas = int(state.range(0));
    Consulta& c = Amb().consultas.de(paginas);
    const QString arquivo = Amb().pasta.filePath(QStringLiteral("listagem.pdf"));
    int feitas = 0;
    for (auto _ : state) {
        TGenerico01 g;
        g.TituloPrincipal().texto = QStringLiteral("Vendas");
        g.setConsulta(&c);
        g.Hint(1) = QStringLiteral("recno");
        g.Hint(2) = QStringLiteral("cliente");
        g.Lb(2).area.setWidth(250);
        g.Hint(3) = QStringLiteral("data");
        g.Origem[QStringLiteral("data")] = QStringLiteral("DD/MM/AA");
        g.Hint(4) = QStringLiteral("total");
        g.HelpKeyword(4) = QStringLiteral("#,##0.00");
        const auto p = g.relatorio.prepara();
        if (pdf)
            p->gravaPdf(arquivo);
        feitas = p->total();
    }
    ContaPaginas(state, feitas);
}
void ListagemEmPdf(benchmark::State& state) { Listagem(state, true); }
// The layout alone, to tell it from the PDF writer.
void ListagemPreparada(benchmark::State& state) { Listagem(state, false); }
BENCHMARK(ListagemPreparada)->Arg(10)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ListagemEmPdf)->Arg(10)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // As the program itself starts.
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
