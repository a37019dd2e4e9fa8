/*
 * Asks for a user name and password in a modal dialog and hands back the name that was accepted.
 * InstalaJanelaLiberacao stores a function in JanelaLiberacaoGancho; each call of it builds a
 * dialog from the request, runs it and answers with the name, or with an empty string when the
 * dialog was rejected. The dialog is accepted only through Siga, after ConfereLiberacao has agreed
 * to what was typed.
 */
#include "common/telas/JanelaLiberacao.h"

#include "common/VerificacoesNegocio.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "platform/ui/Cores.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The plain release window: the user's nickname and password.  The shell's
// own window (list of the users who may release, remote password, reason)
// replaces it through LiberacaoSupervisorGancho.
class JanelaLiberacao : public QDialog {
public:
    JanelaLiberacao(const PedidoLiberacao& pedido) : pedido_(pedido) {
        setObjectName(QStringLiteral("SenhaLiberacao"));
        setWindowTitle(QStringLiteral("Senha liberação"));
        setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
        auto* layout = new QVBoxLayout(this);
        auto* titulo = new QLabel(pedido.titulo, this);
        titulo->setAlignment(Qt::AlignCenter);
        titulo->setAutoFillBackground(true);
        QPalette pal = titulo->palette();
        // A cor of 0 counts as not given and takes the fixed colour; other values become the
        // title's background, under white text.
        pal.setColor(QPalette::Window, CorDeInteiro(pedido.cor ? pedido.cor : 5723991));
        pal.setColor(QPalette::WindowText, Qt::white);
        titulo->setPalette(pal);
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        layout->addWidget(titulo);
        // A filled texto2 is shown in place of texto. Siga still logs texto, so the log may word
        // the request differently from the window.
        auto* texto = new QPlainTextEdit(pedido.texto2.isEmpty() ? pedido.texto : pedido.texto2, this);
        texto->setReadOnly(true);
        texto->setMaximumHeight(90);
        layout->addWidget(texto);
        auto* campos = new QFormLayout;
        usuario = new QLineEdit(this);
        usuario->setObjectName(QStringLiteral("EditUsuario"));
        senha = new QLineEdit(this);
        senha->setObjectName(QStringLiteral("EditSenha"));
        senha->setEchoMode(QLineEdit::Password);
        campos->addRow(QStringLiteral("Usuário"), usuario);
        campos->addRow(QStringLiteral("Senha"), senha);
        layout->addLayout(campos);
        auto* botoes = new QHBoxLayout;
        auto* siga = new QPushButton(QStringLiteral("Siga"), this);
        siga->setObjectName(QStringLiteral("BtSiga"));
        siga->setDefault(true);
        auto* esc = new QPushButton(QStringLiteral("Esc"), this);
        esc->setObjectName(QStringLiteral("BtEsc"));
        botoes->addStretch();
        botoes->addWidget(siga);
        botoes->addWidget(esc);
        layout->addLayout(botoes);
        connect(siga, &QPushButton::clicked, this, [this] { Siga(); });
        connect(esc, &QPushButton::clicked, this, &QDialog::reject);
    }

    // A refusal is logged and shown, and the dialog stays open: the user name is kept and only the
    // password is emptied for another try.
    void Siga() {
        QString recusa;
        if (!ConfereLiberacao(usuario->text().trimmed(), senha->text(), pedido_.chave, &recusa)) {
            RegistraLog(pedido_.titulo, QStringLiteral("Liberação recusada para ") + usuario->text().trimmed() +
                                            QStringLiteral(": ") + pedido_.texto);
            MostraMensagem(recusa, {.corTexto = CorVermelha});
            senha->clear();
            return;
        }
        // Set before accept(), because the hook reads it as soon as exec() returns.
        liberador = usuario->text().trimmed();
        accept();
    }

    QLineEdit* usuario = nullptr;
    QLineEdit* senha = nullptr;
    QString liberador;

private:
    PedidoLiberacao pedido_;
};

}  // namespace

void InstalaJanelaLiberacao() {
    JanelaLiberacaoGancho = [](const PedidoLiberacao& pedido) {
        JanelaLiberacao janela(pedido);
        // The name is copied out before the dialog on the stack is destroyed.
        return janela.exec() == QDialog::Accepted ? janela.liberador : QString();
    };
}
