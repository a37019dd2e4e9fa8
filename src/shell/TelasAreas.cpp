#include "shell/TelasAreas.h"

#include "core/ClientesPotenciais.h"
#include "finance/telas/CprArq.h"
#include "printing/telas/Visualizadores.h"
#include "products/telas/UnidadeRelacionadaTela.h"
#include "shell/Menu.h"

void RegistraTelasDasAreas() {
    // Menu targets whose area has no screens yet still open their stand-in.
    // An area's screens add their RegistraTelas<Area>() call here.
    RegistraTelasFinanceiro();
    RegistraTelasImpressao();
    RegistraTelasProdutos();
    RegistraAcaoMenu(QStringLiteral("GeraAvisosOrganizador"), [] { GeraAvisosOrganizador(); });
}
