// convert killed with SIGKILL at random moments of its run, most of which is
// the save: ORBIT.CNF and ORBIT.BAK are always whole, and what a killed run
// leaves (its temporary file, its lock file) the next run removes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "convert/driver.h"
#include "testing/fake_console.h"
#include "testing/fault_loop.h"
#include "testing/scratch_dir.h"

namespace {

constexpr int Kills = 400;

const char* const HostA = "MODEM1 \"ATZ\"\r\nLINE1 B9600 'MODEM' M1\r\n";
const char* const HostB = "MODEM1 \"AT&F\"\r\nLINE2 B2400 'CROSS' M1\r\n";
const char* const MenuSource = "MENU1 [メイン] [MAIN] F1 '2\r\nMENU2 [掲示板] [BBS] F2 '1\r\n";
const char* const BoardSource = "PATH1 \"A:\\BBS\"\r\nBBS1 [雑談] [CHAT] RW--\r\n";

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

}  // namespace

TEST(ConvertKilled, AtRandomMomentsLeavesEveryFileWhole) {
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

    std::mt19937 random(7);
    std::uniform_int_distribution<int> moment(0, static_cast<int>(slowest * 1.2));
    int killedMidway = 0;
    int leftTemporary = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int next = kill % 2;
        scratch.writeFile("HOST.TXT", hosts[next]);
        pid_t child = startConvert();
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(child, SIGKILL);
        int status = finish(child);
        killedMidway += WIFSIGNALED(status);

        auto files = folderFiles();
        ASSERT_TRUE(files["ORBIT.CNF"] == images[0] || files["ORBIT.CNF"] == images[1]) << "ORBIT.CNF not whole";
        if (files.count("ORBIT.BAK")) {
            ASSERT_TRUE(files["ORBIT.BAK"] == images[0] || files["ORBIT.BAK"] == images[1]) << "ORBIT.BAK not whole";
        }
        bool temporary = false;
        for (const auto& [name, bytes] : files)
            temporary = temporary || name.starts_with("ORBIT.CNF.") || name.starts_with("ORBIT.BAK.");
        leftTemporary += temporary;

        // The next run takes the lock a killed holder left, removes the
        // leftovers and writes its own image.
        status = finish(startConvert());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ConvertSucceeded);
        files = folderFiles();
        ASSERT_TRUE(files["ORBIT.CNF"] == images[next]);
        for (const auto& [name, bytes] : files)
            ASSERT_TRUE(name.ends_with(".TXT") || name == "ORBIT.CNF" || name == "ORBIT.BAK") << "left: " << name;
    }
    std::printf("kill -9 loop: %d runs, %d killed before their end, %d left a temporary file\n", Kills,
                killedMidway, leftTemporary);
}
