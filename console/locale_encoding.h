// Which encoding the user's locale names for the text it shows.
#pragma once

// The iconv name of the terminal's encoding for a locale `codeset`: "CP932"
// when it names a Shift-JIS encoding, else "UTF-8".
const char* terminalEncoding(const char* codeset);

// The codeset of the locale in force (nl_langinfo(CODESET)); the caller has
// taken the user's locale with setlocale(LC_CTYPE, "").
const char* localeCodeset();
