// The host environment screens: paths, board paths, lines, modem commands,
// the extension board.
#pragma once

#include <cstdint>

#include "screen/selection_menu.h"
#include "store/config.h"

// Also shown by the board form to choose a board's path.
extern SelectionMenu BoardPathMenu;

// The other nine menus of these screens, filled by prepareHostMenus.
extern SelectionMenu HostMenu;
extern SelectionMenu PathMenu;
extern SelectionMenu LineMenu;
extern SelectionMenu ChannelMenu;
extern SelectionMenu BaudMenu;
extern SelectionMenu ModemCommandMenu;
extern SelectionMenu BoardIoMenu;
extern SelectionMenu InterruptMenu;
extern SelectionMenu IoAddressMenu;

// Size of each line text that LineMenu shows.
constexpr int LineTextSize = 255;

// The line texts "speed/connection" that LineMenu shows for lines 1 to 9;
// made by editLines and remade by editChannel when it is left.
extern char LineTexts[MaxLines][LineTextSize];

// Points values 1 to 16 of BoardPathMenu at the board paths themselves, so
// the column shows their present texts.
void pointBoardPathValues();

// Points values 1 to 16 of ModemCommandMenu at the modem commands themselves.
void pointModemCommandValues();

// Fills the ten menus, once at start, before any screen is shown.
void prepareHostMenus();

// The entry screen, item 1 of the main menu; runs until the operator leaves.
void editHostEnvironment();

// The four storage paths; item 1 opens the board paths.
void editPaths();

// The sixteen board paths.
void editBoardPaths();

// The number of lines in use and one item per line in use.
void editLines();

// Speed, connection and modem command of lines[line], line 0 to 8.
void editChannel(int16_t line);

// The sixteen modem initialisation commands, kept as typed.
void editModemCommands();

// Interrupt line and base I/O address of the RS-232C extension board.
void editBoardIo();
