// The program's start: the user-interface layer, the global-state form and
// its database start-up, then the main window.  The private MariaDB that the
// start-up may have launched is stopped cleanly on the way out.

#include "common/Mensagem.h"
#include "core/ConexaoBanco.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/ui/AplicacaoZelvar.h"
#include "platform/ui/Apresentador.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>
#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <exception>
#include <memory>

namespace {

// The program's version text: 4.90.000-77 from the file version 4.90.0.77.
QString VersaoTexto() {
    const QStringList partes = QStringLiteral(ZELVAR_VERSION_TEXT).split(QLatin1Char('.'));
    if (partes.size() < 4)
        return QStringLiteral(ZELVAR_VERSION_TEXT);
    return partes[0] + QLatin1Char('.') + partes[1].rightJustified(2, QLatin1Char('0')) + QLatin1Char('.') +
           partes[2].rightJustified(3, QLatin1Char('0')) + QLatin1Char('-') + partes[3];
}

// SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C) end the event loop
// like closing the window, so that the private server still stops cleanly.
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
        QCoreApplication::quit();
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
        std::exit(codigo);
    };
    FormProceda = proceda.get();

    int codigo = 0;
    bool iniciou = false;
    try {
        FormProceda->FormCreate();
        iniciou = true;
    } catch (const AbortoSilencioso&) {
        // The user was told already.
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), QStringLiteral("Erro"), QStringLiteral("ERRO"));
    }

    if (iniciou) {
        QMainWindow janela;
        janela.setWindowTitle(QStringLiteral("Zelvar ") + VersaoTexto());
        auto* centro = new QWidget(&janela);
        auto* layout = new QVBoxLayout(centro);
        auto* titulo = new QLabel(QStringLiteral("Zelvar"), centro);
        QFont fonte = titulo->font();
        fonte.setPointSize(28);
        fonte.setBold(true);
        titulo->setFont(fonte);
        titulo->setAlignment(Qt::AlignCenter);
        auto* versao = new QLabel(QStringLiteral("Versão ") + VersaoTexto(), centro);
        versao->setAlignment(Qt::AlignCenter);
        layout->addStretch();
        layout->addWidget(titulo);
        layout->addWidget(versao);
        layout->addStretch();
        janela.setCentralWidget(centro);
        janela.resize(1024, 700);
        janela.show();
        codigo = app.exec();
    } else {
        codigo = 1;
    }

    FormProceda->FormDestroy();
    FormProceda = nullptr;
    proceda.reset();  // closes the connections before their server goes away
    ParaServidorLocal();
    return codigo;
}
