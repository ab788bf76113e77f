// The names around ORBIT.CNF: where a symbolic link leads, the folder of a
// name, the backup and lock names beside it and our temporary files.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for any path the store handles.
constexpr size_t PathLimit = 4096;

// `fileName` with its extension replaced by `upperExtension` ("BAK"), in the
// case of the given extension: ORBIT.CNF -> ORBIT.BAK, orbit.cnf ->
// orbit.bak. A name without an extension, or whose extension already is
// that one, gets it added. 0, or -1 when it does not fit into `size`.
int16_t siblingName(const char* fileName, const char* upperExtension, char* name, size_t size);

// The folder part of a path: "." for a bare name, "/" for a name at the root.
void folderOf(const char* path, char* folder, size_t size);

// The last part of a path.
const char* baseNameOf(const char* path);

// Where `fileName` leads after every symbolic link on its way (a link whose
// target is missing leads to that missing name). 0, or -1 with errno (ELOOP
// after 40 links, ENAMETOOLONG).
int16_t resolveLinks(const char* fileName, char* target, size_t size);

// Whether `entry` is a temporary file name made beside `baseName` by
// createSiblingFile: the base name, a dot and six letters or digits.
bool isTemporaryName(const char* entry, const char* baseName);
