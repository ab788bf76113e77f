#include "console/run_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

volatile sig_atomic_t signalled = 0;  // number of the break signal that came
void (*volatile fatalCleanup)() = nullptr;
void (*volatile fatalRestore)() = nullptr;

constexpr int BreakSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int FatalSignals[] = {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE,
                                SIGILL,  SIGUSR1, SIGUSR2, SIGALRM};

// A pipe that the handlers write to, so that poll() wakes without a race
// between looking at the flags and going to sleep.
int wakePipe[2] = {-1, -1};

void noteSignal(int number) {
    signalled = number;
    wakeKeyWait();
}

// Only async-signal-safe calls: the handler may have interrupted anything.
// Every signal that ends the run waits while it runs, and the handler stays
// in force until its work is done: with the default action put back on
// entry (SA_RESETHAND), a second signal sent meanwhile (a second Ctrl-C, a
// TERM sent to the process and then to its group) would end the run at
// once, its files not yet removed.
void endOnFatalSignal(int number) {
    if (fatalCleanup != nullptr) fatalCleanup();
    if (fatalRestore != nullptr) fatalRestore();
    // Now the default action, and the signal let through: the program ends
    // as it says.
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, number);
    ::raise(number);
    sigprocmask(SIG_UNBLOCK, &own, nullptr);
}

// Installs endOnFatalSignal for `number`, with every signal that ends the
// run held back while it runs.
void installEndingHandler(int number) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = endOnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int other : BreakSignals) sigaddset(&action.sa_mask, other);
    for (int other : FatalSignals) sigaddset(&action.sa_mask, other);
    sigaction(number, &action, nullptr);
}

}  // namespace

void installSignalHandler(int number, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(number, &action, nullptr);
}

void wakeKeyWait() {
    int savedErrno = errno;
    if (wakePipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = ::write(wakePipe[1], &byte, 1);
        (void)ignored;
    }
    errno = savedErrno;
}

void openWakeDescriptor() {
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

void catchBreakSignals() {
    openWakeDescriptor();
    for (int number : BreakSignals) installSignalHandler(number, noteSignal, 0);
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
    for (int number : FatalSignals) installEndingHandler(number);
    installSignalHandler(SIGPIPE, SIG_IGN, 0);
    installSignalHandler(SIGXFSZ, SIG_IGN, 0);
}

void endOnBreakSignals() {
    for (int number : BreakSignals) {
        struct sigaction current;
        if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        installEndingHandler(number);
    }
}

void setFatalSignalCleanup(void (*cleanup)()) { fatalCleanup = cleanup; }

void setFatalSignalRestore(void (*restore)()) { fatalRestore = restore; }
