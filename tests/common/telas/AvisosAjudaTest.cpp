// Notices, the memo viewer's rules and help pages.

#include "support/PastaTeste.h"

#include "common/telas/Avisos.h"
#include "core/Globais.h"
#include "shell/Ajuda.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Exercises notices, the memo viewer and the help lookup through their free functions, which hand
// back no window. The calls that wait for the user would block the test, so a timer is queued
// first; it fires inside the waiting call, finds the visible window by object name, reads it and
// then clicks or closes it. With no such window the lookup gives null and the callback does
// nothing. Notices are shared by the whole process, so their test ends with none open, and the
// help test puts back the opener it replaced.
QWidget* JanelaAberta(const QString& nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nome && w->isVisible()) return w;
    return nullptr;
}

} // namespace

// The third argument chooses the action and resposta receives the outcome: "NAO" after lines added
// with "+", "SIM" once the OK button of an "ok" notice is pressed.
TEST(Avisos, PlusCollectsLinesXClosesAndOkStartsAFreshModalNotice) {
    QString resposta;
    MostraAviso(QString(), QString(), QStringLiteral("x"), 0, 0, 16, nullptr, 0, resposta);  // nothing open: nothing
    EXPECT_FALSE(AvisoAberto());

    MostraAviso(QStringLiteral("Coletando dados do Usuário"), QString(), QStringLiteral("+"), 0x800000, 0xFFFFFF, 16, nullptr, 0, resposta);
    MostraAviso(QStringLiteral("Fazendo carga de configuração"), QString(), QStringLiteral("+"), 0x800000, 0xFFFFFF, 16, nullptr, 0, resposta);
    EXPECT_TRUE(AvisoAberto());
    EXPECT_EQ(LinhasAviso(), (QStringList{QStringLiteral("Coletando dados do Usuário"), QStringLiteral("Fazendo carga de configuração")}));
    EXPECT_EQ(resposta, QStringLiteral("NAO"));

    // "ok": the old window goes, a new one waits for its OK button.
    QStringList vistas;
    // Queued before the "ok" call, which does not return until its button is pressed.
    QTimer::singleShot(50, [&] {
        // The lines are read before the click, since the click ends the notice.
        vistas = LinhasAviso();
        if (QWidget* w = JanelaAberta(QStringLiteral("FrmAviso")))
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text().startsWith(QStringLiteral("Ok")) && b->isVisible()) b->click();
    });
    MostraAviso(QStringLiteral("Empresa montada"), QString(), QStringLiteral("ok"), 0x800000, 0xFFFFFF, 16, nullptr, 0, resposta);
    EXPECT_EQ(vistas, QStringList{QStringLiteral("Empresa montada")});
    EXPECT_EQ(resposta, QStringLiteral("SIM"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    MostraAviso(QStringLiteral("linha"), QString(), QStringLiteral("+"), 0, 0, 16, nullptr, 0, resposta);
    MostraAviso(QString(), QString(), QStringLiteral("x"), 0, 0, 16, nullptr, 0, resposta);
    // Windows handed to deleteLater last until their deferred delete is delivered, so it is forced
    // here before checking that nothing is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(AvisoAberto());
    EXPECT_TRUE(LinhasAviso().isEmpty());
}

// A quote gets a backslash before it and a backslash is doubled, so a memo ending in a backslash
// cannot swallow the closing quote of the literal.
TEST(MemoViewer, PrintQueryCarriesTheMemoAsOneEscapedLiteral) {
    EXPECT_EQ(SqlImpressaoMemo(QStringLiteral("a'b")), QStringLiteral("select ('a\\'b') forma"));
    const QString hostil = QStringLiteral("x'); drop table venda; -- \\");
    const QString sql = SqlImpressaoMemo(hostil);
    EXPECT_TRUE(sql.startsWith(QStringLiteral("select ('x\\'); drop table venda; -- \\\\')")));
}

TEST(MemoViewer, FooterAndRollPrinterKinds) {
    // The printer name is shown with only the first letter of each word in capitals, so the letter
    // after the hyphen becomes small: "Tm-t20".
    EXPECT_EQ(RodapeImpressoraMemo(QStringLiteral("extrato.fr3"), QStringLiteral("EPSON TM-T20")),
              QStringLiteral(" Fast impressora = Epson Tm-t20"));
    EXPECT_EQ(RodapeImpressoraMemo(QString(), QString()), QStringLiteral(" Não definido impressora sistema assumirá genérica"));
    struct Caso { const char* tipo; bool bobina; };
    const Caso casos[] = {
        {"EPSON TM-T20", true}, {"bobina 7 cm", true}, {"TM-T2", true},  // a part of a listed name matches
        {"PROCOMP", true}, {"PROCOM", false},                           // the last two only whole
        {"BEMATECH - MP4000TH", true}, {"", false}, {"LASER A4", false},
    };
    // The empty kind needs its own care: an empty text is part of any name, yet it must give
    // false.
    for (const auto& c : casos) EXPECT_EQ(ImpressoraDeBobina(QString::fromUtf8(c.tipo)), c.bobina) << c.tipo;
}

TEST(MemoViewer, EmptyTitleHidesTheFooterAndDisablesPrinting) {
    // Both start as true, so the test fails if the timer does not find the window.
    bool rodapeVisivel = true, imprimeHabilitado = true;
    QTimer::singleShot(50, [&] {
        if (QWidget* w = JanelaAberta(QStringLiteral("ShowMemoForm"))) {
            // Read before close(), after which no child counts as visible.
            rodapeVisivel = w->findChild<QWidget*>(QStringLiteral("PnRodape"))->isVisible();
            imprimeHabilitado = w->findChild<QPushButton*>(QStringLiteral("BtImprime"))->isEnabled();
            w->close();
        }
    });
    const QStringList linhas{QStringLiteral("uma"), QStringLiteral("duas")};
    MostraMemo(&linhas, QString(), QStringLiteral("C"), QString(), QString(), QString(), QString(), QString());
    EXPECT_FALSE(rodapeVisivel);
    EXPECT_FALSE(imprimeHabilitado);
}

// With no list of lines the text comes from the named file, which nobody has written.
TEST(MemoViewer, MissingTextFileIsAnError) {
    PastaTeste p;
    EXPECT_THROW(MostraMemo(nullptr, QStringLiteral("falta.txt"), QString(), QStringLiteral("T"), QString(), QString(),
                            QString(), QString()),
                 std::runtime_error);
}

// A number selects the page of that name, and 999, which has none, gives an empty path and not the
// index. "Vendas" is found in the text of 200.html; with "caixa" it gives nothing, although that
// index contains the word.
TEST(Ajuda, ContextsNumbersKeywordsAndMissingHelp) {
    PastaTeste p;
    const QString padrao = QStringLiteral("help/help_zelvar_operacional/");
    p.escreve(padrao + QStringLiteral("index.html"), QByteArray("<h1>Como usar</h1>"));
    p.escreve(padrao + QStringLiteral("123.html"), QByteArray("<h1>Estoque</h1>"));
    p.escreve(padrao + QStringLiteral("200.html"), QByteArray("<p>Tela de Vendas</p>"));
    p.escreve(QStringLiteral("help/caixa/index.html"), QByteArray("<p>Vendas no caixa</p>"));
    struct Caso { const char* contexto; const char* arquivo; const char* pagina; };
    const Caso casos[] = {
        {"123", "", "help_zelvar_operacional/123.html"},
        {"COMOUSAR", "", "help_zelvar_operacional/index.html"},
        {"0", "", "help_zelvar_operacional/index.html"},
        {"", "", "help_zelvar_operacional/index.html"},
        {"Vendas", "", "help_zelvar_operacional/200.html"},
        {"Vendas", "caixa", ""},  // keywords only in the default help
        {"0", "caixa", "caixa/index.html"},
        {"999", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contexto);
        const QString pagina = PaginaAjuda(QLatin1String(c.contexto), QLatin1String(c.arquivo));
        // An empty expectation is checked apart, because any path ends with an empty string.
        if (*c.pagina) EXPECT_TRUE(pagina.endsWith(QLatin1String(c.pagina))) << pagina.toStdString();
        else EXPECT_TRUE(pagina.isEmpty()) << pagina.toStdString();
    }

    QList<QUrl> abertas;
    // A copy of the current opener, so that it can be put back after the assignment through the
    // reference.
    const auto anterior = AbridorAjuda();
    AbridorAjuda() = [&](const QUrl& u) { abertas << u; return true; };
    ApresentadorRoteirizado apresentador;
    UsuarioLogado = QStringLiteral("ANA");
    AbreAjuda(QStringLiteral("123"), QString());
    AbreAjuda(QStringLiteral("5"), QStringLiteral("naoinstalado"));
    // Restored before the ASSERT below, which leaves the test on failure and would keep an opener
    // that refers to the local list.
    AbridorAjuda() = anterior;
    UsuarioLogado.clear();
    ASSERT_EQ(abertas.size(), 1);
    EXPECT_TRUE(abertas[0].toLocalFile().endsWith(QStringLiteral("123.html")));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, não foi possivel fazer download do arquivo de HELP (")));
}
