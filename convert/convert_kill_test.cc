// convert killed with SIGKILL at random moments of its run: before the save
// (the lock held, the sources being read), in the save (a temporary file
// there) and after the new file took ORBIT.CNF's place. ORBIT.CNF and
// ORBIT.BAK are always whole, and what a killed run leaves (its temporary
// file, its lock file) the next run removes. Enough kills must land in each
// of the three, the moments moving towards one that lacks them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "convert/driver.h"
#include "testing/fake_console.h"
#include "testing/fault_loop.h"
#include "testing/scratch_dir.h"

namespace {

constexpr int Kills = 400;          // runs killed at the least
constexpr int MostKills = 2000;     // at the most, while a phase lacks its kills
constexpr int KillsPerPhase = 40;   // that must land in each phase

const char* const HostA = "MODEM1 \"ATZ\"\r\nLINE1 B9600 'MODEM' M1\r\n";
const char* const HostB = "MODEM1 \"AT&F\"\r\nLINE2 B2400 'CROSS' M1\r\n";
const char* const MenuSource = "MENU1 [メイン] [MAIN] F1 '2\r\nMENU2 [掲示板] [BBS] F2 '1\r\n";
const char* const BoardSource = "PATH1 \"A:\\BBS\"\r\nBBS1 [雑談] [CHAT] RW--\r\n";

// Where a kill landed, in the order of a run, as the files it left tell.
enum Phase { BeforeTheSave, InTheSave, AfterTheReplacement, Finished, PhaseCount };
const char* const PhaseNames[PhaseCount] = {"before the save", "in the save", "after the replacement",
                                            "not killed"};

// Starts convert in a child process of its own; its pid.
pid_t startConvert() {
    pid_t child = ::fork();
    if (child == 0) {
        FakeConsole console;
        ScopedConsoleDevice scope(console);
        ::_exit(runConvert());
    }
    return child;
}

double nowMicroseconds() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

int finish(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

bool isTemporary(const std::string& name) {
    return name.starts_with("ORBIT.CNF.") || name.starts_with("ORBIT.BAK.");
}

// The moments of the kills, in microseconds after the start: the first
// Kills / 2 anywhere in a run; then, while a phase lacks kills, near a
// moment that landed in it, or between the moments that landed in the
// phases on either side of it; else anywhere again.
struct Moments {
    std::mt19937 random{7};
    double longest;
    std::vector<double> landed[PhaseCount];
    int counts[PhaseCount] = {};

    double uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); }

    // The phase, of the three, furthest below its kills; PhaseCount when none is.
    int lacking() const {
        int most = PhaseCount;
        for (int phase = 0; phase < Finished; ++phase)
            if (counts[phase] < KillsPerPhase && (most == PhaseCount || counts[phase] < counts[most])) most = phase;
        return most;
    }
    double next(int kill) {
        int phase = lacking();
        if (kill < Kills / 2 || phase == PhaseCount) return uniform(0, longest);
        const std::vector<double>& hits = landed[phase];
        if (!hits.empty()) return hits[random() % hits.size()] * uniform(0.9, 1.1);
        double from = 0, to = longest;
        for (int earlier = 0; earlier < phase; ++earlier)
            for (double at : landed[earlier]) from = std::max(from, at);
        for (int later = phase + 1; later < PhaseCount; ++later)
            for (double at : landed[later]) to = std::min(to, at);
        return from < to ? uniform(from, to) : uniform(0, longest);
    }
    void note(double at, Phase phase) {
        landed[phase].push_back(at);
        ++counts[phase];
    }
};

}  // namespace

TEST(ConvertKilled, InEveryPhaseLeavesEveryFileWhole) {
    ScratchDirectory scratch;
    scratch.writeFile("MENU.TXT", MenuSource);
    scratch.writeFile("BBS.TXT", BoardSource);
    std::string images[2];
    const char* hosts[2] = {HostA, HostB};
    double slowest = 0;
    for (int i = 0; i < 2; ++i) {
        scratch.writeFile("HOST.TXT", hosts[i]);
        double start = nowMicroseconds();
        int status = finish(startConvert());
        slowest = std::max(slowest, nowMicroseconds() - start);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ConvertSucceeded);
        images[i] = scratch.readFile("ORBIT.CNF");
    }
    ASSERT_NE(images[0], images[1]);

    Moments moments;
    moments.longest = slowest * 1.2;
    int kill = 0;
    for (; kill < MostKills && (kill < Kills || moments.lacking() != PhaseCount); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int next = kill % 2;
        const std::string& before = images[1 - next];  // what the last run wrote
        scratch.writeFile("HOST.TXT", hosts[next]);
        double at = moments.next(kill);
        pid_t child = startConvert();
        ::usleep(static_cast<useconds_t>(at));
        ::kill(child, SIGKILL);
        int status = finish(child);

        auto files = folderFiles();
        ASSERT_TRUE(files["ORBIT.CNF"] == images[0] || files["ORBIT.CNF"] == images[1]) << "ORBIT.CNF not whole";
        if (files.count("ORBIT.BAK")) {
            ASSERT_TRUE(files["ORBIT.BAK"] == images[0] || files["ORBIT.BAK"] == images[1]) << "ORBIT.BAK not whole";
        }
        bool temporary = false;
        for (const auto& [name, bytes] : files) temporary = temporary || isTemporary(name);
        Phase phase = !WIFSIGNALED(status)              ? Finished
                      : files["ORBIT.CNF"] != before ? AfterTheReplacement
                      : temporary                     ? InTheSave
                                                      : BeforeTheSave;
        ASSERT_FALSE(phase == AfterTheReplacement && temporary) << "a temporary file left after the replacement";
        moments.note(at, phase);

        // The next run takes the lock a killed holder left, removes the
        // leftovers and writes its own image.
        status = finish(startConvert());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ConvertSucceeded);
        files = folderFiles();
        ASSERT_TRUE(files["ORBIT.CNF"] == images[next]);
        for (const auto& [name, bytes] : files)
            ASSERT_TRUE(name.ends_with(".TXT") || name == "ORBIT.CNF" || name == "ORBIT.BAK") << "left: " << name;
    }
    std::printf("kill -9 loop: %d runs (a run takes up to %.0f us):", kill, slowest);
    for (int phase = 0; phase < PhaseCount; ++phase)
        std::printf(" %d %s", moments.counts[phase], PhaseNames[phase]);
    std::printf("\n");
    for (int phase = 0; phase < Finished; ++phase)
        EXPECT_GE(moments.counts[phase], KillsPerPhase) << "kills that landed " << PhaseNames[phase];
}
