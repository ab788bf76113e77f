// Puts the right face of the console in force for a program's standard
// input and output: the raw face when they are not a terminal, the terminal
// face when they are.
#pragma once

#include <cstdint>

enum class ConsoleUse {
    OutputOnly,  // convert: prints lines, reads no keys
    FullScreen,  // setup: the 80 x 25 screen and the keyboard
};

// Chooses and starts the face. For FullScreen on a terminal this also puts
// the terminal into raw mode and arranges its restoration on every way out.
// 0, or -1 after telling the user why the screen cannot be used (too small).
int16_t startConsole(ConsoleUse use);

// Flushes the output and restores the terminal; safe to call more than once.
void stopConsole();

// The exit status of a run broken off: 128 plus the number of the signal
// that ended it (SIGHUP's also when the terminal could no longer be
// written), else 130, as for the break key (Ctrl-C) and the end of the keys.
int brokenOffStatus();
