// The configuration of a run of convert or setup: the records that the
// program fills, edits and saves as ORBIT.CNF. Defined once, here, so that
// both programs' libraries can stand in one program.
#pragma once

#include "store/config.h"

// The records start zeroed; the two tables are null until the program
// obtains them (MaxMenus menus, MaxBoards boards) and again after it
// releases them.
extern HostConfig Host;
extern BoardIoConfig BoardIo;
extern MenuEntry* Menus;
extern BoardEntry* Boards;
