#include "setup/driver.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "screen/key_line.h"
#include "screen/keys.h"
#include "screen/note.h"
#include "setup/board_screens.h"
#include "setup/change_list.h"
#include "setup/config_guard.h"
#include "setup/host_screens.h"
#include "setup/loaded_state.h"
#include "setup/menu_screens.h"
#include "drives/bbs_folder.h"
#include "setup/setup_config.h"
#include "setup/undo.h"
#include "store/config_file.h"
#include "store/dos.h"
#include "text/sjis.h"

SelectionMenu MainMenu;
SelectionMenu ExitMenu;
SelectionMenu SaveMenu;

namespace {

constexpr const char* Version = "0.1";
// The maker's notice: exactly the 39 columns that the title leaves on row 1.
constexpr char MakerNotice[] = " ホスト環境・メニュー・掲示板の設定    ";
static_assert(sizeof MakerNotice - 1 == 39, "the notice fills row 1 after the 41-column title");

// The current directory is read into a buffer of this size.
constexpr size_t DirectoryBufferSize = 255;
// The longest name that a default path adds to the current directory.
constexpr size_t LongestDefaultName = sizeof "\\USERDAT.TXT" - 1;
// A file shorter than this leaves default paths in place (the first board path ends here).
constexpr int64_t EndOfDefaultPaths = offsetof(HostConfig, boardPaths) + PathSize;

// Line defaults: the first line is the slower one.
constexpr int16_t FirstLineBaud = 6;   // 19200 bps
constexpr int16_t OtherLinesBaud = 9;  // 115200 bps
constexpr uint8_t DefaultModemCommand = 1;
constexpr int16_t DefaultLineCount = 1;
constexpr int16_t DefaultIoBase = 0x50;  // port 50E0
constexpr uint16_t AllBoardPermissions = BoardRead | BoardWrite | BoardBinary | BoardAutoUnread;

// Main menu items.
constexpr int16_t ChooseHost = 1;
constexpr int16_t ChooseMenus = 2;
constexpr int16_t ChooseBoards = 3;
// Exit dialogue answers.
constexpr int16_t SaveAndLeave = 1;
constexpr int16_t LeaveWithoutSaving = 2;
constexpr int16_t SaveYes = 1;

const char* const ChangedHint = "変更があります. 保存していません.";
const char* const UnchangedHint = "変更はありません.";

// Key lines: Escape in the main menu opens the exit dialogue; the dialogue
// says whether there are unsaved changes and what each answer does, and
// so does the save question, where "いいえ" and Escape go back to the
// dialogue with every edit kept.
const char* const MainMenuKeyHint = "↑↓ 移動  0-3 項目  Home End 先頭 末尾  Enter 決定  Esc 終了";
const char* const ExitAnswersHint = "  0 続ける  1 保存して終了  2 保存せず終了";
const char* const SaveKeyHint = "1 はい: 保存して終了  0 いいえ: 戻る  Esc 戻る";
constexpr size_t HintBufferSize = 160;

char NoteText[DirectoryBufferSize + 160];
// The notes of the start, in the order they are shown: about the loaded
// file, why a save would be refused, the BBS folder's drive. Each main menu
// drawn shows the next one, and the one after it when both may share the
// row and fit it together (the drive's note stands alone).
constexpr int StartNoteCount = 3;
const char* StartNotes[StartNoteCount] = {};
constexpr bool SharesTheRow[StartNoteCount] = {true, true, false};
// Between two notes that share the row.
constexpr const char* NoteSeparator = "  ";
constexpr size_t NoteLineSize = 2 * (DirectoryBufferSize + 160) + 8;
// The key line of the first main menu.
const char* FirstHint = nullptr;
// Whether prepareSetup has run and runSetup is still to come.
bool Prepared = false;

const char* const MainItems[] = {"終了", "ホスト環境設定", "メニュー設定", "電子掲示板設定", nullptr};
const char* const ExitItems[] = {"継続", "設定を保存して終了", "設定を保存せず終了", nullptr};
const char* const SaveItems[] = {"いいえ", "はい", nullptr};

// A path default: `name` under the current directory, which fillFreshDefaults
// has made short enough for every default name.
void formatDefaultPath(char* field, const char* directory, const char* name) {
    int length = std::snprintf(field, PathSize, "%s\\%s", directory, name);
    static_cast<void>(length);
}

// Obtains a zero-filled block, or null.
void* obtainZeroed(size_t size) {
    void* block = allocateMemory(static_cast<uint16_t>(size));
    if (block != nullptr) std::memset(block, 0, size);
    return block;
}

bool savedAtExit = false;

// Shows the start notes still due on the main menu just drawn: the first,
// and the next ones as long as they fit beside it.
void showStartNotes(int& next) {
    char line[NoteLineSize] = "";
    size_t used = 0;
    int shown = -1;  // the last note taken into the line
    while (next < StartNoteCount) {
        const char* note = StartNotes[next];
        if (note == nullptr) {
            ++next;
            continue;
        }
        size_t length = std::strlen(note);
        size_t needed = used == 0 ? length : used + std::strlen(NoteSeparator) + length;
        if (used != 0 && (!SharesTheRow[next] || !SharesTheRow[shown] || needed > static_cast<size_t>(noteColumns())))
            break;
        if (needed >= sizeof line) break;
        std::snprintf(line + used, sizeof line - used, "%s%s", used == 0 ? "" : NoteSeparator, note);
        used = needed;
        shown = next++;
    }
    if (used != 0) showNote(line);
}

// Runs the exit dialogue. Whether setup ends; `saveFailed` is the note
// to show when the operator chose to save and the save was not done.
// "いいえ" and Escape in the save question go back to the dialogue, its
// cursor on "設定を保存して終了": only "設定を保存せず終了" leaves unsaved,
// so that no run's edits are lost to a Return pressed once too often.
bool runExitDialogue(const char*& saveFailed) {
    saveFailed = nullptr;
    for (;;) {
        drawSelectionMenu(ExitMenu);
        showChangeList(ExitMenu);
        char hint[HintBufferSize];
        std::snprintf(hint, sizeof hint, "%s%s", exitDialogueHint(), ExitAnswersHint);
        setKeyHint(hint);
        int16_t choice = selectFromMenu(ExitMenu);
        if (choice == LeaveWithoutSaving) return true;
        if (choice != SaveAndLeave) return false;
        drawSelectionMenu(SaveMenu);
        showChangeList(SaveMenu);
        setKeyHint(SaveKeyHint);
        if (selectFromMenu(SaveMenu) != SaveYes) {
            ExitMenu.cursor = ExitMenu.shownCursor = SaveAndLeave;
            continue;
        }
        if (saveConfigurationChecked(saveFailed) != 0) return false;
        savedAtExit = true;
        return true;
    }
}

}  // namespace

bool hasUnsavedChanges() {
    static char present[ConfigFileSize];
    assembleConfigurationImage(Host, Menus, Boards, BoardIo, present);
    return std::memcmp(present, loadedImage(), ConfigFileSize) != 0;
}

const char* exitDialogueHint() { return hasUnsavedChanges() ? ChangedHint : UnchangedHint; }

const char* loadedFileNote(int64_t fileSize) {
    if (fileSize < 0 || fileSize == ConfigFileSize) return nullptr;
    if (fileSize < ConfigFileSize) {
        std::snprintf(NoteText, sizeof NoteText, "%sが不完全です(%lldバイト). 残りは初期値です.",
                      ConfigFileName, static_cast<long long>(fileSize));
    } else {
        std::snprintf(NoteText, sizeof NoteText, "%sは%lldバイトあります. 保存すると%ldバイトに切り詰めます.",
                      ConfigFileName, static_cast<long long>(fileSize), ConfigFileSize);
    }
    return NoteText;
}

const char* missingFileHint() {
    char directory[DirectoryBufferSize];
    bbsFolderAsDosShowsIt(directory, sizeof directory);
    char path[DirectoryBufferSize + 16];
    std::snprintf(path, sizeof path, "%s\\%s", directory, ConfigFileName);
    int length = std::snprintf(NoteText, sizeof NoteText, "%sがないので初期値で始めます. 保存先: ",
                               ConfigFileName);
    // The end of the path says the most: a path too long for the key line
    // keeps its last characters behind "...".
    size_t room = static_cast<size_t>(KeyHintColumns - length);
    size_t pathLength = std::strlen(path);
    if (pathLength > room) {
        const char* tail = path + pathLength - (room - 3);
        // Start on a whole character: step from the front over lead bytes.
        const char* at = path;
        while (at < tail) at += isLeadByte(static_cast<unsigned char>(*at)) && at[1] != '\0' ? 2 : 1;
        std::snprintf(NoteText + length, sizeof NoteText - length, "...%s", at);
    } else {
        std::snprintf(NoteText + length, sizeof NoteText - length, "%s", path);
    }
    return NoteText;
}

void showBanner() {
    consolePrint("\x1b[2J\x1b[>1h");
    consolePrint("\x1b[47m軌道設定ユーティリティー 「蒼嶺」Ver %s ", Version);
    consolePrint("\x1b[7;32m%s\x1b[0m", MakerNotice);
}

void fillFreshDefaults() {
    // Every field not named below keeps the zero of program start.
    Host = HostConfig{};
    BoardIo = BoardIoConfig{};
    char directory[DirectoryBufferSize];
    bbsFolderAsDosShowsIt(directory, sizeof directory);
    // Every default path must fit its field whole: a directory too long for
    // the longest of them counts as none, so that no path is cut.
    if (std::strlen(directory) + LongestDefaultName >= PathSize) directory[0] = '\0';

    for (int i = 0; i < MaxLines; ++i) {
        Host.lines[i].baudIndex = i == 0 ? FirstLineBaud : OtherLinesBaud;
        Host.lines[i].connection = Modem;
        Host.lines[i].modemCommand = DefaultModemCommand;
    }
    Host.lineCount = DefaultLineCount;
    formatDefaultPath(Host.mailPath, directory, "MAIL");
    formatDefaultPath(Host.dataPath, directory, "DATA");
    formatDefaultPath(Host.workPath, directory, "WORK");
    formatDefaultPath(Host.memberDataFile, directory, "USERDAT.TXT");
    formatDefaultPath(Host.boardPaths[0], directory, "BBS1");
    std::strcpy(Host.modemCommands[0], "ATZ");
    std::strcpy(Host.sysopId, DefaultSysopId);
    std::strcpy(Host.sysopHandle, DefaultSysopHandle);
    BoardIo.interruptChoice = 0;
    BoardIo.ioBase = DefaultIoBase;

    for (int i = 0; i < MaxMenus; ++i) {
        MenuEntry& menu = Menus[i];
        menu.name[0] = '\0';
        menu.jumpCode[0] = '\0';
        menu.restriction = 1;
        menu.functionCode = 0;
        menu.returnMenu = 1;
        std::memset(menu.params, 0, sizeof menu.params);
        menu.textParam[0] = '\0';
    }
    for (int i = 0; i < MaxBoards; ++i) {
        BoardEntry& board = Boards[i];
        board.name[0] = '\0';
        board.fileName[0] = '\0';
        board.flags = AllBoardPermissions;
        board.pathNumber = 1;
    }
}

void prepareMenus() {
    initSelectionMenu(MainMenu, "設定する項目を選択して下さい.", MainItems);
    initSelectionMenu(ExitMenu, "\x1b[31m設定を終了しますか？\x1b[0m", ExitItems);
    initSelectionMenu(SaveMenu, "設定を保存します.", SaveItems);
    prepareHostMenus();
    prepareMenuDesignMenus();
    prepareBoardMenus();
    prepareUndoMenu();
}

bool configurationSaved() { return savedAtExit; }

int prepareSetup() {
    if (Prepared) return 0;
    Menus = static_cast<MenuEntry*>(obtainZeroed(MaxMenus * sizeof(MenuEntry)));
    Boards = static_cast<BoardEntry*>(obtainZeroed(MaxBoards * sizeof(BoardEntry)));
    if (Menus == nullptr || Boards == nullptr) {
        showBanner();
        consolePrint("メモリが足りません.\n");
        // Neither table is used when one of them is missing.
        if (Menus != nullptr) freeMemory(Menus);
        if (Boards != nullptr) freeMemory(Boards);
        Menus = nullptr;
        Boards = nullptr;
        return 1;
    }
    fillFreshDefaults();
    // Locked for the whole run and loaded before any screen is drawn: a
    // missing ORBIT.CNF leaves the defaults; one that cannot be read, or a
    // lock that another run holds, ends setup here. The file's bytes are
    // taken as they are: every screen shows its text fields bounded.
    int64_t fileSize = -1;
    if (openConfiguration(fileSize) != 0) return 1;
    rememberLoadedConfiguration();
    // A short or long file is said on the main menu until its next full redraw.
    StartNotes[0] = loadedFileNote(fileSize);
    // A restore from a killed run's journal is said before anything else.
    if (startingNote() != nullptr) StartNotes[0] = startingNote();
    StartNotes[1] = unsaveableNote();
    // Why the defaults keep drive Z: though drives are mapped, where they show.
    StartNotes[2] = fileSize < EndOfDefaultPaths && !bbsFolder().note.empty() ? bbsFolder().note.c_str() : nullptr;
    // Without a file the first key line says so, and where a save puts it.
    FirstHint = fileSize < 0 ? missingFileHint() : MainMenuKeyHint;
    Prepared = true;
    return 0;
}

int runSetup() {
    int status = prepareSetup();
    if (status != 0) return status;
    struct LockedForTheRun {
        ~LockedForTheRun() {
            closeConfiguration();
            Prepared = false;
        }
    } locked;
    showBanner();
    int nextNote = 0;
    const char* firstHint = FirstHint;
    prepareMenus();

    bool drawMain = true;
    for (;;) {
        if (drawMain) {
            drawSelectionMenu(MainMenu);
            setKeyHint(firstHint);
            firstHint = MainMenuKeyHint;
            showStartNotes(nextNote);
        }
        drawMain = true;
        switch (selectFromMenu(MainMenu)) {
        case ChooseHost: editHostEnvironment(); continue;
        case ChooseMenus: editMenus(); continue;
        case ChooseBoards: editBoards(); continue;
        default: break;
        }
        const char* saveFailed = nullptr;
        if (runExitDialogue(saveFailed)) break;
        if (saveFailed != nullptr) {
            // The edits stay in memory and ORBIT.CNF as it was; the operator
            // is told and goes on with the main menu.
            drawSelectionMenu(MainMenu);
            setKeyHint(MainMenuKeyHint);
            showNote(saveFailed);
            drawMain = false;
        }
    }
    consolePrint("\x1b[>5l\x1b[>1l");
    return 0;
}
