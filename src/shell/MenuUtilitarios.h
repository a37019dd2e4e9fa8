#pragma once
// The utilities menu (TFrameMenuUtil: configuration, database location, users
// and rights, archiving, activity log, backup, SQL console, text import,
// replication journal and load, branch exchange, system messages and five
// buttons that start a program chosen per workstation) and the reports menu
// (TFrameMenuRelato: charts, income statement, and the family's separate
// report, SPED and Sintegra programs, which this platform does not have).

#include "shell/FramesMenu.h"

#include <functional>

DefinicaoMenu DefinicaoMenuUtil();
DefinicaoMenu DefinicaoMenuRelato();

// The user-defined buttons: the hint and the command of button i (1..5) from
// the first row of the workstation's configuration table; a button without a
// hint is offered for configuration.
struct BotaoUsuario {
    QString dica;
    QString legenda;
    QString comando;
};
QList<BotaoUsuario> LeBotoesUsuario();
inline const QString DicaBotaoSemConfiguracao =
    QStringLiteral("defina na configuração a imagem e o programa a ser executado por esse botão...");

// Starts a stored command line: the program and its arguments split as a
// command line is (quotes group, no shell runs it, so nothing in it is
// interpreted), without waiting.  False when empty or when it did not start.
bool IniciaComandoUsuario(const QString& comando);

// The access test of the load: the peer of `ipsincronia` answers with a row
// of `cliente`.  Replaceable for tests.
inline std::function<bool(QString* ipServidor)> TestaAcessoReplicacaoGancho;
