// The configuration that both programs hold and write to ORBIT.CNF.
//
// The records below are the byte image of the file that the BBS host reads:
// every size and offset is part of that external format, so each one is
// asserted. Integers are little-endian in the file; the build refuses a
// big-endian host rather than swapping bytes field by field.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "ORBIT.CNF is the memory image of little-endian records");

constexpr int MaxLines = 9;
constexpr int MaxMenus = 500;
constexpr int MaxBoards = 100;
constexpr int MaxModemCommands = 16;
constexpr int MaxBoardPaths = 16;
constexpr int PathSize = 256;
constexpr int MenuParamCount = 16;

// ConnectionKind, stored in LineConfig::connection.
constexpr uint8_t CrossCable = 0;
constexpr uint8_t Modem = 1;

// Permission bits of BoardEntry::flags.
constexpr uint16_t BoardRead = 0x8000;
constexpr uint16_t BoardWrite = 0x4000;
constexpr uint16_t BoardBinary = 0x2000;
constexpr uint16_t BoardAutoUnread = 0x1000;

#pragma pack(push, 1)

struct LineConfig {
    int16_t baudIndex;     // 1..9 into BaudTable, 0 = not set
    uint8_t connection;    // CrossCable or Modem
    uint8_t lineReserved;  // written as 0 by convert, untouched by setup
    uint8_t modemCommand;  // 1..16 into modemCommands, 0 = not set
    uint8_t padding;       // never written explicitly; kept as loaded
};

struct HostConfig {
    LineConfig lines[MaxLines];                       // channels 1 to 9
    int16_t lineCount;                                // lines in use
    char mailPath[PathSize];                          // MAIL
    char dataPath[PathSize];                          // DATA
    char workPath[PathSize];                          // WORK
    char memberDataFile[PathSize];                    // SIGN
    char boardPaths[MaxBoardPaths][PathSize];         // PATH1..PATH16
    char modemCommands[MaxModemCommands][PathSize];   // MODEM1..MODEM16
    char sysopId[10];
    char sysopHandle[20];
};

// Settings of the RS-232C extension board.
struct BoardIoConfig {
    int16_t interruptChoice;  // 0..6 into InterruptNames
    int16_t ioBase;           // high byte of the base port; port = ioBase * 256 + 0xE0
};

struct MenuEntry {
    char name[20];                    // empty marks an undefined menu
    char jumpCode[10];
    int16_t restriction;              // 1..6 into RestrictionNames
    int16_t functionCode;             // 0 = none, 1..48 into FunctionNames
    int16_t returnMenu;               // menu number to return to
    uint8_t params[MenuParamCount];   // connected menus, or the board number
    char textParam[18];               // file name or user ID
};

struct BoardEntry {
    char name[40];      // empty marks an undefined board
    char fileName[10];
    uint16_t flags;     // BoardRead | BoardWrite | BoardBinary | BoardAutoUnread
    int16_t pathNumber; // 1..16 into boardPaths
};

#pragma pack(pop)

static_assert(sizeof(LineConfig) == 6);
static_assert(offsetof(LineConfig, baudIndex) == 0);
static_assert(offsetof(LineConfig, connection) == 2);
static_assert(offsetof(LineConfig, lineReserved) == 3);
static_assert(offsetof(LineConfig, modemCommand) == 4);
static_assert(offsetof(LineConfig, padding) == 5);

static_assert(sizeof(HostConfig) == 9302);
static_assert(offsetof(HostConfig, lines) == 0);
static_assert(offsetof(HostConfig, lineCount) == 54);
static_assert(offsetof(HostConfig, mailPath) == 56);
static_assert(offsetof(HostConfig, dataPath) == 312);
static_assert(offsetof(HostConfig, workPath) == 568);
static_assert(offsetof(HostConfig, memberDataFile) == 824);
static_assert(offsetof(HostConfig, boardPaths) == 1080);
static_assert(offsetof(HostConfig, modemCommands) == 5176);
static_assert(offsetof(HostConfig, sysopId) == 9272);
static_assert(offsetof(HostConfig, sysopHandle) == 9282);

static_assert(sizeof(BoardIoConfig) == 4);
static_assert(offsetof(BoardIoConfig, interruptChoice) == 0);
static_assert(offsetof(BoardIoConfig, ioBase) == 2);

static_assert(sizeof(MenuEntry) == 70);
static_assert(offsetof(MenuEntry, name) == 0);
static_assert(offsetof(MenuEntry, jumpCode) == 20);
static_assert(offsetof(MenuEntry, restriction) == 30);
static_assert(offsetof(MenuEntry, functionCode) == 32);
static_assert(offsetof(MenuEntry, returnMenu) == 34);
static_assert(offsetof(MenuEntry, params) == 36);
static_assert(offsetof(MenuEntry, textParam) == 52);

static_assert(sizeof(BoardEntry) == 54);
static_assert(offsetof(BoardEntry, name) == 0);
static_assert(offsetof(BoardEntry, fileName) == 40);
static_assert(offsetof(BoardEntry, flags) == 50);
static_assert(offsetof(BoardEntry, pathNumber) == 52);

// Offsets of the records in ORBIT.CNF.
constexpr long HostOffset = 0;
constexpr long BoardIoOffset = HostOffset + sizeof(HostConfig);
constexpr long MenusOffset = BoardIoOffset + sizeof(BoardIoConfig);
constexpr long BoardsOffset = MenusOffset + MaxMenus * sizeof(MenuEntry);
constexpr long ConfigFileSize = BoardsOffset + MaxBoards * sizeof(BoardEntry);
static_assert(BoardIoOffset == 9302 && MenusOffset == 9306 && BoardsOffset == 44306);
static_assert(ConfigFileSize == 49706);

// Display tables of the stored choices. Each is indexed as its field counts:
// BaudNames and RestrictionNames from 1 (entry 0 is empty), the others from 0.
constexpr int BaudCount = 9;
extern const int32_t BaudTable[BaudCount];          // bits per second, baudIndex - 1
extern const char* const BaudNames[BaudCount + 1];  // "300bps" .. "115200bps"
extern const char* const ConnectionNames[2];
constexpr int InterruptCount = 7;
extern const char* const InterruptNames[InterruptCount];
constexpr int RestrictionCount = 6;
extern const char* const RestrictionNames[RestrictionCount + 1];
constexpr int FunctionCount = 48;
extern const char* const FunctionNames[FunctionCount];  // code - 1; unnamed codes are ""

// Sysop identity that both programs put in before anything is loaded.
extern const char* const DefaultSysopId;
extern const char* const DefaultSysopHandle;

// Puts the configuration into convert's start state: empty texts, cleared
// lines, INT0 at port 50E0, every menu and board at its reset values.
void resetConvertState(HostConfig& host, BoardIoConfig& boardIo, MenuEntry* menus,
                       BoardEntry* boards);
