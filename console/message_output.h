// Lines of text outside the full screen (refusals, warnings), on a stream.
#pragma once

#include <cstdio>

// Writes one line (newline added): converted to the terminal's encoding when
// the stream is a terminal, the CP932 bytes unchanged otherwise.
void writeMessageLine(FILE* stream, const char* cp932Text);
