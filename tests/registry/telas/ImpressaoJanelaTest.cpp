// The print button of the registration window on the test server: the
// listing chosen by table or dataset, the scratch lines of the small tables,
// the kit prices, the Sintegra totals from the server and the listing types
// panel.  The listing is captured instead of shown.

#include "support/ImprimeQString.h"
#include "support/SqlTeste.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "platform/db/ModeloConsulta.h"
#include "printing/telas/Genericos.h"
#include "printing/telas/NotaServico.h"
#include "registry/ListagensTabelas.h"
#include "registry/telas/TabelasAdmin.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

QString P(const char* t) { return QString::fromUtf8(t); }

// Holds what the print tests share: the scratch table imptab, a way to open the window on a table
// or on a named dataset, and the capture of the listing that the print button produces.
class ImpressaoJanela : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        // The listings write their lines into this table, and the tests read them back from it.
        // The numeric columns keep four decimals, which is why prices come back as 8.0000.
        banco().executa(P("create table imptab (Recno int auto_increment primary key, CustoSecundario1 varchar(35), "
                          "CustoSecundario2 varchar(35), CustoSecundario3 varchar(35), CustoSecundario4 varchar(35), "
                          "varstring1 varchar(60), varstring2 varchar(60), varstring3 varchar(60), varstring4 varchar(60), "
                          "Vardouble1 double(16,4), Vardouble2 double(16,4), Vardouble3 double(16,4), "
                          "Vardouble4 double(16,4))"));
    }
    // With no conjunto the statement goes to TabGen and the table's name is passed along. With
    // one, the named dataset gets the statement and the table name stays empty, which is the other
    // way the window is opened.
    std::unique_ptr<TTabelasAdmin> janela(const QString& sql, const QString& tabela, const QString& conjunto = QString()) {
        auto w = std::make_unique<TTabelasAdmin>();
        w->Geral();
        Consulta* q = &w->Tabela().TabGen;
        if (!conjunto.isEmpty()) q = w->Tabela().conjunto(conjunto);
        q->setSql(sql);
        w->DefineTabela(q, P("Tabela de ") + tabela, QString(), QString(), false, QString(),
                        conjunto.isEmpty() ? tabela : QString());
        // Takes the place of showing the listing. The fixture becomes its owner, and a second
        // print frees the first listing, so a pointer kept from before is no longer valid. The
        // lambda holds the fixture's address, so the window must not outlive it; in these tests
        // the window is a local and goes first.
        w->executaListagem = [this](FormRelatorio* f) { listagem_.reset(f); };
        return w;
    }
    // One text for each scratch line, in the order written. concat_ws leaves nulls out but keeps
    // empty texts, so a result such as "G9|||" also tells that the unused cells were stored empty
    // and not null.
    QStringList imptab(const char* colunas = "concat_ws('|',custosecundario1,custosecundario2,custosecundario3,"
                                              "custosecundario4)") {
        return banco().consulta(P("select ") + P(colunas) + P(" from imptab order by recno"));
    }
    // Null has two meanings here: nothing was captured, or the captured listing is of another
    // class than TGenerico.
    TGenerico* listagem() { return dynamic_cast<TGenerico*>(listagem_.get()); }
    // The last listing captured. A test that expects no listing after an earlier print has to
    // reset it first.
    std::unique_ptr<FormRelatorio> listagem_;
};

}  // namespace

// Needs no server: the layout and price functions are called directly on values.
TEST(ListagensTabelas, FourAndTwoToALineAndKitPrices) {
    QStringList nove;
    for (int i = 1; i <= 9; ++i) nove << QString::number(i);
    // Nine texts at four to a line make three lines of 4, 4 and 1. The last line holds "9" in its
    // first cell and is filled up with empty ones.
    const auto q = LinhasQuatroPorLinha(nove);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[2][0], P("9"));
    EXPECT_TRUE(q[2][1].isEmpty() && q[2][3].isEmpty());
    const auto d = LinhasDoisPorLinha({{P("a"), P("1")}, {P("b"), P("2")}, {P("c"), P("3")}});
    ASSERT_EQ(d.size(), 2u);
    // The third pair stands alone on the second line. Joining its four cells gives "c3", which
    // shows that the two cells left over are empty.
    EXPECT_EQ(d[1][0] + d[1][1] + d[1][2] + d[1][3], P("c3"));
    // The digit at the start of the type picks the price by its place: "2 - Promoção" gives the
    // second, 8, and "4" gives the fourth, 7.
    const std::array<double, 4> precos{10, 8, 9, 7};
    const struct {
        double valor;
        const char* tipo;
        double preco;
    } kit[] = {{0.01, "3 - Revenda", 0.01}, {0, "2 - Promoção", 8}, {0, "4", 7}, {0, "", 0}, {-1, "x", 0}};
    // A line's own positive value wins over its type: 0.01 stays 0.01 although type 3 would give
    // 9. With no value and an empty type the price is 0, and so it is for -1 with a type that has
    // no digit.
    for (const auto& k : kit) EXPECT_DOUBLE_EQ(PrecoLinhaKit(k.valor, P(k.tipo), precos), k.preco) << k.tipo;
}

TEST_F(ImpressaoJanela, AccountListingPacksItsColumnsFromTheLeft) {
    banco().executa(P("create table conta (recno int auto_increment primary key, ClienteConta varchar(30), "
                      "NomeBanco varchar(30), NumeroConta varchar(15), Agencia varchar(10), Limite double, Lastro double)"));
    banco().executa(P("insert into conta (ClienteConta, NomeBanco) values ('CAIXA','Banco A')"));
    auto w = janela(P("select * from conta"), P("conta"));
    w->ImprimirClick();
    ASSERT_NE(listagem(), nullptr);
    EXPECT_EQ(listagem()->Lb(1).texto, P("Nome da Conta"));
    EXPECT_DOUBLE_EQ(listagem()->Lb(2).area.left(), 174.0);
    // The listing takes its main title from the title the window was opened with.
    EXPECT_EQ(listagem()->TituloPrincipal().texto, P("Tabela de conta"));
    // The grid works as before once the listing is shown.
    EXPECT_EQ(w->modeloGrade()->rowCount(), 1);
}

TEST_F(ImpressaoJanela, SmallTablesAreLaidOutFourOrTwoToALine) {
    banco().executa(P("create table grupo (recno int auto_increment primary key, Descricao varchar(30))"));
    for (int i = 1; i <= 9; ++i) banco().executa(P("insert into grupo (Descricao) values ('G%1')").arg(i));
    auto w = janela(P("select * from grupo order by recno"), P("grupo"));
    w->ImprimirClick();
    // Nine groups fill two lines of four and leave one on the third, whose other cells are written
    // as empty texts.
    EXPECT_EQ(imptab(), (QStringList{P("G1|G2|G3|G4"), P("G5|G6|G7|G8"), P("G9|||")}));
    ASSERT_NE(listagem(), nullptr);
    EXPECT_EQ(listagem()->Lb(4).texto, P("Descrição"));

    banco().executa(P("create table natureza (recno int auto_increment primary key, codigo varchar(5), descricao varchar(30))"));
    banco().executa(P("insert into natureza (codigo, descricao) values ('5102','Venda'),('1102','Compra'),('5405','Venda ST')"));
    auto n = janela(P("select * from natureza order by recno"), P("natureza"));
    n->ImprimirClick();
    // Here a record takes two cells, code and description, so two records fit on a line. The lines
    // of the grupo listing are gone from the result, so a print empties the scratch table before
    // it writes.
    EXPECT_EQ(imptab(), (QStringList{P("5102|Venda|1102|Compra"), P("5405|Venda ST||")}));
    // A table that no listing knows prints nothing and the grid goes on.
    banco().executa(P("create table pais (recno int auto_increment primary key, descricao varchar(30))"));
    // The natureza listing is still held. Without this reset the check for null below would find
    // it.
    listagem_.reset();
    auto p = janela(P("select * from pais"), P("pais"));
    p->ImprimirClick();
    EXPECT_EQ(listagem(), nullptr);
}

TEST_F(ImpressaoJanela, KitLinesTakeTheirOwnPriceThePromotionalOneOrNothing) {
    banco().executa(P("create table estoque (recno int auto_increment primary key, codigo varchar(11), empresa varchar(15), "
                      "descricao varchar(80), precovenda double, precopromocao double, precorevenda double, "
                      "precopromocaorevenda double)"));
    banco().executa(P("insert into estoque (codigo, empresa, descricao, precovenda, precopromocao, precorevenda, "
                      "precopromocaorevenda) values ('P1','LOJA','MESA',10,8,9,7)"));
    banco().executa(P("create table kit (recno int auto_increment primary key, kitcodigo varchar(11), sequencia int, "
                      "empresa varchar(15), codigoproduto varchar(11), descricao varchar(60), kitqtde double, "
                      "valor double, tipopreco varchar(20), imfast int)"));
    // The three lines name the same product and differ in how the price is found: a value of their
    // own, the promotional type, and neither.
    banco().executa(P("insert into kit (kitcodigo, sequencia, empresa, codigoproduto, descricao, kitqtde, valor, tipopreco) "
                      "values ('K1',1,'LOJA','P1','KIT SALA',2,0.01,'1 - Venda'),('K1',2,'LOJA','P1','KIT SALA',1,0,'2 - Promo'),"
                      "('K1',3,'LOJA','P1','KIT SALA',1,0,'')"));
    auto w = janela(P("select * from kit order by kitcodigo,sequencia"), P("kit"), P("Kit"));
    w->ImprimirClick();
    // The description MESA comes from the stock row, not from the kit line's "KIT SALA". The first
    // line keeps its own 0.01 although the sale price is 10, the second takes the promotional 8,
    // and the third has neither value nor type and is printed at 0.
    EXPECT_EQ(imptab("concat(varstring1,'=',vardouble1,'=',vardouble2)"),
              (QStringList{P("MESA=2.0000=0.0100"), P("MESA=1.0000=8.0000"), P("MESA=1.0000=0.0000")}));
    ASSERT_NE(listagem(), nullptr);
    EXPECT_EQ(listagem()->Lb(6).texto, P("Valor"));
}

TEST_F(ImpressaoJanela, SintegraNetTotalComesFromTheServerUnderTheFilter) {
    banco().executa(P("create table sint60a (recno int auto_increment primary key, Empresa varchar(15), Emissao date, "
                      "Imp7 double, Imp12 double, Imp17 double, ImpSubs double, ImpIsento double, ImpNaoIncidente double, "
                      "ImpDesconto double, ImpCancelamento double, PrimeiroCupom int, UltimoCupom int, VendaBruta double, "
                      "TotalizadorGeral double)"));
    // The net total is sales less discounts and cancellations. For LOJA that is 100 - 10 - 5 = 85
    // plus 50, so 135. FILIAL's 1000 would make it 1135 if the filter were lost on the way to the
    // listing.
    banco().executa(P("insert into sint60a (Empresa, Emissao, VendaBruta, ImpDesconto, ImpCancelamento) values "
                      "('LOJA','2024-01-05',100,10,5),('LOJA','2024-01-06',50,0,0),('FILIAL','2024-01-05',1000,0,0)"));
    auto w = janela(P("select * from sint60a order by emissao"), P("sint60a"), P("Sint60A"));
    w->FiltroClick();
    qobject_cast<QLineEdit*>(w->campoFiltro(P("EdEmpresa")))->setText(P("LOJA"));
    w->SigaFiltrarClick();
    // The filter is confirmed on the grid before printing, so a wrong total below points to the
    // listing and not to the filter.
    ASSERT_EQ(w->modeloGrade()->rowCount(), 2);
    w->ImprimirClick();
    ASSERT_NE(listagem(), nullptr);
    EXPECT_EQ(listagem()->SomaLabel(2).texto, P("135,00"));
    EXPECT_EQ(listagem()->SomaLabel(1).texto, P("Total...:"));
    // The company typed in the filter is printed as the listing's second title.
    EXPECT_EQ(listagem()->TituloSecundario().texto, P("LOJA"));
}

TEST_F(ImpressaoJanela, TableWithListingTypesOpensThePanelWithTheFirstTypeSelected) {
    banco().executa(P("create table pais (recno int auto_increment primary key, descricao varchar(30))"));
    auto w = janela(P("select * from pais"), P("pais"));
    // "Analítica" is added second but is expected to be the selected first type, which holds if
    // the list keeps its items in alphabetical order.
    w->CbTipoListagem->addItems({P("Sintética"), P("Analítica")});
    w->ImprimirClick();
    // The window itself is not shown in this test, so isVisible() would be false for its children
    // in any case. isVisibleTo() asks whether the panel would show together with its window.
    EXPECT_TRUE(w->PnImprimir->isVisibleTo(w.get()));
    ASSERT_NE(w->CbTipoListagem->currentItem(), nullptr);
    EXPECT_EQ(w->CbTipoListagem->currentItem()->text(), P("Analítica"));
    // Opening the panel prints nothing yet; the choice of a type comes first.
    EXPECT_EQ(listagem(), nullptr);
    // The exit handler named after the filter closes the print panel too.
    w->SaidaFiltrarClick();
    EXPECT_FALSE(w->PnImprimir->isVisibleTo(w.get()));
    // The reset before the next opener empties the types.
    w->Geral();
    EXPECT_EQ(w->CbTipoListagem->count(), 0);
}

// Choosing the printer steps the window off the top without hiding it (a
// hidden window would end the wait of a screen that opened it modally), and
// puts it back on top afterwards.
TEST_F(ImpressaoJanela, ThePrinterChoiceLeavesTheWindowShownAndPutsItBackOnTop) {
    // imptab serves as the window's table because SetUp has already made it. Nothing is printed in
    // this test.
    auto w = janela(P("select * from imptab"), P("imptab"));
    w->show();
    QApplication::processEvents();
    ASSERT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QString titulo;
    bool visivelDurante = false, foraDoTopoDurante = false;
    // The click further down does not return while the printer window is open. The timer is
    // therefore set beforehand and fires inside that window's event loop.
    QTimer::singleShot(0, [&] {
        QWidget* escolha = QApplication::activeModalWidget();
        // With no modal window found, the title stays empty and the two flags stay false, so the
        // checks after the click fail.
        if (!escolha) return;
        titulo = escolha->windowTitle();
        // Both states are read while the choice is still open, because the window has been put
        // back by the time the click returns.
        visivelDurante = w->isVisible();
        foraDoTopoDurante = !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // The choice has to be closed here one way or the other, or the click that opened it would
        // not come back.
        if (auto* esc = escolha->findChild<QPushButton*>(P("SaidaDefineImpressora"))) esc->click();
        else escolha->close();
    });
    auto* botao = w->findChild<QPushButton*>(P("DefineImpressora"));
    ASSERT_NE(botao, nullptr);
    botao->click();
    EXPECT_EQ(titulo, P("Define Impressora"));
    EXPECT_TRUE(visivelDurante);
    EXPECT_TRUE(foraDoTopoDurante);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(ImpressaoJanela, InterventionPrintsTheCertificateOfTheCurrentRowWithItsCustomerAndEquipment) {
    banco().executa(P("create table intervencao (recno int auto_increment primary key, numero varchar(10), cliente varchar(60),"
                      " placa varchar(20), tecnico varchar(40), epromversao varchar(20), eprometiqueta varchar(20),"
                      " motivo varchar(200))"));
    // Both interventions have an empty EPROM version, and only the serial of number 7 is
    // registered in veiculos. Number 8 serves for the case without equipment.
    banco().executa(P("insert into intervencao (numero,cliente,placa,tecnico,epromversao,motivo) values"
                      " ('7','MERCADO SOL','BE0501','CARLOS','','Troca da placa fiscal'),"
                      " ('8','MERCADO SOL','SEMCADASTRO','CARLOS','','Lacre rompido')"));
    banco().executa(P("create table cliente (recno int auto_increment primary key, fantasia varchar(60), nome varchar(60),"
                      " cgc varchar(20), endereco varchar(60), bairro varchar(30), cidade varchar(30),"
                      " InscricaoEstadual varchar(20))"));
    // The intervention holds the customer's trade name, which finds this row. The certificate then
    // prints the company name, "Mercado Sol Ltda".
    banco().executa(P("insert into cliente (fantasia,nome,cgc,endereco,bairro,cidade,InscricaoEstadual) values"
                      " ('MERCADO SOL','Mercado Sol Ltda','12.345.678/0001-90','Rua A, 10','Centro','Campinas','123456')"));
    banco().executa(P("create table veiculos (recno int auto_increment primary key, placa varchar(20), modelo varchar(30),"
                      " marca varchar(30), cor varchar(20), ano varchar(20), chassi varchar(20))"));
    banco().executa(P("insert into veiculos (placa,modelo,marca,cor,ano,chassi) values"
                      " ('BE0501','MP-4000 TH FI','BEMATECH','0042','01.00.02','EP-991')"));
    // The table is left empty, so the technician CARLOS has no row in it, and the certificate must
    // print all the same.
    banco().executa(P("create table vendedor (recno int auto_increment primary key, nome varchar(40), Identidade varchar(20))"));
    auto w = janela(P("select * from intervencao order by numero"), P("intervencao"), P("Intervencao"));
    // Opening puts the cursor on the first row by number, the 7, and that is the one printed.
    ASSERT_TRUE(w->Tabela().conjunto(P("Intervencao"))->abre());
    w->ImprimirClick();
    // The capture is cast directly because listagem() asks for a TGenerico, which is not the class
    // wanted here.
    auto* a = dynamic_cast<TImpressaoIntervencao*>(listagem_.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->c(P("QrNumero")).texto, P("7"));
    EXPECT_EQ(a->c(P("QrRazaoSocial")).texto, P("Mercado Sol Ltda"));
    // The street and the district are joined with a blank: "Rua A, 10" and "Centro".
    EXPECT_EQ(a->c(P("QrEndereco")).texto, P("Rua A, 10 Centro"));
    EXPECT_EQ(a->c(P("QrInscricaoEstadual")).texto, P("123456"));
    EXPECT_EQ(a->c(P("QrModelo")).texto, P("MP-4000 TH FI"));
    // No EPROM version on the intervention: the register's.
    EXPECT_EQ(a->c(P("QrAno")).texto, P("01.00.02"));
    EXPECT_EQ(a->c(P("QrMotivo")).texto, P("Troca da placa fiscal"));

    // A serial with no equipment row leaves the equipment block empty.
    listagem_.reset();
    Consulta* q = w->Tabela().conjunto(P("Intervencao"));
    // The cursor is moved to number 8 and the same button pressed again: what is printed follows
    // the dataset's current row.
    ASSERT_TRUE(q->localiza(P("numero"), P("8")));
    w->ImprimirClick();
    // The pointer has to be taken again, since the certificate it pointed to was freed by the
    // reset.
    a = dynamic_cast<TImpressaoIntervencao*>(listagem_.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->c(P("QrNumero")).texto, P("8"));
    // The customer is looked up apart from the equipment, so it is still printed when the serial
    // finds nothing.
    EXPECT_EQ(a->c(P("QrRazaoSocial")).texto, P("Mercado Sol Ltda"));
    EXPECT_TRUE(a->c(P("QrModelo")).texto.isEmpty());
    EXPECT_TRUE(a->c(P("QrAno")).texto.isEmpty());

    // An empty table prints nothing.
    listagem_.reset();
    banco().executa(P("delete from intervencao"));
    // The rows were deleted on the server, so the dataset is opened again to see that it is empty.
    // Opening succeeds even without rows.
    ASSERT_TRUE(q->abre());
    w->ImprimirClick();
    // Checked on the pointer itself, so a listing of whatever class would be noticed.
    EXPECT_EQ(listagem_.get(), nullptr);
}
