// What the register's boxes, labels and grids look up, and where Enter goes.
#include "core/Globais.h"
#include "products/EntradaCadastro.h"
#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

namespace {

// Checks what the register's controls look up and what Enter does in them, passing control names
// as text and comparing the answers. The tests cover the list behind a box, the search behind a
// grid column, the table behind a label and the step that Enter takes. A control or column with no
// lookup gives an empty result, which is why results are asserted before they are read. The one
// piece of shared state is the global TabelaTempEmpresaV, which the first test changes and puts
// back.
TEST(EntradaCadastro, CaixasAbremListaDaTabela) {
    const QString tabelaEmpresas = TabelaTempEmpresaV;
    // A value made up for this test shows that the DbEmpresaBaixa list takes its table name from
    // the global at the time of the call.
    TabelaTempEmpresaV = QStringLiteral("tempempresava7");
    const struct {
        const char* caixa;
        const char* tabela;
        const char* coluna;
        const char* conexao;
        // The product field that the choice fills. It is empty for the two filter boxes, and it
        // can differ from the table name: DbExtra3 lists extra3 but fills estoqueextra3.
        const char* campo;
        // Control that gets the focus after a choice; the next member is the one for a cancelled
        // list.
        const char* escolha;
        const char* cancela;
    } casos[] = {
        {"DbGrupo", "grupo", "descricao", "rede", "grupo", "DbSubGrupo", "DbgEstoque"},
        {"DbUnidade", "unidade", "descricao", "rede", "unidade", "Obs", "DbgEstoque"},
        {"DbCodigoServico", "pisservico", "codigo", "rede", "codigoservico", "DbNcm", "DbBaseFixa"},
        {"DbCofCstCompra", "tribpiscofins", "codigo", "rede", "cofcstcompra", "DbCodTrib", "DbgEstoque"},
        {"DbEmpresaBaixa", "tempempresava7", "descricao", "tmp", "empresabaixa", "DbImpressora", "DbgEstoque"},
        {"DbNcm", "ibptax", "codigo", "local", "ncm", "DbCfopEntrada", "DbgEstoque"},
        {"DbExtra3", "extra3", "descricao", "rede", "estoqueextra3", "DbQtdeBarra", "DbgEstoque"},
        {"Extra1Filtro", "extra1", "descricao", "rede", "", "MenorVenda", "CodigoFiltro"},
        {"SubGrupoFiltro", "subgrupo", "descricao", "rede", "", "CbPesavel", "CodigoFiltro"},
    };
    for (const auto& c : casos) {
        const auto l = ListaDaCaixaCadastro(QString::fromLatin1(c.caixa));
        ASSERT_TRUE(l) << c.caixa;
        EXPECT_EQ(l->tabela, QString::fromLatin1(c.tabela)) << c.caixa;
        EXPECT_EQ(l->coluna, QString::fromLatin1(c.coluna)) << c.caixa;
        EXPECT_EQ(l->conexao, QString::fromLatin1(c.conexao)) << c.caixa;
        EXPECT_EQ(l->campo, QString::fromLatin1(c.campo)) << c.caixa;
        EXPECT_EQ(l->focoEscolha, QString::fromLatin1(c.escolha)) << c.caixa;
        EXPECT_EQ(l->focoCancela, QString::fromLatin1(c.cancela)) << c.caixa;
    }
    EXPECT_FALSE(ListaDaCaixaCadastro(QStringLiteral("Obs"))) << "the remark box opens no list";
    // The F3 test compares against this global as well, so the earlier name has to come back.
    TabelaTempEmpresaV = tabelaEmpresas;
}

TEST(EntradaCadastro, SubGrupoDoGrupoQuandoGrusubTemLinhas) {
    // With a group given and the flag true, the subgroups come from grusub limited to that group.
    // The quote in the name is escaped with a backslash, so it cannot end the SQL text early.
    const ListaCaixaCadastro doGrupo = ListaSubGrupoProduto(QStringLiteral("BEBIDA'S"), true);
    EXPECT_EQ(doGrupo.tabela, QStringLiteral("grusub"));
    EXPECT_EQ(doGrupo.coluna, QStringLiteral("subgrupo"));
    EXPECT_EQ(doGrupo.filtro, QStringLiteral(" where grupo='BEBIDA\\'S'"));
    // Both conditions are needed: a group without grusub rows, or rows without a group, falls back
    // to the whole subgrupo table with no filter.
    for (const auto& [grupo, tem] : {std::pair{"BEBIDAS", false}, std::pair{"", true}}) {
        const ListaCaixaCadastro todos = ListaSubGrupoProduto(QString::fromLatin1(grupo), tem);
        EXPECT_EQ(todos.tabela, QStringLiteral("subgrupo")) << grupo;
        EXPECT_EQ(todos.coluna, QStringLiteral("descricao")) << grupo;
        EXPECT_TRUE(todos.filtro.isEmpty()) << grupo;
    }
    // Rows with a null or empty company are let in next to those of LOJA, so they serve whichever
    // company is asked for.
    EXPECT_EQ(FiltroTributoEmpresa(QStringLiteral("LOJA")),
              QStringLiteral(" where tributo.empresa='LOJA' or tributo.empresa is null or empresa=''"));
}

TEST(EntradaCadastro, F3NasGradesERotulosDasTabelas) {
    const auto comissao = PesquisaDaGradeCadastro(QStringLiteral("DbgComissao"), QStringLiteral("NOME"));
    ASSERT_TRUE(comissao);
    EXPECT_EQ(comissao->tabela, QStringLiteral("vendedor"));
    EXPECT_EQ(comissao->titulo, QStringLiteral("Vendedores"));
    EXPECT_EQ(comissao->colunaDepois, QStringLiteral("comper")) << "the cursor goes on to the percentage";
    const auto cotacao = PesquisaDaGradeCadastro(QStringLiteral("DbgCotacao"), QStringLiteral("fornecedor"));
    ASSERT_TRUE(cotacao);
    EXPECT_EQ(cotacao->colunaDepois, QStringLiteral("DATA"));
    // The grid shows a description but stores an id, so the key taken from the search is recno and
    // it goes into id_gradedesc2.
    const auto grade = PesquisaDaGradeCadastro(QStringLiteral("DbgGradeNovo"), QStringLiteral("descricao2"));
    ASSERT_TRUE(grade);
    EXPECT_EQ(grade->colunaChave, QStringLiteral("recno"));
    EXPECT_EQ(grade->campo, QStringLiteral("id_gradedesc2"));
    EXPECT_EQ(grade->direito, QStringLiteral("gradedesc2ver"));
    const auto empresa = PesquisaDaGradeCadastro(QStringLiteral("DbgEstoque"), QStringLiteral("empresa"));
    ASSERT_TRUE(empresa);
    // Compared with the global and not with a fixed text, because the table name is set at run
    // time.
    EXPECT_EQ(empresa->tabela, TabelaTempEmpresaV);
    EXPECT_EQ(empresa->conexao, QStringLiteral("tmp"));
    EXPECT_FALSE(PesquisaDaGradeCadastro(QStringLiteral("DbgEstoque"), QStringLiteral("codigo")));

    const struct {
        const char* controle;
        const char* tabela;
        const char* direito;
        // LbExtra2 and LbFornecedor are the rows here that expect a modal window. An empty
        // direito, as for LbCest, means that no right is named for the table.
        bool modal;
    } rotulos[] = {{"LbGrupo", "Grupo", "vergrupo", false},         {"ImSubGrupo", "SubGrupo", "versubgrupo", false},
                   {"LbExtra2", "Extra2", "verextra2", true},       {"LbPisCompra", "TribPisCofins", "piscofinsver", false},
                   {"ImNaturezaEntrada", "NaturezaOperacao", "vernatureza", false},
                   {"LbCest", "tabcest", "", false},               {"LbFornecedor", "Fornecedor", "", true}};
    for (const auto& r : rotulos) {
        const auto d = RotuloDaTabelaCadastro(QString::fromLatin1(r.controle));
        ASSERT_TRUE(d) << r.controle;
        EXPECT_EQ(d->tabela, QString::fromLatin1(r.tabela)) << r.controle;
        EXPECT_EQ(d->direito, QString::fromLatin1(r.direito)) << r.controle;
        EXPECT_EQ(d->modal, r.modal) << r.controle;
    }
}

TEST(EntradaCadastro, EnterNasGrades) {
    const struct {
        const char* nome;
        const char* controle;
        // Columns count from 0, so 2 of 3 is the last one. DbgEstoque leaves for the other page at
        // column 9 of 11, one before its last.
        int coluna, colunas;
        PassoEnter passo;
    } casos[] = {
        {"produto: de Sd hst para Reservado", "DbgEstoque", 8, 11, PassoEnter::ProximaColuna},
        {"produto: de Reservado para a primeira página", "DbgEstoque", 9, 11, PassoEnter::PaginaComplementar},
        {"comissão: próxima coluna", "DbgComissao", 0, 3, PassoEnter::ProximaColuna},
        {"comissão: última coluna grava", "DbgComissao", 2, 3, PassoEnter::GravaEVoltaPrimeira},
        {"unidades: última coluna edita e grava", "DbgEstoqueUnidade", 4, 5, PassoEnter::EditaGravaEVoltaPrimeira},
        {"cotação: próxima coluna", "DbgCotacao", 1, 5, PassoEnter::ProximaColuna},
        {"a fórmula fica com o Enter", "MemoFormula", 0, 0, PassoEnter::Nada},
        {"outra caixa: próximo controle", "DbGrupo", 0, 0, PassoEnter::ProximoControle},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DecideEnterCadastro(QString::fromLatin1(c.controle), c.coluna, c.colunas), c.passo) << c.nome;
    // An untouched date mask counts as not typed, whether its blanks are spaces or underscores.
    EXPECT_FALSE(DataDigitada(QStringLiteral("  /  /  ")));
    EXPECT_FALSE(DataDigitada(QStringLiteral("__/__/____")));
    EXPECT_FALSE(DataDigitada(QString()));
    // Only the presence of digits matters here: 31 February does not exist, yet it counts as
    // typed.
    EXPECT_TRUE(DataDigitada(QStringLiteral("31/02/2024")));
}

}  // namespace
