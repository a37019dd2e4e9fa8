#pragma once
// The tables every installation needs whatever its line of business: users
// and their rights (`vendedor`, `vensenblob`, `revsenblob`, `usuario`,
// `usutmp`, `senhaperfil`, `perfilgrupo`), staff organisation (`funcao`,
// `departamento`, `vendedorgruposalario`, `vendedorcom`, `escvendedor`),
// companies (`empresa`, `empresaftp`), counters (`contador`, `randomico`),
// workstations (`maquinarede`), small registration lists (`master`,
// `maquina`, `operador`, `titulo01` … `titulo12`), the system's messages about
// the data (`systip`, `sysmsg`, `sysint`), profiles and the data dictionary
// (`perfilBase`, `perfilBancoNome`, `perfilBancoStr`, `ventroperfil`) and the
// lists attached to fiscal documents (`autorizadownload`, `codpass`).
//
// All live in the shared database.  Registry keys are the table names in
// lower case; `empresaftp` is "loc\empresaftp" (the per-machine list reaches
// it), `revsenblob` is run by the reseller table's declaration.

#include <vector>

struct DeclaracaoTabela;

// Every declaration of this file, as registered (for tests and callers that
// need the column lists).
const std::vector<DeclaracaoTabela>& DeclaracoesUsuarios();

// Declarations called directly by other routines.
[[nodiscard]] bool CriaVendedor();  // the login, when its query of the user fails
[[nodiscard]] bool CriaVenSenBlob();
[[nodiscard]] bool CriaRevSenBlob();   // the reseller table, when revsenblob lacks id_cfblob
[[nodiscard]] bool CriaEmpresa();      // the structure repair after a restore
[[nodiscard]] bool CriaContador();     // idem
[[nodiscard]] bool CriaMaquinaRede();  // start-up on a new shared database, machine-number form

void RegistraEsquemaUsuarios();
