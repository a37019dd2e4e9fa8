// The presence bar, the chat window and the alert offscreen: what a pass
// lists and announces, what a chat window shows, sends and archives.

#include "common/Sessao.h"
#include "common/telas/Avisos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/telas/OndrelDialogo.h"
#include "organizer/telas/OndrelUsuario.h"
#include "platform/ui/ImageGen.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaOrganizador.h"
#include "schema/EsquemaUsuarios.h"
#include "shell/FramesMenu.h"
#include "support/CapturaTela.h"
#include "support/PastaTeste.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

namespace {

// Looks the alert up by object name among the visible top-level widgets, so an alert that was
// hidden but not deleted counts as none. Null is the normal answer when nothing is announced, and
// the tests compare against it.
QWidget* Alerta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"OndrelDisplay" && w->isVisible()) return w;
    return nullptr;
}

// A minimised chat window still counts, since Qt reports it as visible; one that was closed or
// hidden does not. The result is a separate list, so TearDown can delete the windows while walking
// it.
QList<TOndrelDialogo*> Conversas() {
    QList<TOndrelDialogo*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TOndrelDialogo*>(w); d && d->isVisible()) r << d;
    return r;
}

// Each test starts with three users: ANA, who is logged in, BETO, just active, and CARLA, whose
// last activity is five minutes old and who therefore counts as absent. Tests add messages with
// chega, open the bar with abreBarra or a chat directly, and drive the passes by hand instead of
// waiting for the timers.
class TelaOndrel : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // The base SetUp can skip or fail the test, and a return there does not stop this
        // function. Without this check the statements below would run with no usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesOrganizador(), "conversa"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesOrganizador(), "conversahst"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesUsuarios(), "usuario"));
        // The program's clock is taken from the database server, so that it agrees with the now()
        // used in the rows the tests insert. The two format strings describe the same layout, one
        // in MySQL's notation and one in Qt's.
        DataHoraHoje = QDateTime::fromString(um(QStringLiteral("select date_format(now(),'%Y-%m-%d %H:%i:%s')")),
                                             QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade) values ('ANA', now()), ('BETO', now()),"
                                       " ('CARLA', now() - interval 5 minute)"));
        LimpaRegistroFormularios();
        RegistraTelasOndrel();
        registraAtalhos();
        FechaAlertaOndrel();
    }
    // GoogleTest runs this even when SetUp returned early, so everything here has to cope with a
    // bar and screens that were not created; deleting a null pointer does nothing. The windows go
    // before the base TearDown because their timers and handlers work on the database.
    void TearDown() override {
        for (TOndrelDialogo* d : Conversas()) delete d;
        delete barra.data();
        for (const QPointer<QWidget>& w : telas) delete w.data();
        FechaAlertaOndrel();
        // The entries made by registraAtalhos capture this fixture, so they must leave the
        // registry before the fixture is destroyed.
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }
    // Stores an unread message for the logged user. A larger segundos means a later message: 1
    // gives 59 seconds ago, 5 gives 55 seconds ago, and the default gives a full minute. Both
    // texts go into the statement as they are, so they must hold no quote or backslash.
    void chega(const char* de, const char* texto, int segundos = 0) {
        banco().executa(QStringLiteral("insert into conversa (usuarioorigem,usuariodestino,datahoraenviado,assunto) values ('") +
                        QString::fromUtf8(de) + QStringLiteral("','Ana', now() - interval ") + QString::number(60 - segundos) +
                        QStringLiteral(" second,'") + QString::fromUtf8(texto) + QStringLiteral("')"));
    }
    // Opens the bar through the same hook the program uses and then fetches the instance from the
    // form registry. The result is null if no bar is registered there, so callers assert on it
    // first; afterwards they may use the barra member.
    TOndrelUsuario* abreBarra() {
        AbreAssistenteGancho();
        barra = qobject_cast<TOndrelUsuario*>(InstanciaFormulario(QStringLiteral("TOndrelUsuario")));
        return barra;
    }
    // The screens the shortcuts open stand in as plain windows that note what
    // was asked of them: "class", "!" when modal, the organizer's user filter.
    void registraAtalhos() {
        for (const char* c : {"TParlexOrganizerGestaoAtividade", "TZelvarMegafone", "TFrmQxAtividade",
                              "TParlexOrganizerGestaoResumoPessoal"}) {
            const QString classe = QLatin1String(c);
            // Every call of the factory makes a new window, held through a QPointer so that
            // TearDown can delete it even if the code under test has already done so.
            RegistraFormulario(classe, [this] {
                telas << new QWidget;
                return telas.last().data();
            });
            // The filter is read from a dynamic property of the window, so it must be set before
            // the entry is called. An organizer opened for ANA is noted as
            // "TParlexOrganizerGestaoAtividade ANA", a modal screen without a filter as
            // "TZelvarMegafone!".
            const auto entrada = [this, classe](QWidget* w, const PedidoEntrada& p) {
                const QString filtro = w->property("FtAcompanhamento").toString();
                pedidos << classe + (p.modal ? QStringLiteral("!") : QString()) +
                               (filtro.isEmpty() ? QString() : QStringLiteral(" ") + filtro);
                w->setWindowState(Qt::WindowMaximized);
                w->show();
            };
            // Both entry names lead to the same recorder, so the tests check which screen was
            // asked for and not by which of the two names.
            RegistraEntrada(classe, QStringLiteral("Show"), entrada);
            RegistraEntrada(classe, QStringLiteral("MostraTela"), entrada);
        }
    }
    // Turns null by itself when the bar is destroyed, which is how the logout test tells a hidden
    // bar from a freed one.
    QPointer<TOndrelUsuario> barra;
    QList<QPointer<QWidget>> telas;
    // One note per request, in the order in which they were made; tests clear it before the clicks
    // they want to count.
    QStringList pedidos;
};

TEST_F(TelaOndrel, ChatWindowShowsInOrderArchivesAndSendsExactly) {
    chega("BETO", "primeira", 1);
    chega("BETO", "segunda", 5);
    TOndrelDialogo* d = AbreConversaOndrel(QStringLiteral("Beto"));
    ASSERT_NE(d, nullptr);
    // Kept as the reference for the blank send below, which must leave the text exactly as it is.
    const QString conversa = d->rich->toPlainText();
    // indexOf gives -1 for a text that is missing. A missing "segunda" fails this check, but a
    // missing "primeira" would pass it, which is why the next line also asks for a position of 0
    // or more.
    EXPECT_LT(conversa.indexOf(QStringLiteral("primeira")), conversa.indexOf(QStringLiteral("segunda")));
    EXPECT_GE(conversa.indexOf(QStringLiteral("primeira")), 0);
    EXPECT_TRUE(conversa.contains(QStringLiteral(" Beto [ Escreve em ")));
    // Showing the messages moves them: both rows leave conversa and turn up in conversahst.
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversa")), QStringLiteral("0"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversahst")), QStringLiteral("2"));
    // The reading timer runs for every partner here, while TempoVentro stays off because Beto is
    // an ordinary user; the VENTRO1 test covers the other case.
    EXPECT_TRUE(d->Leitura->isActive());
    EXPECT_FALSE(d->TempoVentro->isActive());

    // Blanks send nothing.
    d->MemoDigitacao->setPlainText(QStringLiteral("   "));
    d->BtEnviarClick();
    EXPECT_EQ(d->rich->toPlainText(), conversa);
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversa")), QStringLiteral("0"));

    // The quote, the backslash and the semicolon each have a meaning in SQL, and the backslash is
    // an escape inside a MySQL string. The stored text must equal the typed one character for
    // character, with the table still there to read it from.
    const QString texto = QStringLiteral("a'b\\c; drop table conversa");
    d->MemoDigitacao->setPlainText(texto);
    d->BtEnviarClick();
    EXPECT_EQ(um(QStringLiteral("select assunto from conversa where usuariodestino='Beto' and usuarioorigem='ANA'")), texto);
    EXPECT_TRUE(d->rich->toPlainText().endsWith(texto + QStringLiteral("\n ")));
    EXPECT_TRUE(d->MemoDigitacao->toPlainText().isEmpty());
    SalvaCaptura(d, QStringLiteral("ondrel-dialogo"));

    // A message that could not be stored is not shown as sent.
    banco().executa(QStringLiteral("alter table conversa drop column assunto"));
    const QString antes = d->rich->toPlainText();
    d->MemoDigitacao->setPlainText(QStringLiteral("perdida?"));
    d->BtEnviarClick();
    EXPECT_EQ(d->rich->toPlainText(), antes);
    // The typed text stays in the box, so the user can send it again without retyping it.
    EXPECT_EQ(d->MemoDigitacao->toPlainText(), QStringLiteral("perdida?"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não foi possível enviar a mensagem")));
}

// Encodes a picture of one colour in memory. Callers write the bytes as a hexadecimal 0x literal,
// which MySQL stores as binary without any quoting.
QByteArray Png(QSize tamanho, Qt::GlobalColor cor) {
    QImage i(tamanho, QImage::Format_RGB32);
    i.fill(cor);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    i.save(&b, "PNG");
    return png;
}

// Both sides of a conversation: the user's photo is the one the bar shows,
// the partner's is read by nickname (quotes and all) or is the assistant's
// picture; both names run down in the module's colours, hinted in full.
TEST_F(TelaOndrel, ChatWindowShowsBothPhotosAndNamesDown) {
    EXPECT_TRUE(ExecutaDaLista(DeclaracoesUsuarios(), "vendedor"));
    // Each photo has its own size, so the size alone tells later whose picture a label shows. The
    // doubled quote in D''AVILA is SQL for a single one. CARLA gets no row and so falls back to
    // the assistant's picture.
    banco().executa(QStringLiteral("insert into vendedor (apelido, foto) values ('ANA', 0x") +
                    QString::fromLatin1(Png(QSize(30, 20), Qt::green).toHex()) + QStringLiteral("), ('BETO', 0x") +
                    QString::fromLatin1(Png(QSize(40, 50), Qt::blue).toHex()) + QStringLiteral("), ('D''AVILA', 0x") +
                    QString::fromLatin1(Png(QSize(24, 36), Qt::red).toHex()) + QStringLiteral(")"));
    TVariaveis* antes = Variaveis;
    auto variaveis = std::make_unique<TVariaveis>();
    Variaveis = variaveis.get();
    // The colours hold blue in the high byte and red in the low one: 0x8B4000 is blue 8B, green
    // 40, red 00, which the palette check below expects as QColor(0x00, 0x40, 0x8B). In the same
    // way 0x00FFFF is yellow, not cyan.
    Variaveis->CorSolida = 0x8B4000;
    Variaveis->CorSolidaFonte = 0x00FFFF;
    struct Devolve {
        TVariaveis* antes;
        // Puts the global back on every way out, including an ASSERT that returns early. Being
        // declared after variaveis, this object is destroyed first, so the global does not point
        // at freed memory in between.
        ~Devolve() { Variaveis = antes; }
    } devolve{antes};
    ASSERT_NE(abreBarra(), nullptr);
    // The bar's photo wins over a newer one on file: the window shows what the bar shows.
    banco().executa(QStringLiteral("update vendedor set foto=null where apelido='ANA'"));
    const QSize assistente = FiguraAssistente().size();

    // The partner is looked up under the nickname with its quote, but the name shown has lost it:
    // "D'avila" becomes "Davila", and the vertical text puts one letter on each line.
    const struct {
        const char* parceiro;
        const char* nome;  // as the shared capitalising routine writes it
        const char* vertical;
        QSize foto;
    } casos[] = {{"Beto", "Beto", "B\ne\nt\no", QSize(40, 50)},
                 {"D'avila", "Davila", "D\na\nv\ni\nl\na", QSize(24, 36)},
                 {"Carla", "Carla", "C\na\nr\nl\na", assistente}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.parceiro);
        TOndrelDialogo* d = AbreConversaOndrel(QString::fromUtf8(c.parceiro));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->FotoOutro->pixmap().size(), c.foto);
        // The chat's hint has two spaces after the first word, the bar's hint has one; the texts
        // are compared exactly.
        EXPECT_EQ(d->FotoOutro->toolTip(), QStringLiteral("Dimensões  Largura=%1 Altura=%2").arg(c.foto.width()).arg(c.foto.height()));
        EXPECT_EQ(d->PnNomeOutro->text(), QString::fromUtf8(c.vertical));
        EXPECT_EQ(d->PnNomeOutro->toolTip(), QString::fromUtf8(c.nome));
        EXPECT_EQ(d->FotoEu->pixmap().size(), QSize(30, 20));
        EXPECT_EQ(d->FotoEu->toolTip(), QStringLiteral("Dimensões  Largura=30 Altura=20"));
        EXPECT_EQ(d->PnNomeEu->text(), QStringLiteral("A\nn\na"));
        EXPECT_EQ(d->PnNomeEu->toolTip(), QStringLiteral("Ana"));
        for (QLabel* nome : {d->PnNomeEu, d->PnNomeOutro}) {
            EXPECT_EQ(nome->palette().color(QPalette::Window), QColor(0x00, 0x40, 0x8B));
            EXPECT_EQ(nome->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        }
    }
}

// The buttons show the program's pictures when installed, their captions otherwise.
TEST_F(TelaOndrel, ChatButtonsShowTheProgramsPicturesOrTheirCaptions) {
    PastaTeste pasta(QStringLiteral("zvdialogo-XXXXXX"));
    struct Devolve {
        // The members copy both globals when the object is built, so it must be declared before
        // the lines that change them.
        QString drive = DriveSistema, pasta = PastaSistema;
        ~Devolve() { DriveSistema = drive, PastaSistema = pasta; }
    } devolve;
    DriveSistema.clear();
    PastaSistema = pasta.caminho();
    QImage verde(16, 16, QImage::Format_RGB32);
    verde.fill(Qt::green);
    QDir().mkpath(pasta.caminho(QStringLiteral("bmp")));
    // Of the program's pictures this is the one put in the folder, so the two send buttons get an
    // icon and the other three do not. It has to exist before the window opens.
    ASSERT_TRUE(verde.save(pasta.caminho(QStringLiteral("bmp/siga.bmp")), "BMP"));
    TOndrelDialogo* d = AbreConversaOndrel(QStringLiteral("Beto"));
    ASSERT_NE(d, nullptr);
    const struct {
        const char* botao;
        const char* legenda;
        bool figura;
    } casos[] = {{"BtEnviar", "Enviar", true},         {"BtDistribuirEnviar", "Enviar", true},
                 {"BtDistribuir", "Distribuir", false}, {"BtSaida", "Esc", false},
                 {"BtDistribuirSair", "Sair", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        auto* b = d->findChild<QPushButton*>(QString::fromLatin1(c.botao));
        ASSERT_NE(b, nullptr);
        // The caption is checked in every row, also where a picture is expected: a button with an
        // icon keeps its text.
        EXPECT_EQ(b->text(), QString::fromUtf8(c.legenda));
        EXPECT_EQ(!b->icon().isNull(), c.figura);
    }
}

TEST_F(TelaOndrel, VentroSenderClosesTheWindowAndIsNeverOffered) {
    banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade) values ('VENTRO1', now())"));
    // With no activity time CARLA counts as offline, which gives the second list of the
    // distribution panel an entry to show.
    banco().executa(QStringLiteral("update usuario set dataatividade=null where usuario='CARLA'"));
    chega("VENTRO1", "backup feito");
    TOndrelDialogo* d = AbreConversaOndrel(QStringLiteral("Ventro1"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->TempoVentro->isActive());
    EXPECT_EQ(d->TempoVentro->interval(), 30000);
    EXPECT_TRUE(d->isVisible());
    d->BtDistribuirClick();
    // Each online entry is noted with its check mark, so "Beto+" means listed and already ticked.
    // VENTRO1 is just as active as Beto and must be missing from both lists, as must ANA herself.
    QStringList on, off;
    for (int i = 0; i < d->CbOnLine->count(); ++i)
        on << d->CbOnLine->item(i)->text() + QChar(d->CbOnLine->item(i)->checkState() == Qt::Checked ? u'+' : u'-');
    for (int i = 0; i < d->CbOffLine->count(); ++i) off << d->CbOffLine->item(i)->text();
    EXPECT_EQ(on, QStringList{QStringLiteral("Beto+")});
    EXPECT_EQ(off, QStringList{QStringLiteral("Carla")});
    // Its 30 s up, the window goes.
    QMetaObject::invokeMethod(d->TempoVentro, "timeout");
    EXPECT_TRUE(Conversas().isEmpty());
}

// Started at login with its per-machine option on, the assistant answers
// the side menu's button: a minimised bar comes back, without the message
// that it is off.  The logout closes the bar, and the button says so again.
TEST_F(TelaOndrel, TheSideMenusButtonBringsUpTheRunningAssistantUntilLogout) {
    PastaTeste pastaPrograma;
    proceda().ListaConfigLocal << QStringLiteral("ondrelativo");
    IniciaAssistenteOndrel();
    // The start-up made the bar itself, so it is fetched from the registry into the fixture, where
    // TearDown will delete it.
    barra = qobject_cast<TOndrelUsuario*>(InstanciaFormulario(QStringLiteral("TOndrelUsuario")));
    ASSERT_NE(barra, nullptr) << "the assistant did not start";
    std::unique_ptr<TFrameMenu> menu(CriaFrameMenu(QStringLiteral("TFrameSubMenu"), nullptr));
    ASSERT_TRUE(menu);
    menu->MontaMenu();
    TImageGen* botao = menu->botao(QStringLiteral("ImMenuOndrel"));
    ASSERT_NE(botao, nullptr);
    barra->setWindowState(Qt::WindowMinimized);
    // Drops whatever the start reported, so that the next check sees just what the click caused.
    apresentador_.limpa();
    botao->click();
    EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_TRUE(barra->isVisible());
    EXPECT_FALSE(barra->windowState() & Qt::WindowMinimized);

    barra->close();  // the logout's own close
    botao->click();
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].texto, QStringLiteral("ANA, o ondrel esta desativado verificar configuração local !!!"));
    // The start switched on the alert and idle timers of the program-wide forms.
    TemporizadoresProceda().TempoAlerta.setEnabled(false);
    // This test does not install a Variaveis of its own, so the global may be null here.
    if (Variaveis) Variaveis->TempoFilme.setEnabled(false);
}

TEST_F(TelaOndrel, BarListsOthersAndAnnouncesAnUnreadSenderUntilRead) {
    chega("BETO", "oi");
    ASSERT_NE(abreBarra(), nullptr);
    EXPECT_TRUE(AssistenteIniciado);
    QStringList nomes;
    for (int i = 0; i < barra->Tree->count(); ++i) nomes << barra->Tree->item(i)->text();
    // ANA is missing because the bar leaves out the logged user. Carla is listed although she is
    // absent.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Beto"), QStringLiteral("Carla")}));
    // The pass also writes to the database: it clears the activity time of a user who has been
    // silent too long, here Carla with her five minutes.
    EXPECT_EQ(um(QStringLiteral("select dataatividade is null from usuario where usuario='CARLA'")), QStringLiteral("1"));
    ASSERT_NE(Alerta(), nullptr);
    EXPECT_TRUE(Alerta()->findChild<QLabel*>(QStringLiteral("MemoDisplay"))->text().endsWith(QStringLiteral("Beto")));
    EXPECT_TRUE(barra->TempoMensagem->isActive());
    EXPECT_EQ(barra->TempoMensagem->interval(), 30000) << "a pass every 30 s";

    // Still unread at the next pass: announced again.
    FechaAlertaOndrel();
    // MontaX is one pass of the bar, called directly in place of the 30-second timer. The alert is
    // closed before each such call, since one left over from an earlier pass would be mistaken for
    // a new one.
    barra->MontaX();
    EXPECT_NE(Alerta(), nullptr);

    // Minimised, the bar announces nothing.
    FechaAlertaOndrel();
    barra->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(barra->isMinimized());
    barra->MontaX();
    EXPECT_EQ(Alerta(), nullptr);
    barra->setWindowState(Qt::WindowNoState);

    // No window with the sender: the passes leave the message unread.
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversa where datahorarecebido is null")), QStringLiteral("1"));

    // Opening the window shows and archives it; with the window open, the
    // next message brings the window forward instead of an alert.
    TOndrelDialogo* d = AbreConversaOndrel(QStringLiteral("Beto"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->rich->toPlainText().contains(QStringLiteral("oi")));
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversa")), QStringLiteral("0"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversahst where assunto='oi'")), QStringLiteral("1"));
    // Stops the chat's own reading, so that the new message is still unread when the bar makes its
    // pass.
    d->Leitura->stop();
    chega("BETO", "de novo");
    // Minimised first, so that being brought forward shows as a change of window state.
    d->setWindowState(Qt::WindowMinimized);
    FechaAlertaOndrel();
    barra->MontaX();
    EXPECT_EQ(Alerta(), nullptr);
    EXPECT_FALSE(d->isMinimized());
}

// A present user shows its own 32 x 32 portrait; a portrait of another size
// is not used, and an absent user shows the absent icon whatever its portrait.
TEST_F(TelaOndrel, PresentUsersShowTheirOwnPortrait) {
    const auto foto = [](int lado, Qt::GlobalColor cor) {
        QImage i(lado, lado, QImage::Format_ARGB32);
        i.fill(cor);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        i.save(&b, "PNG");
        return QStringLiteral("0x") + QString::fromLatin1(png.toHex());
    };
    // BETO and CARLA get the same portrait, so presence is what makes the difference between their
    // icons.
    banco().executa(QStringLiteral("update usuario set Foto32x32=") + foto(32, Qt::red) + QStringLiteral(" where usuario in ('BETO','CARLA')"));
    banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade, Foto32x32) values ('DAVI', now(), ") + foto(10, Qt::red) +
                    u')');
    banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade, sexo) values ('EDU', now(), 'M')"));
    ASSERT_NE(abreBarra(), nullptr);
    QMap<QString, QColor> cores;
    QMap<QString, qint64> icones;
    for (int i = 0; i < barra->Tree->count(); ++i) {
        // The portraits have one colour, so the pixel in the middle is enough to recognise them.
        cores.insert(barra->Tree->item(i)->text(), barra->Tree->item(i)->icon().pixmap(32, 32).toImage().pixelColor(16, 16));
        // Copies of a QIcon share their cache key, so equal keys show that the entry uses that
        // very icon from Imagens.
        icones.insert(barra->Tree->item(i)->text(), barra->Tree->item(i)->icon().cacheKey());
    }
    // The names are the map's keys: Beto, Carla, Davi and Edu, without ANA.
    ASSERT_EQ(cores.size(), 4);
    EXPECT_EQ(cores.value(QStringLiteral("Beto")), QColor(Qt::red));
    EXPECT_NE(cores.value(QStringLiteral("Davi")), QColor(Qt::red)) << "not 32 x 32";
    EXPECT_NE(cores.value(QStringLiteral("Carla")), QColor(Qt::red)) << "absent";
    // Without a portrait of its own: the "M" picture, or the one of everybody else.
    EXPECT_EQ(icones.value(QStringLiteral("Edu")), barra->Imagens.at(TOndrelUsuario::ImMasculino).cacheKey());
    EXPECT_EQ(icones.value(QStringLiteral("Davi")), barra->Imagens.at(TOndrelUsuario::ImPadrao).cacheKey());
    EXPECT_EQ(icones.value(QStringLiteral("Carla")), barra->Imagens.at(TOndrelUsuario::ImAusente).cacheKey());
    // If both entries held the same icon, the checks on Edu and Davi above could not tell the two
    // cases apart.
    EXPECT_NE(barra->Imagens.at(TOndrelUsuario::ImMasculino).cacheKey(), barra->Imagens.at(TOndrelUsuario::ImPadrao).cacheKey());
}

// Several senders wait: one pass marks and announces one of them; the other
// entries keep their presence picture (a present user its IdFoto22 entry).
TEST_F(TelaOndrel, OnePassAnnouncesOneOfSeveralSenders) {
    banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade) values ('DAVI', now())"));
    chega("BETO", "oi");
    chega("CARLA", "olá");
    ASSERT_NE(abreBarra(), nullptr);
    QStringList marcados;
    QMap<QString, int> imagem;
    for (int i = 0; i < barra->Tree->count(); ++i) {
        const QListWidgetItem* item = barra->Tree->item(i);
        imagem.insert(item->text(), item->data(TOndrelUsuario::PapelImagem).toInt());
        // The picture number kept in the item's data tells which entry the pass marked as unread;
        // the icon must be the one Imagens holds under that number.
        if (imagem.value(item->text()) == TOndrelUsuario::ImNaoLida) marcados << item->text();
        EXPECT_EQ(item->icon().cacheKey(), barra->Imagens.at(imagem.value(item->text())).cacheKey()) << item->text().toStdString();
    }
    ASSERT_EQ(marcados.size(), 1) << marcados.join(u',').toStdString();
    ASSERT_NE(Alerta(), nullptr);
    EXPECT_TRUE(Alerta()->findChild<QLabel*>(QStringLiteral("MemoDisplay"))->text().endsWith(marcados.first()));
    EXPECT_EQ(imagem.value(QStringLiteral("Davi")), um(QStringLiteral("select IdFoto22 from usuario where usuario='DAVI'")).toInt());
    // Which of the two senders comes first is left open, so each is checked for its presence
    // picture just when it was not the one marked.
    if (marcados.first() != u"Carla") EXPECT_EQ(imagem.value(QStringLiteral("Carla")), int(TOndrelUsuario::ImAusente));
    if (marcados.first() != u"Beto")
        EXPECT_EQ(imagem.value(QStringLiteral("Beto")), um(QStringLiteral("select IdFoto22 from usuario where usuario='BETO'")).toInt());
}

// The logged user's name runs down the bar in the module's colours; the photo
// is the user's own, or the assistant's picture when there is none.
TEST_F(TelaOndrel, NameAndPhotoOfTheLoggedUser) {
    EXPECT_TRUE(ExecutaDaLista(DeclaracoesUsuarios(), "vendedor"));
    QImage retrato(40, 50, QImage::Format_RGB32);
    retrato.fill(Qt::blue);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    retrato.save(&b, "PNG");
    banco().executa(QStringLiteral("insert into vendedor (apelido, foto) values ('ANA', 0x") + QString::fromLatin1(png.toHex()) +
                    QStringLiteral(")"));
    TVariaveis* antes = Variaveis;
    auto variaveis = std::make_unique<TVariaveis>();
    Variaveis = variaveis.get();
    Variaveis->CorSolida = 0x8B4000;
    Variaveis->CorSolidaFonte = 0x00FFFF;
    Variaveis->DegradeePadrao = Variaveis->DegradeeAzul;
    struct Devolve {
        TVariaveis* antes;
        ~Devolve() { Variaveis = antes; }
    } devolve{antes};
    chega("BETO", "oi");

    ASSERT_NE(abreBarra(), nullptr);
    EXPECT_EQ(barra->PnNome->text(), QStringLiteral("A\nn\na"));
    EXPECT_EQ(barra->PnNome->palette().color(QPalette::Window), QColor(0x00, 0x40, 0x8B));
    EXPECT_EQ(barra->PnNome->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(barra->FotoEu->pixmap().size(), QSize(40, 50));
    EXPECT_EQ(barra->FotoEu->toolTip(), QStringLiteral("Dimensões Largura=40 Altura=50"));
    EXPECT_EQ(barra->ImAtividade->toolTip(), QStringLiteral("Atividades de Ana"));
    SalvaCaptura(barra, QStringLiteral("ondrel-usuario"));

    banco().executa(QStringLiteral("delete from vendedor"));
    // Hiding and showing the bar makes it read the photo again; with the row deleted it must now
    // use the assistant's picture.
    barra->hide();
    barra->show();
    EXPECT_FALSE(barra->FotoEu->pixmap().isNull());
    EXPECT_NE(barra->FotoEu->pixmap().size(), QSize(40, 50)) << "the assistant's picture";
}

// The four shortcuts: the program's pictures when installed, a face that
// names them otherwise; each opens its screen through the registry, the
// organizer once, on the user's activities.  The summary opens with the bar.
TEST_F(TelaOndrel, ShortcutsShowTheirPicturesAndOpenTheirScreens) {
    PastaTeste pasta(QStringLiteral("zvondrel-XXXXXX"));
    DriveSistema.clear();
    PastaSistema = pasta.caminho();
    QImage verde(30, 20, QImage::Format_RGB32);
    verde.fill(Qt::green);
    QDir().mkpath(pasta.caminho(QStringLiteral("bmp")));
    ASSERT_TRUE(verde.save(pasta.caminho(QStringLiteral("bmp/grafico.bmp")), "BMP"));

    ASSERT_NE(abreBarra(), nullptr);
    // Opening the bar has already asked for the summary once, so the list is cleared below before
    // the clicks are counted.
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("TParlexOrganizerGestaoResumoPessoal")});
    const QImage grafico = barra->ImGrafico->Picture1().toImage();
    EXPECT_EQ(grafico.pixelColor(grafico.rect().center()), QColor(Qt::green));
    // These three have no file in the folder. Their picture must still exist, and its centre must
    // not be the green of the installed one.
    for (TImageGen* semArquivo : {barra->ImParlex, barra->ImMegafone, barra->ImAtividade}) {
        const QImage face = semArquivo->Picture1().toImage();
        ASSERT_FALSE(face.isNull()) << semArquivo->objectName().toStdString();
        EXPECT_NE(face.pixelColor(face.rect().center()), QColor(Qt::green));
    }
    const struct {
        TImageGen* atalho;
        const char* dica;
    } dicas[] = {{barra->ImGrafico, "Resuma das atividades"},
                 {barra->ImParlex, "Comunicação Interna"},
                 {barra->ImMegafone, "Criar Atedimento Rápido"},
                 {barra->ImAtividade, "Atividades de Ana"}};
    for (const auto& d : dicas) EXPECT_EQ(d.atalho->toolTip(), QString::fromUtf8(d.dica));

    pedidos.clear();
    barra->ImParlex->click();
    barra->ImParlex->click();
    barra->ImMegafone->click();
    barra->ImAtividade->click();
    barra->ImGrafico->click();
    // Five clicks give four requests: the second click on the organizer's shortcut adds none. The
    // organizer carries the user's filter, two screens are asked for as modal and the summary is
    // not.
    EXPECT_EQ(pedidos, (QStringList{QStringLiteral("TParlexOrganizerGestaoAtividade ANA"), QStringLiteral("TZelvarMegafone!"),
                                    QStringLiteral("TFrmQxAtividade!"), QStringLiteral("TParlexOrganizerGestaoResumoPessoal")}));
}

// At the right edge of the screen; the user cannot close it (the system
// menu's close and Alt+F4 are refused) nor maximise it, but can minimise it;
// the program's close at logout closes the chat windows and hides the bar.
TEST_F(TelaOndrel, UserCannotCloseOrMaximiseTheBarLogoutHidesIt) {
    ASSERT_NE(abreBarra(), nullptr);
    const QRect livre = barra->screen()->availableGeometry();
    EXPECT_EQ(barra->geometry().right(), livre.right());
    EXPECT_EQ(barra->geometry().top(), livre.top());
    // The bar ends at least 60 pixels above the bottom of the whole screen, not of the free area
    // used for the two checks above.
    EXPECT_LE(barra->geometry().bottom(), barra->screen()->geometry().bottom() - 60);
    TOndrelDialogo* d = AbreConversaOndrel(QStringLiteral("Beto"));
    ASSERT_NE(d, nullptr);

    QCloseEvent pedido;
    // Qt marks events that come from the window system as spontaneous. The flag makes this a close
    // asked for by the user, unlike the plain close() further down, which the bar obeys.
    QSpontaneKeyEvent::setSpontaneous(&pedido);
    // sendEvent would clear the spontaneous flag, so the event goes straight to notify.
    QApplication::instance()->notify(barra, &pedido);
    EXPECT_FALSE(pedido.isAccepted());
    EXPECT_TRUE(barra->isVisible());

    // The rows build on each other, each command starting from the state the last one left. A
    // maximise or full-screen request given while the bar is minimised therefore brings it back to
    // its normal size.
    const struct {
        Qt::WindowState pedido;
        Qt::WindowStates fica;
    } comandos[] = {{Qt::WindowMaximized, Qt::WindowNoState},
                    {Qt::WindowMinimized, Qt::WindowMinimized},
                    {Qt::WindowMaximized, Qt::WindowNoState},
                    {Qt::WindowFullScreen, Qt::WindowNoState},
                    {Qt::WindowMinimized, Qt::WindowMinimized},
                    {Qt::WindowNoState, Qt::WindowNoState}};
    for (const auto& c : comandos) {
        barra->setWindowState(c.pedido);
        EXPECT_EQ(barra->windowState(), c.fica) << int(c.pedido);
    }

    barra->close();
    EXPECT_FALSE(barra->isVisible());
    EXPECT_FALSE(barra->TempoMensagem->isActive());
    EXPECT_TRUE(Conversas().isEmpty());
    // Runs the pending deletions now, so a bar that had been given to deleteLater on closing would
    // already be gone at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(barra.isNull()) << "hidden, not freed";
}

TEST_F(TelaOndrel, AlertClickAfterTheListWasRebuiltOpensTheNamedSenderOnce) {
    chega("CARLA", "oi");
    ASSERT_NE(abreBarra(), nullptr);
    ASSERT_NE(Alerta(), nullptr);
    // The list changes under the alert: a new user comes first.
    banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade) values ('ABEL', now() + interval 1 minute)"));
    FechaAlertaOndrel();
    // The alert is made while the list reads Abel, Beto, Carla, with Carla at index 2. Once Abel
    // is deleted and the list rebuilt she is at index 1, so a remembered row would miss her; the
    // click has to go by name.
    barra->MontaX();
    QWidget* alerta = Alerta();
    ASSERT_NE(alerta, nullptr);
    banco().executa(QStringLiteral("delete from usuario where usuario='ABEL'"));
    barra->MontaX();
    // The second press goes to the same alert, which must therefore outlive the first one, and it
    // must not open a second window for Carla.
    for (int vez = 0; vez < 2; ++vez) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), alerta->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(alerta, &e);
    }
    ASSERT_EQ(Conversas().size(), 1);
    EXPECT_EQ(Conversas()[0]->windowTitle(), QStringLiteral("Carla"));
}

}  // namespace
