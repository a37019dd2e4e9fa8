// The page "Replicação": the servers this workstation replicates to.

#include "maintenance/telas/Global.h"

#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Sql.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "platform/sys/Apresentador.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The grid and the password edit are bound to the same query, IpSincronia, so the password belongs
// to the grid's current row. PgConfigChange asks for that query to be opened when the page comes
// up; the button handlers do nothing to the data while it is closed.
void TConfiguracaoGlobal::montaReplicacao(QWidget* pagina, QVBoxLayout* v) {
    DbgSincronia = new GradeDados(pagina);
    DbgSincronia->setObjectName(QStringLiteral("DbgSincronia"));
    DbgSincronia->setConsulta(&registros_.IpSincronia);
    DbgSincronia->setColunas({QStringLiteral("ipservidor"), QStringLiteral("login"), QStringLiteral("ipdatabase")});
    DbgSincronia->setTitulo(QStringLiteral("ipservidor"), QStringLiteral("Ip"));
    DbgSincronia->setTitulo(QStringLiteral("login"), QStringLiteral("Login"));
    DbgSincronia->setTitulo(QStringLiteral("ipdatabase"), QStringLiteral("DataBase"));
    // The peer's password is typed in a masked edit, never shown in the grid.
    auto* senha = new EditDados(pagina);
    senha->setObjectName(QStringLiteral("DbSenhaSincronia"));
    senha->setEchoMode(QLineEdit::Password);
    senha->liga(&registros_.IpSincronia, QStringLiteral("senha"));
    auto* ajuda = new QLabel(
        QStringLiteral("Preencha somente quando este micro trabalha com a própria base e replica para um servidor local ou "
                       "remoto: Ip, usuário e senha do servidor (usuário root com senha em branco quando o servidor não tem "
                       "senha). Ao salvar o sistema tenta acessar o servidor e recusa quando não consegue; o servidor deve ter "
                       "a base Zelvar completa."),
        pagina);
    ajuda->setWordWrap(true);
    v->addWidget(ajuda);
    v->addWidget(DbgSincronia, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Senha"), senha);
    v->addLayout(form);
    auto* botoes = new QHBoxLayout;
    // One row per button: object name, caption and the method its click calls. A new button needs
    // only a row here and a method of the same signature; the row order is the order on screen,
    // from the left.
    const struct {
        const char16_t* nome;
        const char16_t* texto;
        void (TConfiguracaoGlobal::*acao)();
    } defs[] = {
        {u"BtSincroniaIncluir", u"Incluir", &TConfiguracaoGlobal::BtSincroniaIncluirClick},
        {u"BtSincroniaSalvar", u"Salvar", &TConfiguracaoGlobal::BtSincroniaSalvarClick},
        {u"BtSincroniaExcluir", u"Excluir", &TConfiguracaoGlobal::BtSincroniaExcluirClick},
    };
    for (const auto& d : defs) {
        auto* b = new QPushButton(QString::fromUtf16(d.texto), pagina);
        b->setObjectName(QString::fromUtf16(d.nome));
        connect(b, &QPushButton::clicked, this, d.acao);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    v->addLayout(botoes);
}

// Only adds the row and moves to the grid for typing. The explicit save is in
// BtSincroniaSalvarClick.
void TConfiguracaoGlobal::BtSincroniaIncluirClick() {
    if (!registros_.IpSincronia.ativo()) return;
    registros_.IpSincronia.anexa();
    DbgSincronia->setFocus();
}

void TConfiguracaoGlobal::BtSincroniaSalvarClick() {
    Consulta& q = registros_.IpSincronia;
    if (!q.ativo() || q.vazio()) return;
    // The row may be merely displayed, with nothing typed since it was loaded. It is put into edit
    // first so that grava always acts on a row being edited.
    if (!EmEdicao(q)) q.edita();
    // The silent abort ends here because Qt does not support exceptions leaving a slot. Other
    // exception types are not caught. After an abort the focus still returns to the grid, where
    // the row can be corrected.
    try {
        q.grava();
    } catch (const AbortoSilencioso&) {
    }
    DbgSincronia->setFocus();
}

// Deletes the current row after a confirmation that names its ip. Only the answer "SIM" deletes;
// any other result leaves the row alone. With the query closed or empty, the person is told so and
// no question is asked.
void TConfiguracaoGlobal::BtSincroniaExcluirClick() {
    Consulta& q = registros_.IpSincronia;
    if (!q.ativo() || q.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", Não existe nada para excluir, arquivo vazio !!!"), QStringLiteral("Atenção"));
        return;
    }
    if (Mensagem(UsuarioLogado + QStringLiteral(", Deseja excluir replicação para IP [") +
                     q.campo(u"ipservidor").comoTexto() + QStringLiteral("] ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) == QLatin1String("SIM"))
        ApagaRegistro(q);
    DbgSincronia->setFocus();
}
