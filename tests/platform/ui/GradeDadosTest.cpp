// The data-aware grid over a real table: typing goes through the field's
// set-text path, grey cells refuse it, the keys the screens rely on, and the
// grid's row is the dataset's row.
#include "support/AmbienteDados.h"
#include "support/ApresentadorModal.h"
#include "support/Pessoa.h"

#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Cores.h"
#include "platform/ui/GradeDados.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QStyle>
#include <QTableView>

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
        QApplication::setActiveWindow(grade.get());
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
    // The cell editor showing (one closed may still wait for its deletion).
    EditDados* editor() const {
        for (EditDados* e : grade->viewport()->findChildren<EditDados*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // A click of the mouse on a cell, focus and all, as a person makes it.
    void clica(int linha, const char* campo) {
        const QModelIndex i = grade->modelo()->index(linha, grade->colunaDoCampo(QString::fromUtf8(campo)));
        Pessoa::Clica(grade->viewport(), grade->visualRect(i).center());
    }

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
        // Told once the key's own event is over.
        QApplication::processEvents();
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

// However a cell is left -- Enter, Tab, the down arrow, a click on another
// cell of the row or of another row -- what its write tells the person comes
// with the cell editor already off the view (the message window takes the
// focus from it, as the program's does), Qt is never asked to close an
// editor twice, and a refused text comes back in its cell to be corrected.
TEST_F(GradeDadosTest, ACommitsMessageComesWithTheEditorClosedAndTheRefusedTextComesBack) {
    q->setAoDefinirTexto("nome", [](Campo c, const QString& t) {
        if (t.startsWith(u'X')) throw std::runtime_error("nome recusado");
        c.define(t);
    });
    enum class Saida { Enter, Tab, Baixo, CliqueNaLinha, CliqueEmOutraLinha };
    const struct {
        const char* nome;
        Saida saida;
    } casos[] = {{"Enter", Saida::Enter},
                 {"Tab", Saida::Tab},
                 {"seta para baixo", Saida::Baixo},
                 {"clique na mesma linha", Saida::CliqueNaLinha},
                 {"clique em outra linha", Saida::CliqueEmOutraLinha}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ApresentadorModal modal;
        AvisosDeVisao avisos;
        celula(0, "nome");
        grade->setFocus();
        digita("Xis");
        ASSERT_NE(editor(), nullptr);
        switch (caso.saida) {
            case Saida::Enter: Tecla(editor(), Qt::Key_Return, QStringLiteral("\r")); break;
            case Saida::Tab: Tecla(editor(), Qt::Key_Tab); break;
            case Saida::Baixo: Tecla(editor(), Qt::Key_Down); break;
            case Saida::CliqueNaLinha: clica(0, "preco"); break;
            case Saida::CliqueEmOutraLinha: clica(2, "tipo"); break;
        }
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(modal.textos(), QStringList{"nome recusado"});
        EXPECT_TRUE(modal.comEditorAberto().isEmpty()) << "a message came over an open cell editor";
        EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
        ASSERT_NE(editor(), nullptr) << "the refused text is not back in its cell";
        EXPECT_EQ(editor()->text(), QStringLiteral("Xis"));
        EXPECT_EQ(grade->campoAtual(), QStringLiteral("nome"));
        EXPECT_EQ(q->posicaoAtual(), 0);
        // Corrected, it is taken and the row is the same.
        editor()->selectAll();
        digita("Bom");
        enter();
        EXPECT_EQ(modal.textos(), QStringList{"nome recusado"});
        EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("Bom"));
        q->cancela();
        EXPECT_EQ(noBanco("nome", 1), QStringLiteral("Arroz"));
    }
}

// A refused text comes back into its cell selected, so the next typing
// replaces it instead of going on after it ("2x" then "3" is "3", not "2x3").
TEST_F(GradeDadosTest, ARefusedTextComesBackSelectedAndTheNextTypingReplacesIt) {
    q->setAoDefinirTexto("nome", [](Campo c, const QString& t) {
        if (t.startsWith(u'X')) throw std::runtime_error("nome recusado");
        c.define(t);
    });
    const struct {
        const char *campo, *recusado, *corrigido, *gravado;
    } casos[] = {
        {"qtde", "2x", "3", "3"},
        {"nome", "Xis", "Bom", "Bom"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.campo);
        ApresentadorModal modal;
        celula(0, caso.campo);
        grade->setFocus();
        digita(QString::fromUtf8(caso.recusado));
        ASSERT_NE(editor(), nullptr);
        Tecla(editor(), Qt::Key_Return, QStringLiteral("\r"));
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        ASSERT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
        ASSERT_NE(editor(), nullptr) << "the refused text is not back in its cell";
        EXPECT_EQ(editor()->text(), QString::fromUtf8(caso.recusado));
        EXPECT_EQ(editor()->selectedText(), QString::fromUtf8(caso.recusado));
        digita(QString::fromUtf8(caso.corrigido));
        EXPECT_EQ(editor()->text(), QString::fromUtf8(caso.corrigido));
        enter();
        EXPECT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
        EXPECT_EQ(q->campo(QString::fromUtf8(caso.campo)).comoTexto(), QString::fromUtf8(caso.gravado));
        q->cancela();
    }
}

// A question the set-text path asks is asked with the editor closed, and its
// answer stands: "SIM" writes, anything else refuses and gives the cell back.
TEST_F(GradeDadosTest, AQuestionOfTheSetTextPathIsAnsweredWithTheEditorClosed) {
    q->setAoDefinirTexto("tipo", [](Campo c, const QString& t) {
        PedidoMensagem p;
        p.texto = QStringLiteral("trocar o tipo para ") + t + QStringLiteral(" ?");
        p.tipo = QStringLiteral("?");
        if (Apresentador()->apresenta(p) != u"SIM") AbortaSilenciosamente();
        c.define(t);
    });
    for (const auto& [resposta, gravado] : {std::pair{"SIM", "C"}, std::pair{"NAO", "A"}}) {
        SCOPED_TRACE(resposta);
        ApresentadorModal modal;
        AvisosDeVisao avisos;
        modal.responde(QString::fromUtf8(resposta));
        celula(0, "tipo");
        grade->setFocus();
        digita("C");
        Tecla(editor(), Qt::Key_Tab);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(modal.textos(), QStringList{"trocar o tipo para C ?"});
        EXPECT_TRUE(modal.comEditorAberto().isEmpty());
        EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
        EXPECT_EQ(q->campo(u"tipo").comoTexto(), QString::fromUtf8(gravado));
        const bool recusado = QString::fromUtf8(resposta) != u"SIM";
        EXPECT_EQ(grade->campoAtual(), recusado ? QStringLiteral("tipo") : QStringLiteral("qtde"));
        EXPECT_EQ(editor() != nullptr, recusado);
        if (editor()) Tecla(editor(), Qt::Key_Escape);
        if (q->estado() != EstadoConsulta::Navegacao) q->cancela();
    }
}

// Tab and Shift+Tab walk the visible columns in the order shown, writing an
// open cell first and stopping at the row's ends; what was typed before a
// Tab is never lost nor written into another column.
TEST_F(GradeDadosTest, TabAndShiftTabWalkTheShownColumnsWritingTheCellFirst) {
    grade->setColunaVisivel("qtde", false);
    celula(1, "nome");
    grade->setFocus();
    digita("Trigo");
    Tecla(editor(), Qt::Key_Tab);
    EXPECT_EQ(grade->campoAtual(), QStringLiteral("tipo"));
    digita("Z");
    Tecla(editor(), Qt::Key_Tab);
    EXPECT_EQ(grade->campoAtual(), QStringLiteral("preco")) << "the hidden column is skipped";
    digita("3,5");
    Tecla(editor(), Qt::Key_Backtab);
    EXPECT_EQ(grade->campoAtual(), QStringLiteral("tipo"));
    EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("Trigo"));
    EXPECT_EQ(q->campo(u"tipo").comoTexto(), QStringLiteral("Z"));
    EXPECT_DOUBLE_EQ(q->campo(u"preco").comoReal(), 3.5);
    EXPECT_EQ(q->posicaoAtual(), 1);
    // Without an editor too, and the ends stay put.
    Tecla(grade.get(), Qt::Key_Backtab);
    Tecla(grade.get(), Qt::Key_Backtab);
    EXPECT_EQ(grade->campoAtual(), QStringLiteral("nome"));
    for (int i = 0; i < 4; ++i) Tecla(grade.get(), Qt::Key_Tab);
    EXPECT_EQ(grade->campoAtual(), QStringLiteral("validade"));
    EXPECT_EQ(q->posicaoAtual(), 1);
    EXPECT_TRUE(comandosCom("update").isEmpty()) << "the row is still the person's to save or cancel";
    q->cancela();
    EXPECT_EQ(noBanco("nome", 2), QStringLiteral("Feijão"));
}

// A key column takes typing only where the person put the cursor on it (or on
// a row being inserted); on a cell the program chose, the typing goes to the
// next column.
TEST_F(GradeDadosTest, AKeyColumnTakesTypingOnlyWhereThePersonChoseIt) {
    grade->setColunaChave("nome", true);
    celula(0, "nome");  // the program's choice
    grade->setFocus();
    digita("12");
    enter();
    EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("Arroz"));
    EXPECT_EQ(q->campo(u"tipo").comoTexto(), QStringLiteral("12"));
    q->cancela();
    clica(0, "nome");
    digita("Arroz 5");
    enter();
    EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("Arroz 5"));
    q->cancela();
    EXPECT_EQ(grade->campoAtual(), QStringLiteral("tipo"));
    Tecla(grade.get(), Qt::Key_Down);
    Tecla(grade.get(), Qt::Key_Up);
    Tecla(grade.get(), Qt::Key_Left);
    EXPECT_EQ(grade->campoAtual(), QStringLiteral("nome"));
    digita("Arroz 6");
    enter();
    EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("Arroz 6")) << "arrows the person pressed choose the cell";
    q->cancela();
    q->anexa();
    celula(3, "nome");
    digita("Milho");
    enter();
    EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("Milho")) << "a new row takes its key";
    q->cancela();
}

// A screen key pressed while a cell is being typed (Insert: a new row) whose
// action reads the rows again: the view lets the open editor go with the old
// rows, and the focus that editor had moves on.  The grid takes that move
// for no Tab of the person's and ends no editor the view no longer has.
TEST_F(GradeDadosTest, ARowsReadAgainUnderAnOpenEditorEndNoEditorTheViewHasLetGo) {
    const struct {
        const char* caso;
        int tecla;
    } casos[] = {{"Insert", Qt::Key_Insert}, {"F4", Qt::Key_F4}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ApresentadorModal modal;
        AvisosDeVisao avisos;
        int leituras = 0;
        grade->setAoTecla([&](int tecla, Qt::KeyboardModifiers) {
            if (tecla != c.tecla) return false;
            ++leituras;
            EXPECT_TRUE(q->atualiza());
            return true;
        });
        celula(1, "nome");
        grade->setFocus();
        digita("Fei");
        ASSERT_NE(editor(), nullptr);
        ASSERT_TRUE(editor()->hasFocus());
        Tecla(editor(), c.tecla);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(leituras, 1);
        EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
        EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(noBanco("nome", 2), QStringLiteral("Feijão"));
        if (q->estado() != EstadoConsulta::Navegacao) q->cancela();
        grade->setAoTecla(nullptr);
    }
}

// A click on another row while the current one is in edit (typed in a
// box of the form over the grid) posts it.  A register that stores the row
// itself ends the post silently, having read its rows again -- here sorted
// by name, so the renamed row moves -- and put the dataset back on the row it
// stored: the click still takes grid, dataset (and so the form) and the
// highlight to the record and field clicked.  A post refused leaves all
// three on the row in edit.  Never the grid on one record and the dataset on
// another.
TEST_F(GradeDadosTest, AClickThatPostsTheRowInEditLeavesGridAndDatasetOnOneRecord) {
    q->setSql("select * from produto order by nome");
    ASSERT_TRUE(q->abre());
    const struct {
        const char* caso;
        bool recusa;
        const char* onde;    // the name of the record grid and dataset end on
        const char* gravado; // the name of recno 1 stored
    } casos[] = {
        {"stored by the register", false, "Feijão", "Zebu"},
        {"refused", true, "Zebu", "Arroz"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        banco->executa("update produto set nome='Arroz' where recno=1");
        ASSERT_TRUE(q->atualiza());
        q->eventos().antesGravar = [&](Consulta& d) {
            if (c.recusa) throw AbortoSilencioso();
            const QString recno = d.campo(u"recno").comoTexto();
            banco->executa("update produto set nome='" + d.campo(u"nome").comoTexto() + "' where recno=" + recno);
            {
                EventosSuspensos pausa(d);
                d.cancela();
            }
            EXPECT_TRUE(d.atualiza());
            d.localiza(QStringLiteral("recno"), recno);
            throw AbortoSilencioso();
        };
        celula(0, "nome");  // Arroz, Café, Feijão
        q->edita();
        q->campo(u"nome").define(QStringLiteral("Zebu"));
        clica(2, "tipo");
        EXPECT_EQ(q->campo(u"nome").comoTexto(), QString::fromUtf8(c.onde));
        EXPECT_EQ(grade->currentIndex().row(), q->posicaoAtual());
        EXPECT_EQ(grade->campoAtual(), QStringLiteral("tipo"));
        EXPECT_EQ(grade->selectionModel()->selectedIndexes(), QModelIndexList{grade->currentIndex()});
        EXPECT_EQ(q->estado(), c.recusa ? EstadoConsulta::Edicao : EstadoConsulta::Navegacao);
        EXPECT_EQ(noBanco("nome", 1), QString::fromUtf8(c.gravado));
        q->eventos().antesGravar = nullptr;
        if (q->estado() != EstadoConsulta::Navegacao) q->cancela();
    }
}

// Whether a cell shows its whole text, as the style lays it out: the text's
// room in the cell, its margins off, against the text's width.
bool TextoInteiro(const QStyleOptionViewItem& opcao, const QWidget* grade) {
    const QRect area = grade->style()->subElementRect(QStyle::SE_ItemViewItemText, &opcao, grade);
    const int margem = grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1;
    return opcao.fontMetrics.horizontalAdvance(opcao.text) <= area.width() - 2 * margem;
}

// A date-time, a date or a time in a grid is shown whole, never cut to
// "25/12/2024 ...": in the data-aware grid and in a plain view over the
// dataset's model with the coloured titles (the registration windows').
TEST_F(GradeDadosTest, DatesAndDateTimesAreShownWhole) {
    q->setSql("select nome, momento, validade, cast(momento as time) as hora from produto order by recno");
    ASSERT_TRUE(q->abre());
    grade->setColunas({"nome", "momento", "validade", "hora"});
    QTableView vista;
    vista.setHorizontalHeader(new CabecalhoColorido(&vista));
    ModeloConsulta modelo(q.get());
    vista.setModel(&modelo);
    vista.resize(600, 200);
    vista.show();
    QApplication::processEvents();
    for (const char* campo : {"momento", "validade", "hora"}) {
        SCOPED_TRACE(campo);
        const int coluna = grade->colunaDoCampo(QString::fromUtf8(campo));
        const QStyleOptionViewItem naGrade = grade->opcaoDaCelula(0, coluna);
        ASSERT_FALSE(naGrade.text.isEmpty());
        EXPECT_TRUE(TextoInteiro(naGrade, grade.get())) << naGrade.text.toStdString() << " in " << grade->columnWidth(coluna);
        QStyleOptionViewItem naVista;
        naVista.initFrom(vista.viewport());
        naVista.font = vista.font();
        naVista.fontMetrics = QFontMetrics(vista.font());
        naVista.rect = vista.visualRect(modelo.index(0, coluna));
        naVista.text = modelo.index(0, coluna).data().toString();
        naVista.features = QStyleOptionViewItem::HasDisplay;
        EXPECT_EQ(naVista.text, naGrade.text);
        EXPECT_TRUE(TextoInteiro(naVista, &vista)) << naVista.text.toStdString() << " in " << vista.columnWidth(coluna);
    }
}

}  // namespace
