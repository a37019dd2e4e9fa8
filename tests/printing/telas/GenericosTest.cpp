// The generic listings: which columns, headings and totals show, where they
// stand on the prepared pages, and the row colours.

#include "core/Proceda.h"
#include "platform/db/Consulta.h"
#include "platform/report/Paginas.h"
#include "printing/Listagens.h"
#include "printing/telas/ColunasListagem.h"
#include "printing/telas/Genericos.h"
#include "support/AmbienteBanco.h"
#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

namespace {

// Builds the generic listings over a three-row venda table and checks the prepared pages piece by
// piece, looking pieces up by page and name. A test fills in a listing's headings, fields and
// totals, calls relatorio.prepara(), and reads back the position, text or colour of what came out;
// a piece that did not print comes back as an empty optional. SetUp opens the query the listings
// read, so the tests leave early when preparado() is false. The local option list and
// AlternanciaGenerico01 live outside the listings, so tests that depend on them set them first.
class Genericos : public AmbienteBanco {
protected:
    Genericos() : AmbienteBanco(QStringLiteral("zgn")) {}
    void SetUp() override {
        AmbienteBanco::SetUp();
        // A return inside the base SetUp does not end this one, so the state is tested again
        // before the database is used; consulta_ then stays null.
        if (!preparado())
            return;
        banco().executa(QStringLiteral("create table venda (recno int primary key, cliente varchar(30), "
                                       "total decimal(12,3), data date, grupo varchar(5))"));
        // The totals checked below come from these amounts: 1234.5 + 10 gives 1244.5 for group A,
        // and the 20 of group B brings the whole to 1264.5.
        banco().executa(QStringLiteral("insert into venda values (1,'Ana',1234.5,'2024-03-05','A'),"
                                       "(2,'Bia',10,'2024-03-06','A'),(3,'Caio',20,'2024-03-07','B')"));
        consulta_ = std::make_unique<Consulta>(&rede());
        consulta_->setSql(QStringLiteral("select * from venda order by recno"));
        ASSERT_TRUE(consulta_->abre());
    }
    // The listings take this as a raw pointer. The fixture owns it, so it outlives them, as they
    // are locals of the tests.
    std::unique_ptr<Consulta> consulta_;
};

// Left edge of the first column, in the units of the prepared pages; the expected column positions
// are counted from it.
double Margem() { return PaginasPreparadas::px(8.0); }

// The columns are given widths but no positions, so the left edges checked here come from the
// packing alone.
TEST_F(Genericos, ColumnsPackFromTheLeftUnderTheirHeadingsAndFormatTheirValues) {
    if (!preparado())
        return;
    TGenerico01 g;
    g.setConsulta(consulta_.get());
    g.TituloPrincipal().texto = QStringLiteral("Vendas");
    g.Lb(1).texto = QStringLiteral("Cliente");
    g.Lb(1).area.setWidth(120);
    g.Hint(1) = QStringLiteral("cliente");
    g.Lb(2).texto = QStringLiteral("Data");
    g.Lb(2).area.setWidth(80);
    g.Hint(2) = QStringLiteral("data");
    // The date format is given by field name through Origem, while column 3 carries its own in
    // HelpKeyword; the two ways are checked below as 05/03/24 and 1.234,50.
    g.Origem[QStringLiteral("data")] = QStringLiteral("DD/MM/AA");
    g.Lb(3).texto = QStringLiteral("Total");
    g.Lb(3).area.setWidth(90);
    g.Hint(3) = QStringLiteral("total");
    g.HelpKeyword(3) = QStringLiteral("#,##0.00");
    const auto p = g.relatorio.prepara();
    ASSERT_EQ(p->total(), 1);

    // Without a third title the heading band is 80 pixels: the headings follow it.
    EXPECT_FALSE(p->peca(1, QStringLiteral("TituloTerciario")).has_value());
    const std::optional<PecaPagina> lb1 = p->peca(1, QStringLiteral("Lb01"));
    ASSERT_TRUE(lb1.has_value());
    EXPECT_NEAR(lb1->area.top(), PaginasPreparadas::px(5.0) + 80 + 3, 0.01);
    // Each column starts at the previous edge plus the previous width plus 4: 120 + 4 = 124, then
    // 80 + 4 = 84 more.
    const double esquerdas[] = {Margem(), Margem() + 124, Margem() + 124 + 84};
    for (int i = 1; i <= 3; ++i) {
        // The number is padded to two digits, so 1 gives Db01, the form the piece names take.
        const QString db = QStringLiteral("Db%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString lb = QStringLiteral("Lb%1").arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_NEAR(p->peca(1, db)->area.left(), esquerdas[i - 1], 0.01) << i;
        EXPECT_NEAR(p->peca(1, lb)->area.left(), esquerdas[i - 1], 0.01) << i;
    }
    // Separators stand between columns, so three columns still have the one numbered 2.
    EXPECT_TRUE(p->peca(1, QStringLiteral("Sh02")).has_value());
    EXPECT_FALSE(p->peca(1, QStringLiteral("Sh03")).has_value()) << "no separator after the last column";
    EXPECT_FALSE(p->peca(1, QStringLiteral("Shd03")).has_value());
    EXPECT_FALSE(p->peca(1, QStringLiteral("Db04")).has_value());
    EXPECT_FALSE(p->peca(1, QStringLiteral("Lb04")).has_value());
    const QStringList t = p->textos(1);
    EXPECT_TRUE(t.contains(QStringLiteral("05/03/24")));
    EXPECT_TRUE(t.contains(QStringLiteral("1.234,50")));
    // The bitwise test looks at the centring flag alone, whatever vertical flags go with it.
    EXPECT_TRUE(p->peca(1, QStringLiteral("Db02"))->alinhamento & Qt::AlignHCenter);
    // Components left unfilled must not print their own names as text.
    EXPECT_FALSE(t.contains(QStringLiteral("Lb05")));
    EXPECT_FALSE(t.contains(QStringLiteral("SomaLabel1")));

    // With a third title the heading band keeps its 96 pixels.
    g.TituloTerciario().texto = QStringLiteral("Março");
    // Dropping the prepared pages makes the next prepara() lay the bands out with the new title:
    // 96 in place of 80, so the headings stand 16 lower. The earlier p is not read after this.
    g.relatorio.descarta();
    EXPECT_NEAR(g.relatorio.prepara()->peca(1, QStringLiteral("Lb01"))->area.top(), PaginasPreparadas::px(5.0) + 96 + 3,
                0.01);
}

// The listings of custom paper take A4 when the network option "usarpapela4"
// of the configuration editor is on; a per-machine row of the name decides
// nothing.
TEST_F(Genericos, CustomPaperListingsTakeA4ByTheNetworkOption) {
    if (!preparado())
        return;
    banco().executa(QStringLiteral("create table cfblob (recno int auto_increment primary key, nome varchar(100),"
                                   " status varchar(1))"));
    struct Caso {
        const char* quem;
        const char* rede;  // the network row's status, or none
        bool local;        // the workstation's list holds the name
        bool a4;
    } casos[] = {
        {"network option on", "T", false, true},
        {"network option off", "F", false, false},
        {"only a per-machine row on", nullptr, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quem);
        // Cleared for each case, or the row of the case before would still decide the paper.
        banco().executa(QStringLiteral("delete from cfblob"));
        if (c.rede)
            banco().executa(QStringLiteral("insert into cfblob (nome,status) values ('usarpapela4','%1')")
                                .arg(QLatin1String(c.rede)));
        // The list is replaced and not added to, so no name from an earlier case stays in it.
        proceda().ListaConfigLocal = c.local ? QStringList{QStringLiteral("usarpapela4")} : QStringList{};
        // Constructed inside the loop, after the option is in place. The paper is read without
        // calling prepara(), so it must be settled before pages are made.
        TGenerico01 um;
        TGenerico02 dois;
        EXPECT_EQ(um.relatorio.papelPersonalizado(), !c.a4);
        EXPECT_EQ(dois.relatorio.papelPersonalizado(), !c.a4);
    }
}

TEST_F(Genericos, TotalsAndTheirLabelsShowOnlyWhenFilled) {
    if (!preparado())
        return;
    // A label counts as unfilled when it still holds its own name or only blanks; real text makes
    // it print.
    struct Caso { QString rotulo; bool visivel; } casos[] = {
        {QStringLiteral("SomaLabel1"), false}, {QStringLiteral("  "), false}, {QStringLiteral("Total:"), true}};
    for (const Caso& c : casos) {
        TGenerico01 g;
        g.setConsulta(consulta_.get());
        g.Hint(1) = QStringLiteral("cliente");
        g.Soma(1).campo = QStringLiteral("total");
        g.SomaLabel(1).texto = c.rotulo;
        const auto p = g.relatorio.prepara();
        EXPECT_EQ(p->peca(1, QStringLiteral("SomaLabel1")).has_value(), c.visivel) << c.rotulo.toStdString();
        // The total itself shows in the three cases: its field decides, not its label. Soma2 has
        // no field and stays out.
        ASSERT_TRUE(p->peca(1, QStringLiteral("Soma1")).has_value());
        // No format is given, yet the sum of the three rows prints with two decimals although the
        // column stores three.
        EXPECT_EQ(p->peca(1, QStringLiteral("Soma1"))->texto, QStringLiteral("1.264,50"));
        EXPECT_FALSE(p->peca(1, QStringLiteral("Soma2")).has_value());
    }
}

TEST_F(Genericos, ColumnsFromATablePrintTheirFieldAndFormatInFilledAndBoundPositions) {
    if (!preparado())
        return;
    // Columns 4 and 5 are filled by the layout, 6 and 7 printed from their
    // field: the same amount reads the same in either kind, and no column
    // past the filled ones prints empty.
    TGenerico01 g;
    g.setConsulta(consulta_.get());
    // Each entry gives heading, width and field, and optionally a format. An entry's place in the
    // list is its column number, so the second Total lands in column 6.
    DefineColunasListagem(g, {{"Cliente", 100, "cliente"},
                              {"Grupo", 40, "grupo"},
                              {"Nº", 30, "recno"},
                              {"Total", 80, "total", "#,##0.00"},
                              {"Nome", 80, "cliente"},
                              {"Total lançado", 90, "total", "#,##0.00"},
                              {"Turma", 40, "grupo"}});
    const auto p = g.relatorio.prepara();
    // A missing piece reads as "(none)", so the comparison fails with a message instead of
    // dereferencing an empty optional.
    const auto texto = [&p](const char* nome) {
        const auto x = p->peca(1, QString::fromLatin1(nome));
        return x ? x->texto : QStringLiteral("(none)");
    };
    EXPECT_EQ(texto("Lb06"), QStringLiteral("Total lançado"));
    // Db01 prints once for each row; peca() gives the one of the first row, which is recno 1.
    EXPECT_EQ(texto("Db01"), QStringLiteral("Ana"));
    EXPECT_EQ(texto("Db04"), QStringLiteral("1.234,50"));
    EXPECT_EQ(texto("Db05"), QStringLiteral("Ana"));
    EXPECT_EQ(texto("Db06"), QStringLiteral("1.234,50"));
    EXPECT_EQ(texto("Db07"), QStringLiteral("A"));
    // Packed from the left in the table's order, each data under its heading.
    EXPECT_LT(p->peca(1, QStringLiteral("Lb06"))->area.left(), p->peca(1, QStringLiteral("Lb07"))->area.left());
    EXPECT_NEAR(p->peca(1, QStringLiteral("Db06"))->area.left(), p->peca(1, QStringLiteral("Lb06"))->area.left(), 0.01);
}

TEST_F(Genericos, Generico05LeavesColumnsMarkedXxAndDatesOfColumn12InFull) {
    if (!preparado())
        return;
    TGenerico05 g;
    g.setConsulta(consulta_.get());
    g.Db(1).campo = QStringLiteral("recno");
    // The mark "xx" keeps the layout from filling the column, so the text written to Db(3) below
    // must reach the page.
    g.Hint(3) = QStringLiteral("xx");
    g.Db(3).texto = QStringLiteral("escrito pela tela");
    g.Hint(12) = QStringLiteral("data");
    // The short year is asked for on purpose: column 12 must ignore it and print 05/03/2024.
    g.HelpKeyword(12) = QStringLiteral("DD/MM/AA");
    const auto p = g.relatorio.prepara();
    // A4 lying on its side, width before height.
    EXPECT_EQ(p->paginas.front().papel, QSizeF(297, 210));
    EXPECT_EQ(p->peca(1, QStringLiteral("Db03"))->texto, QStringLiteral("escrito pela tela"));
    EXPECT_EQ(p->peca(1, QStringLiteral("Db12"))->texto, QStringLiteral("05/03/2024"));
}

TEST_F(Genericos, RowColoursContinueAcrossListingsOfTheSameForm) {
    if (!preparado())
        return;
    proceda().ListaConfigLocal << QStringLiteral("imprimeamarelo");
    // The alternation outlives a listing, so it is reset here to make the first row's colour
    // predictable.
    AlternanciaGenerico01 = {};
    // Each call builds a new listing, so a colour carried from one call to the next can only come
    // from the shared state.
    const auto cores = [this] {
        TGenerico01 g;
        g.setConsulta(consulta_.get());
        g.Hint(1) = QStringLiteral("cliente");
        QStringList c;
        for (const PecaPagina& x : g.relatorio.prepara()->pecas(1))
            if (x.tipo == PecaPagina::Tipo::Fundo && x.nome == u"BandaDados")
                c << x.fundo.name();
        return c;
    };
    EXPECT_EQ(cores(), (QStringList{QStringLiteral("#ffffff"), QStringLiteral("#ffffdf"), QStringLiteral("#ffffff")}));
    // Three rows end on white, so the next listing opens with yellow.
    EXPECT_EQ(cores().first(), QStringLiteral("#ffffdf")) << "the second listing goes on where the first stopped";
    proceda().ListaConfigLocal.removeAll(QStringLiteral("imprimeamarelo"));
    EXPECT_TRUE(cores().isEmpty()) << "option off: no colouring";
}

TEST_F(Genericos, Generico02PrintsGroupsAndAMasterWithoutDetailsAsItsGroupLineOnly) {
    if (!preparado())
        return;
    banco().executa(QStringLiteral("create table grupo (codigo varchar(5), nome varchar(20))"));
    banco().executa(QStringLiteral("insert into grupo values ('A','Grupo A'),('B','Grupo B'),('C','Vazio')"));
    // Declared before g, so it is destroyed after the listing that points to it.
    Consulta mestre(&rede());
    mestre.setSql(QStringLiteral("select * from grupo order by codigo"));
    ASSERT_TRUE(mestre.abre());
    TGenerico02 g;
    g.setConsulta(&mestre);
    // Links the master's codigo to the detail's grupo; the detail rows under a master line are
    // those where the two match.
    g.setDetalhe(consulta_.get(), QStringLiteral("codigo"), QStringLiteral("grupo"));
    g.MasterDb().campo = QStringLiteral("nome");
    g.Lb(1).texto = QStringLiteral("Cliente");
    g.Db(1).campo = QStringLiteral("cliente");
    g.SomaParcial(1).campo = QStringLiteral("total");
    const auto p = g.relatorio.prepara();
    const QStringList t = p->textos(1);
    // Gives the texts after the first occurrence of a. If it is missing, indexOf returns -1 and
    // the whole list comes back, headings included, so the negative checks below fail instead of
    // passing by accident.
    const auto depois = [&](const QString& a) { return t.mid(t.indexOf(a) + 1); };
    // Group A in page order: column heading, its two customers, the subtotal 1234.5 + 10, then the
    // label that opens the next group.
    EXPECT_EQ(depois(QStringLiteral("Grupo A")).mid(0, 5),
              (QStringList{QStringLiteral("Cliente"), QStringLiteral("Ana"), QStringLiteral("Bia"),
                           QStringLiteral("1.244,50"), QStringLiteral("Grupo:")}));
    // Group C has no sales, so neither a column heading nor a zero subtotal may follow its line.
    EXPECT_FALSE(depois(QStringLiteral("Vazio")).contains(QStringLiteral("Cliente")));
    EXPECT_FALSE(depois(QStringLiteral("Vazio")).contains(QStringLiteral("0,00")));
}

}  // namespace
