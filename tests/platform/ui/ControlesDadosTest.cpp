// The data-aware controls over a real table: what scrolling shows, what
// typing writes, what a refusal restores, and who may be destroyed first.
#include "support/AmbienteDados.h"

#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QWheelEvent>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>
#include <stdexcept>

namespace {

class ControlesDados : public AmbienteDados {
protected:
    void liga() {
        nome.liga(q.get(), "nome");
        obs.liga(q.get(), "obs");
        foto.liga(q.get(), "foto");
        ativo.liga(q.get(), "ativo");
        tipo.setItens({"Alimento", "Bebida"}, {"A", "B"});
        tipo.liga(q.get(), "tipo");
    }
    EditDados nome;
    MemoDados obs;
    MemoDados foto;
    MarcacaoDados ativo;
    ComboDados tipo;
};

TEST_F(ControlesDados, ScrollingShowsEachRowWithoutEditingIt) {
    liga();
    struct Linha {
        const char *nome, *obs, *foto;
        bool ativo;
        int tipo;
    };
    const Linha linhas[] = {
        {"Arroz", "linha 1\nlinha 2", "foto é texto", true, 0},
        {"Feijão", "", "", false, 1},
        {"Café", "", "", false, -1},  // "X" is not in the list: no choice, and the value stays
    };
    auto confere = [&](int i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nome.text(), QString::fromUtf8(linhas[i].nome));
        EXPECT_EQ(obs.toPlainText(), QString::fromUtf8(linhas[i].obs));
        EXPECT_EQ(foto.toPlainText(), QString::fromUtf8(linhas[i].foto));
        EXPECT_EQ(ativo.isChecked(), linhas[i].ativo);
        EXPECT_EQ(tipo.currentIndex(), linhas[i].tipo);
        EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
        EXPECT_FALSE(nome.ligacao().pendente());
    };
    confere(0);
    q->proximo();
    confere(1);
    q->proximo();
    confere(2);
    q->anterior();
    q->anterior();
    confere(0);
    q->ultimo();
    confere(2);
    ASSERT_TRUE(q->atualiza());
    confere(2);
    q->primeiro();
    confere(0);
    EXPECT_TRUE(comandosCom("update").isEmpty());
    EXPECT_TRUE(roteiro.textos().isEmpty());
}

TEST_F(ControlesDados, MovingOffAnEditedRowPostsOnlyThatRowsChange) {
    liga();
    Digita(&nome, "Arroz tipo 1");
    Enter(&nome);
    EXPECT_EQ(q->estado(), EstadoConsulta::Edicao);
    q->proximo();  // posts the edit, then shows row 2 unedited
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(nome.text(), QStringLiteral("Feijão"));
    q->proximo();
    q->primeiro();
    EXPECT_EQ(comandosCom("update"), QStringList{"update produto set `nome`='Arroz tipo 1' where `recno`='1'"});
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("Arroz tipo 1"));
    EXPECT_EQ(noBanco("nome", 2), QStringLiteral("Feijão"));
}

TEST_F(ControlesDados, TypingWritesThroughTheFieldsHandlers) {
    QStringList eventos;
    q->setAoDefinirTexto("nome", [&](Campo f, const QString& t) {
        eventos << "texto:" + t;
        f.define(t.toUpper());
    });
    q->setAoValidar("nome", [&](Campo f) { eventos << "validar:" + f.comoTexto(); });
    // a change handler that sets another field: its edit shows it at once
    q->setAoAlterar("nome", [&](Campo f) {
        eventos << "alterar:" + f.comoTexto();
        f.consulta().campo(u"obs").define("nome mudou");
    });
    liga();
    Digita(&nome, "arroz novo");
    EXPECT_TRUE(eventos.isEmpty()) << "nothing is written before the value is committed";
    Enter(&nome);
    EXPECT_EQ(eventos, QStringList({"texto:arroz novo", "validar:ARROZ NOVO", "alterar:ARROZ NOVO"}));
    EXPECT_EQ(nome.text(), QStringLiteral("ARROZ NOVO"));
    EXPECT_EQ(obs.toPlainText(), QStringLiteral("nome mudou"));
    EXPECT_EQ(q->estado(), EstadoConsulta::Edicao);

    // the check and the combo write at once, the memo when left
    ativo.click();
    Tecla(&tipo, Qt::Key_Down);
    obs.selectAll();
    Tecla(&obs, 0, "x");
    SaiDoControle(&obs);
    ASSERT_TRUE(q->grava()) << q->erro().mensagem.toStdString();
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("ARROZ NOVO"));
    EXPECT_EQ(noBanco("ativo", 1), QStringLiteral("N"));
    EXPECT_EQ(noBanco("tipo", 1), QStringLiteral("B"));
    EXPECT_EQ(noBanco("obs", 1), QStringLiteral("x"));
    EXPECT_TRUE(roteiro.textos().isEmpty());
}

TEST_F(ControlesDados, TypingIntoAnEmptyDatasetInsertsARow) {
    q->setSql("select * from produto where recno=0");
    ASSERT_TRUE(q->abre());
    q->eventos().novoRegistro = [](Consulta& d) { d.campo(u"ativo").define("S"); };
    liga();
    EXPECT_TRUE(nome.text().isEmpty());
    Digita(&nome, "Novo");
    Enter(&nome);
    EXPECT_EQ(q->estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(nome.text(), QStringLiteral("Novo"));
    EXPECT_TRUE(ativo.isChecked()) << "the new row's defaults show";
    ASSERT_TRUE(q->grava()) << q->erro().mensagem.toStdString();
    EXPECT_EQ(banco->consulta("select concat(nome, '/', ativo) from produto where recno=4"), QStringList{"Novo/S"});
}

// A text longer than its column never reaches it: every key typed stays in
// the box (none is swallowed, none is cut), the write is refused by the
// field's size and the stored value is the one before.
TEST_F(ControlesDados, TypedTextIsLimitedToTheFieldsSize) {
    liga();
    Digita(&nome, "um nome comprido demais");
    EXPECT_EQ(nome.text(), QStringLiteral("um nome comprido demais"));
    Enter(&nome);
    EXPECT_EQ(roteiro.textos(),
              QStringList{"O campo \"nome\" não aceita um texto de 23 caracteres: use no máximo 12."});
    EXPECT_EQ(nome.text(), QStringLiteral("um nome comprido demais"));
    EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("Arroz"));
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("Arroz"));
    roteiro.limpa();
    Digita(&nome, "nome curto");
    Enter(&nome);
    EXPECT_TRUE(roteiro.textos().isEmpty()) << roteiro.textos().join(u'|').toStdString();
    ASSERT_TRUE(q->grava()) << q->erro().mensagem.toStdString();
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("nome curto"));
}

TEST_F(ControlesDados, RefusedValueIsToldAndTheTypedTextStaysToBeCorrected) {
    q->setAoValidar("nome", [](Campo f) {
        if (f.comoTexto().startsWith('X')) throw std::runtime_error("Nome não pode começar com X !!!");
    });
    q->setAoValidar("tipo", [](Campo f) {
        if (f.comoTexto() == "B") throw std::runtime_error("Tipo B desativado !!!");
    });
    liga();

    // refused on a browsing row: nothing stays in edit, the text typed stays
    // in the edit, still to be written, and is refused again if committed as is
    Digita(&nome, "Xarope");
    Enter(&nome);
    EXPECT_EQ(roteiro.textos(), QStringList{"Nome não pode começar com X !!!"});
    EXPECT_EQ(roteiro.pedidos().value(0).titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(nome.text(), QStringLiteral("Xarope"));
    EXPECT_TRUE(nome.ligacao().pendente());
    EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("Arroz"));
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    Enter(&nome);
    EXPECT_EQ(roteiro.textos().size(), 2);
    Digita(&nome, "Arroz");  // corrected back: nothing left to write
    Enter(&nome);
    EXPECT_FALSE(nome.ligacao().pendente());
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    roteiro.limpa();

    // refused inside an edit: what was already changed stays
    ativo.click();
    ASSERT_EQ(q->estado(), EstadoConsulta::Edicao);
    Tecla(&tipo, Qt::Key_Down);
    EXPECT_EQ(roteiro.textos(), QStringList{"Tipo B desativado !!!"});
    EXPECT_EQ(tipo.currentIndex(), 0);
    EXPECT_EQ(q->campo(u"tipo").comoTexto(), QStringLiteral("A"));
    EXPECT_EQ(q->estado(), EstadoConsulta::Edicao);
    EXPECT_FALSE(ativo.isChecked());
    ASSERT_TRUE(q->grava());
    EXPECT_EQ(noBanco("ativo", 1), QStringLiteral("N"));
    EXPECT_EQ(noBanco("tipo", 1), QStringLiteral("A"));
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("Arroz"));
}

// A handler that has told the user itself and ended the action.
TEST_F(ControlesDados, HandlerThatAbortsSilentlyIsNotToldTwice) {
    q->setAoValidar("nome", [](Campo f) {
        if (f.comoTexto().isEmpty()) {
            Apresentador()->apresenta(PedidoMensagem{"Informe o nome !!!", "Atenção", "OK"});
            AbortaSilenciosamente();
        }
    });
    liga();
    Digita(&nome, "");
    Enter(&nome);
    EXPECT_EQ(roteiro.textos(), QStringList{"Informe o nome !!!"});
    EXPECT_EQ(nome.text(), QString()) << "what was typed stays to be corrected";
    EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("Arroz"));
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
}

// Letters in a number, a text longer than its column: refused with the
// caption the person reads beside the box, never turned into 0 or cut; the
// text stays in the box, which gets the focus back to correct it.
TEST_F(ControlesDados, InputTheFieldCannotTakeIsRefusedNamingItsCaption) {
    QStringList lidos;  // what a handler that reads numbers leniently was given
    q->setAoDefinirTexto("preco", [&](Campo f, const QString& t) {
        lidos << t;
        f.define(t);
    });
    QWidget janela;
    auto* rotuloPreco = new QLabel(QStringLiteral("&Preço:"), &janela);
    auto* preco = new EditDados(&janela);
    rotuloPreco->setBuddy(preco);
    auto* qtde = new EditDados(&janela);
    qtde->setProperty("rotulo", QStringLiteral("Quantidade"));
    auto* obsMemo = new MemoDados(&janela);
    auto* rotuloDocumento = new QLabel(QStringLiteral("CPF"), &janela);
    auto* documento = new EditDados(&janela);
    rotuloDocumento->setBuddy(documento);
    auto* outro = new QLineEdit(&janela);
    auto* layout = new QVBoxLayout(&janela);
    for (QWidget* w : std::initializer_list<QWidget*>{rotuloPreco, preco, qtde, obsMemo, rotuloDocumento, documento, outro})
        layout->addWidget(w);
    preco->liga(q.get(), "preco");
    qtde->liga(q.get(), "qtde");
    obsMemo->liga(q.get(), "nome");  // a memo over a short text column: no typing limit of its own
    documento->liga(q.get(), "cpf");  // typed into a line edit: no key is swallowed at the column's size
    janela.show();
    QApplication::setActiveWindow(&janela);

    const struct {
        QWidget* controle;
        QString texto;
        QString mensagem;
    } casos[] = {
        {documento, QString(300, u'9'),
         QStringLiteral("O campo \"CPF\" não aceita um texto de 300 caracteres: use no máximo 20.")},
        {preco, QStringLiteral("abc"), QStringLiteral("O campo \"Preço\" não aceita \"abc\": digite um número.")},
        {qtde, QStringLiteral("-1x"), QStringLiteral("O campo \"Quantidade\" não aceita \"-1x\": digite um número.")},
        {obsMemo, QString(300, u'A'),
         QStringLiteral("O campo \"nome\" não aceita um texto de 300 caracteres: use no máximo 12.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        roteiro.limpa();
        c.controle->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(c.controle)) Digita(e, c.texto);
        else static_cast<MemoDados*>(c.controle)->setPlainText(c.texto);
        outro->setFocus();  // leaving the box commits it
        EXPECT_EQ(roteiro.textos(), QStringList{c.mensagem});
        const QString mostrado = qobject_cast<QLineEdit*>(c.controle) ? qobject_cast<QLineEdit*>(c.controle)->text()
                                                                     : static_cast<MemoDados*>(c.controle)->toPlainText();
        EXPECT_EQ(mostrado, c.texto) << "nothing typed is lost";
        EXPECT_EQ(QApplication::focusWidget(), c.controle) << "back in the box to correct it";
        EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    }
    EXPECT_TRUE(lidos.isEmpty()) << "letters never reach a handler that would read them as 0";
    EXPECT_EQ(noBanco("preco", 1), QStringLiteral("1234.5000"));
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("Arroz"));
    EXPECT_EQ(noBanco("cpf", 1), QStringLiteral("529.982.247-25"));
}

// A box the screen did not tie to its label is named by the label laid out
// beside it: at its left or over it in a grid, the row's in a form, the one
// before it in a row or a column of controls.
TEST_F(ControlesDados, ARefusalNamesTheBoxByTheLabelLaidOutBesideIt) {
    const auto rotulo = [] { return new QLabel(QStringLiteral("Preço de Venda:")); };
    const struct {
        const char* arranjo;
        std::function<void(QWidget*, EditDados*)> monta;
    } casos[] = {
        {"grade, à esquerda",
         [&](QWidget* j, EditDados* e) {
             auto* g = new QGridLayout(j);
             g->addWidget(rotulo(), 0, 0);
             g->addWidget(e, 0, 1);
         }},
        {"grade, acima",
         [&](QWidget* j, EditDados* e) {
             auto* g = new QGridLayout(j);
             g->addWidget(new QLabel(QStringLiteral("Nome")), 0, 0);
             g->addWidget(rotulo(), 0, 1);
             g->addWidget(new QLineEdit, 1, 0);
             g->addWidget(e, 1, 1);
         }},
        {"linha de controles",
         [&](QWidget* j, EditDados* e) {
             auto* h = new QHBoxLayout(j);
             h->addWidget(rotulo());
             h->addWidget(e);
         }},
        {"coluna dentro de outra",
         [&](QWidget* j, EditDados* e) {
             auto* fora = new QHBoxLayout(j);
             auto* dentro = new QVBoxLayout;
             fora->addLayout(dentro);
             dentro->addWidget(rotulo());
             dentro->addWidget(e);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arranjo);
        roteiro.limpa();
        QWidget janela;
        auto* preco = new EditDados;
        c.monta(&janela, preco);
        preco->liga(q.get(), "preco");
        janela.show();
        Digita(preco, "abc");
        Enter(preco);
        EXPECT_EQ(roteiro.textos(),
                  QStringList{QStringLiteral("O campo \"Preço de Venda\" não aceita \"abc\": digite um número.")});
    }
}

// What was typed in a box and not yet left is dropped when the program gives
// the box's field a value (a handler, a look-up): leaving the box or saving
// the row never writes the old typing over it.  Typing in another box stays.
TEST_F(ControlesDados, AValueTheProgramGivesTheFieldReplacesWhatWasTypedInItsBox) {
    liga();
    EditDados preco;
    preco.liga(q.get(), "preco");
    q->edita();
    Digita(&nome, "Aveia");
    Digita(&preco, "3");
    q->campo(u"nome").defineTexto(QStringLiteral("Trigo"));
    EXPECT_EQ(nome.text(), QStringLiteral("Trigo"));
    EXPECT_EQ(preco.text(), QStringLiteral("3")) << "another field changed: the typing stays";
    SaiDoControle(&nome);
    Enter(&nome);
    ASSERT_TRUE(q->grava());
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("Trigo"));
    EXPECT_EQ(noBanco("preco", 1), QStringLiteral("3.0000"));
    EXPECT_TRUE(roteiro.textos().isEmpty()) << roteiro.textos().join('|').toStdString();
}

TEST_F(ControlesDados, TypingBackTheStoredValueWritesNothing) {
    int validacoes = 0;
    q->setAoValidar("nome", [&](Campo) { ++validacoes; });
    liga();
    Digita(&nome, "Arro");
    Digita(&nome, "Arroz");
    Enter(&nome);
    EXPECT_EQ(validacoes, 0);
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
}

TEST_F(ControlesDados, StateDecidesWhetherTheUserMayChangeTheValue) {
    EditDados recno;
    recno.liga(q.get(), "recno");
    liga();
    EXPECT_TRUE(nome.isEnabled());
    EXPECT_FALSE(nome.isReadOnly()) << "browsing edits automatically by default";

    nome.ligacao().setAutoEdicao(false);
    ativo.ligacao().setAutoEdicao(false);
    tipo.ligacao().setAutoEdicao(false);
    EXPECT_TRUE(nome.isReadOnly());
    Tecla(&nome, 0, "z");
    Enter(&nome);
    ativo.click();
    Tecla(&tipo, Qt::Key_Down);
    EXPECT_EQ(nome.text(), QStringLiteral("Arroz"));
    EXPECT_TRUE(ativo.isChecked());
    EXPECT_EQ(tipo.currentIndex(), 0);
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);

    q->edita();
    EXPECT_FALSE(nome.isReadOnly());
    ativo.click();
    EXPECT_FALSE(ativo.isChecked());
    q->cancela();
    EXPECT_TRUE(nome.isReadOnly());
    EXPECT_TRUE(ativo.isChecked()) << "the cancelled edit shows the stored value";

    nome.ligacao().setSomenteLeitura(true);
    q->edita();
    EXPECT_TRUE(nome.isReadOnly());
    q->cancela();

    q->fecha();
    EXPECT_FALSE(nome.isEnabled());
    EXPECT_TRUE(nome.text().isEmpty());
    EXPECT_FALSE(ativo.isEnabled());
    ASSERT_TRUE(q->abre());
    EXPECT_TRUE(nome.isEnabled());
    EXPECT_EQ(nome.text(), QStringLiteral("Arroz"));

    // a control the screen itself disabled stays so
    nome.setEnabled(false);
    q->proximo();
    EXPECT_FALSE(nome.isEnabled());

    // a field the result does not have
    EditDados semCampo;
    semCampo.liga(q.get(), "naoexiste");
    EXPECT_FALSE(semCampo.isEnabled());
}

// The wheel that scrolls a settings page passed over a list and chose
// another value for it, written at once.  Only the list the person is in
// takes the wheel.
TEST_F(ControlesDados, TheWheelChangesOnlyTheListThePersonIsIn) {
    liga();
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    nome.setParent(&janela);
    tipo.setParent(&janela);
    layout->addWidget(&nome);
    layout->addWidget(&tipo);
    janela.show();
    QApplication::setActiveWindow(&janela);
    nome.setFocus();
    QCoreApplication::processEvents();
    const auto roda = [&] {
        const QPointF centro = QRectF(tipo.rect()).center();
        QWheelEvent e(centro, tipo.mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&tipo, &e);
        QCoreApplication::processEvents();
    };
    roda();
    EXPECT_EQ(tipo.currentIndex(), 0);
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    EXPECT_TRUE(comandosCom("update").isEmpty());
    EXPECT_FALSE(tipo.hasFocus()) << "the wheel gives no focus";

    tipo.setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(tipo.hasFocus());
    roda();
    EXPECT_EQ(tipo.currentIndex(), 1);
    nome.setParent(nullptr);
    tipo.setParent(nullptr);
}

TEST_F(ControlesDados, CalculatedFieldIsReadOnly) {
    q->adicionaCampoCalculado("rotulo", TipoCampo::Texto, 20);
    q->setCalculaCampos([](Consulta& d) { d.campo(u"rotulo").define(d.campo(u"nome").comoTexto() + "!"); });
    ASSERT_TRUE(q->abre());
    EditDados rotulo;
    rotulo.liga(q.get(), "rotulo");
    EXPECT_EQ(rotulo.text(), QStringLiteral("Arroz!"));
    EXPECT_TRUE(rotulo.isReadOnly());
    q->edita();
    EXPECT_TRUE(rotulo.isReadOnly());
    q->cancela();
}

TEST_F(ControlesDados, DatasetDestroyedFirstLeavesTheControlsEmpty) {
    liga();
    q.reset();
    EXPECT_EQ(nome.ligacao().consulta(), nullptr);
    EXPECT_TRUE(nome.text().isEmpty());
    EXPECT_FALSE(nome.isEnabled());
    EXPECT_FALSE(ativo.isChecked());
    EXPECT_FALSE(ativo.isEnabled());
    EXPECT_TRUE(obs.toPlainText().isEmpty());
    EXPECT_EQ(tipo.currentIndex(), -1);
    Digita(&nome, "x");
    Enter(&nome);
    ativo.click();
    EXPECT_TRUE(roteiro.textos().isEmpty());
}

TEST_F(ControlesDados, ControlDestroyedFirstIsForgotten) {
    auto outro = std::make_unique<EditDados>();
    outro->liga(q.get(), "nome");
    auto memo = std::make_unique<MemoDados>();
    memo->liga(q.get(), "obs");
    liga();
    outro.reset();
    memo.reset();
    q->proximo();
    q->edita();
    q->campo(u"nome").define("Feijão preto");
    q->cancela();
    ASSERT_TRUE(q->atualiza());
    q->fecha();
    EXPECT_FALSE(nome.isEnabled());
    ASSERT_TRUE(q->abre());
    EXPECT_EQ(nome.text(), QStringLiteral("Arroz"));
}

// A refusal's message is modal: a timer may close the form, or free the
// dataset, while it is open.
TEST_F(ControlesDados, FormClosedWhileTheRefusalIsShown) {
    struct Fecha final : ApresentadorMensagem {
        std::function<void()> aoMostrar;
        QString apresenta(const PedidoMensagem&) override {
            aoMostrar();
            return "NAO";
        }
    } fecha;
    DefineApresentador(&fecha);
    q->setAoValidar("nome", [](Campo) { throw std::runtime_error("recusado"); });

    auto edit = std::make_unique<EditDados>();
    edit->liga(q.get(), "nome");
    fecha.aoMostrar = [&] { edit.reset(); };
    Digita(edit.get(), "novo");
    // the screen's save action commits it (a key handler of the edit itself
    // would be returned to after its widget is gone, which Qt forbids anyway)
    EXPECT_FALSE(edit->ligacao().confirma());
    EXPECT_EQ(edit, nullptr);
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);

    edit = std::make_unique<EditDados>();
    edit->liga(q.get(), "nome");
    fecha.aoMostrar = [&] { q.reset(); };
    Digita(edit.get(), "novo");
    Enter(edit.get());
    EXPECT_EQ(q, nullptr);
    EXPECT_FALSE(edit->isEnabled());
    DefineApresentador(&roteiro);
}

}  // namespace
