// decompile: writes HOST.TXT, MENU.TXT and BBS.TXT from the ORBIT.CNF of
// the current directory.
#include <clocale>

#include "decompile/run.h"

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");
    return runDecompile(argc, argv);
}
