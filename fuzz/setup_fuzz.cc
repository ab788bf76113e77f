// setup from start to end on any ORBIT.CNF (or none) and any keys, and with
// one failing call of the DOS if the input says so: every screen reached by
// the keys must draw and edit without a fault, the run must end when the
// keys do, and ORBIT.CNF changes only through a save that writes exactly the
// configuration the screens hold (under a failing call: the old bytes or a
// whole image, never a mixed or cut file, and nothing left behind).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fuzz/fuzz_support.h"
#include "setup/driver.h"
#include "setup/setup_config.h"
#include "store/config_file.h"
#include "testing/screen_model.h"

namespace {

// Input: a flags byte, the number of keys (2 bytes, little-endian; at most
// MostKeys count), the keys, then the bytes of ORBIT.CNF.
constexpr uint8_t FilePresent = 1;   // else there is no ORBIT.CNF
constexpr uint8_t LongDirectory = 2; // a current directory too long for the default paths
// Bits 2 to 4: which kind of DOS call fails (0: none), bits 5 to 7: the
// how-manieth of its kind (1 to 8).
constexpr int FaultShift = 2;
constexpr int FaultKinds = 8;
constexpr int NthShift = 5;
constexpr size_t HeaderSize = 3;
// Enough for any road through the screens; more only makes a run slow.
constexpr size_t MostKeys = 4096;
// The one generation of ORBIT.CNF that a save may keep beside it.
const std::string BackupName = "ORBIT.BAK";
// The lock of a run, whose life is the program's, longer than runSetup's.
const std::string LockName = "ORBIT.LCK";

std::map<std::string, std::string> filesBesideLock(const FakeDos& dos) {
    std::map<std::string, std::string> files = dos.files;
    files.erase(LockName);
    return files;
}

// Makes the nth call of one kind fail; false when the input asks for none.
bool injectFault(FakeDos& dos, uint8_t flags) {
    int kind = (flags >> FaultShift) % FaultKinds;
    int nth = (flags >> NthShift) + 1;
    int* const failures[FaultKinds] = {nullptr,         &dos.failOpen,   &dos.failRead,
                                       &dos.failWrite,  &dos.failRename, &dos.failSync,
                                       &dos.failCreate, &dos.failAllocate};
    if (failures[kind] == nullptr) return false;
    *failures[kind] = nth;
    return true;
}

// The file image of the configuration that setup holds now.
std::string configurationImage() {
    std::string image(ConfigFileSize, '\0');
    assembleConfigurationImage(Host, Menus, Boards, BoardIo, image.data());
    return image;
}

// The screen model's verdict on everything setup wrote: no byte or sequence
// that the console must never get (a control byte, an unknown or broken
// escape sequence, a lead byte without its trail byte), no cursor off the
// screen, whatever the fields of the file hold.
void checkScreen(const std::string& output) {
    static ScreenModel screen;
    screen = ScreenModel{};
    const ::testing::TestResult& results = ::testing::UnitTest::GetInstance()->ad_hoc_test_result();
    int before = results.total_part_count();
    feedScreen(screen, output);
    if (results.total_part_count() != before) {
        std::fprintf(stderr, "screen model: %s\n", results.GetTestPartResult(before).message());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HeaderSize) return 0;
    uint8_t flags = data[0];
    size_t keyCount = std::min<size_t>({size_t{data[1]} | size_t{data[2]} << 8, size - HeaderSize, MostKeys});
    const char* keys = reinterpret_cast<const char*>(data + HeaderSize);
    const char* file = keys + keyCount;
    size_t fileSize = size - HeaderSize - keyCount;

    FuzzRun run;
    run.console.keys.assign(keys, keyCount);
    if ((flags & FilePresent) != 0) run.dos.files[ConfigFileName].assign(file, fileSize);
    if ((flags & LongDirectory) != 0) run.dos.directory = "Z:\\" + std::string(250, 'D');
    const std::map<std::string, std::string> before = filesBesideLock(run.dos);
    bool faulty = injectFault(run.dos, flags);

    bool ended = false;
    int status = 0;
    try {
        status = runSetup();
        ended = true;
    } catch (const BreakRequested&) {
        // The keys ran out inside the editor.
    }
    FUZZ_CHECK(ended || run.console.keysUsedUp());
    // Only a failing call refuses the start (memory, or an unreadable file).
    FUZZ_CHECK(status == 0 || (faulty && status == 1));
    FUZZ_CHECK(run.dos.handles.empty());
    checkScreen(run.console.output);

    // Every byte of a whole file is loaded as it is: with nothing changed
    // on the screens, the configuration is the file's first 49706 bytes.
    if (!faulty && (flags & FilePresent) != 0 && fileSize >= static_cast<size_t>(ConfigFileSize) &&
        !hasUnsavedChanges())
        FUZZ_CHECK(configurationImage() == std::string(file, ConfigFileSize));

    const std::map<std::string, std::string> after = filesBesideLock(run.dos);
    if (after != before) {
        FUZZ_CHECK(status == 0);
        if (!faulty) {
            // Only a save changes files, and it ends the run.
            FUZZ_CHECK(ended);
            FUZZ_CHECK(after.count(ConfigFileName) == 1);
            FUZZ_CHECK(after.at(ConfigFileName) == configurationImage());
        } else if (after.count(ConfigFileName) == 1) {
            // A failed save leaves the old file, one that succeeded before
            // the failure (or whose sync failed) a whole image.
            const std::string& now = after.at(ConfigFileName);
            FUZZ_CHECK(now.size() == static_cast<size_t>(ConfigFileSize) ||
                       (before.count(ConfigFileName) == 1 && now == before.at(ConfigFileName)));
        }
        // Nothing else is left behind but the backup of the file replaced.
        for (const auto& [name, contents] : after) {
            if (name == ConfigFileName || before.count(name) == 1) continue;
            FUZZ_CHECK(name == BackupName && before.count(ConfigFileName) == 1);
            FUZZ_CHECK(contents == before.at(ConfigFileName));
        }
        for (const auto& [name, contents] : before)
            FUZZ_CHECK(name == ConfigFileName || after.count(name) == 1);
    }

    // The tables live for a run of the program; here for one input.
    freeMemory(Menus);
    freeMemory(Boards);
    Menus = nullptr;
    Boards = nullptr;
    FUZZ_CHECK(run.dos.liveBlocks == 0);
    return 0;
}
