// The program's start: the user-interface layer, then the start-up sequence
// (splash, main window, the global-state form and its database start-up, the
// data module) and the event loop.  The private MariaDB that the
// start-up may have launched is stopped cleanly on the way out.

#include "core/Mensagem.h"
#include "core/ConexaoBanco.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/ui/AplicacaoZelvar.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Memoria.h"
#include "shell/EscolherMaquina.h"
#include "shell/Inicio.h"

#include "common/CargaServidor.h"
#include "core/RegistroLog.h"
#include "platform/sys/RemocaoNaSaida.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <exception>
#include <memory>

namespace {

// SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C) end the program the way
// its own "end at once" does: crash marker removed, private server stopped
// cleanly.  Quitting the event loop is not enough: a modal window (the
// machine chooser, a question) runs a loop of its own and would keep the
// program, and its server, alive.
int sinalPipe[2] = {-1, -1};

void AoSinal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(sinalPipe[1], &c, 1);
}

void EncerraNosSinais() {
    if (::pipe(sinalPipe) != 0)
        return;
    auto* aviso = new QSocketNotifier(sinalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(aviso, &QSocketNotifier::activated, qApp, [] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(sinalPipe[0], &c, 1);
        EncerraProcesso(0);
    });
    struct sigaction acao {};
    acao.sa_handler = AoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    AjustaAlocadorMemoria();
    AplicacaoZelvar app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zelvar"));
    EncerraNosSinais();

    auto proceda = std::make_unique<TFormProceda>();
    // Ending the program from inside a routine (a workstation without its
    // server, a saved set-up) still removes the crash marker and stops the
    // private server cleanly.
    EncerraProcessoGancho = [](int codigo) {
        if (FormProceda) FormProceda->FormDestroy();
        ParaServidorLocal();
        // Destructors do not run below: files holding passwords go now.
        RemoveArquivosDaSaida();
        // At once, as asked: this may run inside a modal window's loop, where
        // tearing down static objects under live widgets corrupts the heap.
        std::fflush(nullptr);
        std::_Exit(codigo);
    };
    FormProceda = proceda.get();
    // A load killed halfway by an earlier run left its dump and passwords.
    LimpaRestosCargaServidor();

    // The start-up sequence: splash, main window, global state and its
    // database start-up, folder guard, data module; then the event loop.
    int codigo = 0;
    bool iniciou = false;
    // A workstation without a number gets the chooser during the start-up.
    InstalaEscolhaMaquina();
    try {
        iniciou = PreparaInicio(&codigo);
    } catch (const AbortoSilencioso&) {
        codigo = 1;  // the user was told already
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), QStringLiteral("Erro"), QStringLiteral("ERRO"));
        codigo = 1;
    }
    if (iniciou) codigo = app.exec();

    EncerraInicio();
    FormProceda->FormDestroy();
    FormProceda = nullptr;
    proceda.reset();  // closes the connections before their server goes away
    ParaServidorLocal();
    RemoveArquivosDaSaida();
    return codigo;
}
