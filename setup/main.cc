// setup: the full-screen editor of ORBIT.CNF.
#include <cstdio>

#include "console/console.h"
#include "console/descriptor_output.h"
#include "console/message_output.h"
#include "console/standard_console.h"
#include "setup/config_guard.h"
#include "setup/driver.h"

namespace {

// Exit status when the operator breaks off: nothing was saved.
constexpr int BrokenOff = 130;

}  // namespace

int main() {
    int prepared = prepareSetup();
    if (prepared != 0) return prepared;
    if (startConsole(ConsoleUse::FullScreen) != 0) {
        closeConfiguration();
        return 1;
    }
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
    if (const char* message = leavingMessage()) writeMessageLine(stderr, message);
    // A screen that could not be written is a failed run, whatever was saved.
    if (status == 0 && consoleOutputFailed()) status = 1;
    return status;
}
