// convert: turns HOST.TXT, MENU.TXT and BBS.TXT of the current directory
// into ORBIT.CNF. Takes no arguments.
#include "console/descriptor_output.h"
#include "console/standard_console.h"
#include "convert/driver.h"

int main() {
    startConsole(ConsoleUse::OutputOnly);
    int status = runConvert();
    stopConsole();
    // Messages that could not be written make the run a failure (a saved
    // ORBIT.CNF stays saved).
    if (consoleOutputFailed()) status = ConvertFailed;
    return status;
}
