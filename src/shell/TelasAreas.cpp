#include "shell/TelasAreas.h"

#include "printing/telas/Visualizadores.h"

void RegistraTelasDasAreas() {
    // An area's screens add their RegistraTelas<Area>() call here.
    RegistraTelasImpressao();
}
