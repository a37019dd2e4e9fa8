// The field catalogue as data: what the compiled text holds, what the
// start-up check catches, and every catalogue column against the declared
// schema of its table.  The window's numbers (display modes, widths, the
// complementary page) are checked here too, without a screen.

#include "support/ImprimeQString.h"
#include "registry/CatalogoCampos.h"
#include "registry/FiltrosTabelas.h"
#include "registry/JanelaTabelas.h"
#include "registry/TabDb.h"
#include "registry/TratadoresCampos.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

QString Txt(const char* t) { return QString::fromUtf8(t); }

}  // namespace

TEST(CatalogoCampos, CompiledTextHolds137TablesAndNamesOnlyKnownHandlers) {
    QStringList erros;
    const CatalogoCampos c = InterpretaCatalogoCampos(TextoCatalogoCampos(), &erros);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(c.quantidadeTabelas(), TabelasCatalogoCampos);
    EXPECT_TRUE(ProblemasCatalogoCampos(c, TabelasCatalogoCampos, erros).isEmpty());
    EXPECT_TRUE(VerificaCatalogoCampos());
    // The twelve title tables share one entry; names compare exactly.
    ASSERT_NE(c.entrada(Txt("titulo01")), nullptr);
    EXPECT_EQ(c.entrada(Txt("titulo07")), c.entrada(Txt("titulo01")));
    EXPECT_EQ(c.entrada(Txt("Cep")), nullptr);
    ASSERT_NE(c.entrada(Txt("cep")), nullptr);
    // Nine tables carry their own field set.
    int criam = 0;
    for (const EntradaCatalogo& e : c.entradas) criam += e.criaCampos() ? 1 : 0;
    EXPECT_EQ(criam, 9);
}

TEST(CatalogoCampos, StartUpCheckNamesBadLinesUnknownHandlersAndLostTables) {
    QStringList erros;
    const CatalogoCampos c = InterpretaCatalogoCampos(
        Txt("tabela a b\ncampo x \"X\" @NaoExiste\ncampo y p1 zz\nlixo solto\ntabela a\n"), &erros);
    const QStringList problemas = ProblemasCatalogoCampos(c, 137, erros);
    const QString todos = problemas.join(u'\n');
    EXPECT_TRUE(todos.contains(Txt("tratador desconhecido: NaoExiste"))) << todos.toStdString();
    EXPECT_TRUE(todos.contains(Txt("linha 3: ajuste desconhecido: zz"))) << todos.toStdString();
    EXPECT_TRUE(todos.contains(Txt("linha 4:"))) << todos.toStdString();
    EXPECT_TRUE(todos.contains(Txt("linha 5: tabela repetida: a"))) << todos.toStdString();
    EXPECT_TRUE(todos.contains(Txt("o catálogo tem 2 tabelas, esperadas 137"))) << todos.toStdString();
}

// Every column an entry names must exist in its table as declared; a table
// whose declaration has not landed yet is only listed.  The columns below are
// named by the catalogue and absent from the tables as declared: at run time
// they are skipped with a log line.  The list may only shrink.
const char* const ColunasAusentesConhecidas[] = {
    "banco.LocalPagamentotop", "banco.LocalPagamentoleft", "banco.Vencimentotop", "banco.Vencimentoleft",
    "banco.DataEmissaotop", "banco.DataEmissaoleft", "banco.Documentotop", "banco.Documentoleft",
    "banco.Valortop", "banco.Valorleft", "banco.Instrucaotop", "banco.Instrucaoleft", "banco.ComplementoTop",
    "banco.Complementoleft", "banco.Atualizado",
    "situacao.descricao",  // the table's text column is `Situacao`
    "motivo.valor",
};

TEST(CatalogoCampos, EveryCatalogueColumnIsADeclaredColumnOfItsTable) {
    RegistraEsquemas();
    const CatalogoCampos& c = CatalogoCamposRegistro();
    QStringList faltam, pendentes;
    for (const EntradaCatalogo& e : c.entradas) {
        for (const QString& tabela : e.tabelas) {
            for (bool detalhe : {false, true}) {
                const GradeCatalogo& g = detalhe ? e.auxGen : e.tabGen;
                if (g.campos.empty() && g.criados.empty()) continue;
                const QString nome = detalhe && tabela == u"pesquisaper" ? Txt("pesquisaperdet") : tabela;
                const DeclaracaoTabela* d = BuscaDeclaracao(nome);
                if (!d) {
                    if (!pendentes.contains(nome)) pendentes << nome;
                    continue;
                }
                QSet<QString> colunas;
                for (const ColunaDeclarada& col : d->colunas) colunas.insert(col.nome.toLower());
                for (const CampoCriado& cr : g.criados)
                    if (cr.calculado) colunas.insert(cr.campo.toLower());
                    else if (!colunas.contains(cr.campo.toLower())) faltam << nome + u'.' + cr.campo + Txt(" (criado)");
                for (const CampoCatalogo& campo : g.campos)
                    if (!campo.campo.isEmpty() && !colunas.contains(campo.campo.toLower()))
                        faltam << nome + u'.' + campo.campo;
            }
        }
    }
    faltam.removeDuplicates();
    for (const char* conhecida : ColunasAusentesConhecidas) {
        EXPECT_TRUE(faltam.contains(Txt(conhecida))) << "já declarada, tire-a da lista: " << conhecida;
        faltam.removeAll(Txt(conhecida));
    }
    EXPECT_TRUE(faltam.isEmpty()) << "colunas do catálogo fora da tabela declarada:\n" << faltam.join(u'\n').toStdString();
    if (!pendentes.isEmpty())
        std::cout << "tabelas do catálogo ainda sem declaração: " << pendentes.join(Txt(", ")).toStdString() << "\n";
}

// The columns the save rules read, the cascades rewrite and the delete
// guards look up are declared columns of their tables (letter case aside);
// tables not declared yet are only listed.
TEST(CatalogoCampos, RulesCascadesAndGuardsNameDeclaredColumns) {
    RegistraEsquemas();
    const CatalogoCampos& c = CatalogoCamposRegistro();
    QStringList faltam, pendentes;
    auto confere = [&](const QString& tabela, const QString& colunas) {
        const DeclaracaoTabela* d = BuscaDeclaracao(tabela.toLower());
        if (!d) {
            if (!pendentes.contains(tabela)) pendentes << tabela;
            return;
        }
        QSet<QString> declaradas;
        for (const ColunaDeclarada& col : d->colunas) declaradas.insert(col.nome.toLower());
        for (const QString& col : colunas.split(u';'))
            if (!declaradas.contains(col.toLower())) faltam << tabela + u'.' + col;
    };
    auto alvo = [&](const QString& a) {
        const qsizetype p = a.indexOf(u'.');
        if (p > 0 && a.left(p) != u"detalhe") confere(a.left(p), a.mid(p + 1));
    };
    for (auto it = c.regras.constBegin(); it != c.regras.constEnd(); ++it) {
        for (const auto* lista : {&it->gravacao, &it->gravacaoDetalhe}) {
            // The survey's questions live in a table of their own.
            const QString tabela =
                lista == &it->gravacaoDetalhe && it.key() == u"pesquisaper" ? Txt("pesquisaperdet") : it.key();
            for (const RegraGravacao& r : *lista) {
                if (r.tipo == RegraGravacao::Tipo::Existe || r.tipo == RegraGravacao::Tipo::Unico) alvo(r.alvo);
                if (r.tipo != RegraGravacao::Tipo::Funcao) confere(tabela, r.coluna);
            }
        }
        for (const PassoCascata& p : it->cascata)
            if (p.tipo == PassoCascata::Tipo::Alvo) alvo(p.texto);
        for (const GuardaExclusao& g : it->guardas)
            if (g.funcao.isEmpty() && !g.sempre) alvo(g.alvo);
    }
    faltam.removeDuplicates();
    EXPECT_TRUE(faltam.isEmpty()) << "colunas das regras fora da tabela declarada:\n" << faltam.join(u'\n').toStdString();
    if (!pendentes.isEmpty())
        std::cout << "tabelas das regras ainda sem declaração: " << pendentes.join(Txt(", ")).toStdString() << "\n";
}

TEST(JanelaTabelas, DisplayModesOpenAndShowAsTheModeSays) {
    const struct {
        const char* modo;
        bool abre, modal;
    } casos[] = {{"", true, false}, {"M", true, true}, {"3", true, false}, {"0", false, true},
                 {"abc", false, true}, {"-2", false, true}};
    for (const auto& c : casos) {
        const ModoExibicao m = InterpretaModoExibicao(Txt(c.modo));
        EXPECT_EQ(m.abre, c.abre) << c.modo;
        EXPECT_EQ(m.modal, c.modal) << c.modo;
    }
    EXPECT_EQ(LegendaContagem(Txt("Versões"), 12), Txt(" Versões - 12 Registro(s)"));
    EXPECT_EQ(LegendaContagem(QString(), 0), Txt("  - 0 Registro(s)"));
}

TEST(JanelaTabelas, WindowWidthFollowsColumnsUpToTheScreenAndTheSpecialCases) {
    const struct {
        int soma;
        const char* conjunto;
        const char* tabela;
        int esperada;
    } casos[] = {
        {500, "TabGen", "cidade", 580},           // columns + 80
        {1366 - 110 + 1, "TabGen", "cidade", 1336},  // wider than the screen less 110: screen less 30
        {5000, "TabGen", "cidade", 1336},
        {100, "Saldo", "", 1229},                 // 90 % whatever the columns
        {9000, "SindicatoLicitacao", "", 1229},
        {100, "SindicatoHomologacao", "", 1229},
        {900, "TabGen", "envelope", 705},         // the toolbar up to the number button + 5
    };
    for (const auto& c : casos)
        EXPECT_EQ(LarguraJanelaTabelas(1366, c.soma, Txt(c.conjunto), Txt(c.tabela), 700), c.esperada) << c.soma;
}

TEST(JanelaTabelas, ComplementaryPageRowsWidthsAndHeight) {
    auto larguras = [](const QString& campo) { return campo == u"b" ? 10 : 30; };
    auto calcula = [&](std::initializer_list<std::pair<int, const char*>> escolhidos, int painel = 751) {
        CamposComplementaresSlots s;
        for (const auto& [slot, nome] : escolhidos) s[slot] = Txt(nome);
        return CalculaPaginaComplementar(s, larguras, painel, 47, 600);
    };
    // Two columns of widths 30 and 10 on 751 pixels: 375 and 125, at 10 and 395.
    LayoutComplemento r = calcula({{0, "a"}, {1, "b"}});
    ASSERT_EQ(r.itens.size(), 2u);
    EXPECT_EQ(r.itens[0].largura, 375);
    EXPECT_EQ(r.itens[1].largura, 125);
    EXPECT_EQ(r.itens[0].esquerda, 10);
    EXPECT_EQ(r.itens[1].esquerda, 395);
    // Slots 0, 1 and 11: rows 1 and 2, the page control 3 × 47.
    r = calcula({{0, "a"}, {1, "b"}, {11, "a"}});
    EXPECT_TRUE(r.linhas[0] && r.linhas[1] && !r.linhas[2]);
    EXPECT_EQ(r.alturaPg, 141);
    // Slots 20 and 30 are never laid out.
    r = calcula({{0, "a"}, {20, "a"}, {30, "b"}});
    for (const ItemComplemento& i : r.itens) EXPECT_TRUE(i.slot != 20 && i.slot != 30);
    EXPECT_EQ(r.alturaPg, 94);
    // A row whose first slot is empty stays hidden.
    r = calcula({{12, "a"}, {13, "b"}});
    EXPECT_FALSE(r.pagina);
    EXPECT_TRUE(r.itens.empty());
    // No slot: no page, 30 % of the window.
    r = calcula({});
    EXPECT_FALSE(r.pagina);
    EXPECT_EQ(r.alturaPg, 180);
    // Row 5 shown: six rows high.
    r = calcula({{41, "a"}});
    EXPECT_EQ(r.alturaPg, 282);
    // One column takes width / (width + 10) of the panel.
    r = calcula({{0, "a"}}, 400);
    EXPECT_EQ(r.itens[0].largura, 300);
}

TEST(CatalogoCampos, ExtraCardNetworksSplitAtEverySemicolon) {
    const struct {
        const char* texto;
        QStringList redes;
    } casos[] = {
        {"", {}},
        {"  ", {}},
        {"sodexo; ticket", {Txt("SODEXO"), Txt("TICKET")}},
        {"a;;b", {Txt("A"), QString(), Txt("B")}},
        {" elo ", {Txt("ELO")}},
        {"elo;", {Txt("ELO")}},
    };
    for (const auto& c : casos) EXPECT_EQ(TTabela::RedesCartaoExtras(Txt(c.texto)), c.redes) << c.texto;
}

// A filter page's fields name declared columns of the table it filters: a
// search on a column the table lacks is a server error, not a filter.  A
// field without a column filters nothing; tables not declared yet are only
// listed.
TEST(CatalogoCampos, FilterPagesNameDeclaredColumnsOfTheirTables) {
    RegistraEsquemas();
    QStringList faltam, pendentes;
    for (const PaginaFiltroTabela& p : PaginasFiltro()) {
        const DeclaracaoTabela* d = BuscaDeclaracao(p.tabela.toLower());
        if (!d) {
            pendentes << p.tabela;
            continue;
        }
        QSet<QString> colunas;
        for (const ColunaDeclarada& col : d->colunas) colunas.insert(col.nome.toLower());
        for (const CampoFiltro& f : p.campos)
            if (!f.marca() && !f.coluna.isEmpty() && !colunas.contains(f.coluna.toLower())) faltam << p.tabela + u'.' + f.coluna + Txt(" (") + f.componente + u')';
    }
    EXPECT_TRUE(faltam.isEmpty()) << "colunas de filtro fora da tabela declarada:\n" << faltam.join(u'\n').toStdString();
    if (!pendentes.isEmpty())
        std::cout << "páginas de filtro de tabelas ainda sem declaração: " << pendentes.join(Txt(", ")).toStdString() << "\n";
}
