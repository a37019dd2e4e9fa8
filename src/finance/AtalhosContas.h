#pragma once
// The finance entries screen's Alt+letter keys as data: which button a key
// runs in each state of the screen.  The screen runs the button only while
// it is visible and (unless the row says otherwise) enabled; Alt with Shift
// or Ctrl is no shortcut.

#include <QString>
#include <Qt>

namespace AtalhosContas {

enum class Painel { Nenhum, Distribuir, Filtro };

struct Atalho {
    QString botao;              // the button's object name; empty: no shortcut
    bool exigeHabilitado = true;
};

Atalho BotaoDoAtalho(int tecla, Qt::KeyboardModifiers modificadores, Painel painel);

}  // namespace AtalhosContas
