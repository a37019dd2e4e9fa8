#pragma once
// The screen explorer: a person at one window, played from a seed.
//
// The window is opened as its menu would open it and gets a number of
// sequences of what a person does there: keys (Tab, Shift+Tab, Enter,
// Escape, Insert, Delete, F2 to F12, the Alt+letters the window shows,
// letters, digits, a long text), clicks on the visible enabled buttons,
// tabs, grid cells and pick lists, a double click on a grid row.  Every
// key and click goes through the display's input path (Qt's test library
// on the window), so shortcuts, modality and the focus a click gives behave
// as on a desktop.  A window that opens modally gets its share of the same
// sequence from inside its own loop, and is left again before the sequence
// goes on.  Messages and questions are answered by a responder that
// alternates the default answer (Enter) and the escape one.
//
// What fails a window (the rule's name, as the exceptions file writes it):
//   queda                 the process crashed or aborted
//   travou                the window did not finish in its time
//   mensagem-sem-fim      the same message a fourth time with no other
//                         action of the person in between
//   sem-saida             a window that neither its own exit button, nor
//                         Escape, nor closing it leaves
//   modal-fora            a modal window wholly or partly off the display
//   progresso-sobre-pergunta  a progress window over an open question
//   aviso-qt              Qt's warning of a view or editor used wrongly, or
//                         of a connection to a signal that does not exist
//   erro-servidor         a server error told while the window opens
//   excecao               an exception that escaped an event handler
//   mensagem-em-transacao a message shown inside a database transaction
//
// Each window is walked in a child process of its own, so that a crash
// names its window; the child writes every action to a journal as it goes,
// and the parent reads the last ones back whatever became of the child.

#include "support/TelasParaExame.h"

#include <QList>
#include <qnamespace.h>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWindow;

namespace explorador {

struct Falha {
    QString regra;
    QString detalhe;
    // How many of the window's actions came before it (-1: after them all).
    int posicao = -1;
};

struct Opcoes {
    std::uint64_t semente = 0;
    int sequencias = 8;
    int acoesPorSequencia = 30;
    // A walk that takes longer is killed and fails as "travou".  A window
    // whose own work is long (a whole backup of the shop for each Siga)
    // needs minutes of a machine that runs the other test programs beside
    // it; a window that waits for nothing never ends at all.
    int limiteSegundos = 180;
};

// What became of one window.
struct Desfecho {
    QString tela;
    QList<Falha> falhas;
    QStringList acoes;  // everything done, in order (messages shown included)
    QStringList notas;  // what is worth telling but fails nothing
    QStringList pilha;  // the child's frames when a signal ended it
    int sequencias = 0;
    int jogadas = 0;  // the person's actions played
    bool abriu = false;
    double segundos = 0;
};

// The seed of one window's walk: the run's seed and the window's name.
std::uint64_t SementeDaTela(std::uint64_t semente, const QString& tela);

// Walks the window in a child process.  `preparaFilho` runs in the child
// first (its own database links, its own folder); `antes` and `depois` in
// the parent around the child (links let go before it, taken again after).
Desfecho ExploraEmFilho(const TelaParaExame& tela, const Opcoes& opcoes, const std::function<void()>& antes,
                        const std::function<void()>& preparaFilho, const std::function<void()>& depois);

// The failure as a person reads it: the window, the rule, the seed to play
// it again, the last 20 actions before it and, for a crash, the frames the
// child was in.
QString DescreveFalha(const Desfecho& d, const Falha& f, std::uint64_t sementeDaCorrida);

// A key as a person presses it, on the window: the modifiers' presses, the
// key, and the releases, each sent only while the window is still alive.
void TeclaNaJanelaViva(QWindow* janela, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier,
                       const QString& texto = QString());

// Whether a crashed child tells its frames (not in the sanitizers' builds,
// whose own report stands in for them).
bool PilhaNasQuedas();

// Whether a message's text is the database server's own error.
bool ErroDoServidor(const QString& texto);

}  // namespace explorador
