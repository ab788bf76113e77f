// Times saveConfiguration in the current folder, with the file and folder
// syncs and without them; the difference is what durability costs there.
// Usage: save_bench [SAVES]
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "store/config_file.h"
#include "testing/forwarding_dos.h"

namespace {

// The real services with the two syncs left out.
struct WithoutSyncs final : ForwardingDos {
    using ForwardingDos::ForwardingDos;
    int16_t syncFile(int16_t) override { return 0; }
    int16_t syncFolder(const char*) override { return 0; }
};

double nowMicroseconds() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

// Microseconds per save over `saves` saves.
double timeSaves(int saves, const HostConfig& host, const std::vector<MenuEntry>& menus,
                 const std::vector<BoardEntry>& boards, const BoardIoConfig& boardIo) {
    double start = nowMicroseconds();
    SaveOutcome outcome;
    for (int i = 0; i < saves; ++i)
        if (saveConfiguration("ORBIT.CNF", host, menus.data(), boards.data(), boardIo, outcome) != 0) {
            std::fprintf(stderr, "save failed\n");
            std::exit(1);
        }
    return (nowMicroseconds() - start) / saves;
}

}  // namespace

int main(int argc, char** argv) {
    int saves = argc > 1 ? std::atoi(argv[1]) : 200;
    HostConfig host{};
    BoardIoConfig boardIo{};
    std::vector<MenuEntry> menus(MaxMenus);
    std::vector<BoardEntry> boards(MaxBoards);
    WithoutSyncs unsynced(dosServices());
    // Alternating rounds, so that a change of the machine's load falls on both.
    double synced = 0;
    double plain = 0;
    for (int round = 0; round < 4; ++round) {
        synced += timeSaves(saves, host, menus, boards, boardIo);
        ScopedDosServices scope(unsynced);
        plain += timeSaves(saves, host, menus, boards, boardIo);
    }
    synced /= 4;
    plain /= 4;
    std::printf("save with syncs: %.0f us, without: %.0f us, syncs cost %.0f us per save\n", synced, plain,
                synced - plain);
    return 0;
}
