#include "store/run_config.h"

HostConfig Host;
BoardIoConfig BoardIo;
MenuEntry* Menus = nullptr;
BoardEntry* Boards = nullptr;
