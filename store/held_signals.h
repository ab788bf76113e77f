// Holds back the signals that end a run (the terminal's and kill's) while a
// step that must not be cut in two runs: the step finishes, then the signal
// is taken as usual.
#pragma once

#include <signal.h>

struct HeldSignals {
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    sigset_t before;
};
