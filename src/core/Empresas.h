#pragma once
// The companies the logged user may see: the group list and the visible list
// of TVariaveis, the scratch table tempempresav<n> and the filter text the
// screens add to their queries.  Built at login, when the company register
// closes and when the charts menu opens.

#include <QString>

// "(Empresa='A' or Empresa='B')" over the visible companies, each name quoted.
inline QString FiltroEmpresasVisiveis;

void MontaEmpresasVisiveis();
