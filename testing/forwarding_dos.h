// DOS services that pass every call on to other services: the base of the
// stand-ins that change one or two calls.
#pragma once

#include "store/dos.h"

struct ForwardingDos : DosServices {
    explicit ForwardingDos(DosServices& real) : real(real) {}
    // Held by reference and not owned: the wrapped services must outlive this object.
    DosServices& real;

    int16_t createFile(const char* n, int16_t a) override { return real.createFile(n, a); }
    int16_t openFile(const char* n, int16_t m) override { return real.openFile(n, m); }
    int32_t readBlock(int16_t h, void* b, uint16_t c) override { return real.readBlock(h, b, c); }
    int32_t writeBlock(int16_t h, const void* b, uint16_t c) override { return real.writeBlock(h, b, c); }
    int16_t closeFile(int16_t h) override { return real.closeFile(h); }
    void* allocateMemory(uint16_t s) override { return real.allocateMemory(s); }
    int16_t freeMemory(void* b) override { return real.freeMemory(b); }
    int16_t createNewFile(const char* n, uint32_t m) override { return real.createNewFile(n, m); }
    int16_t seekFile(int16_t h, int64_t o) override { return real.seekFile(h, o); }
    int16_t reserveSpace(int16_t h, int64_t s) override { return real.reserveSpace(h, s); }
    int16_t pathOfHandle(int16_t h, char* p, size_t s) override { return real.pathOfHandle(h, p, s); }
    int16_t stateFolder(char* p, size_t s, bool m) override { return real.stateFolder(p, s, m); }
    uint64_t randomNumber() override { return real.randomNumber(); }
    int64_t clockNow() override { return real.clockNow(); }
    int16_t renameFile(const char* f, const char* t) override { return real.renameFile(f, t); }
    int16_t removeFile(const char* n) override { return real.removeFile(n); }
    bool fileExists(const char* n) override { return real.fileExists(n); }
    int16_t openFileNoWait(const char* n, int16_t m) override { return real.openFileNoWait(n, m); }
    int16_t openOrCreateFile(const char* n, uint32_t m) override { return real.openOrCreateFile(n, m); }
    int16_t fileStatus(const char* n, bool f, FileStatus& s) override { return real.fileStatus(n, f, s); }
    int16_t handleStatus(int16_t h, FileStatus& s) override { return real.handleStatus(h, s); }
    int16_t readLink(const char* n, char* t, size_t s) override { return real.readLink(n, t, s); }
    int16_t linkFile(const char* e, const char* n) override { return real.linkFile(e, n); }
    int16_t syncFile(int16_t h) override { return real.syncFile(h); }
    int16_t syncFolder(const char* f) override { return real.syncFolder(f); }
    int16_t changeMode(int16_t h, uint32_t m) override { return real.changeMode(h, m); }
    int16_t changeOwner(int16_t h, uint32_t o, uint32_t g) override { return real.changeOwner(h, o, g); }
    int16_t lockFile(int16_t h) override { return real.lockFile(h); }
    long lockHolderOf(int16_t h) override { return real.lockHolderOf(h); }
    // The caller's own vector goes through by reference, so what `real` puts in it needs no
    // copying back.
    int16_t listFolder(const char* f, std::vector<std::string>& n) override { return real.listFolder(f, n); }
    int16_t mayWrite(const char* n) override { return real.mayWrite(n); }
    uint32_t newFileMode() override { return real.newFileMode(); }
    long processId() override { return real.processId(); }
    uint32_t userId() override { return real.userId(); }
    void currentDirectory(char* b, size_t s) override { real.currentDirectory(b, s); }
    int16_t workingFolder(std::string& p) override { return real.workingFolder(p); }
    int16_t changeFolder(const char* f) override { return real.changeFolder(f); }
    int16_t canonicalPath(const char* n, std::string& p) override { return real.canonicalPath(n, p); }
};
