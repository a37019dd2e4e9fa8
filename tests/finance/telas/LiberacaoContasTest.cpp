// The finance entries ask their releases of the program's one release
// window: deleting an entry that needs a password opens "Senha liberação",
// where the person holding the key types his password and a reason.

#include "finance/AmbienteContas.h"

#include "common/telas/SenhaLiberacao.h"
#include "core/RotinasTexto.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

// Deletes a receivable that needs a release and answers the release window from inside the test.
// SetUp extends the vendedor table, adds one person with a password and the matching key, and
// installs the window. The test queues its answer on a timer, because Excluir does not return
// while the window is open. The outcome is read from the table, the recorded releaser and the log.
class LiberacaoContas : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("alter table vendedor add id_vendedor int, add apelido varchar(40),"
                                       " add direitosenha varchar(20), add tipousuario varchar(10), add demissao date,"
                                       " add Algoritimo varchar(40)"));
        banco().executa(QStringLiteral("create table vensenblob (recno int auto_increment primary key, id_vendedor int,"
                                       " nome varchar(60), status char(1))"));
        // The password is stored as CodificaSenha encodes it, while the test types the plain text
        // into the window.
        banco().executa(QStringLiteral("insert into vendedor (id_vendedor,nome,apelido,direitosenha,tipousuario) values"
                                       " (1,'Chefe','CHEFE',") +
                        Aspas(CodificaSenha(QStringLiteral("S3GREDO"), 20)) + QStringLiteral(",'NORMAL')"));
        // The key has to fit the entry: the test deletes one of type 2, a receivable, hence
        // CprExcluirReceber.
        banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,nome,status) values (1,'CprExcluirReceber','T')"));
        InstalaSenhaLiberacao();
    }
};

TEST_F(LiberacaoContas, DeletingWithPasswordReachesTheReleaseWindow) {
    ConfigGlobal.confirmaexclusaocomsenha = true;
    const QString r = entrada(QStringLiteral("2"), 100, hoje);
    lista(QStringLiteral("2"));
    // Excluir works on the current row, so the entry is located first.
    ASSERT_TRUE(modulo->RecPag.localiza(QStringLiteral("recno"), r));
    bool janela = false;
    // Queued before Excluir is called, the shot runs in the window's own event loop. If another
    // window or none is active it returns, and janela stays false.
    QTimer::singleShot(0, [&janela] {
        auto* j = qobject_cast<TSenhaLiberacao*>(QApplication::activeModalWidget());
        if (!j) return;
        janela = true;
        j->ApelidoAutorizacaoSenha->setCurrentIndex(j->ApelidoAutorizacaoSenha->findText(QStringLiteral("CHEFE")));
        j->SenhaAutorizacaoSenha->setText(QStringLiteral("S3GREDO"));
        j->MemoLiberacao->setPlainText(QStringLiteral("lançamento em dobro"));
        j->AutorizacaoSenhaSiga->click();
    });
    // A broken test fails instead of hanging on the window.
    QTimer::singleShot(5000, [] {
        if (auto* j = qobject_cast<TSenhaLiberacao*>(QApplication::activeModalWidget())) j->reject();
    });
    ASSERT_TRUE(modulo->Excluir()) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_TRUE(janela);
    EXPECT_EQ(proceda().UsuarioLiberadorSenha, QStringLiteral("CHEFE"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("Justificativa:lançamento em dobro")));
}
