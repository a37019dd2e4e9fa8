#include "schema/Esquemas.h"

void RegistraEsquemas() {
    RegistraEsquemaMaquina();
}
