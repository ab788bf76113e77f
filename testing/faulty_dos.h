// The real DOS services with one call, or every call from one on, made to
// fail: the I/O fault loop runs whole programs through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "testing/forwarding_dos.h"

// Calls that cannot fail (freeing memory, the process's own facts) are
// passed on as they are.
struct FaultyDos final : ForwardingDos {
    using ForwardingDos::ForwardingDos;

    int failAt = 0;           // the call (1-based) that fails; 0: none
    bool persistent = false;  // every call from failAt on fails too
    int error = 0;            // errno of a failing call
    bool shortWrite = false;  // a failing write transfers part of its bytes instead of failing
    bool killInstead = false; // the call at failAt ends the process with SIGKILL instead of failing
    std::string everyCall;    // when set: every call of that name fails, and no other
    int calls = 0;
    // Run at each call with its number, before the call: a test sends a
    // signal there, at a chosen moment of a run.
    std::function<void(int call)> onCall;
    std::vector<std::string> log;     // every call's name, in order
    std::vector<std::string> failed;  // the names of the calls that failed

    // The errors that a call of that name can give.
    static std::vector<int> errorsOf(const std::string& call);

    int16_t createFile(const char* name, int16_t attributes) override;
    int16_t openFile(const char* name, int16_t mode) override;
    int32_t readBlock(int16_t handle, void* buffer, uint16_t count) override;
    int32_t writeBlock(int16_t handle, const void* buffer, uint16_t count) override;
    int16_t closeFile(int16_t handle) override;
    void* allocateMemory(uint16_t size) override;
    int16_t createNewFile(const char* name, uint32_t mode) override;
    int16_t seekFile(int16_t handle, int64_t offset) override;
    int16_t reserveSpace(int16_t handle, int64_t size) override;
    int16_t pathOfHandle(int16_t handle, char* path, size_t size) override;
    int16_t stateFolder(char* path, size_t size, bool make) override;
    int16_t renameFile(const char* from, const char* to) override;
    int16_t removeFile(const char* name) override;
    bool fileExists(const char* name) override;
    int16_t openFileNoWait(const char* name, int16_t mode) override;
    int16_t openOrCreateFile(const char* name, uint32_t mode) override;
    int16_t fileStatus(const char* name, bool followLinks, FileStatus& status) override;
    int16_t handleStatus(int16_t handle, FileStatus& status) override;
    int16_t readLink(const char* name, char* target, size_t size) override;
    int16_t linkFile(const char* existing, const char* newName) override;
    int16_t syncFile(int16_t handle) override;
    int16_t syncFolder(const char* folder) override;
    int16_t changeMode(int16_t handle, uint32_t mode) override;
    int16_t changeOwner(int16_t handle, uint32_t owner, uint32_t group) override;
    int16_t lockFile(int16_t handle) override;
    int16_t listFolder(const char* folder, std::vector<std::string>& names) override;
    int16_t mayWrite(const char* name) override;

  private:
    // Counts the call; whether it is to fail (errno is then set).
    bool failsNow(const char* name);
};
