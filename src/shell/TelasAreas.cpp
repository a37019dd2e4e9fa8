#include "shell/TelasAreas.h"

#include "core/ClientesPotenciais.h"
#include "finance/telas/CprArq.h"
#include "fiscal/telas/NFCe.h"
#include "movement/telas/EstMov.h"
#include "movement/telas/PagamentoVenda.h"
#include "printing/telas/ReciboNovo.h"
#include "printing/telas/Visualizadores.h"
#include "registry/telas/CadVend.h"
#include "registry/telas/TabelasAdmin.h"
#include "products/telas/UnidadeRelacionadaTela.h"
#include "shell/Menu.h"

void RegistraTelasDasAreas() {
    // Menu targets whose area has no screens yet still open their stand-in.
    // An area's screens add their RegistraTelas<Area>() call here.
    RegistraTelasFinanceiro();
    RegistraTelasFiscal();
    RegistraTelasImpressao();
    RegistraTelasMovimento();
    RegistraTelasPagamento();
    RegistraTelasRecibos();
    RegistraTelasCadastroUsuarios();
    RegistraTelasTabelas();
    RegistraTelasProdutos();
    RegistraAcaoMenu(QStringLiteral("GeraAvisosOrganizador"), [] { GeraAvisosOrganizador(); });
}
