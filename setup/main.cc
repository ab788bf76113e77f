// setup: the full-screen editor of ORBIT.CNF.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/command_line.h"
#include "console/console.h"
#include "console/descriptor_output.h"
#include "console/message_output.h"
#include "console/run_signals.h"
#include "console/standard_output.h"
#include "drives/bbs_folder.h"
#include "setup/config_guard.h"
#include "setup/driver.h"
#include "store/config_file.h"
#include "store/config_lock.h"
#include "store/dos_names.h"
#include "store/temporary_files.h"
#include "terminal/standard_console.h"

namespace {

// Exit status when the operator breaks off (Ctrl-C, the end of the keys):
// nothing was saved. After a signal it is 128 plus its number, as shells
// report a program the signal ended.
constexpr int BrokenOff = 130;
constexpr int SignalBase = 128;
// Exit status after a refused command line.
constexpr int Misused = 2;

const char* const InterruptedLine = "setup: 中断しました. ORBIT.CNFは保存していません.";
const char* const NotSavedLine = "setup: ORBIT.CNFは保存せずに終了しました.";
const char* const SavedLine = "setup: ORBIT.CNFを保存しました: ";

// What a fatal signal removes: the temporary file of a save being written,
// then the lock file.
void removeFilesOfTheRun() {
    removeTemporaryFileNow();
    removeLockFileNow();
}

// The path of ORBIT.CNF in the current directory, as the system names it
// (the file saved, in whatever case of its name it stands there).
std::string configurationPath() {
    char name[256];
    if (findDosName(ConfigFileName, name, sizeof name) != 0) std::snprintf(name, sizeof name, "%s", ConfigFileName);
    char directory[4096];
    if (::getcwd(directory, sizeof directory) == nullptr) return name;
    std::string path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

const ProgramDescription Setup = {
    "orbit-setup",
    "使い方: orbit-setup [オプション]\n"
    "BBS のフォルダの ORBIT.CNF（ホストプログラム「軌道」の設定ファイル）を\n"
    "80桁 x 25行の画面（端末は 80桁 x 24行以上）で編集します。ORBIT.CNF がなければ\n"
    "既定値から始め、終了のときに保存を選ぶと ORBIT.CNF（49706 バイト）を書きます。\n"
    "ファイル名の大文字と小文字は区別しません。\n"
    "保存のときは前の ORBIT.CNF を ORBIT.BAK に残します。\n"
    "端末では矢印キー、Return、Escape で操作し、Ctrl-C は保存せずに終わります。\n",
    "終了状態: 0 終了、1 起動できない（読めない、使用中、画面が使えない）か\n"
    "出力の失敗、2 引数の誤り、130 Ctrl-C かキー入力の終わりで中断、\n"
    "128+n シグナル n で終了（130 と 128+n のときは何も保存しません）\n",
};

}  // namespace

int main(int argc, char** argv) {
    FolderArguments folder;
    int arguments = takeStandardArguments(argc, argv, Setup, folder);
    if (arguments >= 0) return arguments;
    int16_t entered = enterBbsFolder(folder, Setup.name);
    if (entered != 0) return entered == BbsFolderInUse ? 1 : Misused;
    // From before the lock is taken, a signal that ends setup removes its
    // files; the screen's own handling of INT, TERM and HUP follows with it.
    setFatalSignalCleanup(removeFilesOfTheRun);
    catchFatalSignals();
    endOnBreakSignals();
    int prepared = prepareSetup();
    if (prepared != 0) return prepared;
    if (startConsole(ConsoleUse::FullScreen) != 0) {
        closeConfiguration();
        return 1;
    }
    setLineAfterInterruption(InterruptedLine);
    int status;
    bool interrupted = false;
    try {
        status = runSetup();
    } catch (const BreakRequested&) {
        status = breakSignalled() ? SignalBase + breakSignalNumber() : BrokenOff;
        interrupted = true;
    } catch (...) {
        stopConsole();
        printLineAfterScreen(InterruptedLine, "");
        throw;
    }
    stopConsole();
    // What happened to ORBIT.CNF, below the shell's screen that came back.
    if (interrupted) printLineAfterScreen(InterruptedLine, "");
    else if (configurationSaved()) printLineAfterScreen(SavedLine, shownWithImages(configurationPath()).c_str());
    else printLineAfterScreen(NotSavedLine, "");
    if (const char* message = leavingMessage()) writeMessageLine(stderr, message);
    // A screen that could not be written is a failed run, whatever was saved;
    // a lost standard output is said on standard error.
    bool outputWritten = standardOutputWritten(Setup.name);
    if (status == 0 && (!outputWritten || consoleOutputFailed())) status = 1;
    return status;
}
