// What the menus reach: the side sub-menu's calculator, the manual
// replication load of the utilities menu, the rights the menu buttons test,
// and the assistant's alert that the timers raise.

#include "support/ServidorLoopback.h"

#include "MenusFixture.h"
#include "shell/ExameTela.h"
#include "support/CapturaTela.h"

#include "common/CargaServidor.h"
#include "common/telas/TelasBase.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/ImageGen.h"
#include "schema/Catalogos.h"
#include "schema/Replicacao.h"
#include "shell/FramesMenu.h"
#include "shell/MenuUtilitarios.h"
#include "support/ApresentadorRoteirizado.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

class MenusPendencias : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        pastaAnterior = PastaPrograma();
        DefinePastaPrograma(pasta.path());
        ambiente = Ambiente();
        UsaRelogioManualTemporizadores(true);
        variaveis = std::make_unique<TVariaveis>();
        Variaveis = variaveis.get();
        proceda = std::make_unique<TFormProceda>();
        FormProceda = proceda.get();
        usuario = UsuarioLogado;
        UsuarioLogado = QStringLiteral("MARIA");
        replicacao = ReplicacaoAtiva;
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!qobject_cast<TFrameMenu*>(w) && w->isVisible()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReplicacaoAtiva = replicacao;
        UsuarioLogado = usuario;
        FormProceda = nullptr;
        proceda.reset();
        Variaveis = nullptr;
        variaveis.reset();
        UsaRelogioManualTemporizadores(false);
        Ambiente() = ambiente;
        DefinePastaPrograma(pastaAnterior);
    }

    std::unique_ptr<TFrameMenu> Frame(const QString& classe) {
        std::unique_ptr<TFrameMenu> f(CriaFrameMenu(classe, nullptr));
        if (f) f->MontaMenu();
        return f;
    }

    // Closes the modal windows the next click opens, noting their names.
    std::unique_ptr<QTimer> FechaModais(QStringList* nomes) {
        auto t = std::make_unique<QTimer>();
        t->setInterval(10);
        QObject::connect(t.get(), &QTimer::timeout, [nomes] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                nomes->append(QString::fromLatin1(m->metaObject()->className()));
                m->close();
            }
        });
        t->start();
        return t;
    }

    QTemporaryDir pasta;
    QString pastaAnterior, usuario, replicacao;
    AmbienteMenus ambiente;
    ApresentadorRoteirizado apresentador;
    std::unique_ptr<TVariaveis> variaveis;
    std::unique_ptr<TFormProceda> proceda;
};

TEST_F(MenusPendencias, SideMenuCalculatorOpensTheCalculator) {
    auto frame = Frame(QStringLiteral("TFrameSubMenu"));
    ASSERT_TRUE(frame);
    QStringList modais;
    auto fecha = FechaModais(&modais);
    frame->botao(QStringLiteral("ImMenuCalculadora"))->click();
    EXPECT_EQ(modais, QStringList{QStringLiteral("TCalculadora")});
}

// Without their picture files the side sub-menu's buttons show their names.
// On the main window of a 1366×768 laptop every name is read whole at 8 pt or
// more, in one line or two, and the buttons keep their order in one row
// inside the window's free area; narrowed to a 1024×768 screen, the row flows
// onto a second line rather than run off the window or write the names smaller.
TEST_F(MenusTeste, SideMenuNamesAreNotCut) {
    const struct {
        QSize tela;
        int linhas;
        const char* captura;
    } casos[] = {{QSize(1366, 768), 1, "laptop-1366-submenu"}, {QSize(1024, 768), 2, "submenu-1024"}};
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setBold(true);
    fonte.setPixelSize(LetraLegendaBotao);
    EXPECT_GE(telas_cabem::Pontos(fonte), 8.0);
    const QFontMetricsF medida(fonte);
    // A user of the stock module who may not use the phone book nor the web
    // browser: their buttons carry the mark.
    QStringList direitos{QStringLiteral("zelvarerpvisivelestoque")};
    for (const BotaoMenu& b : DefinicaoMenuDe(QStringLiteral("TFrameMenuEstoque"))->botoes)
        if (!b.direito.isEmpty() && b.direito != u"false") direitos << b.direito;
    Direitos(direitos);
    // The same window narrowed: the row follows the window's width.
    const auto menu = MenuPrincipalAberto(casos[0].tela);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.captura);
        menu->resize(c.tela);
        QCoreApplication::processEvents();
        ASSERT_EQ(menu->size(), c.tela);
        int recusados = 0;
        auto* frame = qobject_cast<TFrameMenu*>(menu->frameSubMenu());
        ASSERT_TRUE(frame);
        const QRect livre(menu->MenuErp->width(), 0, menu->width() - menu->MenuErp->width(), menu->height());
        QList<int> linhas;
        QRect anterior;
        int mostrados = 0;
        for (TImageGen* bt : frame->botoes()) {
            const BotaoMenu* b = frame->dadosBotao(bt);
            ASSERT_TRUE(b);
            SCOPED_TRACE(b->dica.toStdString());
            ASSERT_FALSE(bt->isHidden());
            ++mostrados;
            // The tile of its name, the whole name fitting it at the readable
            // size; on a refused button, beside the mark's corner.
            const bool recusado = !bt->isEnabled();
            const QImage limpo = bt->Picture1().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(limpo, FiguraComLegenda(bt->size(), b->dica, false, recusado));
            const int esquerda = recusado ? bt->height() / 2 : 4;
            const QRectF area(esquerda, 4, bt->width() - 4 - esquerda, bt->height() - 8);
            const QRectF precisa = medida.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, b->dica);
            EXPECT_LE(precisa.width(), area.width());
            EXPECT_LE(precisa.height(), area.height());
            EXPECT_LE(precisa.height(), 2 * medida.lineSpacing() + 1);
            if (recusado) {
                ++recusados;
                // The mark is there, and keeps out of the name's room.
                const QImage mostrado = bt->imagemMostrada().toImage().convertToFormat(QImage::Format_RGB32);
                EXPECT_NE(mostrado, limpo);
                const QRect nome(esquerda, 0, bt->width() - esquerda, bt->height());
                EXPECT_EQ(mostrado.copy(nome), limpo.copy(nome));
            }
            // Inside the free area, and after the button before it: further
            // right on the same line, or on a line below.
            const QRect lugar(bt->mapTo(menu.get(), QPoint(0, 0)), bt->size());
            EXPECT_TRUE(livre.contains(lugar)) << lugar.x() << ',' << lugar.y() << ' ' << lugar.width() << 'x'
                                               << lugar.height();
            EXPECT_FALSE(lugar.intersects(menu->ImagemZadudeze->geometry()));
            if (!anterior.isNull())
                EXPECT_TRUE(lugar.top() > anterior.bottom() ||
                            (lugar.top() == anterior.top() && lugar.left() > anterior.right()));
            if (!linhas.contains(lugar.top())) linhas << lugar.top();
            anterior = lugar;
        }
        EXPECT_EQ(mostrados, frame->definicao().botoes.size());
        EXPECT_EQ(linhas.size(), c.linhas);
        EXPECT_EQ(recusados, 2);
        QStringList falhas;
        for (const telas_cabem::Problema& p : telas_cabem::ExaminaJanela(frame))
            if (p.regra != u"janela") falhas << p.regra + QStringLiteral(": ") + p.onde + QStringLiteral(" — ") + p.detalhe;
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
        SalvaCaptura(menu.get(), QLatin1String(c.captura));
    }
}

// The button runs the real load: here it stops at its first check, the dump
// tool it cannot find.
TEST_F(MenusPendencias, ManualReplicationLoadRunsTheLoadRoutine) {
    ServidorLoopback par({});  // the replication peer answers on its port
    const unsigned portaAnterior = PortaReplicacao();
    DefinePortaReplicacao(unsigned(par.porta()));
    const QString dumpAnterior = ProgramaDumpMariaDb;
    ProgramaDumpMariaDb = QStringLiteral("zelvar-ferramenta-que-nao-existe");
    TestaAcessoReplicacaoGancho = [](QString* ip) {
        *ip = QStringLiteral("127.0.0.1");
        return true;
    };
    ReplicacaoAtiva = QStringLiteral("1");
    Variaveis->ReplicacaoHostName = QStringLiteral("127.0.0.1");
    proceda->ListaDireitos = {QStringLiteral("replicacaocargadados")};
    apresentador.responde(QStringLiteral("SIM"));

    auto frame = Frame(QStringLiteral("TFrameMenuUtil"));
    frame->botao(QStringLiteral("CargaServidor"))->click();

    TestaAcessoReplicacaoGancho = nullptr;
    ProgramaDumpMariaDb = dumpAnterior;
    DefinePortaReplicacao(portaAnterior);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("deseja fazer carga de servidor")));
    EXPECT_TRUE(
        apresentador.algumContem(QStringLiteral("não encontrei o arquivo [ zelvar-ferramenta-que-nao-existe ]")))
        << apresentador.textos().join(u'\n').toStdString();
}

// The timers raise the assistant's alert through the window the screens
// install: text colour first, background second.
TEST_F(MenusPendencias, AssistantAlertReachesItsWindow) {
    InstalaTelasBase();
    ASSERT_TRUE(MostraAlertaOndrelGancho);
    ASSERT_TRUE(FechaAlertaOndrelGancho);
    MostraAlertaOndrelGancho(QStringLiteral("Mensagem"), QStringLiteral("de"), QStringLiteral("Reunião às 10h"),
                             16777215, 16744448, 0);
    QWidget* alerta = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"OndrelDisplay" && w->isVisible()) alerta = w;
    ASSERT_NE(alerta, nullptr);
    EXPECT_TRUE(alerta->styleSheet().contains(QStringLiteral("background:#0080ff;color:#ffffff")))
        << alerta->styleSheet().toStdString();
    FechaAlertaOndrelGancho();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == u"OndrelDisplay" && w->isVisible());
}

}  // namespace
