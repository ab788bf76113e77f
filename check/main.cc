// check: reports the entries of the ORBIT.CNF of the current directory that
// the host would stumble on, or draws its menu tree.
#include <clocale>

#include "check/run.h"

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");
    return runCheck(argc, argv);
}
