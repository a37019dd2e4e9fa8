#pragma once
// What the movement's small run-once dialogs (conversion, cancellation,
// transfer) share: the "&Siga" and "Sair" at the right of their foot, and
// their action run under the busy cursor.
#include <QString>

#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;

struct BotoesSiga {
    QPushButton* siga = nullptr;
    QPushButton* saida = nullptr;
};
// "Sair" (hint "Saída") closes the dialog; the caller connects "&Siga".
BotoesSiga CriaBotoesSiga(QDialog* dialogo, QBoxLayout* raiz, const QString& nomeSiga, const QString& dicaSiga,
                          const QString& nomeSaida);

// The action's answer, run under the busy cursor; a refusal that has told
// the user why counts as not done.
bool ExecutaAguardando(const std::function<bool()>& acao);
