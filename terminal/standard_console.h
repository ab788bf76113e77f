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
// the terminal into raw mode and arranges its restoration on every way out;
// the program has caught the fatal signals (catchFatalSignals) before.
// 0, or -1 after telling the user why the screen cannot be used (too small).
int16_t startConsole(ConsoleUse use);

// Flushes the output and restores the terminal (on a terminal the shell's
// screen comes back); safe to call more than once.
void stopConsole();

// The line (CP932) that the terminal is to show after the screen when the
// run ends by a signal, before stopConsole; nothing when the screen is not
// on a terminal.
void setLineAfterInterruption(const char* cp932Text);

// After stopConsole, when setup's screen was on a terminal: one line on
// standard output, the CP932 text in the terminal's encoding followed by
// `verbatim` as it stands (a file's path). Nothing otherwise.
void printLineAfterScreen(const char* cp932Text, const char* verbatim);
