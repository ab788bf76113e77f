#include "console/terminal_console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// A terminal console whose keys come from a pipe and whose screen is another.
struct PipeTerminal : testing::Test {
    int keys[2] = {-1, -1};
    int screen[2] = {-1, -1};
    TerminalConsole* console = nullptr;

    void SetUp() override {
        ASSERT_EQ(pipe(keys), 0);
        ASSERT_EQ(pipe(screen), 0);
        console = new TerminalConsole(keys[0], screen[1]);
        ASSERT_EQ(openTerminalConsole(*console, ansiTerminalCaps(), "UTF-8", true), 0);
    }
    void TearDown() override {
        delete console;
        for (int fd : {keys[0], keys[1], screen[0], screen[1]})
            if (fd >= 0) close(fd);
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(write(keys[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void endInput() {
        close(keys[1]);
        keys[1] = -1;
    }
    // What reached the screen so far (without waiting for more).
    std::string screenBytes() {
        pollfd ready = {screen[0], POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0) return {};
        char buffer[256];
        ssize_t got = read(screen[0], buffer, sizeof buffer);
        return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    }
};

TEST_F(PipeTerminal, KeysAreDecodedAndLoneEscapeWaitsBriefly) {
    EXPECT_FALSE(console->keyWaiting());
    type("\x1b[Aa\x1b");
    EXPECT_EQ(console->readKeyCode(), 0x0B);
    EXPECT_EQ(console->readKeyCode(), 'a');
    EXPECT_EQ(console->readKeyCode(), 0x1B);  // nothing followed the Escape
    EXPECT_FALSE(console->keyWaiting());
}

TEST_F(PipeTerminal, SequenceSplitInTimeIsJoined) {
    type("\x1bO");
    std::thread rest([this] {
        usleep(10000);  // well inside the wait for the rest of a sequence
        type("C");
    });
    EXPECT_EQ(console->readKeyCode(), 0x0C);
    rest.join();
}

TEST_F(PipeTerminal, ScreenIsDrawnBeforeAKeyWaitAndOnlyChangesFollow) {
    const char* text = "\x1b[>5h\x1b[2;3H終了";
    console->write(text, std::string(text).size());
    EXPECT_EQ(screenBytes(), "");  // nothing before the key wait
    EXPECT_FALSE(console->keyWaiting());
    EXPECT_EQ(screenBytes(), "\x1b[m\x1b[H\x1b[2J\x1b[2;3H" + std::string(reinterpret_cast<const char*>(u8"終了")) +
                                 "\x1b[?25l");
    // The same text again changes nothing on the screen; one character does.
    console->write(text, std::string(text).size());
    const char* change = "\x1b[2;5H始";
    console->write(change, std::string(change).size());
    EXPECT_FALSE(console->keyWaiting());
    EXPECT_EQ(screenBytes(), reinterpret_cast<const char*>(u8"\b\b始"));
}

TEST_F(PipeTerminal, CtrlCBreaksOffForGood) {
    type("x\x03");
    EXPECT_THROW(console->keyWaiting(), BreakRequested);
    EXPECT_THROW(console->readKeyCode(), BreakRequested);  // "x" no longer counts
}

TEST_F(PipeTerminal, EndOfInputBreaksOff) {
    type("y");
    endInput();
    EXPECT_EQ(console->readKeyCode(), 'y');
    EXPECT_THROW(console->keyWaiting(), BreakRequested);
}

}  // namespace
