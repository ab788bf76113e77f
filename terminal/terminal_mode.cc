#include "terminal/terminal_mode.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/run_signals.h"

namespace {

// The modes to put back and the terminal they belong to; the text that every
// way out writes to the screen first, and the screen's descriptor.
termios savedModes;
termios rawModes;
volatile sig_atomic_t rawTerminal = -1;
char closing[256];
size_t closingLength = 0;
size_t closingScreenLength = 0;  // the part that gives the screen back
volatile sig_atomic_t givenBack = 0;  // the terminal is the shell's (stopped)
volatile sig_atomic_t closingFd = -1;
bool safetyNetRegistered = false;

volatile sig_atomic_t resized = 0;
volatile sig_atomic_t suspendAsked = 0;
volatile sig_atomic_t resumed = 0;

void noteScreenSignal(int number) {
    if (number == SIGWINCH) resized = 1;
    else if (number == SIGTSTP) suspendAsked = 1;
    else if (number == SIGCONT) resumed = 1;
    wakeKeyWait();
}

bool take(volatile sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
}

void installScreenHandler(int number) { installSignalHandler(number, noteScreenSignal, 0); }

// What every way out does, at exit and at a fatal signal: the closing text,
// then the modes. Only async-signal-safe calls.
void restoreTerminal() {
    writeClosingText();
    restoreTerminalMode();
}

// Registers the restore for exit() and the fatal signals, once.
void registerSafetyNet() {
    if (safetyNetRegistered) return;
    std::atexit(restoreTerminal);
    setFatalSignalRestore(restoreTerminal);
    safetyNetRegistered = true;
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

void setClosingText(int fd, const char* text, size_t screenPart) {
    closingFd = -1;  // a signal meanwhile writes nothing half-changed
    closingLength = std::min(std::strlen(text), sizeof closing - 1);
    closingScreenLength = std::min(screenPart, closingLength);
    std::memcpy(closing, text, closingLength);
    registerSafetyNet();
    closingFd = closingLength > 0 ? fd : -1;
}

void writeClosingText() {
    int fd = closingFd;
    closingFd = -1;
    const char* rest = closing;
    size_t left = closingLength;
    if (givenBack) {
        // Only the line: the screen is the shell's, and the write of a
        // background job must not stop the program on its way out.
        rest += closingScreenLength;
        left -= closingScreenLength;
        installSignalHandler(SIGTTOU, SIG_IGN, 0);
    }
    while (fd >= 0 && left > 0) {
        ssize_t put = ::write(fd, rest, left);
        if (put <= 0) break;
        rest += put;
        left -= static_cast<size_t>(put);
    }
}

int16_t enterRawMode(int fd) {
    termios modes;
    if (::tcgetattr(fd, &modes) != 0) return -1;
    registerSafetyNet();
    savedModes = modes;
    termios raw = modes;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    rawModes = raw;
    rawTerminal = fd;
    // TCSADRAIN, not TCSAFLUSH: keys typed before the change are kept.
    if (::tcsetattr(fd, TCSADRAIN, &raw) != 0) {
        rawTerminal = -1;
        return -1;
    }
    return 0;
}

void leaveRawModeForNow() {
    if (rawTerminal >= 0) ::tcsetattr(rawTerminal, TCSADRAIN, &savedModes);
    givenBack = 1;
}

void takeRawModeAgain() {
    // In the background this stops the program (SIGTTOU) until it is in the
    // foreground again.
    if (rawTerminal >= 0) ::tcsetattr(rawTerminal, TCSADRAIN, &rawModes);
    givenBack = 0;
}

bool terminalGivenBack() { return givenBack != 0; }

void restoreTerminalMode() {
    int fd = rawTerminal;
    if (fd < 0) return;
    rawTerminal = -1;
    if (givenBack) {
        // The shell's modes are in force, and the shell may be using them.
        installSignalHandler(SIGTTOU, SIG_IGN, 0);
        return;
    }
    ::tcsetattr(fd, TCSAFLUSH, &savedModes);
}

void catchScreenSignals() {
    openWakeDescriptor();
    installScreenHandler(SIGWINCH);
    installScreenHandler(SIGTSTP);
    installScreenHandler(SIGCONT);
}

bool takeResizeSignal() { return take(resized); }
bool takeSuspendSignal() { return take(suspendAsked); }
bool takeResumeSignal() { return take(resumed); }

void stopAsSuspended() {
    installSignalHandler(SIGTSTP, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);  // stopped here until SIGCONT
    installScreenHandler(SIGTSTP);
}
