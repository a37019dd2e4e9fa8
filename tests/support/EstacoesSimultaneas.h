#pragma once
// Several workstations at the same moment: each on its own connection to
// the test database, each in a thread of its own, all started together.

#include <QString>

#include <functional>
#include <vector>

class Conexao;

// Runs `trabalho(conexao, estacao)` for estacao 0 … estacoes-1 at once and
// waits for all.  What each station's work returns (empty when it completed,
// else what stopped it) comes back in station order; a station whose
// connection could not be opened says so.
std::vector<QString> EstacoesSimultaneas(const QString& banco, int estacoes,
                                         const std::function<QString(Conexao& conexao, int estacao)>& trabalho);
