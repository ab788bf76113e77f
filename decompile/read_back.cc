#include "decompile/read_back.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "console/console.h"
#include "convert/driver.h"
#include "store/dos.h"

namespace {

// The three sources as files of a DOS that holds nothing else: they can be
// found, opened and read; nothing can be written.
struct SourcesInMemory final : DosServices {
    std::map<std::string, const std::string*> files;
    struct Open {
        const std::string* data;
        size_t position;
    };
    std::map<int16_t, Open> handles;
    int16_t nextHandle = 5;

    // Names are found as DOS finds them, whatever their case.
    static std::string upper(const char* name) {
        std::string text = name;
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return text;
    }
    const std::string* find(const char* name) const {
        auto found = files.find(upper(name));
        return found == files.end() ? nullptr : found->second;
    }
    static FileStatus regular(const std::string& data) {
        FileStatus status;
        status.kind = FileKind::Regular;
        status.size = static_cast<int64_t>(data.size());
        status.mode = 0644;
        status.linkCount = 1;
        return status;
    }

    int16_t openFile(const char* name, int16_t) override {
        const std::string* data = find(name);
        if (data == nullptr) return NoHandle;
        handles[nextHandle] = {data, 0};
        return nextHandle++;
    }
    int16_t openFileNoWait(const char* name, int16_t mode) override { return openFile(name, mode); }
    int32_t readBlock(int16_t handle, void* buffer, uint16_t count) override {
        auto found = handles.find(handle);
        if (found == handles.end()) return -1;
        Open& open = found->second;
        size_t left = open.data->size() - open.position;
        size_t take = left < count ? left : count;
        std::memcpy(buffer, open.data->data() + open.position, take);
        open.position += take;
        return static_cast<int32_t>(take);
    }
    int16_t closeFile(int16_t handle) override { return handles.erase(handle) ? 0 : -1; }
    void* allocateMemory(uint16_t size) override { return std::malloc(size == 0 ? 1 : size); }
    int16_t freeMemory(void* block) override {
        std::free(block);
        return 0;
    }
    bool fileExists(const char* name) override { return find(name) != nullptr; }
    int16_t fileStatus(const char* name, bool, FileStatus& status) override {
        const std::string* data = find(name);
        if (data == nullptr) return -1;
        status = regular(*data);
        return 0;
    }
    int16_t handleStatus(int16_t handle, FileStatus& status) override {
        auto found = handles.find(handle);
        if (found == handles.end()) return -1;
        status = regular(*found->second.data);
        return 0;
    }
    int16_t listFolder(const char*, std::vector<std::string>& names) override {
        names.clear();
        for (const auto& file : files) names.push_back(file.first);
        return 0;
    }
    void currentDirectory(char* buffer, size_t size) override {
        if (size > 0) buffer[0] = '\0';
    }

    // Nothing is written.
    int16_t createFile(const char*, int16_t) override { return NoHandle; }
    int32_t writeBlock(int16_t, const void*, uint16_t) override { return -1; }
    int16_t createNewFile(const char*, uint32_t) override { return NoHandle; }
    int16_t seekFile(int16_t, int64_t) override { return -1; }
    int16_t reserveSpace(int16_t, int64_t) override { return -1; }
    int16_t pathOfHandle(int16_t, char*, size_t) override { return -1; }
    int16_t stateFolder(char*, size_t, bool) override { return -1; }
    uint64_t randomNumber() override { return 0; }
    int16_t renameFile(const char*, const char*) override { return -1; }
    int16_t removeFile(const char*) override { return -1; }
    int16_t openOrCreateFile(const char*, uint32_t) override { return NoHandle; }
    int16_t readLink(const char*, char*, size_t) override { return -1; }
    int16_t linkFile(const char*, const char*) override { return -1; }
    int16_t syncFile(int16_t) override { return -1; }
    int16_t syncFolder(const char*) override { return -1; }
    int16_t changeMode(int16_t, uint32_t) override { return -1; }
    int16_t changeOwner(int16_t, uint32_t, uint32_t) override { return -1; }
    int16_t lockFile(int16_t) override { return 0; }
    uint32_t newFileMode() override { return 0644; }
    long processId() override { return 1; }
    uint32_t userId() override { return 0; }
};

// Keeps what the readers print.
struct CollectingConsole final : ConsoleDevice {
    std::string output;
    bool keyWaiting() override { throw BreakRequested{}; }
    uint8_t readKeyCode() override { throw BreakRequested{}; }
    void write(const char* bytes, size_t count) override { output.append(bytes, count); }
};

}  // namespace

int16_t convertInMemory(const SourceSet& sources, ConfigurationRecords& records,
                        std::string* report) {
    SourcesInMemory dos;
    dos.files["HOST.TXT"] = &sources.hostText;
    dos.files["MENU.TXT"] = &sources.menuText;
    dos.files["BBS.TXT"] = &sources.boardText;
    CollectingConsole console;
    ScopedDosServices dosInForce(dos);
    ScopedConsoleDevice consoleInForce(console);

    // As a run of convert: zeroed records, the start state, the readers.
    Host = HostConfig{};
    BoardIo = BoardIoConfig{};
    int16_t result = allocateTables() == 0 ? loadTextSources() : -1;
    if (result == 0) {
        completeLines(Host);
        std::memcpy(&records.host, &Host, sizeof Host);
        std::memcpy(&records.boardIo, &BoardIo, sizeof BoardIo);
        std::memcpy(records.menus, Menus, sizeof records.menus);
        std::memcpy(records.boards, Boards, sizeof records.boards);
    }
    releaseTables();
    if (report != nullptr) *report = console.output;
    return result;
}
