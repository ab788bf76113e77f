// convert: turns HOST.TXT, MENU.TXT and BBS.TXT of the current directory
// into ORBIT.CNF.
#include "console/command_line.h"
#include "console/console.h"
#include "console/descriptor_output.h"
#include "console/message_console.h"
#include "console/run_signals.h"
#include "console/standard_output.h"
#include "convert/driver.h"
#include "drives/bbs_folder.h"
#include "store/config_lock.h"
#include "store/temporary_files.h"

namespace {

// Exit status after a refused command line or drive map.
constexpr int Misused = 2;

// What a signal that ends the run removes: the temporary file of a save
// being written, then the lock file.
void removeFilesOfTheRun() {
    removeTemporaryFileNow();
    removeLockFileNow();
}

const ProgramDescription Convert = {
    "orbit-convert",
    "使い方: orbit-convert [オプション]\n"
    "BBS のフォルダの HOST.TXT、MENU.TXT、BBS.TXT を読んで、ホストプログラム「軌道」の\n"
    "設定ファイル ORBIT.CNF（49706 バイト）を書きます。ソースは Shift-JIS か UTF-8 の\n"
    "テキストで、ファイル名の大文字と小文字は DOS と同じく区別しません。\n"
    "最初の誤りでファイル名、行番号、メッセージを表示して止まり、そのときは ORBIT.CNF\n"
    "を書き換えません。書き換えるときは前の ORBIT.CNF を ORBIT.BAK に残し、実行中は\n"
    "ORBIT.LCK で ORBIT.CNF を他の実行から守ります。\n",
    "終了状態: 0 ORBIT.CNF を書いた、1 失敗（ORBIT.CNF は元のまま）、2 引数の誤り\n",
};

}  // namespace

int main(int argc, char** argv) {
    FolderArguments folder;
    int status = takeStandardArguments(argc, argv, Convert, folder);
    if (status >= 0) return status;
    int16_t entered = enterBbsFolder(folder, Convert.name);
    if (entered != 0) return entered == BbsFolderInUse ? ConvertFailed : Misused;
    // A signal that ends convert removes the files of the run; INT, TERM
    // and HUP end it the same way.
    setFatalSignalCleanup(removeFilesOfTheRun);
    catchFatalSignals();
    endOnBreakSignals();
    startMessageConsole();
    status = runConvert();
    flushConsole();
    // Messages that could not be written make the run a failure (a saved
    // ORBIT.CNF stays saved); a lost standard output is said on standard error.
    bool outputWritten = standardOutputWritten(Convert.name);
    if (!outputWritten || messageOutputFailed() || consoleOutputFailed()) status = ConvertFailed;
    return status;
}
