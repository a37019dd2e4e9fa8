// The booklet layout editor offscreen (what a save writes, the empty table,
// the question on closing, the test print that saves nothing) and the two
// booklets of fixed layout read back from their prepared pages.

#include "core/Proceda.h"
#include "formularios/RegistroFormularios.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "printing/LayoutCarne.h"
#include "printing/telas/CarneImpressao.h"
#include "printing/telas/DefineCarne.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaConfiguracao.h"
#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Checks the booklet layout editor and the two printed booklets against real tables. The editor
// tests change labels by hand or with synthetic mouse events, then compare the configcarne row
// with the labels after a save, a close or a test print. The booklet tests open the RecPag and
// Cliente queries first, call prepara() and look up pieces by name on the prepared pages. Replies
// to the closing question are handed to apresentador_ before the editor is closed, and the form
// registry is shared state that the tests clear around their own registrations.
class CarneTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // The base SetUp has to come first, since it prepares the connection the statements below
        // run on; without one no table is created.
        if (!preparado()) return;
        QStringList colunas = {QStringLiteral("Recno int not null auto_increment primary key"),
                               QStringLiteral("PapelAlt double(10,4)"), QStringLiteral("PapelLargura int"),
                               QStringLiteral("Atualizado datetime")};
        // Seven fields, four coupons and three measures make 84 integer columns, from cli1Left to
        // Val4Width. None has a default, so a column the editor leaves out would read back as
        // null. The mixed case does no harm, as MySQL compares column names without regard to
        // case.
        for (const char* c : {"cli", "End", "Emi", "Ven", "Doc", "Tot", "Val"})
            for (int n = 1; n <= 4; ++n)
                for (const char* e : {"Left", "Top", "Width"})
                    colunas << QLatin1String(c) + QString::number(n) + QLatin1String(e) + QStringLiteral(" int");
        banco().executa(QStringLiteral("create table configcarne (") + colunas.join(u',') + QStringLiteral(") engine=InnoDB"));
        QStringList imp = {QStringLiteral("recno int not null auto_increment primary key")};
        // One impcarne row carries four coupons side by side, told apart by the suffix 1 to 4.
        // arg(n) replaces every %1 in the string, so all seven columns of a coupon get the same
        // number.
        for (int n = 1; n <= 4; ++n)
            imp << QStringLiteral("Cli%1 varchar(60), end%1 varchar(100), emi%1 date, ven%1 date, doc%1 varchar(40),"
                                  " tot%1 double(16,4), val%1 double(16,4)")
                       .arg(n);
        banco().executa(QStringLiteral("create table impcarne (") + imp.join(u',') + QStringLiteral(") engine=InnoDB"));
        // Three statements go in one call, separated by semicolons. JOSE is the one client, and
        // the booklet tests select him by fantasia.
        banco().executa(QStringLiteral(
            "create table recpag (recno int not null auto_increment primary key, Cliente varchar(60), Documento varchar(30),"
            " DaTaVencimento date, ValorPrevisto double(16,4)) engine=InnoDB;"
            "create table cliente (recno int not null auto_increment primary key, fantasia varchar(60), Endereco varchar(60),"
            " Bairro varchar(30), Cidade varchar(30), CEP varchar(10)) engine=InnoDB;"
            "insert into cliente (fantasia,endereco,bairro,cidade,cep) values ('JOSE','RUA DAS FLORES 10','CENTRO','SALVADOR',"
            "'40000-000')"));
    }
    // The layout row as the schema writes it first: left, top and width by item index.
    void linhaPadrao() {
        // Each item gets its own numbers, so values swapped between two items show up: index 0 has
        // left 10, top 20 and width 100, index 27 has 37, 47 and 127.
        QStringList nomes = {QStringLiteral("PapelAlt"), QStringLiteral("PapelLargura")}, valores = {QStringLiteral("450"), QStringLiteral("213")};
        int i = 0;
        for (const QString& item : LayoutCarne::Itens()) {
            // The item name is taken apart into field and coupon number and joined again as the
            // column prefix, so Doc3 fills Doc3Left, Doc3Top and Doc3Width.
            const QString base = LayoutCarne::CampoDoItem(item) + QString::number(LayoutCarne::CupomDoItem(item));
            nomes << base + QStringLiteral("Left") << base + QStringLiteral("Top") << base + QStringLiteral("Width");
            valores << QString::number(10 + i) << QString::number(20 + i) << QString::number(100 + i);
            ++i;
        }
        banco().executa(QStringLiteral("insert into configcarne (") + nomes.join(u',') + QStringLiteral(") values (") +
                        valores.join(u',') + u')');
    }
    // Sends a press, one move for each point and a release, all in the label's own coordinates.
    // sendEvent delivers at once, so the label has handled the whole drag on return. The global
    // position is worked out anew for each event because the label may have moved after the one
    // before. With an empty path the release falls on the press point.
    static void arrasta(QLabel* l, QPoint de, const QList<QPoint>& caminho) {
        QMouseEvent p(QEvent::MouseButtonPress, de, l->mapToGlobal(de), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(l, &p);
        for (const QPoint& para : caminho) {
            // A move is caused by no button, so the button argument is NoButton while the held
            // buttons still include the left one; the release is the reverse, as the button is
            // already up by then.
            QMouseEvent m(QEvent::MouseMove, para, l->mapToGlobal(para), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(l, &m);
        }
        const QPoint fim = caminho.isEmpty() ? de : caminho.back();
        QMouseEvent r(QEvent::MouseButtonRelease, fim, l->mapToGlobal(fim), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(l, &r);
    }
};

TEST_F(CarneTeste, AnEmptyTableShowsEveryItemAtTheOriginAndTheSaveInsertsTheRow) {
    TDefineCarne d;
    // Seven fields on each of four coupons.
    EXPECT_EQ(LayoutCarne::Itens().size(), 28);
    for (const QString& i : LayoutCarne::Itens()) {
        ASSERT_NE(d.item(i), nullptr) << i.toStdString();
        EXPECT_EQ(d.item(i)->geometry().topLeft(), QPoint(0, 0)) << i.toStdString();
        EXPECT_EQ(d.item(i)->width(), 0) << i.toStdString();
    }
    EXPECT_EQ(d.item(QStringLiteral("Cli1"))->text(), QStringLiteral("Nome do Cliente"));
    EXPECT_EQ(d.item(QStringLiteral("Val4"))->toolTip(), QStringLiteral("Valor Parcela"));
    // Ven2 is the one label given a place, so the saved row must show its geometry next to the
    // untouched zero width of Cli1.
    d.item(QStringLiteral("Ven2"))->setGeometry(586, 90, 133, 14);
    // Typed with a decimal comma; the double(10,4) column gives it back as 76.2000.
    d.PapelAlt->setText(QStringLiteral("76,2"));
    d.PapelLargura->setText(QStringLiteral("216"));
    d.GravarClick();
    EXPECT_EQ(um(QStringLiteral("select count(*) from configcarne")), QStringLiteral("1"));
    // concat_ws leaves out nulls, so a column saved as null would shorten the string: cli1width
    // has to be stored as 0 for the text to match.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('/',ven2left,ven2top,ven2width,cli1width,PapelLargura,PapelAlt) from configcarne")),
              QStringLiteral("586/90/133/0/216/76.2000"));
    EXPECT_EQ(um(QStringLiteral("select atualizado is not null from configcarne")), QStringLiteral("1"));
    EXPECT_TRUE(d.LbAtualizado->text().startsWith(QStringLiteral("Atualizado em "))) << d.LbAtualizado->text().toStdString();
    // Saving again edits the one row.
    d.GravarClick();
    EXPECT_EQ(um(QStringLiteral("select count(*) from configcarne")), QStringLiteral("1"));
}

TEST_F(CarneTeste, DraggingMovesResizingByTheRightEdgeKeepsTheWidthAndOnlySimSavesOnClosing) {
    // The row is written once for both passes. NAO has to come first, because it leaves the row as
    // it was and the SIM pass can start from the same geometry.
    linhaPadrao();
    for (const char* resposta : {"NAO", "SIM"}) {
        {
            // The editor lives in an inner block, so it is closed and destroyed before the table
            // is read.
            TDefineCarne d;
            QLabel* doc3 = d.item(QStringLiteral("Doc3"));
            // The index is looked up because linhaPadrao derives the expected left, top and width
            // from it.
            const int i = int(LayoutCarne::Itens().indexOf(QStringLiteral("Doc3")));
            ASSERT_EQ(doc3->geometry().topLeft(), QPoint(10 + i, 20 + i));
            ASSERT_EQ(doc3->width(), 100 + i);
            const int w = doc3->width();
            // Grabbed at the right edge: three moves well inside narrow it by three.
            arrasta(doc3, QPoint(w - 1, 3), {QPoint(w - 20, 3), QPoint(w - 20, 3), QPoint(w - 20, 3)});
            // The width changes by one pixel for each move event, whatever the distance: three
            // events at w - 20 give w - 3, not w - 20.
            EXPECT_EQ(doc3->width(), w - 3);
            EXPECT_EQ(doc3->pos(), QPoint(10 + i, 20 + i));
            EXPECT_EQ(d.Tamanho->text(), QStringLiteral("( %1 )").arg(w - 3));
            EXPECT_TRUE(d.alterado());
            // And at or beyond the edge it grows again.
            arrasta(doc3, QPoint(doc3->width() - 1, 3), {QPoint(doc3->width() + 5, 3)});
            // One event five pixels past the edge adds one pixel, not five: w - 3 + 1 = w - 2.
            EXPECT_EQ(doc3->width(), w - 2);
            // Grabbed by the body it moves with the mouse.
            QLabel* val1 = d.item(QStringLiteral("Val1"));
            const QPoint antes = val1->pos();
            // The label shifts by the move point less the press point, (25, 15) - (5, 5) = (20,
            // 10).
            arrasta(val1, QPoint(5, 5), {QPoint(25, 15)});
            EXPECT_EQ(val1->pos(), antes + QPoint(20, 10));
            EXPECT_EQ(d.Status->text(), QStringLiteral("Em Foco -> Valor Parcela"));
            EXPECT_EQ(d.PosicaoObjeto->text(),
                      QStringLiteral("( %1 , %2 )").arg(antes.x() + 20).arg(antes.y() + 10));
            // The reply must be waiting before close(), since the question comes up while the
            // editor closes.
            apresentador_.responde(QString::fromUtf8(resposta));
            d.close();
        }
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, O Lay-Out foi Alterado deseja grava-lo ?")));
        const bool sim = QLatin1String(resposta) == u"SIM";
        const int i = int(LayoutCarne::Itens().indexOf(QStringLiteral("Doc3")));
        // After SIM the column holds the net change of both drags, 100 + i - 3 + 1; after NAO it
        // still holds 100 + i.
        EXPECT_EQ(um(QStringLiteral("select Doc3Width from configcarne")), QString::number(100 + i - (sim ? 2 : 0))) << resposta;
        EXPECT_EQ(um(QStringLiteral("select atualizado is not null from configcarne")), sim ? u"1" : u"0") << resposta;
        // Forgets the recorded question, so that the second pass can't pass on the text of the
        // first.
        apresentador_.limpa();
    }
}

TEST_F(CarneTeste, TheTestPrintFillsTwoSampleSheetsAndSavesNothing) {
    linhaPadrao();
    // A leftover row that the test print has to remove: if it stayed, the count further down would
    // be 3 instead of 2.
    banco().executa(QStringLiteral("insert into impcarne (cli1) values ('VELHO')"));
    TDefineCarne d;
    QLabel* cli1 = d.item(QStringLiteral("Cli1"));
    // Moves Cli1 by (50, 40), from 10/20 to 60/60 on the screen. The table still reading 10/20
    // during the print shows that nothing was saved.
    arrasta(cli1, QPoint(5, 5), {QPoint(55, 45)});
    int chamadas = 0;
    QString layoutNaImpressao;
    // Takes the place of the default report call and reads the layout at the moment of printing,
    // not after ImprimirClick() has returned.
    d.mostraImpressao = [&] {
        ++chamadas;
        layoutNaImpressao = um(QStringLiteral("select concat(cli1left,'/',cli1top) from configcarne"));
    };
    d.ImprimirClick();
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(layoutNaImpressao, QStringLiteral("10/20"));  // the old layout
    EXPECT_TRUE(d.alterado());
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from impcarne")), QStringLiteral("2"));
    // The condition picks fields from all four coupons, and since it counts 2 again, both sample
    // rows are filled and VELHO is in neither.
    EXPECT_EQ(um(QStringLiteral("select count(*) from impcarne where cli4='Nome de cliente teste' and end3='endereco de cliente teste'"
                                " and doc2='Numero Venda' and tot1=123.45 and val4=23.67 and emi1='") + hoje +
                 QStringLiteral("' and ven4='") + hoje + u'\''),
              QStringLiteral("2"));

    // By default the test print asks the registry for the movement's booklet report.
    LimpaRegistroFormularios();
    QStringList pedido;
    // A plain widget stands under the report's name, so the request can be examined without
    // printing.
    RegistraFormulario(QStringLiteral("TEstoqueMovimentoCarne"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TEstoqueMovimentoCarne"), QStringLiteral("VendaNotaPreview"), [&](QWidget* f, const PedidoEntrada& p) {
        pedido = p.argumentos;
        // The modal flag goes in front of the arguments, so a leading 1 in the comparison below
        // means a modal request.
        pedido.prepend(QString::number(p.modal));
        delete f;
    });
    // A fresh editor without mostraImpressao set, so that the click takes the default way through
    // the registry.
    TDefineCarne r;
    r.ImprimirClick();
    EXPECT_EQ(pedido, (QStringList{QStringLiteral("1"), QStringLiteral("select * from impcarne")}));
    // The entry registered above refers to the local pedido, so it must be gone before this test
    // ends; clearing also makes room for the real registrations.
    LimpaRegistroFormularios();
    RegistraDefineCarne();
    RegistraCarnes();
    for (const char* c : {"TDefineCarne", "TCarneImpressao", "TCarneConfigurado"})
        EXPECT_TRUE(FormularioRegistrado(QLatin1String(c))) << c;
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TCarneConfigurado"), QStringLiteral("Imprime")));
    QWidget* f = CriaFormulario(QStringLiteral("TDefineCarne"));
    // The cast proves the concrete type behind the QWidget pointer; the caller deletes the form.
    EXPECT_NE(dynamic_cast<TDefineCarne*>(f), nullptr);
    delete f;
    LimpaRegistroFormularios();
}

TEST_F(CarneTeste, TheSchemasFirstRowPlacesTheFourCoupons) {
    // The fixture's own configcarne has no rows, so it is dropped and made again from the schema's
    // declaration, which brings its first row along. The positions below come from there and not
    // from linhaPadrao().
    banco().executa(QStringLiteral("drop table configcarne"));
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesConfiguracao(), "loc\\configcarne")));
    TDefineCarne d;
    EXPECT_EQ(d.item(QStringLiteral("Cli1"))->geometry().topLeft(), QPoint(14, 38));
    EXPECT_EQ(d.item(QStringLiteral("Cli1"))->width(), 339);
    EXPECT_EQ(d.item(QStringLiteral("Val4"))->geometry().topLeft(), QPoint(586, 316));
    EXPECT_EQ(d.item(QStringLiteral("Val4"))->width(), 133);
    EXPECT_EQ(d.PapelLargura->text(), QStringLiteral("213"));
    // The picture is taken after the checks and only when a capture folder is set, so the resize
    // can't disturb the expected geometry.
    if (!PastaCapturas().isEmpty()) {
        d.resize(1000, 560);
        d.show();
        SalvaCaptura(&d, QStringLiteral("definicao-carne"));
    }
}

TEST_F(CarneTeste, TheDailyInterestDividesByTheDaysOfTheDueMonth) {
    // The interest is value × rate / 100, divided by the days of the due month, to five decimals:
    // 100 at 2 % is 2, and 2 / 30 gives 0,06667. With 155000 at 3 % it is 4650 / 31 = 150. A zero
    // rate prints as zeros, not as an empty text.
    const struct {
        double valor, juros;
        QDate vencimento;
        const char* texto;
    } casos[] = {
        {100, 2, QDate(2024, 4, 10), "0,06667"},    // 30 days
        {100, 2, QDate(2024, 2, 10), "0,06897"},    // February of a leap year: 29
        {100, 2, QDate(2023, 2, 10), "0,07143"},    // 28
        {100, 0, QDate(2024, 3, 10), "0,00000"},
        {155000, 3, QDate(2024, 1, 5), "150,00000"},  // thousands points
    };
    for (const auto& k : casos)
        EXPECT_EQ(LayoutCarne::TextoJurosDiario(k.valor, k.juros, k.vencimento), QLatin1String(k.texto)) << k.texto;
}

TEST_F(CarneTeste, TheStandardBookletPrintsEachValueTwiceWithItsInterest) {
    // Two receivables for one client, due in months of 29 and 31 days, so the pages must differ in
    // their interest.
    banco().executa(QStringLiteral("insert into recpag (cliente,documento,datavencimento,valorprevisto) values"
                                   " ('JOSE','VN-000123-F01','2024-02-10',100),('JOSE','VN-000123-F02','2024-03-10',1250.5)"));
    // The rate is a global setting and has to be in place before prepara() works out the interest.
    ConfigGlobal.JurosMora = 2;
    TCarneConfigurado c;
    c.RecPag.setSql(QStringLiteral("select * from recpag order by recno"));
    c.Cliente.setSql(QStringLiteral("select * from cliente where fantasia='JOSE'"));
    ASSERT_TRUE(c.RecPag.abre() && c.Cliente.abre());
    c.c(QStringLiteral("QrEmpresa1")).texto = c.c(QStringLiteral("QrEmpresa2")).texto = QStringLiteral("LOJA CENTRAL");
    const auto p = c.relatorio.prepara();
    ASSERT_EQ(p->total(), 2);
    EXPECT_NEAR(p->paginas[0].papel.height(), 76.2, 0.01);
    EXPECT_NEAR(p->paginas[0].papel.width(), 215.9, 0.01);
    // This offset is added to the expected x but not to y: a piece lies at its layout x plus the
    // margin, while y counts from the top of the page.
    const double m = PaginasPreparadas::px(2.65);
    const struct {
        const char* nome;
        double x, y;
        const char* texto;
    } pecas[] = {
        {"QrEmpresa1", 22, 9, "LOJA CENTRAL"},  {"QrEmpresa2", 368, 9, "LOJA CENTRAL"},
        {"QrCliente", 24, 37, "JOSE"},          {"QrCliente1", 370, 37, "JOSE"},
        {"QrEndereco", 24, 65, "RUA DAS FLORES 10"}, {"QrCep1", 582, 89, "40000-000"},
        {"QrDocumento", 14, 119, "VN-000123-F01"}, {"QrVencimento1", 482, 119, "10/02/2024"},
        {"QrValor", 254, 119, "100,00"},          {"QrJuros", 100, 149, "0,06897"},
        {"QrJuros1", 436, 149, "0,06897"},
    };
    // The names ending in 1 belong to the right half. The distance between the halves isn't the
    // same for all pieces: the client goes from 24 to 370, which is 346, the interest from 100 to
    // 436, which is 336.
    for (const auto& k : pecas) {
        const auto x = p->peca(1, QLatin1String(k.nome));
        // A name not found on the page gives an empty optional, so this has to stop the test
        // before x is dereferenced.
        ASSERT_TRUE(x.has_value()) << k.nome;
        EXPECT_NEAR(x->area.x(), k.x + m, 0.01) << k.nome;
        EXPECT_NEAR(x->area.y(), k.y, 0.01) << k.nome;
        EXPECT_EQ(x->texto, QString::fromUtf8(k.texto)) << k.nome;
    }
    EXPECT_EQ(p->peca(2, QStringLiteral("QrJuros"))->texto, QStringLiteral("0,80677"));  // 1.250,50 × 2 % / 31
    EXPECT_EQ(p->peca(2, QStringLiteral("QrValor1"))->texto, QStringLiteral("1.250,50"));
    EXPECT_FALSE(p->textos(1).join(u'|').contains(QStringLiteral("Página"))) << "a pre-printed form gets no page footer";
    if (!PastaCapturas().isEmpty()) SalvaCaptura(p->imagem(1, 96), QStringLiteral("carne-padrao"));

    // No receivable, no page.
    TCarneConfigurado v;
    // The client query isn't even opened here: with no receivable, preparing must come to zero
    // pages without it.
    v.RecPag.setSql(QStringLiteral("select * from recpag where recno=0"));
    ASSERT_TRUE(v.RecPag.abre());
    EXPECT_EQ(v.relatorio.prepara()->total(), 0);
}

TEST_F(CarneTeste, TheCompleteBookletFramesEachCouponAndRepeatsItOnBothHalves) {
    banco().executa(QStringLiteral("insert into recpag (cliente,documento,datavencimento,valorprevisto) values"
                                   " ('JOSE','VN-000123-F01','2024-02-10',100),('JOSE','VN-000123-F02','2024-03-10',100),"
                                   "('JOSE','VN-000123-F03','2024-04-10',100)"));
    TCarneImpressao c;
    c.RecPag.setSql(QStringLiteral("select * from recpag order by recno"));
    c.Cliente.setSql(QStringLiteral("select * from cliente where fantasia='JOSE'"));
    ASSERT_TRUE(c.RecPag.abre() && c.Cliente.abre());
    c.c(QStringLiteral("QrEmpresa1")).texto = c.c(QStringLiteral("QrEmpresa2")).texto = QStringLiteral("LOJA CENTRAL");
    const auto p = c.relatorio.prepara();
    ASSERT_GE(p->total(), 1);
    EXPECT_NEAR(p->paginas[0].papel.width(), 215.9, 0.01);
    EXPECT_NEAR(p->paginas[0].papel.height(), 279.4, 0.01);
    const QStringList t = p->textos(1);
    for (const char* s : {"Empresa", "Cliente:", "Endereco:", "Bairro:", "Cidade:", "Cep:", "Doc:", "Vencimento:", "R$:",
                          "Dias Atraso:", "Valor Corrigido:", "Autenticação Mecânica", "VN-000123-F03", "SALVADOR", "CENTRO"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // Once on each half of the coupon.
    EXPECT_EQ(t.count(QStringLiteral("VN-000123-F02")), 2);
    // The coupons follow one another 253 pixels apart; the right half's value sits at 698.
    QList<double> topos;
    // Pieces of one name repeat on the page, one for each coupon, so the list is walked instead of
    // asking peca() for a single one. The size check below guards the indexing.
    for (const PecaPagina& x : p->pecas(1))
        if (x.nome == u"QrDocumento") topos << x.area.y();
    ASSERT_EQ(topos.size(), 3);
    EXPECT_NEAR(topos[1] - topos[0], 253, 0.01);
    const auto d1 = p->peca(1, QStringLiteral("QrValor1"));
    ASSERT_TRUE(d1.has_value());
    EXPECT_NEAR(d1->area.x(), 318 + 380 + PaginasPreparadas::px(2.65), 0.01);
    if (!PastaCapturas().isEmpty()) SalvaCaptura(p->imagem(1, 96), QStringLiteral("carne-impressao-completa"));

    TCarneImpressao v;
    v.RecPag.setSql(QStringLiteral("select * from recpag where recno=0"));
    ASSERT_TRUE(v.RecPag.abre());
    EXPECT_EQ(v.relatorio.prepara()->total(), 0);
}

}  // namespace

namespace {

TEST_F(CarneTeste, TheDeskReachesTheBookletByItsNameAndPreviewsIt) {
    banco().executa(QStringLiteral("insert into recpag (cliente,documento,datavencimento,valorprevisto) values"
                                   " ('JOSE','VN-000123-F01','2024-02-10',100),('JOSE','VN-000123-F02','2024-03-10',100)"));
    proceda().NomeEmpresa = QStringLiteral("LOJA CENTRAL LTDA");
    LimpaRegistroFormularios();
    RegistraCarnes();
    for (const char* classe : {"TCarneConfigurado", "TCarneImpressao"}) {
        int paginas = 0;
        QStringList textos;
        // Must be queued before ChamaEntrada(): the preview is modal and holds that call until it
        // is closed. The timer fires inside the preview's event loop, reads the pages and rejects
        // the window, which lets the call return.
        QTimer::singleShot(0, [&] {
            auto* janela = qobject_cast<TPreImprime*>(QApplication::activeModalWidget());
            // Inside a lambda this leaves only the lambda; the outer checks then fail on zero
            // pages and an empty text list.
            ASSERT_NE(janela, nullptr);
            paginas = janela->paginas();
            textos = janela->paginasPreparadas()->textos(1);
            janela->reject();
        });
        QWidget* f = CriaFormulario(QLatin1String(classe));
        PedidoEntrada p;
        p.entrada = QStringLiteral("Imprime");
        // The order counts: first the receivables query, then the client query.
        p.argumentos = {QStringLiteral("select * from recpag order by datavencimento"),
                        QStringLiteral("select * from cliente where fantasia='JOSE'"), QString()};
        ChamaEntrada(f, QLatin1String(classe), p);
        QApplication::processEvents();
        // The same two receivables take a page each in TCarneConfigurado, but share one page in
        // TCarneImpressao.
        EXPECT_EQ(paginas, QLatin1String(classe) == u"TCarneConfigurado" ? 2 : 1) << classe;
        EXPECT_TRUE(textos.contains(QStringLiteral("LOJA CENTRAL LTDA"))) << classe;
        EXPECT_TRUE(textos.contains(QStringLiteral("RUA DAS FLORES 10"))) << classe;
    }
    LimpaRegistroFormularios();
}

}  // namespace
