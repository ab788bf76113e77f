#include "convert/host_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "convert/reader_test_support.h"
#include "convert/source_reader.h"

namespace {

struct HostRun : InMemoryRun {
    HostConfig host{};
    int16_t read(const std::string& text) {
        dos.files["HOST.TXT"] = text;
        return readHostText(host);
    }
};

TEST(ReadHostText, ReportsEachFaultWithItsLine) {
    const SourceErrorCase cases[] = {
        {"MAILBOX \"A:\\\"\n", 1, BadPath},  // the keyword is a prefix
        {"# modems\n\nmodem1 \"ATZ\"\n", 3, InvalidItem},
        {"MODEM 1 \"ATZ\"\n", 1, BadModemNumber},
        {"MODEM17 \"ATZ\"\n", 1, BadModemNumber},
        {"MODEMS \"ATZ\"\n", 1, BadModemNumber},
        {"MODEM3 \"ATZ\"\nMODEM3 \"AT&F\"\n", 2, DuplicateModemNumber},
        {"MODEM1\"ATZ\"\n", 1, BadModemCommand},  // the quote is the number's terminator
        {"MODEM1 ATZ\n", 1, BadModemCommand},
        {"DATA \"A:\\DATA\"\nDATA \"B:\\\"\n", 2, DuplicateDefinition},
        {"WORK \"A:\\WORK\n", 1, BadPath},
        {"SIGN\n", 1, BadPath},
        {"LINE 1 B2400 'MODEM'\n", 1, BadLineNumber},
        {"LINE0 B2400 'MODEM'\n", 1, BadLineNumber},
        {"LINE10 B2400 'MODEM'\n", 1, BadLineNumber},
        {"LINE1\n", 1, BadLineSetting},
        {"LINE1 2400 'MODEM'\n", 1, BadLineSetting},
        {"LINE1 B2400\n", 1, BadLineSetting},
        {"LINE1 B2400 'MODEM' X1\n", 1, BadLineSetting},
        {"LINE1 B38400 'MODEM'\n", 1, BadBaudRate},
        {"LINE2 B19201 'MODEM'\n", 1, BadBaudRate},
        {"LINE1 B2400 'modem'\n", 1, BadConnection},
        {"LINE1 B2400 'CROSS' M17\n", 1, BadModemCommand},
        {"LINE1 B2400 'CROSS' M\n", 1, BadModemCommand},
        // Numbers too large for their fields are out of range, never wrapped.
        {"MODEM65537 \"ATZ\"\n", 1, BadModemNumber},
        {"LINE65537 B2400 'MODEM'\n", 1, BadLineNumber},
        {"LINE2 B4294967596 'MODEM'\n", 1, BadBaudRate},
        {"LINE2 B2400 'MODEM' M65537\n", 1, BadModemCommand},
        // The second piece of an over-long line is a line of its own.
        {"# comment\n#" + std::string(79, 'x') + "MODEM0 \"\"\n", 3, BadModemNumber},
    };
    expectSourceErrors<HostRun>("HOST.TXT", cases);
}

TEST(ReadHostText, StoresEveryItem) {
    HostRun run;
    ASSERT_EQ(run.read("# host of a small BBS\r\n"
                       "\r\n"
                       "MODEM1 \"ATZ\" trailing words are ignored\r\n"
                       "MODEM16\t\"AT&F\\Q3\"\r\n"
                       "  MAIL\"A:\\MAIL\"\r\n"
                       "DATA \"A:\\データ\"\r\n"
                       "SIGN \"A:\\USERDAT.TXT\"\r\n"
                       "WORK \"A:\\WORK\"\r\n"
                       "LINE1 B19200 'MODEM' M1\r\n"
                       "LINE2\x81\x40" "B38400\x81\x40'CROSS'\x81\x40M16 x\r\n"
                       "LINE9 B115200 'MODEM'\r\n"
                       "LINE3 B300 'MODEM' M2\r\n"
                       "LINE3 B1200 'CROSS'\r\n"),  // keeps the command of the first
              0);
    EXPECT_EQ(run.console.output, "");
    const HostConfig& host = run.host;
    EXPECT_STREQ(host.modemCommands[0], "ATZ");
    EXPECT_STREQ(host.modemCommands[15], "AT&F\\Q3");
    EXPECT_STREQ(host.mailPath, "A:\\MAIL");
    EXPECT_STREQ(host.dataPath, "A:\\データ");
    EXPECT_STREQ(host.memberDataFile, "A:\\USERDAT.TXT");
    EXPECT_STREQ(host.workPath, "A:\\WORK");
    struct Expected {
        int line;
        int16_t baudIndex;
        uint8_t connection, modemCommand;
    } lines[] = {{1, 6, Modem, 1}, {2, 7, CrossCable, 16}, {9, 9, Modem, 0}, {3, 2, CrossCable, 2}};
    for (const Expected& e : lines) {
        const LineConfig& line = host.lines[e.line - 1];
        EXPECT_EQ(line.baudIndex, e.baudIndex) << e.line;
        EXPECT_EQ(line.connection, e.connection) << e.line;
        EXPECT_EQ(line.modemCommand, e.modemCommand) << e.line;
    }
    EXPECT_EQ(host.lineCount, 0);  // the driver counts the lines
}

TEST(ReadHostText, EmptyValuesLeaveFieldsOpenForALaterItem) {
    HostRun run;
    ASSERT_EQ(run.read("MODEM3 \"\"\nMODEM3 \"ATZ\"\nDATA \"\"\nDATA \"A:\\D\"\n"), 0);
    EXPECT_STREQ(run.host.modemCommands[2], "ATZ");
    EXPECT_STREQ(run.host.dataPath, "A:\\D");
}

TEST(ReadHostText, FaultKeepsWhatWasReadBefore) {
    HostRun run;
    EXPECT_EQ(run.read("MAIL \"A:\\M\"\nLINE1 B38400 'MODEM' M1\n"), -1);
    EXPECT_STREQ(run.host.mailPath, "A:\\M");
    EXPECT_EQ(run.host.lines[0].baudIndex, 0);  // stored as rejected
}

TEST(ReadHostText, WholeFileFaults) {
    struct Case {
        bool present;
        const char* text;
        const char* output;
    } cases[] = {
        {false, "", "HOST.TXT がオープンできません。\n"},
        {true, "", "データがありません。\n"},
    };
    for (const Case& c : cases) {
        HostRun run;
        if (c.present) run.dos.files["HOST.TXT"] = c.text;
        EXPECT_EQ(readHostText(run.host), -1);
        EXPECT_EQ(run.console.output, c.output);
    }
    HostRun comments;
    EXPECT_EQ(comments.read("# only a comment\n \t\n"), 0);
    EXPECT_EQ(comments.console.output, "");
}

}  // namespace
