#include "screen/help_page.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "screen/key_line.h"
#include "screen/keys.h"
#include "screen/shown_text.h"
#include "text/sjis.h"

namespace {

// Screen places, 0-based for moveTo.
constexpr int16_t PageColumn = 4;
constexpr int16_t HeadingRow = 2;
// A part's label stands at the page's column, its text from here on; the
// text leaves room for a closing mark that may hang past its width.
constexpr int LabelColumns = 12;
constexpr int PartColumns = ScreenColumns - PageColumn - LabelColumns - 3;
constexpr int HeadingColumns = ScreenColumns - PageColumn - 1;
constexpr size_t LineSize = 512;

const char* const HelpKeyHint = "Enter Esc 戻る";
const char* const ClosingPrompt = "Enter または Esc で戻ります.";
const char* const NoHelpText = "この項目の説明はありません.";

// Characters that do not begin a line: they hang at the end of the one before.
bool hangs(const char* at) {
    return std::strncmp(at, "。", 2) == 0 || std::strncmp(at, "、", 2) == 0 || std::strncmp(at, "）", 2) == 0 ||
           *at == ')' || *at == '.' || *at == ',';
}

size_t characterLength(const char* at) {
    return isLeadByte(static_cast<unsigned char>(at[0])) && at[1] != '\0' ? 2 : 1;
}

// `text` cut into lines of at most `columns` columns, the first behind the
// label (padded to its columns), the others behind as many blanks.
void addPart(std::vector<std::string>& lines, const char* label, const char* text) {
    if (text == nullptr || text[0] == '\0') return;
    std::string lead = label;
    int labelWidth = static_cast<int>(lead.size());  // a CP932 text's columns are its bytes
    lead.append(static_cast<size_t>(LabelColumns > labelWidth ? LabelColumns - labelWidth : 1), ' ');
    std::string line;
    int width = 0;
    for (const char* at = text; *at != '\0';) {
        size_t length = characterLength(at);
        if (width + static_cast<int>(length) > PartColumns && !hangs(at)) {
            lines.push_back(lead + line);
            lead.assign(static_cast<size_t>(LabelColumns), ' ');
            line.clear();
            width = 0;
        }
        line.append(at, length);
        width += static_cast<int>(length);
        at += length;
    }
    lines.push_back(lead + line);
}

}  // namespace

const FieldHelp* helpOfItem(const ScreenHelp& help, int16_t item) {
    int first = 0;
    for (int16_t r = 0; r < help.rowCount; ++r) {
        const FieldHelp& row = help.rows[r];
        if (item >= first && item < first + row.items) return &row;
        first += row.items;
    }
    return nullptr;
}

std::vector<std::string> helpPageLines(const ScreenHelp& help, int16_t item, const char* shownItem) {
    std::vector<std::string> lines;
    char heading[LineSize];
    std::snprintf(heading, sizeof heading, "説明: %s / %s", help.screen, shownItem);
    char shown[LineSize];
    formatShownText(shown, sizeof shown, heading, 0, HeadingColumns);
    lines.push_back(shown);
    lines.push_back("");
    const FieldHelp* row = helpOfItem(help, item);
    if (row == nullptr) {
        lines.push_back(NoHelpText);
        return lines;
    }
    addPart(lines, "内容", row->purpose);
    addPart(lines, "範囲", row->range);
    addPart(lines, "0・空のとき", row->empty);
    addPart(lines, "初期値", row->initial);
    addPart(lines, "元の項目", row->source);
    return lines;
}

void showHelpPage(const ScreenHelp& help, int16_t item, const char* shownItem) {
    std::vector<std::string> lines = helpPageLines(help, item, shownItem);
    if (lines.size() > static_cast<size_t>(HelpPageRows) + 2) lines.resize(static_cast<size_t>(HelpPageRows) + 2);
    consolePrint("\x1b[>5h\x1b[%d;%dH\x1b[0J", HeadingRow + 1, 1);
    int16_t row = HeadingRow;
    for (const std::string& line : lines) {
        if (!line.empty()) {
            moveTo(PageColumn, row);
            consolePrint("%s", line.c_str());
        }
        ++row;
    }
    moveTo(PageColumn, static_cast<int16_t>(row + 1));
    consolePrint("%s", ClosingPrompt);
    setKeyHint(HelpKeyHint);
    for (;;) {
        int16_t key = readKey();
        if (key == KeyReturn || key == KeyEscape) return;
    }
}

bool isHelpKey(int16_t key) { return key == '?' || key == KeyHelp; }
