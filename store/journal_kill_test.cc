// A save in place killed with SIGKILL at each of its calls in turn: the next
// run that takes the lock finds ORBIT.CNF old or new, never mixed, and
// nothing of the killed run left, with the journal in the backup (a folder
// that takes new files) and in the state folder (one that refuses them).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/config_file.h"
#include "store/config_lock.h"
#include "testing/closed_folder_dos.h"
#include "testing/faulty_dos.h"
#include "testing/scratch_dir.h"

namespace {

struct Records {
    HostConfig host{};
    BoardIoConfig boardIo{};
    MenuEntry menus[MaxMenus]{};
    BoardEntry boards[MaxBoards]{};
};

// Locks, saves and unlocks through `dos`, as a run of convert does.
int saveThrough(DosServices& dos, const Records& records) {
    ScopedDosServices scope(dos);
    LockOutcome locked;
    if (lockConfiguration("ORBIT.CNF", locked) != 0) return 2;
    SaveOutcome outcome;
    int result =
        saveConfiguration("ORBIT.CNF", records.host, records.menus, records.boards, records.boardIo, outcome);
    unlockConfiguration();
    return result == 0 ? 0 : 1;
}

struct Tally {
    int calls = 0;
    int killed = 0;
    int killedMixed = 0;  // kills that left the file mixed until the next run
};

Tally killAtEveryCall(bool closedFolder) {
    ScratchDirectory scratch;
    std::filesystem::create_directory("state");
    std::filesystem::permissions("state", std::filesystem::perms::owner_all);
    ::setenv("XDG_STATE_HOME", (scratch.path + "/state").c_str(), 1);
    const std::string old(20000, 'o');  // shorter than the image: the save grows it
    static Records records;
    records.host.lineCount = 3;
    scratch.writeFile("ORBIT.CNF", old);
    std::filesystem::create_hard_link("ORBIT.CNF", "USERS.CNF");  // the user's: a save in place

    // The new image, and how many calls a whole save makes.
    Tally tally;
    std::string fresh;
    {
        ClosedFolderDos closed(dosServices());
        FaultyDos counting(closedFolder ? static_cast<DosServices&>(closed) : dosServices());
        EXPECT_EQ(saveThrough(counting, records), 0);
        tally.calls = counting.calls;
        fresh = scratch.readFile("ORBIT.CNF");
        EXPECT_EQ(fresh.size(), static_cast<size_t>(ConfigFileSize));
    }
    for (int at = 1; at <= tally.calls; ++at) {
        SCOPED_TRACE("killed at call " + std::to_string(at));
        std::filesystem::remove("ORBIT.BAK");
        {
            std::FILE* file = std::fopen("ORBIT.CNF", "r+b");  // the same file, both names
            std::fwrite(old.data(), 1, old.size(), file);
            std::fflush(file);
            EXPECT_EQ(::ftruncate(::fileno(file), static_cast<off_t>(old.size())), 0);
            std::fclose(file);
        }
        pid_t child = ::fork();
        if (child == 0) {
            ClosedFolderDos closed(dosServices());
            FaultyDos dos(closedFolder ? static_cast<DosServices&>(closed) : dosServices());
            dos.failAt = at;
            dos.killInstead = true;
            ::_exit(saveThrough(dos, records));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        tally.killed += killed;
        std::string left = scratch.readFile("ORBIT.CNF");
        if (left != old && left != fresh) ++tally.killedMixed;
        // The next run to take the lock finishes the killed one's work.
        {
            ClosedFolderDos closed(dosServices());
            ScopedDosServices scope(closedFolder ? static_cast<DosServices&>(closed) : dosServices());
            LockOutcome locked;
            EXPECT_EQ(lockConfiguration("ORBIT.CNF", locked), 0);
            unlockConfiguration();
        }
        left = scratch.readFile("ORBIT.CNF");
        EXPECT_TRUE(left == old || left == fresh) << "mixed after the next run";
        EXPECT_EQ(scratch.readFile("USERS.CNF"), left) << "the user's link was broken";
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "ORBIT.CNF" || name == "USERS.CNF" || name == "ORBIT.BAK" || name == "state")
                << "left behind: " << name;
        }
        EXPECT_TRUE(!std::filesystem::exists("state/orbit") || std::filesystem::is_empty("state/orbit"))
            << "a journal stayed in the state folder";
    }
    ::unsetenv("XDG_STATE_HOME");
    return tally;
}

}  // namespace

TEST(SaveInPlaceKilled, WithTheBackupAsItsJournal) {
    Tally tally = killAtEveryCall(false);
    std::printf("kill -9 at each of %d calls, backup journal: %d killed, %d left the file mixed for the next run\n",
                tally.calls, tally.killed, tally.killedMixed);
    EXPECT_EQ(tally.killed, tally.calls);
    EXPECT_GT(tally.killedMixed, 0) << "no kill landed while the file was being written";
}

TEST(SaveInPlaceKilled, WithTheStateFolderAsItsJournal) {
    Tally tally = killAtEveryCall(true);
    std::printf("kill -9 at each of %d calls, state journal: %d killed, %d left the file mixed for the next run\n",
                tally.calls, tally.killed, tally.killedMixed);
    EXPECT_EQ(tally.killed, tally.calls);
    EXPECT_GT(tally.killedMixed, 0) << "no kill landed while the file was being written";
}
