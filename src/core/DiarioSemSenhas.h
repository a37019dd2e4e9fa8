#pragma once

// While one of these lives, GravaAlteracoes writes a row's changed password
// columns in a statement of their own that stays out of the replication
// journal: the settings editor's secrets must not travel to the peers in the
// journal's clear text. The other columns of the change are journaled as usual.
class DiarioSemSenhas {
public:
    DiarioSemSenhas();
    ~DiarioSemSenhas();
    DiarioSemSenhas(const DiarioSemSenhas&) = delete;
    DiarioSemSenhas& operator=(const DiarioSemSenhas&) = delete;
    static bool ativo();
};
