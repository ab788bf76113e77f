/*
 * Checks updateSources over thousands of seeded random source sets, beside a small fixed table of
 * sources that convert refuses. For each seed, keptSources generates the files and weaves clutter
 * into them, and their records go to updateSources unchanged, with one field edited, or replaced
 * by a whole other configuration. Unchanged records must give back the same bytes. In the other
 * two tests the new texts are read and converted again, and the result must equal `goal` byte for
 * byte. Failure messages name the seed.
 */
#include "decompile/source_update.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "convert/source_notes.h"
#include "decompile/fresh_blocks.h"
#include "decompile/random_sources_test_support.h"
#include "decompile/source_text.h"

namespace {

using Records = std::unique_ptr<ConfigurationRecords>;

Records newRecords() { return std::make_unique<ConfigurationRecords>(); }

// A random source set as a sysop might keep it: the generator's sources
// with comments, blank lines and blanks woven in, each file with its own
// line ends and encoding.
struct KeptSources {
    SourceDocument documents[SourceFileCount];
    // Points into `documents` of this same object, so a copied KeptSources would still refer to
    // the original's documents; the tests fill one in place and pass it by reference.
    const SourceDocument* present[SourceFileCount];
};

std::string woven(RandomSources& random, const std::string& text, bool hostLike) {
    static const char* const Comments[] = {"# コメント", "#", "   # 字下げしたコメント", "#MENU99 [古い]", "# 回線の設定"};
    int ends = random.below(3);  // CR LF, LF, or each line its own
    std::string out;
    for (const std::string& line : splitLines(text)) {
        auto end = [&] { return ends == 0 ? "\r\n" : ends == 1 ? "\n" : random.chance(50) ? "\r\n" : "\n"; };
        if (random.chance(8)) out += std::string(Comments[random.below(5)]) + end();
        if (random.chance(5)) out += std::string(random.chance(50) ? "" : "  ") + end();
        std::string kept = line;
        // After a LINE item without its M part the reader wants an M, not a comment.
        bool comment = kept.find('#') != std::string::npos || (hostLike && kept.find("LINE") != std::string::npos);
        // A trailing comment goes only on a line that has no # yet and is under 60 bytes before
        // the addition. Empty lines get one only in the host file, and there a line with LINE in
        // it gets none.
        if (!comment && random.chance(15) && kept.size() < 60 && (hostLike || !kept.empty()))
            kept += std::string(random.chance(50) ? "  " : "\t") + "# 注";
        out += kept + end();
    }
    // One time in ten the last line loses its line end, but only in an LF file: resize takes one
    // byte, which would leave a lone CR of a CR LF pair. In the other modes the resize changes
    // nothing.
    if (random.chance(10) && !out.empty()) out.resize(out.size() - (out.back() == '\n' && ends == 1 ? 1 : 0));
    return out;
}

// Returns false when encodeSource fails, and the tests then skip the seed. Seeds divisible by
// three keep the generated bytes in all three files; otherwise each file draws its own form: 0 as
// generated, 1 UTF-8, 2 UTF-8 after a byte order mark. Seed 6 thus gives form 0 throughout, while
// seed 7 may mix the forms.
bool keptSources(unsigned seed, KeptSources& kept, SourceTexts* cp932 = nullptr) {
    bool utf8 = seed % 3 != 0;
    RandomSources random(seed, utf8);
    SourceTexts texts = random.sources();
    std::string* parts[] = {&texts.hostText, &texts.menuText, &texts.boardText};
    for (int i = 0; i < SourceFileCount; ++i) {
        std::string text = woven(random, *parts[i], i == 0);
        int form = utf8 ? random.below(3) : 0;
        std::string bytes = text;
        if (form > 0 && !encodeSource(text, SourceEncoding::Utf8, bytes)) return false;
        if (form == 2) bytes = "\xEF\xBB\xBF" + bytes;
        kept.documents[i] = splitSource(SourceFileNames[i], bytes);
        kept.present[i] = &kept.documents[i];
        if (cp932 != nullptr) *(i == 0 ? &cp932->hostText : i == 1 ? &cp932->menuText : &cp932->boardText) = readerText(kept.documents[i]);
    }
    return true;
}

Records converted(const KeptSources& kept) {
    Records records = newRecords();
    ConvertReport report;
    SourceTexts texts{readerText(kept.documents[0]), readerText(kept.documents[1]), readerText(kept.documents[2])};
    if (convertTexts(texts, *records, report) != 0) return nullptr;
    return records;
}

// The identity: what convert makes of a source set that it takes, written
// back into that set, leaves every file as it is.
TEST(SourceUpdate, WhatConvertMadeOfTheSourcesLeavesThemByteForByte) {
    Records goal = newRecords();
    int checked = 0;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        KeptSources kept;
        if (!keptSources(seed, kept)) continue;
        Records target = converted(kept);
        ASSERT_NE(target, nullptr) << "seed " << seed;
        SourceUpdate update = updateSources(kept.present, *target, *goal);
        ASSERT_EQ(update.fault, "") << "seed " << seed;
        for (int i = 0; i < SourceFileCount; ++i) {
            ASSERT_FALSE(update.changed[i]) << "seed " << seed << " " << SourceFileNames[i];
            ASSERT_EQ(update.texts[i], kept.documents[i].bytes) << "seed " << seed;
        }
        EXPECT_TRUE(update.losses.empty()) << "seed " << seed;
        ++checked;
    }
    // Skipped seeds are not failures, so this bound keeps the test from passing with hardly
    // anything checked: at most 99 of the 3000 seeds may be skipped.
    EXPECT_GT(checked, 2900);
}

// Sources that convert refuses are left alone: a faulty item, a NUL byte, a
// UTF-8 character without a CP932 form, a source without any line.
TEST(SourceUpdate, SourcesThatConvertRefusesAreNotTouched) {
    const std::string good[SourceFileCount] = {"MODEM1 \"ATZ\"\r\n", "MENU1 [TOP] F0\r\n", "# none\r\n"};
    struct Case {
        int file;
        std::string text;
    } cases[] = {
        {1, "MENU1 [TOP\r\n"},
        {0, std::string("MODEM1 \"A\0Z\"\r\n", 15)},
        {1, reinterpret_cast<const char*>(u8"MENU1 [\U0001F600] F0\n")},
        {2, ""},
    };
    Records target = newRecords(), goal = newRecords();
    // Gives the target a value that none of the sources holds, so there is something to write if
    // the fault were overlooked.
    std::strcpy(target->host.mailPath, "A:\\MAIL");
    for (const Case& c : cases) {
        SourceDocument documents[SourceFileCount];
        const SourceDocument* present[SourceFileCount];
        for (int i = 0; i < SourceFileCount; ++i) {
            documents[i] = splitSource(SourceFileNames[i], i == c.file ? c.text : good[i]);
            present[i] = &documents[i];
        }
        SourceUpdate update = updateSources(present, *target, *goal);
        EXPECT_EQ(update.fault, SourceFileNames[c.file]) << c.text;
    }
}

// One field changed as setup changes it, and the entry it belongs to: the
// items of that entry are the only ones whose lines may change.
struct FieldEdit {
    std::string what;
    bool (*owns)(const NotedItem&, int);
    int entry;
};

// Clears the whole field first, since the records are compared as raw bytes and remains of a
// longer old text behind the NUL would count as a difference. Text beyond size - 1 bytes is cut,
// so a terminating NUL is always left.
void setText(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

FieldEdit editOneField(RandomSources& r, ConfigurationRecords& c) {
    // Host items share one number range for `entry`: a modem command is its own index, any other
    // item is 16 plus its kind less 1, so the first path passes 16 + 0 and matches the kind valued
    // 1. A negative entry stands for the LINE items of all lines together.
    auto host = [](const NotedItem& i, int e) {
        return i.file == HostSource && (e < 0 ? i.kind == ItemKind::Line : (i.kind == ItemKind::ModemCommand ? i.entry : 16 + static_cast<int>(i.kind) - 1) == e);
    };
    switch (r.below(7)) {
    case 0: {
        int k = r.below(MaxModemCommands);
        setText(c.host.modemCommands[k], PathSize, r.chance(20) ? "" : r.text(40, '"'));
        return {"MODEM" + std::to_string(k + 1), host, k};
    }
    case 1: {
        int k = r.below(4);
        char* fields[] = {c.host.mailPath, c.host.dataPath, c.host.memberDataFile, c.host.workPath};
        setText(fields[k], PathSize, r.chance(20) ? "" : r.text(50, '"'));
        return {"path " + std::to_string(k), host, 16 + k};
    }
    case 2: {
        int k = r.below(MaxBoardPaths);
        setText(c.host.boardPaths[k], PathSize, r.chance(20) ? "" : r.text(50, '"'));
        return {"PATH" + std::to_string(k + 1), [](const NotedItem& i, int e) { return i.kind == ItemKind::BoardPath && i.entry == e; }, k};
    }
    case 3: {
        int n = r.below(MaxLines);
        LineConfig& line = c.host.lines[n];
        // Keeps lineCount at no less than the number of lines that differ from these six bytes, as
        // the edit may add this line to them. One more is enough wherever the line stands, since
        // the rule is about how many, not which. Case 4 holds to it as well when it lowers the
        // count.
        if (n >= c.host.lineCount && std::memcmp(&line, "\x06\x00\x01\x00\x01\x00", 6) == 0) ++c.host.lineCount;
        int part = r.below(3);
        if (part == 0) line.baudIndex = static_cast<int16_t>(1 + r.below(n == 0 ? 6 : 9));
        if (part == 1) line.connection = line.connection == Modem ? CrossCable : Modem;
        if (part == 2) line.modemCommand = static_cast<uint8_t>(1 + r.below(16));
        return {"LINE" + std::to_string(n + 1), host, -1};
    }
    case 4: {
        int configurable = 0;
        for (const LineConfig& line : c.host.lines) configurable += std::memcmp(&line, "\x06\x00\x01\x00\x01\x00", 6) != 0;
        int count = c.host.lineCount + (r.chance(50) ? 1 : -1);
        if (count >= configurable && count <= MaxLines) c.host.lineCount = static_cast<int16_t>(count);
        return {"lineCount", host, -1};
    }
    case 5: {
        int n = r.chance(70) ? r.below(8) : r.below(MaxMenus);
        MenuEntry& m = c.menus[n];
        switch (r.below(8)) {
        case 0: setText(m.name, sizeof m.name, r.chance(10) ? "" : r.text(18, ']')); break;
        // No jump code is given to a menu without a name; the clearing after the switch keeps the
        // same rule when case 0 has just emptied the name.
        case 1: if (m.name[0] != '\0') setText(m.jumpCode, sizeof m.jumpCode, r.chance(20) ? "" : r.text(8, ']')); break;
        case 2: setText(m.textParam, sizeof m.textParam, r.chance(20) ? "" : r.text(16, '"')); break;
        case 3: m.functionCode = static_cast<int16_t>(r.below(49)); break;
        case 4: m.restriction = static_cast<int16_t>(1 + r.below(6)); break;
        case 5: m.returnMenu = static_cast<int16_t>(1 + r.below(500)); break;
        default: m.params[r.below(MenuParamCount)] = static_cast<uint8_t>(r.chance(30) ? 0 : r.below(256)); break;
        }
        if (m.name[0] == '\0') std::memset(m.jumpCode, 0, sizeof m.jumpCode);
        return {"MENU" + std::to_string(n + 1), [](const NotedItem& i, int e) { return i.file == MenuSource && i.entry == e; }, n};
    }
    default: {
        int n = r.chance(70) ? r.below(8) : r.below(MaxBoards);
        BoardEntry& b = c.boards[n];
        switch (r.below(4)) {
        case 0: setText(b.name, sizeof b.name, r.chance(10) ? "" : r.text(38, ']')); break;
        case 1: if (b.name[0] != '\0') setText(b.fileName, sizeof b.fileName, r.chance(20) ? "" : r.text(8, ']')); break;
        case 2: b.pathNumber = static_cast<int16_t>(1 + r.below(16)); break;
        // Flips one of the top four bits of the flags: a draw of 2 shifts 0x1000 to 0x4000, and
        // the XOR turns that bit on or off, whichever it was not. The low twelve bits stay.
        default: b.flags = static_cast<uint16_t>(b.flags ^ (0x1000 << r.below(4))); break;
        }
        if (b.name[0] == '\0') std::memset(b.fileName, 0, sizeof b.fileName);
        // PATH items are left out because their entry numbers run separately: PATH3 and BBS3 both
        // have entry 2.
        return {"BBS" + std::to_string(n + 1),
                [](const NotedItem& i, int e) { return i.file == BoardSource && i.kind != ItemKind::BoardPath && i.entry == e; }, n};
    }
    }
}

// The lines of `before` that are not in `after`, by a longest common
// subsequence, and how many lines `after` has that `before` has not.
struct LineDiff {
    std::vector<size_t> removed;
    size_t added = 0;
};

LineDiff diffLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Common head and tail first: most edits touch a line or two.
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    // The tail may not reach into the head, or a line would count twice and n or m would wrap
    // below zero: {A} against {A, A} has head 1, so tail must be 0, which leaves one added line.
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    size_t n = a.size() - head - tail, m = b.size() - head - tail;
    // table[i][j] is the length of the longest common subsequence of the lines from head + i in
    // `a` and from head + j in `b`. The extra row and column stay 0 and end the recurrence;
    // filling from the back has the cells each step needs ready.
    std::vector<std::vector<int>> table(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            table[i][j] = a[head + i] == b[head + j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
    LineDiff diff;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[head + i] == b[head + j]) {
            ++i, ++j;
        } else if (j < m && (i == n || table[i][j + 1] >= table[i + 1][j])) {
            ++diff.added, ++j;
        } else {
            diff.removed.push_back(head + i++);
        }
    }
    return diff;
}

// The small diff: after one field is changed, the update changes only the
// lines of the items of that field's entry (a line of a new item or entry
// added), and converting the new sources gives what a fresh decompile's give.
TEST(SourceUpdate, OneChangedFieldChangesOnlyTheLinesOfItsEntry) {
    Records goal = newRecords(), back = newRecords();
    int edited = 0, whole = 0;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        KeptSources kept;
        SourceTexts texts;
        if (!keptSources(seed, kept, &texts)) continue;
        Records target = converted(kept);
        ASSERT_NE(target, nullptr) << "seed " << seed;
        RandomSources random(seed * 7919u, seed % 3 != 0);
        FieldEdit edit = editOneField(random, *target);
        SourceUpdate update = updateSources(kept.present, *target, *goal);
        ASSERT_EQ(update.fault, "") << "seed " << seed;
        SourceTexts after;
        std::string* into[] = {&after.hostText, &after.menuText, &after.boardText};
        for (int i = 0; i < SourceFileCount; ++i) *into[i] = readerText(splitSource("X", update.texts[i]));
        ConvertReport report;
        ASSERT_EQ(convertTexts(after, *back, report), 0) << "seed " << seed << " " << edit.what << "\n" << report.lines;
        ASSERT_EQ(std::memcmp(back.get(), goal.get(), sizeof *goal), 0) << "seed " << seed << " " << edit.what;

        // The lines that hold an item of the entry edited.
        ConvertReport noteReport;
        SourceNotes notes;
        Records again = newRecords();
        ASSERT_EQ(noteTexts(texts, *again, noteReport, notes), 0);
        std::set<std::pair<int, size_t>> owned;
        for (int i = 0; i < SourceFileCount; ++i) {
            // item.line counts from 1 in the reader's text; piecePlaces leads from there to the
            // line of the document. The owned lines then have the same zero-based numbering as
            // LineDiff::removed.
            std::vector<PiecePlace> places = piecePlaces(kept.documents[i]);
            for (const NotedItem& item : notes.items)
                if (item.file == i && edit.owns(item, edit.entry)) owned.insert({i, places[item.line - 1].line});
        }
        bool anyChange = false;
        for (int i = 0; i < SourceFileCount; ++i) {
            if (update.whole[i]) ++whole;
            if (!update.changed[i]) continue;
            anyChange = true;
            std::vector<std::string> before, now;
            for (const SourceLine& line : kept.documents[i].lines) before.push_back(line.cp932);
            for (const SourceLine& line : splitSource("X", update.texts[i]).lines) now.push_back(line.cp932);
            LineDiff diff = diffLines(before, now);
            for (size_t line : diff.removed)
                EXPECT_TRUE(owned.count({i, line}) != 0)
                    << "seed " << seed << " " << edit.what << ": " << SourceFileNames[i] << " line " << line + 1
                    << " holds no item of it";
            // A value rewritten in place costs one line removed and one added; the margin of 3
            // leaves room for the lines of a new entry or item, which have no removed counterpart.
            EXPECT_LE(diff.added, diff.removed.size() + 3) << "seed " << seed << " " << edit.what;
        }
        edited += anyChange;
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(whole, 0);
    // Guards against an empty success, since an edit that changes no file passes the checks above
    // without showing anything.
    EXPECT_GT(edited, 1500);
}

// The round trip: a whole other configuration (random bytes, many fields
// tidied) written into kept sources converts back to what a fresh
// decompile's sources give, and the losses are a fresh decompile's.
TEST(SourceUpdate, AnyConfigurationWrittenIntoKeptSourcesComesBackAsFreshSourcesGiveIt) {
    Records goal = newRecords(), back = newRecords(), fresh = newRecords();
    int whole = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        KeptSources kept;
        if (!keptSources(seed, kept)) continue;
        RandomSources random(seed + 100000u);
        Records target = newRecords();
        random.configuration(*target);
        SourceUpdate update = updateSources(kept.present, *target, *goal);
        ASSERT_EQ(update.fault, "") << "seed " << seed;
        SourceTexts after;
        std::string* into[] = {&after.hostText, &after.menuText, &after.boardText};
        for (int i = 0; i < SourceFileCount; ++i) {
            *into[i] = readerText(splitSource("X", update.texts[i]));
            whole += update.whole[i];
        }
        ConvertReport report;
        ASSERT_EQ(convertTexts(after, *back, report), 0) << "seed " << seed << report.lines;
        ASSERT_EQ(std::memcmp(back.get(), goal.get(), sizeof *goal), 0) << "seed " << seed;
        // The goal is what the fresh sources in Shift-JIS give, for sources kept in Shift-JIS.
        if (kept.documents[0].form == SourceForm::ShiftJis && kept.documents[1].form == SourceForm::ShiftJis &&
            kept.documents[2].form == SourceForm::ShiftJis) {
            // A second way to the same records: fresh sources made from the target alone,
            // converted without the kept ones having any part in it.
            DecompiledSources sources = decompileConfiguration(*target, SourceEncoding::ShiftJis);
            ASSERT_EQ(convertTexts({sources.hostText, sources.menuText, sources.boardText}, *fresh, report), 0);
            EXPECT_EQ(std::memcmp(fresh.get(), goal.get(), sizeof *goal), 0) << "seed " << seed;
            // Only the number of losses is compared, not what they say.
            EXPECT_EQ(update.losses.size(), sources.losses.size()) << "seed " << seed;
        }
    }
    // Entries that could not be edited in place are written whole, never a
    // whole file.
    EXPECT_EQ(whole, 0);
}

}  // namespace
