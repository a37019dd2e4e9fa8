// The transfer window over a local explicit-FTPS server: the upload through
// the window with its protocol log, the messages of a failed download, the
// "Parar" button, and the base's wrappers going through the window.

#include "support/ApresentadorRoteirizado.h"
#include "support/CapturaTela.h"
#include "support/ServidorFtpsTeste.h"

#include "core/Arquivos.h"
#include "core/Globais.h"
#include "core/Servicos.h"
#include "exchange/telas/Transferir.h"
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Every case talks to a real FTPS server started for the test, with its account written to the ini
// file of a temporary program folder and read back through conta(). The window's transfer calls
// return only when the transfer is over, so a case acts during one through signals or timers set
// up beforehand. Results are checked on both sides, in the server's files and in the local folder,
// and the messages come from apresentador. The logged user, the program folder and the hooks are
// global, so TearDown puts them back.
class TransferirTeste : public ::testing::Test {
protected:
    void SetUp() override {
        // Where the server cannot run the case is skipped with the reason, not failed. Nothing has
        // been changed by then, and programaAntes stays null so that TearDown leaves the folder
        // alone.
        if (!servidor.pronto()) GTEST_SKIP() << servidor.motivo().toStdString();
        usuarioAntes = UsuarioLogado;
        // The name is fixed because the message for a missing file begins with the logged user.
        UsuarioLogado = QStringLiteral("MARIA");
        programaAntes = PastaPrograma();
        DefinePastaPrograma(pasta.path());
        // The file object closes at the end of SetUp, so the account is completely on disk before
        // a case calls conta(). The certificate path lets the client verify the server's own
        // authority.
        QFile ini(QDir(pasta.path()).filePath(QStringLiteral("atualizacao.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write(("[servidor]\nhost=" + servidor.host() + "\nusuario=" + servidor.usuario() + "\nsenha=" +
                   servidor.senha() + "\narquivoca=" + servidor.caPem() + "\n")
                      .toUtf8());
    }
    void TearDown() override {
        // Windows closed by a case free themselves on the next deferred
        // delete; left pending they would count as "a transfer window is
        // open" in whichever case runs next.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The windows are collected first and deleted afterwards, through guarded pointers: if
        // deleting one takes another with it, that entry turns null and its delete does nothing.
        QList<QPointer<QWidget>> janelas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TTransferir*>(w)) janelas << w;
        for (const QPointer<QWidget>& w : janelas) delete w.data();
        // Hooks left set would send the transfers of later tests through this window.
        TransfereFtpGancho = nullptr;
        TransferirAbertoGancho = nullptr;
        InternetReceberGancho = nullptr;
        BaixaArquivoGancho = nullptr;
        UsuarioLogado = usuarioAntes;
        if (!programaAntes.isNull()) DefinePastaPrograma(programaAntes);
    }
    ContaFtp conta() const { return ContaServidorAtualizacao().ftp(); }
    QString local(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    void escreveLocal(const QString& nome, const QByteArray& conteudo) const {
        QFile f(local(nome));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(conteudo);
    }

    ServidorFtpsTeste servidor;
    QTemporaryDir pasta;
    ApresentadorRoteirizado apresentador;
    QString usuarioAntes, programaAntes;
};

TEST_F(TransferirTeste, UploadThroughTheWindowReplacesAndLogsWithoutThePassword) {
    servidor.escreve(QStringLiteral("filiais/loja cen.zip"), QByteArray("pacote antigo e mais longo"));
    // The local file is in lower case while the upload asks for "Loja Cen.zip". On a
    // case-sensitive file system the window must find it all the same, and the server gets the
    // name as asked.
    escreveLocal(QStringLiteral("loja cen.zip"), QByteArray(200000, 'p'));
    QPointer<TTransferir> t = new TTransferir;
    t->setAttribute(Qt::WA_DeleteOnClose);
    QStringList linhas;
    // The lines are copied as they arrive, so the check does not depend on what the list still
    // holds after the operation has closed the window.
    QObject::connect(t->DebugListBox->model(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int i, int) {
        linhas << t->DebugListBox->item(i)->text();
    });
    EXPECT_TRUE(t->InternetEnviarGeral(pasta.path(), QStringLiteral("filiais"), QStringLiteral("Loja Cen.zip"), conta()));
    // The old content has 26 bytes and the new 200000, all the same letter, so any remainder of
    // the old package would show.
    EXPECT_EQ(servidor.leCom(QStringLiteral("filiais/Loja Cen.zip"), 200000), QByteArray(200000, 'p'));
    const QString tudo = linhas.join(u'\n');
    EXPECT_TRUE(tudo.contains(QStringLiteral("> PASS ****")));
    EXPECT_TRUE(tudo.contains(QStringLiteral(" Transferência completa.")));
    // The masked PASS line alone would not be enough; the password must not turn up in any other
    // line either.
    EXPECT_FALSE(tudo.contains(servidor.senha()));
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(t.isNull());  // the operation closed the window, which freed itself
}

TEST_F(TransferirTeste, FailedDownloadsTellWhyAndLeaveNoFile) {
    // A null password keeps the right one from conta(). The second case asks for a file that does
    // exist, so only the login can fail there.
    struct Caso {
        const char* senha;
        const char* arquivo;
        const char* mensagem;
    } const casos[] = {
        {nullptr, "falta.zip", "MARIA não encontrei o arquivo [falta.zip] na internet verifique !!!"},
        {"errada", "dados.zip", "não foi possível conectar %1 !!!"},
    };
    servidor.escreve(QStringLiteral("pasta/dados.zip"), QByteArray("d"));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.arquivo);
        apresentador.limpa();
        ContaFtp c = conta();
        if (k.senha) c.senha = QString::fromLatin1(k.senha);
        auto* t = new TTransferir;
        t->setAttribute(Qt::WA_DeleteOnClose);
        EXPECT_FALSE(t->InternetReceberGeral(pasta.path(), QStringLiteral("pasta"), QString::fromLatin1(k.arquivo), c));
        ASSERT_EQ(apresentador.pedidos().size(), 1);
        // The host fills the %1 of the connection message. The other text has no placeholder, and
        // arg() then returns it unchanged.
        EXPECT_EQ(apresentador.pedidos().first().texto, QString::fromUtf8(k.mensagem).arg(c.host));
        EXPECT_EQ(apresentador.pedidos().first().titulo, QStringLiteral("Atenção"));
        EXPECT_FALSE(QFile::exists(local(QString::fromLatin1(k.arquivo))));
    }
    // With the update account: "/public/util/dados.zip" is folder and name.
    servidor.escreve(QStringLiteral("public/util/dados.zip"), QByteArray("dados"));
    auto* t = new TTransferir;
    t->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_TRUE(t->InternetReceber(pasta.path(), QStringLiteral("/public/util/dados.zip"), QStringLiteral("dados.zip"), conta(),
                                   QStringLiteral("S")));
    QFile f(local(QStringLiteral("dados.zip")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("dados"));
}

TEST_F(TransferirTeste, StopButtonCancelsAndTheWindowCloses) {
    // At 64 MiB the transfer is still under way when the bar first moves, which leaves something
    // to cancel.
    servidor.escreve(QStringLiteral("grande.dat"), QByteArray(64 * 1024 * 1024, 'g'));
    QPointer<TTransferir> t = new TTransferir;
    t->setAttribute(Qt::WA_DeleteOnClose);
    // The click comes from inside the progress update, while the transfer call is still running;
    // after that call there would be nothing left to stop.
    QObject::connect(t->Progresso, &QProgressBar::valueChanged, t->CancelBtn, [&](int v) {
        if (v > 0) t->CancelBtn->click();
    });
    EXPECT_FALSE(t->InternetReceberGeral(pasta.path(), QStringLiteral("/"), QStringLiteral("grande.dat"), conta()));
    EXPECT_TRUE(apresentador.pedidos().isEmpty());  // a stop is no error to tell
    // The pattern also catches a partial file kept under a longer name that begins with "grande".
    EXPECT_TRUE(QDir(pasta.path()).entryList({QStringLiteral("grande*")}, QDir::Files).isEmpty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(t.isNull());
}

TEST_F(TransferirTeste, ProgressShowsSpeedRemainingAndElapsedTheBrazilianWay) {
    TTransferir t;
    t.move(0, 10);
    ProgressoFtp p;
    // The numbers fit together: 512 of 2048 KB in 4 s is 128 KB/s, and the remaining 1536 KB at
    // that speed take 12 s, shown as "00:12".
    p.bytes = 512 * 1024;
    p.total = 2048 * 1024;
    p.segundos = 4;
    p.kbps = 128;
    p.restantes = 12;
    t.MostraProgresso(p);
    EXPECT_EQ(t.VelocidadeMedia->text(), QStringLiteral("128,00 kb/s"));
    EXPECT_EQ(t.TempoConclusao->text(), QStringLiteral("00:12"));
    EXPECT_EQ(t.TempoDecorrido->text(), QStringLiteral("00:00:04"));
    // A quarter is done, so four times the value must equal the maximum, whatever scale the bar
    // uses.
    EXPECT_EQ(t.Progresso->value() * 4, t.Progresso->maximum());
    EXPECT_TRUE(t.TimerFechar->isActive());
    // Without a speed yet the remaining time keeps its text.
    p.restantes = -1;
    p.kbps = 0;
    t.MostraProgresso(p);
    EXPECT_EQ(t.TempoConclusao->text(), QStringLiteral("00:12"));
    // Placed above the screen, the window shows nothing.
    t.move(0, -500);
    // Nine seconds would read "00:00:09", so the old text proves that the call left the labels
    // alone.
    p.segundos = 9;
    t.MostraProgresso(p);
    EXPECT_EQ(t.TempoDecorrido->text(), QStringLiteral("00:00:04"));
    t.move(0, 10);
    for (const char* l : {"< 220 pyftpdlib 1.5.7 ready.", "> AUTH TLS", "< 234 AUTH TLS successful.", "> USER zelvar",
                          "> PASS ****", "< 230 Login successful.", "> EPSV", "> RETR Loja Cen.zip",
                          "< 150 File status okay. About to open data connection."})
        t.AdicionaLinha(QString::fromLatin1(l));
    // The speed was set to 0 and the time to 9 above; the first values are put back so that the
    // picture shows a consistent transfer.
    p.kbps = 128;
    p.restantes = 12;
    p.segundos = 4;
    t.MostraProgresso(p);
    t.setWindowTitle(QStringLiteral("Donwload (Loja Cen.zip)"));
    t.show();
    SalvaCaptura(&t, QStringLiteral("TTransferir"));
}

TEST_F(TransferirTeste, TheBaseWrappersTransferThroughTheWindow) {
    RegistraTelasTransferir();
    ASSERT_TRUE(TransfereFtpGancho);
    ASSERT_TRUE(TransferirAbertoGancho);
    // Checked before the transfer, so the true seen during it is due to the window that the
    // wrapper opens.
    EXPECT_FALSE(TransferirAbertoGancho());
    escreveLocal(QStringLiteral("envio.txt"), QByteArray("via janela"));
    bool vistaAberta = false;
    // The timer can only fire while the call below runs an event loop, so it looks at the hook in
    // the middle of the transfer.
    QTimer::singleShot(0, [&] { vistaAberta = TransferirAbertoGancho(); });
    EXPECT_TRUE(EnviaArquivoNuvem(pasta.path(), QStringLiteral("docs"), QStringLiteral("envio.txt"), servidor.host(),
                                  servidor.usuario(), servidor.senha()));
    EXPECT_EQ(servidor.le(QStringLiteral("docs/envio.txt")), QByteArray("via janela"));
    EXPECT_TRUE(vistaAberta);
    // The closed window counts as open until its deferred delete has run, so that comes before the
    // last question to the hook.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(TransferirAbertoGancho());
    // No program is fetched, window or not.
    servidor.escreve(QStringLiteral("public/x.exe"), QByteArray("MZ"));
    EXPECT_FALSE(BaixaArquivoGancho(pasta.path(), QStringLiteral("/public/x.exe"), QStringLiteral("x.exe")));
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("x.exe"))));
}

}  // namespace
