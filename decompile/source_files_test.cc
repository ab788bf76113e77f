#include "decompile/source_files.h"

#include <gtest/gtest.h>

#include "store/dos.h"
#include "testing/fake_dos.h"
#include "testing/scratch_dir.h"

namespace {

const std::string Texts[SourceFileCount] = {"host\r\n", "menu\r\n", "boards\r\n"};

// The sources are found in the real (empty) folder and written through the fake.
struct WriteRun {
    ScratchDirectory folder;
    FakeDos dos;
    ScopedDosServices inForce{dos};
    std::string failed;
};

TEST(SourceFiles, WritesAllThreeWhole) {
    WriteRun run;
    ASSERT_EQ(writeSourceFiles(Texts, run.failed), 0);
    EXPECT_EQ(run.dos.files, (std::map<std::string, std::string>{
                                 {"HOST.TXT", Texts[0]}, {"MENU.TXT", Texts[1]}, {"BBS.TXT", Texts[2]}}));
}

TEST(SourceFiles, AFailedWriteLeavesTheFolderAsItWas) {
    const std::map<std::string, std::string> old = {
        {"HOST.TXT", "old host"}, {"MENU.TXT", "old menu"}, {"BBS.TXT", "old boards"}};
    struct Case {
        bool sourcesThere;
        int failCreate, failWrite, failRename;
        const char* failed;
    } cases[] = {
        {false, 2, 0, 0, "MENU.TXT"},
        {false, 0, 3, 0, "BBS.TXT"},
        {false, 0, 0, 2, "MENU.TXT"},  // HOST.TXT had taken its name already
        {true, 0, 0, 2, "MENU.TXT"},   // the old files step aside first
        {true, 0, 0, 5, "MENU.TXT"},   // the new HOST.TXT is in place, the old ones aside
    };
    for (const Case& c : cases) {
        WriteRun run;
        if (c.sourcesThere) run.dos.files = old;
        run.dos.failCreate = c.failCreate;
        run.dos.failWrite = c.failWrite;
        run.dos.failRename = c.failRename;
        EXPECT_EQ(writeSourceFiles(Texts, run.failed), -1);
        EXPECT_EQ(run.failed, c.failed);
        const std::map<std::string, std::string> none;
        EXPECT_EQ(run.dos.files, c.sourcesThere ? old : none) << c.failed << " " << c.failRename;
    }
}

TEST(SourceFiles, ReplacesTheFilesThereLeavingNothingElse) {
    WriteRun run;
    run.dos.files = {{"HOST.TXT", "old host"}, {"MENU.TXT", "old menu"}, {"BBS.TXT", "old boards"}};
    ASSERT_EQ(writeSourceFiles(Texts, run.failed), 0);
    EXPECT_EQ(run.dos.files, (std::map<std::string, std::string>{
                                 {"HOST.TXT", Texts[0]}, {"MENU.TXT", Texts[1]}, {"BBS.TXT", Texts[2]}}));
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

}  // namespace
