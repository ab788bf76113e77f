// decompile: writes HOST.TXT, MENU.TXT and BBS.TXT from the ORBIT.CNF of
// the current directory.
#include "console/run_signals.h"
#include "decompile/run.h"
#include "store/config_lock.h"
#include "store/temporary_files.h"

namespace {

// What a signal that ends the run removes: the new sources not yet in
// place, then the lock file.
void removeFilesOfTheRun() {
    removeTemporaryFileNow();
    removeLockFileNow();
}

}  // namespace

int main(int argc, char** argv) {
    // A write that cannot be done fails through the normal paths (SIGXFSZ
    // and SIGPIPE ignored); a signal that ends the run removes its files.
    setFatalSignalCleanup(removeFilesOfTheRun);
    catchFatalSignals();
    endOnBreakSignals();
    return runDecompile(argc, argv);
}
