/*
 * Runs the registration functions of the schema areas in a fixed order; DataModuleCreate gets here
 * through RegistroTabelas before it asks for a declaration by key, such as maquinarede.
 */
#include "schema/Esquemas.h"

void RegistraEsquemas() {
    RegistraEsquemaMaquina();
    RegistraEsquemaUsuarios();
    RegistraEsquemaConfiguracao();
    RegistraEsquemaModulos();
    RegistraEsquemaReplicacao();
    RegistraEsquemaMovimento(); RegistraEsquemaProdutos(); RegistraEsquemaGrades(); RegistraEsquemaFinanceiro(); RegistraEsquemaClientes();
    RegistraEsquemaFiscal(); RegistraEsquemaTransporte(); RegistraEsquemaSped(); RegistraEsquemaTemporarias();
    RegistraEsquemaOrganizador(); RegistraEsquemaProjetos(); RegistraEsquemaProducao(); RegistraEsquemaEnderecos();
    RegistraEsquemaMarketing();
}
