// The typed edits of the base over a real table: Brazilian numbers and dates
// whatever the locale (the test program runs under en_US), CPF/CNPJ check
// digits, a combo listing a column, and the F3 search.
#include "support/AmbienteDados.h"

#include "common/PesquisaF3.h"
#include "common/telas/EditsDados.h"
#include "core/Datas.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/ImageGen.h"
#include "support/ApresentadorModal.h"
#include "support/Pessoa.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class EditsDados : public AmbienteDados {};

struct CasoTexto {
    const char* digitado;
    const char* gravado;  // as the server gives it back ("<null>" for null); nullptr: refused
    const char* mostrado;
};

// Types each case on row 1 and checks the stored value and what the edit
// shows; a refused case must leave the stored value as before and the text
// typed in the edit, with a message that names the field and quotes what was
// typed.
template <class Edit>
void ConfereCasos(Edit& edit, Consulta& q, const QString& campo, const CasoTexto* casos, size_t n,
                  ApresentadorRoteirizado& roteiro, const std::function<QString()>& lido) {
    for (size_t i = 0; i < n; ++i) {
        const CasoTexto& c = casos[i];
        SCOPED_TRACE(c.digitado);
        roteiro.limpa();
        const QString antesSql = q.campo(campo).comoTextoSql();
        Digita(&edit, QString::fromUtf8(c.digitado));
        Enter(&edit);
        if (!c.gravado) {
            ASSERT_EQ(roteiro.textos().size(), 1);
            EXPECT_TRUE(roteiro.textos()[0].startsWith(QStringLiteral("O campo \"") + campo + QStringLiteral("\" não aceita \"") +
                                                       QString::fromUtf8(c.digitado).trimmed() + u'"'))
                << roteiro.textos()[0].toStdString();
            EXPECT_EQ(edit.text(), QString::fromUtf8(c.digitado));
            EXPECT_EQ(q.campo(campo).comoTextoSql(), antesSql);
            // Put back as stored: a refused text left in the box stops the
            // saves of the cases after it.
            edit.ligacao().recarrega();
            continue;
        }
        EXPECT_TRUE(roteiro.textos().isEmpty()) << roteiro.textos().join('\n').toStdString();
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.mostrado));
        ASSERT_TRUE(q.grava()) << q.erro().mensagem.toStdString();
        EXPECT_EQ(lido(), QString::fromUtf8(c.gravado));
    }
}

TEST_F(EditsDados, NumbersAreShownBrazilianWhateverTheLocale) {
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
    EditValorDados preco(FormatoValor::Monetario), qtde(FormatoValor::Quantidade), taxa(FormatoValor::Percentual);
    preco.liga(q.get(), "preco");
    qtde.liga(q.get(), "qtde");
    taxa.liga(q.get(), "taxa");
    EXPECT_EQ(preco.text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(qtde.text(), QStringLiteral("2,500"));
    EXPECT_EQ(taxa.text(), QStringLiteral("18,00"));
    q->ultimo();
    EXPECT_EQ(preco.text(), QStringLiteral("0,10"));
    EXPECT_EQ(qtde.text(), QStringLiteral("1,125"));
    qtde.setCasas(1);
    EXPECT_EQ(qtde.text(), QStringLiteral("1,1")) << "shown to its decimals, stored as it is";
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    EXPECT_TRUE(comandosCom("update").isEmpty());
}

TEST_F(EditsDados, MoneyIsTypedTheBrazilianWay) {
    EditValorDados preco(FormatoValor::Monetario);
    preco.liga(q.get(), "preco");
    const CasoTexto casos[] = {
        {"1.234,56", "1234.56", "1.234,56"},
        {"99", "99", "99,00"},
        {" 1234,5 ", "1234.5", "1.234,50"},
        {"-0,01", "-0.01", "-0,01"},
        {"12,3400", "12.34", "12,34"},
        {"1.000.000", "1000000", "1.000.000,00"},
        {"1234.56", nullptr, nullptr},  // a point separates thousands: not guessed as decimals
        {"12,3,4", nullptr, nullptr},
        {"R$ 10", nullptr, nullptr},
        {"abc", nullptr, nullptr},
        {"1,234", nullptr, nullptr},  // a third decimal in a two-decimal edit is not rounded away
        {"", "<null>", ""},
    };
    ConfereCasos(preco, *q, "preco", casos, std::size(casos), roteiro,
                 [&] { return noBanco("cast(preco as double)", 1); });
}

TEST_F(EditsDados, QuantitiesAndRatesKeepTheirOwnDecimals) {
    EditValorDados qtde(FormatoValor::Quantidade);
    qtde.liga(q.get(), "qtde");
    const CasoTexto quantidades[] = {
        {"1,5", "1.5", "1,500"},
        {"1.250,125", "1250.125", "1.250,125"},
        {"0,0005", nullptr, nullptr},
        {"3.5", nullptr, nullptr},
    };
    ConfereCasos(qtde, *q, "qtde", quantidades, std::size(quantidades), roteiro, [&] { return noBanco("qtde", 1); });

    EditValorDados taxa(FormatoValor::Percentual);
    taxa.liga(q.get(), "taxa");
    const CasoTexto taxas[] = {
        {"17,5", "17.5", "17,50"},
        {"12%", nullptr, nullptr},
        {"0,125", nullptr, nullptr},
    };
    ConfereCasos(taxa, *q, "taxa", taxas, std::size(taxas), roteiro, [&] { return noBanco("taxa", 1); });
}

TEST_F(EditsDados, RefusedNumberKeepsTheRestOfTheRow) {
    EditValorDados preco(FormatoValor::Monetario);
    EditDados nome;
    preco.liga(q.get(), "preco");
    nome.liga(q.get(), "nome");
    Digita(&nome, "Arroz fino");
    Enter(&nome);
    Digita(&preco, "12.5");
    Enter(&preco);
    ASSERT_EQ(roteiro.textos().size(), 1);
    EXPECT_EQ(roteiro.textos()[0], QStringLiteral("O campo \"preco\" não aceita \"12.5\": digite como 1.234,56 !!!"));
    EXPECT_EQ(preco.text(), QStringLiteral("12.5"));
    EXPECT_EQ(q->estado(), EstadoConsulta::Edicao);
    // The refused text still in its box stops the save, without a second
    // message; the rest of the row stays in edit.
    EXPECT_THROW(static_cast<void>(q->grava()), AbortoSilencioso);
    EXPECT_EQ(roteiro.textos().size(), 1);
    EXPECT_EQ(q->estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("Arroz"));
    // The box put back as stored, the row saves with what was accepted.
    preco.ligacao().recarrega();
    ASSERT_TRUE(q->grava());
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("Arroz fino"));
    EXPECT_EQ(noBanco("preco", 1), QStringLiteral("1234.5000"));
}

TEST_F(EditsDados, DatesAreTypedDayMonthYearWithTheCenturyWindow) {
    DefineRelogioDatas([] { return QDateTime(QDate(2025, 6, 15), QTime(10, 0)); });
    EditDataDados validade;
    validade.liga(q.get(), "validade");
    EXPECT_EQ(validade.text(), QStringLiteral("25/12/2024"));
    const CasoTexto casos[] = {
        {"01/02/2024", "2024-02-01", "01/02/2024"},
        {"5/3/24", "2024-03-05", "05/03/2024"},
        {"01/02/75", "1975-02-01", "01/02/1975"},  // within 50 years back of 2025
        {"01/02/74", "2074-02-01", "01/02/2074"},
        {"01.02.2024", "2024-02-01", "01/02/2024"},
        {"7/9", "2025-09-07", "07/09/2025"},  // no year: this one
        {"29/02/2024", "2024-02-29", "29/02/2024"},
        {"31/02/2024", nullptr, nullptr},  // not moved to the month's end
        {"29/02/2023", nullptr, nullptr},
        {"10:30", nullptr, nullptr},
        {"hoje", nullptr, nullptr},
        {"", "<null>", ""},
    };
    ConfereCasos(validade, *q, "validade", casos, std::size(casos), roteiro, [&] { return noBanco("validade", 1); });
    DefineRelogioDatas({});
}

TEST_F(EditsDados, DateOverADateTimeKeepsItsTime) {
    EditDataDados momento;
    momento.liga(q.get(), "momento");
    EXPECT_EQ(momento.text(), QStringLiteral("25/12/2024"));
    Digita(&momento, "26/12/2024");
    Enter(&momento);
    ASSERT_TRUE(q->grava());
    EXPECT_EQ(noBanco("momento", 1), QStringLiteral("2024-12-26 13:45:00"));
}

TEST_F(EditsDados, CpfAndCnpjNeedTheirCheckDigits) {
    EditCpfCnpjDados documento(DocumentoPessoa::CpfOuCnpj);
    documento.liga(q.get(), "cpf");
    const CasoTexto casos[] = {
        {"52998224725", "529.982.247-25", "529.982.247-25"},
        {"529.982.247-25", "529.982.247-25", "529.982.247-25"},
        {"11222333000181", "11.222.333/0001-81", "11.222.333/0001-81"},
        {"11.222.333/0001-81", "11.222.333/0001-81", "11.222.333/0001-81"},
        {"529.982.247-24", nullptr, nullptr},  // second check digit wrong
        {"529.982.247-15", nullptr, nullptr},  // first check digit wrong
        {"11.222.333/0001-80", nullptr, nullptr},
        {"11.222.333/0001-91", nullptr, nullptr},
        {"5299822472", nullptr, nullptr},  // 10 digits: neither
        {"529.982.247-2X", nullptr, nullptr},
        {"", "", ""},
    };
    ConfereCasos(documento, *q, "cpf", casos, std::size(casos), roteiro, [&] { return noBanco("cpf", 1); });

    EditCpfCnpjDados cpf(DocumentoPessoa::Cpf), cnpj(DocumentoPessoa::Cnpj);
    cpf.liga(q.get(), "cpf");
    cnpj.liga(q.get(), "cpf");
    roteiro.limpa();
    Digita(&cpf, "11.222.333/0001-81");
    Enter(&cpf);
    Digita(&cnpj, "529.982.247-25");
    Enter(&cnpj);
    EXPECT_EQ(roteiro.textos(),
              QStringList({"O campo \"cpf\" não aceita \"11.222.333/0001-81\": um CPF deve ter 11 dígitos !!!",
                           "O campo \"cpf\" não aceita \"529.982.247-25\": um CNPJ deve ter 14 dígitos !!!"}));
    Digita(&cpf, "529.982.247-24");
    Enter(&cpf);
    EXPECT_EQ(roteiro.textos().value(2),
              QStringLiteral("O campo \"cpf\" não aceita \"529.982.247-24\": CPF inválido: os dígitos verificadores não "
                             "conferem !!!"));
}

TEST_F(EditsDados, ComboListsAColumnOfATable) {
    banco->executa(
        "create table grupo (recno int auto_increment primary key, codigo varchar(10), descricao varchar(30),"
        " ativo char(1));"
        "insert into grupo (codigo, descricao, ativo) values ('B', 'Bebidas', 'S'), ('A', 'Alimentos', 'S'),"
        " ('Z', 'Antigo', 'N')");
    ComboPesquisaDados grupo;
    grupo.liga(q.get(), "tipo");
    ASSERT_TRUE(grupo.carregaLista(conexao.get(), "grupo", "codigo", "descricao", " where ativo='S'"))
        << grupo.erro().toStdString();
    ASSERT_EQ(grupo.count(), 2);
    EXPECT_EQ(grupo.itemText(0), QStringLiteral("Alimentos"));
    EXPECT_EQ(grupo.currentText(), QStringLiteral("Alimentos")) << "row 1 holds A";
    q->proximo();
    EXPECT_EQ(grupo.currentText(), QStringLiteral("Bebidas"));
    Tecla(&grupo, Qt::Key_Up);
    EXPECT_EQ(q->campo(u"tipo").comoTexto(), QStringLiteral("A"));
    ASSERT_TRUE(q->grava());
    EXPECT_EQ(noBanco("tipo", 2), QStringLiteral("A"));

    EXPECT_FALSE(grupo.carregaLista(conexao.get(), "grupo; drop table produto", "codigo"));
    EXPECT_EQ(grupo.count(), 0);
    EXPECT_FALSE(grupo.carregaLista(conexao.get(), "naoexiste", "codigo"));
    EXPECT_FALSE(grupo.erro().isEmpty());
}

TEST_F(EditsDados, F3WritesTheChosenValueThroughTheHandlers) {
    ArgumentosPesquisaF3 pedido;
    QString escolha = "Feijoada";
    const auto antes = PesquisaF3Gancho;
    PesquisaF3Gancho = [&](const ArgumentosPesquisaF3& a) {
        pedido = a;
        return escolha;
    };
    QStringList validados;
    q->setAoValidar("nome", [&](Campo f) { validados << f.comoTexto(); });
    EditPesquisaDados nome;
    nome.liga(q.get(), "nome");
    ArgumentosPesquisaF3 a;
    a.tabela = "cliente";
    a.coluna1 = "fantasia";
    a.titulo = "Clientes";
    nome.setPesquisa(a);

    Tecla(&nome, Qt::Key_F3);
    EXPECT_EQ(pedido.tabela, QStringLiteral("cliente"));
    EXPECT_FALSE(pedido.campo.valido());
    EXPECT_EQ(nome.text(), QStringLiteral("Feijoada"));
    EXPECT_EQ(validados, QStringList{"Feijoada"});
    EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("Feijoada"));

    escolha.clear();  // left without a choice
    Tecla(&nome, Qt::Key_F3);
    EXPECT_EQ(nome.text(), QStringLiteral("Feijoada"));
    EXPECT_EQ(validados.size(), 1);

    q->cancela();
    nome.ligacao().setAutoEdicao(false);  // read-only: F3 opens nothing
    pedido = {};
    Tecla(&nome, Qt::Key_F3);
    EXPECT_TRUE(pedido.tabela.isEmpty());
    PesquisaF3Gancho = antes;
}

}  // namespace

namespace {

// Every edit over one row, as a form lays them out.  With
// ZELVAR_CAPTURA_DADOS set (a .png path) the window is also shown and saved
// there, for a look at it under a real display.
TEST_F(EditsDados, GoingThroughAFormOfEveryEditWritesNothing) {
    QWidget janela;
    janela.setWindowTitle("Controles de dados");
    auto* grade = new QFormLayout(&janela);
    auto* nome = new EditDados;
    auto* ativo = new MarcacaoDados("Ativo");
    auto* tipo = new ComboDados;
    tipo->setItens({"Alimento", "Bebida"}, {"A", "B"});
    auto* grupo = new ComboPesquisaDados;
    banco->executa(
        "create table grupo (codigo varchar(10), descricao varchar(30));"
        "insert into grupo values ('A', 'Alimentos'), ('B', 'Bebidas')");
    ASSERT_TRUE(grupo->carregaLista(conexao.get(), "grupo", "codigo", "descricao"));
    auto* preco = new EditValorDados(FormatoValor::Monetario);
    auto* qtde = new EditValorDados(FormatoValor::Quantidade);
    auto* taxa = new EditValorDados(FormatoValor::Percentual);
    auto* validade = new EditDataDados;
    auto* cpf = new EditCpfCnpjDados;
    auto* busca = new EditPesquisaDados;
    auto* obs = new MemoDados;
    obs->setMaximumHeight(60);
    grade->addRow("Nome", nome);
    grade->addRow("", ativo);
    grade->addRow("Tipo", tipo);
    grade->addRow("Grupo", grupo);
    grade->addRow("Preço", preco);
    grade->addRow("Quantidade", qtde);
    grade->addRow("Taxa %", taxa);
    grade->addRow("Validade", validade);
    grade->addRow("CPF/CNPJ", cpf);
    grade->addRow("Nome (F3)", busca);
    grade->addRow("Observação", obs);

    struct Ligacao {
        QWidget* controle;
        const char* campo;
    };
    const Ligacao ligacoes[] = {{nome, "nome"},   {ativo, "ativo"}, {tipo, "tipo"}, {grupo, "tipo"},
                                {preco, "preco"}, {qtde, "qtde"},   {taxa, "taxa"}, {validade, "validade"},
                                {cpf, "cpf"},     {busca, "nome"},  {obs, "obs"}};
    for (const auto& l : ligacoes) {
        if (auto* e = qobject_cast<EditDados*>(l.controle))
            e->liga(q.get(), l.campo);
        else if (auto* m = qobject_cast<MemoDados*>(l.controle))
            m->liga(q.get(), l.campo);
        else if (auto* c = qobject_cast<MarcacaoDados*>(l.controle))
            c->liga(q.get(), l.campo);
        else if (auto* b = qobject_cast<ComboDados*>(l.controle))
            b->liga(q.get(), l.campo);
    }
    EXPECT_EQ(preco->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(validade->text(), QStringLiteral("25/12/2024"));
    EXPECT_EQ(cpf->text(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(grupo->currentText(), QStringLiteral("Alimentos"));

    for (const auto& l : ligacoes) {
        SCOPED_TRACE(l.campo);
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(l.controle, &entra);
        SaiDoControle(l.controle);
        if (auto* e = qobject_cast<QLineEdit*>(l.controle)) Enter(e);
        EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    }
    q->proximo();
    q->primeiro();
    EXPECT_TRUE(comandosCom("update").isEmpty());
    EXPECT_TRUE(roteiro.textos().isEmpty());

    const QString captura = qEnvironmentVariable("ZELVAR_CAPTURA_DADOS");
    if (!captura.isEmpty()) {
        janela.resize(420, janela.sizeHint().height());
        janela.show();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_TRUE(janela.grab().save(captura));
    }
}

// A register's window cut down to a save: its box, a "Gravar" that takes no
// focus (as a toolbar's or an image button), the same save on Alt+S, and a
// close that saves what is in edit.  Like the registers, each saves only a
// row that is in edit.
class JanelaGravar : public QWidget {
public:
    explicit JanelaGravar(Consulta& q) : q_(q) {
        layout_ = new QVBoxLayout(this);
        gravar = new QPushButton(QStringLiteral("Gravar"), this);
        gravar->setFocusPolicy(Qt::NoFocus);
        layout_->addWidget(gravar);
        QObject::connect(gravar, &QPushButton::clicked, this, [this] { salva(); });
        QObject::connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), this), &QShortcut::activated, this,
                         [this] { salva(); });
    }
    void poe(const QString& rotulo, QWidget* controle) {
        auto* l = new QLabel(rotulo, this);
        layout_->insertWidget(0, l);
        layout_->insertWidget(1, controle);
    }
    void salva() {
        ExecutaSemAborto([this] {
            if (q_.estado() != EstadoConsulta::Navegacao) static_cast<void>(q_.grava());
        });
    }
    QPushButton* gravar;

protected:
    void closeEvent(QCloseEvent* evento) override {
        salva();
        QWidget::closeEvent(evento);
    }

private:
    Consulta& q_;
    QVBoxLayout* layout_;
};

enum class Caminho { Botao, Atalho, Fechando };

void Salva(JanelaGravar& janela, QWidget* controle, Caminho caminho) {
    switch (caminho) {
        case Caminho::Botao: QTest::mouseClick(janela.gravar, Qt::LeftButton); break;
        case Caminho::Atalho: QTest::keyClick(controle, Qt::Key_S, Qt::AltModifier); break;
        case Caminho::Fechando: janela.close(); break;
    }
    QApplication::processEvents();
}

// What a person types, and then saves at once without leaving the box: a
// save that takes no focus (a toolbar's button, its shortcut, closing the
// window) writes what was typed before the row, whether the row was already
// in edit (the register's "Alterar") or only browsed, for every kind of box.
TEST_F(EditsDados, ATypedValueIsStoredByASaveThatLeavesTheFocusInTheBox) {
    banco->executa(
        "create table grupo (codigo varchar(10), descricao varchar(30));"
        "insert into grupo values ('A', 'Alimentos'), ('B', 'Bebidas')");
    const auto digitaLinha = [](QWidget* w, const char* texto) {
        auto* e = static_cast<QLineEdit*>(w);
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(texto));
    };
    const struct {
        const char* tipo;
        const char* campo;
        std::function<QWidget*()> cria;
        std::function<void(QWidget*)> digita;
        const char* gravado;
    } casos[] = {
        {"texto", "nome", [] { return new EditDados; }, [&](QWidget* w) { digitaLinha(w, "PRATELEIRA1"); }, "PRATELEIRA1"},
        {"valor", "preco", [] { return new EditValorDados(FormatoValor::Monetario); },
         [&](QWidget* w) { digitaLinha(w, "12,34"); }, "12.3400"},
        {"data", "validade", [] { return new EditDataDados; }, [&](QWidget* w) { digitaLinha(w, "01/02/2025"); },
         "2025-02-01"},
        {"lista de uma tabela", "tipo",
         [this] {
             auto* c = new ComboPesquisaDados;
             EXPECT_TRUE(c->carregaLista(conexao.get(), "grupo", "codigo", "descricao"));
             return c;
         },
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); }, "B"},
        {"memo", "obs", [] { return new MemoDados; },
         [](QWidget* w) {
             static_cast<MemoDados*>(w)->selectAll();
             QTest::keyClicks(w, QStringLiteral("nova obs 2"));
         },
         "nova obs 2"},
        {"marcação", "ativo", [] { return new MarcacaoDados(QStringLiteral("Ativo")); },
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); }, "N"},
    };
    const struct {
        Caminho caminho;
        const char* nome;
    } caminhos[] = {{Caminho::Botao, "botão sem foco"}, {Caminho::Atalho, "Alt+S"}, {Caminho::Fechando, "fechando"}};
    for (const auto& c : casos)
        for (const auto& k : caminhos)
            for (const bool emEdicao : {true, false}) {
                SCOPED_TRACE(std::string(c.tipo) + " / " + k.nome + (emEdicao ? " / em edição" : " / navegando"));
                banco->executa(
                    "update produto set nome='Arroz', ativo='S', tipo='A', preco=1234.5, validade='2024-12-25', "
                    "obs='linha 1' where recno=1");
                ASSERT_TRUE(q->abre());
                roteiro.limpa();
                JanelaGravar janela(*q);
                QWidget* controle = c.cria();
                janela.poe(QString::fromUtf8(c.campo), controle);
                if (auto* e = qobject_cast<EditDados*>(controle)) e->liga(q.get(), c.campo);
                else if (auto* m = qobject_cast<MemoDados*>(controle)) m->liga(q.get(), c.campo);
                else if (auto* b = qobject_cast<ComboDados*>(controle)) b->liga(q.get(), c.campo);
                else if (auto* x = qobject_cast<MarcacaoDados*>(controle)) x->liga(q.get(), c.campo);
                janela.show();
                QApplication::setActiveWindow(&janela);
                if (emEdicao) q->edita();
                controle->setFocus();
                QApplication::processEvents();
                c.digita(controle);
                Salva(janela, controle, k.caminho);
                EXPECT_EQ(noBanco(c.campo, 1), QString::fromUtf8(c.gravado));
                EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
                EXPECT_TRUE(roteiro.textos().isEmpty()) << roteiro.textos().join('|').toStdString();
            }
}

// A save by a button that takes no focus, whose write of the typed value
// first asks a question in a window of its own (the registers' "deseja
// realmente alterar este arquivo ?" before a browsed row goes into edit): the
// person's one click, answered, saves.  The question's window took the
// release that would have ended the click on the button.
TEST_F(EditsDados, AClickWhoseTypedValueAsksAQuestionFirstSavesWithThatOneClick) {
    banco->executa("update produto set nome='Arroz' where recno=1");
    ASSERT_TRUE(q->abre());
    JanelaGravar janela(*q);
    auto* nome = new EditDados;
    janela.poe(QStringLiteral("Nome"), nome);
    nome->liga(q.get(), "nome");
    int perguntas = 0;
    q->eventos().antesEditar = [&](Consulta&) {
        ++perguntas;
        QDialog pergunta(&janela);
        QTimer::singleShot(0, &pergunta, [&pergunta] { pergunta.accept(); });
        pergunta.exec();
    };
    janela.show();
    QApplication::setActiveWindow(&janela);
    nome->setFocus();
    QApplication::processEvents();
    nome->selectAll();
    QTest::keyClicks(nome, QStringLiteral("Feijao"));
    QTest::mousePress(janela.gravar, Qt::LeftButton);
    QApplication::processEvents();
    q->eventos().antesEditar = nullptr;
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("Feijao"));
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    EXPECT_FALSE(janela.gravar->isDown());
    EXPECT_TRUE(roteiro.textos().isEmpty()) << roteiro.textos().join('|').toStdString();
}

// A register's button that takes the focus (a plain button, a toolbar's
// text button) clicked with a value typed in a browsed row: the press moves
// the focus to the button, and the write of what was typed asks first whether
// to alter the record, in a window that takes the click's release.  Answered
// "Sim", that one click saves it, the focus on the button as the press puts
// it.  Answered "Não", the button is not clicked and the text stays in its
// box, the row unchanged; the next click, the text as it was, is not held
// again nor asked again: the button does its work.
TEST_F(EditsDados, AButtonThatTakesTheFocusDoesItsWorkOnTheOneClickAnsweredToTheQuestion) {
    const struct {
        const char* tipo;
        const char* campo;
        const char* guardado;
        std::function<QWidget*()> cria;
        std::function<QString(QWidget*)> texto;
    } caixas[] = {
        {"linha", "nome", "Arroz", [] { return new EditDados; },
         [](QWidget* w) { return static_cast<EditDados*>(w)->text(); }},
        {"memo", "obs", "linha 1", [] { return new MemoDados; },
         [](QWidget* w) { return static_cast<MemoDados*>(w)->toPlainText(); }},
    };
    const struct {
        const char* tipo;
        std::function<QAbstractButton*(QWidget*)> cria;
    } botoes[] = {
        {"botão", [](QWidget* pai) { return new QPushButton(QStringLiteral("Salvar"), pai); }},
        {"botão de texto da barra",
         [](QWidget* pai) {
             return NovoBotaoTexto(pai, QStringLiteral("BtGravar"), QStringLiteral("Salvar"), QStringLiteral("Salvar registro"));
         }},
    };
    for (const auto& c : caixas)
        for (const auto& b : botoes)
            for (const bool sim : {true, false}) {
                SCOPED_TRACE(std::string(c.tipo) + " / " + b.tipo + (sim ? " / Sim" : " / Não"));
                banco->executa("update produto set nome='Arroz', obs='linha 1' where recno=1");
                ASSERT_TRUE(q->abre());
                JanelaGravar janela(*q);
                QWidget* caixa = c.cria();
                janela.poe(QString::fromLatin1(c.campo), caixa);
                if (auto* e = qobject_cast<EditDados*>(caixa)) e->liga(q.get(), c.campo);
                else static_cast<MemoDados*>(caixa)->liga(q.get(), c.campo);
                QAbstractButton* salvar = b.cria(&janela);
                ASSERT_TRUE(salvar->focusPolicy() & Qt::ClickFocus);
                janela.layout()->addWidget(salvar);
                int cliques = 0;
                QObject::connect(salvar, &QAbstractButton::clicked, &janela, [&] {
                    ++cliques;
                    janela.salva();
                });
                ApresentadorModal perguntas;
                perguntas.responde(sim ? QStringLiteral("SIM") : QStringLiteral("NAO"));
                q->eventos().antesEditar = [](Consulta&) {
                    PedidoMensagem p;
                    p.texto = QStringLiteral("deseja realmente alterar este arquivo ?");
                    p.tipo = QStringLiteral("?");
                    if (Apresentador()->apresenta(p) != u"SIM") throw AbortoSilencioso();
                };
                janela.show();
                QApplication::setActiveWindow(&janela);
                caixa->setFocus();
                QApplication::processEvents();
                if (auto* e = qobject_cast<EditDados*>(caixa)) e->selectAll();
                else static_cast<MemoDados*>(caixa)->selectAll();
                QTest::keyClicks(caixa, QStringLiteral("Feijao"));
                Pessoa::ClicaPelaJanela(salvar, salvar->rect().center());
                EXPECT_EQ(perguntas.textos(), QStringList{QStringLiteral("deseja realmente alterar este arquivo ?")});
                EXPECT_EQ(cliques, sim ? 1 : 0);
                EXPECT_EQ(noBanco(c.campo, 1), QString::fromLatin1(sim ? "Feijao" : c.guardado));
                EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
                EXPECT_FALSE(salvar->isDown());
                EXPECT_EQ(QApplication::focusWidget(), sim ? static_cast<QWidget*>(salvar) : caixa);
                EXPECT_EQ(c.texto(caixa), QStringLiteral("Feijao"));
                if (!sim) {
                    Pessoa::ClicaPelaJanela(salvar, salvar->rect().center());
                    EXPECT_EQ(perguntas.textos().size(), 1) << perguntas.textos().join(u'|').toStdString();
                    EXPECT_EQ(cliques, 1);
                    EXPECT_EQ(noBanco(c.campo, 1), QString::fromLatin1(c.guardado));
                }
                q->eventos().antesEditar = nullptr;
            }
}

// A typed value its field refuses stops the save, by button or shortcut: the
// message is told once and names the box, the row keeps the rest of its edit
// unsaved, the text stays in the box to be corrected, and once corrected the
// same button saves it all.
TEST_F(EditsDados, ARefusedTypedValueStopsTheSaveAndIsToldOnce) {
    JanelaGravar janela(*q);
    auto* preco = new EditValorDados(FormatoValor::Monetario);
    janela.poe(QStringLiteral("Preço"), preco);
    preco->liga(q.get(), "preco");
    janela.show();
    QApplication::setActiveWindow(&janela);
    q->edita();
    q->campo(u"nome").define(QStringLiteral("Aveia"));
    preco->setFocus();
    preco->selectAll();
    QTest::keyClicks(preco, QStringLiteral("abc"));
    Salva(janela, preco, Caminho::Botao);
    ASSERT_EQ(roteiro.textos().size(), 1);
    EXPECT_TRUE(roteiro.textos()[0].startsWith(QStringLiteral("O campo \"Preço\" não aceita \"abc\""))) << roteiro.textos()[0].toStdString();
    Salva(janela, preco, Caminho::Atalho);
    Salva(janela, preco, Caminho::Botao);
    EXPECT_EQ(roteiro.textos().size(), 1) << "the same text is not told again";
    EXPECT_EQ(q->estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(preco->text(), QStringLiteral("abc"));
    EXPECT_EQ(QApplication::focusWidget(), preco);
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("Arroz"));
    EXPECT_EQ(noBanco("preco", 1), QStringLiteral("1234.5000"));
    preco->selectAll();
    QTest::keyClicks(preco, QStringLiteral("12,34"));
    Salva(janela, preco, Caminho::Botao);
    EXPECT_EQ(roteiro.textos().size(), 1);
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("Aveia"));
    EXPECT_EQ(noBanco("preco", 1), QStringLiteral("12.3400"));
}

}  // namespace
