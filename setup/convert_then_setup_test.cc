// convert and setup in one program: the sample BBS converted, then edited
// and saved by setup over the same in-memory DOS. Both programs' libraries
// link together because the run's records are defined once (store/).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "convert/driver.h"
#include "setup/driver.h"
#include "store/config.h"
#include "store/config_file.h"
#include "testing/fake_console.h"
#include "testing/fake_dos.h"

namespace {

std::string sampleSource(const char* name) {
    std::ifstream in(std::string(ORBIT_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ConvertThenSetup, SetupEditsWhatConvertWroteAndKeepsTheRest) {
    FakeDos dos;
    ScopedDosServices dosScope(dos);
    for (const char* name : {"HOST.TXT", "MENU.TXT", "BBS.TXT"}) {
        dos.files[name] = sampleSource(name);
        ASSERT_FALSE(dos.files[name].empty()) << name;
    }
    {
        FakeConsole console;
        ScopedConsoleDevice consoleScope(console);
        ASSERT_EQ(runConvert(), ConvertSucceeded) << console.output;
    }
    const std::string converted = dos.files[ConfigFileName];
    ASSERT_EQ(converted.size(), static_cast<size_t>(ConfigFileSize));
    EXPECT_EQ(Menus, nullptr);  // convert gave its tables back

    // ホスト環境設定, the paths, the mail path: "\in" typed after it, then
    // the save from the exit dialogue.
    FakeConsole console("1\r" "1\r" "2\r" "\\in\r" "\x1b" "\x1b" "\x1b" "1\r" "1\r");
    ScopedConsoleDevice consoleScope(console);
    EXPECT_EQ(runSetup(), 0);
    EXPECT_TRUE(console.keysUsedUp());
    EXPECT_TRUE(configurationSaved());
    freeMemory(Menus);
    freeMemory(Boards);
    Menus = nullptr;
    Boards = nullptr;

    std::string expected = converted;
    const long mail = HostOffset + offsetof(HostConfig, mailPath);
    const std::string mailPath = converted.c_str() + mail;
    ASSERT_EQ(mailPath, "A:\\KAMOME\\MAIL");
    std::memcpy(&expected[mail], "A:\\KAMOME\\MAIL\\IN", sizeof "A:\\KAMOME\\MAIL\\IN");
    EXPECT_TRUE(dos.files[ConfigFileName] == expected);
    EXPECT_TRUE(dos.files["ORBIT.BAK"] == converted);
}

}  // namespace
