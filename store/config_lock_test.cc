#include "store/config_lock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <string>

#include "store/dos.h"
#include "testing/faulty_dos.h"
#include "testing/forwarding_dos.h"
#include "testing/scratch_dir.h"

namespace {

LockOutcome outcome;

// Whether another run would find `name` locked: a lock through an open of
// its own, which conflicts with ours as another process's would.
bool lockedElsewhere(const char* name) {
    int fd = ::open(name, O_RDONLY);
    if (fd < 0) return false;
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// A holder that finishes (removes its lock file) just between our open of
// the file and our lock of it.
struct HolderFinishingMeanwhile final : ForwardingDos {
    HolderFinishingMeanwhile() : ForwardingDos(dosServices()) {}
    bool finished = false;
    int16_t lockFile(int16_t handle) override {
        if (!finished) {
            finished = true;
            real.removeFile("ORBIT.LCK");
        }
        return real.lockFile(handle);
    }
};

}  // namespace

TEST(ConfigLock, OneRunAtATimeAndTheLockFileGoesWithIt) {
    ScratchDirectory scratch;
    ASSERT_EQ(lockConfiguration("ORBIT.CNF", outcome), 0);
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), std::to_string(::getpid()) + "\n");
    EXPECT_TRUE(lockedElsewhere("ORBIT.LCK"));
    unlockConfiguration();
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), "<missing>");

    // A lock file that a killed run left is no lock.
    scratch.writeFile("ORBIT.LCK", "99999\n");
    ASSERT_EQ(lockConfiguration("ORBIT.CNF", outcome), 0);
    unlockConfiguration();
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), "<missing>");
}

TEST(ConfigLock, NeverHoldsAFileThatItsHolderRemoved) {
    ScratchDirectory scratch;
    scratch.writeFile("ORBIT.LCK", "1\n");
    HolderFinishingMeanwhile dos;
    {
        ScopedDosServices scope(dos);
        ASSERT_EQ(lockConfiguration("ORBIT.CNF", outcome), 0);
    }
    EXPECT_TRUE(dos.finished);
    // What we hold is the lock file there now, so the next run is refused.
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), std::to_string(::getpid()) + "\n");
    EXPECT_TRUE(lockedElsewhere("ORBIT.LCK"));
    unlockConfiguration();
}

// A run that a signal ends removes its lock file, but never one that another
// run made after ours was removed or while the configuration itself was locked.
TEST(ConfigLock, SignalPathRemovesOnlyTheLockFileStillHeld) {
    ScratchDirectory scratch;
    ASSERT_EQ(lockConfiguration("ORBIT.CNF", outcome), 0);
    removeLockFileNow();
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), "<missing>");
    unlockConfiguration();

    ASSERT_EQ(lockConfiguration("ORBIT.CNF", outcome), 0);
    unlockConfiguration();
    scratch.writeFile("ORBIT.LCK", "99999\n");  // the next run's
    removeLockFileNow();
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), "99999\n");

    scratch.writeFile("ORBIT.CNF", "data");
    ::unlink("ORBIT.LCK");
    FaultyDos refusing(dosServices());
    refusing.everyCall = "create";
    refusing.error = EACCES;
    {
        ScopedDosServices scope(refusing);
        ASSERT_EQ(lockConfiguration("ORBIT.CNF", outcome), 0);
    }
    scratch.writeFile("ORBIT.LCK", "99999\n");
    removeLockFileNow();
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), "99999\n");
    EXPECT_EQ(scratch.readFile("ORBIT.CNF"), "data");
    unlockConfiguration();
}

// A signal that ends the run, coming at any moment of taking the lock or
// giving it back, leaves no lock file: the handler removes it as the
// programs' handlers do, or it comes once the file is gone.
TEST(ConfigLock, ASignalAtAnyMomentOfTakingOrGivingItBackLeavesNoLockFile) {
    constexpr int Signalled = 3;
    int calls = 0;
    {
        ScratchDirectory scratch;
        scratch.writeFile("ORBIT.CNF", "data");
        FaultyDos counting(dosServices());
        ScopedDosServices scope(counting);
        ASSERT_EQ(lockConfiguration("ORBIT.CNF", outcome), 0);
        unlockConfiguration();
        calls = counting.calls;
    }
    for (int at = 1; at <= calls; ++at) {
        SCOPED_TRACE("SIGTERM before call " + std::to_string(at));
        ScratchDirectory scratch;
        scratch.writeFile("ORBIT.CNF", "data");
        pid_t child = ::fork();
        if (child == 0) {
            std::signal(SIGTERM, [](int) {
                removeLockFileNow();
                ::_exit(Signalled);
            });
            FaultyDos dos(dosServices());
            dos.onCall = [at](int call) {
                if (call == at) ::raise(SIGTERM);
            };
            ScopedDosServices scope(dos);
            lockConfiguration("ORBIT.CNF", outcome);
            unlockConfiguration();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == Signalled);
        EXPECT_EQ(scratch.readFile("ORBIT.LCK"), "<missing>");
        EXPECT_EQ(scratch.readFile("ORBIT.CNF"), "data");
    }
}

// A folder that refuses the lock file: the configuration itself is locked.
TEST(ConfigLock, WithoutALockFileTheFileItselfIsLocked) {
    ScratchDirectory scratch;
    scratch.writeFile("ORBIT.CNF", "data");
    FaultyDos refusing(dosServices());
    refusing.everyCall = "create";
    refusing.error = EACCES;
    {
        ScopedDosServices scope(refusing);
        ASSERT_EQ(lockConfiguration("ORBIT.CNF", outcome), 0);
    }
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), "<missing>");
    EXPECT_TRUE(lockedElsewhere("ORBIT.CNF"));
    unlockConfiguration();
    EXPECT_FALSE(lockedElsewhere("ORBIT.CNF"));
    EXPECT_EQ(scratch.readFile("ORBIT.CNF"), "data");
}

// Another run holds the lock file or ORBIT.CNF itself: refused, whichever
// lock this run can take, and the refusal names the holder: by the id in
// the lock file, else (a holder that has not written it yet, or a lock of
// ORBIT.CNF itself) by the system's list of locks.
TEST(ConfigLock, TheRefusalNamesTheHolder) {
    const struct {
        const char* what;
        const char* held;      // the file the other run locks
        const char* lockText;  // ORBIT.LCK's text, or null for none
        bool lockFileRefused;  // the folder refuses new files
        long holder;           // 0: this process, as the holder
    } cases[] = {
        {"the id in the lock file", "ORBIT.LCK", "31337\n", false, 31337},
        {"a lock file without its id yet", "ORBIT.LCK", "", false, 0},
        {"ORBIT.CNF itself locked", "ORBIT.CNF", nullptr, true, 0},
        // Runs of users with and without the right to make files in the folder.
        {"ORBIT.CNF itself locked, where a lock file can be made", "ORBIT.CNF", nullptr, false, 0},
        {"the lock file locked, where none can be made", "ORBIT.LCK", "31337\n", true, 31337},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        scratch.writeFile("ORBIT.CNF", "data");
        if (c.lockText != nullptr) scratch.writeFile("ORBIT.LCK", c.lockText);
        int other = ::open(c.held, O_RDONLY);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        FaultyDos dos(dosServices());
        if (c.lockFileRefused) {
            dos.everyCall = "create";
            dos.error = EACCES;
        }
        {
            ScopedDosServices scope(dos);
            EXPECT_EQ(lockConfiguration("ORBIT.CNF", outcome), -1);
        }
        EXPECT_EQ(outcome.fault, EWOULDBLOCK);
        EXPECT_EQ(outcome.holder, c.holder != 0 ? c.holder : static_cast<long>(::getpid()));
        EXPECT_EQ(scratch.readFile("ORBIT.LCK"), c.lockText != nullptr ? c.lockText : "<missing>");
        ::close(other);
    }
}
