// The configuration as setup loaded it at the start (the fresh defaults
// where there was no ORBIT.CNF, the file's bytes over them where there
// was): what the screens compare with to mark a changed value, what the
// exit dialogue lists the changes against, and what "u" goes back to.
#pragma once

#include <cstddef>
#include <cstdint>

// Takes the configuration in memory as the loaded one.
void rememberLoadedConfiguration();

// The room of the loaded configuration's image (ConfigFileSize bytes), for
// the load to read ORBIT.CNF into: taken from a file that gives all of it,
// the configuration is those bytes, and rememberLoadedConfiguration then
// writes them again as they are.
char* loadedImageRoom();

// The loaded configuration's file image (ConfigFileSize bytes).
const char* loadedImage();

// Whether the `size` bytes at `field`, a part of the configuration in
// memory (Host, BoardIo, a menu or a board), differ from what was loaded
// there. False for memory outside the configuration.
bool changedSinceLoad(const void* field, size_t size);

// Whether the bits `mask` of the 16-bit field at `field` differ from what
// was loaded.
bool bitsChangedSinceLoad(const void* field, uint16_t mask);

// Puts the loaded bytes back into the `size` bytes at `field`, a part of
// the configuration in memory; memory outside it is left alone.
void restoreLoaded(void* field, size_t size);

// Puts the loaded state of the bits `mask` back into the 16-bit field.
void restoreLoadedBits(void* field, uint16_t mask);
