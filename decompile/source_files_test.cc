#include "decompile/source_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <tuple>

#include "store/config_lock.h"
#include "store/dos.h"
#include "store/run_record.h"
#include "store/temporary_files.h"
#include "testing/fake_dos.h"
#include "testing/fault_loop.h"
#include "testing/faulty_dos.h"
#include "testing/forwarding_dos.h"
#include "testing/scratch_dir.h"

namespace {

const std::string Texts[SourceFileCount] = {"host\r\n", "menu\r\n", "boards\r\n"};
const std::string OldTexts[SourceFileCount] = {"old host", "old menu", "old boards"};

// The sources are found in the real (empty) folder and written through the fake.
struct WriteRun {
    ScratchDirectory folder;
    FakeDos dos;
    ScopedDosServices inForce{dos};
    std::string failed;
};

TEST(SourceFiles, WritesAllThreeWhole) {
    WriteRun run;
    ASSERT_EQ(writeSourceFiles(Texts, "", "ORBIT.LCK", run.failed), 0);
    EXPECT_EQ(run.dos.files, (std::map<std::string, std::string>{
                                 {"HOST.TXT", Texts[0]}, {"MENU.TXT", Texts[1]}, {"BBS.TXT", Texts[2]}}));
}

TEST(SourceFiles, AFailedWriteLeavesTheFolderAsItWas) {
    const std::map<std::string, std::string> old = {
        {"HOST.TXT", OldTexts[0]}, {"MENU.TXT", OldTexts[1]}, {"BBS.TXT", OldTexts[2]}};
    struct Case {
        bool sourcesThere;
        int failCreate, failWrite, failRename, failSync;
        const char* failed;
    } cases[] = {
        {false, 2, 0, 0, 0, "MENU.TXT"},
        {false, 0, 3, 0, 0, "BBS.TXT"},
        {false, 0, 0, 0, 2, "MENU.TXT"},  // each new file is synced
        {false, 0, 0, 0, 4, "."},         // the folder, before any rename
        {false, 0, 0, 2, 0, "MENU.TXT"},  // HOST.TXT had taken its name already
        {true, 0, 0, 2, 0, "MENU.TXT"},   // the old files step aside first
        {true, 0, 0, 5, 0, "MENU.TXT"},   // the new HOST.TXT is in place, the old ones aside
        {true, 0, 0, 0, 5, "."},          // the folder after the renames: they are undone
        {false, 0, 0, 0, 5, "."},
    };
    for (const Case& c : cases) {
        WriteRun run;
        if (c.sourcesThere) run.dos.files = old;
        run.dos.failCreate = c.failCreate;
        run.dos.failWrite = c.failWrite;
        run.dos.failRename = c.failRename;
        run.dos.failSync = c.failSync;
        EXPECT_EQ(writeSourceFiles(Texts, "", "ORBIT.LCK", run.failed), -1);
        EXPECT_EQ(run.failed, c.failed);
        const std::map<std::string, std::string> none;
        EXPECT_EQ(run.dos.files, c.sourcesThere ? old : none) << c.failed << " " << c.failRename << " " << c.failSync;
    }
}

TEST(SourceFiles, ReplacesTheFilesThereLeavingNothingElse) {
    WriteRun run;
    run.dos.files = {{"HOST.TXT", "old host"}, {"MENU.TXT", "old menu"}, {"BBS.TXT", "old boards"}};
    ASSERT_EQ(writeSourceFiles(Texts, "", "ORBIT.LCK", run.failed), 0);
    EXPECT_EQ(run.dos.files, (std::map<std::string, std::string>{
                                 {"HOST.TXT", Texts[0]}, {"MENU.TXT", Texts[1]}, {"BBS.TXT", Texts[2]}}));
}

// An update writes only the sources it changes, each under its own name,
// and keeps the old text of each beside it as its backup, named in the case
// of its extension; a source it does not change is not touched.
TEST(SourceFiles, AnUpdateWritesWhatChangedAndKeepsTheOldTextsAsBackups) {
    WriteRun run;
    run.dos.files = {{"host.txt", "old host"}, {"MENU.TXT", "old menu"}, {"Bbs.Txt", "old boards"},
                     {"host.bak", "older host"}};
    SourceWriting writing;
    writing.write[1] = false;
    writing.backup[0] = &OldTexts[0];
    writing.backup[2] = &OldTexts[2];
    ASSERT_EQ(writeSourceFiles(Texts, "", "ORBIT.LCK", run.failed, &writing), 0);
    EXPECT_EQ(run.dos.files, (std::map<std::string, std::string>{{"host.txt", Texts[0]},
                                                                 {"host.bak", OldTexts[0]},
                                                                 {"MENU.TXT", "old menu"},
                                                                 {"Bbs.Txt", Texts[2]},
                                                                 {"Bbs.BAK", OldTexts[2]}}));
    EXPECT_EQ(writing.failedBackups, "");
}

TEST(SourceFiles, ABackupThatCannotTakeItsNameLeavesTheSourcesWritten) {
    WriteRun run;
    run.dos.files = {{"HOST.TXT", "old host"}, {"MENU.TXT", "old menu"}, {"BBS.TXT", "old boards"}};
    SourceWriting writing;
    writing.write[0] = writing.write[2] = false;
    writing.backup[1] = &OldTexts[1];
    // The renames: MENU.TXT aside, the new one into place, then the backup.
    run.dos.failRename = 3;
    ASSERT_EQ(writeSourceFiles(Texts, "", "ORBIT.LCK", run.failed, &writing), 0);
    EXPECT_EQ(writing.failedBackups, "MENU.BAK");
    EXPECT_EQ(run.dos.files, (std::map<std::string, std::string>{
                                 {"HOST.TXT", "old host"}, {"MENU.TXT", Texts[1]}, {"BBS.TXT", "old boards"}}));
}

TEST(SourceFiles, FindsASourceInTheWayWhateverItsCase) {
    ScratchDirectory folder;
    std::string found;
    EXPECT_EQ(findSourceInTheWay(found), 0);
    folder.writeFile("Menu.Txt", "x");
    EXPECT_EQ(findSourceInTheWay(found), -1);
    EXPECT_EQ(found, "Menu.Txt");
    folder.writeFile("menu.txt", "y");
    EXPECT_EQ(findSourceInTheWay(found), -1);
    EXPECT_EQ(found, "MENU.TXT");  // two names that differ only in case
}

// --- In a real folder, under the lock, as decompile writes them ---------

// Which set the three sources of the current folder are: 1 the new ones,
// 0 the old ones (or none at all, where there were none), -1 a mixture.
int sourceSet(const std::map<std::string, std::string>& files, bool oldThere) {
    bool allNew = true, allOld = true;
    for (int i = 0; i < SourceFileCount; ++i) {
        auto at = files.find(SourceFileNames[i]);
        allNew = allNew && at != files.end() && at->second == Texts[i];
        allOld = allOld && (oldThere ? at != files.end() && at->second == OldTexts[i] : at == files.end());
    }
    return allNew ? 1 : allOld ? 0 : -1;
}

std::string othersLeft(const std::map<std::string, std::string>& files) {
    std::string others;
    for (const auto& [name, bytes] : files)
        if (name != "HOST.TXT" && name != "MENU.TXT" && name != "BBS.TXT" && name != "HOST.BAK" && name != "BBS.BAK")
            others += name + " ";
    return others;
}

void layOut(const ScratchDirectory& folder, bool oldThere) {
    if (!oldThere) return;
    for (int i = 0; i < SourceFileCount; ++i) folder.writeFile(SourceFileNames[i], OldTexts[i]);
}

// What run.cc does: the lock, the write, the lock given back; with
// `update`, as an update writes HOST.TXT and BBS.TXT with their backups and
// leaves MENU.TXT.
int16_t writeLocked(const std::string& folder, std::string& failed, bool update = false) {
    LockOutcome outcome;
    if (lockConfiguration("ORBIT.CNF", outcome) != 0) return -1;
    SourceWriting writing;
    writing.write[1] = false;
    writing.backup[0] = &OldTexts[0];
    writing.backup[2] = &OldTexts[2];
    int16_t result = writeSourceFiles(Texts, folder, outcome.lockFile, failed, update ? &writing : nullptr);
    unlockConfiguration();
    return result;
}

// The calls of a run without faults, in a folder of its own (none when the
// run failed).
std::vector<std::string> callsOfACleanRun(bool oldThere, bool update) {
    ScratchDirectory folder;
    layOut(folder, oldThere);
    FaultyDos counting(dosServices());
    ScopedDosServices scope(counting);
    std::string failed;
    if (writeLocked(folder.path, failed, update) != 0) {
        ADD_FAILURE() << "a run without faults failed: " << failed;
        return {};
    }
    return counting.log;
}

// After an update: 1 the new HOST.TXT and BBS.TXT and the old MENU.TXT, each
// backup there holding the old text; 0 the old three and no backup; -1
// anything else.
int updateSet(const std::map<std::string, std::string>& files) {
    auto has = [&](const char* name, const std::string& text) {
        auto at = files.find(name);
        return at != files.end() && at->second == text;
    };
    bool backupsRight = (files.count("HOST.BAK") == 0 || has("HOST.BAK", OldTexts[0])) &&
                        (files.count("BBS.BAK") == 0 || has("BBS.BAK", OldTexts[2]));
    if (has("HOST.TXT", Texts[0]) && has("MENU.TXT", OldTexts[1]) && has("BBS.TXT", Texts[2]) && backupsRight) return 1;
    if (has("HOST.TXT", OldTexts[0]) && has("MENU.TXT", OldTexts[1]) && has("BBS.TXT", OldTexts[2]) &&
        files.count("HOST.BAK") == 0 && files.count("BBS.BAK") == 0)
        return 0;
    return -1;
}

// Whether the lock file holds renames still to be done.
bool renamesPending(const ScratchDirectory& folder) {
    std::string text = folder.readFile("ORBIT.LCK");
    std::vector<PendingEntry> entries;
    parseRecord(text.data(), text.size(), entries);
    for (const PendingEntry& entry : entries)
        if (entry.kind == PendingKind::Rename) return true;
    return false;
}

// The next run: takes the lock (finishing a killed run's work) and gives it back.
Recovery nextRun() {
    LockOutcome outcome;
    EXPECT_EQ(lockConfiguration("ORBIT.CNF", outcome), 0);
    unlockConfiguration();
    return outcome.recovery;
}

// The real services, the process ending at the n-th call that changes a
// file, as kill -9 would end it there; and a rename that fails, if asked.
struct DyingDos final : ForwardingDos {
    DyingDos(int dieAt, int failRenameAt) : ForwardingDos(dosServices()), dieAt(dieAt), failRenameAt(failRenameAt) {}
    int dieAt, failRenameAt;
    int calls = 0, renames = 0;
    static constexpr int Died = 99;

    void step() {
        if (++calls == dieAt) ::_exit(Died);
    }
    int16_t createNewFile(const char* n, uint32_t m) override { return step(), real.createNewFile(n, m); }
    int16_t openOrCreateFile(const char* n, uint32_t m) override { return step(), real.openOrCreateFile(n, m); }
    int32_t writeBlock(int16_t h, const void* b, uint16_t c) override { return step(), real.writeBlock(h, b, c); }
    int16_t removeFile(const char* n) override { return step(), real.removeFile(n); }
    int16_t syncFile(int16_t h) override { return step(), real.syncFile(h); }
    int16_t syncFolder(const char* f) override { return step(), real.syncFolder(f); }
    int16_t renameFile(const char* from, const char* to) override {
        step();
        if (++renames == failRenameAt) {
            errno = EIO;
            return -1;
        }
        return real.renameFile(from, to);
    }
};

TEST(SourceFiles, AKilledRunIsCompletedOrUndoneByTheNextRun) {
    // {old sources there, the rename that fails (0: none), an update}
    const std::tuple<bool, int, bool> cases[] = {{true, 0, false}, {false, 0, false}, {true, 2, false},
                                                 {true, 5, false}, {false, 2, false}, {true, 0, true},
                                                 {true, 3, true},  {true, 5, true}};
    for (const auto& [oldThere, failRename, update] : cases) {
        int completedInPlace = 0;
        bool ranToTheEnd = false;
        for (int dieAt = 1; !ranToTheEnd; ++dieAt) {
            SCOPED_TRACE("old sources " + std::to_string(oldThere) + ", rename " + std::to_string(failRename) +
                         " fails, killed at call " + std::to_string(dieAt) + (update ? ", an update" : ""));
            ScratchDirectory folder;
            layOut(folder, oldThere);
            pid_t child = ::fork();
            if (child == 0) {
                DyingDos dying(dieAt, failRename);
                ScopedDosServices scope(dying);
                std::string failed;
                ::_exit(writeLocked(folder.path, failed, update) == 0 ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            ranToTheEnd = WEXITSTATUS(status) != DyingDos::Died;
            bool pending = renamesPending(folder);
            Recovery recovery = nextRun();
            auto files = folderFiles();
            int set = update ? updateSet(files) : sourceSet(files, oldThere);
            EXPECT_NE(set, -1) << "a mixture after the next run";
            EXPECT_EQ(othersLeft(files), "") << "left after the next run";
            // Renames completed by the next run include the backups'.
            if (update && set == 1 && pending && failRename == 0) {
                EXPECT_EQ(files.count("HOST.BAK") + files.count("BBS.BAK"), 2u) << "a backup lost";
            }
            if (ranToTheEnd) {
                EXPECT_EQ(set, WEXITSTATUS(status) == 0 ? 1 : 0) << "not what the run said";
            }
            if (pending && failRename == 0) {
                EXPECT_EQ(set, 1) << "renames under way not completed";
            }
            completedInPlace += recovery.renamesCompleted > 0;
        }
        // Kills landed among the renames, and the next run finished them.
        if (failRename == 0) {
            EXPECT_GT(completedInPlace, 0);
        }
    }
}

// A signal that ends the run, coming at any moment, leaves the old set or
// the new one and nothing else, without a next run: the handler removes
// what the programs' handlers remove, and among the renames it waits.
TEST(SourceFiles, ASignalAtAnyMomentLeavesOneWholeSetAndNothingElse) {
    constexpr int Signalled = 3;
    for (bool oldThere : {true, false}) {
        std::vector<std::string> calls = callsOfACleanRun(oldThere, false);
        ASSERT_FALSE(calls.empty());
        int amongTheRenames = 0;
        for (int at = 1; at <= static_cast<int>(calls.size()); ++at) {
            SCOPED_TRACE("old sources " + std::to_string(oldThere) + ", SIGTERM before call " + std::to_string(at) +
                         " (" + calls[at - 1] + ")");
            ScratchDirectory folder;
            layOut(folder, oldThere);
            pid_t child = ::fork();
            if (child == 0) {
                std::signal(SIGTERM, [](int) {
                    removeTemporaryFileNow();
                    removeLockFileNow();
                    ::_exit(Signalled);
                });
                FaultyDos dos(dosServices());
                dos.onCall = [at](int call) {
                    if (call == at) ::raise(SIGTERM);
                };
                ScopedDosServices scope(dos);
                std::string failed;
                writeLocked(folder.path, failed);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == Signalled);
            auto files = folderFiles();
            int set = sourceSet(files, oldThere);
            EXPECT_NE(set, -1) << "a mixture";
            EXPECT_EQ(othersLeft(files), "") << "left";
            if (calls[at - 1] == "rename") {
                EXPECT_EQ(set, 1) << "a signal among the renames cut them";
                ++amongTheRenames;
            }
        }
        EXPECT_GE(amongTheRenames, oldThere ? 6 : 3);
    }
}

TEST(SourceFiles, AnyFailedCallLeavesOneWholeSetAndNothingOfOurs) {
  for (bool update : {false, true}) {
    SCOPED_TRACE(update ? "an update" : "all three written");
    // The set a run leaves: 1 the new one, 0 the old one, -1 neither.
    auto setOf = [update](const std::map<std::string, std::string>& files) {
        return update ? updateSet(files) : files.count("HOST.BAK") + files.count("BBS.BAK") > 0 ? -1 : sourceSet(files, true);
    };
    std::vector<std::string> calls = callsOfACleanRun(true, update);
    ASSERT_FALSE(calls.empty());
    int runs = 0;
    for (bool persistent : {false, true}) {
        for (size_t n = 1; n <= calls.size(); ++n) {
            for (int error : FaultyDos::errorsOf(calls[n - 1])) {
                SCOPED_TRACE("call " + std::to_string(n) + " (" + calls[n - 1] + ") errno " + std::to_string(error) +
                             (persistent ? " and every call after it" : ""));
                ScratchDirectory folder;
                layOut(folder, true);
                FaultyDos dos(dosServices());
                dos.failAt = static_cast<int>(n);
                dos.error = error;
                dos.persistent = persistent;
                int16_t result;
                {
                    ScopedDosServices scope(dos);
                    std::string failed;
                    result = writeLocked(folder.path, failed, update);
                }
                ++runs;
                // Left by the run only what a failed removal could not take
                // away, and the lock file that it could not know its own (a
                // failed look at it; a lock refused as held elsewhere).
                bool removalFailed = persistent;
                bool lockLookFailed = persistent;
                for (const std::string& call : dos.failed) {
                    removalFailed = removalFailed || call == "remove";
                    lockLookFailed = lockLookFailed || call == "status" || call == "seek" || call == "read" ||
                                     (call == "lock" && error == EWOULDBLOCK);
                }
                auto files = folderFiles();
                // What this run could not remove is no longer this process's
                // to remove at a signal (the next run's, in the test, is).
                for (const auto& [name, bytes] : files) forgetTemporaryFile((folder.path + "/" + name).c_str());
                if (!removalFailed) {
                    std::string left = othersLeft(files);
                    EXPECT_TRUE(left.empty() || (left == "ORBIT.LCK " && lockLookFailed)) << "left by the run: " << left;
                    EXPECT_EQ(setOf(files), result == 0 ? 1 : 0) << "not what the run said";
                }
                nextRun();
                files = folderFiles();
                EXPECT_NE(setOf(files), -1) << "a mixture after the next run";
                if (result == 0) {
                    EXPECT_EQ(setOf(files), 1);
                }
                EXPECT_EQ(othersLeft(files), "") << "left after the next run";
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
    std::printf("source files fault loop%s: %zu calls, %d runs\n", update ? " (update)" : "", calls.size(), runs);
  }
}

}  // namespace
