// The side sub-menu, the utilities and reports menus and the system
// information panel.

#include "MenusFixture.h"

#include "core/Direitos.h"
#include "schema/CarregaConfigLocal.h"
#include "shell/MenuUtilitarios.h"
#include "shell/PainelInformacoes.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QThread>
#include <QToolButton>

// ---- side sub-menu ------------------------------------------------------------------------------

TEST_F(MenusTeste, SubMenu_ChangeOfUserGoesThroughTheMainWindowLater) {
    int trocas = 0;
    // The hook is replaced by a counter held by reference, so the click must reach it exactly
    // once, and no window may open: the button only passes the request on.
    Ambiente().trocaUsuario = [&trocas] { ++trocas; };
    auto frame = Frame(QStringLiteral("TFrameSubMenu"));
    TImageGen* saida = frame->botao(QStringLiteral("ImMenuSaida"));
    EXPECT_EQ(saida->toolTip(), QStringLiteral("Trocar de Usuário"));
    saida->click();
    EXPECT_EQ(trocas, 1);
    EXPECT_TRUE(Janelas().isEmpty());
}

TEST_F(MenusTeste, SubMenu_AssistantOffShowsItsMessage) {
    Ambiente().assistenteAtivo = [] { return false; };
    auto frame = Frame(QStringLiteral("TFrameSubMenu"));
    frame->botao(QStringLiteral("ImMenuOndrel"))->click();
    // ASSERT rather than EXPECT: first() below needs a list that is not empty.
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    EXPECT_EQ(apresentador.pedidos().first().texto,
              QStringLiteral("MARIA, o ondrel esta desativado verificar configuração local !!!"));
    EXPECT_EQ(apresentador.pedidos().first().titulo, QStringLiteral("Atenção  !!!"));
}

// Rebuilt after a module change, it stays where it is, with its marks.
TEST_F(MenusTeste, SubMenu_RebuiltInPlace) {
    // Only one right is given, so after the rebuild the phone book must still be enabled while the
    // web browser is still refused, with the suffix closing its hint.
    Direitos({QStringLiteral("agendaver")});
    auto frame = Frame(QStringLiteral("TFrameSubMenu"));
    const QRect antes = frame->geometry();
    frame->MontaMenu();
    EXPECT_EQ(frame->geometry(), antes);
    EXPECT_TRUE(frame->botao(QStringLiteral("ImMenuAgendaTelefone"))->isEnabled());
    EXPECT_FALSE(frame->botao(QStringLiteral("ImMenuInternet"))->isEnabled());
    EXPECT_TRUE(frame->botao(QStringLiteral("ImMenuInternet"))->toolTip().endsWith(SufixoSemDireito));
}

TEST_F(MenusTeste, SubMenu_OrganizerOpensOnceFilteredOnTheUser) {
    auto frame = Frame(QStringLiteral("TFrameSubMenu"));
    frame->botao(QStringLiteral("ImMenuParlex"))->click();
    // The second click must find the window the first one opened; a second window would make the
    // count below 2.
    frame->botao(QStringLiteral("ImMenuParlex"))->click();
    const QList<QWidget*> telas = Janelas(QStringLiteral("ParlexOrganizerGestaoAtividade"));
    ASSERT_EQ(telas.size(), 1);
    EXPECT_EQ(telas.first()->property("FtAcompanhamento").toString(), QStringLiteral("MARIA"));
    // windowState() is a set of flags, so the maximized bit is tested alone, whatever other bits
    // are set.
    EXPECT_TRUE(telas.first()->windowState() & Qt::WindowMaximized);
}

// ---- reports menu --------------------------------------------------------------------------------

// The family's separate programs do not exist here: the buttons say so and
// start nothing (the reports program never gets the user's password).
TEST_F(MenusTeste, Relato_ExternalProgramsSaySoAndStartNothing) {
    // With the rights granted, the message each click raises comes from the absent program and not
    // from a refused right.
    Direitos({QStringLiteral("relatoriospedpiscofins"), QStringLiteral("geralrelatoriover"),
              QStringLiteral("relatoriospedfiscal"), QStringLiteral("relatoriosintegra")});
    auto frame = Frame(QStringLiteral("TFrameMenuRelato"));
    const struct {
        const char* botao;
        const char* programa;
    } casos[] = {{"BtSpedPisCofins", "zelvarspedpiscofins.exe"},
                 {"Relatorio", "tobrixrelato.exe"},
                 {"BtSped", "zelvarsped.exe"},
                 {"Sintegra", "zelvarsintegra.exe"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        // Emptied on each turn, so that the count of 1 and first() refer to this button's message
        // and not to an earlier one.
        apresentador.limpa();
        frame->botao(QLatin1String(c.botao))->click();
        ASSERT_EQ(apresentador.pedidos().size(), 1);
        const QString texto = apresentador.pedidos().first().texto;
        EXPECT_TRUE(texto.contains(QLatin1String(c.programa)));
        EXPECT_TRUE(texto.contains(QStringLiteral("não existe")));
        EXPECT_TRUE(Janelas().isEmpty());
    }
}

// ---- utilities menu ------------------------------------------------------------------------------

TEST_F(MenusTeste, Util_ReplicationLoadRefusedWhenNotReplicating) {
    // The right is given so that the refusal can only come from ReplicacaoAtiva being "0".
    Direitos({QStringLiteral("replicacaocargadados")});
    ReplicacaoAtiva = QStringLiteral("0");
    auto frame = Frame(QStringLiteral("TFrameMenuUtil"));
    frame->botao(QStringLiteral("CargaServidor"))->click();
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    EXPECT_EQ(apresentador.pedidos().first().texto,
              QStringLiteral("MARIA, esse micro não está configurado  pra fazer carga de replicação !!!"));
    EXPECT_EQ(apresentador.pedidos().first().tipo, QStringLiteral("ERRO"));
}

TEST_F(MenusTeste, Util_UserButtonsNeedTheConfigurationRight) {
    for (const bool comDireito : {false, true}) {
        Direitos(comDireito ? QStringList{QStringLiteral("utilitarioconfigurar")} : QStringList{});
        auto frame = Frame(QStringLiteral("TFrameMenuUtil"));
        // Also guards the fixed index 1 used below.
        ASSERT_EQ(frame->botoesUsuario.size(), 5);
        for (QToolButton* b : frame->botoesUsuario) {
            EXPECT_EQ(b->isEnabled(), comDireito);
            EXPECT_EQ(b->parentWidget(), frame->linha(2));
        }
        // A command set by hand still needs the right to run.
        const QString alvo = JuntaCaminho(dir_.path(), QStringLiteral("rodou"));
        // Entry 1 of comandos belongs to button 1 of botoesUsuario. The command creates a file, so
        // the file's existence shows whether it ran.
        frame->comandos[1] = QStringLiteral("touch ") + alvo;
        // A disabled QToolButton ignores click(), so without this line the turn without the right
        // would never reach the check made when the command is about to run.
        frame->botoesUsuario[1]->setEnabled(true);
        frame->botoesUsuario[1]->click();
        // The command runs in its own process, so its file is awaited for up to 3 s in steps of 20
        // ms. Without the right the loop ends at its first condition.
        QDeadlineTimer prazo(3000);
        while (comDireito && !QFile::exists(alvo) && !prazo.hasExpired()) QThread::msleep(20);
        EXPECT_EQ(QFile::exists(alvo), comDireito);
        // Keeps the turns independent of their order: a file left by the turn with the right would
        // make a later turn without it fail.
        QFile::remove(alvo);
    }
}

// A stored command runs without a shell: nothing in it is interpreted.
TEST_F(MenusTeste, Util_StoredCommandRunsWithoutAShell) {
    const QString d = dir_.path();
    // The quotes keep "com espaco" as one argument, while the unquoted space splits the rest. With
    // no shell, "$(" and ")" are plain characters, so touch receives three paths, ending in "com
    // espaco", "um$(touch" and "injetado)". A shell would instead run the inner touch and create
    // "injetado", without the parenthesis.
    ASSERT_TRUE(IniciaComandoUsuario(QStringLiteral("touch \"%1/com espaco\" %1/um$(touch %1/injetado)").arg(d)));
    QDeadlineTimer prazo(3000);
    while (!QFile::exists(d + QStringLiteral("/com espaco")) && !prazo.hasExpired()) QThread::msleep(20);
    // touch creates its files one after another, so seeing the first does not mean the second is
    // there yet. The pause also gives an unwanted "injetado" time to appear.
    QThread::msleep(100);
    EXPECT_TRUE(QFile::exists(d + QStringLiteral("/com espaco")));
    EXPECT_TRUE(QFile::exists(d + QStringLiteral("/um$(touch")));
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("/injetado")));
    EXPECT_FALSE(IniciaComandoUsuario(QStringLiteral("   ")));
}

// ---- system information panel -------------------------------------------------------------------

TEST(PainelInformacoes, PriceTypeChoice) {
    // A filled active type wins and is itself the index: "2" gives 2, locked, while "0" gives 0,
    // unlocked, even beside "35". With no active type, the type to apply decides, a digit from 2
    // to 5 giving the index one below it: "35" gives 2, "5" gives 4 and "2345" gives 1, all
    // locked. Empty or "1" gives 0 and "7" gives -1, both left open.
    const struct {
        const char* ativo;
        const char* aplicar;
        int indice;
        bool habilitado;
    } casos[] = {
        {"", "", 0, true},    {"", "1", 0, true},  {"", "35", 2, false}, {"", "5", 4, false},
        {"", "2345", 1, false}, {"", "7", -1, true}, {"0", "35", 0, true}, {"2", "", 2, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ativo) + "/" + c.aplicar);
        const EscolhaTipoPreco e = EscolheTipoPreco(QLatin1String(c.ativo), QLatin1String(c.aplicar));
        EXPECT_EQ(e.indice, c.indice);
        EXPECT_EQ(e.habilitado, c.habilitado);
    }
}

TEST_F(MenusTeste, Info_PriceTypeStoredAndRefusedOnceTheSaleBegun) {
    const QString guarda = TipoPrecoAtivo;
    const QString aplicar = ConfigLocal.TipoPrecoAplicar;
    // With no active type, the panel falls back on the configured "7", which selects nothing but
    // leaves the list enabled.
    TipoPrecoAtivo.clear();
    ConfigLocal.TipoPrecoAplicar = QStringLiteral("7");
    bool iniciada = false;
    // Held by reference, so setting iniciada further down changes the answer without installing
    // the hook again. The hook must be cleared before this variable goes out of scope.
    VendaIniciadaGancho = [&iniciada] { return iniciada; };
    VersaoBancoGancho = [] { return QStringLiteral("10.11.6-MariaDB-beta"); };
    {
        auto* info = new TGeralInfoSistema();
        // No digit 2..5 and not "1": nothing selected, the type becomes "-1".
        EXPECT_EQ(info->CbTipoPreco->currentIndex(), -1);
        EXPECT_EQ(TipoPrecoAtivo, QStringLiteral("-1"));
        ASSERT_EQ(info->CbTipoPreco->count(), 5);
        EXPECT_EQ(info->CbTipoPreco->itemText(0), QStringLiteral("Todos"));
        // Changing the index in code emits the same change signal as a user's choice, and the new
        // index is stored as text.
        info->CbTipoPreco->setCurrentIndex(3);
        EXPECT_EQ(TipoPrecoAtivo, QStringLiteral("3"));
        iniciada = true;
        // The refused choice is undone: the list returns to 3 and the stored type stays "3".
        // Exactly one message is expected, so putting the index back must not raise a second.
        info->CbTipoPreco->setCurrentIndex(1);
        EXPECT_EQ(info->CbTipoPreco->currentIndex(), 3);
        EXPECT_EQ(TipoPrecoAtivo, QStringLiteral("3"));
        ASSERT_EQ(apresentador.pedidos().size(), 1);
        EXPECT_EQ(apresentador.pedidos().first().texto,
                  QStringLiteral("MARIA, não é possível alterar o tipo de preço uma vez já iniciada a venda de "
                                 "produtos !!!"));
        info->PreencheInfo();
        // The text after the server's name, "-beta" here, is dropped from the version shown.
        EXPECT_EQ(info->VersaoMySql->text(), QStringLiteral("10.11.6-MariaDB"));
        EXPECT_EQ(info->LbUsar->text(), QStringLiteral("&Usar R$"));
        // isHidden() tells whether the field itself was hidden; before show(), isVisible() would
        // be false for every child of the panel.
        EXPECT_TRUE(info->IpServidor->isHidden());
        info->show();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the field, so the test does not depend on which widget has the focus.
        QCoreApplication::sendEvent(info->EdEsc, &esc);
        // No event loop runs here, so a deletion put off until later happens only when its event
        // is delivered by hand. info must not be used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(Janelas(QStringLiteral("GeralInfoSistema")).isEmpty());
    VendaIniciadaGancho = nullptr;
    VersaoBancoGancho = nullptr;
    TipoPrecoAtivo = guarda;
    ConfigLocal.TipoPrecoAplicar = aplicar;
}

// The price type set earlier shows and locks the list when above 0.
TEST_F(MenusTeste, Info_ActivePriceTypeLocksTheList) {
    const QString guarda = TipoPrecoAtivo;
    VersaoBancoGancho = [] { return QString(); };
    for (const auto& [ativo, indice, habilitado] :
         {std::tuple{"0", 0, true}, std::tuple{"2", 2, false}}) {
        // Set before the panel is built, because its constructor already chooses the index and the
        // lock checked below.
        TipoPrecoAtivo = QLatin1String(ativo);
        auto* info = new TGeralInfoSistema();
        EXPECT_EQ(info->CbTipoPreco->currentIndex(), indice);
        EXPECT_EQ(info->CbTipoPreco->isEnabled(), habilitado);
        info->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VersaoBancoGancho = nullptr;
    TipoPrecoAtivo = guarda;
}
