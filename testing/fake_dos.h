// An in-memory DOS for tests: files are byte strings by name in one folder,
// owned by the process, each with one link (a second name is a copy), and
// any call can be made to fail. Failures set errno to EIO.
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
    std::set<std::string> notRegular;           // names of FIFOs or devices: they open, they are no files
    std::map<int16_t, OpenFile> handles;
    int16_t nextHandle = 5;
    std::string directory = "Z:\\BBS";          // what currentDirectory reports
    std::string state = "STATE";                // what stateFolder gives; empty: no usable home
    int64_t diskFree = -1;                      // bytes reserveSpace may still reserve; -1: no limit
    uint64_t drawn = 0;                         // randomNumber's last number
    int64_t clock = 0;                          // what clockNow gives (ns)
    std::map<std::string, int64_t> changedAt;   // clock at each file's last change; none: unknown (0)

    // Failure injection: the nth call (1-based) of the named operation fails;
    // 0 = never. writeShortBy makes writes transfer fewer bytes instead.
    int failCreate = 0, failOpen = 0, failRead = 0, failWrite = 0, failAllocate = 0, failRename = 0,
        failSync = 0;
    size_t writeShortBy = 0;
    // Successive reads give at most these many bytes each (cycled; 0 or
    // none: as many as asked), as a pipe or a slow disk would.
    std::vector<uint16_t> readPieces;
    int creates = 0, opens = 0, reads = 0, writes = 0, allocations = 0, renames = 0, syncs = 0;
    std::set<std::string> lockedElsewhere;  // files whose lock another process holds
    std::set<std::string> locked;           // files locked through a handle of ours
    int liveBlocks = 0;  // allocations not yet freed

    int16_t createFile(const char* name, int16_t attributes) override;
    int16_t openFile(const char* name, int16_t mode) override;
    int32_t readBlock(int16_t handle, void* buffer, uint16_t count) override;
    int32_t writeBlock(int16_t handle, const void* buffer, uint16_t count) override;
    int16_t closeFile(int16_t handle) override;
    void* allocateMemory(uint16_t size) override;
    int16_t freeMemory(void* block) override;
    int16_t createNewFile(const char* name, uint32_t mode) override;
    int16_t seekFile(int16_t handle, int64_t offset) override;
    int16_t reserveSpace(int16_t handle, int64_t size) override;
    int16_t pathOfHandle(int16_t handle, char* path, size_t size) override;
    int16_t stateFolder(char* path, size_t size, bool make) override;
    uint64_t randomNumber() override { return ++drawn; }
    int64_t clockNow() override { return clock; }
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
    // A name in readOnly may not be written; a folder may, unless closedFolder.
    int16_t mayWrite(const char* name) override;
    bool closedFolder = false;                  // the folder refuses new names (mayWrite only)
    uint32_t newFileMode() override { return 0644; }
    long processId() override { return 4242; }
    uint32_t userId() override { return 1000; }
    void currentDirectory(char* buffer, size_t size) override;
};
