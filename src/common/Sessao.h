#pragma once
// Routines the session start and the login screen call, and a few screens
// reuse: the scheduled tasks of a sign-in (reservations whose time is over are
// discarded), the start of the assistant and the restart of a timer.
//
// The visible companies are built by MontaEmpresasVisiveis (core/Empresas.h),
// the option switches by CarregaConfigSistema (schema/CarregaConfiguracao.h)
// and the background timers are stopped by DesligaTemporizadores
// (core/Temporizadores.h).

#include <QString>
#include <functional>

class Temporizador;

// Refuses, with its message and the silent abort, to go on while the
// workstation has no number.
void ExigeNumeroCaixa();

// Runs the scheduled tasks; with `mostraAvisos` each step shows its banner.
// Reservations (venda.tipo 'H') whose end date has passed go back to stock
// under a new number of kind "RC" and become type 'J', header and lines, each
// reservation in one transaction; then the reserved quantities are rebuilt.
// Nothing runs while configgeral.DiasReservaCancelar is 0 or less.  False
// when a reservation was left as it was (logged as "Descartar Reserva"); the
// next sign-in tries it again.
[[nodiscard]] bool ExecutaTarefasProgramadas(bool mostraAvisos);

// The organizer's record of a discarded reservation (title, responsible user,
// description); installed by the organizer.  Unset: nothing is recorded.
inline std::function<void(const QString& titulo, const QString& responsavel, const QString& descricao)>
    RegistraAtividadeOrganizadorGancho;

// Starts the assistant after a sign-in when another user is present, the
// machine option "ondrelativo" is on and "nood.ini" is absent from the program
// folder.  The assistant's window is opened through the hook its owner
// installs; unset, only the timers are started.
void IniciaAssistenteOndrel();
inline std::function<void()> AbreAssistenteGancho;
// Set once the assistant's user window exists in this run.
inline bool AssistenteIniciado = false;

// Disables then enables the timer, so that its interval counts again from now.
void ReiniciaTimer(Temporizador& timer);
