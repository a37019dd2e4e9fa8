#pragma once
// The one place where the business areas' screens join the form registry.
// Each area's screen library offers a registration routine; the start-up
// calls them all here, before any menu is built, so that a button opens the
// screen instead of its stand-in.

void RegistraTelasDasAreas();
