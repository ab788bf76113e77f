#include "screen/keys.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/fake_console.h"

namespace {

// A console with no key waiting.
struct IdleConsole final : ConsoleDevice {
    int reads = 0;
    bool keyWaiting() override { return false; }
    uint8_t readKeyCode() override {
        ++reads;
        return 'x';
    }
    void write(const char*, size_t) override {}
};

TEST(MoveTo, CountsFromZeroAndWritesRowFirst) {
    FakeConsole console;
    ScopedConsoleDevice scope(console);
    moveTo(0, 0);
    moveTo(40, 4);
    moveTo(79, 24);
    EXPECT_EQ(console.output, "\x1b[1;1H\x1b[5;41H\x1b[25;80H");
}

TEST(ReadKey, ReturnsZeroAtOnceWhenNoKeyWaits) {
    IdleConsole console;
    ScopedConsoleDevice scope(console);
    EXPECT_EQ(readKey(), 0);
    EXPECT_EQ(console.reads, 0);
}

TEST(ReadKey, JoinsTwoCodeKeys) {
    FakeConsole console(std::string("\x00\x0a" "A\x00\x00", 5));
    ScopedConsoleDevice scope(console);
    EXPECT_EQ(readKey(), 0x0A);
    EXPECT_EQ(readKey(), 'A');
    EXPECT_EQ(readKey(), 0);  // the key "0 then 0" reports its second code
    EXPECT_TRUE(console.keysUsedUp());
}

TEST(LeadBytePending, FollowsLeadAndTrailBytes) {
    struct Case {
        const char* bytes;
        int16_t length;
        int16_t pending;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"\x82", 1, 1},
        {"\x82\x60", 2, 0},
        {"\x81\x81", 2, 0},
        {"\x81\x81\x81", 3, 1},
        {"\x82\x60", 1, 1},  // only the prefix counts
        {"\xa1", 1, 0},
        {"\xdf", 1, 0},
        {"\x80", 1, 0},
        {"A\xe0", 2, 1},
        {"\xfc", 1, 1},
        {"\xfd", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leadBytePending(c.bytes, c.length), c.pending) << testing::PrintToString(c.bytes);
}

}  // namespace
