#include "decompile/decompiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "decompile/random_sources_test_support.h"
#include "convert/convert_texts.h"

namespace {

using Records = std::unique_ptr<ConfigurationRecords>;

// make_unique value-initialises the records, and they live on the heap, so a test can hold several
// sets without loading the stack.
Records newRecords() { return std::make_unique<ConfigurationRecords>(); }

// The sources as convert will read them: UTF-8 ones decoded first.
SourceTexts asRead(const DecompiledSources& sources, SourceEncoding encoding) {
    // The two arrays pair up by index, so host, menu and board text must stand in the same order
    // in both.
    SourceTexts set;
    const std::string* texts[] = {&sources.hostText, &sources.menuText, &sources.boardText};
    std::string* into[] = {&set.hostText, &set.menuText, &set.boardText};
    for (int i = 0; i < 3; ++i) {
        std::string encoded;
        // Shift_JIS goes through encodeSource too, so a text that the encoding cannot carry fails
        // here and not as an obscure byte difference later.
        EXPECT_TRUE(encodeSource(*texts[i], encoding, encoded));
        if (encoding == SourceEncoding::Utf8)
            EXPECT_TRUE(decodeUtf8Source(encoded, *into[i]));
        else
            *into[i] = encoded;
    }
    return set;
}

// Decompiles `original` and converts the sources back.
Records roundTrip(const ConfigurationRecords& original, SourceEncoding encoding, DecompiledSources& sources) {
    // Assigning replaces whatever an earlier call left in sources, so the same variable can serve
    // several round trips.
    sources = decompileConfiguration(original, encoding);
    Records back = newRecords();
    ConvertReport report;
    // A result other than 0 fails the test and prints the report. EXPECT is needed here because
    // the ASSERT macros return without a value, which a function returning Records cannot do.
    EXPECT_EQ(convertTexts(asRead(sources, encoding), *back, report), 0) << report.lines;
    return back;
}

// Offsets count from the start of the records, the same measure as Loss::offset, and come out in
// ascending order. Element 0 is therefore the first difference.
std::vector<long> differingOffsets(const ConfigurationRecords& a, const ConfigurationRecords& b) {
    const char* x = reinterpret_cast<const char*>(&a);
    const char* y = reinterpret_cast<const char*>(&b);
    std::vector<long> offsets;
    for (long i = 0; i < ConfigFileSize; ++i)
        if (x[i] != y[i]) offsets.push_back(i);
    return offsets;
}

// Every byte that came back different lies in a listed loss, and every
// listed loss holds a byte that came back different.
void expectLossesExplainDifferences(const ConfigurationRecords& original, const ConfigurationRecords& back,
                                    const DecompiledSources& sources, unsigned seed) {
    std::vector<long> differing = differingOffsets(original, back);
    // One flag per byte of the file. A loss has to lie within the file, since its offsets index
    // this vector directly.
    std::vector<bool> named(ConfigFileSize, false);
    for (const Loss& loss : sources.losses) {
        // One changed byte is enough: a loss of 20 bytes of which only the last comes back
        // different still counts as shown. A loss of size 0 could never show and would fail.
        bool shows = false;
        for (long at = loss.offset; at < loss.offset + loss.size; ++at) {
            named[at] = true;
            if (std::memcmp(reinterpret_cast<const char*>(&original) + at,
                            reinterpret_cast<const char*>(&back) + at, 1) != 0)
                shows = true;
        }
        EXPECT_TRUE(shows) << "seed " << seed << ": listed but given back: " << loss.text;
    }
    // Stops at the first unlisted byte, so that one shifted or misread field does not print a
    // failure for each byte after it.
    for (long at : differing) {
        EXPECT_TRUE(named[at]) << "seed " << seed << ": offset " << at << " differs unlisted";
        if (!named[at]) break;
    }
}

// Every line of a source is read as one piece (below 80 characters), but
// for a long quoted item, which may take the whole piece.
void expectShortLines(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        // The last line needs its CR LF as well. ASSERT leaves only this helper; the calling test
        // goes on.
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), 80u) << line;
        // The length leaves out CR LF. WORK, two quotes and a path of 74 bytes make 4 + 2 + 74 =
        // 80, which passes only because the line ends in the closing quote.
        if (line.size() == 80) {
            EXPECT_EQ(line.back(), '"') << line;
        }
        start = end + 2;
    }
}

// Records that convert itself produced must be expressible in the sources, so here a single listed
// loss is a failure even if the bytes agree.
TEST(DecompileRoundTrip, WhatConvertWritesFromRandomSourcesComesBackByteForByte) {
    for (SourceEncoding encoding : {SourceEncoding::ShiftJis, SourceEncoding::Utf8}) {
        int rounds = encoding == SourceEncoding::ShiftJis ? 1500 : 500;
        for (int seed = 1; seed <= rounds; ++seed) {
            RandomSources random(static_cast<unsigned>(seed), encoding == SourceEncoding::Utf8);
            SourceTexts sources = random.sources();
            Records original = newRecords();
            ConvertReport report;
            ASSERT_EQ(convertTexts(sources, *original, report), 0)
                << "seed " << seed << "\n" << report.lines << sources.hostText << sources.menuText << sources.boardText;

            DecompiledSources decompiled;
            Records back = roundTrip(*original, encoding, decompiled);
            ASSERT_EQ(std::memcmp(original.get(), back.get(), sizeof *back), 0)
                << "seed " << seed << ", first difference at " << differingOffsets(*original, *back)[0];
            ASSERT_TRUE(decompiled.losses.empty()) << "seed " << seed << ": " << decompiled.losses[0].text;
            expectShortLines(decompiled.hostText);
            expectShortLines(decompiled.menuText);
            expectShortLines(decompiled.boardText);
        }
    }
}

// These records are filled without going through convert, so they may hold values no source can
// express. Only the agreement between losses and differences is checked, not equality.
TEST(DecompileRoundTrip, RandomFilesComeBackButForTheListedLosses) {
    for (SourceEncoding encoding : {SourceEncoding::ShiftJis, SourceEncoding::Utf8}) {
        for (unsigned seed = 1; seed <= 500; ++seed) {
            RandomSources random(seed);
            Records original = newRecords();
            random.configuration(*original);
            DecompiledSources sources;
            Records back = roundTrip(*original, encoding, sources);
            expectLossesExplainDifferences(*original, *back, sources, seed);
            // The checks in the helpers do not end the test by themselves; this stops at the first
            // failing seed.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// The state convert starts from, as a file: what an empty set of sources gives.
Records convertStartState() {
    // Each source is one comment line without an item, so convert fills in its defaults. Those are
    // not plain zeros: a lost path number comes back as 1 and a lost sysop ID as ZELKO, so zeroed
    // records would list losses of their own.
    Records records = newRecords();
    ConvertReport report;
    EXPECT_EQ(convertTexts({"#\n", "#\n", "#\n"}, *records, report), 0) << report.lines;
    return records;
}

// One edit to the start state and the exact line it must cause. change is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct LossCase {
    const char* name;
    void (*change)(ConfigurationRecords&);
    const char* loss;  // the one line listed
};

// Indexes count from 0 and the messages from 1, so menus[11] is reported as MENU12. A trailing
// 0x83 is a loss because it would pair with the closing bracket and hide the end of the name. The
// LINE cases keep a line count of 0, yet a line is listed once, with one reason: LINE1 for its
// speed, LINE2 for its missing command, and LINE5, otherwise writable, because writing it would
// raise the count. The expected texts are compared as bytes, so the literals must compile to
// CP932.
const LossCase LossCases[] = {
    {"bracket in a menu name", [](ConfigurationRecords& r) { std::strcpy(r.menus[11].name, "A]B"); },
     "MENU12 メニュー名: 「]」を含みます。その分を除いて書き出しました。"},
    {"quote in a path", [](ConfigurationRecords& r) { std::strcpy(r.host.mailPath, "A:\\\"X"); },
     "MAIL: 「\"」を含みます。その分を除いて書き出しました。"},
    {"lead byte before the bracket", [](ConfigurationRecords& r) { std::strcpy(r.boards[0].name, "AB\x83"); },
     "BBS1 ボード名: 2バイト文字の片割れを含みます。その分を除いて書き出しました。"},
    {"end-of-file byte", [](ConfigurationRecords& r) { std::strcpy(r.host.modemCommands[2], "AT\x1AZ"); },
     "MODEM3: ファイルの終わりの印 (0x1A) を含みます。その分を除いて書き出しました。"},
    {"path longer than a line", [](ConfigurationRecords& r) { std::memset(r.host.boardPaths[9], 'X', 100); },
     "PATH10: 100 バイトあり、書けるのは 71 バイトまでです。その分を除いて書き出しました。"},
    {"name without its NUL", [](ConfigurationRecords& r) { std::memset(r.menus[0].name, 'N', 20); },
     "MENU1 メニュー名: NUL で終わっていません。その分を除いて書き出しました。"},
    {"bytes after a NUL", [](ConfigurationRecords& r) { r.boards[4].fileName[7] = 'Z'; },
     "BBS5 ボードファイル名: NUL の後ろのバイトは書き出せません。"},
    {"jump code of an unnamed menu", [](ConfigurationRecords& r) { std::strcpy(r.menus[2].jumpCode, "J"); },
     "MENU3 ジャンプ名: メニュー名がないため書き出せません。"},
    {"negative function", [](ConfigurationRecords& r) { r.menus[6].functionCode = -3; },
     "MENU7 機能: 負の数 -3 は書き出せません。"},
    {"flag bit beyond the four", [](ConfigurationRecords& r) { r.boards[1].flags = 0x8001; },
     "BBS2 許可: 0x8001 のうち R W B A 以外のビットは書き出せません。"},
    {"path number out of range", [](ConfigurationRecords& r) { r.boards[2].pathNumber = 0; },
     "BBS3 パス番号: 0 は書き出せません（1 になります）。"},
    {"reserved byte of a line", [](ConfigurationRecords& r) { r.host.lines[3].lineReserved = 2; },
     "LINE4: 予約バイトは書き出せません（0 になります）。"},
    {"padding of a line", [](ConfigurationRecords& r) { r.host.lines[0].padding = 9; },
     "LINE1: 詰め物のバイトは書き出せません（0 になります）。"},
    {"line 1 above 19200", [](ConfigurationRecords& r) { r.host.lines[0].baudIndex = 7; },
     "LINE1: 速度 7 の回線は書き出せません（19200bps、モデム接続、M1 になります）。"},
    {"line without a modem command",
     [](ConfigurationRecords& r) { r.host.lines[1] = LineConfig{5, CrossCable, 0, 0, 0}; },
     "LINE2: 初期化コマンド 0 の回線は書き出せません（19200bps、モデム接続、M1 になります）。"},
    {"more lines in use than there are", [](ConfigurationRecords& r) { r.host.lineCount = 12; },
     "回線数: 12 は書き出せません（9 になります）。"},
    {"a line beyond the lines in use",
     [](ConfigurationRecords& r) { r.host.lines[4] = LineConfig{2, CrossCable, 0, 3, 0}; },
     "LINE5: 回線数 0 を保つため、使われていない回線の設定は書き出せません（19200bps、モデム接続、M1 になります）。"},
    {"fewer lines in use than there are", [](ConfigurationRecords& r) { r.host.lineCount = -1; },
     "回線数: -1 は書き出せません（0 になります）。"},
    {"sysop ID", [](ConfigurationRecords& r) { std::strcpy(r.host.sysopId, "TARO"); },
     "シスオペID: ソースに項目がないため書き出せません（ZELKO になります）。"},
    {"board I/O settings", [](ConfigurationRecords& r) { r.boardIo.interruptChoice = 3; },
     "拡張ボード設定: HOST.TXT に項目がないため書き出せません（INT0、50E0 になります）。"},
};

TEST(DecompileLosses, EachListsItsOneLineAndComesBackOnlyThere) {
    for (const LossCase& c : LossCases) {
        Records original = convertStartState();
        // The names go in before the change, so that cases editing menus[0] or boards[0] overwrite
        // them.
        std::strcpy(original->menus[0].name, "TOP");
        std::strcpy(original->boards[0].name, "B");
        c.change(*original);
        DecompiledSources sources;
        Records back = roundTrip(*original, SourceEncoding::ShiftJis, sources);
        // Exactly one line, so a case must not disturb a second field. ASSERT also guards the
        // access to losses[0] below.
        ASSERT_EQ(sources.losses.size(), 1u) << c.name;
        EXPECT_EQ(sources.losses[0].text, c.loss) << c.name;
        expectLossesExplainDifferences(*original, *back, sources, 0);
    }
}

// Every text of up to three bytes that matter to the readers (the
// delimiters, the line end, the end-of-file mark, lead and second bytes and
// bytes that are neither): one that goes into the source as it stands comes
// back byte for byte, with no loss listed, in a name ended by "]" and in a
// parameter ended by the quote.
TEST(DecompileRoundTrip, TextsTakenAsTheyStandComeBackByteForByte) {
    // With 13 entries there are 13 + 169 + 2197 = 2379 texts, each tried in a name and in a
    // parameter: 4758 tries.
    const unsigned char bytes[] = {'A', ']', '"', '\n', 0x1A, 0x81, 0x9F, 0xE0, 0xFC, 0x5D, 0x7F, 0xA0, 0xFD};
    const size_t count = sizeof bytes;
    Records start = convertStartState();
    int plain = 0, tried = 0;
    for (size_t length = 1; length <= 3; ++length) {
        size_t combinations = 1;
        for (size_t i = 0; i < length; ++i) combinations *= count;
        for (size_t n = 0; n < combinations; ++n) {
            std::string text;
            // Reads n as a number in base 13, lowest digit first. For length 2, n = 15 gives
            // digits 2 and 1, the text "].
            for (size_t i = 0, rest = n; i < length; ++i, rest /= count) text += static_cast<char>(bytes[rest % count]);
            for (bool inName : {true, false}) {
                ++tried;
                Records original = newRecords();
                // Copying the start state spares a conversion for each of the thousands of tries.
                std::memcpy(original.get(), start.get(), sizeof *original);
                MenuEntry& menu = original->menus[0];
                std::strcpy(menu.name, "N");
                char* field = inName ? menu.name : menu.textParam;
                size_t size = inName ? sizeof menu.name : sizeof menu.textParam;
                std::memcpy(field, text.c_str(), text.size() + 1);
                // Asks with the closing delimiter of the field under test, since a bracket matters
                // in a name and a quote in a parameter. Texts that cannot stand as they are get
                // skipped.
                if (plainTextLength(field, size, inName ? ']' : '"', size - 2, SourceEncoding::ShiftJis) == NotPlain)
                    continue;
                ++plain;
                DecompiledSources sources;
                Records back = roundTrip(*original, SourceEncoding::ShiftJis, sources);
                ASSERT_EQ(std::memcmp(original.get(), back.get(), sizeof *back), 0) << (inName ? "name " : "parameter ") << text;
                ASSERT_TRUE(sources.losses.empty()) << text << ": " << sources.losses[0].text;
            }
        }
    }
    // Most of them go as they stand; the rest are the listed losses' cases.
    EXPECT_GT(plain, tried / 3);
    // The lower bound keeps the test from passing with nearly everything skipped; this one demands
    // that some texts are refused, as a name holding its own closing bracket must be.
    EXPECT_LT(plain, tried);
}

// The pair has the form of a two-byte character, so Shift_JIS carries it through as bytes, but
// without a character assigned there is nothing to write in UTF-8.
TEST(DecompileLosses, UnencodableCharactersAreListedOnlyForUtf8) {
    Records original = convertStartState();
    std::strcpy(original->menus[0].name, "A\x85\x40");  // a code CP932 leaves unassigned
    DecompiledSources sources;
    roundTrip(*original, SourceEncoding::ShiftJis, sources);
    EXPECT_TRUE(sources.losses.empty());
    roundTrip(*original, SourceEncoding::Utf8, sources);
    ASSERT_EQ(sources.losses.size(), 1u);
    EXPECT_EQ(sources.losses[0].text, "MENU1 メニュー名: UTF-8 で書けない文字を含みます。その分を除いて書き出しました。");
}

TEST(DecompileLayout, WritesEntriesThatHoldValuesOnReadableLines) {
    Records records = convertStartState();
    MenuEntry& top = records->menus[0];
    std::strcpy(top.name, "メイン");
    std::strcpy(top.jumpCode, "MAIN");
    top.functionCode = 1;
    // Sixteen three-digit values force a wrap: four blanks and fifteen values take 4 + 15 * 4 + 14
    // = 78 characters, and the sixteenth would make 83.
    for (int i = 0; i < 16; ++i) top.params[i] = static_cast<uint8_t>(200 + i);
    records->menus[4].functionCode = 2;  // unnamed, as MENU5 F2 '3 gives
    records->menus[4].params[0] = 3;
    std::strcpy(records->boards[1].name, "雑談");
    std::strcpy(records->boards[1].fileName, "CHAT");
    records->boards[1].flags = BoardRead | BoardAutoUnread;

    DecompiledSources sources = decompileConfiguration(*records, SourceEncoding::ShiftJis);
    EXPECT_TRUE(sources.losses.empty());
    // Skips the comment header, which ends at the first blank line.
    std::string menus = sources.menuText.substr(sources.menuText.find("\r\n\r\n") + 4);
    // MENU5 is written although it has no name, because it holds a function, and its zero
    // parameters after '3 are left out.
    EXPECT_EQ(menus,
              "MENU1 [メイン] [MAIN] F1 R1  # メニュー\r\n"
              "    '200 '201 '202 '203 '204 '205 '206 '207 '208 '209 '210 '211 '212 '213 '214\r\n"
              "    '215\r\n"
              "MENU5 F2 '3  # 電子掲示板\r\n");
    std::string boards = sources.boardText.substr(sources.boardText.find("\r\n\r\n") + 4);
    // P1 is the default path number, which the test never sets. The rights keep fixed places, with
    // a dash for a bit that is not set.
    EXPECT_EQ(boards, "\r\nBBS2 [雑談] [CHAT] P1 R--A\r\n");
    EXPECT_EQ(sources.hostText.substr(0, 1), "#");  // a comment header, then no item: nothing was set
    // The first LINE in the text must be the start of LINEn, so a LINE1 item ahead of it would
    // fail.
    EXPECT_EQ(sources.hostText.find("LINE"), sources.hostText.find("LINEn"));
}

TEST(DecompileLayout, TakesDefaultLinesForTheLinesInUseAndLongPathsWithoutTheBlank) {
    Records records = convertStartState();
    // Only LINE7 differs from the defaults, but the count is 3. LINE7 fills one place, and LINE1
    // and LINE2 are written with default values to make up the other two, so nothing is lost.
    records->host.lines[6] = LineConfig{8, CrossCable, 0, 2, 0};
    records->host.lineCount = 3;
    // With 74 bytes the item takes exactly 80 characters; a blank between WORK and the quote would
    // make it 81.
    std::memset(records->host.workPath, 'W', 74);
    DecompiledSources sources = decompileConfiguration(*records, SourceEncoding::ShiftJis);
    EXPECT_TRUE(sources.losses.empty());
    std::string items = sources.hostText.substr(sources.hostText.find("\r\n\r\n") + 4);
    EXPECT_EQ(items, "WORK\"" + std::string(74, 'W') + "\"\r\n"
                     "LINE1 B19200 'MODEM' M1\r\nLINE2 B19200 'MODEM' M1\r\nLINE7 B57600 'CROSS' M2\r\n");
}

}  // namespace
