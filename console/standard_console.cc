#include "console/standard_console.h"

#include "console/raw_console.h"

// For now every use gets the raw face; the terminal face replaces this.
int16_t startConsole(ConsoleUse) { return 0; }

void stopConsole() { flushConsole(); }
