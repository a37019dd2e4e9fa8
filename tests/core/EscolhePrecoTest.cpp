// The price chooser: which level a kind gives, the chooser's rows and keys,
// and the whole road from the product row to PrecoEscolhido.

#include "support/SqlTeste.h"

#include "core/EscolhePreco.h"
#include "common/telas/TelaEscolhePreco.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTimer>

namespace {

// Checks the choice of a price from its text form up to the value left in PrecoEscolhido. The
// first tests call TextoPreco and MontaEscolhaPreco as plain functions, the Chooser tests send
// keys to the dialog's grid and read the outcome from the dialog, and the PrecoProduto test starts
// from a table row and answers the modal dialog from a timer. Nomes must keep the order of the
// prices in PrecosProduto, because a level finds its name by position.
const std::array<QString, 4> Nomes = {QStringLiteral("R$ Venda"), QStringLiteral("R$ Promoção"),
                                      QStringLiteral("R$ Revenda"), QStringLiteral("R$ Prom Revenda")};

QStringList Linhas(const EscolhaPreco& e) {
    QStringList l;
    for (const LinhaPreco& p : e.linhas)
        l << p.tipo + u'|' + p.nome + u'|' + p.preco;
    return l;
}

// The chooser writes prices cut, not rounded, from the exact decimal value:
// a double just below its decimal (1,15; 0,29) must not lose a cent.
TEST(EscolhaPreco, TextoPrecoCutsTheExactValueInBrazilianForm) {
    struct Caso {
        double valor;
        int decimais;
        const char* texto;
    };
    // Multiplying and truncating in binary is not enough: 1.15 * 100 gives 114.99999999999999 and
    // would end as 1,14. The cut goes towards zero, so -2.999 becomes -2,99 and not -3,00, and
    // zero decimals drop the comma too.
    const Caso casos[] = {{1.15, 2, "1,15"},        {0.29, 2, "0,29"},        {4.35, 2, "4,35"},
                          {1234.5678, 3, "1.234,567"}, {1234.5678, 2, "1.234,56"}, {-2.999, 2, "-2,99"},
                          {0.0, 2, "0,00"},          {1000000.0, 0, "1.000.000"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TextoPreco(c.valor, c.decimais), QString::fromUtf8(c.texto));
    }
}

TEST(EscolhaPreco, KindDecidesBetweenDirectPriceAndChooserRows) {
    using A = EscolhaPreco::Acao;
    const PrecosProduto soVenda{10.0, 0, 0, 0};
    // 1234.567 must show as 1.234,56. The fourth price is 0, which leaves that level out of a list
    // but still gives 0,00 when kind 4 asks for it alone.
    const PrecosProduto tres{1234.567, 9.5, 8.0, 0};
    struct Caso {
        const char* nome;
        PrecosProduto precos;
        const char* tipo;
        A acao;
        const char* preco;
        // A row starts with its position in the list, not with its level: for kind 1,3 the resale
        // price comes second and reads 2|R$ Revenda.
        QStringList linhas;
    } casos[] = {
        {"only sale price, any kind", soVenda, "3", A::Direto, "10,00", {}},
        {"only sale price, all", soVenda, "0", A::Direto, "10,00", {}},
        {"kind 3 gives resale", tres, "3", A::Direto, "8,00", {}},
        {"kind 4 without price", tres, "4", A::Direto, "0,00", {}},
        {"unknown level", tres, "7", A::Nenhum, "", {}},
        {"all levels with a price",
         tres,
         "0",
         A::Painel,
         "",
         {"1|R$ Venda|  1.234,56", "2|R$ Promoção|      9,50", "3|R$ Revenda|      8,00"}},
        {"empty kind is all", tres, "", A::Painel, "", {"1|R$ Venda|  1.234,56", "2|R$ Promoção|      9,50",
                                                         "3|R$ Revenda|      8,00"}},
        {"list 1,3", tres, "1,3", A::Painel, "", {"1|R$ Venda|  1.234,56", "2|R$ Revenda|      8,00"}},
        {"list with one priced level", tres, "1,4", A::Fechar, "", {"1|R$ Venda|  1.234,56"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const EscolhaPreco e = MontaEscolhaPreco(c.precos, QString::fromLatin1(c.tipo), Nomes, 2);
        EXPECT_EQ(e.acao, c.acao);
        EXPECT_EQ(e.preco, QString::fromUtf8(c.preco));
        EXPECT_EQ(Linhas(e), c.linhas);
    }
}

// sendEvent delivers the key before it returns, so the caller can check the effect on the next
// line. It does not take ownership, which lets the event live on the stack.
void Tecla(QWidget* w, int tecla, const QString& texto = QString()) {
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &e);
}

class Chooser : public ::testing::Test {
protected:
    void SetUp() override {
        // UsuarioLogado is global and begins the refusal message, so it gets a known value here
        // and TearDown puts the old one back.
        usuario_ = UsuarioLogado;
        UsuarioLogado = QStringLiteral("ANA");
    }
    void TearDown() override { UsuarioLogado = usuario_; }
    QString usuario_;
    QVector<LinhaPreco> duas{{QStringLiteral("1"), Nomes[0], QStringLiteral("     10,00")},
                             {QStringLiteral("2"), Nomes[1], QStringLiteral("      9,50")}};
    ApresentadorRoteirizado apresentador_;
};

TEST_F(Chooser, KeysPickRowsAndRefuseARowWithoutPrice) {
    struct Caso {
        int tecla;
        const char* texto;
        bool fecha;
        // Escape and Return both leave with the current row, which is the first, hence 10,00. The
        // padding of the row's price must be gone.
        const char* escolhido;
        bool recusa;
    } casos[] = {
        {Qt::Key_2, "2", true, "9,50", false},
        {Qt::Key_Escape, "", true, "10,00", false},
        {Qt::Key_Return, "", true, "10,00", false},
        {Qt::Key_3, "3", false, "", true},  // the third row's cell holds "0"
        {Qt::Key_A, "a", false, "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecla);
        apresentador_.limpa();
        TEscolhePreco janela(duas, 5723991);
        janela.show();
        Tecla(janela.DbgPreco, c.tecla, QString::fromLatin1(c.texto));
        EXPECT_EQ(janela.result() == QDialog::Accepted, c.fecha);
        EXPECT_EQ(janela.escolhido(), QString::fromLatin1(c.escolhido));
        // Stops the test here on a wrong count, because the lines below index the first request.
        ASSERT_EQ(apresentador_.pedidos().size(), c.recusa ? 1 : 0);
        if (c.recusa) {
            EXPECT_EQ(apresentador_.pedidos()[0].texto, QStringLiteral("ANA Valor escolhido não é válido !!!"));
            EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("Atenção"));
        }
    }
}

TEST_F(Chooser, OtherKeysMoveToTheRowOfThatKey) {
    TEscolhePreco janela(duas, 5723991);
    janela.show();
    Tecla(janela.DbgPreco, Qt::Key_Down);  // not a row key: stays
    EXPECT_EQ(janela.DbgPreco->currentRow(), 0);
    // With key code 0 only the text can select the row: "2" moves to index 1, and escolhido() then
    // gives that row's 9,50.
    janela.DbgPrecoKeyPress(0, QStringLiteral("2"));
    EXPECT_EQ(janela.DbgPreco->currentRow(), 1);
    Tecla(janela.DbgPreco, Qt::Key_Enter);
    EXPECT_EQ(janela.escolhido(), QStringLiteral("9,50"));
}

class PrecoProduto : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so without
        // this check the statements below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral(
            "create table estoque (recno int auto_increment primary key, PrecoVenda double(16,4),"
            " PrecoPromocao double(16,4), PrecoRevenda double(16,4), PrecoPromocaoRevenda double(16,4))"));
        banco().executa(QStringLiteral("insert into estoque (PrecoVenda,PrecoPromocao,PrecoRevenda,PrecoPromocaoRevenda)"
                                       " values (10.999,0,0,0),(20,15,12,0)"));
        proceda().Decimais = QStringLiteral("2");
        // No case yields this text, so a call that leaves the field untouched cannot pass for a
        // result.
        proceda().PrecoEscolhido = QStringLiteral("anterior");
    }
};

TEST_F(PrecoProduto, EscolhePrecoProduto_DirectKindsAndTheChooser) {
    EscolhePrecoProduto(1, QStringLiteral("0"));
    EXPECT_EQ(proceda().PrecoEscolhido, QStringLiteral("10,99"));  // cut, not rounded
    EscolhePrecoProduto(2, QStringLiteral("3"));
    EXPECT_EQ(proceda().PrecoEscolhido, QStringLiteral("12,00"));
    EscolhePrecoProduto(99, QStringLiteral("1"));  // no such product: nothing
    EXPECT_EQ(proceda().PrecoEscolhido, QStringLiteral("12,00"));

    QStringList linhas;
    // EscolhePrecoProduto blocks while the dialog is open, so the answer is queued beforehand. The
    // zero timer fires inside the dialog's event loop, when the chooser is the active modal
    // widget.
    QTimer::singleShot(0, [&linhas] {
        auto* janela = qobject_cast<TEscolhePreco*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        for (int i = 0; i < janela->DbgPreco->rowCount(); ++i)
            linhas << janela->DbgPreco->item(i, 1)->text();
        Tecla(janela->DbgPreco, Qt::Key_2, QStringLiteral("2"));
    });
    // An empty kind offers every priced level. Product 2 has 0 as its fourth price, so three rows
    // open and key 2 takes 15,00.
    EscolhePrecoProduto(2, QString());
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("R$ Venda"), QStringLiteral("R$ Promoção"), QStringLiteral("R$ Revenda")}));
    EXPECT_EQ(proceda().PrecoEscolhido, QStringLiteral("15,00"));

    // configured names take the place of the defaults
    NomesPrecoGancho = [] { return std::array<QString, 4>{QStringLiteral("Balcão"), QString(), QString(), QString()}; };
    // The hook gives a name only for the first level; an empty one keeps the default, as index 3
    // shows.
    EXPECT_EQ(NomesPreco()[0], QStringLiteral("Balcão"));
    EXPECT_EQ(NomesPreco()[3], QStringLiteral("R$ Prom Revenda"));
    NomesPrecoGancho = nullptr;
}

}  // namespace
