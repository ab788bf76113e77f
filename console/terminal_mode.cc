#include "console/terminal_mode.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

volatile sig_atomic_t signalled = 0;

// The modes to put back, the terminal they belong to and the text that the
// safety net writes before putting them back.
termios savedModes;
int rawTerminal = -1;
char closing[256];
size_t closingLength = 0;
bool safetyNetRegistered = false;

void noteSignal(int) { signalled = 1; }

void restoreAtExit() {
    if (rawTerminal >= 0 && closingLength > 0) {
        ssize_t ignored = ::write(rawTerminal, closing, closingLength);
        (void)ignored;
    }
    restoreTerminalMode();
}

}  // namespace

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

bool terminalSize(int fd, int& columns, int& rows) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

int16_t enterRawMode(int fd, const char* closingText) {
    termios modes;
    if (::tcgetattr(fd, &modes) != 0) return -1;
    closingLength = std::min(std::strlen(closingText), sizeof closing);
    std::memcpy(closing, closingText, closingLength);
    if (!safetyNetRegistered) {
        std::atexit(restoreAtExit);
        safetyNetRegistered = true;
    }
    savedModes = modes;
    termios raw = modes;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    rawTerminal = fd;
    if (::tcsetattr(fd, TCSAFLUSH, &raw) != 0) {
        rawTerminal = -1;
        return -1;
    }
    return 0;
}

void restoreTerminalMode() {
    if (rawTerminal < 0) return;
    ::tcsetattr(rawTerminal, TCSAFLUSH, &savedModes);
    rawTerminal = -1;
}

void catchBreakSignals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a waiting poll() returns at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool breakSignalled() { return signalled != 0; }
