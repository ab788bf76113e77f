// What setup's screens share about the configuration they edit: its
// records (store/run_config.h) and the rules for the texts typed into it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/config.h"
#include "store/run_config.h"  // the records that setup edits

// Turns the single-byte ASCII letters a-z of `text` into A-Z; both bytes of
// a double-byte character stay as they are.
void upperCaseAscii(char* text);

// upperCaseAscii within a field of `size` bytes: never past its last byte,
// also when it holds no NUL.
void upperCaseAscii(char* text, size_t size);

template <size_t Size>
void upperCaseField(char (&field)[Size]) {
    upperCaseAscii(field, Size);
}

// A typed number: leading blanks and tabs skipped, an optional sign, then
// digits up to the first other character; no digits give 0. 16 bits.
int16_t parseDecimal16(const char* text);
