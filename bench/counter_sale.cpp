// Counter sales without the NFC-e, 2,000 of them (ZELVAR_BENCH_VENDAS to
// change it): each a header, 5 lines with their stock, the cash payment's
// ledger and cash rows.  Once through the program's own routines, headless
// (the sales data module's header and line saves, the payment's F7 and F8),
// once as hand-written minimal SQL writing the same rows in one transaction
// per sale.  The program should stay within 5x of the floor; the ratio is
// printed at the end.
//
//   build/bench/bench_counter_sale
//
// Needs the test server (ZELVAR_TEST_* as for the tests).

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "common/VerificacoesNegocio.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/EstMovDb.h"
#include "movement/ListaMovimento.h"
#include "movement/PagamentoVenda.h"
#include "movement/TiposMovimento.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaEnderecos.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaGrades.h"
#include "schema/EsquemaMovimento.h"
#include "schema/EsquemaProducao.h"
#include "schema/EsquemaProdutos.h"
#include "schema/EsquemaTemporarias.h"
#include "schema/EsquemaUsuarios.h"
#include "support/AmbienteBanco.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// An unset variable, text that is not a number, zero and a negative value all fall back to 2,000,
// since qEnvironmentVariableIntValue gives 0 when it cannot read a number. The iteration counts
// and main's per-sale figures both come from here, so they agree.
int Vendas() {
    const int n = qEnvironmentVariableIntValue("ZELVAR_BENCH_VENDAS");
    return n > 0 ? n : 2000;
}

// What the two benchmarks and main share: Amb fills the first three members, the runs leave their
// times and counts in the rest, and main prints them. Members are destroyed in reverse order, so
// proceda with its connections goes before the database declared above it.
struct Ambiente {
    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<TFormProceda> proceda;
    std::unique_ptr<ApresentadorRoteirizado> apresentador;
    double segundosPrograma = 0, segundosSql = 0;
    // Raised by the observers that ContaComandos installs, one call per statement. The observers
    // hold references to these fields, so the fields must live as long as the observers stay
    // installed.
    long long comandosPrograma = 0, comandosSql = 0;
    // Statement shapes (literals blanked) and how often each was sent, with
    // ZELVAR_BENCH_PERFIL set: where a sale's round trips go.
    QHash<QString, long long> formas;
    // With ZELVAR_BENCH_PERFIL=2, the statements of the third sale in the
    // order they were sent: which step sends what.
    QStringList rastro;
    // Counts from 1 inside the loop of the routines run and is 0 outside it. The observer uses the
    // 0 to keep statements that belong to no sale out of porPasso.
    int vendaAtual = 0;
    // Statements of the program's run by step of the sale ("line: save" ...).
    QString passo;
    // Keyed by the exact text given to marca. main looks up "line: save" by that text, so renaming
    // the step in one place alone would print zero for it.
    QHash<QString, long long> porPasso;
    // The server's own statement counters around each run.
    QHash<QString, long long> servidorPrograma, servidorSql;
};

// The server's statement counters by kind (its global status: the private
// test server serves this run only).
const char* const ContadoresServidor[] = {"Questions",   "Com_select", "Com_insert",      "Com_update",      "Com_delete",
                                          "Com_replace", "Com_begin",  "Com_commit",      "Com_rollback",    "Com_set_option",
                                          "Com_stmt_prepare", "Com_stmt_execute"};

// Quotes the names into an IN list and reads the name and value columns by position. The counters
// run on from the server's start, so one reading means little and callers subtract two. main looks
// the values up by the spelling in ContadoresServidor, and QHash tells upper from lower case, so a
// name spelled differently from the server's would show as 0. A failed query gives an empty map.
QHash<QString, long long> StatusServidor(Conexao& c) {
    QHash<QString, long long> h;
    QStringList nomes;
    for (const char* n : ContadoresServidor) nomes << QLatin1Char('\'') + QLatin1String(n) + QLatin1Char('\'');
    Consulta q(&c);
    if (!AbreSql(q, c, QStringLiteral("show global status where Variable_name in (") + nomes.join(u',') + u')')) return h;
    for (q.primeiro(); !q.eof(); q.proximo()) h.insert(q.campo(0).comoTexto(), q.campo(1).comoTexto().toLongLong());
    return h;
}

// Takes the keys from the later reading; a name missing from the earlier one counts from 0. With
// Questions at 1,000 before and 1,151 after, the difference of 151 becomes 150 sent by the run.
QHash<QString, long long> Diferenca(const QHash<QString, long long>& depois, const QHash<QString, long long>& antes) {
    QHash<QString, long long> d;
    for (auto it = depois.cbegin(); it != depois.cend(); ++it) d.insert(it.key(), it.value() - antes.value(it.key()));
    // The status query itself is one question.
    d[QStringLiteral("Questions")] -= 1;
    return d;
}

// Counts every statement the connections send; the shapes only on request,
// so that the count costs the timed runs nothing worth measuring.
void ContaComandos(Ambiente& a, long long& contador, bool formas) {
    // Decided once, when the observer is installed, so that without a profile a statement costs
    // just the count and, within a sale, the step's entry.
    const bool perfil = formas && qEnvironmentVariableIsSet("ZELVAR_BENCH_PERFIL");
    for (Conexao* c : {&a.proceda->ZelvarRede, &a.proceda->ZelvarLocal, &a.proceda->Tmp})
        c->setObservador([&a, &contador, perfil](const QString& sql) {
            ++contador;
            if (a.vendaAtual > 0) ++a.porPasso[a.passo];
            if (!perfil) return;
            // Quoted texts must go before numbers, or the digits inside them would be replaced
            // first and texts of different shape would remain. The pattern steps over both \' and
            // '' inside a text. For example, codigo='P3' and saldo=12.5 becomes codigo=? and
            // saldo=#. Digits that are part of a name stay, as no word boundary comes before them.
            static const QRegularExpression textos(QStringLiteral("'(?:[^'\\\\]|\\\\.|'')*'"));
            static const QRegularExpression numeros(QStringLiteral("\\b\\d+(?:\\.\\d+)?\\b"));
            // Runs of spaces and line breaks shrink to one space, so the same statement laid out
            // differently falls under one key.
            QString forma = sql.simplified();
            forma.replace(textos, QStringLiteral("?")).replace(numeros, QStringLiteral("#"));
            // The key is cut at 160 characters, so statements that differ only after that point
            // are counted together.
            ++a.formas[forma.left(160)];
            if (a.vendaAtual == 3 && qEnvironmentVariableIntValue("ZELVAR_BENCH_PERFIL") == 2) a.rastro << forma.left(200);
        });
}

// Builds everything on the first call and returns the same object afterwards, with banco as the
// sign that it is built. Both benchmarks call it before their loops, so the set-up stays out of
// the measured time. The order matters: FormProceda is set and the connections pointed at the new
// database before the tables are made, and the rows come after their tables.
Ambiente& Amb() {
    static Ambiente a;
    if (a.banco) return a;
    a.banco = std::make_unique<BancoTemporario>(QStringLiteral("zbv"));
    a.apresentador = std::make_unique<ApresentadorRoteirizado>();
    a.proceda = std::make_unique<TFormProceda>();
    FormProceda = a.proceda.get();
    ApontaServidorTeste({&a.proceda->ZelvarRede, &a.proceda->ZelvarLocal, &a.proceda->Tmp}, a.banco->nome());
    if (!a.proceda->ZelvarRede.conecta()) std::fprintf(stderr, "no test server\n");
    for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
             {&DeclaracoesMovimento(), "venda"}, {&DeclaracoesMovimento(), "vendadet"}, {&DeclaracoesMovimento(), "os"},
             {&DeclaracoesMovimento(), "osdet"}, {&DeclaracoesProdutos(), "estoque"}, {&DeclaracoesProdutos(), "unidade"},
             {&DeclaracoesFinanceiro(), "recpag"}, {&DeclaracoesFinanceiro(), "caixa"}, {&DeclaracoesFinanceiro(), "formapag"},
             {&DeclaracoesFinanceiro(), "conta"}, {&DeclaracoesFinanceiro(), "ccustop"}, {&DeclaracoesFinanceiro(), "ccustos"},
             {&DeclaracoesFiscal(), "danfe"}, {&DeclaracoesFiscal(), "tributo"}, {&DeclaracoesClientes(), "cliente"},
             {&DeclaracoesClientes(), "fornec"}, {&DeclaracoesGrades(), "grademovimento"},
             {&DeclaracoesProducao(), "produtos"}, {&DeclaracoesProducao(), "kitprima"},
             {&DeclaracoesUsuarios(), "contador"}, {&DeclaracoesUsuarios(), "empresa"},
             // The count of the other workstations' changes, read with each line's product.
             {&DeclaracoesUsuarios(), "mudancacadastro"},
             {&DeclaracoesTemporarias(), "tmp\\pagartmp"},
             // Tables a line save reads on every product (lots, price tables,
             // the state's rates, grids, promotions, hourly prices): missing,
             // each read would be a logged failure and a repair attempt that
             // no installed database ever makes.
             {&DeclaracoesGrades(), "validade"}, {&DeclaracoesGrades(), "grade"},
             {&DeclaracoesProdutos(), "estoquepreco"}, {&DeclaracoesProdutos(), "promocoes"},
             {&DeclaracoesProdutos(), "precohora"}, {&DeclaracoesEnderecos(), "estado"}})
        if (!ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) std::fprintf(stderr, "table %s\n", chave);
    // Emptied so that the rows inserted below are the only ones in these tables, whatever their
    // creation may have put there.
    for (const char* t : {"formapag", "conta", "unidade", "empresa", "tributo"})
        a.banco->executa(QStringLiteral("delete from ") + QLatin1String(t));
    a.banco->executa(QStringLiteral("create table ") + TabelaTempEmpresaV +
                     QStringLiteral(" (recno int not null auto_increment primary key, Descricao varchar(60), id_empresa int)"));
    a.banco->executa(QStringLiteral("insert into ") + TabelaTempEmpresaV + QStringLiteral(" (Descricao, id_empresa) values ('LOJA', 7)"));
    a.banco->executa(QStringLiteral("insert into empresa (descricao, siglaestado) values ('LOJA','BA')"));
    a.banco->executa(QStringLiteral("insert into unidade (descricao, relacao) values ('UN',0)"));
    a.banco->executa(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('LOJA','0102',0,0)"));
    // Unlike the tables emptied above, an existing row is kept here; one made only of column
    // defaults is added when there is none.
    if (a.banco->consulta(QStringLiteral("select count(*) from contador")).value(0) == u"0")
        a.banco->executa(QStringLiteral("insert into contador () values ()"));
    // The names seeded from here on (CAIXA, DINHEIRO, VENDAS, MERCADORIAS, JOSE) are the ones the
    // payment arguments and the hand-written SQL use, so a change to one has to be made in all
    // three places.
    a.banco->executa(QStringLiteral("insert into conta (clienteconta,tipo,ativa,ativavendas) values ('CAIXA','C','S','S')"));
    a.banco->executa(QStringLiteral("insert into formapag (descricao,administracao,dias,DebitarLimiteCreditoCliente) values "
                                    "('DINHEIRO',0,0,'N')"));
    a.banco->executa(QStringLiteral("insert into ccustop (descricao,tipox) values ('VENDAS','R')"));
    a.banco->executa(QStringLiteral("insert into ccustos (descricao,tipox) values ('MERCADORIAS','R')"));
    a.banco->executa(QStringLiteral("insert into cliente (fantasia, limitecredito) values ('JOSE', 0)"));
    // Ten products, each with stock for every sale of both runs.
    for (int p = 1; p <= 10; ++p)
        a.banco->executa(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,tributaria,precovenda,saldo,"
                                        "tipoproduto,ativo) values ('LOJA','P%1','PRODUTO %1','UN','0102',%2,1000000,'Produto','S')")
                             .arg(p).arg(p * 1.5));
    a.proceda->EmpresaPadrao = QStringLiteral("LOJA");
    // The second right is the one BM_VendaPelasRotinas puts in DireitoExcluir.
    a.proceda->ListaDireitos = QStringList{QStringLiteral("vendaalteralivre"), QStringLiteral("vendaexcluir")};
    ConfigGlobal.TiposSomaEstoque = TiposSomaEstoquePadrao;
    ConfigGlobal.TiposBaixaEstoque = TiposBaixaEstoquePadrao;
    ConfigGlobal.TiposSemEstoque = TiposSemEstoquePadrao;
    ConfigGlobal.metodoaproximacao = QStringLiteral("A");
    // The hand-written SQL repeats a3 and ANA as literals; keep them equal so that both runs write
    // the same values.
    NumeroMaquina = QStringLiteral("a3");
    UsuarioLogado = QStringLiteral("ANA");
    DataHoje = QDate::currentDate();
    // Grants every supervisor request at once, as nobody is there to answer one in a headless run.
    LiberacaoSupervisorGancho = [](const PedidoLiberacao&) { return true; };
    return a;
}

// A refusal ends a data-module event silently; so does a save that wrote its row.
template <typename F>
void Evento(F f) {
    // Only AbortoSilencioso is swallowed; any other exception goes on to the caller. As a refusal
    // and a finished save can both end here, the caller learns nothing from the return and has to
    // check the outcome itself, as the routines run does with postou and with the count of ledger
    // rows.
    try {
        f();
    } catch (const AbortoSilencioso&) {
    }
}

// Drives one whole sale per iteration through the event routines in the order a user would:
// header, five lines, payment. It has to run before BM_VendaSqlMinimo, because its closing check
// counts the rows of recpag, which the other run also fills, and because it installs the counter
// the other run relies on.
void BM_VendaPelasRotinas(benchmark::State& st) {
    Ambiente& a = Amb();
    Conexao& rede = a.proceda->ZelvarRede;
    TEstoqueArq arq;
    auto& t = arq.tipo();
    t.TextoTipo = QStringLiteral("Venda");
    // The definition is used without a null test, so the text must be a type TipoPorNome knows. t
    // is a reference into arq, so the fields set here are what MontaDetalhe later receives through
    // arq.tipo().
    const TipoMovimentoDef* def = TipoPorNome(t.TextoTipo);
    t.TipoMovimento = def->codigo;
    t.TabelaMovimento = def->tabela;
    t.TabelaDetalhe = def->detalhe;
    t.DireitoExcluir = QStringLiteral("vendaexcluir");
    arq.DetalheAtivo = &arq.VendaDet;
    // The list as the screen keeps it: its ten last sales.
    AbreSql(arq.Venda, rede, QStringLiteral("select * from venda order by recno desc limit 0,10"));
    // Counts posted sales only: it is raised at the end of an iteration, so a sale that breaks the
    // loop is left out and n can be compared with the ledger.
    int n = 0;
    // Installed ahead of the loop; the step totals still start with the first sale, because
    // vendaAtual is 0 until then.
    ContaComandos(a, a.comandosPrograma, true);
    const auto servidorAntes = StatusServidor(rede);
    QElapsedTimer relogio;
    relogio.start();
    for (auto _ : st) {
        a.vendaAtual = n + 1;
        // The header: the include, the customer, the save that numbers it.
        const auto marca = [&](const QString& passo) {
            // Set before the call it describes, since the observer books each statement under
            // whatever step is current when it is sent.
            a.passo = passo;
            if (a.vendaAtual == 3 && qEnvironmentVariableIntValue("ZELVAR_BENCH_PERFIL") == 2) a.rastro << QStringLiteral("--- ") + passo;
        };
        marca(QStringLiteral("header"));
        Evento([&] { arq.Venda.anexa(); });
        Evento([&] { arq.Venda.campo(u"cliente").defineTexto(QStringLiteral("JOSE")); });
        Evento([&] { arq.Venda.grava(); });
        // Can only be read after the save. It ties the line list, the payment and the header query
        // below to this sale.
        const QString numero = arq.Venda.campo(u"Numero").comoTexto();
        // The line list as the sales screen opens it: in the order of the codes.
        arq.AbreLinhas(arq.VendaDet, MontaDetalhe(arq.tipo(), QStringLiteral("LOJA"), numero, QStringLiteral("Codigo")));
        // Five lines typed: code, quantity, save (stock, taxes and total follow).
        for (int l = 0; l < 5; ++l) {
            marca(QStringLiteral("line: new"));
            Evento([&] { arq.VendaDet.anexa(); });
            marca(QStringLiteral("line: code"));
            // Moves through the ten products, one further each sale: with n = 0 the lines are P1
            // to P5, with n = 8 they are P9, P10, P1, P2 and P3. BM_VendaSqlMinimo uses the same
            // formula, so both runs sell the same products.
            Evento([&] { arq.VendaDet.campo(u"Codigo").defineTexto(QStringLiteral("P%1").arg((n + l) % 10 + 1)); });
            marca(QStringLiteral("line: quantity"));
            Evento([&] { arq.VendaDet.campo(u"Qtde").defineTexto(QStringLiteral("1")); });
            marca(QStringLiteral("line: save"));
            Evento([&] { arq.VendaDet.grava(); });
        }
        // The cash payment: F7 prepares the row, F8 posts ledger and cash.
        ArgumentosPagamento p;
        p.empresa = QStringLiteral("LOJA");
        p.numero = numero;
        p.principal = QStringLiteral("VENDAS");
        p.secundario = QStringLiteral("MERCADORIAS");
        p.conta = QStringLiteral("CAIXA");
        p.forma = QStringLiteral("DINHEIRO");
        p.abas = QStringLiteral("Vista-Pre-Cartao-Conta");
        p.parceiro = QStringLiteral("JOSE");
        p.emissao = DataHoje;
        p.maquina = NumeroMaquina;
        p.sqlCabecalho = QStringLiteral("select * from venda where Numero=") + Aspas(numero) + QStringLiteral(" and Empresa='LOJA'");
        p.rotuloF8 = QStringLiteral("F8 - distribua os valores acima para contas a receber / recebidas");
        marca(QStringLiteral("payment: open"));
        PagamentoVenda pagamento;
        pagamento.PagamentoMostrar(p);
        marca(QStringLiteral("payment: F7"));
        Evento([&] { pagamento.SigaPagamentoClick(); });
        marca(QStringLiteral("payment: F8"));
        // Stays false when the event ends in AbortoSilencioso as well as when the routine returns
        // false, so both count as not posted.
        bool postou = false;
        Evento([&] { postou = pagamento.EnviarParaContasClick(); });
        if (!postou) {
            std::fprintf(stderr, "%s\n", qPrintable(a.apresentador->textos().join(u'\n')));
            st.SkipWithError("payment not posted");
            break;
        }
        ++n;
    }
    // Read before the status query so that the query is not timed. The clock covers the whole
    // loop, and main takes its ratio from it rather than from the library's own timing.
    a.segundosPrograma = relogio.nsecsElapsed() / 1e9;
    a.vendaAtual = 0;
    a.servidorPrograma = Diferenca(StatusServidor(rede), servidorAntes);
    // From here statements count for the hand-written run, which installs no observer of its own.
    ContaComandos(a, a.comandosSql, false);
    // Checks that the silent events did their work: one cash payment makes one ledger row, so
    // after n sales the table must hold exactly n.
    const QString contagem = a.banco->consulta(QStringLiteral("select count(*) from recpag")).value(0);
    if (contagem.toInt() != n) st.SkipWithError("a sale has no ledger row");
    st.counters["vendas"] = double(n);
}

// The floor for the comparison: 14 statements a sale inside one transaction, namely the header,
// five line inserts with five stock updates, the header's total, the ledger row and the cash row.
void BM_VendaSqlMinimo(benchmark::State& st) {
    Ambiente& a = Amb();
    Conexao& rede = a.proceda->ZelvarRede;
    int n = 0;
    // Drops whatever was counted between the end of the other run and this point.
    a.comandosSql = 0;
    const auto servidorAntes = StatusServidor(rede);
    QElapsedTimer relogio;
    relogio.start();
    for (auto _ : st) {
        // Padded to eight digits, so the first sale is SQ-00000001/26. It has no percent sign, so
        // the chained arg calls below replace only the markers of the SQL text.
        const QString numero = QStringLiteral("SQ-%1/26").arg(n + 1, 8, 10, QChar(u'0'));
        Transacao tr(rede);
        bool ok = rede.executa(QStringLiteral("insert into venda (empresa,numero,maquina,tipo,cliente,data,operador,total) values "
                                              "('LOJA','%1','a3','1','JOSE',curdate(),'ANA',0)").arg(numero));
        double total = 0;
        for (int l = 0; l < 5; ++l) {
            // The price follows the same p × 1.5 as the seeded products, so no select is needed.
            // With n = 0 the lines cost 1.50, 3.00, 4.50, 6.00 and 7.50, a total of 22.50.
            const int p = (n + l) % 10 + 1;
            const double preco = p * 1.5;
            total += preco;
            // The call stands left of && so that it is still made after an earlier failure, while
            // ok, once false, stays false.
            ok = rede.executa(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,descricao,unidade,qtde,precovenda,"
                                             "total,tipo,sittrib) values ('LOJA','%1','a3','P%2','PRODUTO %2','UN',1,%3,%3,'1','0102')")
                                  .arg(numero).arg(p).arg(preco)) && ok;
            // Over 2,000 sales the 10,000 lines spread evenly over ten products, so each loses
            // 1,000 of its 1,000,000 in stock.
            ok = rede.executa(QStringLiteral("update estoque set saldo=saldo-1 where empresa='LOJA' and codigo='P%1'").arg(p)) && ok;
        }
        ok = rede.executa(QStringLiteral("update venda set total=%1 where numero='%2' and empresa='LOJA'").arg(total).arg(numero)) && ok;
        ok = rede.executa(QStringLiteral("insert into recpag (empresa,cliente,documento,datadocumento,datavencimento,datapagamento,"
                                         "valorprevisto,valororiginal,valorreal,tipo,custoprincipal,custosecundario,formapagamento,"
                                         "clienteconta,tipolancamento,operador,maquina) values ('LOJA','JOSE','%1-F01',curdate(),"
                                         "curdate(),curdate(),%2,%2,%2,'4','VENDAS','MERCADORIAS','DINHEIRO','CAIXA','NORMAL','ANA','a3')")
                              .arg(numero).arg(total)) && ok;
        ok = rede.executa(QStringLiteral("insert into caixa (numerocaixa,numerodocumento,empresa,documento,valor,dataemissao,datahoraemissao,formapagamento,cliente,operador) values "
                                         "('a3','PRODUTO','LOJA','%1-F01',%2,curdate(),now(),'DINHEIRO','JOSE','ANA')").arg(numero).arg(total)) && ok;
        // confirma is reached only when all statements went through; after a failure the loop is
        // left without confirming the sale.
        if (!ok || !tr.confirma()) {
            std::fprintf(stderr, "%s\n", qPrintable(rede.erro().mensagem));
            st.SkipWithError("minimal write failed");
            break;
        }
        ++n;
    }
    a.segundosSql = relogio.nsecsElapsed() / 1e9;
    a.servidorSql = Diferenca(StatusServidor(rede), servidorAntes);
    // Ends the counting, so that what the connections send later, such as while main takes them
    // down, is not added.
    for (Conexao* c : {&a.proceda->ZelvarRede, &a.proceda->ZelvarLocal, &a.proceda->Tmp}) c->setObservador({});
    st.counters["vendas"] = double(n);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is constructed, so this has to come first;
    // offscreen lets it run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!ServidorTesteDisponivel()) {
        std::fprintf(stderr, "needs the test server (ZELVAR_TEST_*)\n");
        return 1;
    }
    // Registered here rather than by macro, after the server check and in the order the runs
    // depend on. The fixed iteration count makes one iteration one sale.
    benchmark::RegisterBenchmark("BM_VendaPelasRotinas", BM_VendaPelasRotinas)->Iterations(Vendas())->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_VendaSqlMinimo", BM_VendaSqlMinimo)->Iterations(Vendas())->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Ambiente& a = Amb();
    // Zero when a filter left the SQL run out, in which case there is no ratio to print.
    if (a.segundosSql > 0)
        std::printf("%d sales: routines %.1f s, minimal SQL %.1f s, ratio %.1fx (aim: at most 5x)\n", Vendas(),
                    a.segundosPrograma, a.segundosSql, a.segundosPrograma / a.segundosSql);
    if (Vendas() > 0)
        std::printf("statements per sale: routines %.1f (aim: at most 60), minimal SQL %.1f\n", double(a.comandosPrograma) / Vendas(),
                    double(a.comandosSql) / Vendas());
    // Empty when a filter kept the routines run from taking place.
    if (Vendas() > 0 && !a.servidorPrograma.isEmpty()) {
        std::printf("server's counters per sale      routines  minimal SQL\n");
        for (const char* n : ContadoresServidor)
            std::printf("  %-28s %9.1f  %11.1f\n", n, double(a.servidorPrograma.value(QLatin1String(n))) / Vendas(),
                        double(a.servidorSql.value(QLatin1String(n))) / Vendas());
        std::printf("statements per sale by step (client side):\n");
        for (auto it = a.porPasso.cbegin(); it != a.porPasso.cend(); ++it)
            std::printf("  %-28s %9.1f\n", qPrintable(it.key()), double(it.value()) / Vendas());
        // Divided by the five lines of a sale: 90,000 statements over 2,000 sales would be 90,000
        // / 10,000 = 9.0 a save.
        std::printf("  (a line's save: %.1f statements; aim: at most 12)\n", double(a.porPasso.value(QStringLiteral("line: save"))) / (5.0 * Vendas()));
    }
    if (!a.rastro.isEmpty()) std::printf("the third sale, in order:\n%s\n", qPrintable(a.rastro.join(u'\n')));
    if (!a.formas.isEmpty()) {
        // A QHash has no order, so the shapes are copied out and sorted with the most frequent
        // first. A figure of 5.00 means about once per line of a sale.
        std::vector<std::pair<long long, QString>> lista;
        for (auto it = a.formas.cbegin(); it != a.formas.cend(); ++it) lista.emplace_back(it.value(), it.key());
        std::sort(lista.begin(), lista.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        for (const auto& [vezes, forma] : lista) std::printf("%8.2f  %s\n", double(vezes) / Vendas(), qPrintable(forma));
    }
    // The connections close before the application and the server go.
    FormProceda = nullptr;
    // The environment is a static that outlives app, so without these resets its members would be
    // destroyed only after main had returned and QApplication was gone.
    a.proceda.reset();
    a.banco.reset();
    a.apresentador.reset();
    return 0;
}
