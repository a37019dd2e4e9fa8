// The data-aware grid over a real table: typing goes through the field's
// set-text path, grey cells refuse it, the keys the screens rely on, and the
// grid's row is the dataset's row.
#include "support/AmbienteDados.h"

#include "platform/db/ModeloConsulta.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Cores.h"
#include "platform/ui/GradeDados.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPixmap>

#include <tuple>

namespace {

class GradeDadosTest : public AmbienteDados {
protected:
    void SetUp() override {
        AmbienteDados::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        grade = std::make_unique<GradeDados>();
        grade->setColunas({"nome", "tipo", "qtde", "preco", "validade"});
        grade->setConsulta(q.get());
        grade->resize(600, 200);
        grade->show();
        grade->activateWindow();
        grade->setFocus();
    }
    void TearDown() override {
        grade.reset();
        AmbienteDados::TearDown();
    }
    void celula(int linha, const char* campo) {
        grade->setCurrentIndex(grade->modelo()->index(linha, grade->colunaDoCampo(QString::fromUtf8(campo))));
    }
    // Typing into the grid: the first key opens the cell's editor, the rest
    // go to the editor, Enter commits.
    void digita(const QString& texto) {
        for (const QChar c : texto) {
            QWidget* alvo = editor() ? static_cast<QWidget*>(editor()) : grade.get();
            Tecla(alvo, 0, QString(c));
        }
    }
    void enter() {
        Tecla(editor() ? static_cast<QWidget*>(editor()) : grade.get(), Qt::Key_Return, QStringLiteral("\r"));
        // The closed editor goes away as it would with the event loop running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EditDados* editor() const { return grade->viewport()->findChild<EditDados*>(); }

    std::unique_ptr<GradeDados> grade;
};

TEST_F(GradeDadosTest, TypedTextGoesThroughSetTextAndTheRowIsPostedWhenLeft) {
    QStringList recebidos;
    q->setAoDefinirTexto("nome", [&](Campo c, const QString& t) {
        recebidos << t;
        c.define(t.toUpper());
    });
    celula(0, "nome");
    digita("arroz 2");
    ASSERT_NE(editor(), nullptr);
    enter();
    EXPECT_EQ(recebidos, QStringList{"arroz 2"});
    EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("ARROZ 2"));
    EXPECT_EQ(q->estado(), EstadoConsulta::Edicao) << "a committed cell leaves the row in edit";
    EXPECT_EQ(grade->campoDaColuna(grade->currentIndex().column()), QStringLiteral("tipo")) << "Enter moves on";
    EXPECT_TRUE(comandosCom("update").isEmpty());

    Tecla(grade.get(), Qt::Key_Down);
    EXPECT_EQ(q->posicaoAtual(), 1);
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(noBanco("nome", 1), QStringLiteral("ARROZ 2"));
}

TEST_F(GradeDadosTest, GreyCellsArePaintedSilverAndRefuseTypingWithTheMessage) {
    grade->setMensagemCinza(QStringLiteral("ANA os Campos em Cinza não podem ser Alterados !!!"));
    grade->setColunaSomenteLeitura("preco", true);
    grade->setOrigemSomenteLeitura([](const Campo& c) { return c.nome() == u"validade"; });
    const QColor prata = CorDeInteiro(CorPrata);
    for (const char* campo : {"preco", "validade"}) {
        SCOPED_TRACE(campo);
        roteiro.limpa();
        celula(0, campo);
        EXPECT_EQ(grade->coresDaCelula(0, grade->colunaDoCampo(QString::fromUtf8(campo))).fundo, prata);
        digita("9");
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(roteiro.textos(), QStringList{"ANA os Campos em Cinza não podem ser Alterados !!!"});
        EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
        EXPECT_FALSE(grade->gravaTextoCelula(QStringLiteral("10"))) << "nor through the program";
    }
    EXPECT_FALSE(grade->coresDaCelula(0, grade->colunaDoCampo("qtde")).fundo.isValid());
    EXPECT_TRUE(comandosCom("update").isEmpty());
}

// What the screen's callback says of a cell reaches the painter: the font
// marks of one row, and a picture drawn at the left edge of one cell with
// the text after it.
TEST_F(GradeDadosTest, TheCellCallbackGivesFontMarksAndAPictureThatArePainted) {
    QPixmap marca(16, 16);
    marca.fill(QColor(0, 200, 0));
    grade->setCorCelula([&](int linha, const QString& campo) {
        GradeDados::CoresCelula c;
        if (linha == 1) c.negrito = c.italico = c.riscado = true;
        if (linha == 0 && campo == u"nome") {
            c.fundo = QColor(Qt::white);
            c.figura = marca;
        }
        return c;
    });
    const int nome = grade->colunaDoCampo("nome");
    const QStyleOptionViewItem riscada = grade->opcaoDaCelula(1, nome);
    EXPECT_TRUE(riscada.font.strikeOut() && riscada.font.bold() && riscada.font.italic());
    EXPECT_FALSE(riscada.features & QStyleOptionViewItem::HasDecoration);
    const QStyleOptionViewItem comum = grade->opcaoDaCelula(0, grade->colunaDoCampo("tipo"));
    EXPECT_FALSE(comum.font.strikeOut() || comum.font.bold());

    const QStyleOptionViewItem marcada = grade->opcaoDaCelula(0, nome);
    ASSERT_TRUE(marcada.features & QStyleOptionViewItem::HasDecoration);
    EXPECT_EQ(marcada.decorationSize, QSize(16, 16));
    // On screen: the picture's colour at the cell's left edge, none elsewhere.
    celula(1, "tipo");
    QApplication::processEvents();
    const QImage tela = grade->viewport()->grab().toImage();
    const QRect r = grade->visualRect(grade->modelo()->index(0, nome));
    auto verde = [&](int x) { return tela.pixelColor(x, r.center().y()) == QColor(0, 200, 0); };
    bool naBorda = false;
    for (int x = r.left(); x < r.left() + 12; ++x) naBorda = naBorda || verde(x);
    EXPECT_TRUE(naBorda);
    const QRect outra = grade->visualRect(grade->modelo()->index(1, nome));
    EXPECT_NE(tela.pixelColor(outra.left() + 8, outra.center().y()), QColor(0, 200, 0));
}

TEST_F(GradeDadosTest, DotTypedInAFloatingPointColumnIsTheDecimalComma) {
    struct Caso {
        const char *campo, *digitado, *gravado;
    };
    const Caso casos[] = {
        {"qtde", "1.5", "1,5"},     // double column
        {"nome", "a.b", "a.b"},     // a text keeps its dot
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.campo);
        celula(0, caso.campo);
        digita(QString::fromUtf8(caso.digitado));
        enter();
        EXPECT_EQ(q->campo(QString::fromUtf8(caso.campo)).comoTexto(), QString::fromUtf8(caso.gravado));
        q->cancela();
    }
}

// A decimal column keeps its places: more typed decimals are refused with a
// message and the stored value stays, instead of the server rounding them
// away ("1.234" with the point as the decimal comma was stored as 1,23).
TEST_F(GradeDadosTest, MoreDecimalsThanTheColumnKeepsAreRefusedNotCut) {
    banco->executa("create table conta (recno int auto_increment primary key, valor decimal(15,2), qtde decimal(15,3))"
                   " engine=InnoDB; insert into conta (valor, qtde) values (11, 1)");
    Consulta contas(conexao.get());
    contas.setSql("select * from conta");
    ASSERT_TRUE(contas.abre()) << contas.erro().mensagem.toStdString();
    grade->setColunas({"valor", "qtde"});
    grade->setConsulta(&contas);
    struct Caso {
        const char *campo, *digitado, *gravado;
        bool recusado;
    };
    const Caso casos[] = {
        {"valor", "1.234", "11.00", true},     // the point is the decimal comma: 1,234 has three places
        {"valor", "1.23", "1.23", false},
        {"valor", "1.230", "1.23", false},     // a trailing zero is no place lost
        {"valor", "1234.5", "1234.50", false},
        {"valor", "0.001", "11.00", true},
        {"qtde", "1.234", "1.234", false},     // a quantity keeps three
        {"qtde", "1.2345", "1.000", true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.campo) + " " + caso.digitado);
        roteiro.limpa();
        grade->setCurrentIndex(grade->modelo()->index(0, grade->colunaDoCampo(QString::fromUtf8(caso.campo))));
        digita(QString::fromUtf8(caso.digitado));
        enter();
        if (contas.estado() != EstadoConsulta::Navegacao) ASSERT_TRUE(contas.grava()) << contas.erro().mensagem.toStdString();
        EXPECT_EQ(banco->consulta(QStringLiteral("select %1 from conta").arg(QString::fromUtf8(caso.campo))).value(0),
                  QString::fromUtf8(caso.gravado));
        if (caso.recusado) {
            ASSERT_EQ(roteiro.pedidos().size(), 1);
            const QString casas = QString::fromUtf8(caso.campo) == u"valor" ? QStringLiteral("2") : QStringLiteral("3");
            EXPECT_EQ(roteiro.pedidos().first().texto,
                      QStringLiteral("O campo \"") + QString::fromUtf8(caso.campo) + QStringLiteral("\" não aceita \"") +
                          QString::fromUtf8(caso.digitado).replace(u'.', u',') + QStringLiteral("\": use no máximo ") +
                          casas + QStringLiteral(" casas decimais !!!"));
        } else {
            EXPECT_TRUE(roteiro.pedidos().isEmpty()) << roteiro.textos().join(u'|').toStdString();
        }
        banco->executa("update conta set valor=11, qtde=1");
        ASSERT_TRUE(contas.atualiza());
    }
    // A plain edit reads the point the same way; with a comma the point
    // separates thousands.
    EditDados edit;
    edit.liga(&contas, QStringLiteral("valor"));
    for (const auto& [digitado, gravado, recusado] :
         {std::tuple{"1.234", "11.00", true}, std::tuple{"1.234,50", "1234.50", false}}) {
        SCOPED_TRACE(digitado);
        roteiro.limpa();
        edit.setText(QString::fromUtf8(digitado));
        edit.ligacao().alteradoPeloUsuario();
        edit.ligacao().confirma();
        if (contas.estado() != EstadoConsulta::Navegacao) ASSERT_TRUE(contas.grava()) << contas.erro().mensagem.toStdString();
        EXPECT_EQ(banco->consulta("select valor from conta").value(0), QString::fromUtf8(gravado));
        EXPECT_EQ(roteiro.pedidos().size(), recusado ? 1 : 0) << roteiro.textos().join(u'|').toStdString();
    }
    grade->setConsulta(q.get());
}

TEST_F(GradeDadosTest, DownOnTheLastRowAndInsertAppendNothing) {
    std::vector<int> teclas;
    grade->setAoTecla([&](int tecla, Qt::KeyboardModifiers) {
        teclas.push_back(tecla);
        return tecla != Qt::Key_X;
    });
    celula(2, "nome");
    Tecla(grade.get(), Qt::Key_Down);
    Tecla(grade.get(), Qt::Key_Insert);
    EXPECT_EQ(q->totalRegistros(), 3);
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(grade->currentIndex().row(), 2);

    // The screen's keys reach the hook and nothing else, also from an open editor.
    Tecla(grade.get(), Qt::Key_F3);
    Tecla(grade.get(), Qt::Key_X, QStringLiteral("x"), Qt::AltModifier);
    digita("F");
    ASSERT_NE(editor(), nullptr);
    Tecla(editor(), Qt::Key_F4);
    EXPECT_EQ(teclas, (std::vector<int>{Qt::Key_Insert, Qt::Key_F3, Qt::Key_X, Qt::Key_F4}));
    EXPECT_EQ(editor()->text(), QStringLiteral("F")) << "F4 typed nothing";
}

TEST_F(GradeDadosTest, GridRowFollowsTheDatasetAndMovesIt) {
    celula(1, "tipo");
    EXPECT_EQ(q->posicaoAtual(), 1);
    q->ultimo();
    EXPECT_EQ(grade->currentIndex().row(), 2);
    EXPECT_EQ(grade->campoDaColuna(grade->currentIndex().column()), QStringLiteral("tipo"));

    // Frozen while the program works the dataset: shown only when released.
    grade->desabilitaControles();
    q->primeiro();
    EXPECT_EQ(grade->currentIndex().row(), 2);
    grade->habilitaControles();
    EXPECT_EQ(grade->currentIndex().row(), 0);

    grade->selecionaColuna("validade");
    EXPECT_EQ(grade->campoAtual(), QStringLiteral("validade"));
}

TEST_F(GradeDadosTest, RowsComingAndGoingDoNotMoveTheDatasetUnderItsOwnChange) {
    // The view moves its current cell when the row under it goes away; the
    // dataset must finish its own cancel, not be moved (and posted) in its middle.
    celula(2, "nome");
    q->anexa();
    q->campo(u"nome").define(QStringLiteral("Novo"));
    ASSERT_EQ(grade->currentIndex().row(), 3);
    q->cancela();
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(q->totalRegistros(), 3);
    EXPECT_EQ(grade->currentIndex().row(), q->posicaoAtual());
    EXPECT_TRUE(comandosCom("insert").isEmpty());
    ASSERT_TRUE(q->atualiza());
    EXPECT_EQ(grade->currentIndex().row(), q->posicaoAtual());
}

TEST_F(GradeDadosTest, PickListColumnsEditWithTheirListAndTitlesTellTheirField) {
    grade->setListaColuna("tipo", {"A", "B", "X"});
    celula(0, "tipo");
    Tecla(grade.get(), Qt::Key_F2);
    auto* combo = grade->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(grade->listaColunaAtual(), (QStringList{"A", "B", "X"}));

    QStringList cliques;
    QObject::connect(grade.get(), &GradeDados::tituloClicado, [&](int, const QString& campo) { cliques << campo; });
    emit grade->cabecalho()->sectionClicked(grade->colunaDoCampo("preco"));
    EXPECT_EQ(cliques, QStringList{"preco"});
}

TEST_F(GradeDadosTest, TextWrittenByTheProgramLandsInTheCurrentCellThroughSetText) {
    QStringList recebidos;
    q->setAoDefinirTexto("qtde", [&](Campo c, const QString& t) {
        recebidos << t;
        c.define(t);
    });
    celula(1, "qtde");
    EXPECT_TRUE(grade->gravaTextoCelula(QStringLiteral("12,5")));
    EXPECT_EQ(recebidos, QStringList{"12,5"});
    EXPECT_EQ(q->posicaoAtual(), 1);
    EXPECT_DOUBLE_EQ(q->campo(u"qtde").comoReal(), 12.5);

    // A refusal of the handler is told and the row goes back to what is stored.
    q->cancela();
    q->setAoDefinirTexto("qtde", [](Campo, const QString&) { throw std::runtime_error("quantidade inválida"); });
    EXPECT_FALSE(grade->gravaTextoCelula(QStringLiteral("7")));
    EXPECT_EQ(roteiro.textos(), QStringList{"quantidade inválida"});
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
}

}  // namespace
