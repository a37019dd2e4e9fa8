#pragma once
// The companies the logged user may see: the group list and the visible list
// of TVariaveis, the scratch table tempempresav<n> and the filter text the
// screens add to their queries.  Built at login, when the company register
// closes and when the charts menu opens.

#include <QString>

// "(Empresa='A' or Empresa='B')" over the visible companies, each name quoted.
inline QString FiltroEmpresasVisiveis;

// False when the scratch table could not be emptied (the user is told) or a
// company could not be put in it (logged): the lists and the filter are set
// all the same, from what was read.
[[nodiscard]] bool MontaEmpresasVisiveis();
