// Names between the two sides. Linux names are UTF-8, or, when they are no
// UTF-8, bytes taken as CP932 (a name copied from a DOS disk as it stood);
// the DOS side's names and the programs' messages are CP932.
#pragma once

#include <string>

// The CP932 form of a Linux name or path into `cp932`. False when a
// character of it has no CP932 form (`cp932` then holds "?" for it).
bool cp932FormOf(const std::string& linuxName, std::string& cp932);

// The CP932 form of a Linux name or path for a message, "?" for a
// character without one.
std::string shownLinuxName(const std::string& linuxName);

// The UTF-8 form of a CP932 name, or its bytes as they stand when they are
// plain ASCII or no CP932.
std::string utf8FormOf(const std::string& cp932);

// `text` (CP932) with its ASCII letters in upper case; the second byte of a
// double-byte character is left alone.
std::string upperDosName(const std::string& text);
