// The temporary files that a save is writing at this moment, so that a fatal
// signal can remove them before the process ends.
#pragma once

// Records `name` as being written (at most three at a time).
void noteTemporaryFile(const char* name);
// The file is renamed into place or removed: no longer ours to remove.
void forgetTemporaryFile(const char* name);

// Removes every temporary file being written, if any. Async-signal-safe: only
// unlink is called.
void removeTemporaryFileNow();
