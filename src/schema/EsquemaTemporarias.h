#pragma once
// The scratch tables of sales, payment, stock work, reports and listings, in
// the workstation's scratch database (connection Tmp): a screen empties one,
// fills it, shows or prints it.  Rows are throw-away, so nothing here is
// journalled and a lost table is simply declared again.
//
// Keys are "tmp\" + the table's name in lower case, except the per-machine
// tables and one old name:
//   "tmp\empresav"  tempempresav<n>     "tmp\dre"       tempdre<n>
//   "tmp\analitic"  tempanalitic<n>     "tmp\marca"     marca<n>
//   "tmp\tmpsolicitacaotablet"  solicitacaotablet
//   "ventp"  ventp<n>,  "sangria"  sangria<n>  (held by the per-machine list,
//                                              but scratch tables)
// Several scratch tables share a name with a shared table (`venda`,
// `vendadet`, `moviment`, `master`, `lmc`) and have other columns: look them
// up by key, never by table name.  `precos`, `precocontrato` and `buscaajuda`
// join the end of the scratch registry list so that they are created with
// the others.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesTemporarias();
