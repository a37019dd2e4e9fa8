// The supplier-code association of the XML purchase entry: the rows it adds
// for a note's items and the answer it gives the entry.
#include "common/PesquisaF3.h"
#include "formularios/RegistroFormularios.h"
#include "movement/AmbienteItens.h"
#include "products/AssociaCodigos.h"
#include "products/telas/EstAssociaCod.h"
#include "products/telas/UnidadeRelacionadaTela.h"
#include "support/ApresentadorModal.h"
#include "support/CapturaTela.h"
#include "support/Pessoa.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTableWidget>

namespace associa_cod_teste {

// Each test starts with codorigfornec and estoque empty and with the product screens registered,
// so the rows that it counts are its own.
class AssociaCod : public AmbienteItens {
protected:
    void SetUp() override {
        AmbienteItens::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "codorigfornec")));
        // The declarations' first rows are not this test's.
        sql(QStringLiteral("delete from codorigfornec"));
        sql(QStringLiteral("delete from estoque"));
        // The register of forms is shared by the whole process: it is emptied before the product
        // screens go in, and again in TearDown, so nothing carries over between tests.
        LimpaRegistroFormularios();
        RegistraTelasProdutos();
    }
    void TearDown() override {
        // The hook may hold a lambda that refers to local variables of the test that has just
        // ended, so it must not stay set.
        PesquisaF3Gancho = nullptr;
        LimpaRegistroFormularios();
        AmbienteItens::TearDown();
    }
    // Origin "0" is fixed, and the stored cst is the origin followed by the CST or the CSOSN. The
    // description has apostrophes on purpose, as the stored rows must come out without them.
    static ItemNotaFornecedor item(const char* cProd, const char* cfop, const char* cst, const char* csosn) {
        return ItemNotaFornecedor{QLatin1String(cProd), QStringLiteral("CAMISA 'POLO' AZUL"), QStringLiteral("61051000"),
                                  QLatin1String(cfop), QStringLiteral("0"), QLatin1String(cst), QLatin1String(csosn)};
    }
    QStringList linhas() {
        // The order by recno gives the rows in the order they were inserted. concat_ws leaves out
        // null columns, so a null would shorten the text and fail the comparison.
        return banco().consulta(QStringLiteral("select concat_ws('|',codigobarra,cfopfornec,cfop,cst,descricaofornec,fornecedor) "
                                               "from codorigfornec order by recno"));
    }
    const QString cnpj = QStringLiteral("12.345.678/0001-90");
};

TEST_F(AssociaCod, ItemsWithoutARowGetOneBySupplierCodeAndCfop) {
    AssociacaoCodigos a;
    // A Simples Nacional supplier's item has no CST: its CSOSN follows the origin.
    EXPECT_TRUE(a.prepara({item("X1", "5102", "", "102"), item("X2", "5102", "00", "")}, QStringLiteral("LOJA"), cnpj));
    // X1 has no CST and gets 0 followed by 102; X2 gets 0 followed by 00. The cfop column starts
    // as a copy of the supplier's.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("X1|5102|5102|0102|CAMISA POLO AZUL|") + cnpj,
                                     QStringLiteral("X2|5102|5102|000|CAMISA POLO AZUL|") + cnpj}));
    // The same note again adds nothing; a new CFOP of the same code gets a row
    // of its own, unless the code's row has no CFOP.
    EXPECT_TRUE(a.prepara({item("X1", "5102", "", "102"), item("X2", "5102", "00", "")}, QStringLiteral("LOJA"), cnpj));
    EXPECT_EQ(linhas().size(), 2);
    // Without a CFOP the X2 row serves whichever CFOP the note brings. So the next note, with 6102
    // on both items, adds a row for X1 alone: two rows become three.
    sql(QStringLiteral("update codorigfornec set cfopfornec=null where codigobarra='X2'"));
    EXPECT_TRUE(a.prepara({item("X1", "6102", "", "102"), item("X2", "6102", "00", "")}, QStringLiteral("LOJA"), cnpj));
    EXPECT_EQ(linhas().size(), 3);
    EXPECT_EQ(linhas().last(), QStringLiteral("X1|6102|6102|0102|CAMISA POLO AZUL|") + cnpj);
    // The filter follows the last note prepared: X2's old row and X1's new one, without the X1 row
    // of CFOP 5102.
    EXPECT_EQ(banco().consulta(QStringLiteral("select codigobarra from ") + QStringLiteral("codorigfornec ") + a.filtro() +
                               QStringLiteral(" order by recno")),
              (QStringList{QStringLiteral("X2"), QStringLiteral("X1")}));
}

TEST_F(AssociaCod, TheAnswerIsFalseWhileARowHasNoActiveProduct) {
    produto(QStringLiteral("P1"), 0);
    sql(QStringLiteral("update estoque set ativo='S'"));
    auto* t = new TFormAssociaCod;
    // Becomes null if the form is destroyed on closing, so the delete at the end is right in both
    // cases: deleting a null pointer does nothing.
    QPointer<TFormAssociaCod> guarda(t);
    t->AssociarProdutos({item("X1", "5102", "", "102"), item("X2", "5102", "00", "")}, QStringLiteral("LOJA"), cnpj, false,
                        false);
    ASSERT_EQ(t->Grade->rowCount(), 2);
    // Column 7 shows the product's description; red marks a row that has no product yet.
    EXPECT_EQ(t->Grade->item(0, 7)->background().color(), QColor(Qt::red));
    const QString recno = valor(QStringLiteral("select recno from codorigfornec where codigobarra='X1'"));
    // DefineProduto writes to the table and not to the grid, so the form must run Atualiza before
    // the description appears.
    AssociacaoCodigos::DefineProduto(recno, QStringLiteral("P1"), QStringLiteral("UN"));
    t->Atualiza();
    EXPECT_EQ(t->Grade->item(0, 7)->text(), QStringLiteral("P P1"));
    SalvaCaptura(t, QStringLiteral("associacao-codigos"));
    // X2 has no product: "no" to staying and to registering closes with false.
    apresentador_.responde(QStringLiteral("NAO"));
    apresentador_.responde(QStringLiteral("NAO"));
    t->EfetivarClick();
    EXPECT_FALSE(t->resultado());
    EXPECT_EQ(apresentador_.textos().last(),
              QStringLiteral("ANA, existe um ou mais itens que no cadastro de estoque está marcado como INATIVO, a operação será "
                             "abortada!"));
    QApplication::processEvents();
    // With every row tied to an active product the entry may go on.
    AssociacaoCodigos::DefineProduto(valor(QStringLiteral("select recno from codorigfornec where codigobarra='X2'")),
                                     QStringLiteral("P1"), QStringLiteral("UN"));
    AssociacaoCodigos a;
    EXPECT_TRUE(a.prepara({item("X1", "5102", "", "102"), item("X2", "5102", "00", "")}, QStringLiteral("LOJA"), cnpj));
    // With both rows tied, the word passed in decides: SIGA lets the entry go on, while ABORTAR
    // answers false although nothing is missing.
    EXPECT_TRUE(a.resultado(QStringLiteral("SIGA")));
    EXPECT_FALSE(a.resultado(QStringLiteral("ABORTAR")));
    delete guarda.data();
}

TEST_F(AssociaCod, AProductRegisteredFromTheConclusionTiesTheRowOnlyWithASalePrice) {
    AssociacaoCodigos a;
    EXPECT_TRUE(a.prepara({item("X1", "5102", "", "102")}, QStringLiteral("LOJA"), cnpj));
    // Each entry carries the recno, NCM and description of a row without a product, which is what
    // the registration below needs.
    const auto faltam = a.semProduto();
    ASSERT_EQ(faltam.size(), 1);
    const QString codigo = AssociacaoCodigos::CadastrarProduto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("X1"),
                                                               faltam[0].ncm, QStringLiteral("UND"), faltam[0].descricao, QString(),
                                                               true);
    ASSERT_EQ(codigo, QStringLiteral("00001"));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',estoqueextra1,ncm,ativo,tipoproduto) from estoque where codigo='00001'")),
              QStringLiteral("X1|61051000|S|Produto"));
    // The product has no sale price yet. ConcluiCadastro therefore answers false and deletes it,
    // and the row stays without a product.
    EXPECT_FALSE(AssociacaoCodigos::ConcluiCadastro(faltam[0].recno, QStringLiteral("LOJA"), codigo));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from estoque where codigo='00001'")), QStringLiteral("0"))
        << "left without a price, the product goes again";
    // The first registration was deleted, so the same code is free again. This time a price of 9
    // is set before the conclusion.
    AssociacaoCodigos::CadastrarProduto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("X1"), faltam[0].ncm,
                                        QStringLiteral("UND"), faltam[0].descricao, QString(), false);
    sql(QStringLiteral("update estoque set precovenda=9 where codigo='00001'"));
    EXPECT_TRUE(AssociacaoCodigos::ConcluiCadastro(faltam[0].recno, QStringLiteral("LOJA"), QStringLiteral("00001")));
    // The row was tied through a static method, without the object a. An empty list shows that
    // semProduto reads the table again on each call.
    EXPECT_TRUE(a.semProduto().isEmpty());
}

TEST_F(AssociaCod, F3OnTheNatureColumnFillsTheRowsCfopFromTheSearch) {
    QStringList pedidos;
    QString escolha = QStringLiteral("1.102");
    // Takes the place of the search window: it records what was asked for and returns the choice.
    // It captures by reference, so changing escolha later changes the answer of the next search.
    PesquisaF3Gancho = [&](const ArgumentosPesquisaF3& a) {
        pedidos << a.tabela + u'|' + a.coluna1 + u'|' + a.titulo;
        return escolha;
    };
    auto* t = new TFormAssociaCod;
    QPointer<TFormAssociaCod> guarda(t);
    t->AssociarProdutos({item("X1", "5102", "", "102")}, QStringLiteral("LOJA"), cnpj, false, false);
    ASSERT_EQ(t->Grade->rowCount(), 1);
    // Sets the current cell every time, because a successful search moves the cursor on. sendEvent
    // delivers the key at once, so the result can be checked as soon as f3 returns.
    const auto f3 = [t](int coluna) {
        t->Grade->setCurrentCell(0, coluna);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(t->Grade, &e);
    };
    f3(4);
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("Natureza|Codigo|Natureza da Operação")});
    // The chosen nature is stored as it came, point included, in the row's own cfop. The
    // supplier's 5102 stays, since it is part of what identifies the row.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',cfop,cfopfornec) from codorigfornec")), QStringLiteral("1.102|5102"));
    EXPECT_EQ(t->Grade->item(0, 4)->text(), QStringLiteral("1.102"));
    EXPECT_EQ(t->Grade->currentColumn(), 5) << "the cursor goes on to the next column";
    // Leaving the search without a choice keeps the CFOP.
    escolha.clear();
    f3(4);
    EXPECT_EQ(valor(QStringLiteral("select cfop from codorigfornec")), QStringLiteral("1.102"));
    delete guarda.data();
}

// A double click on a cell of the association, Tab to the next one, a
// digit and Enter: the typed nature is saved and the rows are read again
// once the view has let the cell's editor go, so Qt is never handed an
// editor that no longer belongs to the rebuilt view.
TEST_F(AssociaCod, ACellTypedAndLeftIsSavedOnceItsEditorIsGoneFromTheRebuiltGrid) {
    // Both observers exist before the form does, so messages and view warnings are caught from its
    // opening on.
    ApresentadorModal modal;
    AvisosDeVisao avisos;
    auto* t = new TFormAssociaCod;
    QPointer<TFormAssociaCod> guarda(t);
    t->AssociarProdutos({item("X1", "5102", "", "102"), item("X2", "5102", "00", "")}, QStringLiteral("LOJA"), cnpj, false,
                        false);
    // Typed keys go to the active window, so the form is activated and given time to settle before
    // the first click.
    QApplication::setActiveWindow(t);
    Pessoa::Espera();
    QWidget* area = t->Grade->viewport();
    // visualItemRect answers in viewport coordinates, so the clicks are sent to the viewport and
    // not to the table around it.
    const QPoint cst = t->Grade->visualItemRect(t->Grade->item(0, 3)).center();
    Pessoa::ClicaDuasVezes(area, cst);
    ASSERT_TRUE(AlgumEditorDeCelulaAberto());
    // Tab leaves column 3 unchanged and goes on to column 4, where the digit replaces the 5102
    // that was there.
    Pessoa::Aperta(Qt::Key_Tab);
    Pessoa::Digita(QStringLiteral("5"));
    Pessoa::Enter();
    // The save rebuilds the grid while keys are still being handled, so the form must be shown to
    // have survived before it is used again.
    ASSERT_TRUE(guarda);
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
    EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();
    // The cst that was opened and left keeps 0102, while the cfop holds just the typed 5.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',cst,cfop) from codorigfornec where codigobarra='X1'")),
              QStringLiteral("0102|5"));
    EXPECT_EQ(t->Grade->item(0, 4)->text(), QStringLiteral("5"));
    EXPECT_FALSE(AlgumEditorDeCelulaAberto());
    delete guarda.data();
}

}  // namespace associa_cod_teste
