#include "testing/fault_loop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "testing/scratch_dir.h"

std::map<std::string, std::string> folderFiles() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

namespace {

// The journals in the state folder that a run in a closed folder uses
// (XDG_STATE_HOME inside the run's folder).
int stateJournals() {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("state/orbit", error)) {
        (void)entry;
        ++count;
    }
    return count;
}

struct Fault {
    int at;
    int error;
    bool shortWrite;
    bool persistent;
};

std::string describe(const Fault& fault, const std::string& call) {
    return "call " + std::to_string(fault.at) + " (" + call + ") " +
           (fault.shortWrite ? std::string("short") : "errno " + std::to_string(fault.error)) +
           (fault.persistent ? ", and every call after it" : "");
}

// Runs once under `fault`, checks the folder; the calls made.
std::vector<std::string> runOnce(const FaultLoopCase& loop, const Fault& fault, const std::string& what) {
    ScratchDirectory scratch;
    for (const auto& [name, bytes] : loop.before) scratch.writeFile(name, bytes);
    FaultyDos dos(dosServices());
    dos.failAt = fault.at;
    dos.error = fault.error;
    dos.shortWrite = fault.shortWrite;
    dos.persistent = fault.persistent;
    bool saidFailure = false;
    bool succeeded;
    {
        ScopedDosServices scope(dos);
        succeeded = loop.run(dos, saidFailure);
    }
    SCOPED_TRACE(what);
    std::map<std::string, std::string> after = folderFiles();
    const std::string old = loop.before.count("ORBIT.CNF") ? loop.before.at("ORBIT.CNF") : "<none>";
    const std::string now = after.count("ORBIT.CNF") ? after["ORBIT.CNF"] : "<none>";
    const std::string oldBackup = loop.before.count("ORBIT.BAK") ? loop.before.at("ORBIT.BAK") : "<none>";
    const std::string backup = after.count("ORBIT.BAK") ? after["ORBIT.BAK"] : "<none>";

    if (succeeded) {
        EXPECT_TRUE(now == loop.newImage) << "a run that succeeded left another ORBIT.CNF";
        EXPECT_FALSE(saidFailure);
    } else {
        EXPECT_TRUE(saidFailure) << "a failed run did not say so";
        // A write in place is undone before the run ends, unless every call
        // after the fault fails too: then its journal (the backup) stays
        // pending in the lock file for the next run, which the clean run
        // below is.
        bool pending = loop.inPlace && fault.persistent &&
                       ((backup == old && after.count("ORBIT.LCK") != 0) || stateJournals() != 0);
        EXPECT_TRUE(now == old || now == loop.newImage || pending) << "ORBIT.CNF is neither old nor new";
    }
    EXPECT_TRUE(backup == oldBackup || backup == old) << "ORBIT.BAK is not a whole generation";

    // Left behind only what a failed removal could not take away.
    // (A lock refused as held elsewhere leaves the lock file to its holder.)
    // The lock file goes only when it is known to be still ours: a failed
    // look at it (or a fault that persists) leaves it, and its record, for
    // the next run.
    bool lockLookFailed = fault.persistent;
    for (const std::string& call : dos.failed)
        lockLookFailed = lockLookFailed || call == "status" || call == "seek" || call == "read";
    bool removalFailed = false;
    for (const std::string& call : dos.failed)
        removalFailed = removalFailed || call == "remove" || (call == "lock" && fault.error == EWOULDBLOCK);
    for (const auto& [name, bytes] : after) {
        if (loop.before.count(name) || name == "ORBIT.CNF" || name == "ORBIT.BAK") continue;
        EXPECT_TRUE(removalFailed || (name == "ORBIT.LCK" && lockLookFailed)) << "left behind: " << name;
    }
    // The next run without faults cleans up whatever was left and succeeds.
    if (removalFailed || !succeeded) {
        FaultyDos clean(dosServices());
        bool said = false;
        {
            ScopedDosServices scope(clean);
            EXPECT_TRUE(loop.run(clean, said)) << "the run after the fault failed";
        }
        for (const auto& [name, bytes] : folderFiles())
            EXPECT_TRUE(loop.before.count(name) || name == "ORBIT.CNF" || name == "ORBIT.BAK")
                << "still left after a clean run: " << name;
        EXPECT_EQ(stateJournals(), 0) << "a journal of the state folder stayed after a clean run";
    }
    return dos.log;
}

}  // namespace

int runFaultLoop(const FaultLoopCase& loop) {
    std::vector<std::string> calls = runOnce(loop, {0, 0, false, false}, "no fault");
    int runs = 1;
    for (bool persistent : {false, true}) {
        for (size_t n = 1; n <= calls.size(); ++n) {
            const std::string& call = calls[n - 1];
            std::vector<Fault> faults;
            for (int error : FaultyDos::errorsOf(call))
                faults.push_back({static_cast<int>(n), error, false, persistent});
            if (call == "write") faults.push_back({static_cast<int>(n), ENOSPC, true, persistent});
            for (const Fault& fault : faults) {
                runOnce(loop, fault, describe(fault, call));
                ++runs;
                if (::testing::Test::HasFailure()) return runs;  // one clear report, not thousands
            }
        }
    }
    std::printf("fault loop: %zu calls, %d runs\n", calls.size(), runs);
    return runs;
}
