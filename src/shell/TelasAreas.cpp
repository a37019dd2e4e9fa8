#include "shell/TelasAreas.h"

#include "core/ClientesPotenciais.h"
#include "shell/Menu.h"

void RegistraTelasDasAreas() {
    // No business area has screens of its own yet: every menu target still
    // opens its stand-in.  An area's screens add their RegistraTelas<Area>()
    // call here.
    RegistraAcaoMenu(QStringLiteral("GeraAvisosOrganizador"), [] { GeraAvisosOrganizador(); });
}
