// BBS.TXT: the board paths and the boards.
#pragma once

#include <cstdint>

#include "store/config.h"

struct MemorySources;

extern const char* const BoardFileName;  // "BBS.TXT"

// Reads BBS.TXT of the current directory (or its text in `memory`): PATH
// items into host.boardPaths, board items into the first `count` boards.
// 0 when the whole file was read; -1 after printing the first fault, with
// what was stored kept.
int16_t readBoardText(HostConfig& host, BoardEntry* boards, int16_t count,
                      MemorySources* memory = nullptr);
