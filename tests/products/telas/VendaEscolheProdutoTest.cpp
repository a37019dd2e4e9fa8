// From the sales screen to the product pick list and back, as the cashier
// does it: F3 on the line's code column, the row chosen in the list, Enter on
// the choice, and the new line holds the product with its price.
#include "movement/AmbienteMovimento.h"

#include "formularios/RegistroFormularios.h"
#include "core/Variaveis.h"
#include "movement/telas/EstMov.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"
#include "products/EstDb.h"
#include "products/telas/EstCad.h"
#include "products/telas/ProdCx.h"
#include "products/telas/UnidadeRelacionadaTela.h"
#include "schema/RegistroTabelas.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace venda_escolhe_produto_teste {

// sendEvent delivers at once and leaves ownership with the caller, so stack events will do. The
// handlers have run by the time this returns; if a key opens a modal window, the call does not
// return until that window closes.
void Tecla(QWidget* w, int tecla, const QString& texto = QString()) {
    QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &release);
}

// Prepares the sales and product screens for a user with the four sales rights. The fixture owns
// the sales window through tela and deletes it in TearDown, even when an assertion ends the test
// early.
class VendaEscolheProduto : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegistroTabelas();
        for (const char* t : {"formapag", "tmp\\fimdia", "cfblob", "estoquereferencia", "estoqueunidade"})
            ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(t))) << t;
        sql(QStringLiteral("delete from formapag"));
        for (const char* chave : {"movimentover", "vendaver", "vendaincluir", "vendaalterar"})
            proceda().ListaDireitos << QString::fromLatin1(chave);
        sql(QStringLiteral("insert into cliente (fantasia, limitecredito) values ('JOSE', 0)"));
        // Registrations left by an earlier test are dropped first, so the windows created by name
        // come from the two calls below.
        LimpaRegistroFormularios();
        RegistraTelasMovimento();
        RegistraTelasProdutos();
    }
    void TearDown() override {
        delete tela;
        // A test that stopped halfway may leave a list or a register open. The tests find these
        // windows by searching the top-level widgets, so a leftover would be picked up by the next
        // one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TListaProdutosCaixa*>(w) || qobject_cast<TEstoqueCadastro*>(w)) delete w;
        LimpaRegistroFormularios();
        AmbienteMovimento::TearDown();
    }
    // A test that deletes the window itself must set this back to null, or TearDown would delete
    // it a second time.
    TEstoqueSaida* tela = nullptr;
};

TEST_F(VendaEscolheProduto, F3NoCodigoEscolhaEEnterPoemProdutoEPrecoNaLinha) {
    sql(QStringLiteral("insert into venda (empresa, numero, tipo, cliente, total, descontototal, data) values"
                       " ('LOJA', 'VN-00000001/24', '1', 'JOSE', 0, 0, curdate())"));
    // The descriptions become P CAFE and P MEL. They share the first two characters, so only the
    // third typed one tells them apart.
    for (const auto& [codigo, preco] : {std::pair{"CAFE", "12.50"}, std::pair{"MEL", "31.90"}}) {
        sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,tipoproduto,ativo,precovenda,saldo)"
                           " values ('LOJA','%1','P %1','UND','Produto','S',%2,5)")
                .arg(QLatin1String(codigo), QLatin1String(preco)));
    }
    tela = qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida")));
    ASSERT_TRUE(tela);
    // If closing deleted the window, tela would dangle and TearDown would delete it again.
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    ChamaEntrada(tela, QStringLiteral("TEstoqueSaida"), PedidoEntrada{QStringLiteral("Show"), {}, false});
    TEstoqueArq& d = tela->dados();
    // The sale must be the current record before Insert is pressed, since the new line belongs to
    // it.
    ASSERT_TRUE(d.Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24")));

    // Entering the item grid and Ins: a new line.
    tela->DbgVendaDetalhe->setFocus();
    // setFocus delivers no focus event while the window is inactive, as can happen in a test run,
    // so the event is also sent by hand.
    QFocusEvent entra(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(tela->DbgVendaDetalhe, &entra);
    Tecla(tela->DbgVendaDetalhe, Qt::Key_Insert);
    ASSERT_EQ(d.DetalheAtivo->estado(), EstadoConsulta::Insercao);

    // The list is worked while it is shown modally: "ME" typed into the
    // description box, Enter on the row, Enter on the choice.
    QString listados;
    bool listaAberta = false;
    // Queued before F3 because that key press blocks while the list is modal; the zero timer then
    // fires inside the list's own event loop. The locals captured by reference are still alive, as
    // the test is waiting in that call.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* t = qobject_cast<TListaProdutosCaixa*>(w);
            if (!t || !t->isVisible()) continue;
            listaAberta = true;
            t->DescricaoProduto->setFocus();
            // What is typed is "P M", one key at a time. For capital letters and the space the Qt
            // key code equals the Unicode value, so the character serves as both.
            for (QChar c : QStringLiteral("P M")) Tecla(t->DescricaoProduto, c.unicode(), QString(c));
            QApplication::processEvents();
            for (t->Lista.primeiro(); !t->Lista.eof(); t->Lista.proximo()) listados += t->Lista.campo(u"codigo").comoTexto();
            // The loop above leaves the cursor past the last row; it goes back so that Enter acts
            // on MEL.
            t->Lista.primeiro();
            t->DbgProduto->setFocus();
            Tecla(t->DbgProduto, Qt::Key_Return);
            Tecla(t->DbgProduto, Qt::Key_Return);
        }
    });
    tela->DbgVendaDetalhe->selecionaColuna(QStringLiteral("codigo"));
    Tecla(tela->DbgVendaDetalhe, Qt::Key_F3);

    EXPECT_TRUE(listaAberta) << "F3 on the code column opens the pick list";
    // The codes are joined without a separator, so an unfiltered list would also bring CAFE into
    // this text.
    EXPECT_EQ(listados, QStringLiteral("MEL"));
    EXPECT_EQ(FormProceda->Produto, QStringLiteral("MEL"));
    Consulta& l = *d.DetalheAtivo;
    EXPECT_EQ(l.campo(u"codigo").comoTexto(), QStringLiteral("MEL"));
    EXPECT_EQ(l.campo(u"descricao").comoTexto(), QStringLiteral("P MEL"));
    EXPECT_DOUBLE_EQ(l.campo(u"precovenda").comoReal(), 31.90) << "the line takes the product's price";
    // After the choice the cursor stands on the quantity, ready for the next thing the cashier
    // types.
    EXPECT_EQ(tela->DbgVendaDetalhe->campoDaColuna(tela->DbgVendaDetalhe->currentIndex().column()).toLower(),
              QStringLiteral("qtde"));
}

// The stock button of the item grid opens the register, modally, on the
// line's product of the line's company only.
TEST_F(VendaEscolheProduto, BotaoDeEstoqueAbreOCadastroFiltradoNoProdutoDaLinha) {
    sql(QStringLiteral("create table if not exists empresa (recno int not null auto_increment primary key, descricao varchar(60),"
                       " siglaestado varchar(2))"));
    sql(QStringLiteral("insert into venda (empresa, numero, tipo, cliente, total, descontototal, data) values"
                       " ('LOJA', 'VN-00000001/24', '1', 'JOSE', 0, 0, curdate())"));
    sql(QStringLiteral("insert into vendadet (empresa, numero, codigo, descricao, qtde, precovenda, total) values"
                       " ('LOJA', 'VN-00000001/24', 'MEL', 'P MEL', 1, 31.9, 31.9)"));
    // Each extra row breaks one half of the expected filter: FILIAL:MEL has the right product in
    // the wrong company, and LOJA:CAFE below has the right company with the wrong product.
    for (const char* empresa : {"LOJA", "FILIAL"})
        sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,tipoproduto,ativo,precovenda) values"
                           " ('%1','MEL','P MEL','UND','Produto','S',31.9)")
                .arg(QLatin1String(empresa)));
    sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,tipoproduto,ativo,precovenda) values"
                       " ('LOJA','CAFE','P CAFE','UND','Produto','S',12.5)"));
    // The register reads the companies the user may see.
    auto variaveis = std::make_unique<TVariaveis>();
    // The global only borrows the object, so it must be set back to null before the unique_ptr
    // frees it at the end of the test.
    Variaveis = variaveis.get();
    // Both companies are visible on purpose: if FILIAL:MEL is missing from the result, the line's
    // company filtered it out and not the user's permissions.
    Variaveis->EmpresaVisivel = QStringList{QStringLiteral("LOJA"), QStringLiteral("FILIAL")};
    tela = qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida")));
    ASSERT_TRUE(tela);
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    ChamaEntrada(tela, QStringLiteral("TEstoqueSaida"), PedidoEntrada{QStringLiteral("Show"), {}, false});
    ASSERT_TRUE(tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24")));
    ASSERT_EQ(tela->dados().DetalheAtivo->campo(u"codigo").comoTexto(), QStringLiteral("MEL"));
    tela->botao(QStringLiteral("BtMenuEstoque"))->setProperty("tag", 1);

    QStringList listados;
    // Stays false if the register never appears, so the check after the click covers both the
    // opening and the modality.
    bool modal = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* t = qobject_cast<TEstoqueCadastro*>(w);
            if (!t || !t->isVisible()) continue;
            modal = t->isModal();
            Consulta& e = t->Arquivos->Estoque;
            for (e.primeiro(); !e.eof(); e.proximo())
                listados << e.campo(u"empresa").comoTexto() + u':' + e.campo(u"codigo").comoTexto();
            // Closing ends the modal loop; without it BtMenuEstoqueClick would not return.
            t->close();
        }
    });
    tela->BtMenuEstoqueClick();
    EXPECT_TRUE(modal);
    EXPECT_EQ(listados, QStringList{QStringLiteral("LOJA:MEL")});
    // The window goes while Variaveis still points to a live object, and tela is cleared so
    // TearDown has nothing left to delete.
    delete tela;
    tela = nullptr;
    Variaveis = nullptr;
}

}  // namespace venda_escolhe_produto_teste
