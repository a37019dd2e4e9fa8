#pragma once
// Alt with a letter or a digit is a command, never typing.  The screens were
// made for a desktop where a box types nothing for Alt+S: the person presses
// it to save, and Alt+letter runs the command its hint names.  Qt on X11 and
// Wayland hands such a key to the focused control with its character when no
// shortcut took it, and a line edit, a memo, a spin box, an editable combo or
// a grid's cell editor types the letter ("3,99" became "s3,99" after a save
// by Alt+S); a closed list jumps to the item that begins with it.
//
// Installed once on the application, by the program and by the test programs
// alike, so that no screen has to remember it: such a key loses its character
// before any control sees it.  The key itself goes on as a key: Qt's
// shortcuts, the buttons' and labels' mnemonics, the screens' key filters and
// the windows' own key handlers all still get it.
//
// Untouched: Ctrl+Alt (AltGr arrives so on some set-ups, typing "/", "?",
// "°"), AltGr itself (no Alt modifier on X11), keys that are neither a letter
// nor a digit, and an open menu or menu bar, which picks its entry by the
// letter.

void InstalaAltSemLetra();
