#include "screen/key_line.h"

#include <cstdio>
#include <string>

#include "console/console.h"
#include "screen/shown_text.h"

const char* const ListKeyHint =
    "↑↓ 移動  ←→ PgUp PgDn 頁  Home End  0-9 番号  / 検索  Enter 決定  Esc 戻る";
const char* const ListUndoKeyHint = "↑↓ 移動  ←→ PgUp PgDn 頁  0-9 番号  / 検索  u 戻す  Enter 決定  Esc 戻る";
const char* const TextFieldKeyHint = "文字を入力  Enter 確定  Esc 取消  BS ← 削除";
const char* const NumberFieldKeyHint = "0-9 数字  Enter 確定  Esc 取消  BS ← 削除";
const char* const TextLineKeyHint = "←→ Home End 移動  BS Del ^U ^K ^W 削除  Enter 確定  Esc 取消";
const char* const NumberLineKeyHint = "0-9 数字(最初は置き換え)  ←→ 移動  BS Del 削除  Enter 確定  Esc 取消";

namespace {

constexpr int16_t DigitLabels = 10;  // items 0 to 9 have digit labels
constexpr size_t HintSize = 256;

std::string hint;

}  // namespace

void setKeyHint(const char* text) {
    // A hint that holds a path may be longer than the row: cut with a mark.
    char shown[HintSize * 2];
    formatShownText(shown, sizeof shown, text, 0, KeyHintColumns);
    hint = shown;
    consoleDevice().setKeyLine(shown);
}

const char* currentKeyHint() { return hint.c_str(); }

void setMenuKeyHint(int16_t count, bool undo) {
    // The label keys of the items shown: "0", "0-3", "0-9 A", "0-9 A-G".
    char labels[16];
    if (count <= 1)
        std::snprintf(labels, sizeof labels, "0");
    else if (count <= DigitLabels)
        std::snprintf(labels, sizeof labels, "0-%d", count - 1);
    else if (count == DigitLabels + 1)
        std::snprintf(labels, sizeof labels, "0-9 A");
    else
        std::snprintf(labels, sizeof labels, "0-9 A-%c", 'A' + (count - 1 - DigitLabels));
    char text[HintSize];
    std::snprintf(text, sizeof text, "↑↓ 移動  %s 項目  Home End 先頭 末尾  %sEnter 決定  Esc 戻る", labels,
                  undo ? "u 戻す  " : "");
    setKeyHint(text);
}
