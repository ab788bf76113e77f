// check: reports the entries of the ORBIT.CNF of the current directory that
// the host would stumble on, or draws its menu tree.
#include "check/run.h"
#include "console/run_signals.h"
#include "store/config_lock.h"

int main(int argc, char** argv) {
    // check takes the lock for a moment: a signal that ends it meanwhile
    // removes the lock file, and a failed write returns its error.
    setFatalSignalCleanup(removeLockFileNow);
    catchFatalSignals();
    endOnBreakSignals();
    return runCheck(argc, argv);
}
