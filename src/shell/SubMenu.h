#pragma once
// The side sub-menu (TFrameSubMenu): the strip of small picture buttons shown
// below the module menu while a user is logged in, with the tools every
// module shares: contact list, time clock, assistant, phone book, visit board,
// video lessons, organizer, authorship, help, web browser, calculator, change
// of user and the system information panel.  A TFrameMenu built from the
// table of SubMenu.cpp; MontaMenu may run again on the same frame.

#include "shell/FramesMenu.h"

DefinicaoMenu DefinicaoSubMenu();
