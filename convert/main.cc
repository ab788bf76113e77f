// convert: turns HOST.TXT, MENU.TXT and BBS.TXT of the current directory
// into ORBIT.CNF. Takes no arguments.
#include "console/standard_console.h"
#include "convert/driver.h"

int main() {
    startConsole(ConsoleUse::OutputOnly);
    int status = runConvert();
    stopConsole();
    return status;
}
