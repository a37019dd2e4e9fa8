#pragma once
// The program's start-up sequence: the splash with its gauge, the program-wide
// forms in their fixed order (the main window first), the folder guard, the
// identity of the running module and the data module.  Everything after it
// (version check, login, module list) is driven by the main window's events.
//
//     AplicacaoZelvar app(argc, argv);
//     int codigo = 0;
//     if (PreparaInicio(&codigo)) codigo = app.exec();
//     EncerraInicio();

#include <QString>
#include <QStringList>
#include <functional>

// The product's name in titles, and the word a program folder must not hold:
// the product's own name (an installation is never run from a copy of the
// maker's distribution folder, which carries it).
inline const QString TituloAplicacao = QStringLiteral("Tobrix ERP");
inline const QString PalavraPastaProibida = QStringLiteral("tobrix");

QString TituloSplash(const QString& versao);
QString TituloMenuPrincipal(const QString& versao);
// Whether the program folder holds the forbidden word (any letter case).
bool PastaProibida(const QString& pasta);

// The identity of the running module, fixed at start-up.
struct IdentidadeModulo {
    QString FamiliaNome;               // "Erp": the family name of the login caption
    QString SistemaAtivo;              // "Erp": the active business system (screens may change it)
    QString NomeVariavelVersaoConfig;  // "VersaoZelvarErp"
    QString NomeVariavelVersaoRede;    // "VersaoRedeZelvarErp"
};
IdentidadeModulo& ModuloAtivo();

// The crash marker: "<module name in lower case without blanks>.txt" in the
// program folder, present while a user is signed in.
QString ArquivoMarcadorQueda();
void ApagaMarcadorQueda();
// Stops the background timers (the close handler of a failed version check).
void DesligaTemporizadoresInicio();

// What the other subsystems plug into the sequence; an empty one is skipped.
struct GanchosInicio {
    std::function<void()> criaVariaveis;     // the global-variables form
    std::function<void()> criaAcessoModulo;  // the document opener
    std::function<void()> criaGenericoDb;    // the data module (default: CriaGenericoDb)
    std::function<void()> desligaTemporizadores;
};
GanchosInicio& Ganchos();

// The names of the forms in the order the last start-up created them.
const QStringList& OrdemCriacaoInicio();

// The base's services that need the program around them: the help (F1 of the
// login, "Como funciona ?") and the update site's checks (the internet test,
// a file on the update site).  Run by PreparaInicio.
void InstalaServicosPrograma();

// Runs the sequence up to the event loop.  False when the program must end
// now, with the exit code in *codigo (0 after the folder guard's message).
bool PreparaInicio(int* codigo);
// Frees what the start-up created (main window, splash, data module).
void EncerraInicio();
