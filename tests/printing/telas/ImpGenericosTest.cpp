// The column listings with separators: which columns, separators and totals
// show, where they stand on the prepared pages, the row colours and the
// pages of an empty listing.

#include "core/Proceda.h"
#include "platform/db/Consulta.h"
#include "platform/report/Paginas.h"
#include "printing/Listagens.h"
#include "printing/telas/Genericos.h"
#include "support/AmbienteBanco.h"
#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

namespace {

// Prepares the column listings with separators over small item and grupo tables, then counts
// pieces by name and searches the joined page texts. The fixture opens and owns the queries; a
// test binds them by raw pointer, sets fields and headings, and calls relatorio.prepara(). The
// listings range from a plain one to master and detail pairs, and are also run over queries
// without rows. Row colours depend on AlternanciaImpGenerico01 and the local option list, both
// shared between listings, so the order of runs matters in that test.
class ImpGenericos : public AmbienteBanco {
protected:
    ImpGenericos() : AmbienteBanco(QStringLiteral("zig")) {}
    void SetUp() override {
        AmbienteBanco::SetUp();
        if (!preparado()) return;
        // Several statements go in one call. The items add up to 10 + 7.5 + 2.25 = 19.75 and
        // belong to group A, leaving B without details; outro has a field name that item lacks,
        // which tells the two data sets apart.
        banco().executa(QStringLiteral("create table grupo (codigo varchar(5), nome varchar(30));"
                                       "insert into grupo values ('A','ALIMENTOS'),('B','BEBIDAS');"
                                       "create table item (recno int primary key, grupo varchar(5), nome varchar(30), valor decimal(12,2));"
                                       "insert into item values (1,'A','ARROZ',10),(2,'A','FEIJAO',7.5),(3,'A','MILHO',2.25);"
                                       "create table outro (apelido varchar(30)); insert into outro values ('SEGUNDO CONJUNTO')"));
        itens_ = abre(QStringLiteral("select * from item order by recno"));
        grupos_ = abre(QStringLiteral("select * from grupo order by codigo"));
        outro_ = abre(QStringLiteral("select * from outro"));
    }
    // Opens a query and hands it to the caller. The check is EXPECT because the ASSERT macros
    // return without a value and do not compile in a function that returns one.
    std::unique_ptr<Consulta> abre(const QString& sql) {
        auto c = std::make_unique<Consulta>(&rede());
        c->setSql(sql);
        EXPECT_TRUE(c->abre());
        return c;
    }
    // Counts the pieces of a name over the whole run, so a piece of the data band counts once for
    // each row printed.
    static int quantas(const PaginasPreparadas& p, const QString& nome) {
        int n = 0;
        for (int pg = 1; pg <= p.total(); ++pg)
            for (const PecaPagina& x : p.pecas(pg)) n += x.nome == nome;
        return n;
    }
    // Joins the texts of the pages in order, for searches that do not care where a text stands.
    static QString textos(const PaginasPreparadas& p) {
        QStringList t;
        for (int pg = 1; pg <= p.total(); ++pg) t << p.textos(pg);
        return t.join(u' ');
    }
    std::unique_ptr<Consulta> itens_, grupos_, outro_;
};

TEST_F(ImpGenericos, ColumnsFollowTheirHeadingsAndUnnamedOnesHideWithTheirSeparators) {
    if (!preparado()) return;
    TImpGenerico01 g;
    g.setConsulta(itens_.get());
    g.TituloPrincipal().texto = QStringLiteral("Itens");
    g.Lb(1).texto = QStringLiteral("Nome");
    g.Db(1).campo = QStringLiteral("nome");
    g.Lb(2).texto = QStringLiteral("Vazia");  // no field: hidden
    g.Lb(3).texto = QStringLiteral("Padrão");
    g.Db(3).campo = QStringLiteral("Db03");    // its own name: hidden
    g.Lb(4).texto = QStringLiteral("Valor");
    // The heading alone is moved and sized; moveLeft keeps the width and setWidth keeps the left
    // edge. Db04 must take both values from it.
    g.Lb(4).area.moveLeft(357);
    g.Lb(4).area.setWidth(86);
    g.Db(4).campo = QStringLiteral("valor");
    const auto p = g.relatorio.prepara();
    ASSERT_EQ(p->total(), 1);
    // Piece positions include the page margin, which is taken off to compare them with the
    // heading's own coordinates.
    const double esquerda = PaginasPreparadas::px(5.0);
    const auto db4 = p->peca(1, QStringLiteral("Db04"));
    ASSERT_TRUE(db4);
    EXPECT_NEAR(db4->area.left() - esquerda, 357, 0.01);
    EXPECT_NEAR(db4->area.width(), 86, 0.01);
    const auto sh3 = p->peca(1, QStringLiteral("Sh03"));
    ASSERT_TRUE(sh3);
    // The separator stands 5 before the heading that follows it: 357 - 5 = 352.
    EXPECT_NEAR(sh3->area.left() - esquerda, 352, 0.01);
    // The first separator stands before the second heading even when it is hidden.
    const auto sh1 = p->peca(1, QStringLiteral("Sh01"));
    ASSERT_TRUE(sh1);
    // The second heading starts at 68 by default, which puts this separator at 63.
    EXPECT_NEAR(sh1->area.left() - esquerda, 68 - 5, 0.01);
    // Columns 2 and 3 go with their headings, and 2 also with its separators. Sh04 would follow
    // the last shown column, so it is absent too.
    for (const char* n : {"Lb02", "Lb03", "Db02", "Db03", "Sh02", "Shd02", "Sh04"})
        EXPECT_EQ(quantas(*p, QLatin1String(n)), 0) << n;
    EXPECT_EQ(quantas(*p, QStringLiteral("Db01")), 3);
    // The separator in the data band repeats with the rows, three here.
    EXPECT_EQ(quantas(*p, QStringLiteral("Shd03")), 3);
    const QString t = textos(*p);
    for (const char* s : {"Itens", "Nome", "Valor", "ARROZ", "7,5", "Página:", "Versão:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << " " << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Vazia")));
    EXPECT_FALSE(t.contains(QStringLiteral("Padrão")));
    // No totals: no summary band.
    EXPECT_FALSE(t.contains(QStringLiteral("Total....:")));

    // The third column keeps a data set of its own; the others are rebound.
    TImpGenerico01 h;
    h.setConsulta(itens_.get());
    h.Db(1).campo = QStringLiteral("nome");
    // Set on purpose to the wrong data set: the listing must bind column 1 back to its own query,
    // or the item names would not print.
    h.Db(1).consulta = outro_.get();
    h.Db(3).campo = QStringLiteral("apelido");
    h.Db(3).consulta = outro_.get();
    const QString th = textos(*h.relatorio.prepara());
    // The one row of outro repeats beside each of the three items, as the listing advances through
    // its own query.
    EXPECT_EQ(th.count(QStringLiteral("SEGUNDO CONJUNTO")), 3) << th.toStdString();
    EXPECT_TRUE(th.contains(QStringLiteral("FEIJAO")));
}

TEST_F(ImpGenericos, TheSummaryFollowsTheFirstTotal) {
    if (!preparado()) return;
    // Four combinations of the two totals, with the summary expected when the first is filled. A
    // second total alone prints nothing.
    struct Caso {
        const char* nome;
        bool soma1, soma2;
        bool sumario;
    } casos[] = {{"nenhuma", false, false, false}, {"só a segunda", false, true, false}, {"a primeira", true, false, true},
                 {"as duas", true, true, true}};
    for (const Caso& k : casos) {
        TImpGenerico01 g;
        g.setConsulta(itens_.get());
        g.Db(1).campo = QStringLiteral("nome");
        if (k.soma1) g.Soma(1).campo = QStringLiteral("valor");
        if (k.soma2) g.Soma(2).campo = QStringLiteral("valor");
        const auto p = g.relatorio.prepara();
        EXPECT_EQ(quantas(*p, QStringLiteral("Soma1")), k.sumario ? 1 : 0) << k.nome;
        // The second total needs both its own field and the summary band that the first one
        // brings.
        EXPECT_EQ(quantas(*p, QStringLiteral("Soma2")), k.sumario && k.soma2 ? 1 : 0) << k.nome;
        EXPECT_EQ(textos(*p).contains(QStringLiteral("Total....:")), k.sumario) << k.nome;
        if (k.sumario) EXPECT_TRUE(textos(*p).contains(QStringLiteral("19,75"))) << k.nome << textos(*p).toStdString();
    }
}

TEST_F(ImpGenericos, RowsAlternateAcrossListingsOnlyWithTheYellowOption) {
    if (!preparado()) return;
    // Starts the shared alternation from its initial state, whatever ran before.
    AlternanciaImpGenerico01 = {};
    const auto cores = [this] {
        TImpGenerico01 g;
        g.setConsulta(itens_.get());
        g.Db(1).campo = QStringLiteral("nome");
        QStringList c;
        // The band's own handler is kept and called first, since it sets the background that is
        // read right after. It is called without a test, so the band must already have one.
        const auto antes = g.relatorio.banda(u"BandaDados")->antesImprimir;
        g.relatorio.banda(u"BandaDados")->antesImprimir = [&](BandaRelatorio& b) {
            antes(b);
            // An invalid colour means that the row was left unpainted; it is noted as "-".
            c << (b.fundo.isValid() ? b.fundo.name() : QStringLiteral("-"));
        };
        g.relatorio.prepara();
        return c;
    };
    proceda().ListaConfigLocal.removeAll(QStringLiteral("imprimeamarelo"));
    // A run without the option must not move the alternation either: three rows would flip it, and
    // the next run would open with yellow.
    EXPECT_EQ(cores(), (QStringList{"-", "-", "-"}));
    proceda().ListaConfigLocal << QStringLiteral("imprimeamarelo");
    EXPECT_EQ(cores(), (QStringList{"#ffffff", "#ffffdf", "#ffffff"}));
    // The second listing goes on where the first stopped.
    EXPECT_EQ(cores(), (QStringList{"#ffffdf", "#ffffff", "#ffffdf"}));
}

TEST_F(ImpGenericos, EmptyListingsAndMastersWithoutDetails) {
    if (!preparado()) return;
    // A condition that is false for all rows gives a result with its columns but no rows.
    auto vazio = abre(QStringLiteral("select * from item where 1=0"));
    {
        TImpGenerico03 g;
        g.setConsulta(vazio.get());
        g.Db(1).campo = QStringLiteral("nome");
        // This form prepares no page at all without rows, unlike TImpGenerico01 below, which still
        // prints its heading page.
        EXPECT_EQ(g.relatorio.prepara()->total(), 0);
        TImpGenerico03 cheio;
        cheio.setConsulta(itens_.get());
        cheio.Lb(1).texto = QStringLiteral("Produto:");
        cheio.Db(1).campo = QStringLiteral("nome");
        const auto p = cheio.relatorio.prepara();
        EXPECT_EQ(p->total(), 1);
        EXPECT_EQ(quantas(*p, QStringLiteral("Db01")), 3);
        EXPECT_EQ(quantas(*p, QStringLiteral("Lb02")), 0);
        const auto linha = p->peca(1, QStringLiteral("QrLinha"));
        ASSERT_TRUE(linha);
    }
    TImpGenerico01 g1;
    g1.setConsulta(vazio.get());
    g1.TituloPrincipal().texto = QStringLiteral("Vazia");
    EXPECT_EQ(g1.relatorio.prepara()->total(), 1);
    // Reads the pages that the prepara() call above has just made.
    EXPECT_TRUE(textos(*g1.relatorio.preparadas()).contains(QStringLiteral("Vazia")));

    // Group B has no items: its line prints, no rows and no subtotal under it.
    for (int forma : {2, 4}) {
        std::unique_ptr<TImpGenerico> g;
        if (forma == 2) {
            // The typed pointer serves the setup of this form; ownership then passes to g, through
            // which the shared columns are filled.
            auto* d = new TImpGenerico02;
            d->setConsulta(grupos_.get());
            d->MasterDb().campo = QStringLiteral("nome");
            d->setDetalhe(itens_.get(), QStringLiteral("codigo"), QStringLiteral("grupo"));
            d->componente(QStringLiteral("DbSubTotal1")).campo = QStringLiteral("valor");
            g.reset(d);
        } else {
            auto* d = new TImpGenerico04;
            d->setConsulta(grupos_.get());
            // Here the master's field is reached by component name.
            d->componente(QStringLiteral("MDb01")).campo = QStringLiteral("nome");
            d->setDetalhe(itens_.get(), QStringLiteral("codigo"), QStringLiteral("grupo"));
            g.reset(d);
        }
        g->Lb(1).texto = QStringLiteral("Produto");
        g->Db(1).campo = QStringLiteral("nome");
        g->Lb(2).texto = QStringLiteral("Valor");
        g->Db(2).campo = QStringLiteral("valor");
        const auto p = g->relatorio.prepara();
        const QString t = textos(*p);
        EXPECT_TRUE(t.contains(QStringLiteral("ALIMENTOS")) && t.contains(QStringLiteral("BEBIDAS"))) << forma << t.toStdString();
        // The three items print once, under their own group, and not again under B.
        EXPECT_EQ(quantas(*p, QStringLiteral("Db01")), 3) << forma;
        if (forma == 2) {
            // One subtotal for two groups: 19,75 under the first and none under the empty one.
            EXPECT_EQ(quantas(*p, QStringLiteral("DbSubTotal1")), 1) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("19,75"))) << t.toStdString();
        }
        // Over no master rows the heading page alone.
        auto semGrupos = abre(QStringLiteral("select * from grupo where 1=0"));
        g->setConsulta(semGrupos.get());
        // The pages of the earlier run are dropped so that the next prepara() reads the new master
        // query.
        g->relatorio.descarta();
        EXPECT_EQ(g->relatorio.prepara()->total(), 1) << forma;
    }
}

}  // namespace
