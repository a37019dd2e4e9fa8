/*
 * Builds and runs a modal question about the emission mode a note goes out in. The constructor
 * turns each mode of the list into a radio button, adds the reason field and the answer buttons,
 * and ties them so that the contingency button works only with a mode picked and a long enough
 * reason. Both accepting buttons store the answer in escolhida_ before closing the dialog;
 * refusing leaves it at -1. EscolheContingenciaNfe shows the dialog, then hands back the stored
 * mode and, for a contingency, the reason.
 */
#include "fiscal/telas/NFCeEscolhaContingencia.h"

#include "fiscal/ConfiguracaoFiscal.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The layout's justification of a contingency takes 15 to 256 characters.
constexpr int MotivoMinimo = 15;
constexpr int MotivoMaximo = 256;

// A mode that is neither an SVC one nor 4 gives an empty text, and the constructor then adds no
// label under its button.
QString Explicacao(int forma) {
    if (fiscal::FormaSvc(forma))
        return QStringLiteral("A nota vai ao serviço virtual de contingência que atende o seu estado e é autorizada na hora; "
                              "o DANFE sai em papel comum.");
    if (forma == 4)
        return QStringLiteral("A nota é gerada e assinada agora, sem autorização: o DANFE é impresso em formulário de "
                              "segurança (FS-DA) e a nota é transmitida depois, pelo botão Contingência, quando a SEFAZ "
                              "voltar a responder.");
    return QString();
}

}  // namespace

TEscolhaContingencia::TEscolhaContingencia(const QString& pergunta, const QList<int>& formas, int formaPropria,
                                           const QString& motivo, QWidget* pai)
    : QDialog(pai), formas_(formas) {
    setObjectName(QStringLiteral("EscolhaContingencia"));
    setWindowTitle(QStringLiteral("Responda-me"));
    setModal(true);
    auto* l = new QVBoxLayout(this);
    LbPergunta = new QLabel(pergunta, this);
    LbPergunta->setObjectName(QStringLiteral("LbPergunta"));
    LbPergunta->setWordWrap(true);
    LbPergunta->setStyleSheet(QStringLiteral("font-weight: bold;"));
    l->addWidget(LbPergunta);
    auto* grupo = new QButtonGroup(this);
    for (int f : formas) {
        auto* r = new QRadioButton(fiscal::NomeFormaEmissao(f), this);
        r->setObjectName(QStringLiteral("RdForma%1").arg(f));
        grupo->addButton(r);
        RdFormas << r;
        l->addWidget(r);
        const QString texto = Explicacao(f);
        if (!texto.isEmpty()) {
            auto* e = new QLabel(texto, this);
            e->setWordWrap(true);
            e->setContentsMargins(24, 0, 0, 6);
            l->addWidget(e);
        }
    }
    // Checked before the group is connected, so this change reaches no handler; the confere() call
    // near the end sets the first state of BtEmitir.
    if (!RdFormas.isEmpty()) RdFormas.first()->setChecked(true);
    auto* rotulo = new QLabel(QStringLiteral("Motivo da contingência (de %1 a %2 caracteres, vai na nota):")
                                  .arg(MotivoMinimo)
                                  .arg(MotivoMaximo),
                              this);
    l->addWidget(rotulo);
    EdtMotivo = new QLineEdit(motivo, this);
    EdtMotivo->setObjectName(QStringLiteral("EdtMotivo"));
    EdtMotivo->setMaxLength(MotivoMaximo);
    rotulo->setBuddy(EdtMotivo);
    l->addWidget(EdtMotivo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtEmitir = new QPushButton(QStringLiteral("Emitir em contingência"), this);
    BtEmitir->setObjectName(QStringLiteral("BtEmitir"));
    BtEmitir->setDefault(true);
    botoes->addWidget(BtEmitir);
    // With a negative formaPropria the button is not created and BtEnviarNormal stays null, so
    // test the pointer before using it.
    if (formaPropria >= 0) {
        // The status query is only a question: the authorisation itself may
        // still answer, and a note it does not take waits as pending.
        BtEnviarNormal = new QPushButton(QStringLiteral("Enviar assim mesmo (") + fiscal::NomeFormaEmissao(formaPropria) + u')',
                                         this);
        BtEnviarNormal->setObjectName(QStringLiteral("BtEnviarNormal"));
        BtEnviarNormal->setToolTip(QStringLiteral("Envia a nota na forma de emissão dela, sem contingência: se a SEFAZ não "
                                                  "a receber, a nota fica pendente de autorização e é consultada depois."));
        botoes->addWidget(BtEnviarNormal);
        // This answer ignores both the radio buttons and the length of the reason, which matter
        // only to a contingency.
        connect(BtEnviarNormal, &QPushButton::clicked, this, [this, formaPropria] {
            escolhida_ = formaPropria;
            accept();
        });
    }
    BtNaoEmitir = new QPushButton(QStringLiteral("Não emitir agora"), this);
    BtNaoEmitir->setObjectName(QStringLiteral("BtNaoEmitir"));
    botoes->addWidget(BtNaoEmitir);
    l->addLayout(botoes);
    // The trimmed length counts, because motivo() returns trimmed text: "falha na SEFAZ" has 14
    // characters and keeps the button off however many spaces surround it, while one more letter
    // turns it on.
    const auto confere = [this] {
        BtEmitir->setEnabled(forma() >= 0 && EdtMotivo->text().trimmed().size() >= MotivoMinimo);
    };
    connect(EdtMotivo, &QLineEdit::textChanged, this, confere);
    connect(grupo, &QButtonGroup::buttonToggled, this, confere);
    connect(BtEmitir, &QPushButton::clicked, this, [this] {
        escolhida_ = forma();
        accept();
    });
    connect(BtNaoEmitir, &QPushButton::clicked, this, &QDialog::reject);
    confere();
    resize(620, sizeHint().height());
    if (!RdFormas.isEmpty()) RdFormas.first()->setFocus();
}

int TEscolhaContingencia::forma() const {
    // RdFormas and formas_ are filled in the same order, so the index of the checked button finds
    // its mode: with formas {4, 6} the second button gives 6. With no button checked the answer is
    // -1.
    for (int i = 0; i < RdFormas.size(); ++i)
        if (RdFormas[i]->isChecked()) return formas_.value(i, -1);
    return -1;
}

QString TEscolhaContingencia::motivo() const { return EdtMotivo->text().trimmed(); }

int EscolheContingenciaNfe(QWidget* pai, const QString& pergunta, const QList<int>& formas, int formaPropria,
                           QString& motivo) {
    TEscolhaContingencia dialogo(pergunta, formas, formaPropria, motivo, pai);
    if (dialogo.exec() != QDialog::Accepted) return -1;
    // A note sent in its own mode carries no contingency reason, so the caller's text stays as it
    // was, just as when the dialog is refused.
    if (dialogo.escolhida() != formaPropria) motivo = dialogo.motivo();
    return dialogo.escolhida();
}
