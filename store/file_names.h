// The names around ORBIT.CNF: the folder of a name, and the backup and lock
// names beside it.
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
