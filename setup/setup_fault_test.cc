// setup's load, edit and save under the I/O fault loop, over the real file
// layer.
#include <gtest/gtest.h>

#include <string>

#include "setup/driver.h"
#include "setup/setup_config.h"
#include "store/config_file.h"
#include "testing/fake_console.h"
#include "testing/fault_loop.h"
#include "testing/scratch_dir.h"

namespace {

// Host environment, board I/O: interrupt 5 chosen; then leave, save, yes.
const std::string EditAndSave = "1\r" "4\r1\r5\r\x1b\x1b" "\x1b" "1\r" "1\r";
// The notes of a save that was not done. (A fault met by the look at the
// start may also say that a save would be refused: a warning, not a failure.)
const char* const SaveNotDone[] = {"設定を保存できませんでした", "他のプログラムがORBIT.CNFを変更しました"};

bool runSetupOnce(bool& saidFailure) {
    Host = HostConfig{};
    BoardIo = BoardIoConfig{};
    FakeConsole console(EditAndSave);
    int status;
    {
        ScopedConsoleDevice scope(console);
        try {
            status = runSetup();
        } catch (const BreakRequested&) {
            status = 130;  // the keys ran out after a failed save: nothing more saved
        }
    }
    // A refusal at the start has told standard error; a failed save shows
    // its note, and leaves the edit unsaved against what was loaded, whatever
    // it wrote or read meanwhile.
    bool saveNotDone = false;
    for (const char* note : SaveNotDone) saveNotDone = saveNotDone || console.output.find(note) != std::string::npos;
    if (saveNotDone && status != 0) {
        EXPECT_TRUE(hasUnsavedChanges());
    }
    saidFailure = status == 1 || saveNotDone;
    if (Menus != nullptr) freeMemory(Menus);
    if (Boards != nullptr) freeMemory(Boards);
    Menus = nullptr;
    Boards = nullptr;
    return status == 0;
}

}  // namespace

TEST(SetupFaultLoop, EveryFailingCallLeavesOldOrNewAndSaysSo) {
    FaultLoopCase loop;
    // An old configuration written by setup itself: the defaults of another folder.
    std::string old;
    {
        ScratchDirectory scratch;
        bool said = false;
        Host = HostConfig{};
        FakeConsole console("\x1b" "1\r" "1\r");
        ScopedConsoleDevice scope(console);
        ASSERT_EQ(runSetup(), 0);
        freeMemory(Menus);
        freeMemory(Boards);
        Menus = nullptr;
        Boards = nullptr;
        old = scratch.readFile("ORBIT.CNF");
        static_cast<void>(said);
    }
    loop.before = {{"ORBIT.CNF", old}, {"ORBIT.BAK", std::string(300, 'b')}};
    loop.run = [](FaultyDos&, bool& saidFailure) { return runSetupOnce(saidFailure); };
    {
        ScratchDirectory scratch;
        scratch.writeFile("ORBIT.CNF", old);
        bool said = false;
        ASSERT_TRUE(runSetupOnce(said));
        loop.newImage = scratch.readFile("ORBIT.CNF");
    }
    ASSERT_NE(loop.newImage, old);
    int runs = runFaultLoop(loop);
    EXPECT_GT(runs, 100);
}
