/*
 * Builds the SMS window and carries one message from the caller to the queue. Executar stores the
 * record keys in destino_, refuses when there is no character limit or usable phone, and otherwise
 * fills the fields and runs the dialog. Each edit of the text refreshes the counter, and BtSiga
 * joins destino_ with the field contents and hands them to EnfileiraSms. Other screens get here
 * through the two registry entries made by RegistraTelasTorpedo, which must run first.
 */
#include "crm/telas/GrTorpedo.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/Formularios.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TGeralTorpedo::TGeralTorpedo(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("GeralTorpedo"));
    setWindowTitle(QStringLiteral("Enviar Torpedo"));
    auto* l = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    // Rows appear in call order, which is why EdQtde is created only after the message box has
    // been added.
    const auto somenteLeitura = [&](const char* nome, const QString& rotulo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        campos->addRow(rotulo, e);
        return e;
    };
    EdDestino = somenteLeitura("EdDestino", QStringLiteral("Destino"));
    EdNome = somenteLeitura("EdNome", QStringLiteral("Nome"));
    EdTelefone = somenteLeitura("EdTelefone", QStringLiteral("Telefone"));
    DbMensagem = new QPlainTextEdit(this);
    DbMensagem->setObjectName(QStringLiteral("DbMensagem"));
    DbMensagem->setStyleSheet(QStringLiteral("QPlainTextEdit:focus { background: #FFFFE0; }"));
    campos->addRow(QStringLiteral("Mensagem"), DbMensagem);
    EdQtde = somenteLeitura("EdQtde", QStringLiteral("Qtde letras"));
    l->addLayout(campos);
    auto* assinatura = new QHBoxLayout;
    assinatura->addWidget(new QLabel(QStringLiteral("  Assinatura do torpedo =>"), this));
    // The signature is read here once, while the counter reads the global again at each change.
    LbAssinaturaTorpedo = new QLabel(QStringLiteral(" :") + AssinaturaTorpedo, this);
    LbAssinaturaTorpedo->setObjectName(QStringLiteral("LbAssinaturaTorpedo"));
    assinatura->addWidget(LbAssinaturaTorpedo, 1);
    l->addLayout(assinatura);
    auto* nota = new QLabel(
        QStringLiteral("Atenção: para que o sms seja enviado deve ter sido configurado no servidor o modem conectado ao \n"
                       "chip da operadora. Também tenha certeza do tamanho da mensagem em caracteres para não deixar \n"
                       "de ser SMS e passar para MMS que tem tarifas destintas."),
        this);
    nota->setStyleSheet(QStringLiteral("color: #800000;"));
    nota->setWordWrap(true);
    l->addWidget(nota);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtSiga = new QPushButton(QStringLiteral("Executar"), this);
    BtSiga->setObjectName(QStringLiteral("BtSiga"));
    BtSaida = new QPushButton(QStringLiteral("Saída ( esc )"), this);
    BtSaida->setObjectName(QStringLiteral("BtSaida"));
    botoes->addWidget(BtSiga);
    botoes->addWidget(BtSaida);
    l->addLayout(botoes);
    connect(DbMensagem, &QPlainTextEdit::textChanged, this, &TGeralTorpedo::DbMensagemChange);
    connect(BtSiga, &QPushButton::clicked, this, &TGeralTorpedo::BtSigaClick);
    connect(BtSaida, &QPushButton::clicked, this, &QDialog::reject);
    AjustaForm(this);
}

bool TGeralTorpedo::Executar(const QString& tabelaOrigem, const QString& campoOrigem, const QString& assunto,
                             const QString& telefone, const QString& origem, const QString& campoDestino,
                             const QString& chaveDestino, const QString& tabelaDestino, const QString& nomeDestino,
                             const QString& chaveOrigem, bool modal) {
    // The initialiser is positional and its order differs from the parameters: chaveOrigem arrives
    // last but goes third, after campoOrigem.
    destino_ = {tabelaOrigem, campoOrigem, chaveOrigem, tabelaDestino, campoDestino, chaveDestino, QString(), assunto,
                QString()};
    EdDestino->setText(PrimeiraMaiuscula(origem));
    if (MaximoCaracteresSms() <= 0) {
        Mensagem(UsuarioLogado + QStringLiteral(", você não configurou a quantidade ") +
                     QStringLiteral("de caracteres que pode ter na mensagem, entre na configuração e defina  !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        // On a window not yet shown, close() still matters: instances from the registry carry
        // WA_DeleteOnClose and are disposed of this way.
        close();
        return false;
    }
    const QString celular = CelularSms(telefone);
    if (celular.isEmpty()) {
        close();
        return false;
    }
    EdTelefone->setText(celular);
    EdNome->setText(PrimeiraMaiuscula(nomeDestino));
    DbMensagemChange();
    adjustSize();
    // With WA_DeleteOnClose set, exec() deletes the dialog before it returns, so no member may be
    // touched after this line. The true that follows means the checks passed, not that a message
    // was queued.
    if (modal) exec();
    return true;
}

void TGeralTorpedo::DbMensagemChange() {
    EdQtde->setText(QString::number(RestanteSms(MaximoCaracteresSms(), AssinaturaTorpedo, DbMensagem->toPlainText())));
}

void TGeralTorpedo::BtSigaClick() {
    // Working on a copy leaves destino_ as Executar set it, so a failed attempt can be repeated.
    DestinoSms d = destino_;
    d.origem = EdDestino->text();
    d.nomeDestino = EdNome->text();
    // When EnfileiraSms answers false the window stays open with the text intact.
    if (EnfileiraSms(d, EdTelefone->text(), DbMensagem->toPlainText())) accept();
}

void RegistraTelasTorpedo() {
    RegistraFormulario(QStringLiteral("TGeralTorpedo"), [] {
        auto* f = new TGeralTorpedo;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    // Arguments are matched by position, 3 being the phone and 9 chaveOrigem. QStringList::value
    // gives an empty string for a missing index, so a short list does not crash. The result of
    // Executar is dropped.
    RegistraEntrada(QStringLiteral("TGeralTorpedo"), QStringLiteral("Executar"), [](QWidget* w, const PedidoEntrada& p) {
        auto* f = dynamic_cast<TGeralTorpedo*>(w);
        if (!f) return;
        const QStringList& a = p.argumentos;
        f->Executar(a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5), a.value(6), a.value(7),
                    a.value(8), a.value(9));
    });
}
