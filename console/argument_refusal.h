// The refusal of an argument that a program with options of its own does
// not take, worded as the programs without options word it.
#pragma once

#include "console/command_line.h"

// "<name>: 使えない引数です: <argument>" (the argument left out when it is
// not plain ASCII), then the usage, on standard error.
void refuseArgument(const ProgramDescription& program, const char* argument);
