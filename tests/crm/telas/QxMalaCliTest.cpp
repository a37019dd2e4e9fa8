// The campaign window: opened by the menu's registry entry, the toolbar on the
// list that last had focus, the working list queued, and the send run
// delivering the picture through the composer to a local SMTP sink.

#include "crm/AmbienteCrm.h"
#include "crm/telas/GrEmailEnviar.h"
#include "crm/telas/QxMalaCli.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"
#include "support/PastaTeste.h"
#include "support/SinkSmtp.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

namespace {

// Tests the campaign window from its list of recipients to the messages that arrive. Campanha must
// run before Abre: it stores one campaign with a picture and a local mail account and one without
// a picture. Abre then opens the window through the registry and ties its clock to relogio, so a
// test moves time on by changing that field. Sending runs in the event loop, and EsperaEnvio keeps
// the loop turning until the run ends.
class QxMalaCli : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"malacli", "malaclidet", "configgeral", "email", "atendcli", "andamat", "concluid", "contador",
                 "icatividade"});
        // The 900 milliseconds are deliberate: a campaign created at this moment must be stored as
        // 09:30:00, cut and not rounded up to 09:30:01.
        relogio = QDateTime(QDate(2024, 4, 10), QTime(9, 30, 0, 900));
        LimpaRegistroFormularios();
        RegistraTelasMala();
        RegistraTelasEmail();
    }
    void TearDown() override {
        if (tela) tela->close();
        delete tela.data();
        // Composer windows left by a send run are top-level and do not go with tela, so they are
        // looked up and deleted before the environment is torn down.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormEmailEnviar*>(w)) delete w;
        LimpaRegistroFormularios();
        AmbienteCrm::TearDown();
    }
    void Campanha(int porta) {
        Sql(QStringLiteral("insert into malacli (recno,Assunto,nomeimagem,DataHoraCriacao,Conteudo,Conta,Senha,Servidor,"
                           "emailporta,emailprotocolossl) VALUES (1,'Oferta d\\'Abril \\\\ 10%','mala1.jpg',"
                           "'2024-04-01 08:00:00','<p>Promoção</p>','mala@loja.com.br','s3nha','127.0.0.1','") +
            QString::number(porta) + QStringLiteral("','Não usar'),(2,'Vazia','','2024-04-02 08:00:00',null,'','','','','')"));
        QImage figura(16, 16, QImage::Format_RGB32);
        figura.fill(Qt::red);
        // Saving an image does not create folders, so the path is made first. The file name must
        // equal the nomeimagem stored for campaign 1.
        QDir().mkpath(pasta_.caminho(QStringLiteral("nuvem/mala")));
        ASSERT_TRUE(figura.save(pasta_.caminho(QStringLiteral("nuvem/mala/mala1.jpg")), "JPG"));
    }
    void Abre() {
        QWidget* f = CriaFormulario(QStringLiteral("TMalaCliente"));
        tela = qobject_cast<TMalaCliente*>(f);
        ASSERT_TRUE(tela) << "the registry still opens a stand-in";
        // The window reads the fixture's field each time it asks for the time, so a later change
        // to relogio takes effect at once. The zero interval below removes the pause between
        // messages.
        tela->Relogio = [this] { return relogio; };
        tela->Envio.intervaloMs = 0;
        ChamaEntrada(f, QStringLiteral("TMalaCliente"), PedidoEntrada{QStringLiteral("Show"), {}});
    }
    void EsperaEnvio() {
        // A limit of 60 seconds turns a delivery that hangs into a failed assertion instead of a
        // test that never ends.
        const QDeadlineTimer limite(60000);
        while (tela->Envio.executando() && !limite.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(tela->Envio.executando());
    }
    PastaTeste pasta_;
    QDateTime relogio;
    QPointer<TMalaCliente> tela;
};

TEST_F(QxMalaCli, QueuedRecipientsGetThePictureInlineOnlyOnceTheirTimeHasCome) {
    SinkSmtp sink;
    if (!sink.ok()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
    Campanha(sink.porta());
    ASSERT_FALSE(HasFatalFailure());
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(tela->MalaCli.localiza(QStringLiteral("Recno"), QStringLiteral("1")));
    // Each line has a label, a colon, a name, an equals sign and an address, and gives one
    // recipient. All three labels are accepted, hence the count of 3 below.
    tela->MemoMontagem->setPlainText(QStringLiteral("Cliente : Maria = maria@x.com.br\nRevenda : Loja B = b@x.com\n"
                                                    "contat : Zé = ze@x.com"));
    tela->GerarEmailClick();
    EXPECT_EQ(tela->LbQtde->text(), QStringLiteral("Qtde = 3"));

    // Before their send times: nothing leaves and nothing is said.
    apresentador.responde(QStringLiteral("SIM"));
    tela->DispararClick();
    EsperaEnvio();
    EXPECT_TRUE(sink.mensagens().isEmpty());
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("ANA, Deseja disparar email agora ?")});

    // Moves the clock from 09:30:00.900 to 09:30:05.900, past the send times given to all three
    // recipients.
    relogio = relogio.addSecs(5);
    apresentador.responde(QStringLiteral("SIM"));
    tela->DispararClick();
    // Read before any event is processed, while the run is still going.
    EXPECT_TRUE(tela->BtCancelarEnvio->isEnabled()) << "the run can be stopped while it goes";
    EsperaEnvio();
    EXPECT_FALSE(tela->BtCancelarEnvio->isEnabled());
    const QList<QByteArray> m = sink.mensagens();
    // Fatal because m[0] and m[2] are read below. Those two also show that messages leave in the
    // order the recipients were typed.
    ASSERT_EQ(m.size(), 3);
    for (const QByteArray& msg : m) {
        EXPECT_TRUE(msg.contains("Subject: Oferta d'Abril \\ 10%")) << msg.left(800).toStdString();
        EXPECT_TRUE(msg.contains("From: mala@loja.com.br"));
        // The body points at the picture by this name and the attached part must carry the same
        // one; if the two differ, the reader shows no picture.
        EXPECT_TRUE(msg.contains("cid:IMAGE1"));
        EXPECT_TRUE(msg.contains("Content-ID: <IMAGE1>"));
    }
    EXPECT_TRUE(m[0].contains("X-RcptTo: maria@x.com.br"));
    EXPECT_TRUE(m[2].contains("X-RcptTo: ze@x.com"));
    EXPECT_EQ(Conta(QStringLiteral("malaclidet"), QStringLiteral("enviado is not null")), 3);
    // A single distinct value shows that the mails were recorded with the subject as stored, with
    // neither the apostrophe nor the backslash changed.
    EXPECT_EQ(Rede(QStringLiteral("select distinct assunto from email")), QStringList{"Oferta d'Abril \\ 10%"});
    // The message file names the picture as it was sent.
    EXPECT_TRUE(pasta_.le(QStringLiteral("webmail.htm")).contains("src=\"cid:IMAGE1\" alt="));

    // Everything went: a new run tells there is nothing to send.
    apresentador.responde(QStringLiteral("SIM"));
    tela->DispararClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("nada foi enviado")));
}

TEST_F(QxMalaCli, ToolbarActsOnTheListThatHadFocusAndAddressesAreChecked) {
    // The port is only stored; this test sends nothing.
    Campanha(25);
    ASSERT_FALSE(HasFatalFailure());
    Sql(QStringLiteral("insert into malaclidet (Id_MalaCli,Nome,email,enviar) VALUES (1,'A','a@x','2024-04-10 09:00:00'),"
                       "(2,'B','b@x','2024-04-10 09:00:00')"));
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    // Before either list had focus the toolbar does nothing.
    tela->BtIncluir->click();
    EXPECT_EQ(tela->MalaCli.estado(), EstadoConsulta::Navegacao);

    // A campaign with recipients stays.
    ASSERT_TRUE(tela->MalaCli.localiza(QStringLiteral("Recno"), QStringLiteral("1")));
    tela->DbgMala->setFocus();
    QFocusEvent foco(QEvent::FocusIn);
    // setFocus delivers no focus event while the window is not active, so the event is sent by
    // hand to make the grid the one the toolbar acts on.
    QApplication::sendEvent(tela->DbgMala, &foco);
    tela->ExcluirClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Existem mala de email anexado a esse assunto impossível excluir")));
    EXPECT_EQ(Conta(QStringLiteral("malacli")), 2);

    // A new campaign gets the server's moment; its accented body is stored as entities.
    tela->IncluirClick();
    ASSERT_EQ(tela->MalaCli.estado(), EstadoConsulta::Insercao);
    tela->MalaCli.define(u"Assunto", QStringLiteral("Nova"));
    tela->MalaCli.define(u"Conteudo", QStringLiteral("<p>Promoção</p>"));
    tela->SalvarClick();
    EXPECT_EQ(Valor(QStringLiteral("select concat(datahoracriacao,'|',conteudo) from malacli where assunto='Nova'")),
              QStringLiteral("2024-04-10 09:30:00|<p>Promo&ccedil;&atilde;o</p>"));

    // Recipients: the focused grid makes the toolbar act on them.
    ASSERT_TRUE(tela->MalaCli.localiza(QStringLiteral("Recno"), QStringLiteral("1")));
    // Lets the window follow the change of campaign before its recipients or its picture page are
    // used; the same is done below after moving to campaign 2.
    QApplication::processEvents();
    QApplication::sendEvent(tela->DbgEmails, &foco);
    apresentador.responde(QStringLiteral("SIM"));
    tela->ExcluirClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, Deseja excluir [A] ?")));
    EXPECT_EQ(Conta(QStringLiteral("malaclidet"), QStringLiteral("id_malacli=1")), 0);

    // The picture page shows the address as text and the picture from its local copy.
    EXPECT_TRUE(tela->LbEndereco->text().endsWith(QStringLiteral("/nuvem/mala/mala1.jpg"))) << tela->LbEndereco->text().toStdString();
    ASSERT_TRUE(tela->MalaCli.localiza(QStringLiteral("Recno"), QStringLiteral("2")));
    QApplication::processEvents();
    // Campaign 2 names no picture, so the page falls back to a default one.
    EXPECT_TRUE(tela->LbEndereco->text().endsWith(QStringLiteral("/nuvem/perfilbase/logozelvar.jpg")));

    // A campaign without a picture is not sent.
    tela->DispararClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, defina primeiro a imagem da mala !!!")));
    EXPECT_EQ(Conta(QStringLiteral("malaclidet"), QStringLiteral("enviado is not null")), 0);
}

TEST_F(QxMalaCli, Screenshot) {
    Campanha(587);
    ASSERT_FALSE(HasFatalFailure());
    // One recipient already sent and one still waiting, so the picture shows both states.
    Sql(QStringLiteral("insert into malaclidet (Id_MalaCli,Nome,email,enviar,enviado) VALUES "
                       "(1,'Mercado Bom','compras@bom.com','2024-04-10 09:00:00','2024-04-10 09:05:00'),"
                       "(1,'Padaria Sol','padaria@sol.com','2024-04-10 09:00:01',null)"));
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(tela->MalaCli.localiza(QStringLiteral("Recno"), QStringLiteral("1")));
    tela->Paginas->setCurrentIndex(1);
    tela->setWindowState(Qt::WindowNoState);
    tela->resize(1280, 720);
    QApplication::processEvents();
    SalvaCaptura(tela, QStringLiteral("mala-direta"));
}

} // namespace
