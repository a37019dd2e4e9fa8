#pragma once
// The window that stands in for a screen not built yet: the class name as
// its title and what the menu asked of it.

// Makes it the form registry's stand-in.
void InstalaFormularioProvisorio();
