#include "console/terminal_mode.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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

TEST(FatalSignals, BreakSignalsEndAProgramWithoutAScreenAfterTheCleanUp) {
    EXPECT_EXIT(
        {
            endOnBreakSignals();
            setFatalSignalCleanup(sayCleaned);
            raise(SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "cleaned up");
}

TEST(FatalSignals, PipeAndFileSizeSignalsAreIgnored) {
    EXPECT_EXIT(
        {
            catchFatalSignals();
            raise(SIGPIPE);
            raise(SIGXFSZ);
            _exit(7);
        },
        testing::ExitedWithCode(7), "");
}

}  // namespace
