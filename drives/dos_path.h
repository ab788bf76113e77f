// What DOS would make of a name or a path: the characters its names refuse
// and the 8.3 form of every part.
#pragma once

#include <string>

// Why DOS would not take `name` as one file name (8 characters, a dot and
// 3 more; double-byte characters count two), or the empty text when it
// would. With `withExtension` false the name has no dot part at all.
std::string dosNameFault(const std::string& name, bool withExtension = true);

// Why DOS would not take `path` ("A:\KAMOME\MAIL", "B:\WORK\", "DATA\X.TXT"),
// or the empty text when it would.
std::string dosPathFault(const std::string& path);
