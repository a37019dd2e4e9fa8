// The lesson catalogue: which items can be chosen, the file a choice plays,
// a missing file, the direct play of the help menus and the idle film held
// off while it is open.

#include "support/ApresentadorRoteirizado.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"

#include "core/Globais.h"
#include "core/Servicos.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "sectors/filme/telas/Professor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>

namespace {

// Drives the lesson catalogue with a replaced player, so a played lesson appears as a line in
// tocadas. One test builds the window from a small catalogue and triggers its menu entries; the
// other goes through the global hooks and the form registry, as the help menus do. Entries are
// found by their exact text within a single menu, not its sub-menus, and a missing one gives null.
QAction* Acao(QMenu* m, const QString& texto) {
    for (QAction* a : m->actions())
        if (a->text() == texto) return a;
    return nullptr;
}

// Owns the TVariaveis behind the global pointer, because the catalogue switches its TempoFilme
// timer when it opens and closes. TearDown therefore deletes the window before that object is
// freed.
class TelaProfessor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        DriveSistema.clear();
        PastaSistema = pasta.path();
        UsuarioLogado = QStringLiteral("ANA");
        // Creates both curso and curso/wmv; cria() opens files but makes no folders.
        QDir(pasta.path()).mkpath(QStringLiteral("curso/wmv"));
        variaveis_ = std::make_unique<TVariaveis>();
        Variaveis = variaveis_.get();
        TProfessor::TocaLicaoGancho = [this](const QString& titulo, const QString& arquivo) {
            // The path is recorded relative to the temporary folder, so the expected text does not
            // depend on that folder's random name.
            tocadas << titulo + u'|' + QDir(pasta.path()).relativeFilePath(QDir::fromNativeSeparators(arquivo));
        };
    }
    void TearDown() override {
        if (janela) delete janela.data();
        TProfessor::TocaLicaoGancho = nullptr;
        ProfessorAbertoGancho = nullptr;
        MostraProfessorGancho = nullptr;
        BaixarCursoWmvGancho = nullptr;
        LimpaRegistroFormularios();
        // The global is cleared before the object it points to is destroyed.
        Variaveis = nullptr;
        variaveis_.reset();
    }
    // The content is no real recording, which is enough because the player is replaced. A failed
    // assertion here ends only this helper, not the calling test.
    void cria(const QString& relativo) {
        QFile f(pasta.path() + u'/' + relativo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200, 'x'));
    }
    ApresentadorRoteirizado apresentador;
    QTemporaryDir pasta;
    QStringList tocadas;
    QPointer<TProfessor> janela;
    std::unique_ptr<TVariaveis> variaveis_;
};

TEST_F(TelaProfessor, ItemsWithoutALessonAreOffAndAChoicePlaysItsFile) {
    // The first number is the menu level. An entry followed by a deeper one becomes a sub-menu:
    // "Produto" at level 1 holds the three level 2 entries after it.
    const std::vector<ItemCurso> catalogo{{0, "Estoque", ""},
                                          {1, "Sem dica", ""},
                                          {1, "Dica sem aula", "veja o manual"},
                                          {1, "Produto", ""},
                                          {2, "Número de Série", "[ EST01 ] (00:19:54)"},
                                          {2, "Sem dica", ""},
                                          {2, "Outra dica", "manual"}};
    Variaveis->TempoFilme.setEnabled(true);
    janela = new TProfessor(catalogo);
    // The constructor already stops the idle timer, before Mostrar is called.
    EXPECT_FALSE(Variaveis->TempoFilme.enabled());
    janela->Mostrar(QString(), QStringLiteral("0"), QStringLiteral("avi"), QString(), QString());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->Memo->toPlainText().startsWith(QStringLiteral("Bemvindo ao Curso áudio visual da Zelvar ®")));
    QMenu* estoque = janela->Menu->actions().value(0)->menu();
    ASSERT_TRUE(estoque);
    // Directly under the group, an empty hint and a hint without a code both switch the entry off.
    // "Produto" has an empty hint too but stays on, because it carries a sub-menu.
    EXPECT_FALSE(Acao(estoque, QStringLiteral("Sem dica"))->isEnabled());
    EXPECT_FALSE(Acao(estoque, QStringLiteral("Dica sem aula"))->isEnabled());
    QAction* produto = Acao(estoque, QStringLiteral("Produto"));
    ASSERT_TRUE(produto && produto->menu());
    EXPECT_TRUE(produto->isEnabled());
    QMenu* sub = produto->menu();
    EXPECT_TRUE(Acao(sub, QStringLiteral("Número de Série"))->isEnabled());
    // Inside the sub-menu an empty hint leaves the entry on, unlike one level up; only a hint with
    // text but no code switches it off.
    EXPECT_TRUE(Acao(sub, QStringLiteral("Sem dica"))->isEnabled());
    EXPECT_FALSE(Acao(sub, QStringLiteral("Outra dica"))->isEnabled());

    cria(QStringLiteral("curso/EST01.avi"));
    Acao(sub, QStringLiteral("Número de Série"))->trigger();
    // The title is the entry's caption joined to its hint, and the avi passed to Mostrar leads to
    // the file directly under curso.
    EXPECT_EQ(tocadas, QStringList{"Número de Série [ EST01 ] (00:19:54)|curso/EST01.avi"});
    // No lesson named: the file sought is ".avi" with an empty name, and it is missing.
    Acao(sub, QStringLiteral("Sem dica"))->trigger();
    EXPECT_EQ(tocadas.size(), 1);
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    EXPECT_TRUE(apresentador.textos().value(0).startsWith(QStringLiteral("ANA Arquivo de Som ")));
    EXPECT_TRUE(QDir::fromNativeSeparators(apresentador.textos().value(0)).endsWith(QStringLiteral("/curso/.avi não encontrado !!! Tecle (Enter).")));
    janela->close();
    // Closing the window gives the idle film its timer back.
    EXPECT_TRUE(Variaveis->TempoFilme.enabled());
}

TEST_F(TelaProfessor, TheHelpMenusPlayALessonStraightAndCloseTheCatalogue) {
    RegistraTelasProfessor();
    // The registration fills these hooks, and everything below is called through them.
    ASSERT_TRUE(MostraProfessorGancho && ProfessorAbertoGancho && BaixarCursoWmvGancho);
    EXPECT_FALSE(ProfessorAbertoGancho());
    cria(QStringLiteral("curso/wmv/btmenuvenda.wmv"));
    // The second argument is the extension and the third the lesson code. With a code given, the
    // lesson plays without a menu choice, and its title is the bare code.
    MostraProfessorGancho(QString(), QStringLiteral("wmv"), QStringLiteral("btmenuvenda"), QString());
    EXPECT_EQ(tocadas, QStringList{"btmenuvenda|curso/wmv/btmenuvenda.wmv"});
    // The catalogue closed (and freed itself) once the lesson ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ProfessorAbertoGancho());
    // A direct request for a missing lesson says so and plays nothing.
    MostraProfessorGancho(QString(), QStringLiteral("avi"), QStringLiteral("EST02"), QString());
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("EST02.avi não encontrado !!! Tecle (Enter).")));
    // The count still stands at the one lesson played earlier.
    EXPECT_EQ(tocadas.size(), 1);
    // A deferred delete waits for an event loop, and none runs here, so it is carried out by hand.
    // The old catalogue must be gone before the next one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The sub-menu's entry with its five arguments opens the catalogue for the user.
    AbreEntrada(QStringLiteral("TProfessor"),
                PedidoEntrada{QStringLiteral("Mostrar"), {QString(), QStringLiteral("0"), QStringLiteral("avi"), QString(), QString()}, false});
    EXPECT_TRUE(ProfessorAbertoGancho());
    // The registry created this window; keeping it in janela lets TearDown delete it.
    janela = qobject_cast<TProfessor*>(InstanciaFormulario(QStringLiteral("TProfessor")));
    ASSERT_TRUE(janela);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Curso Audio Visual Zelvar ®"));
    SalvaCaptura(janela, QStringLiteral("curso-audio-visual"));
}

}  // namespace
