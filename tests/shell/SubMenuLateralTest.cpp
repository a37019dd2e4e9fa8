// What the menus reach: the side sub-menu's calculator, the manual
// replication load of the utilities menu, the rights the menu buttons test,
// and the assistant's alert that the timers raise.

#include "support/ServidorLoopback.h"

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

// Without their picture files the small buttons show their names: every word
// of a name fits its button at a readable size, and the row still fits a
// 1024-pixel screen beside the module list.
TEST_F(MenusPendencias, SideMenuNamesAreNotCut) {
    auto frame = Frame(QStringLiteral("TFrameSubMenu"));
    ASSERT_TRUE(frame);
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setBold(true);
    fonte.setPixelSize(8);
    const QFontMetricsF medida(fonte);
    int direita = 0;
    for (TImageGen* b : frame->botoes()) {
        if (b->isHidden()) continue;
        SCOPED_TRACE(b->toolTip().toStdString());
        EXPECT_EQ(b->height(), AlturaBotaoPequeno);
        for (const QString& palavra : b->toolTip().split(u' ', Qt::SkipEmptyParts))
            EXPECT_LE(medida.horizontalAdvance(palavra), b->width() - 8) << palavra.toStdString();
        direita = qMax(direita, b->mapTo(frame.get(), QPoint(b->width(), 0)).x());
    }
    EXPECT_LE(frame->x() + direita, 1024);
    EXPECT_GE(frame->width(), direita);
}

// With the load's own work not replaced, the button runs the real load: here
// it stops at its first check, the dump tool it cannot find.
TEST_F(MenusPendencias, ManualReplicationLoadRunsTheLoadRoutine) {
    ServidorLoopback par({});  // the replication peer answers on its port
    const unsigned portaAnterior = PortaReplicacao();
    DefinePortaReplicacao(unsigned(par.porta()));
    const QString dumpAnterior = ProgramaDumpMariaDb;
    ProgramaDumpMariaDb = QStringLiteral("zelvar-ferramenta-que-nao-existe");
    CargaServidorGancho = nullptr;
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
