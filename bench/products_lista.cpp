// The product lists on 100,000 products: the register listing every product
// (the statement a title click runs, opened on the dataset its grid shows),
// the pick list opening (its first 50 rows) and one description search as a
// key builds it; each beside a plain Consulta open of the same statement.
// The aim is under a second for the register's full list.
//
// Needs the test server (ZELVAR_TEST_* as for the tests).

#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/ui/GradeDados.h"
#include "products/FiltroEstoque.h"
#include "products/ListaProdutos.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaProdutos.h"
#include "schema/MotorTabelas.h"
#include "support/BancoTeste.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

constexpr int kProdutos = 100000;

struct Ambiente {
    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<Conexao> conexao;
    QString todos, abertura, busca;
};

QString CriacaoEstoque() {
    const DeclaracaoTabela& d = DeclaracaoDaLista(DeclaracoesProdutos(), "estoque");
    QStringList partes;
    for (const ColunaDeclarada& c : d.colunas) {
        QString t = c.nome + u' ' + c.tipo + (c.tamanho.isEmpty() ? QString() : u'(' + c.tamanho + u')');
        if (c.nome == u"recno") t += QStringLiteral(" auto_increment primary key");
        partes << t;
    }
    // The indexes the table is declared with: the lists search over them.
    for (const IndiceDeclarado& i : d.indices)
        if (i.colunas != u"primary") partes << (i.unico ? QStringLiteral("unique ") : QString()) + QStringLiteral("index ") + i.nome + u'(' + i.colunas + u')';
    return QStringLiteral("create table estoque (") + partes.join(QStringLiteral(", ")) + QStringLiteral(") engine=InnoDB");
}

Ambiente& Amb() {
    static Ambiente a;
    if (a.banco) return a;
    a.banco = std::make_unique<BancoTemporario>(QStringLiteral("zb"));
    a.banco->executa(CriacaoEstoque());
    a.banco->executa(QStringLiteral(
        "insert into estoque (empresa, codigo, descricao, detalhada, unidade, tipoproduto, ativo, precovenda, saldo,"
        " minimo, grupo, atualizadodatahora)"
        " select if(seq % 2 = 0, 'LOJA', 'FILIAL'), lpad(seq, 8, '0'), concat(elt(1 + seq % 5, 'CAMISA ', 'CALCA ',"
        " 'BERMUDA ', 'MEIA ', 'BONE '), seq), concat('produto ', seq), 'UND', 'Produto', if(seq % 50 = 0, 'N', 'S'),"
        " 10 + seq % 90, cast(seq % 30 as signed) - 5, 3, concat('GRUPO ', seq % 20),"
        " date_add('2024-01-01 08:00:00', interval seq minute) from seq_1_to_%1").arg(kProdutos));
    const auto e = ServidorTeste();
    a.conexao = std::make_unique<Conexao>(QStringLiteral("ZelvarRede"));
    a.conexao->setHost(e.host);
    a.conexao->setPorta(e.port);
    a.conexao->setUsuario(e.usuario);
    a.conexao->setSenha(e.senha);
    a.conexao->setBanco(a.banco->nome());
    if (!a.conexao->conecta()) std::fprintf(stderr, "connect: %s\n", qPrintable(a.conexao->erro().mensagem));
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
    Ambiente& a = Amb();
    Consulta lista(a.conexao.get());
    GradeDados grade;
    grade.setColunas(colunas);
    grade.setConsulta(&lista);
    grade.resize(1000, 400);
    long linhas = 0;
    for (auto _ : st) {
        lista.setSql(sql);
        if (!lista.abre()) st.SkipWithError(qPrintable(lista.erro().mensagem));
        linhas = lista.totalRegistros();
    }
    st.counters["linhas"] = double(linhas);
}

void Plana(benchmark::State& st, const QString& sql) {
    Ambiente& a = Amb();
    Consulta lista(a.conexao.get());
    long linhas = 0;
    for (auto _ : st) {
        lista.setSql(sql);
        if (!lista.abre()) st.SkipWithError(qPrintable(lista.erro().mensagem));
        linhas = lista.totalRegistros();
    }
    st.counters["linhas"] = double(linhas);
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
