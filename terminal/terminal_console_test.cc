#include "terminal/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "console/key_codes.h"
#include "console/run_signals.h"

namespace {

// Milliseconds of the monotonic clock (<chrono> does not build with the
// CP932 execution character set).
long long nowMilliseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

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
    // What reached the screen so far (nothing: "").
    std::string screenBytes() {
        std::string bytes;
        char buffer[256];
        pollfd ready = {screen[0], POLLIN, 0};
        while (poll(&ready, 1, 0) > 0) {
            ssize_t got = read(screen[0], buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<size_t>(got));
        }
        return bytes;
    }
};

TEST_F(PipeTerminal, KeysAreDecodedAndLoneEscapeWaitsBriefly) {
    type("\x1b[Aa\x1b");
    EXPECT_EQ(console->readKeyCode(), 0x0B);
    EXPECT_EQ(console->readKeyCode(), 'a');
    EXPECT_EQ(console->readKeyCode(), 0x1B);  // nothing followed the Escape
}

TEST_F(PipeTerminal, SequenceSplitInTimeIsJoined) {
    type("\x1bO");
    std::thread rest([this] {
        usleep(2000);  // well inside the wait for the rest of a sequence, also on a loaded machine
        type("C");
    });
    EXPECT_EQ(console->readKeyCode(), 0x0C);
    rest.join();
}

TEST_F(PipeTerminal, KeyWaitSleepsUntilAKeyComes) {
    // The old key test answered "no key" after 50 ms; now it waits.
    std::thread later([this] {
        usleep(300000);
        type("k");
    });
    long long start = nowMilliseconds();
    EXPECT_TRUE(console->keyWaiting());
    EXPECT_GE(nowMilliseconds() - start, 250);
    EXPECT_EQ(console->readKeyCode(), 'k');
    later.join();
}

TEST_F(PipeTerminal, TerminalKeysOnlyThroughReadTerminalKey) {
    type("\x1b[H\x1b[6~x\x1b[F");
    EXPECT_EQ(console->readTerminalKey(), KeyHome);
    EXPECT_EQ(console->readTerminalKey(), KeyPageDown);
    // A field editor reads codes: End has none and is passed over.
    EXPECT_EQ(console->readKeyCode(), 'x');
    type("y");
    EXPECT_EQ(console->readKeyCode(), 'y');
}

// Ctrl-L is no key: the whole screen goes to the terminal again (whatever
// was written over it from outside), and the next key is delivered. A paste
// is one key whose text is taken once; the next key drops one not taken.
TEST_F(PipeTerminal, CtrlLDrawsTheScreenAnewAndAPasteIsOneKey) {
    const char* text = "\x1b[>5h\x1b[2;3HAB";
    console->write(text, std::string(text).size());
    type("z");
    EXPECT_EQ(console->readKeyCode(), 'z');
    EXPECT_EQ(screenBytes(), "\x1b[m\x1b[H\x1b[2J\x1b[2;3HAB\x1b[?25l");
    type("\x0cy");
    EXPECT_EQ(console->readTerminalKey(), 'y');
    EXPECT_EQ(screenBytes(), "\x1b[m\x1b[H\x1b[2J\x1b[2;3HAB\x1b[?25l");
    EXPECT_TRUE(console->keysFromTerminal());
    EXPECT_TRUE(console->screenOnTerminal());

    type("\x1b[200~a\rb\x1b[201~\x1b[200~c\x1b[201~x");
    EXPECT_EQ(console->readTerminalKey(), KeyPaste);
    EXPECT_EQ(console->takePastedText(), "a\rb");
    EXPECT_EQ(console->takePastedText(), "");
    EXPECT_EQ(console->readTerminalKey(), KeyPaste);
    EXPECT_EQ(console->readTerminalKey(), 'x');
    EXPECT_EQ(console->takePastedText(), "");
}

// Where the screen is not the terminal's, the terminal keys that have PC-98
// codes give them, as before they had codes of their own.
TEST_F(PipeTerminal, WithoutTheScreenTheKeysArePc98Codes) {
    console->translator.passThrough = true;
    type("\x1b[D\x0b\x0c\x1b[3~\x1b[200~p\x1b[201~q");
    EXPECT_EQ(console->readTerminalKey(), KeyBackspace);
    EXPECT_EQ(console->readTerminalKey(), KeyUp);
    EXPECT_EQ(console->readTerminalKey(), KeyRight);
    EXPECT_EQ(console->readTerminalKey(), 'q');
    EXPECT_FALSE(console->keysFromTerminal());
}

TEST_F(PipeTerminal, ScreenIsDrawnBeforeAKeyWaitAndOnlyChangesFollow) {
    const char* text = "\x1b[>5h\x1b[2;3H終了";
    console->write(text, std::string(text).size());
    EXPECT_EQ(screenBytes(), "");  // nothing before the key wait
    type("z");
    EXPECT_EQ(console->readKeyCode(), 'z');
    EXPECT_EQ(screenBytes(), "\x1b[m\x1b[H\x1b[2J\x1b[2;3H" + std::string(reinterpret_cast<const char*>(u8"終了")) +
                                 "\x1b[?25l");
    // The same text again changes nothing on the screen; one character does.
    console->write(text, std::string(text).size());
    const char* change = "\x1b[2;5H始";
    console->write(change, std::string(change).size());
    type("z");
    EXPECT_EQ(console->readKeyCode(), 'z');
    EXPECT_EQ(screenBytes(), reinterpret_cast<const char*>(u8"\b\b始"));
}

TEST_F(PipeTerminal, CharacterWithoutCp932FormRingsTheBell) {
    type("\xf0\x9f\x98\x80z");
    EXPECT_EQ(console->readKeyCode(), 'z');
    EXPECT_NE(screenBytes().find('\a'), std::string::npos);
}

TEST_F(PipeTerminal, KeyLineStandsOnRow25WhereTheProgramLeftItBlank) {
    console->setKeyLine("KEYS");
    const std::string menu = "\x1b[>5h\x1b[3;1H\x1b[0J\x1b[3;5Hmenu";
    console->write(menu.data(), menu.size());
    type("abcde");
    console->readKeyCode();
    std::string drawn = screenBytes();
    EXPECT_NE(drawn.find("KEYS"), std::string::npos) << drawn;  // where: the tmux test
    console->readKeyCode();
    EXPECT_EQ(screenBytes(), "");  // unchanged: not drawn again
    console->setKeyLine("OTHER");
    console->readKeyCode();
    EXPECT_NE(screenBytes().find("OTHER"), std::string::npos);
    // A note takes the row; the key line comes back when the row is erased.
    const std::string note = "\x1b[25;5H\x1b[31mNOTE\x1b[0m";
    console->write(note.data(), note.size());
    console->readKeyCode();
    drawn = screenBytes();
    EXPECT_NE(drawn.find("NOTE"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("OTHER"), std::string::npos) << drawn;
    const std::string erase = "\x1b[3;1H\x1b[0J";
    console->write(erase.data(), erase.size());
    console->readKeyCode();
    EXPECT_NE(screenBytes().find("OTHER"), std::string::npos);
}

TEST_F(PipeTerminal, NoKeyLineOn24Rows) {
    console->renderer.rows = 24;
    EXPECT_EQ(console->shownRows(), 24);
    console->setKeyLine("KEYS");
    type("a");
    console->readKeyCode();
    EXPECT_EQ(screenBytes().find("KEYS"), std::string::npos);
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
    EXPECT_EQ(breakSignalNumber(), 0);  // not a signal: exit status 130
}

// Runs `body` in a child process that ends with the number of the break
// signal recorded when the console broke off, or 100 when it did not.
// SIGALRM ends a child whose key wait never woke.
template <typename Body>
[[noreturn]] void breakOffInChild(Body body) {
    alarm(5);
    catchBreakSignals();
    try {
        body();
    } catch (const BreakRequested&) {
        _exit(breakSignalNumber());
    }
    _exit(100);
}

TEST_F(PipeTerminal, SignalWakesTheSleepingKeyWait) {
    EXPECT_EXIT(breakOffInChild([this] {
                    std::thread sender([] {
                        usleep(100000);
                        kill(getpid(), SIGTERM);
                    });
                    sender.detach();
                    console->keyWaiting();
                }),
                testing::ExitedWithCode(SIGTERM), "");
}

TEST(TerminalGone, WriteFailureEndsTheRunAsAHangUp) {
    EXPECT_EXIT(breakOffInChild([] {
                    int master = posix_openpt(O_RDWR | O_NOCTTY);
                    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(101);
                    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
                    if (terminal < 0) _exit(102);
                    int keys[2];
                    if (pipe(keys) != 0) _exit(103);
                    close(master);  // the terminal window is closed
                    TerminalConsole console(keys[0], terminal);
                    if (openTerminalConsole(console, ansiTerminalCaps(), "UTF-8", true) != 0) _exit(104);
                    console.write("menu", 4);
                    console.keyWaiting();
                }),
                testing::ExitedWithCode(SIGHUP), "");
}

}  // namespace
