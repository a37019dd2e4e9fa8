/*
 * Builds the foot with the two buttons for a run-once dialog and runs such a dialog's action under
 * the wait cursor, turning a silent abort into a plain false.
 */
#include "movement/telas/BotoesSiga.h"

#include "platform/sys/Apresentador.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

BotoesSiga CriaBotoesSiga(QDialog* dialogo, QBoxLayout* raiz, const QString& nomeSiga, const QString& dicaSiga,
                          const QString& nomeSaida) {
    BotoesSiga b;
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    b.siga = new QPushButton(QStringLiteral("&Siga"), dialogo);
    b.siga->setObjectName(nomeSiga);
    b.siga->setToolTip(dicaSiga);
    b.saida = new QPushButton(QStringLiteral("Sair"), dialogo);
    b.saida->setObjectName(nomeSaida);
    b.saida->setToolTip(QStringLiteral("Saída"));
    linha->addWidget(b.siga);
    linha->addWidget(b.saida);
    raiz->addLayout(linha);
    // The buttons are children of the dialog and are destroyed with it, so the returned pointers
    // must not outlive it.
    QObject::connect(b.saida, &QPushButton::clicked, dialogo, &QDialog::close);
    return b;
}

bool ExecutaAguardando(const std::function<bool()>& acao) {
    // The cursor comes back however the action ends, an error included.
    struct Ampulheta {
        Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Ampulheta() { QApplication::restoreOverrideCursor(); }
    } ampulheta;
    try {
        return acao();
    } catch (const AbortoSilencioso&) {
        // Only AbortoSilencioso is caught; other exceptions travel on to the caller, after the
        // cursor has been restored.
        return false;
    }
}
