#pragma once
// What the shell calls to plug the organizer's windows into the form
// registry (kept apart so that it includes none of their headers).

// The register, the quick activity, the responsibilities, the memo
// complement and the compatibility windows; the quick activity becomes the
// recorder of the organizer activities of shared code.
void RegistraTelasGestaoAtividade();
