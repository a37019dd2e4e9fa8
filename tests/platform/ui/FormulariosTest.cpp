// Form set-up and the helpers that find, colour and focus controls and forms.
#include "platform/ui/Formularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/Cores.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>

// Checks the helpers that screens call to scale a form to the monitor, move focus, look up open
// windows and colour controls. Most tests build throwaway widgets, call one helper and read the
// result back from Qt's own state, such as geometry, palette or focus. The window lookups share a
// fixture that opens titled forms and frees whichever are still alive at the end. Colours are
// passed as integers with blue in the high byte, a convention the last test pins down.
TEST(AjustaForm, ScreenSizeTable) {
    struct Caso { int largura, altura; bool escala; int divisor; bool fontePequena; };
    // Both dimensions count: at 1280 wide, heights 720, 768 and 800 give divisors 90, 85 and 80,
    // while 1024 is not scaled at all.
    const Caso casos[] = {
        {1600, 900, true, 70, false},  {1440, 900, true, 70, false},  {1366, 768, true, 90, false},
        {1360, 768, true, 85, false},  {1280, 800, true, 80, false},  {1280, 768, true, 85, false},
        {1280, 720, true, 90, false},  {1024, 768, true, 83, false},  {960, 600, true, 107, false},
        {800, 600, true, 112, false},  {640, 480, false, 100, true},  {640, 400, false, 100, true},
        {1920, 1080, true, 70, false}, {1680, 1050, false, 100, false}, {1280, 1024, false, 100, false},
        {1920, 1200, false, 100, false}, {1680, 1000, true, 80, false}, {2560, 1080, true, 70, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.largura << "x" << c.altura);
        const EscalaTela e = EscalaDaTela(c.largura, c.altura);
        EXPECT_EQ(e.escala, c.escala);
        // The divisor means something only when scaling applies; the 100 in the unscaled rows is a
        // filler that is not compared.
        if (c.escala) EXPECT_EQ(e.divisor, c.divisor);
        EXPECT_EQ(e.fontePequena, c.fontePequena);
    }
}

TEST(AjustaForm, SetsBrazilianSeparatorsOnTheFormAndItsControls) {
    QWidget form;
    auto* campo = new QLineEdit(&form);
    AjustaForm(&form);
    EXPECT_EQ(form.locale().decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(form.locale().groupSeparator(), QStringLiteral("."));
    // The control is asked directly, since it formats numbers with its own locale: 1234.5 must
    // come out with a dot for thousands and a comma for decimals.
    EXPECT_EQ(campo->locale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
}

TEST(AjustaForm, ScalingMovesHandPlacedControlsAndScalesFontsAndFixedSizes) {
    QWidget form;
    form.resize(700, 350);
    QFont f = form.font();
    f.setPointSize(10);
    form.setFont(f);
    auto* campo = new QLineEdit(&form);
    // The sizes are multiples of 7, so 100/70 gives whole pixels: 70 becomes 100, 210 becomes 300
    // and 21 becomes 30.
    campo->setGeometry(70, 140, 210, 21);
    auto* botao = new QWidget(&form);
    // A fixed size sets both minimum and maximum, so a plain resize would be held at 105; the
    // limits themselves have to be scaled to reach 150.
    botao->setFixedSize(105, 105);

    EscalaForm(&form, 100, 70);
    EXPECT_EQ(form.size(), QSize(1000, 500));
    EXPECT_EQ(campo->geometry(), QRect(100, 200, 300, 30));
    EXPECT_EQ(botao->size(), QSize(150, 150));
    EXPECT_NEAR(campo->font().pointSizeF(), 10 * 100.0 / 70, 0.01);

    EscalaForm(&form, 100, 112);  // shrinking keeps fixed sizes consistent
    EXPECT_EQ(botao->minimumSize(), botao->maximumSize());
    // 1000 x 100 / 112 is 892.86, so the result is rounded to 893 and not cut to 892.
    EXPECT_EQ(form.width(), 893);
}

TEST(FocaCampo, MovesFocusWhenItCanAndAbortsOnS) {
    QWidget form;
    auto* a = new QLineEdit(&form);
    auto* b = new QLineEdit(&form);
    form.show();
    a->setFocus();

    EXPECT_NO_THROW(FocaCampo(b, QStringLiteral("N")));
    // focusWidget() gives the form's own focused child even when the window is not the active one,
    // so the check does not depend on the window system.
    EXPECT_EQ(form.focusWidget(), b);

    b->setEnabled(false);
    // The flag is accepted in either case, and the exception does not keep the field from ending
    // up focused.
    EXPECT_THROW(FocaCampo(a, QStringLiteral("s")), AbortoSilencioso);
    EXPECT_EQ(form.focusWidget(), a);

    a->hide();
    EXPECT_THROW(FocaCampo(a, QStringLiteral("S")), AbortoSilencioso);  // skipped, still ends
    EXPECT_NO_THROW(FocaCampo(nullptr, QStringLiteral("N")));
}

// Open forms named and titled as the screens name them.
class FormsAbertos : public ::testing::Test {
protected:
    // Returns a guarded pointer that turns null once the form is freed, which is how a test tells
    // a closed form from an open one.
    QPointer<QWidget> novo(const QString& nome, const QString& titulo) {
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setObjectName(nome);
        w->setWindowTitle(titulo);
        w->show();
        forms << w;
        return w;
    }
    void TearDown() override {
        // A form already closed and freed has a null pointer here, and deleting null does nothing.
        for (auto& w : forms) delete w.data();
    }
    QList<QPointer<QWidget>> forms;
};

TEST_F(FormsAbertos, FindsByNameIgnoringCase) {
    novo(QStringLiteral("FrmAviso"), QStringLiteral("Aviso"));
    EXPECT_TRUE(FormAbertoNome(QStringLiteral("FRMAVISO"), 0, false));
    EXPECT_TRUE(FormAbertoNome(QStringLiteral("frmaviso"), 2, true));
    // An open name that is only the beginning of the one asked for is no match.
    EXPECT_FALSE(FormAbertoNome(QStringLiteral("FrmAvisos"), 0, false));
}

TEST_F(FormsAbertos, FindsByCaptionPartCaseSensitiveOrWholeIgnoringCase) {
    novo(QStringLiteral("a"), QStringLiteral("Tabela de Setor - Empresa 1"));
    struct Caso { const char* texto; const char* exato; bool acha; };
    // "N" or an empty flag looks for a part of the title and minds case; "S" compares the whole
    // title and ignores case. So "tabela de setor" fails with "S" here because the open title goes
    // on with " - Empresa 1".
    const Caso casos[] = {
        {"Tabela de Setor", "N", true},  {"tabela de setor", "N", false},
        {"tabela de setor", "S", false}, {"tabela de setor - empresa 1", "S", true},
        {"Setor", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(ProcuraFormTitulo(QString::fromUtf8(c.texto), 0, false, QString::fromUtf8(c.exato)), c.acha);
    }
    // With a second form whose whole title fits, the same search succeeds, though the first form
    // still does not match.
    novo(QStringLiteral("b"), QStringLiteral("Tabela de Setor"));
    EXPECT_TRUE(ProcuraFormTitulo(QStringLiteral("tabela de setor"), 0, false, QStringLiteral("S")));
}

TEST_F(FormsAbertos, CloseFlagClosesEveryMatchingForm) {
    auto um = novo(QStringLiteral("a"), QStringLiteral("Chat - ana"));
    auto dois = novo(QStringLiteral("b"), QStringLiteral("Chat - bia"));
    auto outro = novo(QStringLiteral("c"), QStringLiteral("Clientes"));
    EXPECT_TRUE(ProcuraFormTitulo(QStringLiteral("Chat"), 0, true, QStringLiteral("N")));
    // Delete-on-close only queues the deletion, so the pointers turn null once these events are
    // delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(um.isNull());
    EXPECT_TRUE(dois.isNull());
    EXPECT_FALSE(outro.isNull());
    // With both chats gone nothing matches, although another form is still open.
    EXPECT_FALSE(ProcuraFormTitulo(QStringLiteral("Chat"), 0, true, QStringLiteral("N")));
}

TEST_F(FormsAbertos, FindsAnInstanceAndNotOneAlreadyFreed) {
    auto vivo = novo(QStringLiteral("a"), QStringLiteral("A"));
    EXPECT_TRUE(FormAberto(vivo, 0, true));
    EXPECT_TRUE(vivo->isVisible());
    // A raw pointer on purpose: a guarded one would turn null and the freed address could not be
    // asked about.
    const QWidget* endereco = nullptr;
    {
        auto morto = std::make_unique<QWidget>();
        morto->show();
        endereco = morto.get();
        EXPECT_TRUE(FormAberto(endereco, 0, false));
    }
    // The widget is gone, so the address may only be compared with those of live windows, never
    // read through.
    EXPECT_FALSE(FormAberto(endereco, 0, false));
}

TEST(CorEntradaSaida, PicksTheColourByDirectionAndReadOnlyState) {
    QLineEdit editavel, leitura;
    leitura.setReadOnly(true);
    editavel.setText(QStringLiteral("abc"));
    QTableView grade;
    // A grid has no read-only property; having no edit triggers is what makes it count as
    // read-only in the last row of the table.
    grade.setEditTriggers(QAbstractItemView::NoEditTriggers);

    struct Caso { const char* modo; QWidget* controle; long long cor; };
    const Caso casos[] = {
        {"1", &editavel, 0x80FFFF}, {"1", &leitura, 0x80FFFF},
        {"0", &editavel, CorSistemaJanela}, {"0", &leitura, 0xC0C0C0}, {"0", &grade, 0xC0C0C0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.modo << " " << c.controle->metaObject()->className());
        // The first and third colours are equal, so the "1" rows do not show which of the two was
        // applied.
        CorEntradaSaida(QString::fromUtf8(c.modo), c.controle, 0x80FFFF, CorSistemaJanela, 0x80FFFF, 0xC0C0C0);
        EXPECT_EQ(c.controle->palette().color(QPalette::Base), CorDeInteiro(c.cor));
    }
    // setText() leaves nothing selected, so the selection found here comes from the helper.
    EXPECT_EQ(editavel.selectedText(), QStringLiteral("abc"));
}

TEST(CorTituloGrade, ColoursTitlesAndHighlightsOneColumnKeepingWidths) {
    QStandardItemModel modelo(1, 3);
    QTableView grade;
    grade.setModel(&modelo);
    // Set on the original header, which the call below replaces with a coloured one; the width has
    // to be carried over.
    grade.horizontalHeader()->resizeSection(1, 77);
    CorTituloGrade(&grade, 0xC0C0C0, 0x800000, 2);
    auto* c = qobject_cast<CabecalhoColorido*>(grade.horizontalHeader());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sectionSize(1), 77);
    EXPECT_EQ(c->fundoDaColuna(0), CorDeInteiro(0xC0C0C0));
    EXPECT_EQ(c->textoDaColuna(0), CorDeInteiro(0x800000));
    EXPECT_EQ(c->fundoDaColuna(2), CorDeInteiro(0x008000));
    EXPECT_EQ(c->textoDaColuna(2), CorDeInteiro(0xFFFFFF));
    // -1 highlights no column and brings column 2 back to the common colours. The header is still
    // the same object, so c stays usable.
    CorTituloGrade(&grade, 0xC0C0C0, 0x800000, -1);
    EXPECT_EQ(c->fundoDaColuna(2), CorDeInteiro(0xC0C0C0));
}

TEST(MostraPainel, CentresAndShowsOnlyWhenAsked) {
    QWidget form;
    form.resize(600, 400);
    auto* painel = new QWidget(&form);
    painel->resize(200, 100);
    painel->hide();
    painel->setEnabled(false);
    auto* campo = new QLineEdit(painel);
    // A child counts as visible only while its parents are shown, so the visibility checks below
    // need the form on screen.
    form.show();

    MostraPainel(painel, campo, 600, 400, false);
    // Centred in the size passed in: (600 - 200) / 2 = 200 and (400 - 100) / 2 = 150. Position and
    // enabling happen even when showing is not asked for.
    EXPECT_EQ(painel->pos(), QPoint(200, 150));
    EXPECT_TRUE(painel->isEnabled());
    EXPECT_FALSE(painel->isVisible());

    MostraPainel(painel, campo, 601, 401, true);
    EXPECT_TRUE(painel->isVisible());
    EXPECT_EQ(form.focusWidget(), campo);
}

TEST(Cores, IntegerFormIsBlueGreenRed) {
    EXPECT_EQ(CorDeInteiro(255), QColor(255, 0, 0));
    EXPECT_EQ(CorDeInteiro(0x800000), QColor(0, 0, 128));
    EXPECT_EQ(CorDeInteiro(0x80FFFF), QColor(255, 255, 128));
    EXPECT_EQ(InteiroDeCor(QColor(0, 128, 0)), 0x008000);
    // The low byte is red, so 0x123456 has red 0x56, green 0x34 and blue 0x12, and must survive
    // the trip both ways.
    EXPECT_EQ(InteiroDeCor(CorDeInteiro(0x123456)), 0x123456);
    // This value is no blue-green-red mix: it stands for the palette's current base colour,
    // whatever the desktop theme makes it.
    EXPECT_EQ(CorDeInteiro(CorSistemaJanela), QGuiApplication::palette().color(QPalette::Base));
}
