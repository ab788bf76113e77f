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

// Runs setup from the banner to the exit step. 0 when the run ended through
// the exit dialogue; BreakRequested passes through to the caller.
int runSetup();

// Whether the run ended by saving ORBIT.CNF through the exit dialogue.
bool configurationSaved();
