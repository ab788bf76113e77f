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

volatile sig_atomic_t signalled = 0;  // number of the break signal that came

// The modes to put back and the terminal they belong to; the text that every
// way out writes to the screen first, and the screen's descriptor.
termios savedModes;
termios rawModes;
volatile sig_atomic_t rawTerminal = -1;
char closing[256];
size_t closingLength = 0;
volatile sig_atomic_t closingFd = -1;
bool safetyNetRegistered = false;
void (*volatile fatalCleanup)() = nullptr;

constexpr int BreakSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int FatalSignals[] = {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE,
                                SIGILL,  SIGUSR1, SIGUSR2, SIGALRM};

// A pipe that the handlers write to, so that poll() wakes without a race
// between looking at the flags and going to sleep.
int wakePipe[2] = {-1, -1};

volatile sig_atomic_t resized = 0;
volatile sig_atomic_t suspendAsked = 0;
volatile sig_atomic_t resumed = 0;

void wakeKeyWait() {
    int savedErrno = errno;
    if (wakePipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = ::write(wakePipe[1], &byte, 1);
        (void)ignored;
    }
    errno = savedErrno;
}

void noteSignal(int number) {
    signalled = number;
    wakeKeyWait();
}

void noteScreenSignal(int number) {
    if (number == SIGWINCH) resized = 1;
    else if (number == SIGTSTP) suspendAsked = 1;
    else if (number == SIGCONT) resumed = 1;
    wakeKeyWait();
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

bool take(volatile sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
}

// Flags 0 for the handlers that only note: no restart, so that a waiting
// poll() returns at once.
void installHandler(int number, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(number, &action, nullptr);
}

void installScreenHandler(int number) { installHandler(number, noteScreenSignal, 0); }

void restoreAtExit() {
    writeClosingText();
    restoreTerminalMode();
}

// Only async-signal-safe calls: the handler may have interrupted anything.
void endOnFatalSignal(int number) {
    if (fatalCleanup != nullptr) fatalCleanup();
    writeClosingText();
    restoreTerminalMode();
    // SA_RESETHAND made the default action current again and SA_NODEFER lets
    // the signal through at once: the program ends as the signal says.
    ::raise(number);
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

void setClosingText(int fd, const char* text) {
    closingFd = -1;  // a signal meanwhile writes nothing half-changed
    closingLength = std::min(std::strlen(text), sizeof closing - 1);
    std::memcpy(closing, text, closingLength);
    if (!safetyNetRegistered) {
        std::atexit(restoreAtExit);
        safetyNetRegistered = true;
    }
    closingFd = closingLength > 0 ? fd : -1;
}

void writeClosingText() {
    int fd = closingFd;
    closingFd = -1;
    const char* rest = closing;
    size_t left = closingLength;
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
}

void takeRawModeAgain() {
    if (rawTerminal >= 0) ::tcsetattr(rawTerminal, TCSADRAIN, &rawModes);
}

void restoreTerminalMode() {
    int fd = rawTerminal;
    if (fd < 0) return;
    rawTerminal = -1;
    ::tcsetattr(fd, TCSAFLUSH, &savedModes);
}

void catchBreakSignals() {
    openWakePipe();
    for (int number : BreakSignals) installHandler(number, noteSignal, 0);
}

bool breakSignalled() { return signalled != 0; }

int breakSignalNumber() { return signalled; }

void noteTerminalGone() {
    if (signalled == 0) noteSignal(SIGHUP);
}

int breakWakeDescriptor() { return wakePipe[0]; }

void drainWakeDescriptor() {
    char bytes[64];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

void catchFatalSignals() {
    for (int number : FatalSignals) installHandler(number, endOnFatalSignal, SA_RESETHAND | SA_NODEFER);
    installHandler(SIGPIPE, SIG_IGN, 0);
    installHandler(SIGXFSZ, SIG_IGN, 0);
}

void endOnBreakSignals() {
    for (int number : BreakSignals) {
        struct sigaction current;
        if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        installHandler(number, endOnFatalSignal, SA_RESETHAND | SA_NODEFER);
    }
}

void setFatalSignalCleanup(void (*cleanup)()) { fatalCleanup = cleanup; }

void catchScreenSignals() {
    openWakePipe();
    installScreenHandler(SIGWINCH);
    installScreenHandler(SIGTSTP);
    installScreenHandler(SIGCONT);
}

bool takeResizeSignal() { return take(resized); }
bool takeSuspendSignal() { return take(suspendAsked); }
bool takeResumeSignal() { return take(resumed); }

void stopAsSuspended() {
    installHandler(SIGTSTP, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);  // stopped here until SIGCONT
    installScreenHandler(SIGTSTP);
}
