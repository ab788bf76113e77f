// setup: the full-screen editor of ORBIT.CNF.
#include "console/console.h"
#include "console/standard_console.h"
#include "setup/driver.h"

namespace {

// Exit status when the operator breaks off: nothing was saved.
constexpr int BrokenOff = 130;

}  // namespace

int main() {
    if (startConsole(ConsoleUse::FullScreen) != 0) return 1;
    int status;
    try {
        status = runSetup();
    } catch (const BreakRequested&) {
        status = BrokenOff;
    } catch (...) {
        stopConsole();
        throw;
    }
    stopConsole();
    return status;
}
