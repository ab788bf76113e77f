#include "store/held_signals.h"

#include <initializer_list>

HeldSignals::HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) sigaddset(&held, number);
    sigprocmask(SIG_BLOCK, &held, &before);
}

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &before, nullptr); }
