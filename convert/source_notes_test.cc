#include "convert/source_notes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "convert/source_document.h"
#include "convert/source_reader.h"
#include "decompile/random_sources_test_support.h"

namespace {

using Records = std::unique_ptr<ConfigurationRecords>;

struct Fault {
    SourceFile file;
    int32_t line;
    int start;
    int16_t message;
    bool operator==(const Fault&) const = default;
};

std::vector<Fault> faultsOf(const SourceNotes& notes) {
    std::vector<Fault> faults;
    for (const NotedFault& f : notes.faults) faults.push_back({f.file, f.line, f.start, f.message});
    return faults;
}

std::ostream& operator<<(std::ostream& out, const Fault& f) {
    return out << "{" << int(f.file) << ", " << f.line << ", " << f.start << ", " << f.message << "}";
}

// Every fault of every line, each where its item begins; after a fault in a
// MENU or BBS number, or an item before the first, the entry's items are
// passed over up to the next MENU or BBS; PATH items are read all the same.
TEST(SourceNotes, EveryFaultOfEveryLineIsNotedAndTheReadingGoesOn) {
    struct Case {
        SourceTexts texts;
        std::vector<Fault> faults;
    } cases[] = {
        {{"LINE1 B38400 'MODEM' M1\nMAIL \"A\"\nMAIL \"B\"\n# ok\n  LINE2 B300 'modem'\nFOO\n", "MENU1\n",
          "BBS1\n"},
         {{HostSource, 1, 0, BadBaudRate},
          {HostSource, 3, 0, DuplicateDefinition},
          {HostSource, 5, 2, BadConnection},
          {HostSource, 6, 0, InvalidItem}}},
        {{"# -\n", "F1\n[A]\nMENU0 [X] F3\n[Y]\nMENU2 [B] F1 f2 L1\n[C] [D] [E] F2\n", "BBS1\n"},
         {{MenuSource, 1, 0, NoMenuNumber},
          {MenuSource, 3, 0, BadMenuNumber},
          {MenuSource, 5, 13, InvalidItem},
          {MenuSource, 6, 4, InvalidItem}}},
        {{"# -\n", "MENU1\n", "[N]\nPATH1 \"A\"\nBBS101 [X] P1\nPATH1 \"B\"\nBBS2 [B] P0 RW--\nrw-- P3\n"},
         {{BoardSource, 1, 0, InvalidItem},
          {BoardSource, 3, 0, BadBoardNumber},
          {BoardSource, 4, 0, DuplicateBoardPath},
          {BoardSource, 5, 9, BadBoardPathNumber},
          {BoardSource, 6, 0, InvalidItem}}},
    };
    for (const Case& c : cases) {
        Records records = std::make_unique<ConfigurationRecords>();
        ConvertReport report;
        SourceNotes notes;
        EXPECT_EQ(noteTexts(c.texts, *records, report, notes), -1);
        EXPECT_EQ(faultsOf(notes), c.faults) << c.texts.menuText;
    }
}

TEST(SourceNotes, EachItemIsNotedWithWhatItWritesAndWhereItStands) {
    SourceTexts texts{"MODEM3 \"ATZ\"\n LINE2 B300 'CROSS'\n", "MENU4 [N] [J] '7 '8\nMENU4 '9 F1\n",
                      "PATH2 \"A:\\B\"\nBBS5 [B] RW-- P2\n"};
    Records records = std::make_unique<ConfigurationRecords>();
    ConvertReport report;
    SourceNotes notes;
    ASSERT_EQ(noteTexts(texts, *records, report, notes), 0) << report.lines;
    struct Item {
        SourceFile file;
        ItemKind kind;
        int entry, slot, line, start, end;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> items;
    for (const NotedItem& i : notes.items) items.push_back({i.file, i.kind, i.entry, i.slot, i.line, i.start, i.end});
    std::vector<Item> expected = {
        {HostSource, ItemKind::ModemCommand, 2, -1, 1, 0, 12},
        {HostSource, ItemKind::Line, 1, -1, 2, 1, 19},
        {MenuSource, ItemKind::MenuSelection, 3, -1, 1, 0, 6},
        {MenuSource, ItemKind::MenuName, 3, -1, 1, 6, 9},
        {MenuSource, ItemKind::JumpCode, 3, -1, 1, 10, 13},
        {MenuSource, ItemKind::NumericParameter, 3, 0, 1, 14, 17},
        {MenuSource, ItemKind::NumericParameter, 3, 1, 1, 17, 20},
        {MenuSource, ItemKind::MenuSelection, 3, -1, 2, 0, 6},
        {MenuSource, ItemKind::NumericParameter, 3, 0, 2, 6, 9},
        {MenuSource, ItemKind::Function, 3, -1, 2, 9, 12},
        {BoardSource, ItemKind::BoardPath, 1, -1, 1, 0, 12},
        {BoardSource, ItemKind::BoardSelection, 4, -1, 2, 0, 5},
        {BoardSource, ItemKind::BoardName, 4, -1, 2, 5, 8},
        {BoardSource, ItemKind::Flags, 4, -1, 2, 9, 13},
        {BoardSource, ItemKind::PathChoice, 4, -1, 2, 14, 17},
    };
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) EXPECT_TRUE(items[i] == expected[i]) << "item " << i;
}

// The bytes of a text, some changed at random: the faults convert meets.
std::string mutated(RandomSources& random, std::string text) {
    static const char* const Inserts[] = {" ", "[", "]", "\"", "'", "M", "P", "F", "#", "0", "9", "\n", "RW", "B", "　", "MENU", "BBS", "LINE"};
    int changes = 1 + random.below(3);
    for (int i = 0; i < changes && !text.empty(); ++i) {
        size_t at = static_cast<size_t>(random.below(static_cast<int>(text.size())));
        if (random.chance(50))
            text.erase(at, 1 + static_cast<size_t>(random.below(3)));
        else
            text.insert(at, Inserts[random.below(static_cast<int>(std::size(Inserts)))]);
    }
    return text;
}

// convert's reading and the noted one agree: on sources convert takes, the
// same records and no fault; on sources it refuses, the fault it stops at is
// the first fault noted, in the same source, and no source before holds one.
TEST(SourceNotes, AgreesWithConvertOnEverySourceSet) {
    Records converted = std::make_unique<ConfigurationRecords>();
    Records noted = std::make_unique<ConfigurationRecords>();
    int refused = 0;
    for (unsigned seed = 0; seed < 3000; ++seed) {
        RandomSources random(seed);
        SourceTexts texts = random.sources();
        if (seed % 2 == 1) {
            std::string* which[] = {&texts.hostText, &texts.menuText, &texts.boardText};
            std::string& text = *which[random.below(3)];
            text = mutated(random, text);
        }
        ConvertReport convertReport, noteReport;
        SourceNotes notes;
        int16_t convertResult = convertTexts(texts, *converted, convertReport);
        int16_t noteResult = noteTexts(texts, *noted, noteReport, notes);
        if (convertResult == 0) {
            ASSERT_EQ(noteResult, 0) << "seed " << seed << noteReport.lines;
            ASSERT_TRUE(notes.faults.empty()) << "seed " << seed;
            ASSERT_EQ(std::memcmp(converted.get(), noted.get(), sizeof *noted), 0) << "seed " << seed;
            continue;
        }
        ASSERT_EQ(noteResult, -1) << "seed " << seed;
        if (convertReport.message < 0) continue;  // a source without any line
        ++refused;
        SourceFile file = std::strcmp(convertReport.file, "HOST.TXT") == 0   ? HostSource
                          : std::strcmp(convertReport.file, "MENU.TXT") == 0 ? MenuSource
                                                                             : BoardSource;
        ASSERT_FALSE(notes.faults.empty()) << "seed " << seed;
        const NotedFault& first = notes.faults.front();
        EXPECT_EQ(first.file, file) << "seed " << seed;
        EXPECT_EQ(first.line, convertReport.line) << "seed " << seed;
        EXPECT_EQ(first.message, convertReport.message) << "seed " << seed;
    }
    EXPECT_GT(refused, 1000);  // most changed sets hold a fault
}

// The readers' lines, placed in the physical lines of the documents, put
// each noted item on the byte that begins it.
TEST(SourceNotes, ItemsArePlacedOnTheirFirstByteInTheDocuments) {
    Records records = std::make_unique<ConfigurationRecords>();
    for (unsigned seed = 0; seed < 500; ++seed) {
        RandomSources random(seed);
        SourceTexts texts = random.sources();
        SourceDocument documents[SourceCount] = {splitSource("HOST.TXT", texts.hostText),
                                                 splitSource("MENU.TXT", texts.menuText),
                                                 splitSource("BBS.TXT", texts.boardText)};
        SourceTexts read{readerText(documents[0]), readerText(documents[1]), readerText(documents[2])};
        ConvertReport report;
        SourceNotes notes;
        ASSERT_EQ(noteTexts(read, *records, report, notes), 0) << "seed " << seed << report.lines;
        std::vector<PiecePlace> places[SourceCount];
        for (int f = 0; f < SourceCount; ++f) places[f] = piecePlaces(documents[f]);
        for (const NotedItem& item : notes.items) {
            ASSERT_LE(static_cast<size_t>(item.line), places[item.file].size()) << "seed " << seed;
            const PiecePlace& place = places[item.file][item.line - 1];
            const std::string& line = documents[item.file].lines[place.line].cp932;
            ASSERT_LT(place.column + item.start, line.size()) << "seed " << seed;
            char first = line[place.column + item.start];
            const char* expected = item.kind == ItemKind::MenuSelection || item.kind == ItemKind::ModemCommand ? "M"
                                   : item.kind == ItemKind::BoardSelection                                 ? "B"
                                   : item.kind == ItemKind::Line                                           ? "L"
                                   : item.kind == ItemKind::BoardPath || item.kind == ItemKind::PathChoice ? "P"
                                   : item.kind == ItemKind::MenuName || item.kind == ItemKind::JumpCode ||
                                           item.kind == ItemKind::BoardName || item.kind == ItemKind::BoardFile
                                       ? "["
                                   : item.kind == ItemKind::TextParameter    ? "\""
                                   : item.kind == ItemKind::NumericParameter ? "'"
                                   : item.kind == ItemKind::Function         ? "F"
                                   : item.kind == ItemKind::Restriction      ? "L"
                                   : item.kind == ItemKind::ReturnMenu       ? "R"
                                   : item.kind == ItemKind::Flags            ? "RWBA-"
                                                                             : "MDSW";
            EXPECT_NE(std::strchr(expected, first), nullptr) << "seed " << seed << " line " << place.line;
        }
    }
}

}  // namespace
