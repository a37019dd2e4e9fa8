// Alt with a letter or a digit is a command key in every box of the program:
// it types nothing, and it goes on as a key to the shortcuts and to the
// window's own key handler, as the test programs install it at start-up.

#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace alt_sem_letra_teste {

// A window that writes down the keys that reach its own handler.
class JanelaQueOuve : public QWidget {
public:
    QList<QKeyCombination> teclas;

protected:
    void keyPressEvent(QKeyEvent* evento) override {
        const int k = evento->key();
        if (k != Qt::Key_Alt && k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Meta)
            teclas << evento->keyCombination();
        QWidget::keyPressEvent(evento);
    }
};

void Roda() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class AltSemLetraTeste : public ::testing::Test {
protected:
    void SetUp() override { novaJanela(); }
    // An empty window on the screen, active.
    void novaJanela() {
        janela = std::make_unique<JanelaQueOuve>();
        layout = new QVBoxLayout(janela.get());
        janela->resize(400, 300);
        janela->show();
        QApplication::setActiveWindow(janela.get());
        janela->activateWindow();
        Roda();
    }
    // The keyboard on `caixa`.
    static void foca(QWidget* caixa) {
        caixa->show();
        caixa->setFocus();
        Roda();
    }
    // A key as the display hands it: Qt's shortcuts first, then the control.
    static void aperta(QWidget* alvo, Qt::Key tecla, const QString& texto, Qt::KeyboardModifiers mods) {
        QTest::sendKeyEvent(QTest::Click, alvo, tecla, texto, mods);
        Roda();
    }
    std::unique_ptr<JanelaQueOuve> janela;
    QVBoxLayout* layout = nullptr;
};

// Each kind of box that takes typing, with "75" in it: Alt with a letter,
// with Shift and a letter, with a digit leaves it as it was; a closed list
// keeps its choice.  AltGr's characters still type, whether the keyboard
// sends AltGr alone or as Ctrl+Alt.
TEST_F(AltSemLetraTeste, AltWithALetterOrADigitTypesNothingInAnyBox) {
    struct Caixa {
        const char* nome;
        // Builds the box in the window; the widget the keys go to and how it reads back.
        std::function<std::pair<QWidget*, std::function<QString()>>(QVBoxLayout*)> monta;
    };
    const Caixa caixas[] = {
        {"linha", [](QVBoxLayout* l) -> std::pair<QWidget*, std::function<QString()>> {
             auto* e = new QLineEdit(QStringLiteral("75"));
             l->addWidget(e);
             e->end(false);
             return {e, [e] { return e->text(); }};
         }},
        {"memo", [](QVBoxLayout* l) -> std::pair<QWidget*, std::function<QString()>> {
             auto* m = new QPlainTextEdit(QStringLiteral("75"));
             l->addWidget(m);
             m->moveCursor(QTextCursor::End);
             return {m, [m] { return m->toPlainText(); }};
         }},
        {"texto rico", [](QVBoxLayout* l) -> std::pair<QWidget*, std::function<QString()>> {
             auto* m = new QTextEdit;
             m->setPlainText(QStringLiteral("75"));
             l->addWidget(m);
             m->moveCursor(QTextCursor::End);
             return {m, [m] { return m->toPlainText(); }};
         }},
        {"número", [](QVBoxLayout* l) -> std::pair<QWidget*, std::function<QString()>> {
             auto* s = new QSpinBox;
             s->setRange(0, 99999);
             s->setValue(75);
             l->addWidget(s);
             return {s, [s] { return s->text(); }};
         }},
        {"lista editável", [](QVBoxLayout* l) -> std::pair<QWidget*, std::function<QString()>> {
             auto* c = new QComboBox;
             c->setEditable(true);
             c->addItems({QStringLiteral("75"), QStringLiteral("Xis")});
             l->addWidget(c);
             return {c, [c] { return c->currentText(); }};
         }},
        {"lista fechada", [](QVBoxLayout* l) -> std::pair<QWidget*, std::function<QString()>> {
             auto* c = new QComboBox;
             c->addItems({QStringLiteral("75"), QStringLiteral("Xis"), QStringLiteral("Sete"), QStringLiteral("5")});
             l->addWidget(c);
             return {c, [c] { return c->currentText(); }};
         }},
        {"célula de grade", [](QVBoxLayout* l) -> std::pair<QWidget*, std::function<QString()>> {
             auto* g = new QTableWidget(1, 1);
             g->setItem(0, 0, new QTableWidgetItem(QStringLiteral("75")));
             l->addWidget(g);
             g->show();
             g->editItem(g->item(0, 0));
             auto* e = g->viewport()->findChild<QLineEdit*>();
             if (!e) return {g, [] { return QStringLiteral("sem editor"); }};
             e->end(false);
             return {e, [e] { return e->text(); }};
         }},
    };
    const struct {
        Qt::Key tecla;
        const char* texto;
        Qt::KeyboardModifiers mods;
        const char* depois;  // nullptr: as it was
    } teclas[] = {
        {Qt::Key_X, "x", Qt::AltModifier, nullptr},
        {Qt::Key_S, "S", Qt::AltModifier | Qt::ShiftModifier, nullptr},
        {Qt::Key_5, "5", Qt::AltModifier, nullptr},
        {Qt::Key_5, "5", Qt::AltModifier | Qt::KeypadModifier, nullptr},
        // ABNT2's AltGr+Q, alone and as some set-ups send it.
        {Qt::Key_Slash, "/", Qt::GroupSwitchModifier, "75/"},
        {Qt::Key_Slash, "/", Qt::ControlModifier | Qt::AltModifier, "75/"},
    };
    for (const Caixa& c : caixas) {
        for (const auto& t : teclas) {
            const bool altGr = t.depois != nullptr;
            // A closed list and a spin box take no "/" at all.
            if (altGr && (QByteArray(c.nome) == "lista fechada" || QByteArray(c.nome) == "número")) continue;
            SCOPED_TRACE(std::string(c.nome) + " / " + QKeySequence(t.tecla | t.mods).toString().toStdString());
            novaJanela();
            auto [alvo, le] = c.monta(layout);
            foca(alvo);
            ASSERT_EQ(le(), QStringLiteral("75"));
            aperta(alvo, t.tecla, QString::fromLatin1(t.texto), t.mods);
            EXPECT_EQ(le(), altGr ? QString::fromLatin1(t.depois) : QStringLiteral("75"));
        }
    }
}

// The key still is a key: a button's letter and a shortcut of the window
// run, and a letter nobody took reaches the window's own handler, where the
// screens keep their commands.
TEST_F(AltSemLetraTeste, AltWithALetterStillRunsTheWindowsCommands) {
    auto* caixa = new QLineEdit(QStringLiteral("3,99"));
    auto* botao = new QPushButton(QStringLiteral("&Salvar"));
    layout->addWidget(caixa);
    layout->addWidget(botao);
    int salvou = 0, gerou = 0;
    // A letter presses the button at once and releases it a moment later.
    QObject::connect(botao, &QPushButton::pressed, [&] { ++salvou; });
    auto* atalho = new QShortcut(QKeySequence(Qt::AltModifier | Qt::Key_G), janela.get());
    QObject::connect(atalho, &QShortcut::activated, [&] { ++gerou; });
    foca(caixa);
    caixa->end(false);

    aperta(caixa, Qt::Key_S, QStringLiteral("s"), Qt::AltModifier);
    EXPECT_EQ(salvou, 1) << "the button's letter";
    aperta(caixa, Qt::Key_G, QStringLiteral("g"), Qt::AltModifier);
    EXPECT_EQ(gerou, 1) << "the window's shortcut";
    aperta(caixa, Qt::Key_P, QStringLiteral("p"), Qt::AltModifier);
    EXPECT_EQ(janela->teclas, QList<QKeyCombination>{QKeyCombination(Qt::AltModifier, Qt::Key_P)})
        << "a letter no shortcut took goes on to the window";
    EXPECT_EQ(caixa->text(), QStringLiteral("3,99"));
    // Typing is still typing.
    aperta(caixa, Qt::Key_5, QStringLiteral("5"), Qt::NoModifier);
    aperta(caixa, Qt::Key_S, QStringLiteral("S"), Qt::ShiftModifier);
    EXPECT_EQ(caixa->text(), QStringLiteral("3,995S"));
}

}  // namespace alt_sem_letra_teste
