#pragma once
// The program's application object.  Every event goes through notify, which is
// where the silent abort ends: a handler that stopped after a refusal leaves
// no trace.  Any other exception that escapes a handler is reported to the
// user and logged instead of ending the program.

#include <QApplication>
#include <QString>
#include <functional>

// Runs one delivery: swallows AbortoSilencioso, turns any other exception into
// an error message (and a call of the error recorder); returns the delivery's
// result, or true when it was stopped.
bool EntregaProtegida(const std::function<bool()>& entrega);

// Where unexpected exceptions are recorded (the program points it at the
// activity log at start-up).  Empty: only the message and stderr.
void DefineRegistroErro(std::function<void(const QString& detalhe)> registro);

// A screen may handle the unexpected errors itself while it lives: the last
// handler installed receives the error's class name and text instead of the
// default message (the recorder above still runs).  Removing it gives the
// handling back to the one installed before it, or to the default.
using TratadorErro = std::function<void(const QString& classe, const QString& texto)>;
int InstalaTratadorErro(TratadorErro tratador);
void RemoveTratadorErro(int identificador);

// Loads Qt's own Brazilian Portuguese texts (the file, colour and print
// dialogs, the standard buttons, the edits' context menus) from Qt's
// translations folder and installs them; false when the file is missing
// (the package qt6-translations-l10n).  The application object calls it.
bool InstalaTraducoesQt();
// Takes them out again (a test that wants Qt's own texts back).
void RemoveTraducoesQt();

class AplicacaoZelvar : public QApplication {
    Q_OBJECT
public:
    AplicacaoZelvar(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};
