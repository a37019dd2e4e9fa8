#include "schema/Esquemas.h"

void RegistraEsquemas() {
    RegistraEsquemaMaquina();
    RegistraEsquemaUsuarios();
    RegistraEsquemaConfiguracao();
    RegistraEsquemaModulos();
    RegistraEsquemaMovimento(); RegistraEsquemaProdutos(); RegistraEsquemaGrades(); RegistraEsquemaFinanceiro(); RegistraEsquemaClientes();
}
