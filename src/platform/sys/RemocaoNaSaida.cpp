/*
 * Keeps a process-wide list of paths to delete at exit. Owners add a path and withdraw it after
 * their own removal; RemoveArquivosDaSaida deletes whatever is left. One mutex guards every
 * access.
 */
#include "platform/sys/RemocaoNaSaida.h"

#include <QFile>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Created on first use, so registration works even during the start-up of other static objects.
std::mutex& Trava() {
    static std::mutex m;
    return m;
}

// Encoded once when registered: the removal at the exit allocates nothing.
std::vector<std::string>& Registrados() {
    static std::vector<std::string> r;
    return r;
}

} // namespace

void RemoveNaSaida(const QString& caminho) {
    if (caminho.isEmpty()) return;
    const std::string c = QFile::encodeName(caminho).toStdString();
    std::lock_guard<std::mutex> g(Trava());
    auto& r = Registrados();
    // A path is held once however often it is registered, so one withdrawal is enough.
    if (std::find(r.begin(), r.end(), c) == r.end()) r.push_back(c);
}

void EsqueceRemocaoNaSaida(const QString& caminho) {
    const std::string c = QFile::encodeName(caminho).toStdString();
    std::lock_guard<std::mutex> g(Trava());
    auto& r = Registrados();
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}

void RemoveArquivosDaSaida() {
    std::lock_guard<std::mutex> g(Trava());
    // The result is ignored: a file already gone is no error, and one failure does not stop the
    // rest.
    for (const std::string& c : Registrados()) ::unlink(c.c_str());
    Registrados().clear();
}
