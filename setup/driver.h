// The main routine of setup: banner, tables, fresh defaults, load, main
// menu and exit dialogue.
#pragma once

#include "screen/selection_menu.h"

extern SelectionMenu MainMenu;
extern SelectionMenu ExitMenu;
extern SelectionMenu SaveMenu;

void showBanner();
void fillFreshDefaults();
void prepareMenus();

// Obtains the tables, fills the defaults, locks and loads ORBIT.CNF, all
// before the screen is used. 0 to go on; else the exit status, after the
// reason went to standard error (or below the banner, for the tables).
int prepareSetup();

// Runs setup (prepareSetup first, unless that was done) from the banner to the exit step. 0 when the run ended through
// the exit dialogue; BreakRequested passes through to the caller.
int runSetup();
