#pragma once
// The network-wide configuration tables that belong to no single module:
// `configgeral` (the one row of general settings), `cfblob` (one row per
// network option switch), `impressaotipo` (extra print layouts) and the two
// pre-printed form layouts `configcarne` and `configdp`.
//
// Registry keys: "configgeral", "cfblob", "impressaotipo", and the per-machine
// entries "loc\configcarne" and "loc\configdp".  The two layouts are declared
// in the shared database and also in the machine's local database, where
// their readers open them; the default row is written on the local side (one
// database on the server and on a stand-alone machine).

#include <QStringList>
#include <functional>
#include <vector>

struct DeclaracaoTabela;

// The network option catalogue, one line per option, from which an empty
// `cfblob` is first filled.  Unset: FormProceda->ConfigBase.
inline std::function<QStringList()> CatalogoOpcoesRedeGancho;
// The catalogue check that adds to `cfblob` the options the catalogue gained
// since the stored catalogue date; run after `configgeral` is declared and
// after `cfblob` is first filled.
inline std::function<bool()> VerificaConfiguracaoRedeNovaGancho;

const std::vector<DeclaracaoTabela>& DeclaracoesConfiguracao();

[[nodiscard]] bool CriaConfigGeral();
// Declares `cfblob` and, when it has no row, fills it from the option text of
// an earlier version (`configgeral.configuracao`) or else from the catalogue.
[[nodiscard]] bool CriaCfBlob();

void RegistraEsquemaConfiguracao();
