// An in-memory DOS for tests: files are byte strings by name, and any call
// can be made to fail.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/dos.h"

struct FakeDos final : DosServices {
    struct OpenFile {
        std::string name;
        size_t position = 0;
        bool writable = false;
    };

    std::map<std::string, std::string> files;   // name -> contents
    std::set<std::string> readOnly;             // names that refuse writing
    std::map<int16_t, OpenFile> handles;
    int16_t nextHandle = 5;
    std::string directory = "Z:\\BBS";          // what currentDirectory reports

    // Failure injection: the nth call (1-based) of the named operation fails;
    // 0 = never. writeShortBy makes writes transfer fewer bytes instead.
    int failCreate = 0, failOpen = 0, failRead = 0, failWrite = 0, failAllocate = 0, failRename = 0;
    size_t writeShortBy = 0;
    int failErrno = EIO;                       // errno of an injected failure
    std::set<std::string> notRegular;          // names that are FIFOs or devices
    int creates = 0, opens = 0, reads = 0, writes = 0, allocations = 0, renames = 0;
    int liveBlocks = 0;  // allocations not yet freed

    int16_t createFile(const char* name, int16_t attributes) override;
    int16_t openFile(const char* name, int16_t mode) override;
    int32_t readBlock(int16_t handle, void* buffer, uint16_t count) override;
    int32_t writeBlock(int16_t handle, const void* buffer, uint16_t count) override;
    int16_t closeFile(int16_t handle) override;
    void* allocateMemory(uint16_t size) override;
    int16_t freeMemory(void* block) override;
    int16_t createSiblingFile(const char* like, char* name, size_t size) override;
    int16_t renameFile(const char* from, const char* to) override;
    int16_t removeFile(const char* name) override;
    bool fileExists(const char* name) override;
    int16_t findNamesLike(const char* name, char* names, size_t size) override;
    void currentDirectory(char* buffer, size_t size) override;
};
