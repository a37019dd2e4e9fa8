#include "schema/Esquemas.h"

void RegistraEsquemas() {
    RegistraEsquemaMaquina();
    RegistraEsquemaUsuarios();
    RegistraEsquemaConfiguracao();
    RegistraEsquemaModulos();
    RegistraEsquemaReplicacao();
    RegistraEsquemaMovimento(); RegistraEsquemaProdutos(); RegistraEsquemaGrades(); RegistraEsquemaFinanceiro(); RegistraEsquemaClientes();
    RegistraEsquemaFiscal(); RegistraEsquemaTransporte(); RegistraEsquemaSped(); RegistraEsquemaTemporarias();
    RegistraEsquemaServico();
    RegistraEsquemaRestaurante(); RegistraEsquemaCombustivel(); RegistraEsquemaSindicato(); RegistraEsquemaPet();
    RegistraEsquemaOdonto(); RegistraEsquemaSetores();
    RegistraEsquemaOrganizador(); RegistraEsquemaProjetos(); RegistraEsquemaProducao(); RegistraEsquemaEnderecos();
    RegistraEsquemaMarketing();
}
