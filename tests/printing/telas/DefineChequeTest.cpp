// The cheque layout editor offscreen: the defaults a bank gets, what a save
// writes, the question on closing, the test print and the print surface's
// words lines.

#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/report/Paginas.h"
#include "printing/telas/ChequeImpressao.h"
#include "printing/telas/DefineCheque.h"
#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Drives the cheque layout editor and the surface that prints from it against small bank and
// account tables. An editor test starts with prepara() and an account name, which leads to the
// bank and puts its stored positions on the labels; the test then moves labels and reads the
// bank's columns back through coluna(). Label positions are given as (left, top), whereas the
// columns are stored as separate Top and Left values. The surface is checked on its prepared
// pages, either handed over by the test print or built directly.
class DefineCheque : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        // Accounts refer to their bank by name, not by key. The rows cover a bank with no
        // positions, one with just its city placed, and an account whose bank doesn't exist.
        banco().executa(QStringLiteral(
            "create table banco (recno int not null auto_increment primary key, codigo varchar(3), Descricao varchar(30),"
            " ChequeValorTop int, ChequeValorLeft int, ChequeExtensoTop int, ChequeExtensoLeft int, ChequeExtenso2Top int,"
            " ChequeExtenso2Left int, ChequeNominalTop int, ChequeNominalLeft int, ChequeCidadeTop int, ChequeCidadeLeft int,"
            " ChequeDiaTop int, ChequeDiaLeft int, ChequeMesTop int, ChequeMesLeft int, ChequeAnoTop int, ChequeAnoLeft int,"
            " Atualizado datetime) engine=InnoDB;"
            "insert into banco (codigo,descricao) values ('001','BANCO DO POVO');"
            "insert into banco (codigo,descricao,ChequeCidadeTop,ChequeCidadeLeft) values ('237','ALFA',150,300);"
            "create table conta (recno int not null auto_increment primary key, clienteconta varchar(60), nomebanco varchar(60))"
            " engine=InnoDB;"
            "insert into conta (clienteconta,nomebanco) values ('CONTA MOVIMENTO','banco do povo'),('CONTA ALFA','ALFA'),"
            "('CONTA PERDIDA','INEXISTENTE')"));
    }
    // Null comes back as the text null, so a test can tell a column never written from one holding
    // 0.
    QString coluna(const QString& banco, const QString& c) {
        return um(QStringLiteral("select ifnull(") + c + QStringLiteral(",'null') from banco where descricao='") + banco + u'\'');
    }
    // One press, one move and one release, so a grab at the right edge yields a single resize
    // step.
    static void arrasta(QLabel* l, QPoint de, QPoint para) {
        QMouseEvent p(QEvent::MouseButtonPress, de, l->mapToGlobal(de), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(l, &p);
        QMouseEvent m(QEvent::MouseMove, para, l->mapToGlobal(para), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(l, &m);
        QMouseEvent r(QEvent::MouseButtonRelease, para, l->mapToGlobal(para), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(l, &r);
    }
};

TEST_F(DefineCheque, ABankNeverConfiguredStoresTheDefaultsAtOnceAndTheSecondWordsLineAtTheSave) {
    TDefineCheque d;
    ASSERT_TRUE(d.prepara(QStringLiteral("CONTA MOVIMENTO")));  // the bank's name differs in case
    EXPECT_EQ(d.NomeBanco->currentText(), QStringLiteral("BANCO DO POVO"));
    // Read before any click on save: prepara() itself has already written these values. The two
    // columns of the second words line are the exception and stay null.
    const struct {
        const char* coluna;
        const char* valor;
    } esperado[] = {{"ChequeCidadeTop", "126"},   {"ChequeCidadeLeft", "200"},  {"ChequeValorTop", "14"},
                    {"ChequeValorLeft", "516"},   {"ChequeExtensoTop", "48"},   {"ChequeExtensoLeft", "74"},
                    {"ChequeNominalTop", "98"},   {"ChequeNominalLeft", "26"},  {"ChequeDiaTop", "126"},
                    {"ChequeDiaLeft", "406"},     {"ChequeMesTop", "126"},      {"ChequeMesLeft", "470"},
                    {"ChequeAnoTop", "126"},      {"ChequeAnoLeft", "602"},     {"ChequeExtenso2Top", "null"},
                    {"ChequeExtenso2Left", "null"}};
    for (const auto& e : esperado)
        EXPECT_EQ(coluna(QStringLiteral("BANCO DO POVO"), QLatin1String(e.coluna)), QLatin1String(e.valor)) << e.coluna;
    // The label has a place although its columns are null: the same left as the first words line,
    // 74, and 22 below its top of 48.
    EXPECT_EQ(d.item(QStringLiteral("Extenso2"))->pos(), QPoint(74, 70));
    EXPECT_EQ(d.item(QStringLiteral("Valor"))->pos(), QPoint(516, 14));
    // The save takes the positions from the labels, which is how the second words line reaches the
    // table.
    d.GravarClick();
    EXPECT_EQ(coluna(QStringLiteral("BANCO DO POVO"), QStringLiteral("ChequeExtenso2Top")), QStringLiteral("70"));
    EXPECT_EQ(coluna(QStringLiteral("BANCO DO POVO"), QStringLiteral("ChequeExtenso2Left")), QStringLiteral("74"));
    EXPECT_NE(coluna(QStringLiteral("BANCO DO POVO"), QStringLiteral("Atualizado")), QStringLiteral("null"));
    EXPECT_TRUE(d.LbAtualizado->text().startsWith(QStringLiteral("Atualizado em "))) << d.LbAtualizado->text().toStdString();

    // A bank with only its city keeps it; the others take the defaults.
    TDefineCheque a;
    ASSERT_TRUE(a.prepara(QStringLiteral("CONTA ALFA")));
    EXPECT_EQ(coluna(QStringLiteral("ALFA"), QStringLiteral("ChequeCidadeTop")), QStringLiteral("150"));
    EXPECT_EQ(coluna(QStringLiteral("ALFA"), QStringLiteral("ChequeCidadeLeft")), QStringLiteral("300"));
    EXPECT_EQ(coluna(QStringLiteral("ALFA"), QStringLiteral("ChequeValorLeft")), QStringLiteral("516"));
    // Top 150 and left 300 in the table become the point (300, 150).
    EXPECT_EQ(a.item(QStringLiteral("Cidade"))->pos(), QPoint(300, 150));
}

TEST_F(DefineCheque, AnAccountWhoseBankIsMissingIsToldAndTheEditorDoesNotOpen) {
    TDefineCheque d;
    // The return value tells the caller not to show the editor; the message names both the missing
    // bank and the account.
    EXPECT_FALSE(d.prepara(QStringLiteral("CONTA PERDIDA")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(
        "ANA, o nome do banco [INEXISTENTE] associado a Conta [CONTA PERDIDA] não Existe. Verifique na Tabela de Conta Corrente.")));
}

TEST_F(DefineCheque, ClosingAfterADragSavesOnlyOnSim) {
    // NAO runs first because it must leave the bank at its defaults, from which the SIM pass then
    // starts again at 516.
    for (const char* resposta : {"NAO", "SIM"}) {
        {
            TDefineCheque d;
            ASSERT_TRUE(d.prepara(QStringLiteral("CONTA MOVIMENTO")));
            QLabel* valor = d.item(QStringLiteral("Valor"));
            arrasta(valor, QPoint(5, 5), QPoint(25, 15));
            // From (516, 14) by (25, 15) - (5, 5), that is 20 to the right and 10 down.
            EXPECT_EQ(valor->pos(), QPoint(536, 24));
            EXPECT_TRUE(d.alterado());
            EXPECT_EQ(d.PosicaoObjeto->text(), QStringLiteral("( 536 , 24 )"));
            EXPECT_EQ(d.Status->text(), QStringLiteral("Em Foco -> Valor do Cheque"));
            // A grab at the right edge narrows the label and does not move it.
            QLabel* ano = d.item(QStringLiteral("Ano"));
            const int largura = ano->width();
            arrasta(ano, QPoint(largura - 1, 5), QPoint(largura - 10, 5));
            // The mouse went nine pixels to the left, but a single move event narrows the label by
            // one.
            EXPECT_EQ(ano->width(), largura - 1);
            EXPECT_EQ(ano->pos(), QPoint(602, 126));
            // Given in advance, since reject() asks the question before it lets the editor go.
            apresentador_.responde(QString::fromUtf8(resposta));
            d.reject();
        }
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, O Lay-Out foi Alterado deseja grava-lo ?")));
        const bool sim = QLatin1String(resposta) == u"SIM";
        EXPECT_EQ(coluna(QStringLiteral("BANCO DO POVO"), QStringLiteral("ChequeValorLeft")), sim ? QStringLiteral("536") : QStringLiteral("516"))
            << resposta;
        // The defaults written by prepara() don't stamp the row, so Atualizado is still null after
        // NAO and set after SIM.
        EXPECT_EQ(coluna(QStringLiteral("BANCO DO POVO"), QStringLiteral("Atualizado")) != u"null", sim) << resposta;
        apresentador_.limpa();
    }
}

TEST_F(DefineCheque, ATestPrintSavesFirstAndPlacesTheSamplesAtTheStoredPositions) {
    TDefineCheque d;
    ASSERT_TRUE(d.prepara(QStringLiteral("CONTA MOVIMENTO")));
    d.item(QStringLiteral("Nominal"))->move(40, 100);  // not a drag: nothing marked as changed
    // A move by code passes no mouse handler, so the change mark stays off. The test print below
    // must therefore save without relying on that mark.
    EXPECT_FALSE(d.alterado());
    QStringList textos;
    QPointF nominal, extenso2;
    // Receives the filled surface in place of a preview. The positions are copied out here, so the
    // checks can run after the click has returned.
    d.mostraImpressao = [&](TChequeImpressao& s) {
        const auto p = s.relatorio.prepara();
        textos = p->textos(1);
        nominal = p->peca(1, QStringLiteral("Nominal"))->area.topLeft();
        extenso2 = s.item(QStringLiteral("ValorExtenso2")).area.topLeft();
    };
    d.ImprimirClick();
    EXPECT_EQ(coluna(QStringLiteral("BANCO DO POVO"), QStringLiteral("ChequeNominalLeft")), QStringLiteral("40"));
    EXPECT_EQ(coluna(QStringLiteral("BANCO DO POVO"), QStringLiteral("ChequeNominalTop")), QStringLiteral("100"));
    // item() gives the position on the surface, without the margin, so it matches the layout
    // exactly; a piece read from the prepared page has the margin added to its x.
    EXPECT_EQ(extenso2, QPointF(74, 70));
    // The surface's left margin of 8 mm lies before the cheque's origin.
    EXPECT_NEAR(nominal.x(), 40 + PaginasPreparadas::px(8), 0.01);
    EXPECT_NEAR(nominal.y(), 100, 0.01);
    for (const char* t : {"# 195.548,52 #", "E DOIS CENTAVOS #########", "SALVADOR", "14", "Fevereiro", "2000"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << " " << textos.join(u'|').toStdString();

    if (!PastaCapturas().isEmpty()) {
        d.show();
        SalvaCaptura(&d, QStringLiteral("configuracao-cheque"));
    }
}

TEST_F(DefineCheque, TheSurfacePrintsTwoWordsLinesAtMost) {
    // A single line leaves the second text empty, and of three lines the third is dropped.
    const struct {
        QStringList linhas;
        QString primeira, segunda;
    } casos[] = {{{QStringLiteral("UM REAL")}, QStringLiteral("UM REAL"), QString()},
                 {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QStringLiteral("A"), QStringLiteral("B")}};
    for (const auto& k : casos) {
        TChequeImpressao s;
        s.ValorExtenso = k.linhas;
        // Prepared before the item texts are compared, as the words are handed over in
        // ValorExtenso and not set on the items.
        const auto p = s.relatorio.prepara();
        EXPECT_EQ(s.item(QStringLiteral("ValorExtenso1")).texto, k.primeira);
        EXPECT_EQ(s.item(QStringLiteral("ValorExtenso2")).texto, k.segunda);
        // contains() on a string list compares whole entries, so a C within a longer text wouldn't
        // count.
        EXPECT_FALSE(p->textos(1).contains(QStringLiteral("C")));
        EXPECT_NEAR(p->paginas[0].papel.height(), 101.73, 0.01);
    }
}

TEST_F(DefineCheque, ARightClickOpensTheHelpTopicOfTheControl) {
    QStringList topicos;
    // The hook notes the topic instead of opening the help.
    AbreAjudaGancho = [&](const QString& topico, const QString&) { topicos << topico; };
    TDefineCheque d;
    ASSERT_TRUE(d.prepara(QStringLiteral("CONTA MOVIMENTO")));
    // The casts give both pointers the common type that the braced list needs.
    for (QWidget* w : {static_cast<QWidget*>(d.ModeloCheque), static_cast<QWidget*>(d.Help)}) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2));
        QApplication::sendEvent(w, &e);
    }
    d.Help->click();
    // In the order of the events: each right click yields the topic of its control, while the left
    // click on Help asks for COMOUSAR.
    EXPECT_EQ(topicos, (QStringList{QStringLiteral("ModeloCheque"), QStringLiteral("Help"), QStringLiteral("COMOUSAR")}));
}

TEST_F(DefineCheque, TheRegistryOpensTheEditor) {
    // Cleared before, so the form can only come from the registration below, and again at the end,
    // so it doesn't reach other tests.
    LimpaRegistroFormularios();
    RegistraDefineCheque();
    QWidget* f = CriaFormulario(QStringLiteral("TDefineCheque"));
    EXPECT_NE(dynamic_cast<TDefineCheque*>(f), nullptr);
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TDefineCheque"), QStringLiteral("MostraConfiguracaoCheque")));
    delete f;
    LimpaRegistroFormularios();
}

}  // namespace
