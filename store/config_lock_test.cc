#include "store/config_lock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "store/dos.h"
#include "testing/faulty_dos.h"
#include "testing/scratch_dir.h"

namespace {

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
struct HolderFinishingMeanwhile final : DosServices {
    DosServices& real = dosServices();
    bool finished = false;
    int16_t lockFile(int16_t handle) override {
        if (!finished) {
            finished = true;
            real.removeFile("ORBIT.LCK");
        }
        return real.lockFile(handle);
    }
    // Everything else as it is.
    int16_t createFile(const char* n, int16_t a) override { return real.createFile(n, a); }
    int16_t openFile(const char* n, int16_t m) override { return real.openFile(n, m); }
    int32_t readBlock(int16_t h, void* b, uint16_t c) override { return real.readBlock(h, b, c); }
    int32_t writeBlock(int16_t h, const void* b, uint16_t c) override { return real.writeBlock(h, b, c); }
    int16_t closeFile(int16_t h) override { return real.closeFile(h); }
    void* allocateMemory(uint16_t s) override { return real.allocateMemory(s); }
    int16_t freeMemory(void* b) override { return real.freeMemory(b); }
    int16_t createSiblingFile(const char* l, char* n, size_t s) override { return real.createSiblingFile(l, n, s); }
    int16_t renameFile(const char* f, const char* t) override { return real.renameFile(f, t); }
    int16_t removeFile(const char* n) override { return real.removeFile(n); }
    bool fileExists(const char* n) override { return real.fileExists(n); }
    int16_t openFileNoWait(const char* n, int16_t m) override { return real.openFileNoWait(n, m); }
    int16_t openOrCreateFile(const char* n, uint32_t m) override { return real.openOrCreateFile(n, m); }
    int16_t fileStatus(const char* n, bool f, FileStatus& s) override { return real.fileStatus(n, f, s); }
    int16_t handleStatus(int16_t h, FileStatus& s) override { return real.handleStatus(h, s); }
    int16_t readLink(const char* n, char* t, size_t s) override { return real.readLink(n, t, s); }
    int16_t linkFile(const char* e, const char* n) override { return real.linkFile(e, n); }
    int16_t syncFile(int16_t h) override { return real.syncFile(h); }
    int16_t syncFolder(const char* f) override { return real.syncFolder(f); }
    int16_t changeMode(int16_t h, uint32_t m) override { return real.changeMode(h, m); }
    int16_t changeOwner(int16_t h, uint32_t o, uint32_t g) override { return real.changeOwner(h, o, g); }
    int16_t listFolder(const char* f, std::vector<std::string>& n) override { return real.listFolder(f, n); }
    uint32_t newFileMode() override { return real.newFileMode(); }
    long processId() override { return real.processId(); }
    uint32_t userId() override { return real.userId(); }
    void currentDirectory(char* b, size_t s) override { real.currentDirectory(b, s); }
};

}  // namespace

TEST(ConfigLock, OneRunAtATimeAndTheLockFileGoesWithIt) {
    ScratchDirectory scratch;
    ASSERT_EQ(lockConfiguration("ORBIT.CNF"), 0);
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), std::to_string(::getpid()) + "\n");
    EXPECT_TRUE(lockedElsewhere("ORBIT.LCK"));
    unlockConfiguration();
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), "<missing>");

    // A lock file that a killed run left is no lock.
    scratch.writeFile("ORBIT.LCK", "99999\n");
    ASSERT_EQ(lockConfiguration("ORBIT.CNF"), 0);
    unlockConfiguration();
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), "<missing>");
}

TEST(ConfigLock, NeverHoldsAFileThatItsHolderRemoved) {
    ScratchDirectory scratch;
    scratch.writeFile("ORBIT.LCK", "1\n");
    HolderFinishingMeanwhile dos;
    {
        ScopedDosServices scope(dos);
        ASSERT_EQ(lockConfiguration("ORBIT.CNF"), 0);
    }
    EXPECT_TRUE(dos.finished);
    // What we hold is the lock file there now, so the next run is refused.
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), std::to_string(::getpid()) + "\n");
    EXPECT_TRUE(lockedElsewhere("ORBIT.LCK"));
    unlockConfiguration();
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
        ASSERT_EQ(lockConfiguration("ORBIT.CNF"), 0);
    }
    EXPECT_EQ(scratch.readFile("ORBIT.LCK"), "<missing>");
    EXPECT_TRUE(lockedElsewhere("ORBIT.CNF"));
    unlockConfiguration();
    EXPECT_FALSE(lockedElsewhere("ORBIT.CNF"));
    EXPECT_EQ(scratch.readFile("ORBIT.CNF"), "data");
}
