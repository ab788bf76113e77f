// HOST.TXT as any bytes: readHostText must end, report a fault exactly when
// it fails, release what it took and store only well-formed values.
#include "convert/host_text.h"
#include "fuzz/reader_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run;
    run.dos.files[HostFileName].assign(reinterpret_cast<const char*>(data), size);
    HostConfig host{};
    int16_t result = readHostText(host);
    checkReaderEnd(run, HostFileName, result, size);

    for (const LineConfig& line : host.lines) {
        FUZZ_CHECK(line.baudIndex >= 0 && line.baudIndex <= BaudCount);
        FUZZ_CHECK(line.connection == CrossCable || line.connection == Modem);
        FUZZ_CHECK(line.modemCommand <= MaxModemCommands);
        FUZZ_CHECK(line.lineReserved == 0 && line.padding == 0);
    }
    FUZZ_CHECK(FIELD_TERMINATED(host.mailPath) && FIELD_TERMINATED(host.dataPath));
    FUZZ_CHECK(FIELD_TERMINATED(host.workPath) && FIELD_TERMINATED(host.memberDataFile));
    for (const char* command : host.modemCommands) FUZZ_CHECK(terminated(command, PathSize));
    for (const char* path : host.boardPaths) FUZZ_CHECK(path[0] == '\0');
    FUZZ_CHECK(host.lineCount == 0 && host.sysopId[0] == '\0' && host.sysopHandle[0] == '\0');
    return 0;
}
