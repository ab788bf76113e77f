#include "convert/board_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "convert/reader_test_support.h"
#include "convert/source_reader.h"
#include "store/config.h"

namespace {

struct BoardRun : InMemoryRun {
    HostConfig host{};
    BoardEntry boards[MaxBoards]{};
    BoardRun() {
        BoardIoConfig boardIo{};
        static MenuEntry menus[MaxMenus];
        resetConvertState(host, boardIo, menus, boards);
    }
    int16_t read(const std::string& text) {
        dos.files["BBS.TXT"] = text;
        return readBoardText(host, boards, MaxBoards);
    }
};

// Seventeen PATH lines with empty values.
std::string seventeenPaths() {
    std::string text;
    for (int i = 1; i <= 17; ++i) text += "PATH" + std::to_string(i) + " \"\"\n";
    return text;
}

TEST(ReadBoardText, ReportsEachFaultWithItsLine) {
    const SourceErrorCase cases[] = {
        {"[雑談]\n", 1, InvalidItem},
        {"BBS1 [A] [A.BBS] [X]\n", 1, InvalidItem},
        {"BBS1 WR--\n", 1, InvalidItem},
        {"BBS1 rw--\n", 1, InvalidItem},
        {"BBS1 RW\n", 1, InvalidItem},  // flags cut short by the line end
        {"BBS0\n", 1, BadBoardNumber},
        {"BBS101\n", 1, BadBoardNumber},
        {"BBS 1\n", 1, BadBoardNumber},
        {seventeenPaths(), 17, TooManyBoardPaths},
        {"PATH0 \"A:\\\"\n", 1, BadBoardPathNumber},
        {"PATH17 \"A:\\\"\n", 1, BadBoardPathNumber},
        {"BBS1 P0\n", 1, BadBoardPathNumber},
        {"BBS1 P17\n", 1, BadBoardPathNumber},
        {"PATH3 \"A:\\\"\n\nPATH3 \"B:\\\"\n", 3, DuplicateBoardPath},
        {"PATH2\"A:\\\"\n", 1, BadBoardPath},  // the quote is the number's terminator
        {"PATH2 \n", 1, BadBoardPath},
        {"PATH2 \"A:\\\n", 1, BadBoardPath},
        {"BBS1 []\n", 1, BadBoardName},
        {"BBS1 [" + std::string(39, 'N') + "]\n", 1, BadBoardName},
        {"BBS1 [A] [123456789]\n", 1, BadBoardFileName},
        {"BBS1 [A] [B.BBS\n", 1, BadBoardFileName},
        // Numbers too large for their fields are out of range, never wrapped.
        {"BBS65537\n", 1, BadBoardNumber},
        {"PATH65537 \"A:\\\"\n", 1, BadBoardPathNumber},
        {"BBS1 P65537\n", 1, BadBoardPathNumber},
    };
    expectSourceErrors<BoardRun>("BBS.TXT", cases);
}

// Board 1 as `text` defines it.
BoardEntry firstBoard(const std::string& text) {
    BoardRun run;
    EXPECT_EQ(run.read(text), 0) << text;
    return run.boards[0];
}

TEST(ReadBoardText, OneLineAndManyLinesGiveTheSameBoard) {
    BoardEntry oneLine = firstBoard("BBS1 [雑談ボード] [CHAT.BBS] P2 RW--\n");
    BoardEntry manyLines = firstBoard("BBS1\r\n[雑談ボード]\r\n\t[CHAT.BBS]\r\nP2\r\n\x81\x40RW--\r\n");
    EXPECT_EQ(std::memcmp(&oneLine, &manyLines, sizeof(BoardEntry)), 0);
    EXPECT_STREQ(oneLine.name, "雑談ボード");
    EXPECT_STREQ(oneLine.fileName, "CHAT.BBS");
    EXPECT_EQ(oneLine.pathNumber, 2);
    EXPECT_EQ(oneLine.flags, BoardRead | BoardWrite);
}

TEST(ReadBoardText, FlagsSetBitsByPosition) {
    struct Case {
        const char* items;
        uint16_t flags;
    } cases[] = {
        {"RWBA", 0xF000}, {"R--A", 0x9000}, {"----", 0}, {"R--- R---", 0x8000},
        {"R--- -W--", 0xC000}, {"", 0},
        {"--B-[NAME]", 0x2000},  // the next item begins right after four characters
    };
    for (const Case& c : cases) {
        BoardEntry board = firstBoard(std::string("BBS1 ") + c.items + "\n");
        EXPECT_EQ(board.flags, c.flags) << c.items;
    }
    EXPECT_STREQ(firstBoard("BBS1 --B-[NAME]\n").name, "NAME");
}

TEST(ReadBoardText, PathsAndBoardsTogether) {
    BoardRun run;
    ASSERT_EQ(run.read("# board paths may come first\n"
                       "PATH1 \"A:\\BBS\" trailing text ignored [x]\n"
                       "PATH16\x81\x40\"B:\\LOG\\\"\n"
                       "PATH3 \"\"\n"
                       "PATH3 \"C:\\BBS3\"\n"
                       "BBS100 [" + std::string(38, 'N') + "] [12345678] P5 P7\n"
                       "BBS2 [A] PATH2 \"D:\\\" BBS3 [never read]\n"  // PATH ends its line
                       "[B.BBS] R---\n"),
              0);
    EXPECT_STREQ(run.host.boardPaths[0], "A:\\BBS");
    EXPECT_STREQ(run.host.boardPaths[15], "B:\\LOG\\");
    EXPECT_STREQ(run.host.boardPaths[2], "C:\\BBS3");
    EXPECT_STREQ(run.host.boardPaths[1], "D:\\");
    EXPECT_EQ(std::strlen(run.boards[99].name), 38u);
    EXPECT_STREQ(run.boards[99].fileName, "12345678");
    EXPECT_EQ(run.boards[99].pathNumber, 7);
    EXPECT_STREQ(run.boards[1].name, "A");
    EXPECT_STREQ(run.boards[1].fileName, "B.BBS");  // still board 2
    EXPECT_EQ(run.boards[1].flags, BoardRead);
    EXPECT_EQ(run.boards[2].name[0], '\0');
    EXPECT_EQ(run.boards[2].pathNumber, 1);  // reset value
}

TEST(ReadBoardText, FaultKeepsFlagsSetBeforeIt) {
    BoardRun run;
    EXPECT_EQ(run.read("BBS4 RWx-\n"), -1);
    EXPECT_EQ(run.boards[3].flags, BoardRead | BoardWrite);
}

TEST(ReadBoardText, WholeFileFaults) {
    BoardRun empty;
    EXPECT_EQ(empty.read(""), -1);
    EXPECT_EQ(empty.console.output, "データがありません。\n");
    BoardRun onlyPaths;
    EXPECT_EQ(onlyPaths.read("PATH1 \"A:\\\"\n"), 0);
    EXPECT_EQ(onlyPaths.console.output, "");
}

}  // namespace
