// convert: turns HOST.TXT, MENU.TXT and BBS.TXT of the current directory
// into ORBIT.CNF. Takes no arguments.
#include "console/descriptor_output.h"
#include "console/standard_console.h"
#include "console/terminal_mode.h"
#include "convert/driver.h"
#include "store/temporary_files.h"

int main() {
    // A signal that ends convert removes the temporary file of a save being
    // written.
    setFatalSignalCleanup(removeTemporaryFileNow);
    startConsole(ConsoleUse::OutputOnly);
    int status = runConvert();
    stopConsole();
    // Messages that could not be written make the run a failure (a saved
    // ORBIT.CNF stays saved).
    if (consoleOutputFailed()) status = ConvertFailed;
    return status;
}
