// The main routine of setup: banner, tables, fresh defaults, load, main
// menu and exit dialogue.
#pragma once

#include <cstdint>

#include "screen/selection_menu.h"

extern SelectionMenu MainMenu;
extern SelectionMenu ExitMenu;
extern SelectionMenu SaveMenu;

void showBanner();
void fillFreshDefaults();
void prepareMenus();

// Whether the configuration differs, byte for byte, from what the load
// left (the file's bytes over the fresh defaults).
bool hasUnsavedChanges();

// The key hint of the exit dialogue: whether there are changes not saved.
const char* exitDialogueHint();

// The note of the main menu about the ORBIT.CNF loaded, whose whole size was
// `fileSize` bytes (negative: there was none): a file shorter or longer than
// the configuration. Null when there is nothing to say.
const char* loadedFileNote(int64_t fileSize);

// The key hint for a start without ORBIT.CNF: setup starts from the
// defaults, and where a save will create the file.
const char* missingFileHint();

// Obtains the tables, fills the defaults, locks and loads ORBIT.CNF, all
// before the screen is used. 0 to go on; else the exit status, after the
// reason went to standard error (or below the banner, for the tables).
int prepareSetup();

// Runs setup (prepareSetup first, unless that was done) from the banner to
// the exit step. 0 when the run ended through
// the exit dialogue; BreakRequested passes through to the caller.
int runSetup();

// Whether the run ended by saving ORBIT.CNF through the exit dialogue.
bool configurationSaved();
