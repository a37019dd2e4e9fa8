#pragma once
// The system's printers as CUPS lists them (through Qt's printing support),
// made the program's printer list at start-up.

void InstalaImpressorasCups();
