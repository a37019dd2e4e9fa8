// The supervisor release window: who is offered, the one password rule, the
// remote-password code, the attempts of one window and what is logged.

#include "support/SqlTeste.h"

#include "common/VerificacoesNegocio.h"
#include "common/telas/SenhaLiberacao.h"
#include "core/RotinasTexto.h"
#include "platform/sys/Apresentador.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Drives the release window and the functions behind it against a scratch database holding six
// people, one for each kind of releaser or refusal. Tests with a window first arm its steps
// through NaJanela, then call LiberacaoSupervisor, which blocks in the modal window until those
// steps release, refuse or use up the attempts. The outcome is read from the returned bool, the
// log rows, the recorded messages and proceda(). ANA is the person at work throughout, so keys she
// holds need no window unless a reason is demanded.
class Liberacao : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this one, and without a working
        // database the statements below must not run.
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral(
            "create table vendedor (recno int auto_increment primary key, id_vendedor int, apelido varchar(15),"
            " direitosenha varchar(20), tipousuario varchar(20), demissao date, Algoritimo varchar(60))"));
        banco().executa(QStringLiteral("create table vensenblob (recno int auto_increment primary key,"
                                       " id_vendedor int, nome varchar(60), status char(1))"));
        pessoa(1, "CHEFE", CodificaSenha(QStringLiteral("S3GREDO"), 20), "SUPERVISOR");
        pessoa(2, "SAIU", CodificaSenha(QStringLiteral("X"), 20), "SUPERVISOR", "'2020-01-01'");
        pessoa(3, "JOAO", CodificaSenha(QStringLiteral("ABC"), 20), "NORMAL");
        // The code is made with length 10 where the others use 20, so that a password stored in
        // the shorter form is covered as well.
        pessoa(4, "VELHO", CodificaSenha(QStringLiteral("ANTIGA"), 10), "SUPERVISOR");
        // No stored password, just a formula: this person can release by the code worked out from
        // the number on the window and in no other way.
        pessoa(5, "REMOTO", QString(), "NORMAL", "null", "(A+B)*C");
        pessoa(6, "ANA", CodificaSenha(QStringLiteral("1"), 20), "NORMAL");
        // A row grants its key by status 'T'. CHEFE's 'F' row and the row of SAIU, who is
        // dismissed, are there to be left out of the list.
        banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,nome,status) values"
                                       " (3,'caixaliberalimite','T'),(5,'caixaliberalimite','T'),"
                                       " (6,'caixaliberalimite','T'),(2,'caixaliberalimite','T'),"
                                       " (1,'caixaliberalimite','F')"));
        // Done again for each test, because one of them sets LiberacaoSupervisorGancho to null.
        InstalaSenhaLiberacao();
    }
    // demissao goes into the statement as it stands, so the caller passes either null or a date
    // already in quotes; the other texts are quoted here.
    void pessoa(int id, const char* apelido, const QString& senha, const char* tipo, const char* demissao = "null",
                const char* formula = "") {
        banco().executa(QStringLiteral("insert into vendedor (id_vendedor,apelido,direitosenha,tipousuario,demissao,"
                                       "Algoritimo) values (") +
                        QString::number(id) + u',' + Aspas(QString::fromLatin1(apelido)) + u',' + Aspas(senha) + u',' +
                        Aspas(QString::fromLatin1(tipo)) + u',' + QString::fromLatin1(demissao) + u',' +
                        Aspas(QString::fromLatin1(formula)) + u')');
    }
    // Runs `passos` on the window once it is shown; a window left open is
    // closed after a while so that a broken test fails instead of hanging.
    static void NaJanela(std::function<void(TSenhaLiberacao&)> passos) {
        // The zero timer waits for an event loop, which here is the modal window's own. NaJanela
        // must therefore come before the call that opens the window. If no such window is active
        // the steps are skipped silently, so a test has to check something they leave behind.
        QTimer::singleShot(0, [passos] {
            if (auto* j = qobject_cast<TSenhaLiberacao*>(QApplication::activeModalWidget())) passos(*j);
        });
        // The window is looked up again when the timer fires, since the one the steps worked on is
        // normally gone by then.
        QTimer::singleShot(5000, [] {
            if (auto* j = qobject_cast<TSenhaLiberacao*>(QApplication::activeModalWidget())) j->reject();
        });
    }
    static void Tenta(TSenhaLiberacao& j, const char* pessoa, const QString& senha) {
        // A name that is not offered gives -1 from findText, which leaves nobody selected instead
        // of keeping the previous person.
        j.ApelidoAutorizacaoSenha->setCurrentIndex(j.ApelidoAutorizacaoSenha->findText(QString::fromLatin1(pessoa)));
        j.SenhaAutorizacaoSenha->setText(senha);
        // click() runs the button's handler before it returns, so the result of the attempt, even
        // a closed window, is there for the caller's next line.
        j.AutorizacaoSenhaSiga->click();
    }
};

TEST_F(Liberacao, OffersOnlyPeopleWhoMayReleaseAndNotDismissed) {
    // The Supervisor key goes by tipousuario and needs no vensenblob row. SAIU has the right type
    // but a dismissal date.
    EXPECT_EQ(LiberadoresChave(QStringLiteral("Supervisor")), (QStringList{QStringLiteral("CHEFE"), QStringLiteral("VELHO")}));
    // The names come back in alphabetical order, not in the order the rights were inserted (3, 5,
    // 6), and the key matches in any case.
    EXPECT_EQ(LiberadoresChave(QStringLiteral("CaixaLiberaLimite")),
              (QStringList{QStringLiteral("ANA"), QStringLiteral("JOAO"), QStringLiteral("REMOTO")}));
    // The quote must remain part of the key's text; as SQL the condition would be true for all
    // rows.
    EXPECT_TRUE(LiberadoresChave(QStringLiteral("x' or '1'='1")).isEmpty());
}

TEST_F(Liberacao, ShownNumberHasFiveDigitsNoneZero) {
    // One draw proves little: with digits from 0 to 9, about 59% of five-digit draws would have no
    // zero by chance. Over 500 draws a zero would show.
    for (int i = 0; i < 500; ++i) {
        const QString n = NumeroRandomicoLiberacao();
        ASSERT_EQ(n.size(), 5) << n.toStdString();
        ASSERT_FALSE(n.contains(u'0')) << n.toStdString();
    }
}

TEST_F(Liberacao, ConfereLiberacao_OnePasswordRuleAndTheRemoteCode) {
    // A to E stand for the five digits in order. For 34567, (3+4)*5 = 35; for 24681, 2+4*6 = 26
    // keeps the usual precedence, 2/4 comes out as 0, and E*10 takes the last digit, 1. A
    // malformed formula gives 0 rather than an error.
    const char* codigos[][3] = {{"(A+B)*C", "34567", "35"}, {"A+B*C", "24681", "26"}, {"A/B", "24681", "0"},
                                {"A+*B", "24681", "0"},     {"E*10", "24681", "10"}};
    for (const auto& c : codigos)
        EXPECT_EQ(CodigoSenhaRemota(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])), QString::fromLatin1(c[2]))
            << c[0];
    struct Caso {
        const char *apelido, *senha, *chave, *numero;
        bool libera;
    } casos[] = {
        {"CHEFE", "S3GREDO", "Supervisor", "", true},
        {"CHEFE", " S3GREDO ", "supervisor", "", true},   // blanks around, key in any case
        {"VELHO", "ANTIGA", "Supervisor", "", true},      // stored as the length-10 code
        {"JOAO", "ABC", "Supervisor", "", false},         // NORMAL user, right password
        {"JOAO", "ABC", "caixaliberalimite", "", true},
        {"SAIU", "X", "Supervisor", "", false},           // dismissed
        {"REMOTO", "35", "caixaliberalimite", "34567", true},
        {"REMOTO", "36", "caixaliberalimite", "34567", false},
        {"REMOTO", "", "caixaliberalimite", "34567", false},
    };
    // JOAO's same password fails for one key and passes for the other, so the right to the key is
    // checked along with the password. REMOTO's stored password is blank, yet a blank entry must
    // not match it, and 36 misses the code 35 by one.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.apelido) + " " + c.senha + " " + c.chave);
        QString recusa;
        EXPECT_EQ(ConfereLiberacao(QString::fromLatin1(c.apelido), QString::fromLatin1(c.senha),
                                   QString::fromLatin1(c.chave), QString::fromLatin1(c.numero), &recusa),
                  c.libera);
    }
}

TEST_F(Liberacao, HolderOfTheKeyIsReleasedAtOnceWithOneLogRow) {
    // ANA holds this key herself, so no steps are armed: the call has to return without opening a
    // window, and she is recorded as her own releaser.
    EXPECT_TRUE(LiberacaoSupervisor(QStringLiteral("Liberação de Limite de crédito"), QStringLiteral("caixaliberalimite"),
                                    QStringLiteral("Cliente X")));
    // The title given by the caller is logged in lower case as the operation.
    EXPECT_EQ(operacoesLog(), QStringList{QStringLiteral("liberação de limite de crédito")});
    EXPECT_EQ(proceda().UsuarioLiberadorSenha, QStringLiteral("ANA"));
}

TEST_F(Liberacao, WindowReleasesWithThePasswordAndLogsTheReleaser) {
    NaJanela([](TSenhaLiberacao& j) {
        // CHEFE and VELHO, the same two that LiberadoresChave gives for this key.
        EXPECT_EQ(j.ApelidoAutorizacaoSenha->count(), 2);
        EXPECT_EQ(j.windowTitle(), QStringLiteral("Liberação de Cliente [ SUPERVISOR ]"));
        Tenta(j, "CHEFE", QStringLiteral("S3GREDO"));
    });
    EXPECT_TRUE(LiberacaoSupervisor(QStringLiteral("Liberação de Cliente"), QStringLiteral("Supervisor"),
                                    QStringLiteral("Cliente X")));
    EXPECT_EQ(proceda().UsuarioLiberadorSenha, QStringLiteral("CHEFE"));
    // Fatal on purpose: the next line indexes the list, which must not be empty.
    ASSERT_EQ(detalhesLog().size(), 1);
    EXPECT_TRUE(detalhesLog()[0].endsWith(QStringLiteral("Cliente X\r\nLiberador:CHEFE"))) << detalhesLog()[0].toStdString();
}

TEST_F(Liberacao, EscapeRefusesAndLogsTheFailedAttempt) {
    NaJanela([](TSenhaLiberacao& j) {
        // Sent straight to the window, so the test does not depend on which child has the focus.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&j, &esc);
    });
    EXPECT_FALSE(LiberacaoSupervisor(QStringLiteral("Liberação de Cliente"), QStringLiteral("Supervisor"),
                                     QStringLiteral("Cliente X")));
    // A refused window is logged under this fixed operation, not under the title passed in.
    EXPECT_EQ(operacoesLog(), QStringList{QStringLiteral("desconto liberação")});
    ASSERT_EQ(detalhesLog().size(), 1);
    EXPECT_TRUE(detalhesLog()[0].endsWith(QStringLiteral(
                                 "Foi feita Tentativa com Senha Errada de Liberação de desconto para:Cliente X"))) << detalhesLog()[0].toStdString();
}

TEST_F(Liberacao, FourthWrongAttemptClosesTheWindowAndNoSecretIsLogged) {
    QString numero;
    // Stays -1 if the steps never run, so comparing with 1 later tells that apart from a window
    // already closed.
    int aberta = -1;
    NaJanela([&](TSenhaLiberacao& j) {
        numero = j.PnNumeroRandomico->text();
        Tenta(j, "REMOTO", QStringLiteral("999999"));
        // CHEFE is not offered for this key, so this attempt goes in with nobody selected.
        Tenta(j, "CHEFE", QStringLiteral("ERRADA"));
        Tenta(j, "JOAO", QStringLiteral("ABD"));
        Tenta(j, "REMOTO", QStringLiteral("888888"));
        aberta = j.isVisible();
        // Attempts without a reason do not use up the window, so it has to be closed by hand.
        j.reject();
    });
    // The final true makes a reason compulsory. It also opens the window although ANA holds the
    // key.
    EXPECT_FALSE(LiberacaoSupervisor(QStringLiteral("Data Retroativa"), QStringLiteral("caixaliberalimite"),
                                     QStringLiteral("Pagamento 10/01"), QString(), 0, 0, true));
    EXPECT_EQ(aberta, 1);
    EXPECT_EQ(apresentador_.pedidos().size(), 4);  // the reason is asked for first, every time
    EXPECT_EQ(apresentador_.pedidos()[0].texto, QStringLiteral("ANA, tem que preencher o motivo !!!."));
    EXPECT_EQ(operacoesLog(), QStringList{QStringLiteral("desconto liberação")});

    // With a reason the wrong attempts count, each logged as it happens.
    apresentador_.limpa();
    NaJanela([&](TSenhaLiberacao& j) {
        numero = j.PnNumeroRandomico->text();
        j.MemoLiberacao->setPlainText(QStringLiteral("cliente antigo"));
        // Never the right code by luck: with digits up to 9 the formula reaches at most (9+9)*9 =
        // 162.
        Tenta(j, "REMOTO", QStringLiteral("999999"));
        // CHEFE's real password typed against ANA: wrong for her, but still a secret the log must
        // not show.
        Tenta(j, "ANA", QStringLiteral("S3GREDO"));
        Tenta(j, "JOAO", QStringLiteral("ABD"));
        // Read between the third and fourth attempts, to show that three wrong ones leave the
        // window open. The fourth closes it, so no reject() follows.
        aberta = j.isVisible();
        Tenta(j, "REMOTO", QStringLiteral("888888"));
    });
    EXPECT_FALSE(LiberacaoSupervisor(QStringLiteral("Data Retroativa"), QStringLiteral("caixaliberalimite"),
                                     QStringLiteral("Pagamento 10/01"), QString(), 0, 0, true));
    EXPECT_EQ(aberta, 1);
    EXPECT_EQ(apresentador_.pedidos().size(), 3);
    const QStringList ops = operacoesLog();
    // The log runs on from the first window: its one closing row, then four wrong attempts, then
    // the closing row of this window.
    ASSERT_EQ(ops.size(), 6);
    EXPECT_EQ(ops.mid(1, 4).count(QStringLiteral("data retroativa")), 4);
    EXPECT_EQ(ops.last(), QStringLiteral("desconto liberação"));
    const QString log = detalhesLog().join(u'\n');
    // What was typed and the formula.  The right code was never typed here, and
    // as a number of two or three digits it may well appear in a date of the log.
    for (const QString& segredo : {QStringLiteral("999999"), QStringLiteral("S3GREDO"), QStringLiteral("ABD"),
                                   QStringLiteral("888888"), QStringLiteral("(A+B)*C")})
        EXPECT_FALSE(log.contains(segredo)) << segredo.toStdString();
}

TEST_F(Liberacao, RemoteCodeOfTheShownNumberReleasesWithReason) {
    NaJanela([](TSenhaLiberacao& j) {
        EXPECT_TRUE(j.PnMotivoLiberacao->isVisible());
        j.MemoLiberacao->setPlainText(QStringLiteral("cliente antigo"));
        // The number is drawn at random, so the code has to be worked out here from what the
        // window shows.
        Tenta(j, "REMOTO", CodigoSenhaRemota(QStringLiteral("(A+B)*C"), j.PnNumeroRandomico->text()));
    });
    EXPECT_TRUE(LiberacaoSupervisor(QStringLiteral("Data Retroativa"), QStringLiteral("caixaliberalimite"),
                                    QStringLiteral("Pagamento 10/01"), QString(), 0, 0, true));
    ASSERT_EQ(detalhesLog().size(), 1);
    EXPECT_TRUE(detalhesLog()[0].endsWith(QStringLiteral("Pagamento 10/01\r\nJustificativa:cliente antigo\r\nLiberador:REMOTO"))) << detalhesLog()[0].toStdString();
    EXPECT_EQ(proceda().MemoApoio, QStringList{QStringLiteral("cliente antigo")});
}

TEST_F(Liberacao, NobodyMayReleaseOrNoWindowInstalledRefuses) {
    // No vensenblob row grants this key, so there is nobody to offer and a message takes the place
    // of the window.
    EXPECT_FALSE(LiberacaoSupervisor(QStringLiteral("Excluir danfe"), QStringLiteral("notaeletronicaexcluirdanfe"),
                                     QStringLiteral("Nota 1")));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].texto,
              QStringLiteral("ANA, Nenhum usuário tem direito a liberar [Excluir danfe] fale com o supervisor !!!"));
    // CHEFE and VELHO could release the next call, so its refusal comes from the missing hook
    // alone.
    LiberacaoSupervisorGancho = nullptr;
    EXPECT_FALSE(LiberacaoSupervisor(QStringLiteral("Excluir danfe"), QStringLiteral("Supervisor"), QStringLiteral("Nota 1")));
    // The two refusals together leave a single row.
    EXPECT_EQ(operacoesLog(), QStringList{QStringLiteral("excluir danfe")});
}

TEST_F(Liberacao, ProfitCheckReachesThisWindow) {
    banco().executa(QStringLiteral("create table vendadet (recno int auto_increment primary key, Numero varchar(20),"
                                   " Empresa varchar(15), codigo varchar(22), total double, qtde double)"));
    // Somebody must hold the key, or the check would end in the message that nobody may release
    // and never show the window.
    banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,nome,status) values (1,'liberavendalucroabaixo','T')"));
    LucroMinimoVendaGancho = [] { return 10.0; };
    bool vista = false;
    NaJanela([&](TSenhaLiberacao& j) {
        vista = j.windowTitle() == QStringLiteral("Liberação de Venda Lucro Baixo");
        j.reject();
    });
    // Refusing the window aborts the sale check by exception. That alone would not prove the
    // window appeared, hence vista.
    EXPECT_THROW(VerificaLucroVenda(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("MATRIZ")),
                 AbortoSilencioso);
    EXPECT_TRUE(vista);
}

// The picture of the window for the documentation: only when
// ZELVAR_CAPTURA_LIBERACAO names the file to write (under a real X server).
TEST_F(Liberacao, CapturaJanela) {
    const QString destino = qEnvironmentVariable("ZELVAR_CAPTURA_LIBERACAO");
    if (destino.isEmpty()) GTEST_SKIP() << "ZELVAR_CAPTURA_LIBERACAO not set";
    bool salva = false;
    NaJanela([&](TSenhaLiberacao& j) {
        // Index 1 is JOAO in the alphabetical list, and ABC is his password; nothing is submitted,
        // the fields are just filled for the picture.
        j.ApelidoAutorizacaoSenha->setCurrentIndex(1);
        j.SenhaAutorizacaoSenha->setText(QStringLiteral("ABC"));
        j.MemoLiberacao->setPlainText(QStringLiteral("Cliente antigo, pagamento combinado com o gerente."));
        // Lets pending layout and paint events finish before the window is grabbed.
        QApplication::processEvents();
        // save() picks the image format from the file name's extension and returns false if it
        // cannot write.
        salva = j.grab().save(destino);
        j.reject();
    });
    LiberacaoSupervisor(QStringLiteral("Data Retroativa"), QStringLiteral("caixaliberalimite"),
                        QStringLiteral("Pagamento 10/01"), QString(), 0, 5723991, true);
    EXPECT_TRUE(salva);
}

}  // namespace
