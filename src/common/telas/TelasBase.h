#pragma once
// The windows the widget-free routines of the base show through their
// seams: messages' control operations, the progress and notice windows, the
// global-state form's panels, the price chooser, the release window, the
// database set-up form, the F3 and combo searches, the system's printers.
// The program installs them once at start-up; tests that drive windows too.

void InstalaTelasBase();
