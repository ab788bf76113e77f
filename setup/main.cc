// setup: the full-screen editor of ORBIT.CNF.
#include "console/console.h"
#include "console/standard_console.h"
#include "console/terminal_mode.h"
#include "setup/driver.h"

namespace {

// Exit status when the operator breaks off (Ctrl-C, the end of the keys):
// nothing was saved. After a signal it is 128 plus its number, as shells
// report a program the signal ended.
constexpr int BrokenOff = 130;
constexpr int SignalBase = 128;

}  // namespace

int main() {
    if (startConsole(ConsoleUse::FullScreen) != 0) return 1;
    int status;
    try {
        status = runSetup();
    } catch (const BreakRequested&) {
        status = breakSignalled() ? SignalBase + breakSignalNumber() : BrokenOff;
    } catch (...) {
        stopConsole();
        throw;
    }
    stopConsole();
    return status;
}
