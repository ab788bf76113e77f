// MENU.TXT as any bytes, read into the converter's start state: readMenuText
// must end, report a fault exactly when it fails, release what it took and
// leave every text field terminated.
#include "convert/menu_text.h"
#include "fuzz/reader_checks.h"

namespace {

HostConfig host;
BoardIoConfig boardIo;
MenuEntry menus[MaxMenus];
BoardEntry boards[MaxBoards];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run;
    run.dos.files[MenuFileName].assign(reinterpret_cast<const char*>(data), size);
    std::memset(menus, 0, sizeof menus);
    resetConvertState(host, boardIo, menus, boards);
    int16_t result = readMenuText(menus, MaxMenus);
    checkReaderEnd(run, MenuFileName, result, size);

    for (const MenuEntry& menu : menus) {
        FUZZ_CHECK(FIELD_TERMINATED(menu.name) && FIELD_TERMINATED(menu.jumpCode));
        FUZZ_CHECK(FIELD_TERMINATED(menu.textParam));
    }
    return 0;
}
