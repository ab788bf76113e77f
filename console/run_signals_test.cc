#include "console/run_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

void sayCleaned() {
    const char text[] = "cleaned up";
    ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    (void)ignored;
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
