#include "console/terminal_mode.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The first break signal's number; 0 while none came.
volatile sig_atomic_t signalled = 0;
// A pipe that the handler writes to, so that poll() wakes without a race
// between testing the flag and going to sleep.
int wakePipe[2] = {-1, -1};

// The modes to put back, the terminal they belong to and the text that the
// safety net writes before putting them back.
termios savedModes;
int rawTerminal = -1;
char closing[256];
size_t closingLength = 0;
bool safetyNetRegistered = false;

void noteSignal(int number) {
    int savedErrno = errno;
    if (signalled == 0) signalled = number;
    if (wakePipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = ::write(wakePipe[1], &byte, 1);
        (void)ignored;
    }
    errno = savedErrno;
}

// Opens the wake pipe, both ends non-blocking and closed on exec.
void openWakePipe() {
    if (wakePipe[0] >= 0) return;
    if (::pipe(wakePipe) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
        return;
    }
    for (int fd : wakePipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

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
    // TCSADRAIN, not TCSAFLUSH: keys typed before the change are kept.
    if (::tcsetattr(fd, TCSADRAIN, &raw) != 0) {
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
    openWakePipe();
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

int breakSignalNumber() { return signalled; }

void noteTerminalGone() { noteSignal(SIGHUP); }

int breakWakeDescriptor() { return wakePipe[0]; }
