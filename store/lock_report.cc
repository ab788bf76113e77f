#include "store/lock_report.h"

#include <cerrno>
#include <cstdio>

#include "store/file_fault.h"

std::string lockRefusalText(const LockOutcome& outcome, const char* configName) {
    char text[PathLimit + 256];
    if (outcome.fault == EWOULDBLOCK && outcome.holder != 0)
        std::snprintf(text, sizeof text, "%sは他のプログラム(プロセス番号 %ld)が使用中です", configName, outcome.holder);
    else if (outcome.fault == EWOULDBLOCK)
        std::snprintf(text, sizeof text, "%sは他のプログラムが使用中です", configName);
    else if (outcome.lockFileInTheWay)
        std::snprintf(text, sizeof text, "%sはロックファイルに使えません(%s)", outcome.lockFile, faultText(outcome.fault));
    else if (outcome.restoreFailed)
        std::snprintf(text, sizeof text, "%sを保存の途中で終わった前の実行から元に戻せません(%s)", configName,
                      faultText(outcome.fault));
    else
        std::snprintf(text, sizeof text, "%sをロックできません(%s)", configName, faultText(outcome.fault));
    return text;
}

std::string restoredText(const Recovery& recovery, const char* configName) {
    char text[2 * PathLimit + 256];
    if (!recovery.kept.empty()) {
        std::snprintf(text, sizeof text,
                      "前の実行が%sの保存の途中で終わっていましたが, その後に変更されているため元に戻しませんでした"
                      "(保存前の内容は%sにあります)",
                      configName, recovery.kept.c_str());
        return text;
    }
    if (!recovery.restored) return "";
    std::snprintf(text, sizeof text, "前の実行が%sの保存の途中で終わっていたため, %sから元に戻しました", configName,
                  recovery.journal.c_str());
    return text;
}

std::string renamesCompletedText(const Recovery& recovery) {
    if (recovery.renamesCompleted == 0) return "";
    char text[128];
    std::snprintf(text, sizeof text, "前の実行が途中で終わったソースの書き出しを完了しました(%d ファイル)",
                  recovery.renamesCompleted);
    return text;
}
