// The archiving and activity-log windows: a stock run from the window and
// the recount it asks of the stock screens; a search of the log viewer.

#include "support/AmbienteLogin.h"
#include "support/CapturaTela.h"

#include "formularios/RegistroFormularios.h"
#include "maintenance/telas/Arquivamento.h"
#include "maintenance/telas/CadastroLog.h"
#include "common/telas/Calendario.h"
#include "core/Servicos.h"
#include "maintenance/telas/BackupScript.h"
#include "maintenance/telas/Web.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

namespace arquivamento_tela_teste {

// Drives the maintenance windows as a user would, through their fields, clicks and keys, and
// checks the effect in the database, the window's state and the messages caught by apresentador.
// Answers to questions are queued before the click that asks them, because the click does not
// return until the question is answered. Calls to other screens go through the form registry or a
// hook, where a test puts its own function to record them.
class TelasManutencao : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioLogado = QStringLiteral("ANA");
    }
    void TearDown() override {
        // Entries registered by a test hold references to its local variables, so the registry is
        // emptied before another test can reach them.
        LimpaRegistroFormularios();
        AmbienteLogin::TearDown();
    }
};

TEST_F(TelasManutencao, ArquivarVendas_PelaJanela_PedeARecontagem) {
    for (const char* t : {"venda", "movihst", "vendadet", "dethst"})
        rede->executa(QStringLiteral("create table %1 (recno int auto_increment primary key, tipo varchar(2), data date,"
                                     " empresa varchar(20))")
                          .arg(QLatin1String(t)));
    // Both rows fall inside the period and the company; they differ only in tipo, so the run has
    // to choose by type: 1 moves to movihst and 2 stays in venda.
    rede->executa("insert into venda (tipo, data, empresa) values ('1','2024-01-05','LOJA'),('2','2024-01-05','LOJA')");
    QStringList pedidos;
    // A bare QWidget takes the place of the stock count form. The archiving window reaches it by
    // name, so the form and both of its entries must be registered before BtSigaClick.
    RegistraFormulario("TFrmContagemEstoque", [] { return new QWidget; });
    RegistraEntrada("TFrmContagemEstoque", "MostraContagem", [&](QWidget*, const PedidoEntrada& p) {
        pedidos << "MostraContagem(" + p.argumentos.join(',') + ")";
    });
    // The widget is deleted inside the entry, so the caller must not touch the form once
    // BtSigaClick returns.
    RegistraEntrada("TFrmContagemEstoque", "BtSigaClick", [&](QWidget* f, const PedidoEntrada&) {
        pedidos << "BtSigaClick";
        delete f;
    });

    TArquivamento form;
    form.Prepara("Enviar para Histórico");
    form.HistoricoInicio->setText("01/01/2024");
    form.HistoricoFim->setText("31/01/2024");
    form.PageArquivar->setCurrentIndex(1);
    TArquivamento::MarcaItem(form.CkMovimento, "Venda");
    form.show();
    SalvaCaptura(&form, QStringLiteral("arquivamento"));
    apresentador.responde("SIM");
    form.BtSigaClick();
    EXPECT_EQ(Rede("select tipo from movihst"), QStringList{"1"});
    EXPECT_EQ(Rede("select tipo from venda"), QStringList{"2"});
    // Joining the arguments "1" and an empty text gives "1,". The order matters too: the count is
    // shown before it is started.
    EXPECT_EQ(pedidos, (QStringList{"MostraContagem(1,)", "BtSigaClick"}));
    EXPECT_TRUE(apresentador.algumContem("Arquivamento de Movimento de estoque realizado com Sucesso !!!"));
}

TEST_F(TelasManutencao, ArquivarSemTipo_MensagemENadaMovido) {
    TArquivamento form;
    form.Prepara("Trazer do Histórico");
    form.HistoricoInicio->setText("01/01/2024");
    form.HistoricoFim->setText("31/01/2024");
    apresentador.responde("SIM");
    // No type is marked, so the run stops at the message, which ends with the action text given to
    // Prepara.
    form.BtSigaClick();
    EXPECT_TRUE(apresentador.algumContem("Defina primeiro o tipo de dados a Trazer do Histórico"));
}

TEST_F(TelasManutencao, LogDeAtividades_FiltraOrdenaEMostraDetalhe) {
    rede->executa("create table lg012024 (Recno int auto_increment primary key, Sistema varchar(20), Data datetime,"
                  " Usuario varchar(40), Operacao varchar(30), Detalhe mediumblob, empresa varchar(15))");
    rede->executa("insert into lg012024 (sistema, data, usuario, operacao, detalhe, empresa) values"
                  " ('Tavimax','2024-01-10 09:00','ANA','Backup','cliente','LOJA'),"
                  " ('Tavimax','2024-01-11 09:00','BIA','Senha','senha errada','LOJA')");
    // The window is allocated on the heap because WA_DeleteOnClose makes Qt delete it after
    // close(); an object on the stack would be destroyed twice.
    auto* f = new TCadastroLog;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->EditarLog();
    // Gives work queued by EditarLog a turn before the message is checked.
    QApplication::processEvents();
    EXPECT_TRUE(apresentador.algumContem("Defina no Filtro o que deseja Ver !!!"));
    f->LogFiltroInicio->setText("01/01/2024 00:01");
    f->LogFiltroFim->setText("31/01/2024 23:59");
    f->LogFiltroOperacao->setCurrentText("Backup");
    f->FiltrarClick();
    EXPECT_EQ(f->windowTitle(), "1 Evento(s)");
    // Only the month table inside the typed period is read.
    EXPECT_EQ(f->mesesLidos(), QStringList{"lg012024"});
    EXPECT_EQ(f->descricaoFiltro(), "(Operação=Backup)(Data>=01/01/2024 00:01)(Data<=31/01/2024 23:59)");
    // An empty operation drops its condition, so the second event comes back.
    f->LogFiltroOperacao->setCurrentText("");
    f->FiltrarClick();
    EXPECT_EQ(f->windowTitle(), "2 Evento(s)");
    // The number is the grid's column, not the position in the table, where Usuario has index 3
    // counting from zero. Sorted by user, ANA comes first; in the default newest-first order it
    // would be BIA.
    f->TituloClick(4);  // usuario
    EXPECT_EQ(f->Log.campo(u"usuario").comoTexto(), "ANA");
    SalvaCaptura(f, QStringLiteral("log-atividades"));
    f->close();
}

// The filter is driven from the keyboard: Enter walks the fields and runs
// the search from "Data fim"; Esc closes the filter, not the viewer.  Error
// entries show in dark red, and so does their detail.
TEST_F(TelasManutencao, LogDeAtividades_TecladoDoFiltroELinhasDeErro) {
    rede->executa("create table lg012024 (Recno int auto_increment primary key, Sistema varchar(20), Data datetime,"
                  " Usuario varchar(40), Operacao varchar(30), Detalhe mediumblob, empresa varchar(15))");
    rede->executa("insert into lg012024 (sistema, data, usuario, operacao, detalhe, empresa) values"
                  " ('Tavimax','2024-01-10 09:00','ANA','Backup','cliente','LOJA'),"
                  " ('Tavimax','2024-01-11 09:00','ERRO','Erro','tabela travada','LOJA'),"
                  " ('Tavimax','2024-01-12 09:00','BIA','Senha','senha errada','LOJA')");
    auto* f = new TCadastroLog;
    f->setAttribute(Qt::WA_DeleteOnClose);
    // A QPointer turns null when its object is destroyed, which lets the last line of the test
    // prove that closing really deleted the viewer.
    QPointer<TCadastroLog> guarda(f);
    f->EditarLog();
    QApplication::processEvents();
    // sendEvent delivers the key straight to the widget and returns after it is handled, so the
    // test depends neither on keyboard focus nor on an active window.
    const auto tecla = [](QWidget* alvo, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(alvo, &e);
    };
    ASSERT_TRUE(f->PnFiltroLog->isVisible());
    f->LogFiltroInicio->setText("01/01/2024 00:01");
    f->LogFiltroFim->setText("31/01/2024 23:59");
    f->LogFiltroUsuario->setFocus();
    tecla(f->LogFiltroUsuario, Qt::Key_Return);
    EXPECT_EQ(f->windowTitle(), "Log de Atividades") << "Enter before Data fim does not search";
    // Enter in the last date field runs the search: the title counts the events, the filter panel
    // hides and the grid gets a current cell.
    tecla(f->LogFiltroFim, Qt::Key_Return);
    EXPECT_EQ(f->windowTitle(), "3 Evento(s)");
    EXPECT_FALSE(f->PnFiltroLog->isVisible());
    // Column 0 also proves that a cell is current, since an invalid index reports -1.
    EXPECT_EQ(f->DbgLog->currentIndex().column(), 0);

    // The rows come newest first: the error entry is the second.
    const QAbstractItemModel* m = f->DbgLog->model();
    // By date the order is BIA on the 12th, ERRO on the 11th and ANA on the 10th, which puts the
    // error at row 1.
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(1, 4).data().toString(), "ERRO");
    // The colour is read at column 0 while the user is in column 4: an error entry colours its
    // row, not just the cell that names it.
    EXPECT_EQ(m->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 0, 0));
    EXPECT_EQ(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_NE(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 0, 0));
    f->DbgLog->setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(f->DbDetalhe->palette().color(QPalette::Base), QColor(Qt::red));
    f->DbgLog->setCurrentIndex(m->index(2, 0));
    // Moving on to an ordinary entry has to take the red off the detail again.
    EXPECT_NE(f->DbDetalhe->palette().color(QPalette::Base), QColor(Qt::red));

    // The search hid the panel, so it has to be reopened before Esc can be tried in it.
    f->BtFiltro->click();
    ASSERT_TRUE(f->PnFiltroLog->isVisible());
    tecla(f->LogFiltroTexto, Qt::Key_Escape);
    EXPECT_FALSE(f->PnFiltroLog->isVisible());
    EXPECT_TRUE(f->isVisible()) << "Esc in the filter leaves the viewer open";
    f->close();
    // close() only posts the deletion. Outside a running event loop a deferred delete has to be
    // delivered explicitly, or guarda would still point to the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guarda.isNull());
}

// A click on a date's label opens the calendar for its edit; its choice
// lands in the edit.
TEST_F(TelasManutencao, RotuloDeDataAbreOCalendario) {
    // The label names are the same in both windows but the edits are not, so each case carries its
    // own accessor. The static_cast in it is valid only for the window that the cria of the same
    // case builds.
    struct Caso {
        const char* nome;
        std::function<QWidget*()> cria;
        const char* rotulo;
        std::function<QLineEdit*(QWidget*)> edit;
    } const casos[] = {
        {"archiving start", [] { return new TArquivamento; }, "LbInicio",
         [](QWidget* w) { return static_cast<TArquivamento*>(w)->HistoricoInicio; }},
        {"archiving end", [] { return new TArquivamento; }, "LbFim",
         [](QWidget* w) { return static_cast<TArquivamento*>(w)->HistoricoFim; }},
        {"log start", [] { return new TCadastroLog; }, "LbInicio",
         [](QWidget* w) { return static_cast<TCadastroLog*>(w)->LogFiltroInicio; }},
        {"log end", [] { return new TCadastroLog; }, "LbFim",
         [](QWidget* w) { return static_cast<TCadastroLog*>(w)->LogFiltroFim; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<QWidget> janela(c.cria());
        QLineEdit* edit = c.edit(janela.get());
        // A fixed old date makes the change visible: confirming the calendar without picking a day
        // must write a different one.
        edit->setText(QStringLiteral("01/01/2020"));
        auto* rotulo = janela->findChild<QLabel*>(QString::fromLatin1(c.rotulo));
        ASSERT_NE(rotulo, nullptr);
        bool abriu = false;
        // The timer is armed before the click because the calendar runs its own event loop while
        // it is open. The timer fires inside that loop, finds the visible calendar among the
        // top-level windows and confirms it; without this the click would never return.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* cal = qobject_cast<TCalendario*>(w); cal && cal->isVisible()) {
                    abriu = true;
                    cal->Confirma();
                }
        });
        // The label reacts to the release of the left button, so no press event is sent.
        QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(rotulo, &solta);
        EXPECT_TRUE(abriu);
        EXPECT_FALSE(edit->text().startsWith(QStringLiteral("01/01/2020"))) << edit->text().toStdString();
        // Only the first ten characters are parsed, since the log's fields may carry a time after
        // the date.
        EXPECT_TRUE(QDate::fromString(edit->text().left(10), QStringLiteral("dd/MM/yyyy")).isValid());
    }
}

// The maintenance windows follow the program's window conventions: a right
// click opens the help at the clicked control's name (the window's own name
// for a control without one).
TEST_F(TelasManutencao, CliqueDireitoAbreAAjudaPeloNomeDoControle) {
    QStringList topicos;
    // The hook receives the topic in place of the help viewer, so the test can record which one
    // was asked for.
    AbreAjudaGancho = [&](const QString& topico, const QString&) { topicos << topico; };
    struct Caso {
        const char* nome;
        std::function<QWidget*()> cria;
        const char* controle;
        const char* topico;
    } const casos[] = {
        {"backup", [] { return new TBackupScript; }, "ExecutaBackup", "ExecutaBackup"},
        {"zip backup", [] { return new TBackupArq; }, "PnBackup", "PnBackup"},
        {"archiving", [] { return new TArquivamento; }, "PeriodoHistorico", "PeriodoHistorico"},
        {"log viewer", [] { return new TCadastroLog; }, "BtFiltrar", "BtFiltrar"},
        {"log viewer grid", [] { return new TCadastroLog; }, "DbgLog", "DbgLog"},
        {"browser", [] { return new TWebZelvar; }, "CbPage", "CbPage"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The list is shared by all cases, so it is emptied before each one.
        topicos.clear();
        std::unique_ptr<QWidget> janela(c.cria());
        auto* controle = janela->findChild<QWidget*>(QString::fromLatin1(c.controle));
        ASSERT_NE(controle, nullptr);
        QContextMenuEvent clique(QContextMenuEvent::Mouse, QPoint(2, 2));
        QApplication::sendEvent(controle, &clique);
        // Comparing the whole list also proves that the help opened just once: a context-menu
        // event left unaccepted would travel on to the parent and could add a second topic.
        EXPECT_EQ(topicos, QStringList{QString::fromLatin1(c.topico)});
    }
}

}  // namespace arquivamento_tela_teste
