#pragma once
// Storing a new row whose own id is the highest stored + 1.
//
// Two workstations reading the highest id at the same moment take the same
// next one; a unique index on the column lets only the first insert stand.
// The loser takes the id after the one stored meanwhile and tries again.
// Under many workstations at once a loser can lose several rounds in a row,
// so it waits a little longer (and at random) after each loss, and it gives
// up only after a span of time, not after a count: a slow server or a busy
// machine makes the rounds longer, not the chance of winning one.

#include "platform/db/ErroBanco.h"

#include <chrono>
#include <functional>

// Whether a failed insert lost the race for its id: a duplicate key, or the
// server ended the insert as a deadlock victim (1213) or after waiting too
// long on the winner's row (1205) — the statement was undone whole in both.
bool PerdeuCorridaDeId(const ErroBanco& erro);

// Runs `tentativa` (one insert; on failure it leaves the error in its
// argument) until it stores.  A failure for which `perdeu` answers true gives
// the row its next id through `proximoId` and tries again, until `prazo` has
// run out; any other failure ends at once.  Returns whether the row stood.
bool GravaDisputandoId(const std::function<bool(ErroBanco&)>& tentativa,
                       const std::function<bool(const ErroBanco&)>& perdeu, const std::function<void()>& proximoId,
                       std::chrono::milliseconds prazo = std::chrono::seconds(60));
