// The product lists on 100,000 products: the register listing every product
// (the statement a title click runs, opened on the dataset its grid shows),
// the pick list opening (its first 50 rows) and one description search as a
// key builds it; each beside a plain Consulta open of the same statement.
// The aim is under a second for the register's full list.
//
// Needs the test server (ZELVAR_TEST_* as for the tests).

#include "AmbienteBench.h"
#include "platform/ui/GradeDados.h"
#include "products/FiltroEstoque.h"
#include "products/ListaProdutos.h"
#include "schema/EsquemaProdutos.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

constexpr int kProdutos = 100000;

struct Ambiente {
    // The declared indexes too: the lists search over them.
    BancoBench base{
        QStringLiteral("zb"), QStringLiteral("ZelvarRede"),
        {CriacaoDeclarada(DeclaracaoDaLista(DeclaracoesProdutos(), "estoque"), true),
         QStringLiteral(
             "insert into estoque (empresa, codigo, descricao, detalhada, unidade, tipoproduto, ativo, precovenda, saldo,"
             " minimo, grupo, atualizadodatahora)"
             " select if(seq % 2 = 0, 'LOJA', 'FILIAL'), lpad(seq, 8, '0'), concat(elt(1 + seq % 5, 'CAMISA ', 'CALCA ',"
             " 'BERMUDA ', 'MEIA ', 'BONE '), seq), concat('produto ', seq), 'UND', 'Produto', if(seq % 50 = 0, 'N', 'S'),"
             " 10 + seq % 90, cast(seq % 30 as signed) - 5, 3, concat('GRUPO ', seq % 20),"
             " date_add('2024-01-01 08:00:00', interval seq minute) from seq_1_to_%1")
             .arg(kProdutos)}};
    Conexao* conexao = base.conexao.get();
    QString todos, abertura, busca;
};

Ambiente& Amb() {
    static Ambiente a;
    if (!a.todos.isEmpty()) return a;
    CondicaoFiltro semFiltro;
    a.todos = SqlListaEstoque(QStringLiteral("*"), semFiltro, QStringLiteral("descricao"));
    const QString base = FiltroBaseLista(QStringLiteral("LOJA"), QStringLiteral("tipoproduto<>'Consumo'"));
    a.abertura = SqlListaProdutos(base, QString(), OrdemInicialLista(false), QStringLiteral("limit 0,50"));
    MetodoBusca m;
    AplicaMetodoBusca(QStringLiteral("começando com"), m);
    TextosBusca t;
    t[BuscaDescricao] = QStringLiteral("CAMISA 12");
    a.busca = SqlListaProdutos(base, FiltroDigitacao(t, BuscaDescricao, QStringLiteral("começando com"), m), OrdemInicialLista(false));
    return a;
}

// Opens the statement on a dataset shown by the platform grid.
void NaGrade(benchmark::State& st, const QString& sql, const QStringList& colunas) {
    Consulta lista(Amb().conexao);
    GradeDados grade;
    grade.setColunas(colunas);
    grade.setConsulta(&lista);
    grade.resize(1000, 400);
    AbreAcadaVolta(st, lista, sql);
}

void Plana(benchmark::State& st, const QString& sql) {
    Consulta lista(Amb().conexao);
    AbreAcadaVolta(st, lista, sql);
}

const QStringList ColunasCadastro{QStringLiteral("recno"), QStringLiteral("empresa"), QStringLiteral("codigo"),
                                  QStringLiteral("descricao"), QStringLiteral("codigofornecedor"), QStringLiteral("minimo"),
                                  QStringLiteral("pesavel"), QStringLiteral("ativo"), QStringLiteral("saldohistorico"),
                                  QStringLiteral("reservado"), QStringLiteral("saldo")};
const QStringList ColunasLista{QStringLiteral("codigo"), QStringLiteral("codigofornecedor"), QStringLiteral("unidade"),
                               QStringLiteral("descricao"), QStringLiteral("reservado"), QStringLiteral("saldo"),
                               QStringLiteral("precovenda"), QStringLiteral("fornecedor")};

void BM_CadastroTodos(benchmark::State& st) { NaGrade(st, Amb().todos, ColunasCadastro); }
void BM_CadastroTodosPlana(benchmark::State& st) { Plana(st, Amb().todos); }
void BM_ListaAbertura(benchmark::State& st) { NaGrade(st, Amb().abertura, ColunasLista); }
void BM_ListaAberturaPlana(benchmark::State& st) { Plana(st, Amb().abertura); }
void BM_ListaBusca(benchmark::State& st) { NaGrade(st, Amb().busca, ColunasLista); }
void BM_ListaBuscaPlana(benchmark::State& st) { Plana(st, Amb().busca); }
BENCHMARK(BM_CadastroTodos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CadastroTodosPlana)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListaAbertura)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ListaAberturaPlana)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ListaBusca)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ListaBuscaPlana)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
