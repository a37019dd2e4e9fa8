// The register's filter condition and description, its keyboard table and
// the pick list's statements, checked as text (no window, no server).
#include "products/AtalhosCadastro.h"
#include "products/FiltroEstoque.h"
#include "products/ListaProdutos.h"
#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

#include <functional>

namespace filtro_cadastro_teste {

// Checks as text how the register turns its boxes and keys into conditions and actions.
// MontaFiltroEstoque makes a condition and a description from the filter boxes, CondicaoFiltro
// holds that pair for the screens that share it, and SqlListaEstoque sets it into the list's
// statement. The later tests cover the decision for each key, the search typed in the pick list,
// its prices and the rule that an older search gives way. Each CasoFiltro row pairs a function
// that fills the boxes with the two expected texts.
struct CasoFiltro {
    const char* nome;
    std::function<void(CaixasFiltroEstoque&)> preenche;
    const char* condicoes;
    const char* titulo;
};

TEST(FiltroCadastro, CaixasViramCondicaoEDescricao) {
    // Untouched boxes already give Ativo='S', so the cases after the first set ativo to Ambos to
    // leave only the condition they are about. The expected conditions carry no where;
    // CondicaoFiltro adds it.
    const CasoFiltro casos[] = {
        {"nada preenchido: só os ativos", [](CaixasFiltroEstoque&) {}, "Ativo='S'", ""},
        {"Ambos: nenhuma condição", [](CaixasFiltroEstoque& c) { c.ativo = QStringLiteral("Ambos"); }, "", ""},
        {"código começando com", [](CaixasFiltroEstoque& c) { c.codigo = QStringLiteral("AB"); c.ativo = QStringLiteral("Ambos"); },
         "Codigo like 'AB%'", " (Código: AB)"},
        {"código em qualquer parte",
         [](CaixasFiltroEstoque& c) {
             c.codigo = QStringLiteral("AB");
             // The method decides where the wildcards go: AB% by default, %AB% here, and a plain
             // <> without wildcards for Diferente. The description reads the same in all three.
             c.metodo = QStringLiteral("Em Qualquer Parte");
             c.ativo = QStringLiteral("Ambos");
         },
         "Codigo like '%AB%'", " (Código: AB)"},
        {"código diferente",
         [](CaixasFiltroEstoque& c) {
             c.codigo = QStringLiteral("AB");
             c.metodo = QStringLiteral("Diferente");
             c.ativo = QStringLiteral("Ambos");
         },
         "Codigo<>'AB'", " (Código: AB)"},
        {"duas empresas de três",
         [](CaixasFiltroEstoque& c) {
             // Two of three companies are joined by or inside brackets, so that conditions added
             // with and still apply to both. The description cuts each name to three letters: LOJ
             // and MAT.
             c.empresasMarcadas = {QStringLiteral("LOJA A"), QStringLiteral("MATRIZ")};
             c.totalEmpresas = 3;
             c.ativo = QStringLiteral("Ambos");
         },
         "(Empresa='LOJA A' or Empresa='MATRIZ')", "(Emp=LOJ)(Emp=MAT)"},
        {"todas as empresas marcadas: sem condição",
         [](CaixasFiltroEstoque& c) {
             c.empresasMarcadas = {QStringLiteral("A"), QStringLiteral("B")};
             // As many marked as there are companies means no restriction, so both the condition
             // and the description stay empty.
             c.totalEmpresas = 2;
             c.ativo = QStringLiteral("Ambos");
         },
         "", ""},
        {"menor preço de venda", [](CaixasFiltroEstoque& c) { c.menorVenda = QStringLiteral("12,50"); c.ativo = QStringLiteral("Ambos"); },
         "PrecoVenda>=12.5", " (Preço de Venda >= 12,5)"},
        {"código, empresas e preço juntos",
         [](CaixasFiltroEstoque& c) {
             c.codigo = QStringLiteral("AB");
             c.empresasMarcadas = {QStringLiteral("LOJA A"), QStringLiteral("MATRIZ")};
             c.totalEmpresas = 3;
             // Filled in after the companies but written before them: the companies close both
             // texts whatever the filling order. The typed 12,50 becomes 12.5 with a point for SQL
             // and 12,5 with a comma for the user.
             c.menorVenda = QStringLiteral("12,50");
             c.ativo = QStringLiteral("Ambos");
         },
         "Codigo like 'AB%' and PrecoVenda>=12.5 and (Empresa='LOJA A' or Empresa='MATRIZ')",
         " (Código: AB) (Preço de Venda >= 12,5)(Emp=LOJ)(Emp=MAT)"},
        {"abaixo do mínimo: uma condição, duas descrições",
         [](CaixasFiltroEstoque& c) { c.situacaoSaldo = QStringLiteral("Abaixo do Mínimo"); c.ativo = QStringLiteral("Ambos"); },
         "saldo<minimo", " (saldo<mínimo) (Saldo Abaixo do Mínimo)"},
        {"fornecedores da lista, não o da caixa",
         [](CaixasFiltroEstoque& c) {
             // When the list has entries the single box is ignored, so F3 appears nowhere. The
             // description says Varios and does not name them.
             c.fornecedores = {QStringLiteral("F1"), QStringLiteral("F2")};
             c.fornecedor = QStringLiteral("F3");
             c.ativo = QStringLiteral("Ambos");
         },
         "(Fornecedor='F1' or Fornecedor='F2')", " (Fornecedor=Varios)"},
        // Typed wildcards, quotes and backslashes match literally.
        {"curinga e aspas digitados",
         [](CaixasFiltroEstoque& c) {
             // The typed % reaches the SQL as two backslashes and %: the string literal halves the
             // backslashes, and like then reads the rest as a plain percent sign. By the same two
             // steps a typed backslash needs four. The quote needs only one, and the last % is the
             // added wildcard. The description keeps the text as typed.
             c.descricao = QStringLiteral("50%_O'B\\");
             c.ativo = QStringLiteral("Ambos");
         },
         "Descricao like '50\\\\%\\\\_O\\'B\\\\\\\\%'", " (Produto: 50%_O'B\\)"},
    };
    for (const CasoFiltro& caso : casos) {
        // Fresh boxes for each case, so nothing set by one row reaches the next.
        CaixasFiltroEstoque c;
        caso.preenche(c);
        const ResultadoFiltroEstoque r = MontaFiltroEstoque(c);
        EXPECT_EQ(r.condicoes, QString::fromUtf8(caso.condicoes)) << caso.nome;
        EXPECT_EQ(r.titulo, QString::fromUtf8(caso.titulo)) << caso.nome;
    }
}

TEST(FiltroCadastro, CondicaoCompartilhadaAtivaSoComCondicoes) {
    auto condicao = std::make_shared<CondicaoFiltro>();
    // A second pointer to the same object stands for another screen: what define sets through one
    // must be seen through the other.
    const std::shared_ptr<CondicaoFiltro> outraTela = condicao;
    condicao->define(QStringLiteral("Ativo='S'"), QStringLiteral(" x"));
    EXPECT_TRUE(outraTela->ativa());
    EXPECT_EQ(outraTela->texto(), QStringLiteral(" where Ativo='S'"));
    // The condition's text brings its own leading space, hence the two spaces before where.
    EXPECT_EQ(SqlListaEstoque(QStringLiteral("*"), *outraTela, QStringLiteral("Codigo")),
              QStringLiteral("select * from estoque  where Ativo='S' order by Codigo"));
    // An empty condition switches the filter off, and the text loses its where too, so the list
    // statement stays valid.
    condicao->define(QString(), QString());
    EXPECT_FALSE(outraTela->ativa());
    EXPECT_EQ(outraTela->texto(), QString());
    // The joined lists never take the second table's columns.
    EXPECT_TRUE(SqlReferenciaFiltro(QStringLiteral("*"), QStringLiteral("R1"), QString(), QStringLiteral("Codigo"))
                    .startsWith(QLatin1String("select distinct estoque.* from estoque inner join estoquereferencia")));
    EXPECT_EQ(TituloUltimos100(5000),
              QStringLiteral("Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  5000 Registro(s) Mostrado últimos 100 - Use Filtro"));
}

TEST(AtalhosCadastro, TabelaDeTeclas) {
    // A new EstadoAtalho has the panel closed and the rights granted, so the three states differ
    // only in the members set here.
    EstadoAtalho aberto;
    aberto.painelFiltro = true;
    EstadoAtalho fechado;
    EstadoAtalho semDireitos;
    semDireitos.excluir = false;
    semDireitos.incluir = false;
    const auto alt = Qt::AltModifier;
    struct Caso {
        const char* nome;
        int tecla;
        Qt::KeyboardModifiers mods;
        EstadoAtalho estado;
        // Engole eats the key, as for Ctrl+C, while Nenhuma lets it go on to the control, as for a
        // plain letter. Only the page action carries a number: Alt+6 gives Pagina with 6.
        DecisaoAtalho esperado;
    } casos[] = {
        {"Alt+S com o filtro aberto filtra e deixa aberto", Qt::Key_S, alt, aberto, {AcaoAtalho::FiltraAberto}},
        {"Alt+S com o filtro fechado grava", Qt::Key_S, alt, fechado, {AcaoAtalho::Gravar}},
        {"Alt+F com o filtro aberto filtra e fecha", Qt::Key_F, alt, aberto, {AcaoAtalho::FiltraFechando}},
        {"Alt+F com o filtro fechado abre o painel", Qt::Key_F, alt, fechado, {AcaoAtalho::AbreFiltro}},
        {"Alt+E sem o direito não faz nada", Qt::Key_E, alt, semDireitos, {AcaoAtalho::Engole}},
        {"Alt+E com o direito exclui", Qt::Key_E, alt, fechado, {AcaoAtalho::Excluir}},
        {"Ins sem o direito é engolida", Qt::Key_Insert, Qt::NoModifier, semDireitos, {AcaoAtalho::Engole}},
        {"Ins com o direito inclui", Qt::Key_Insert, Qt::NoModifier, fechado, {AcaoAtalho::Incluir}},
        {"Alt+L com o filtro aberto limpa", Qt::Key_L, alt, aberto, {AcaoAtalho::LimpaFiltro}},
        {"Alt+L com o filtro fechado cancela", Qt::Key_L, alt, fechado, {AcaoAtalho::CancelaAtual}},
        {"Alt+P com o filtro aberto filtra e imprime", Qt::Key_P, alt, aberto, {AcaoAtalho::FiltraImprime}},
        {"Alt+6 vai à página 6", Qt::Key_6, alt, fechado, {AcaoAtalho::Pagina, 6}},
        {"Alt+Q é engolida", Qt::Key_Q, alt, fechado, {AcaoAtalho::Engole}},
        {"Ctrl+Delete encerra", Qt::Key_Delete, Qt::ControlModifier, fechado, {AcaoAtalho::Encerra}},
        {"Ctrl+C é engolida", Qt::Key_C, Qt::ControlModifier, fechado, {AcaoAtalho::Engole}},
        {"uma letra segue para o controle", Qt::Key_A, Qt::NoModifier, fechado, {AcaoAtalho::Nenhuma}},
    };
    // Alt+S, F, L and P depend on the panel: with it open they act on the filter, and with it
    // closed S saves, F opens the panel and L cancels.
    for (const Caso& c : casos) EXPECT_EQ(DecideAtalhoCadastro(c.tecla, c.mods, c.estado), c.esperado) << c.nome;
    // "." becomes "," in the money boxes, and anywhere while the grid stands on "Mínimo".
    EXPECT_TRUE(PontoViraVirgula(QStringLiteral("PrecoVenda"), QString(), QString(), false));
    // The same box gives a different answer depending on the grid's column: Obs changes the point
    // on minimo but not on descricao.
    EXPECT_TRUE(PontoViraVirgula(QStringLiteral("Obs"), QStringLiteral("minimo"), QString(), false));
    EXPECT_FALSE(PontoViraVirgula(QStringLiteral("Obs"), QStringLiteral("descricao"), QString(), false));
}

TEST(ListaProdutosSql, BuscaAoDigitar) {
    MetodoBusca m;
    // Fills m from the method's name, so it has to run before FiltroDigitacao uses m.
    ASSERT_TRUE(AplicaMetodoBusca(QStringLiteral("começando com"), m));
    TextosBusca t;
    t[BuscaDescricao] = QStringLiteral("AB");
    // The text starts with and because it is appended to the where that FiltroBaseLista builds.
    EXPECT_EQ(FiltroDigitacao(t, BuscaDescricao, QStringLiteral("começando com"), m), QStringLiteral(" and  descricao like  'AB%'"));
    t[BuscaCodigo] = QStringLiteral("7");
    // The texts add up: AB typed earlier in the description still narrows the list while the code
    // is being typed.
    EXPECT_EQ(FiltroDigitacao(t, BuscaCodigo, QStringLiteral("começando com"), m),
              QStringLiteral(" and  descricao like  'AB%' and  codigo like  '7%'"));
    // The detailed description: anywhere when typing the description, else
    // ending with it; the code is ignored.
    EXPECT_EQ(FiltroDigitacao(t, BuscaDescricao, QStringLiteral("descrição detalhada"), m),
              QStringLiteral(" and  detalhada like '%AB%'"));
    EXPECT_EQ(FiltroDigitacao(t, BuscaCodigo, QStringLiteral("descrição detalhada"), m), QStringLiteral(" and  detalhada like '%AB'"));
    ASSERT_TRUE(AplicaMetodoBusca(QStringLiteral("exatamente igual"), m));
    TextosBusca q;
    q[BuscaCodigo] = QStringLiteral("A%'");
    // An exact search compares with =, where % has no special meaning, so only the quote is
    // escaped.
    EXPECT_EQ(FiltroDigitacao(q, BuscaCodigo, QStringLiteral("exatamente igual"), m), QStringLiteral(" and  codigo= 'A%\\''"));
    EXPECT_EQ(FiltroBaseLista(QStringLiteral("LOJA"), QStringLiteral("tipoproduto<>'Consumo'")),
              QStringLiteral("where Empresa='LOJA' and Ativo<>'N' and tipoproduto<>'Consumo'"));
    // With true the products with the largest balance come first, and the description orders those
    // with equal balances.
    EXPECT_EQ(OrdemInicialLista(true), QStringLiteral("saldo desc,descricao"));
    EXPECT_EQ(PrecoComPercentual(100, 10), 110.0);
    // Brazilian format: a point for the thousands, a comma and always two decimals, so 1234.5
    // becomes 1.234,50.
    EXPECT_EQ(PrecoEmTexto(1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(PrecoEscolhido(PrecoForma{QStringLiteral("A"), 110, 0}, true), 110.0) << "a zero resale price falls back";
    SequenciaBuscas s;
    // Each start hands out a new number and only the latest one is current, so a result that
    // arrives late for an earlier key can be told apart and dropped.
    const int primeira = s.inicia();
    const int segunda = s.inicia();
    EXPECT_FALSE(s.vigente(primeira)) << "a later key supersedes the earlier search";
    EXPECT_TRUE(s.vigente(segunda));
}

}  // namespace filtro_cadastro_teste
