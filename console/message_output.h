// Lines of a program's messages in the user's encoding.
#pragma once

#include <cstdio>

// Writes `cp932Text` and a newline to `stream`: converted to the locale's
// encoding when that is UTF-8 or another that iconv knows (Shift-JIS and
// the C or POSIX locale take the CP932 bytes unchanged); into a terminal,
// in the terminal's encoding. The caller has taken the user's locale for
// LC_CTYPE.
void writeMessageLine(FILE* stream, const char* cp932Text);
