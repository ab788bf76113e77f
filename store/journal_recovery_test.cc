// What the next run does with a journal that a killed save in place left:
// the old bytes go back over the file as the killed run left it, and never
// over a file that someone changed, removed or made anew after that run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "store/config_lock.h"
#include "store/lock_report.h"
#include "store/run_record.h"
#include "store/save_journal.h"
#include "testing/forwarding_dos.h"
#include "testing/scratch_dir.h"

namespace {

constexpr int64_t Minute = 60 * int64_t{1000000000};

// The clock as a run some time ago saw it.
struct EarlierDos final : ForwardingDos {
    EarlierDos(DosServices& real, int64_t by) : ForwardingDos(real), by(by) {}
    int64_t by;
    int64_t clockNow() override { return real.clockNow() - by; }
};

enum class Then { LeftMixed, ChangedLater, Removed, MadeAnew };

struct Case {
    const char* what;
    bool stateJournal;    // else the backup with an entry in the lock file
    int64_t age;          // how long before now the killed run made its journal
    Then then;
    bool restored;        // the old bytes go back
    bool oldRecordForm;   // the entry without its time, as older runs wrote it
};

const std::string Old = "old bytes of the configuration";
const std::string Mixed = "NEW BYTES of the configuration";
const std::string Users = "the user's own configuration";

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file as it stands after the killed run and whatever came after it.
void afterTheKill(const ScratchDirectory& scratch, Then then) {
    scratch.writeFile("ORBIT.CNF", Mixed);  // in place: the same file
    if (then == Then::ChangedLater) scratch.writeFile("ORBIT.CNF", Users);
    if (then == Then::Removed) std::filesystem::remove("ORBIT.CNF");
    if (then == Then::MadeAnew) {
        scratch.writeFile("ORBIT.NEW", Users);
        std::filesystem::rename("ORBIT.NEW", "ORBIT.CNF");
    }
}

}  // namespace

TEST(JournalRecovery, TheOldBytesGoBackOnlyOverTheFileTheKilledRunLeft) {
    const Case cases[] = {
        {"backup, left as killed", false, 0, Then::LeftMixed, true, false},
        {"backup, left as killed, older entry", false, 0, Then::LeftMixed, true, true},
        {"backup, killed a while ago, left", false, 5 * Minute, Then::LeftMixed, false, false},
        {"backup, changed later", false, 5 * Minute, Then::ChangedLater, false, false},
        {"backup, file removed", false, 0, Then::Removed, false, false},
        {"backup, file made anew", false, 0, Then::MadeAnew, false, false},
        {"state folder, left as killed", true, 0, Then::LeftMixed, true, false},
        {"state folder, changed later", true, 5 * Minute, Then::ChangedLater, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        std::filesystem::create_directory("state");
        std::filesystem::permissions("state", std::filesystem::perms::owner_all);
        ::setenv("XDG_STATE_HOME", (scratch.path + "/state").c_str(), 1);
        scratch.writeFile("ORBIT.CNF", Old);

        // The journal, as the killed run made it.
        EarlierDos earlier(dosServices(), c.age);
        JournalRef ref;
        {
            ScopedDosServices scope(earlier);
            TargetFile target;
            ASSERT_EQ(openTarget("ORBIT.CNF", AccessReadWrite, target), 0);
            if (c.stateJournal) {
                ASSERT_EQ(writeStateJournal(target.handle, target.path, target.status, ref), 0);
            } else {
                std::filesystem::copy_file("ORBIT.CNF", "ORBIT.BAK");
                ref = JournalRef{"ORBIT.BAK", 0, static_cast<int64_t>(Old.size()), fnvAdd(FnvStart, Old.data(), Old.size()),
                                 target.path, target.status.device, target.status.inode, earlier.clockNow()};
                std::vector<std::string> fields = journalFields(ref);
                if (c.oldRecordForm) fields.pop_back();
                scratch.writeFile("ORBIT.LCK", recordText(99999, {{PendingKind::Journal, fields}}));
            }
            closeTarget(target);
        }
        afterTheKill(scratch, c.then);
        std::string before = scratch.readFile("ORBIT.CNF");

        LockOutcome locked;
        ASSERT_EQ(lockConfiguration("ORBIT.CNF", locked), 0) << "the run goes on";
        unlockConfiguration();
        std::string said = restoredText(locked.recovery, "ORBIT.CNF");
        if (c.restored) {
            EXPECT_EQ(scratch.readFile("ORBIT.CNF"), Old);
            EXPECT_NE(said.find("元に戻しました"), std::string::npos) << said;
        } else {
            EXPECT_EQ(scratch.readFile("ORBIT.CNF"), before) << "a file that is no longer the killed run's was written";
            EXPECT_NE(said.find("元に戻しませんでした"), std::string::npos) << said;
            // The old bytes stay, where the text says they are.
            const std::string& kept = locked.recovery.kept;
            EXPECT_NE(said.find(kept), std::string::npos);
            std::string keptBytes = contentsOf(kept);
            ASSERT_GE(keptBytes.size(), Old.size());
            EXPECT_EQ(keptBytes.substr(keptBytes.size() - Old.size()), Old);
            if (c.stateJournal) {
                JournalRef again;
                FileStatus status;
                ASSERT_EQ(dosServices().fileStatus("ORBIT.CNF", true, status), 0);
                EXPECT_FALSE(findStateJournal(ref.target.c_str(), status.device, status.inode, again))
                    << "the kept journal is looked for again";
            }
        }
        ::unsetenv("XDG_STATE_HOME");
    }
}

// A state journal is named by the file's device and inode, which a file made
// later may take over: it is of this file only when it names its path too.
TEST(JournalRecovery, AStateJournalOfAnotherPathIsLeftAlone) {
    ScratchDirectory scratch;
    std::filesystem::create_directory("state");
    std::filesystem::permissions("state", std::filesystem::perms::owner_all);
    ::setenv("XDG_STATE_HOME", (scratch.path + "/state").c_str(), 1);
    scratch.writeFile("ORBIT.CNF", Old);
    JournalRef ref;
    TargetFile target;
    ASSERT_EQ(openTarget("ORBIT.CNF", AccessReadWrite, target), 0);
    std::string elsewhere = scratch.path + "/gone/ORBIT.CNF";
    ASSERT_EQ(writeStateJournal(target.handle, elsewhere.c_str(), target.status, ref), 0);
    closeTarget(target);
    scratch.writeFile("ORBIT.CNF", Users);

    LockOutcome locked;
    ASSERT_EQ(lockConfiguration("ORBIT.CNF", locked), 0);
    unlockConfiguration();
    EXPECT_EQ(scratch.readFile("ORBIT.CNF"), Users);
    EXPECT_FALSE(locked.recovery.restored);
    EXPECT_TRUE(std::filesystem::exists(ref.journal)) << "another file's journal was removed";
    ::unsetenv("XDG_STATE_HOME");
}
