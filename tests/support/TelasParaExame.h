#pragma once
// The windows the checks that walk every screen open, one list for all of
// them (the 1366×768 check, the screen explorer): every form class of the
// registry (through the entry routine of the menu button that opens it,
// when one does), the three report previews, the NF-e and NFC-e screens with
// their settings panel open, and the registration window on each of its
// tables.
// The areas' screens must be registered first (RegistraTelasDasAreas).

#include <QString>

#include <functional>
#include <vector>

class QWidget;

struct TelaParaExame {
    // "TEstoqueSaida", "TPreImprime.Novo", "TTabelasAdmin.EditarEstado",
    // "TNotaFiscalEletronica.Painel": the class, and after a point what of it.
    QString nome;
    // Makes the window and calls its entry routine, as its menu button would.
    // A window the entry shows modally has been shown (and closed) when this
    // returns; a form of the registry comes back made but not yet shown.  May
    // return nullptr (the window closed itself, or there is none).
    std::function<QWidget*()> abre;
};

std::vector<TelaParaExame> TelasParaExame();
