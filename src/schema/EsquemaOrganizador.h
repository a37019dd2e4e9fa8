#pragma once
// The activity organizer: activities (`atendcli`, concluded in `concluid`)
// with one progress row per participant (`andamat`, `andamhs`) and their
// attachments; activity types, sectors, subjects, priorities, situations and
// classifications; procedures, the chat and reminders, meeting minutes, the
// help-desk tables, tips and proverbs.  All in the shared database but the
// organizer's statistics, running tasks and procedure tree (`velocidade`,
// `icexecutando`, `tree`), which are scratch tables.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesOrganizador();
