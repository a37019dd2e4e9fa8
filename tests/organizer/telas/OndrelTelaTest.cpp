// The presence bar, the chat window and the alert offscreen: what a pass
// lists and announces, what a chat window shows, sends and archives.

#include "common/Sessao.h"
#include "common/telas/Avisos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/telas/OndrelDialogo.h"
#include "organizer/telas/OndrelUsuario.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaOrganizador.h"
#include "schema/EsquemaUsuarios.h"
#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace {

QWidget* Alerta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"OndrelDisplay" && w->isVisible()) return w;
    return nullptr;
}

QList<TOndrelDialogo*> Conversas() {
    QList<TOndrelDialogo*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TOndrelDialogo*>(w); d && d->isVisible()) r << d;
    return r;
}

class TelaOndrel : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaDaLista(DeclaracoesOrganizador(), "conversa");
        ExecutaDaLista(DeclaracoesOrganizador(), "conversahst");
        ExecutaDaLista(DeclaracoesUsuarios(), "usuario");
        DataHoraHoje = QDateTime::fromString(um(QStringLiteral("select date_format(now(),'%Y-%m-%d %H:%i:%s')")),
                                             QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade) values ('ANA', now()), ('BETO', now()),"
                                       " ('CARLA', now() - interval 5 minute)"));
        LimpaRegistroFormularios();
        RegistraTelasOndrel();
        FechaAlertaOndrel();
    }
    void TearDown() override {
        for (TOndrelDialogo* d : Conversas()) delete d;
        delete barra.data();
        FechaAlertaOndrel();
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }
    void chega(const char* de, const char* texto, int segundos = 0) {
        banco().executa(QStringLiteral("insert into conversa (usuarioorigem,usuariodestino,datahoraenviado,assunto) values ('") +
                        QString::fromUtf8(de) + QStringLiteral("','Ana', now() - interval ") + QString::number(60 - segundos) +
                        QStringLiteral(" second,'") + QString::fromUtf8(texto) + QStringLiteral("')"));
    }
    TOndrelUsuario* abreBarra() {
        AbreAssistenteGancho();
        barra = qobject_cast<TOndrelUsuario*>(InstanciaFormulario(QStringLiteral("TOndrelUsuario")));
        return barra;
    }
    QPointer<TOndrelUsuario> barra;
};

TEST_F(TelaOndrel, ChatWindowShowsInOrderArchivesAndSendsExactly) {
    chega("BETO", "primeira", 1);
    chega("BETO", "segunda", 5);
    TOndrelDialogo* d = AbreConversaOndrel(QStringLiteral("Beto"));
    ASSERT_NE(d, nullptr);
    const QString conversa = d->rich->toPlainText();
    EXPECT_LT(conversa.indexOf(QStringLiteral("primeira")), conversa.indexOf(QStringLiteral("segunda")));
    EXPECT_GE(conversa.indexOf(QStringLiteral("primeira")), 0);
    EXPECT_TRUE(conversa.contains(QStringLiteral(" Beto [ Escreve em ")));
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversa")), QStringLiteral("0"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversahst")), QStringLiteral("2"));
    EXPECT_TRUE(d->Leitura->isActive());
    EXPECT_FALSE(d->TempoVentro->isActive());

    // Blanks send nothing.
    d->MemoDigitacao->setPlainText(QStringLiteral("   "));
    d->BtEnviarClick();
    EXPECT_EQ(d->rich->toPlainText(), conversa);
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversa")), QStringLiteral("0"));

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
    EXPECT_EQ(d->MemoDigitacao->toPlainText(), QStringLiteral("perdida?"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não foi possível enviar a mensagem")));
}

TEST_F(TelaOndrel, VentroSenderClosesTheWindowAndIsNeverOffered) {
    banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade) values ('VENTRO1', now())"));
    banco().executa(QStringLiteral("update usuario set dataatividade=null where usuario='CARLA'"));
    chega("VENTRO1", "backup feito");
    TOndrelDialogo* d = AbreConversaOndrel(QStringLiteral("Ventro1"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->TempoVentro->isActive());
    EXPECT_EQ(d->TempoVentro->interval(), 30000);
    d->BtDistribuirClick();
    QStringList on, off;
    for (int i = 0; i < d->CbOnLine->count(); ++i)
        on << d->CbOnLine->item(i)->text() + QChar(d->CbOnLine->item(i)->checkState() == Qt::Checked ? u'+' : u'-');
    for (int i = 0; i < d->CbOffLine->count(); ++i) off << d->CbOffLine->item(i)->text();
    EXPECT_EQ(on, QStringList{QStringLiteral("Beto+")});
    EXPECT_EQ(off, QStringList{QStringLiteral("Carla")});
}

TEST_F(TelaOndrel, BarListsOthersAndAnnouncesAnUnreadSenderUntilRead) {
    chega("BETO", "oi");
    ASSERT_NE(abreBarra(), nullptr);
    EXPECT_TRUE(AssistenteIniciado);
    QStringList nomes;
    for (int i = 0; i < barra->Tree->count(); ++i) nomes << barra->Tree->item(i)->text();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Beto"), QStringLiteral("Carla")}));
    EXPECT_EQ(um(QStringLiteral("select dataatividade is null from usuario where usuario='CARLA'")), QStringLiteral("1"));
    ASSERT_NE(Alerta(), nullptr);
    EXPECT_TRUE(Alerta()->findChild<QLabel*>(QStringLiteral("MemoDisplay"))->text().endsWith(QStringLiteral("Beto")));
    EXPECT_TRUE(barra->TempoMensagem->isActive());
    EXPECT_EQ(barra->TempoMensagem->interval(), 30000) << "a pass every 30 s";
    barra->resize(130, 500);
    SalvaCaptura(barra, QStringLiteral("ondrel-usuario"));

    // Still unread at the next pass: announced again.
    FechaAlertaOndrel();
    barra->MontaX();
    EXPECT_NE(Alerta(), nullptr);

    // Minimised, the bar announces nothing.
    FechaAlertaOndrel();
    barra->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(barra->isMinimized());
    barra->MontaX();
    EXPECT_EQ(Alerta(), nullptr);
    barra->setWindowState(Qt::WindowNoState);

    // With the sender's window open the window comes forward instead.
    TOndrelDialogo* d = AbreConversaOndrel(QStringLiteral("Beto"));
    ASSERT_NE(d, nullptr);
    d->Leitura->stop();
    chega("BETO", "de novo");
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
    banco().executa(QStringLiteral("update usuario set Foto32x32=") + foto(32, Qt::red) + QStringLiteral(" where usuario in ('BETO','CARLA')"));
    banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade, Foto32x32) values ('DAVI', now(), ") + foto(10, Qt::red) +
                    u')');
    ASSERT_NE(abreBarra(), nullptr);
    QMap<QString, QColor> cores;
    for (int i = 0; i < barra->Tree->count(); ++i)
        cores.insert(barra->Tree->item(i)->text(), barra->Tree->item(i)->icon().pixmap(32, 32).toImage().pixelColor(16, 16));
    ASSERT_EQ(cores.size(), 3);
    EXPECT_EQ(cores.value(QStringLiteral("Beto")), QColor(Qt::red));
    EXPECT_NE(cores.value(QStringLiteral("Davi")), QColor(Qt::red)) << "not 32 x 32";
    EXPECT_NE(cores.value(QStringLiteral("Carla")), QColor(Qt::red)) << "absent";
}

TEST_F(TelaOndrel, AlertClickAfterTheListWasRebuiltOpensTheNamedSenderOnce) {
    chega("CARLA", "oi");
    ASSERT_NE(abreBarra(), nullptr);
    ASSERT_NE(Alerta(), nullptr);
    // The list changes under the alert: a new user comes first.
    banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade) values ('ABEL', now() + interval 1 minute)"));
    FechaAlertaOndrel();
    barra->MontaX();
    QWidget* alerta = Alerta();
    ASSERT_NE(alerta, nullptr);
    banco().executa(QStringLiteral("delete from usuario where usuario='ABEL'"));
    barra->MontaX();
    for (int vez = 0; vez < 2; ++vez) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), alerta->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(alerta, &e);
    }
    ASSERT_EQ(Conversas().size(), 1);
    EXPECT_EQ(Conversas()[0]->windowTitle(), QStringLiteral("Carla"));
}

}  // namespace
