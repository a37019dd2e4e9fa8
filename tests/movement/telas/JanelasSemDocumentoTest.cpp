// Windows a movement opens on its document, opened bare as a menu or a
// person's wandering would: each either reads its own rows before a key can
// write to them or refuses with a word, never ends in a closed-dataset error.
#include "../AmbienteMovimento.h"

#include "movement/telas/DialogosMovimento.h"
#include "movement/telas/EstEntrega.h"
#include "movement/telas/PagamentoVenda.h"
#include "movement/telas/Vidracaria.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/GradeDados.h"
#include "schema/EsquemaSetores.h"
#include "schema/EsquemaTemporarias.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace {

// Gives windows opened without a document a real database to answer them: the tables they read
// plus one seeded delivery. The test then builds each window, shows it, performs one action on it
// and judges the result by the messages collected in the presenter. The user name set here matters
// to that judgement: the refusals expected begin with "ANA", so the absence of that name stands
// for an action that went through quietly.
class JanelasSemDocumentoTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so without
        // this check the statements below would run on an environment that was not set up.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"etentrega", "etmontagem", "etmanutencao", "etfabrica"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesSetores(), t))) << t;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\vidro")));
        sql(QStringLiteral("insert into etentrega (empresa, numero, prazoentrega, id_usuario) values "
                           "('LOJA','VN-00000012/24','2024-02-10',101)"));
        UsuarioLogado = QStringLiteral("ANA");
        IdUsuarioLogado = QStringLiteral("101");
    }
    // sendEvent delivers the key before it returns and needs no focus, so the effect can be
    // checked on the very next line.
    static void tecla(QWidget* w, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

}  // namespace

TEST_F(JanelasSemDocumentoTeste, ABareWindowReadsItsOwnRowsOrRefusesWithAWord) {
    struct Caso {
        const char* janela;
        std::function<QWidget*()> cria;
        // What a person does first; the message expected, empty when the
        // action is to work.
        std::function<void(QWidget*)> age;
        QString mensagem;
        std::function<void(QWidget*)> confere;
    };
    const Caso casos[] = {
        {"detalhe do item: Gravar",
         [] { return new TFormDetalheItem; },
         [](QWidget* w) { static_cast<TFormDetalheItem*>(w)->BtSalvarClick(); },
         QStringLiteral("ANA, nenhum item aberto"),
         nullptr},
        {"pagamento: Insert",
         [] { return new TPagamentoVenda; },
         [](QWidget* w) { tecla(w, Qt::Key_Insert); },
         QStringLiteral("ANA, nenhum documento aberto"),
         [](QWidget* w) { EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("StatusPagar"))->text(), u"Sem documento"); }},
        {"pagamento: F7",
         [] { return new TPagamentoVenda; },
         [](QWidget* w) { tecla(w, Qt::Key_F7); },
         QStringLiteral("ANA, nenhum documento aberto"),
         nullptr},
        {"corte de vidro: Insert",
         [] { return new TVidracaria; },
         [](QWidget* w) { tecla(static_cast<TVidracaria*>(w)->DbgVidro, Qt::Key_Insert); },
         QString(),
         [](QWidget* w) { EXPECT_EQ(static_cast<TVidracaria*>(w)->Vidro().estado(), EstadoConsulta::Insercao); }},
        {"entregas: Incluir",
         [] { return new TEstoqueEntrega; },
         [](QWidget* w) { static_cast<TEstoqueEntrega*>(w)->BtIncluir->click(); },
         QStringLiteral("ANA, nenhum movimento aberto"),
         [this](QWidget* w) {
             // The window lists the seeded delivery with no movement open, and the refused Incluir
             // leaves one row both in the grid and in the table.
             EXPECT_EQ(static_cast<TEstoqueEntrega*>(w)->DbgEntrega->model()->rowCount(), 1);
             EXPECT_EQ(valor(QStringLiteral("select count(*) from etentrega")), QStringLiteral("1"));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.janela);
        QWidget* w = c.cria();
        // An action may close the window. With deletion on close, the later check and the delete
        // below would then touch a destroyed object.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        // Cleared after show, so that only what the action itself says is judged.
        apresentador_.limpa();
        try {
            c.age(w);
        } catch (const AbortoSilencioso&) {
            // a refusal shown, ending the action
        } catch (const std::exception& e) {
            // A non-fatal failure, so the remaining windows are still tried.
            ADD_FAILURE() << "exceção: " << e.what();
        }
        // An empty expected message means the action has to work, and then a message naming the
        // user counts as a failure.
        if (c.mensagem.isEmpty())
            EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("ANA"))) << "uma mensagem";
        else
            EXPECT_TRUE(apresentador_.algumContem(c.mensagem)) << c.mensagem.toStdString();
        if (c.confere) c.confere(w);
        w->hide();
        delete w;
    }
}
