// What the buttons do when clicked: the sales screen on the road of a counter
// sale, the workstation check, the single-form and caption guards, the
// conditional buttons, the recount refusal and the form registry.

#include "MenusFixture.h"

#include "core/Direitos.h"

#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLabel>

// ---- the sales screen -------------------------------------------------------------------------

TEST_F(MenusTeste, Movimento_WithoutRightIsMarkedAndDoesNothing) {
    // The rights are set before the frame is built, and the list is empty, so the button is judged
    // for a user who may do nothing here.
    Direitos({});
    auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
    TImageGen* mov = frame->botao(QStringLiteral("Movimento"));
    EXPECT_FALSE(mov->isEnabled());
    EXPECT_EQ(mov->toolTip(), QStringLiteral("Movimentação de Produtos, Serviços, Mat Prima e Locação [você não tem direito]"));
    EXPECT_FALSE(mov->Picture3().isNull());
    // Two ways in are tried: the button's own click and the frame's Clique called directly. The
    // second does not go through the disabled button, so the frame has to refuse by itself.
    mov->click();
    frame->Clique(mov);
    EXPECT_TRUE(Janelas().isEmpty());
}

// No form is registered for TEstoqueSaida here, so the provisional one opens, titled with its
// class name. Janelas is asked for the name without the leading T.
TEST_F(MenusTeste, Movimento_OpensTheSalesScreenOnceWithoutBlocking) {
    Direitos({QStringLiteral("MovimentoVer")});
    auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
    TImageGen* mov = frame->botao(QStringLiteral("Movimento"));
    ASSERT_TRUE(mov->isEnabled());
    mov->click();
    // The click returned with the screen up: it does not block.
    QList<QWidget*> telas = Janelas(QStringLiteral("EstoqueSaida"));
    // The check must be an ASSERT, because first() on an empty list is not allowed in the lines
    // that follow.
    ASSERT_EQ(telas.size(), 1);
    EXPECT_FALSE(telas.first()->isModal());
    EXPECT_TRUE(EhFormularioProvisorio(telas.first()));
    EXPECT_EQ(telas.first()->windowTitle(), QStringLiteral("TEstoqueSaida"));
    // A second click raises the open screen, maximized, and makes no other.
    telas.first()->setWindowState(Qt::WindowMinimized);
    // The window was minimized just before, so the maximized state checked below has to come from
    // this click and not from the first opening.
    mov->click();
    telas = Janelas(QStringLiteral("EstoqueSaida"));
    ASSERT_EQ(telas.size(), 1);
    // windowState is a set of flags, so the maximized bit is tested by itself and other bits may
    // be set beside it.
    EXPECT_TRUE(telas.first()->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(mov->isEnabled());
    // A null override cursor means that no busy cursor was left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MenusTeste, Movimento_RegisteredScreenReplacesTheStandIn) {
    Direitos({QStringLiteral("MovimentoVer")});
    int criadas = 0;
    // The factory holds a reference to the local counter, so it may only be called while this test
    // body is running.
    RegistraFormulario(QStringLiteral("TEstoqueSaida"), [&criadas] {
        ++criadas;
        auto* w = new QWidget();
        w->setWindowTitle(QStringLiteral("Movimentação"));
        return w;
    });
    auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
    frame->botao(QStringLiteral("Movimento"))->click();
    frame->botao(QStringLiteral("Movimento"))->click();
    // The counter shows more than the number of windows does: a second form that was built and
    // then thrown away would still leave one window, but would raise this to 2.
    EXPECT_EQ(criadas, 1);
    const QList<QWidget*> telas = Janelas(QStringLiteral("EstoqueSaida"));
    ASSERT_EQ(telas.size(), 1);
    EXPECT_FALSE(EhFormularioProvisorio(telas.first()));
}

// Every cash-register button refuses a workstation without a number; the
// sales button and the cursor come back.
TEST_F(MenusTeste, CashButtons_WorkstationWithoutNumberIsRefused) {
    // The user holds the rights for all five buttons, so a refusal can only be about the
    // workstation's number and not about a missing right.
    Direitos({QStringLiteral("MovimentoVer"), QStringLiteral("verajusteestoque"), QStringLiteral("estoqueunirvendas"),
              QStringLiteral("verajusteprecoestoque"), QStringLiteral("estoquetransfere")});
    NumeroMaquina.clear();
    auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
    for (const char* nome : {"Movimento", "Ajuste", "UnirVenda", "AjustePreco", "ImMenuTransferencia"}) {
        SCOPED_TRACE(nome);
        // Emptied for each button, or the count of one message below would include those of the
        // buttons before it.
        apresentador.limpa();
        TImageGen* bt = frame->botao(QLatin1String(nome));
        bt->click();
        ASSERT_EQ(apresentador.pedidos().size(), 1);
        // Only the start of the message is compared, so the rest of its wording can change without
        // breaking the test.
        EXPECT_TRUE(apresentador.pedidos().first().texto.startsWith(
            QStringLiteral("MARIA, é obrigatório definir o número do caixa")));
        EXPECT_TRUE(Janelas().isEmpty());
        // A refusal must leave the button usable, so that the user can try again once the number
        // has been set.
        EXPECT_TRUE(bt->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// ---- conditional buttons ---------------------------------------------------------------------------

TEST_F(MenusTeste, Stock_MenuPicturesOnlyForTheSystemsThatIssueThem) {
    const struct {
        const char* sistema;
        bool mostra;
    } casos[] = {{"Erp", true}, {"Frente de Caixa", true}, {"Producao", false}, {"Loja", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        // The system is set before the frame is built, and each case builds a new frame, so no
        // button keeps its state from the case before.
        sistema = QString::fromUtf8(c.sistema);
        auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
        // isHidden reads the button's own flag. isVisible would also depend on the frame being on
        // screen.
        EXPECT_EQ(!frame->botao(QStringLiteral("btnMDFe"))->isHidden(), c.mostra);
        EXPECT_EQ(!frame->botao(QStringLiteral("btnCTe"))->isHidden(), c.mostra);
    }
}

// The price buttons fetch nothing: they show with their picture files or
// with their right.
TEST_F(MenusTeste, Stock_PriceButtonsShowWithPictureOrRight) {
    const QString pasta = JuntaCaminho(dir_.path(), QStringLiteral("btn/erp"));
    QDir().mkpath(pasta);
    // The case without pictures must run first, as the files written for the second round stay in
    // the folder until the test ends.
    for (const bool comFigura : {false, true}) {
        if (comFigura) {
            QImage img(8, 8, QImage::Format_RGB32);
            img.fill(Qt::red);
            // Pictures are written for the two price tables only. There is none for AjustePreco,
            // which is why its expectation below depends on the right alone.
            for (const char* n : {"tabelapreco1.bmp", "tabelapreco2.bmp"})
                img.save(JuntaCaminho(pasta, QLatin1String(n)), "BMP");
        }
        for (const bool comDireito : {false, true}) {
            SCOPED_TRACE(QStringLiteral("figura %1 direito %2").arg(comFigura).arg(comDireito).toStdString());
            Direitos(comDireito ? QStringList{QStringLiteral("estoquemultiplover"), QStringLiteral("verajusteprecoestoque")}
                                : QStringList{});
            auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
            // Of the four combinations, only the one with neither picture nor right hides this
            // button.
            EXPECT_EQ(!frame->botao(QStringLiteral("TabelaPreco"))->isHidden(), comFigura || comDireito);
            EXPECT_EQ(!frame->botao(QStringLiteral("AjustePreco"))->isHidden(), comDireito);
        }
    }
}

// The right for register 1200 must move that button alone: 1210 stays hidden in both rounds
// because its right is never given, and F100 shows in both.
TEST_F(MenusTeste, Sped_HiddenRegistersShowOnlyWithTheirRight) {
    for (const bool comDireito : {false, true}) {
        Direitos(comDireito ? QStringList{QStringLiteral("sped1200ver")} : QStringList{});
        auto frame = Frame(QStringLiteral("TFrameMenuPisCofins"));
        EXPECT_EQ(!frame->botao(QStringLiteral("ImSped1200"))->isHidden(), comDireito);
        EXPECT_TRUE(frame->botao(QStringLiteral("ImSped1210"))->isHidden());
        EXPECT_FALSE(frame->botao(QStringLiteral("ImSpedF100"))->isHidden());
    }
}

TEST_F(MenusTeste, Telemarketing_CallControlIsAlwaysRefused) {
    // The right granted is literally named "false". Even a user who holds a right of that name
    // finds the button disabled and marked, so the refusal does not hang on the list of rights.
    Direitos({QStringLiteral("false")});
    auto frame = Frame(QStringLiteral("TFrameMenuTelemarketing"));
    TImageGen* bt = frame->botao(QStringLiteral("BtControleLigacao"));
    EXPECT_FALSE(bt->isEnabled());
    EXPECT_TRUE(bt->toolTip().endsWith(SufixoSemDireito));
}

// ---- stock recount and adjustment -------------------------------------------------------------------

TEST_F(MenusTeste, Contagem_RefusedOnAReplicatingWorkstation) {
    Direitos({QStringLiteral("contagemver")});
    // The flag is text, "1" or "0", not a boolean.
    ReplicacaoAtiva = QStringLiteral("1");
    auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
    frame->botao(QStringLiteral("Contagem"))->click();
    // The text and colour of the first message are read below, so the test stops here if there is
    // none.
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    EXPECT_EQ(apresentador.pedidos().first().texto,
              QStringLiteral("Este ponto está configurado para fazer replicação de dados no servidor e não pode fazer "
                             "contagem de estoque !!!"));
    EXPECT_EQ(apresentador.pedidos().first().corTexto, 255);
    EXPECT_TRUE(Janelas().isEmpty());

    // Elsewhere the recount opens modally.
    ReplicacaoAtiva = QStringLiteral("0");
    // The frame is not rebuilt after the flag changes, so this half also shows that replication is
    // looked up at the click and not when the frame is made.
    QStringList modais;
    // A modal window holds click() until it closes, so the timer that closes it and notes its name
    // has to be running before the click.
    std::unique_ptr<QTimer> t(FechaModal(&modais));
    frame->botao(QStringLiteral("Contagem"))->click();
    EXPECT_EQ(modais, QStringList{QStringLiteral("FrmContagemEstoque")});
}

// Both entries of the recount form are replaced by recorders writing to one list, which shows
// which were called and in what order.
TEST_F(MenusTeste, Ajuste_MarkerFileAsksForARecount) {
    Direitos({QStringLiteral("verajusteestoque")});
    QStringList chamadas;
    RegistraEntrada(QStringLiteral("TFrmContagemEstoque"), QStringLiteral("MostraContagem"),
                    [&chamadas](QWidget*, const PedidoEntrada& p) {
                        // The arguments are joined with a bar, so two empty ones are logged as
                        // "MostraContagem:|", the value expected below.
                        chamadas << QStringLiteral("MostraContagem:") + p.argumentos.join(u'|');
                    });
    RegistraEntrada(QStringLiteral("TFrmContagemEstoque"), QStringLiteral("BtSigaClick"),
                    [&chamadas](QWidget*, const PedidoEntrada&) { chamadas << QStringLiteral("BtSigaClick"); });
    auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
    const QString marca = JuntaCaminho(dir_.path(), QStringLiteral("sigaajuste.db"));
    for (const bool comMarca : {false, true}) {
        chamadas.clear();
        // The marker is left empty, as only its existence counts here. The temporary QFile closes
        // it at the end of this statement, before the click.
        if (comMarca) QFile(marca).open(QIODevice::WriteOnly);
        QStringList modais;
        std::unique_ptr<QTimer> t(FechaModal(&modais));
        frame->botao(QStringLiteral("Ajuste"))->click();
        // The adjustment window opens in both rounds; the marker only adds the two recount calls.
        EXPECT_EQ(modais, QStringList{QStringLiteral("EstoqueAjuste")});
        if (comMarca) EXPECT_EQ(chamadas, (QStringList{QStringLiteral("MostraContagem:|"), QStringLiteral("BtSigaClick")}));
        else EXPECT_TRUE(chamadas.isEmpty());
        // The marker is used up by the click, so the next adjustment does not ask for a recount
        // again. In the first round it never existed.
        EXPECT_FALSE(QFile::exists(marca));
    }
}

// ---- single forms and caption guards --------------------------------------------------------------------

TEST_F(MenusTeste, Transporte_CaptionGuardFocusesTheOpenCarriersTable) {
    Direitos({QStringLiteral("transportesver"), QStringLiteral("verunidade")});
    const struct {
        const char* opener;
        const char* legenda;
    } tabelas[] = {{"EditarTransportadora", "Tabela de Transportadora"}, {"EditarUnidade", "Tabela de unidade"}};
    for (const auto& t : tabelas) {
        const QString legenda = QString::fromUtf8(t.legenda);
        // The caption is captured by value because the entry is called long after this turn of the
        // loop, when the local string is gone.
        RegistraEntrada(QStringLiteral("TTabelasAdmin"), QLatin1String(t.opener),
                        [legenda](QWidget* f, const PedidoEntrada&) {
                            f->setWindowTitle(legenda);
                            ExibeFormulario(f, false);
                        });
    }
    auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
    // Both tables open in windows of the same class, so the carriers table can be told apart only
    // by its caption.
    auto abertas = [] {
        int n = 0;
        for (QWidget* w : Janelas(QStringLiteral("TabelasAdmin")))
            if (w->windowTitle() == u"Tabela de Transportadora") ++n;
        return n;
    };
    // Only another table is open: the carriers table opens.
    frame->botao(QStringLiteral("Unidade"))->click();
    frame->botao(QStringLiteral("Transporte"))->click();
    EXPECT_EQ(abertas(), 1);
    // Open already: no second one.
    frame->botao(QStringLiteral("Transporte"))->click();
    EXPECT_EQ(abertas(), 1);
    // Pattern T makes a new form on every click.
    frame->botao(QStringLiteral("Unidade"))->click();
    // Unidade opened one, the first Transporte a second, the repeated Transporte none and this
    // last Unidade a third.
    EXPECT_EQ(Janelas(QStringLiteral("TabelasAdmin")).size(), 3);
}

TEST_F(MenusTeste, Financeiro_LedgerButtonsSwitchTheOpenForm) {
    Direitos({QStringLiteral("CprVerPagar"), QStringLiteral("cprvercomissaopagar")});
    // This small form carries just the combo the test needs. The recorder below finds it by its
    // object name and would dereference null without it.
    RegistraFormulario(QStringLiteral("TCprContas"), [] {
        auto* w = new QWidget();
        auto* cb = new QComboBox(w);
        cb->setObjectName(QStringLiteral("CbTipoConta"));
        cb->addItems({QStringLiteral("Pagar"), QStringLiteral("Comiss Pagar")});
        return w;
    });
    QStringList carregados;
    RegistraEntrada(QStringLiteral("TCprContas"), QStringLiteral("CbTipoContaChange"),
                    [&carregados](QWidget* f, const PedidoEntrada&) {
                        // The text is read at the moment of the call, which proves that the ledger
                        // was already selected in the combo when the entry ran.
                        carregados << f->findChild<QComboBox*>(QStringLiteral("CbTipoConta"))->currentText();
                        ExibeFormulario(f, false);
                    });
    auto frame = Frame(QStringLiteral("TFrameMenuTavimax"));
    frame->botao(QStringLiteral("Pagar"))->click();
    frame->botao(QStringLiteral("ComissaoPagar"))->click();
    // One load for each click, in click order. Together with the single window below, this shows
    // that the second button switched the open form instead of making another.
    EXPECT_EQ(carregados, (QStringList{QStringLiteral("Pagar"), QStringLiteral("Comiss Pagar")}));
    EXPECT_EQ(Janelas(QStringLiteral("CprContas")).size(), 1);
}

TEST_F(MenusTeste, Registry_StandInShowsTheScreenItStandsFor) {
    Direitos({QStringLiteral("vergrupo")});
    auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
    frame->botao(QStringLiteral("BtGrupo"))->click();
    frame->botao(QStringLiteral("BtGrupo"))->click();
    const QList<QWidget*> telas = Janelas(QStringLiteral("TabelasAdmin"));
    // Two clicks give two windows: unlike the sales screen, this table opens anew each time.
    ASSERT_EQ(telas.size(), 2);
    // The provisional form's description names both the class and the entry that was asked for, so
    // a tile wired to the wrong table would show here.
    EXPECT_EQ(DescricaoProvisorio(telas.first()), QStringLiteral("TTabelasAdmin.EditarGrupo()"));
    EXPECT_FALSE(telas.first()->isModal());
}

// The stock menu's kit tile names the form it opens.
TEST_F(MenusTeste, Stock_KitTileIsCaptionedAfterTheKitsItOpens) {
    Direitos({QStringLiteral("verkit")});
    auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
    TImageGen* kit = frame->botao(QStringLiteral("Kit"));
    // Only the beginning is compared, since the tooltip may go on after the caption; the whole
    // text is printed if it fails.
    EXPECT_TRUE(kit->toolTip().startsWith(QStringLiteral("Kit de Produtos"))) << kit->toolTip().toStdString();
    kit->click();
    const QList<QWidget*> telas = Janelas(QStringLiteral("TabelasAdmin"));
    ASSERT_EQ(telas.size(), 1);
    // The entry reached by the click must be the one for kits, matching the caption checked above.
    EXPECT_EQ(DescricaoProvisorio(telas.first()), QStringLiteral("TTabelasAdmin.EditarKit()"));
}
