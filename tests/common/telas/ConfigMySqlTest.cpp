// The database set-up form: what it writes into zelvar.ini and zelsql.ini,
// and what it refuses to write.

#include "support/AmbienteInicio.h"

#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "platform/sys/Apresentador.h"
#include "common/telas/ConfigMySql.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the given steps on the form once it is shown modally.
void QuandoAberto(TConfiguracaoMySql& form, std::function<void()> passos) {
    // The timer queues itself again until the form is visible, so steps that read isVisible() see
    // the real state. With the form as context, a pending timer is dropped if the form is
    // destroyed first.
    QTimer::singleShot(0, &form, [&form, passos] {
        if (!form.isVisible()) {
            QuandoAberto(form, passos);
            return;
        }
        passos();
    });
}

// All three names get the same database, so whichever one the code picks leads to the temporary
// one.
NomesBanco NomesDe(const QString& banco) {
    NomesBanco n;
    n.completo = n.nome20 = n.nome30 = banco;
    return n;
}

} // namespace

TEST(ConfigMySql, FirstStandAloneInstallWritesLocalIpAndCloses) {
    AmbienteInicio a;
    TConfiguracaoMySql form;
    bool visto = false;
    QuandoAberto(form, [&] {
        visto = true;
        EXPECT_EQ(form.IpLocal->text(), QStringLiteral("192.168.1.20"));
        EXPECT_EQ(form.UsaRede->currentText(), QStringLiteral("Não"));
        form.GravarRede->click();
    });
    form.ConfigMySql(QStringLiteral("CRIACAO"));
    // Without this check, steps that never ran would leave their expectations unevaluated and
    // unnoticed.
    EXPECT_TRUE(visto);
    EXPECT_EQ(a.primeiraLinha(QStringLiteral("zelvar.ini")), QStringLiteral("LOCAL IP"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(IpMicro, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(NomeMicro, QStringLiteral("caixa1"));
    EXPECT_EQ(PapelMaquina, QStringLiteral("SERVIDOR"));
    EXPECT_EQ(a.encerramentos, 0);
    // No login was typed, so the save leaves no account file.
    EXPECT_FALSE(QFileInfo::exists(a.arquivo(QStringLiteral("zelsql.ini"))));
}

TEST(ConfigMySql, ServerOfANetworkWritesServidorIp) {
    AmbienteInicio a;
    TConfiguracaoMySql form;
    QuandoAberto(form, [&] {
        form.UsaRede->setCurrentText(QStringLiteral("Sim"));
        form.EsteMicroServidor->setCurrentText(QStringLiteral("Sim"));
        // A machine that is itself the server has no other address to ask for, and its saved line
        // carries none.
        EXPECT_FALSE(form.IpServidor->isVisible());
        form.GravarRede->click();
    });
    form.ConfigMySql(QStringLiteral("CRIACAO"));
    EXPECT_EQ(a.primeiraLinha(QStringLiteral("zelvar.ini")), QStringLiteral("SERVIDOR IP"));
    EXPECT_EQ(PapelMaquina, QStringLiteral("SERVIDOR"));
}

TEST(ConfigMySql, WorkstationWithAccountWritesBothFilesAndEndsTheProgram) {
    REQUER_SERVIDOR_TESTE();
    AmbienteInicio a;
    BancoTemporario banco(QStringLiteral("zvboot"));
    ContaTeste conta(banco.nome(), QStringLiteral("s3nh@"));
    DefineNomesBanco(NomesDe(banco.nome()));
    const QString servidor = ServidorTeste().host;

    TConfiguracaoMySql form;
    QuandoAberto(form, [&] { form.reject(); });
    form.ConfigMySql(QStringLiteral("CRIACAO"));  // only to read this machine's identity
    form.UsaRede->setCurrentText(QStringLiteral("Sim"));
    form.EsteMicroServidor->setCurrentText(QStringLiteral("Não"));
    // The form was already rejected and is hidden, so isVisible() would be false whatever the
    // choice. isVisibleTo() tells whether the field would show if the form did.
    EXPECT_TRUE(form.IpServidor->isVisibleTo(&form));
    form.IpServidor->setText(servidor);
    form.loginBd->setText(conta.usuario());
    form.SenhaBD->setText(conta.senha());
    // The answer has to be scripted before the save, which asks for confirmation on its way.
    a.apresentador.responde(QStringLiteral("SIM"));

    // The handler is called directly instead of through a click, so the exception reaches
    // EXPECT_THROW without crossing Qt's signal delivery.
    EXPECT_THROW(form.GravarRedeClick(), AbortoSilencioso);

    EXPECT_EQ(a.primeiraLinha(QStringLiteral("zelvar.ini")),
              QStringLiteral("REDE IPSERVIDOR=") + servidor + QStringLiteral("  IPLOCAL=192.168.1.20"));
    const QString caminhoConta = a.arquivo(QStringLiteral("zelsql.ini"));
    // The mask 0x0FFF drops the owner bits and keeps those of user, group and others; user read
    // and write are then removed. Nothing may remain: mode 0600 leaves 0, while 0644 would leave
    // ReadGroup and ReadOther, 0x0044, and fail.
    EXPECT_EQ(QFile::permissions(caminhoConta) & 0x0FFF & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner |
                                                             QFile::WriteOwner),
              QFile::Permissions());
    const auto lida = LeArquivoContaBanco(caminhoConta);
    // Stops here when the file can't be read back, since the next lines dereference the optional.
    ASSERT_TRUE(lida.has_value());
    EXPECT_EQ(lida->usuario, conta.usuario());
    EXPECT_EQ(lida->senha, conta.senha());
    EXPECT_EQ(a.encerramentos, 1);
    ASSERT_FALSE(a.apresentador.pedidos().isEmpty());
    EXPECT_EQ(a.apresentador.pedidos().back().titulo, QStringLiteral("Muita Atenção"));

    // Reading the same files back: the workstation of that server.
    IpMicro = QStringLiteral("192.168.1.20");
    // The database name goes in before CarregaSenha, which is expected to leave this connection
    // open.
    FormProceda->ZelvarRede.setBanco(banco.nome());
    FormProceda->CarregaSenha();
    EXPECT_EQ(PapelMaquina, QStringLiteral("ESTACAO"));
    EXPECT_EQ(FormProceda->IpServidor, servidor);
    EXPECT_TRUE(FormProceda->ZelvarRede.conectado());
    // Closes the connection before the temporary account and database leave scope at the end of
    // the test.
    FormProceda->ZelvarRede.desconecta();
}

// Each row is refused for its own reason, told apart by the title of the message. The form is
// never shown: the fields are set and the save handler is called directly, so no modal loop is
// needed.
TEST(ConfigMySql, RefusedSavesWriteNothing) {
    AmbienteInicio a;
    struct Caso {
        const char* descricao;
        const char* rede;
        const char* servidor;
        const char* endereco;
        const char* login;
        const char* senha;
        const char* titulo;
    } casos[] = {
        {"estação sem endereço", "Sim", "Não", "", "", "", "Atenção"},
        {"login sem senha", "Não", "Sim", "", "gerente", "", "Muita Atenção"},
        {"login que não é um nome", "Não", "Sim", "", "ana' or '1", "x", "Muita Atenção"},
        {"servidor que não responde", "Sim", "Não", "127.0.0.1", "", "", "Erro de Acesso a Rede (02M)!!!"},
    };
    // Set before the loop for the sake of the last row, the only one that gives an address and so
    // has a server to try.
    DefinePortaServidorRede(1);  // nothing listens there
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        // Forgets the messages of the row before, so the count of one below belongs to this row
        // alone.
        a.apresentador.limpa();
        TConfiguracaoMySql form;
        form.UsaRede->setCurrentText(QString::fromUtf8(c.rede));
        form.EsteMicroServidor->setCurrentText(QString::fromUtf8(c.servidor));
        form.IpServidor->setText(QString::fromUtf8(c.endereco));
        form.loginBd->setText(QString::fromUtf8(c.login));
        form.SenhaBD->setText(QString::fromUtf8(c.senha));
        form.GravarRedeClick();
        // A fatal check, because front() on an empty list is undefined.
        ASSERT_EQ(a.apresentador.pedidos().size(), 1);
        EXPECT_EQ(a.apresentador.pedidos().front().titulo, QString::fromUtf8(c.titulo));
        EXPECT_FALSE(QFileInfo::exists(a.arquivo(QStringLiteral("zelvar.ini"))));
        EXPECT_FALSE(QFileInfo::exists(a.arquivo(QStringLiteral("zelsql.ini"))));
        EXPECT_EQ(a.encerramentos, 0);
    }
    // The unreachable server's message waits ten minutes for an answer.
    EXPECT_EQ(a.apresentador.pedidos().front().tempoResposta, 600);
}

// Each row is a first line of zelvar.ini and the form state it must give back. Only the REDE line
// names another machine, so only there is the address shown, taken from IPSERVIDOR and not from
// IPLOCAL.
TEST(ConfigMySql, ReopeningShowsTheSavedSettings) {
    AmbienteInicio a;
    struct Caso {
        const char* linha;
        const char* rede;
        const char* servidor;
        bool enderecoVisivel;
        const char* endereco;
    } casos[] = {
        {"REDE IPSERVIDOR=192.168.1.10  IPLOCAL=192.168.1.20", "Sim", "Não", true, "192.168.1.10"},
        {"SERVIDOR IP", "Sim", "Sim", false, ""},
        {"LOCAL IP", "Não", "Sim", false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        // The file is rewritten before each form opens, so a row doesn't depend on what the one
        // before it left.
        a.escreve(QStringLiteral("zelvar.ini"), QString::fromUtf8(c.linha) + QStringLiteral("\n"));
        TConfiguracaoMySql form;
        QuandoAberto(form, [&] {
            EXPECT_EQ(form.UsaRede->currentText(), QString::fromUtf8(c.rede));
            EXPECT_EQ(form.EsteMicroServidor->currentText(), QString::fromUtf8(c.servidor));
            EXPECT_EQ(form.IpServidor->isVisible(), c.enderecoVisivel);
            EXPECT_EQ(form.IpServidor->text(), QString::fromUtf8(c.endereco));
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Configuração de Localização dos Dados"));
            form.SaidaRede->click();
        });
        form.ConfigMySql(QStringLiteral("EDICAO"));
        // Leaving by SaidaRede must keep the saved line exactly as it was.
        EXPECT_EQ(a.primeiraLinha(QStringLiteral("zelvar.ini")), QString::fromUtf8(c.linha));
    }
    // Checked once after the loop, so it speaks for the last row: a LOCAL IP machine counts as its
    // own server.
    EXPECT_EQ(PapelMaquina, QStringLiteral("SERVIDOR"));
}
