#pragma once
// Files that must not outlive the process: option files with a password, a
// dump with the users' password codes.  Their owners remove them when done;
// the registry covers the exits that skip destructors (the end at once after
// SIGTERM, std::_Exit), whose path calls RemoveArquivosDaSaida.

#include <QString>

void RemoveNaSaida(const QString& caminho);
// The owner removed the file itself.
void EsqueceRemocaoNaSaida(const QString& caminho);
// Removes every registered file that still exists and empties the registry.
void RemoveArquivosDaSaida();
