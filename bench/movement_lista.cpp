// Opening the sales screen's movement list on 100,000 sales with "Mostrar 10
// Registros" off: the list statement as the screen builds it, opened on the
// dataset its header grid shows (model and view following it), then the
// kind's count as the kind definition runs it; beside a plain Consulta open
// of the same statement.  The aim is under a second for the screen's open.
//
// Needs the test server (ZELVAR_TEST_* as for the tests).

#include "AmbienteBench.h"
#include "movement/ListaMovimento.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/ui/GradeDados.h"
#include "schema/EsquemaMovimento.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

constexpr int kMovimentos = 100000;

struct Ambiente {
    BancoBench base{
        QStringLiteral("zb"), QStringLiteral("ZelvarRede"),
        {CriacaoDeclarada(DeclaracaoDaLista(DeclaracoesMovimento(), "venda")),
         QStringLiteral(
             "insert into venda (empresa, numero, tipo, cliente, vendedor, data, emissao, total, descontototal, nf, operador)"
             " select 'LOJA', concat('VN-', lpad(seq, 8, '0'), '/24'), if(seq % 10 = 0, '2', '1'),"
             " concat('CLIENTE ', seq % 500), 'ANA', date_add('2024-01-01', interval seq % 365 day),"
             " date_add('2024-01-01 08:00:00', interval seq minute), seq * 1.5, 0, '', 'ANA'"
             " from seq_1_to_%1")
             .arg(kMovimentos)}};
    Conexao* conexao = base.conexao.get();
    QString sql;
};

Ambiente& Amb() {
    static Ambiente a;
    if (!a.sql.isEmpty()) return a;
    ConfiguracaoMovimento cfg;
    cfg.TextoTipo = QStringLiteral("Venda");
    cfg.TipoMovimento = QStringLiteral("1");
    cfg.LimiteLista = 10;
    ParametrosLista p;
    p.mostrar10 = false;
    a.sql = MontaMovimento(cfg, p);
    return a;
}

void BM_ListaDaTela(benchmark::State& st) {
    Ambiente& a = Amb();
    Consulta venda(a.conexao);
    GradeDados grade;
    grade.setColunas({QStringLiteral("empresa"), QStringLiteral("numero"), QStringLiteral("data"), QStringLiteral("cliente"),
                      QStringLiteral("vendedor"), QStringLiteral("nf"), QStringLiteral("total")});
    grade.setConsulta(&venda);
    grade.resize(900, 300);
    Consulta conta(a.conexao);
    const QString contagem = ContaMovimentos(a.sql, QStringLiteral("venda"));
    long linhas = 0;
    for (auto _ : st) {
        venda.setSql(a.sql);
        if (!venda.abre()) st.SkipWithError(qPrintable(venda.erro().mensagem));
        conta.setSql(contagem);
        conta.abre();
        linhas = venda.totalRegistros();
        benchmark::DoNotOptimize(conta.campo(0).comoInteiro());
    }
    st.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_ListaDaTela)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConsultaPlana(benchmark::State& st) {
    Ambiente& a = Amb();
    Consulta venda(a.conexao);
    AbreAcadaVolta(st, venda, a.sql);
}
BENCHMARK(BM_ConsultaPlana)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // The grid is a widget: an offscreen application carries it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
