// convert under the I/O fault loop, over the real file layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "convert/driver.h"
#include "testing/closed_folder_dos.h"
#include "testing/fake_console.h"
#include "testing/fault_loop.h"
#include "testing/scratch_dir.h"

namespace {

const char* const Host = "MODEM1 \"ATZ\"\r\nLINE1 B9600 'MODEM' M1\r\n";
const char* const Menu = "MENU1 [メイン] [MAIN] F1 '2\r\nMENU2 [掲示板] [BBS] F2 '1\r\n";
const char* const Boards = "PATH1 \"A:\\BBS\"\r\nBBS1 [雑談] [CHAT] RW--\r\n";

enum class Folder { Open, WithUsersLink, Closed };

FaultLoopCase convertLoop(Folder folder) {
    bool withUsersLink = folder == Folder::WithUsersLink;
    bool closed = folder == Folder::Closed;
    FaultLoopCase loop;
    loop.before = {{"HOST.TXT", Host}, {"MENU.TXT", Menu}, {"BBS.TXT", Boards},
                   {"ORBIT.CNF", std::string(50000, 'o')}, {"ORBIT.BAK", std::string(700, 'b')}};
    loop.run = [withUsersLink, closed](FaultyDos& dos, bool& saidFailure) {
        if (withUsersLink) std::filesystem::create_hard_link("ORBIT.CNF", "LINKED.CNF");
        // A closed folder's journal goes to the state folder, here inside
        // the run's own folder.
        ::setenv("XDG_STATE_HOME", (std::filesystem::current_path() / "state").c_str(), 1);
        ClosedFolderDos closedFolder(dos);
        ScopedDosServices closing(closed ? static_cast<DosServices&>(closedFolder) : dos);
        FakeConsole console;
        ScopedConsoleDevice scope(console);
        int status = runConvert();
        ::unsetenv("XDG_STATE_HOME");
        saidFailure = console.output.find("コンバート終了") == std::string::npos;
        if (withUsersLink) std::filesystem::remove("LINKED.CNF");
        return status == ConvertSucceeded;
    };
    // The new image is what a run without faults writes.
    {
        ScratchDirectory scratch;
        for (const auto& [name, bytes] : loop.before) scratch.writeFile(name, bytes);
        bool said = false;
        FaultyDos dos(dosServices());
        EXPECT_TRUE(loop.run(dos, said));
        loop.newImage = scratch.readFile("ORBIT.CNF");
    }
    loop.inPlace = withUsersLink || closed;
    return loop;
}

}  // namespace

TEST(ConvertFaultLoop, EveryFailingCallLeavesOldOrNewAndSaysSo) {
    int runs = runFaultLoop(convertLoop(Folder::Open));
    EXPECT_GT(runs, 100);
}

TEST(ConvertFaultLoop, InPlaceOverAUsersHardLinkKeepsTheOldBytesInTheBackup) {
    int runs = runFaultLoop(convertLoop(Folder::WithUsersLink));
    EXPECT_GT(runs, 100);
}

TEST(ConvertFaultLoop, InPlaceInAClosedFolderKeepsTheOldBytesInTheStateJournal) {
    int runs = runFaultLoop(convertLoop(Folder::Closed));
    EXPECT_GT(runs, 100);
}
