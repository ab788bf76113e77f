// setup: the full-screen editor of ORBIT.CNF.
#include <cstdio>

#include "console/command_line.h"
#include "console/console.h"
#include "console/descriptor_output.h"
#include "console/message_output.h"
#include "console/standard_console.h"
#include "setup/config_guard.h"
#include "setup/driver.h"

namespace {

// Exit status when the operator breaks off: nothing was saved.
constexpr int BrokenOff = 130;

const ProgramDescription Setup = {
    "orbit-setup",
    "使い方: orbit-setup [--help] [--version]\n"
    "現在のフォルダの ORBIT.CNF（ホストプログラム「軌道」の設定ファイル）を 80桁 x 25行の\n"
    "画面で編集します。ORBIT.CNF がなければ既定値から始め、終了のときに保存を選ぶと\n"
    "ORBIT.CNF（49706 バイト）を書きます。ファイル名の大文字と小文字は区別しません。\n"
    "端末では矢印キー、Return、Escape で操作し、Ctrl-C は保存せずに終わります。\n"
    "終了状態: 0 終了、1 起動できない（読めない、使用中、画面が使えない）、2 引数の誤り、\n"
    "130 中断（保存なし）\n",
};

}  // namespace

int main(int argc, char** argv) {
    int arguments = takeStandardArguments(argc, argv, Setup);
    if (arguments >= 0) return arguments;
    int prepared = prepareSetup();
    if (prepared != 0) return prepared;
    if (startConsole(ConsoleUse::FullScreen) != 0) {
        closeConfiguration();
        return 1;
    }
    int status;
    try {
        status = runSetup();
    } catch (const BreakRequested&) {
        status = BrokenOff;
    } catch (...) {
        stopConsole();
        throw;
    }
    stopConsole();
    if (const char* message = leavingMessage()) writeMessageLine(stderr, message);
    // A screen that could not be written is a failed run, whatever was saved.
    if (status == 0 && consoleOutputFailed()) status = 1;
    return status;
}
