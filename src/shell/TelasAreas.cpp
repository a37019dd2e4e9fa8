#include "shell/TelasAreas.h"

#include "core/ClientesPotenciais.h"
#include "finance/telas/CprArq.h"
#include "printing/telas/Visualizadores.h"
#include "registry/telas/CadVend.h"
#include "shell/Menu.h"

void RegistraTelasDasAreas() {
    // Menu targets whose area has no screens yet still open their stand-in.
    // An area's screens add their RegistraTelas<Area>() call here.
    RegistraTelasFinanceiro();
    RegistraTelasImpressao();
    RegistraTelasCadastroUsuarios();
    RegistraAcaoMenu(QStringLiteral("GeraAvisosOrganizador"), [] { GeraAvisosOrganizador(); });
}
