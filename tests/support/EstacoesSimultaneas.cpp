/*
 * Runs one piece of work on several connections in parallel threads. A station that fails to
 * connect gets no thread, and its error text is its result.
 */
#include "support/EstacoesSimultaneas.h"

#include "platform/db/Conexao.h"
#include "support/AmbienteBanco.h"

#include <memory>
#include <thread>

std::vector<QString> EstacoesSimultaneas(const QString& banco, int estacoes,
                                         const std::function<QString(Conexao& conexao, int estacao)>& trabalho) {
    // Connections are opened before any thread starts, so that every station
    // is ready when the race begins.
    std::vector<std::unique_ptr<Conexao>> conexoes;
    // Sized before the threads start: each thread writes only its own element and the vector does
    // not move, so no lock is needed. The lambda copies i for the same reason, as the loop goes on
    // changing it.
    std::vector<QString> resultados(estacoes);
    for (int i = 0; i < estacoes; ++i) {
        conexoes.push_back(std::make_unique<Conexao>());
        ApontaServidorTeste(*conexoes.back(), banco);
        if (!conexoes.back()->conecta())
            resultados[i] = QStringLiteral("sem conexão: ") + conexoes.back()->erro().mensagem;
    }
    std::vector<std::thread> fios;
    for (int i = 0; i < estacoes; ++i)
        if (resultados[i].isEmpty()) fios.emplace_back([&, i] { resultados[i] = trabalho(*conexoes[i], i); });
    for (auto& f : fios) f.join();
    return resultados;
}
