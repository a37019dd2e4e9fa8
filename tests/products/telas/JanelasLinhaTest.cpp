// The product windows a document line opens: the grid distribution, the
// kit list and the related-unit chooser, driven offscreen on the test
// server, and the sales screen's buttons reaching them through the registry.
#include "core/Mensagem.h"
#include "formularios/RegistroFormularios.h"
#include "movement/AmbienteItens.h"
#include "movement/EstMovDb.h"
#include "movement/TiposMovimento.h"
#include "movement/RotinasMovimento.h"
#include "movement/telas/EstMov.h"
#include "products/GradeLancamento.h"
#include "products/KitMovimento.h"
#include "products/telas/Grade.h"
#include "products/telas/Kit.h"
#include "products/telas/UnidadeRelacionadaTela.h"
#include "platform/db/Transacao.h"
#include "schema/EsquemaGrades.h"
#include "support/ApresentadorModal.h"
#include "support/CapturaTela.h"
#include "support/Pessoa.h"

#include <QApplication>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

namespace janelas_linha_teste {

class JanelasLinha : public AmbienteItens {
protected:
    void SetUp() override {
        AmbienteItens::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be looked at here before going on to use the database.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"gradedesc1", "gradedesc2", "grade", "kit"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesGrades(), t))) << t;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "estoqueunidade")));
        // produtoComGrade crosses the whole of gradedesc1 with gradedesc2 and returns every row of
        // grade, so rows left in these tables would add cells to its result.
        for (const char* t : {"grade", "gradedesc1", "gradedesc2", "kit", "estoqueunidade"})
            sql(QStringLiteral("delete from ") + QLatin1String(t));
        // Written out here, while the tables above take their statements from the schema lists; a
        // change to the columns of kittmp has to be repeated in this text.
        sql(QStringLiteral("create table kittmp (Recno int not null auto_increment primary key, KitCodigo varchar(10), "
                           "Descricao varchar(30), Valor double(16,4)) engine=InnoDB"));
        // The working table's name ends in this address with its dots dropped, which is the
        // gradetmp10005 that existeTrabalho selects from; the two have to change together.
        IpMicro = QStringLiteral("10.0.0.5");
        // These titles reach the windows: the first heading of the cell list is compared with
        // "Tamanho".
        ConfigGlobal.TiTuloGrade1 = QStringLiteral("Tamanho");
        ConfigGlobal.TiTuloGrade2 = QStringLiteral("Cor");
        ConfigGlobal.NomePrecoVenda = QStringLiteral("Venda");
        ConfigGlobal.NomePrecoRevenda = QStringLiteral("Revenda");
        // The registry outlives a test, so it is emptied before the product windows go in and
        // again in TearDown, which also takes out the movement screens that the sales screen test
        // registers.
        LimpaRegistroFormularios();
        RegistraTelasProdutos();
    }
    void TearDown() override {
        LimpaRegistroFormularios();
        AmbienteItens::TearDown();
    }

    // A product with sizes P and M in blue: the cells' recnos.
    QStringList produtoComGrade(const QString& codigo) {
        const QString recno = produto(codigo, 100);
        // Call this once per test. A second call would add P, M and AZUL again, and the join below
        // would then make 4 x 2 = 8 more cells instead of 2.
        sql(QStringLiteral("insert into gradedesc1 (gradedesc1) values ('P'),('M')"));
        sql(QStringLiteral("insert into gradedesc2 (gradedesc2) values ('AZUL')"));
        // The join has no condition, so each size meets each colour: 2 x 1 = 2 cells. Ordering by
        // the size's recno puts P in first, so celulas[0] is P and celulas[1] is M.
        sql(QStringLiteral("insert into grade (id_estoque,id_gradedesc1,id_gradedesc2) select %1,d1.recno,d2.recno from "
                           "gradedesc1 d1, gradedesc2 d2 order by d1.recno")
                .arg(recno));
        return banco().consulta(QStringLiteral("select recno from grade order by recno"));
    }
    // A document line of the product: its recno.
    QString linha_(const QString& numero, const QString& codigo, double qtde, const QString& tipo) {
        // Plain SQL, so no dataset rule runs: the line moves no stock and opens no window. The
        // description becomes "P CAM" for the code CAM, the text the window title shows, and the
        // machine a3 is found again in the distribution rows.
        sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,descricao,qtde,tipo) values "
                           "('LOJA','%1','a3','%2','P %2',%3,'%4')")
                .arg(numero, codigo, QString::number(qtde), tipo));
        // The highest recno is the line just inserted, as long as nothing else writes to vendadet
        // between the two statements.
        return valor(QStringLiteral("select max(recno) from vendadet"));
    }
    // The working table, seen on the session that made it.
    bool existeTrabalho() {
        Consulta q(&FormProceda->ZelvarRede);
        // Only whether the select opens counts, so a working table without rows still exists; a
        // dropped one makes the open fail.
        q.setSql(QStringLiteral("select recno from gradetmp10005"));
        return q.abre();
    }
    // The check for an empty list comes first because back() on an empty list is undefined.
    QString textoTitulo() { return apresentador_.pedidos().isEmpty() ? QString() : apresentador_.pedidos().back().titulo; }
};

// ---- grid distribution ---------------------------------------------------------------------

TEST_F(JanelasLinha, GridDistributionOfTenAsFourPlusSixWritesTwoRowsAfterYes) {
    const QStringList celulas = produtoComGrade(QStringLiteral("CAM"));
    const QString linha = linha_(QStringLiteral("CP-1"), QStringLiteral("CAM"), 10, QStringLiteral("2"));
    auto* t = new TGradeLancamento;
    // A mark that is neither a recno nor "0", so a result the window left untouched cannot pass
    // for an answer.
    QString resultado = QStringLiteral("?");
    // With false as the last argument the call returns while the window stays open, and the test
    // can go on to drive it. The tests that need the window's own modal loop reach it through the
    // save or the sales screen.
    t->AbrirCamposGrade(linha, QStringLiteral("CAM"), QStringLiteral("LOJA"), QStringLiteral("CP-1"), QStringLiteral("10"),
                        QStringLiteral("2"), QString(), &resultado, false);
    EXPECT_TRUE(existeTrabalho());
    EXPECT_EQ(t->windowTitle(), QStringLiteral(" [Compra] Ditribuição da grade de P CAM"));
    EXPECT_EQ(t->EdtQtdeSolicitadaMovimento->text(), QStringLiteral("10"));
    EXPECT_EQ(t->DbgGradeNovo->horizontalHeaderItem(0)->text(), QStringLiteral("Tamanho"));

    t->IncluirClick();
    // isVisibleTo asks whether the panel would show if the window did, so the answer does not
    // depend on the window itself being on the screen.
    ASSERT_TRUE(t->PnGrade->isVisibleTo(t));
    ASSERT_EQ(t->DbgGradeNovo->rowCount(), 2);
    // Picking a cell takes three steps: make it current in the list, transfer it, which closes the
    // list, and then change the quantity of the new row if it is not to take all that remains.
    t->DbgGradeNovo->setCurrentCell(0, 0);
    t->TransfereCelula();
    EXPECT_FALSE(t->PnGrade->isVisibleTo(t));
    EXPECT_TRUE(t->DigitaQtde(QStringLiteral("4")));
    t->GravarClick();
    // The field shows what is left to distribute, not the line's quantity: 10 - 4 = 6.
    EXPECT_EQ(t->EdtQtdeSolicitadaMovimento->text(), QStringLiteral("6"));
    ASSERT_TRUE(t->PnGrade->isVisibleTo(t)) << "with quantity left a new row asks for its cell";
    SalvaCaptura(t, QStringLiteral("grade-distribuicao-compra"));
    // No quantity is typed for this second cell: the new row takes the 6 that remain, which is
    // what the stored 6.0000 below shows.
    t->DbgGradeNovo->setCurrentCell(1, 0);
    t->TransfereCelula();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from grademovimento")), QStringLiteral("0")) << "nothing before the question";
    // Saving this row brings the remainder to 0, and that makes GravarClick ask whether to
    // conclude. Without the queued SIM nothing would be written to grademovimento.
    apresentador_.responde(QStringLiteral("SIM"));
    t->GravarClick();
    QApplication::processEvents();
    EXPECT_EQ(apresentador_.textos().last(), QStringLiteral("ANA, ja foram distribuídos todos os itens deseja concluir a operação ?"));
    // A concluded distribution hands back the recno of the line it belongs to.
    EXPECT_EQ(resultado, linha);
    // Ordering by quantity fixes the order of the two rows, 4 before 6, so they can be matched to
    // the first and second cell.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',id_vendadet,id_grade,tipo,qtde,codigo,empresa,numero,maquina) "
                                              "from grademovimento order by qtde")),
              (QStringList{linha + u'|' + celulas[0] + QStringLiteral("|2|4.0000|CAM|LOJA|CP-1|a3"),
                           linha + u'|' + celulas[1] + QStringLiteral("|2|6.0000|CAM|LOJA|CP-1|a3")}));
    EXPECT_FALSE(existeTrabalho()) << "the working table is dropped on closing";
}

TEST_F(JanelasLinha, GridDistributionRefusesMoreThanRemainsNegativesAndATakenCell) {
    const QStringList celulas = produtoComGrade(QStringLiteral("CAM"));
    const QString linha = linha_(QStringLiteral("CP-1"), QStringLiteral("CAM"), 10, QStringLiteral("2"));
    auto* t = new TGradeLancamento;
    // Becomes null when the window is destroyed, which lets the end of the test check that closing
    // also deletes it without touching a dead pointer.
    QPointer<TGradeLancamento> guarda(t);
    t->AbrirCamposGrade(linha, QStringLiteral("CAM"), QStringLiteral("LOJA"), QStringLiteral("CP-1"), QStringLiteral("10"),
                        QStringLiteral("2"), QStringLiteral("estoque"), nullptr, false);
    t->IncluirClick();
    t->DbgGradeNovo->setCurrentCell(0, 0);
    t->TransfereCelula();
    ASSERT_TRUE(t->DigitaQtde(QStringLiteral("4")));
    t->GravarClick();
    // The saved row of 4 with 6 remaining: up to 6 passes, 7 does not.
    t->FechaListaClick();
    // The list had opened again because 6 were left; once it is closed, the saved row can be
    // edited. Column 2 holds the quantity.
    t->DbgGradeMovimento->setCurrentCell(0, 2);
    struct Caso { const char* digitado; bool aceito; const char* mensagem; };
    // The accepted value stands last because the cell is read after the loop and has to hold 6. A
    // null message marks the accepted case, for which only the return value is compared.
    const Caso casos[] = {
        {"7", false, "ANA, quantidade solicitada maior que a definida para distribuir !!!"},
        {"-1", false, "ANA, não é permitido valores negativos !!!"},
        {"6", true, nullptr},
    };
    for (const Caso& c : casos) {
        // Emptied for each case, since the whole list of messages is compared and one from the
        // case before would break the match.
        apresentador_.limpa();
        EXPECT_EQ(t->DigitaQtde(QLatin1String(c.digitado)), c.aceito) << c.digitado;
        if (c.mensagem) {
            EXPECT_EQ(apresentador_.textos(), QStringList{QString::fromUtf8(c.mensagem)}) << c.digitado;
            EXPECT_EQ(textoTitulo(), QStringLiteral("Atenção  !!!"));
        }
    }
    EXPECT_EQ(t->DbgGradeMovimento->item(0, 2)->text(), QStringLiteral("6"));
    // Deleting the only row gives its quantity back, so all 10 are left to distribute again.
    t->ExcluirClick();
    EXPECT_EQ(t->EdtQtdeSolicitadaMovimento->text(), QStringLiteral("10"));
    // A cell that already has a row is refused and the list stays open.
    t->IncluirClick();
    t->DbgGradeNovo->setCurrentCell(0, 0);
    t->TransfereCelula();
    ASSERT_TRUE(t->DigitaQtde(QStringLiteral("3")));
    // Saving 3 of 10 leaves 7, so the list opens again by itself and the same cell can be picked a
    // second time without another IncluirClick.
    t->GravarClick();
    apresentador_.limpa();
    t->DbgGradeNovo->setCurrentCell(0, 0);
    t->TransfereCelula();
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("ANA, já existe essa grade lançada altere a quantidade ou lance outra !!!")});
    EXPECT_TRUE(t->PnGrade->isVisibleTo(t));
    // The refused pick adds nothing: the total is still the 3 of the first row.
    EXPECT_DOUBLE_EQ(t->TotalDistribuido(), 3);
    t->close();
    QApplication::processEvents();
    EXPECT_TRUE(guarda.isNull());
    // Rows live in the working table until the distribution is concluded, so closing before that
    // leaves grademovimento empty.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from grademovimento")), QStringLiteral("0"));
}

// A quantity typed into the distribution grid's cell and left with Enter,
// above what remains: the refusal is told once the view has let the cell's
// editor go, and the rows shown again under it leave Qt no editor that no
// longer belongs to the view.
TEST_F(JanelasLinha, AQuantityTypedIntoTheGridIsRefusedOnceItsEditorIsGone) {
    produtoComGrade(QStringLiteral("CAM"));
    const QString linha = linha_(QStringLiteral("CP-1"), QStringLiteral("CAM"), 10, QStringLiteral("2"));
    // Both are in place before the window is made. The messages of this test are read from modal
    // and not from apresentador_, and avisos has to be there before the editor opens to catch what
    // the view reports.
    ApresentadorModal modal;
    AvisosDeVisao avisos;
    auto* t = new TGradeLancamento;
    QPointer<TGradeLancamento> guarda(t);
    t->AbrirCamposGrade(linha, QStringLiteral("CAM"), QStringLiteral("LOJA"), QStringLiteral("CP-1"), QStringLiteral("10"),
                        QStringLiteral("2"), QStringLiteral("estoque"), nullptr, false);
    t->IncluirClick();
    t->DbgGradeNovo->setCurrentCell(0, 0);
    t->TransfereCelula();
    ASSERT_TRUE(t->DigitaQtde(QStringLiteral("4")));
    t->GravarClick();
    t->FechaListaClick();
    // The keys below go through the focus, so the window has to be the active one, with its
    // pending events handled, before the mouse and keyboard are used.
    QApplication::setActiveWindow(t);
    Pessoa::Espera();
    QTableWidget* g = t->DbgGradeMovimento;
    QWidget* area = g->viewport();
    // visualItemRect answers in viewport coordinates, so the double click is sent to the viewport;
    // sent to the table it would be off by the headers.
    const QPoint qtde = g->visualItemRect(g->item(0, 2)).center();
    Pessoa::ClicaDuasVezes(area, qtde);
    ASSERT_TRUE(AlgumEditorDeCelulaAberto());
    // Selecting the text first makes the 7 replace the 4 in the editor instead of being joined to
    // it.
    Pessoa::Aperta(Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
    Pessoa::Digita(QStringLiteral("7"));
    Pessoa::Enter();
    // Enter runs the whole refusal, so the window has to be shown alive before t and g are used
    // again.
    ASSERT_TRUE(guarda);
    EXPECT_EQ(modal.textos(), QStringList{QStringLiteral("ANA, quantidade solicitada maior que a definida para distribuir !!!")});
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
    // 7 is more than the 6 that remain, so the row goes back to its 4 in both the total and the
    // cell.
    EXPECT_DOUBLE_EQ(t->TotalDistribuido(), 4);
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("4"));
    t->close();
    QApplication::processEvents();
}

TEST_F(JanelasLinha, GridDistributionAboveTheCellBalanceOfASaleIsRefusedUnlessNegativeStockIsAllowed) {
    const QStringList celulas = produtoComGrade(QStringLiteral("CAM"));
    // Two of the first cell bought.
    sql(QStringLiteral("insert into grademovimento (id_vendadet,id_grade,tipo,qtde,codigo,empresa,numero) values "
                       "('1',%1,'2',2,'CAM','LOJA','CP-9')")
            .arg(celulas[0]));
    // The same sale of 3 against a cell balance of 2, first refused and then allowed. Each pass
    // has its own document line and its own window, and neither concludes.
    for (bool negativo : {false, true}) {
        ConfigGlobal.EstoqueNegativo = negativo;
        const QString linha = linha_(QStringLiteral("VN-1"), QStringLiteral("CAM"), 3, QStringLiteral("1"));
        auto* t = new TGradeLancamento;
        t->AbrirCamposGrade(linha, QStringLiteral("CAM"), QStringLiteral("LOJA"), QStringLiteral("VN-1"), QStringLiteral("3"),
                            QStringLiteral("1"), QStringLiteral("estoque"), nullptr, false);
        t->IncluirClick();
        // Column 2 of the list is the cell's balance. It is still 2 in the second pass, so the
        // first one stored nothing.
        EXPECT_EQ(t->DbgGradeNovo->item(0, 2)->text(), QStringLiteral("2"));
        t->DbgGradeNovo->setCurrentCell(0, 0);
        t->TransfereCelula();
        apresentador_.limpa();
        // Of use in the pass that allows negative stock: 3 - 3 leaves nothing to distribute, so
        // saving asks whether to conclude, and NAO leaves the movement unwritten.
        apresentador_.responde(QStringLiteral("NAO"));
        t->GravarClick();
        // The two sides have to agree: the refusal is the first message exactly when negative
        // stock is off. value(0) gives an empty text when no message was told, so the comparison
        // also works on an empty list.
        EXPECT_EQ(apresentador_.textos().value(0) == QStringLiteral("ANA, quantidade solicitada maior que a disponível !!!"),
                  !negativo);
        // A refused row leaves the 3 to be distributed; an accepted one brings the remainder to 0.
        EXPECT_EQ(t->EdtQtdeSolicitadaMovimento->text(), negativo ? QStringLiteral("0") : QStringLiteral("3"));
        t->EscClick();
        QApplication::processEvents();
    }
}

TEST_F(JanelasLinha, GridDistributionLeftWithEscAnswersByOrigin) {
    produtoComGrade(QStringLiteral("CAM"));
    const QString linha = linha_(QStringLiteral("CP-1"), QStringLiteral("CAM"), 10, QStringLiteral("2"));
    // Leaving without distributing means different things by origin. From "estoque" the line is
    // handed back and no message told; in the other case the result is "0" and the user is told
    // that the operation before will be undone.
    struct Caso { const char* origem; bool mensagem; bool linhaDevolvida; };
    for (const Caso& c : {Caso{"estoque", false, true}, Caso{"", true, false}}) {
        apresentador_.limpa();
        auto* t = new TGradeLancamento;
        QString resultado;
        t->AbrirCamposGrade(linha, QStringLiteral("CAM"), QStringLiteral("LOJA"), QStringLiteral("CP-1"), QStringLiteral("10"),
                            QStringLiteral("2"), QLatin1String(c.origem), &resultado, false);
        // Shown to exist first, so that its absence after Esc means it was dropped and not that it
        // was missing from the start.
        ASSERT_TRUE(existeTrabalho());
        t->EscClick();
        QApplication::processEvents();
        EXPECT_EQ(resultado, c.linhaDevolvida ? linha : QStringLiteral("0")) << c.origem;
        EXPECT_EQ(apresentador_.textos().contains(
                      QStringLiteral("ANA, a transação não foi concluída a operação anterior será abortada !!!")),
                  c.mensagem)
            << c.origem;
        EXPECT_FALSE(existeTrabalho()) << c.origem;
    }
}

// A new purchase line of a grid product saved through the line dataset, the
// real window answering inside its own event loop.  The question is asked
// before the line's unit (the suite fails any message inside one), the rows
// follow the line's recno even when another workstation took the predicted
// id meanwhile, and a line whose unit fails leaves no rows behind.
TEST_F(JanelasLinha, ANewLinesDistributionIsAskedBeforeItsUnitAndFollowsTheLine) {
    produtoComGrade(QStringLiteral("CAM"));
    // The line saved below carries the unit UN, so both the unit and the product's link to it are
    // in place before the save.
    sql(QStringLiteral("insert into unidade (descricao, relacao) values ('UN',0)"));
    sql(QStringLiteral("update estoque set unidade='UN' where codigo='CAM'"));
    TEstoqueArq arq;
    auto& t = arq.tipo();
    t.TextoTipo = QStringLiteral("Compra");
    // The movement's code and its two tables come from the definition found by name, so the
    // dataset works as a purchase does; the header below gets the same code.
    const TipoMovimentoDef* def = TipoPorNome(t.TextoTipo);
    ASSERT_NE(def, nullptr);
    t.TipoMovimento = def->codigo;
    t.TabelaMovimento = def->tabela;
    t.TabelaDetalhe = def->detalhe;
    // Points into arq itself, so it holds only while arq lives.
    arq.DetalheAtivo = &arq.VendaDet;
    // The header has to be in the table before the datasets open, since they select by its number
    // and would otherwise start without a document.
    cabecalho(QStringLiteral("CP-1"), def->codigo);
    ASSERT_TRUE(AbreSql(arq.Venda, FormProceda->ZelvarRede, QStringLiteral("select * from venda where numero='CP-1'")));
    ASSERT_TRUE(AbreSql(arq.VendaDet, FormProceda->ZelvarRede, QStringLiteral("select * from vendadet where numero='CP-1'")));
    auto grava = [&](const QString& qtde) {
        arq.VendaDet.anexa();
        arq.VendaDet.campo(u"Codigo").define(QStringLiteral("CAM"));
        arq.VendaDet.campo(u"Unidade").define(QStringLiteral("UN"));
        arq.VendaDet.campo(u"PrecoVenda").defineReal(10);
        arq.VendaDet.campo(u"Qtde").define(qtde);
        // The window, modal as the save opens it: distributes everything on
        // the first cell and concludes; meanwhile another workstation writes
        // a line, so the id the window predicted is taken.
        QTimer::singleShot(0, [&] {
            auto* janela = qobject_cast<TGradeLancamento*>(QApplication::activeModalWidget());
            ASSERT_NE(janela, nullptr);
            janela->DbgGradeNovo->setCurrentCell(0, 0);
            janela->TransfereCelula();
            apresentador_.responde(QStringLiteral("SIM"));
            janela->GravarClick();
            // Runs after the window has concluded and before the save inserts the line, which is
            // the gap where the next id can be taken. The number CP-9 keeps this row out of the
            // queries on CP-1.
            sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,qtde,tipo) values ('LOJA','CP-9','b7','X',1,'2')"));
        });
        // The save ends silently whatever its outcome; a written line
        // leaves the edit.
        try {
            arq.VendaDet.grava();
        } catch (const AbortoSilencioso&) {
        }
        return arq.VendaDet.estado() == EstadoConsulta::Navegacao;
    };
    ASSERT_TRUE(grava(QStringLiteral("2"))) << apresentador_.textos().join(u'\n').toStdString();
    const QString recno = valor(QStringLiteral("select recno from vendadet where numero='CP-1'"));
    // The stored id is compared with the recno the line really got, so a row still under the
    // predicted id fails here. All 2 were put on one cell, hence the single row.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',id_vendadet,qtde,numero) from grademovimento")),
              QStringList{recno + QStringLiteral("|2.0000|CP-1")});
    // A purchase adds to the stock: 100 + 2 = 102.
    EXPECT_EQ(valor(QStringLiteral("select saldo from estoque where codigo='CAM'")), QStringLiteral("102.0000"));

    // The next line's unit fails at its insert: its rows, kept before the
    // unit, are taken out again and the user is told.
    arq.VendaDet.cancela();
    // The trigger refuses only CP-1, so the other workstation's insert of CP-9 inside the window
    // still goes through and the failure comes from the line's own insert.
    sql(QStringLiteral("create trigger recusa before insert on vendadet for each row "
                       "if new.numero='CP-1' then signal sqlstate '45000' set message_text='recusado'; end if"));
    apresentador_.limpa();
    (void)grava(QStringLiteral("1"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("o ítem não foi gravado, nada foi alterado")));
    // The one row left is the first line's, and the stock is still its 102: the failed line gave
    // back its distribution and added nothing.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from grademovimento")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select saldo from estoque where codigo='CAM'")), QStringLiteral("102.0000"));
    // Leaves the new record the failed save kept in edit.
    arq.VendaDet.cancela();
    // A trigger belongs to the database and not to this test, so it would go on refusing CP-1
    // lines for whatever used the table next.
    sql(QStringLiteral("drop trigger recusa"));
}

// ---- kits ------------------------------------------------------------------------------------

class KitsLinha : public JanelasLinha {
protected:
    void SetUp() override {
        JanelasLinha::SetUp();
        // Checked again here because a failed ASSERT in JanelasLinha::SetUp returns only from that
        // one.
        if (IsSkipped() || HasFatalFailure()) return;
        produto(QStringLiteral("A"), 100);
        produto(QStringLiteral("B"), 100);
        sql(QStringLiteral("update estoque set precovenda=10, unidade='UN', tributaria='000' where codigo='A'"));
        // Set far from the 5 that the kit gives B, so a total shows at once which of the two
        // prices was used.
        sql(QStringLiteral("update estoque set precovenda=99, unidade='UN', tributaria='000' where codigo='B'"));
        // A names a price type and has the value 0, so it is priced from the product at 10; B
        // names none and uses its own 5. One kit is worth 2 x 10 + 1 x 5 = 25. Only the first row
        // has a description, and the list shows that one for the kit.
        sql(QStringLiteral("insert into kit (empresa,kitcodigo,descricao,codigoproduto,kitqtde,kitdoubleqtde,tipopreco,valor) "
                           "values ('LOJA','K1','KIT PRAIA','A',2,2,'1 - Venda',0),('LOJA','K1','','B',1,1,'',5)"));
        cabecalho(QStringLiteral("VN-1"));
        // A known start, so the header total read later is exactly what the kits added.
        sql(QStringLiteral("update venda set total=0"));
    }
    QStringList linhas() {
        return banco().consulta(QStringLiteral("select concat_ws('|',codigo,qtde,precovenda,total) from vendadet order by codigo"));
    }
};

TEST_F(KitsLinha, TheListValuesAKitAndPostingAddsLinesStockAndHeaderTotal) {
    ASSERT_TRUE(CriarKitTmp(QStringLiteral("LOJA")));
    // The two component rows come out as one kit, described by the row that has a description.
    const auto kits = KitsListados();
    ASSERT_EQ(kits.size(), 1);
    EXPECT_EQ(kits[0].descricao, QStringLiteral("KIT PRAIA"));
    EXPECT_DOUBLE_EQ(kits[0].valor, 25);

    ASSERT_TRUE(LancarProdutosKit(QStringLiteral("LOJA"), QStringLiteral("VN-1"), QStringLiteral("K1"), QStringLiteral("a3"),
                                  QStringLiteral("1"), 2));
    // Two kits: A 2 x 2 = 4 at 10 is 40, B 1 x 2 = 2 at 5 is 10. The header follows with 50, and
    // A's stock goes from 100 to 96.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("A|4.0000|10.0000|40.0000"), QStringLiteral("B|2.0000|5.0000|10.0000")}));
    EXPECT_EQ(valor(QStringLiteral("select total from venda")), QStringLiteral("50.0000"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("A")), 96);
    // Posting again grows the same lines, and the stock follows the added quantity.
    ASSERT_TRUE(LancarProdutosKit(QStringLiteral("LOJA"), QStringLiteral("VN-1"), QStringLiteral("K1"), QStringLiteral("a3"),
                                  QStringLiteral("1"), 2));
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("A|8.0000|10.0000|80.0000"), QStringLiteral("B|4.0000|5.0000|20.0000")}));
    EXPECT_EQ(valor(QStringLiteral("select total from venda")), QStringLiteral("100.0000"));
    // Only the 4 added by the second posting leave the stock, 96 - 4 = 92. Taking out the line's
    // new quantity of 8 would give 88.
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("A")), 92);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("B")), 96);
}

TEST_F(KitsLinha, AShortComponentPostsNothing) {
    // Two kits need 2 of B and there is 1, while A has enough. The checks below show that A is not
    // posted alone: no lines, no total, and its stock still 100.
    sql(QStringLiteral("update estoque set saldo=1 where codigo='B'"));
    EXPECT_FALSE(LancarProdutosKit(QStringLiteral("LOJA"), QStringLiteral("VN-1"), QStringLiteral("K1"), QStringLiteral("a3"),
                                   QStringLiteral("1"), 2));
    EXPECT_TRUE(apresentador_.algumContem(
        QStringLiteral("ANA não será possível lançar os itens do kit [K1] corrija o problema e volte a tentar !!!")));
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select total from venda")), QStringLiteral("0.0000"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("A")), 100);
    // A company without kits is told and nothing is listed.
    apresentador_.limpa();
    EXPECT_FALSE(CriarKitTmp(QStringLiteral("OUTRA")));
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("ANA não existem kits definidos para a empresa [OUTRA] !!!")});
}

TEST_F(KitsLinha, TheWindowPostsOneKitWhenTheNumberOfKitsIsZero) {
    auto* t = new TKitTmpForm;
    QPointer<TKitTmpForm> guarda(t);
    t->MontarKit(QStringLiteral("LOJA"), QStringLiteral("VN-1"), QString(), QStringLiteral("a3"), QStringLiteral("1"), false);
    ASSERT_EQ(t->Grade->rowCount(), 1);
    EXPECT_EQ(t->Grade->item(0, 2)->text(), QStringLiteral("25,00"));
    SalvaCaptura(t, QStringLiteral("kit-lista"));
    t->EdtQtdeKits->setText(QStringLiteral("0"));
    t->TransfereClick();
    // Read before the events are processed: the window is deleted there, and t points to nothing
    // afterwards.
    EXPECT_TRUE(t->postado());
    QApplication::processEvents();
    EXPECT_TRUE(guarda.isNull());
    // The 0 typed counts as one kit, so the lines hold the kit's own quantities, 2 of A and 1 of
    // B.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("A|2.0000|10.0000|20.0000"), QStringLiteral("B|1.0000|5.0000|5.0000")}));
}

TEST_F(KitsLinha, TheNumberOfKitsKeysAsTheFilterWithoutJoiningTheFilterText) {
    // A second kit, so that the list has something to narrow and the current row can be told from
    // the first one.
    sql(QStringLiteral("insert into kit (empresa,kitcodigo,descricao,codigoproduto,kitqtde,kitdoubleqtde,tipopreco,valor) "
                       "values ('LOJA','K2','KIT CAMPO','B',1,1,'',7)"));
    auto* t = new TKitTmpForm;
    QPointer<TKitTmpForm> guarda(t);
    t->MontarKit(QStringLiteral("LOJA"), QStringLiteral("VN-1"), QString(), QStringLiteral("a3"), QStringLiteral("1"), false);
    ASSERT_EQ(t->Grade->rowCount(), 2);
    // Sends the key straight to the widget, so no focus is needed. sendEvent returns once the
    // event is handled, which is why the event may live on the stack.
    const auto tecla = [](QWidget* w, int k, const QString& texto) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
    };
    // The kit codes in the order shown. Read afresh at each call, because filtering changes the
    // rows.
    const auto listados = [t] {
        QStringList r;
        for (int i = 0; i < t->Grade->rowCount(); ++i) r << t->Grade->item(i, 0)->text();
        return r;
    };
    // The kit in focus stays in focus while the number is typed.
    t->Grade->setCurrentCell(listados().indexOf(QStringLiteral("K2")), 0);
    // Emptied first so the field holds just the typed digit and not that digit joined to what was
    // there.
    t->EdtQtdeKits->clear();
    tecla(t->EdtQtdeKits, Qt::Key_3, QStringLiteral("3"));
    EXPECT_EQ(t->EdtQtdeKits->text(), QStringLiteral("3"));
    EXPECT_EQ(listados().size(), 2) << "the typed number is not part of a description";
    EXPECT_EQ(t->Grade->item(t->Grade->currentRow(), 0)->text(), QStringLiteral("K2"));
    // The filter's text narrows the list; the number typed after it does not.
    for (const QChar c : QStringLiteral("KIT P")) tecla(t->EdtFiltro, c == u' ' ? Qt::Key_Space : Qt::Key_A, QString(c));
    // "KIT P" matches KIT PRAIA and not KIT CAMPO, so K1 is left. The letters are all sent with
    // the key code of A; what reaches the filter is the event's text.
    EXPECT_EQ(listados(), QStringList{QStringLiteral("K1")});
    t->EdtQtdeKits->clear();
    tecla(t->EdtQtdeKits, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(listados(), QStringList{QStringLiteral("K1")});
    tecla(t->EdtQtdeKits, Qt::Key_Return, QString());
    t->TransfereClick();
    // Two kits of K1, posted once: Return in the quantity field did not post by itself, or the
    // lines would have grown further.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("A|4.0000|10.0000|40.0000"), QStringLiteral("B|2.0000|5.0000|10.0000")}));
    QApplication::processEvents();
    EXPECT_TRUE(guarda.isNull());
}

// ---- related units ---------------------------------------------------------------------------

TEST_F(JanelasLinha, TheRelatedUnitChooserHandsOverTheChosenUnitAtTheLevel) {
    const QString recno = produto(QStringLiteral("LEITE"), 100);
    sql(QStringLiteral("update estoque set unidade='UN' where recno=") + recno);
    // CX has no resale price and PC has one different from its sale price; the level 3 cases below
    // depend on that difference.
    sql(QStringLiteral("insert into estoqueunidade (empresa,id_estoque,unidade,qtde,descricao,precovenda,precorevenda) values "
                       "('LOJA',%1,'CX',12,'CAIXA 12',50,0),('LOJA',%1,'PC',6,'',27,25)")
            .arg(recno));
    struct Caso { const char* nivel; int linha; const char* unidade; const char* qtde; double preco; };
    // Level 1 hands over the sale price. Level 3 hands over the resale price, 25 for PC, and falls
    // back to the sale price when that is 0, which gives 50 for CX.
    const Caso casos[] = {{"1", 0, "CX", "12", 50}, {"3", 0, "CX", "12", 50}, {"3", 1, "PC", "6", 25}};
    for (const Caso& c : casos) {
        // The choice is left in a global, so it is emptied before each window; otherwise the unit
        // chosen in the case before could pass for this one's.
        UnidadeRelacionadaEscolhida = {};
        auto* t = new TEstoqueUnidadeRelacionada;
        t->Executar(recno, QString(), QLatin1String(c.nivel), QStringLiteral("LOJA"), false);
        ASSERT_TRUE(t->isVisible());
        EXPECT_EQ(t->LbTitulo->text(), QStringLiteral("Unidades relacionadas a [P LEITE]"));
        // Level 3 has one column more than level 1.
        EXPECT_EQ(t->Grade->columnCount(), QLatin1String(c.nivel) == u"3" ? 5 : 4);
        // The text ends in the product's own unit, set to UN above.
        EXPECT_EQ(t->Grade->item(0, 2)->text(), QStringLiteral(" x UN"));
        if (QLatin1String(c.nivel) == u"3") SalvaCaptura(t, QStringLiteral("unidade-relacionada"));
        t->Grade->setCurrentCell(c.linha, 0);
        t->EscolheClick();
        QApplication::processEvents();
        EXPECT_EQ(UnidadeRelacionadaEscolhida.unidade, QLatin1String(c.unidade)) << c.nivel;
        // Compared as numbers, so the way the quantity is written, with or without decimals, does
        // not matter.
        EXPECT_EQ(TextoParaFloat(UnidadeRelacionadaEscolhida.qtde), TextoParaFloat(QLatin1String(c.qtde))) << c.nivel;
        EXPECT_DOUBLE_EQ(TextoParaFloat(UnidadeRelacionadaEscolhida.preco), c.preco) << c.nivel;
    }
    // Esc hands over nothing; a product without related units closes at once.
    UnidadeRelacionadaEscolhida = {};
    auto* t = new TEstoqueUnidadeRelacionada;
    t->Executar(recno, QString(), QStringLiteral("1"), QStringLiteral("LOJA"), false);
    // reject() is what Esc calls on a Qt dialog.
    t->reject();
    QApplication::processEvents();
    EXPECT_TRUE(UnidadeRelacionadaEscolhida.vazia());
    QPointer<TEstoqueUnidadeRelacionada> semUnidades(new TEstoqueUnidadeRelacionada);
    semUnidades->Executar(produto(QStringLiteral("SOLO"), 1), QString(), QStringLiteral("1"), QStringLiteral("LOJA"), false);
    // Delivers the pending deferred deletions for every object, so the window that closed itself
    // is really gone when the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(semUnidades.isNull());
    EXPECT_TRUE(UnidadeRelacionadaEscolhida.vazia());
}

// ---- the sales screen reaches the real windows -----------------------------------------------

// Runs `acao` on the modal window of that class once one is open (the
// caller may process events before it shows the window).
template <class Janela>
void AoAbrir(std::function<void(Janela*)> acao) {
    // Call this before the code that opens the window, since that code does not return until the
    // window closes. The timer looks every 5 ms from inside the window's event loop and passes
    // over modal windows of another class. If no such window opens, it goes on looking.
    auto* relogio = new QTimer;
    relogio->setInterval(5);
    QObject::connect(relogio, &QTimer::timeout, [relogio, acao] {
        auto* j = qobject_cast<Janela*>(QApplication::activeModalWidget());
        if (!j) return;
        // Stopped before acao runs: acao may process events, and a timer still running would fire
        // again and act twice on the same window. It is deleted later and not at once because this
        // code runs inside its own signal.
        relogio->stop();
        relogio->deleteLater();
        acao(j);
    });
    relogio->start();
}

TEST_F(KitsLinha, TheSalesScreenButtonsAndTheLineRulesOpenTheProductWindows) {
    for (const char* chave : {"movimentover", "vendaver", "vendaincluir", "vendaalterar", "vendaexcluir"})
        proceda().ListaDireitos << QString::fromLatin1(chave);
    // The product windows are registered again after the movement screens, and the loop below then
    // checks that each of the three names creates the real window and not a provisional one.
    RegistraTelasMovimento();
    RegistraTelasProdutos();
    for (const char* c : {"TGradeLancamento", "TKitTmpForm", "TEstoqueUnidadeRelacionada"}) {
        QWidget* w = CriaFormulario(QString::fromLatin1(c));
        EXPECT_FALSE(EhFormularioProvisorio(w)) << c;
        delete w;
    }
    auto* tela = qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida")));
    ASSERT_TRUE(tela);
    // The test reads the screen's datasets to the end and deletes it itself, so closing must not
    // delete it first.
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    ChamaEntrada(tela, QStringLiteral("TEstoqueSaida"), PedidoEntrada{QStringLiteral("Show")});
    // The buttons work on the current document, so the screen is placed on VN-1 before any of them
    // is clicked.
    ASSERT_TRUE(tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-1")));

    // "Kit de Produtos": the list, Enter posts the kit and the header total follows.
    bool listou = false;
    // The lambda writes to a local by reference; that holds because BtKitClick returns only after
    // the window has been answered and closed.
    AoAbrir<TKitTmpForm>([&](TKitTmpForm* k) {
        listou = k->Grade->rowCount() == 1;
        k->TransfereClick();
    });
    tela->BtKitClick();
    EXPECT_TRUE(listou);
    // The number of kits is left as the window opens it, and the total shows one kit posted, 25,
    // with one line for A and one for B.
    EXPECT_EQ(valor(QStringLiteral("select total from venda")), QStringLiteral("25.0000"));
    EXPECT_EQ(tela->dados().VendaDet.totalRegistros(), 2);

    // "Grade relacionada" on a line with a distribution opens the window on its rows.
    const QStringList celulas = produtoComGrade(QStringLiteral("CAM"));
    const QString linhaGrade = linha_(QStringLiteral("VN-1"), QStringLiteral("CAM"), 1, QStringLiteral("1"));
    sql(QStringLiteral("insert into grademovimento (id_vendadet,id_grade,tipo,qtde,codigo,empresa,numero) values "
                       "('%1',%2,'1',1,'CAM','LOJA','VN-1')")
            .arg(linhaGrade, celulas[0]));
    // The line was inserted behind the open dataset, so it has to be read again before the line
    // can be found and made current.
    tela->dados().VendaDet.atualiza();
    ASSERT_TRUE(tela->dados().VendaDet.localiza(QStringLiteral("recno"), linhaGrade));
    // Minus one tells a window that did not open from one that opened without rows.
    int linhasNaJanela = -1;
    AoAbrir<TGradeLancamento>([&](TGradeLancamento* g) {
        linhasNaJanela = g->DbgGradeMovimento->rowCount();
        // Besides answering the window, this ends its modal loop; without it BtGradeClick would
        // not return.
        g->EscClick();
    });
    tela->BtGradeClick();
    EXPECT_EQ(linhasNaJanela, 1);

    // The related-unit chooser the line rules open lists the product's units.
    const QString recno = valor(QStringLiteral("select recno from estoque where codigo='A'"));
    sql(QStringLiteral("insert into estoqueunidade (empresa,id_estoque,unidade,qtde,precovenda) values ('LOJA',%1,'CX',12,50)")
            .arg(recno));
    // No row is made current first: the single unit listed is the one handed over.
    AoAbrir<TEstoqueUnidadeRelacionada>([](TEstoqueUnidadeRelacionada* u) { u->EscolheClick(); });
    AbrirUnidadeRelacionada(recno, QString(), QStringLiteral("1"), QStringLiteral("LOJA"));
    EXPECT_EQ(UnidadeRelacionadaEscolhida.unidade, QStringLiteral("CX"));
    delete tela;
}

}  // namespace janelas_linha_teste
