#include "terminal/terminal_mode.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "console/run_signals.h"

namespace {

void sayCleaned() {
    const char text[] = "cleaned up";
    ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    (void)ignored;
}

// The clean-up and the closing text come first, then the signal's own end.
TEST(FatalSignals, CleanUpCloseAndEndByTheSignal) {
    for (int number : {SIGUSR1, SIGSEGV, SIGABRT}) {
        EXPECT_EXIT(
            {
                catchFatalSignals();
                setFatalSignalCleanup(sayCleaned);
                setClosingText(STDERR_FILENO, " closed");
                raise(number);
            },
            testing::KilledBySignal(number), "cleaned up closed")
            << "signal " << number;
    }
}

// Stopped with the terminal given back to the shell, a program that a
// signal ends leaves the shell's screen alone: only its line goes out.
TEST(FatalSignals, WhileTheTerminalIsGivenBackOnlyTheLineIsWritten) {
    EXPECT_EXIT(
        {
            catchFatalSignals();
            setFatalSignalCleanup(sayCleaned);
            setClosingText(STDERR_FILENO, "<screen back> line", 13);
            leaveRawModeForNow();
            raise(SIGUSR1);
        },
        testing::KilledBySignal(SIGUSR1), "^cleaned up line$");
}

}  // namespace
