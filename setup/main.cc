// setup: the full-screen editor of ORBIT.CNF.
#include "console/console.h"
#include "console/standard_console.h"
#include "setup/driver.h"

int main() {
    if (startConsole(ConsoleUse::FullScreen) != 0) return 1;
    int status;
    try {
        status = runSetup();
    } catch (const BreakRequested&) {
        // Broken off: nothing was saved.
        status = brokenOffStatus();
    } catch (...) {
        stopConsole();
        throw;
    }
    stopConsole();
    return status;
}
