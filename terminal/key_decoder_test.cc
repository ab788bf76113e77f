#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include "console/key_codes.h"

#include <string>
#include <vector>

namespace {

// One row: the reads as they come ("" stands for "no more bytes came in the
// short wait") and the PC-98 key codes they give, the terminal keys written
// as <Home>, <End>, <PgUp>, <PgDn>, <Left>, <Del>, <C-k>, <C-l>, and a
// paste as <paste:its text>.
struct KeyRow {
    const char* name;
    std::vector<std::string> reads;
    std::string codes;
};

std::string decode(const TerminalCaps& caps, const char* encoding,
                   const std::vector<std::string>& reads) {
    KeyDecoder decoder;
    EXPECT_EQ(openKeyDecoder(decoder, caps, encoding), 0);
    for (const std::string& read : reads) {
        if (read.empty())
            endKeyBytes(decoder);
        else
            feedKeyBytes(decoder, read.data(), read.size());
    }
    std::string codes;
    while (keyCodeReady(decoder)) {
        int16_t code = takeKeyCode(decoder);
        switch (code) {
            case KeyHome: codes += "<Home>"; break;
            case KeyEnd: codes += "<End>"; break;
            case KeyPageUp: codes += "<PgUp>"; break;
            case KeyPageDown: codes += "<PgDn>"; break;
            case KeyLeft: codes += "<Left>"; break;
            case KeyDelete: codes += "<Del>"; break;
            case KeyControlK: codes += "<C-k>"; break;
            case KeyRedraw: codes += "<C-l>"; break;
            case KeyPaste: codes += "<paste:" + takePaste(decoder) + ">"; break;
            default: codes += static_cast<char>(code); break;
        }
    }
    if (decoder.refused > 0) codes += "<bell>";
    closeKeyDecoder(decoder);
    return codes;
}

TerminalCaps xtermCaps() {
    TerminalCaps caps = ansiTerminalCaps();
    EXPECT_EQ(loadTerminalCaps("xterm-256color", 1, caps), 0);
    return caps;
}

const std::string Quiet;

TEST(KeyDecoder, TerminalBytesBecomePc98KeyCodes) {
    const KeyRow rows[] = {
        {"return", {"\r"}, "\x0d"},
        {"return sent as CR LF", {"\r\n"}, "\x0d"},
        {"return sent as LF", {"\n"}, "\x0d"},
        {"two returns, the second as LF", {"\r", Quiet, "\n"}, "\x0d\x0d"},
        {"backspace as DEL", {"\x7f"}, "\x08"},
        {"backspace as BS", {"\x08"}, "\x08"},
        {"tab and label keys", {"\t0aG"}, "\t0aG"},
        {"arrows, normal mode", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, "\x0b\x0a\x0c<Left>"},
        {"arrows, application mode", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, "\x0b\x0a\x0c<Left>"},
        {"arrow with modifier", {"\x1b[1;5A"}, "\x0b"},
        {"application-mode arrow with modifier", {"\x1bO2A\x1bO5B"}, "\x0b\x0a"},
        {"arrow split after ESC O", {"\x1bO", "C"}, "\x0c"},
        {"arrow split byte by byte", {"\x1b", "[", "B"}, "\x0a"},
        {"arrow split in its parameters", {"\x1b[1;", "2D"}, "<Left>"},
        {"lone escape is held", {"\x1b"}, ""},
        {"lone escape after the wait", {"\x1b", Quiet}, "\x1b"},
        {"two escapes", {"\x1b\x1b", Quiet}, "\x1b\x1b"},
        {"Alt with a letter ignored whole", {"\x1bx"}, ""},
        {"Alt with a digit, then a letter", {"\x1b" "5", "q"}, "q"},
        {"Alt with Backspace ignored whole", {"\x1b\x7f"}, ""},
        {"Alt with [ after the wait", {"\x1b[", Quiet}, ""},
        {"Alt with O after the wait", {"\x1bO", Quiet}, ""},
        {"escape then Return at once", {"\x1b\r"}, "\x1b\x0d"},
        {"escape held, then a letter after the wait", {"\x1b", Quiet, "x"}, "\x1bx"},
        {"Home and End, normal and application mode", {"\x1b[H\x1b[F\x1bOH\x1bOF"}, "<Home><End><Home><End>"},
        {"Home and End as VT220 and rxvt send them", {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}, "<Home><End><Home><End>"},
        {"page keys", {"\x1b[5~\x1b[6~"}, "<PgUp><PgDn>"},
        {"page key with modifier, split", {"\x1b[5;", "5~"}, "<PgUp>"},
        {"unknown sequences swallowed", {"\x1b[2~\x1b[15~a\x1bOP"}, "a"},
        {"Delete, as VT220 and as terminfo's kdch1", {"\x1b[3~\x1b[3;5~"}, "<Del><Del>"},
        {"Linux console function key swallowed", {"\x1b[[A", "b"}, "b"},
        {"Return breaks off a Linux console function key", {"\x1b[[\r"}, "\x0d"},
        {"Up breaks off a Linux console function key", {"\x1b[[", "\x1b[A"}, "\x0b"},
        {"unfinished sequence dropped", {"\x1b[12", Quiet, "b"}, "b"},
        {"sequence of 32 bytes still a key", {"\x1b[" + std::string(28, '0') + "5~"}, "<PgUp>"},
        {"ESC [ and 20000 digits dropped to its final byte", {"\x1b[" + std::string(20000, '1') + "~b"}, "b"},
        {"over-long sequence dropped across reads", {"\x1b[" + std::string(40, '2'), "3;4", "Ab"}, "b"},
        {"Return breaks off an over-long sequence", {"\x1b[" + std::string(40, '5') + "\r7"}, "\x0d" "7"},
        {"a pause ends an over-long sequence", {"\x1bO" + std::string(40, '6'), Quiet, "8"}, "8"},
        {"NUL dropped", {std::string("\0c", 2)}, "c"},
        // Their bytes are the PC-98's Up and Right: typed, they are neither.
        {"Ctrl-K and Ctrl-L", {"\x0b\x0c"}, "<C-k><C-l>"},
        {"the line editor's other control keys stay bytes", {"\x01\x04\x05\x15\x17"}, "\x01\x04\x05\x15\x17"},
        // A bracketed paste is one key: its bytes are its text, never keys.
        {"paste", {"\x1b[200~abc\x1b[201~"}, "<paste:abc>"},
        {"paste with line ends, arrows and Escape in it", {"\x1b[200~a\r\nb\x1b[Ac\x1b\x1b[201~d"},
         "<paste:a\r\nb\x1b[Ac\x1b>d"},
        {"paste split across reads and pauses", {"\x1b[20", "0~x", Quiet, "y\x1b[2", "01~"}, "<paste:xy>"},
        {"paste of Japanese, a character without CP932 form left out",
         {"\x1b[200~\xe3\x81\x82\xf0\x9f\x98\x80\xef\xbd\xb1\x1b[201~"}, "<paste:あｱ><bell>"},
        {"Ctrl-K and Ctrl-L in a paste are text", {"\x1b[200~\x0b\x0c\x1b[201~"}, "<paste:\x0b\x0c>"},
        {"an end of paste without its start dropped", {"a\x1b[201~b"}, "ab"},
        {"two pastes", {"\x1b[200~1\x1b[201~\x1b[200~2\x1b[201~"}, "<paste:1><paste:2>"},
        {"hiragana", {"\xe3\x81\x82"}, "あ"},
        {"hiragana split byte by byte", {"\xe3", "\x81", "\x82"}, "あ"},
        {"full-width letter and half-width katakana", {"\xef\xbc\xa1\xef\xbd\xb1"}, "Ａｱ"},
        {"character without CP932 form refused with the bell", {"\xf0\x9f\x98\x80z"}, "z<bell>"},
        {"broken UTF-8 dropped, next byte kept", {"\xe3" "a"}, "a"},
        {"stray continuation byte ignored", {"\x81" "b"}, "b"},
        {"unfinished UTF-8 dropped after the wait", {"\xe3\x81", Quiet}, ""},
    };
    TerminalCaps caps = xtermCaps();
    for (const KeyRow& row : rows) EXPECT_EQ(decode(caps, "UTF-8", row.reads), row.codes) << row.name;
}

TEST(KeyDecoder, TerminfoKeyStringsComeFirst) {
    // A terminal that sends LF for Down and ESC A style arrows; only the LF
    // of a CR LF stays the second half of the Return.
    TerminalCaps caps = ansiTerminalCaps();
    caps.keyDown = "\n";
    caps.keyUp = "\x1b" "A";
    caps.keyBackspace = "\x08";
    const KeyRow rows[] = {
        {"LF is Down", {"\n"}, "\x0a"},
        {"CR is Return", {"\r"}, "\x0d"},
        {"CR LF is one Return, not Return and Down", {"\r\n"}, "\x0d"},
        {"CR LF split is one Return", {"\r", "\n"}, "\x0d"},
        {"LF after a pause after CR is Down", {"\r", Quiet, "\n"}, "\x0d\x0a"},
        {"ESC A is Up", {"\x1b", "A"}, "\x0b"},
        {"ESC [ A still Up", {"\x1b[A"}, "\x0b"},
    };
    for (const KeyRow& row : rows) EXPECT_EQ(decode(caps, "UTF-8", row.reads), row.codes) << row.name;
}

TEST(KeyDecoder, ShiftJisTerminalPassesBytes) {
    EXPECT_EQ(decode(xtermCaps(), "CP932", {"あ", "\x1b[A"}), std::string("あ") + "\x0b");
}

// While the rest of an over-long sequence is dropped the decoder counts as
// holding bytes, so that the terminal face waits only briefly and reports
// the pause that ends the dropping: a key typed later is not swallowed.
TEST(KeyDecoder, DroppingAnOverLongSequenceWaitsForAPause) {
    KeyDecoder decoder;
    ASSERT_EQ(openKeyDecoder(decoder, ansiTerminalCaps(), "UTF-8"), 0);
    std::string sequence = "\x1b[" + std::string(40, '9');
    feedKeyBytes(decoder, sequence.data(), sequence.size());
    EXPECT_TRUE(keyBytesHeld(decoder));
    EXPECT_FALSE(keyCodeReady(decoder));
    endKeyBytes(decoder);
    EXPECT_FALSE(keyBytesHeld(decoder));
    feedKeyBytes(decoder, "9", 1);
    EXPECT_EQ(takeKeyCode(decoder), '9');
    closeKeyDecoder(decoder);
}

// A paste longer than any field is kept up to its limit, and its end is
// still found; while it comes the decoder holds nothing for a pause.
TEST(KeyDecoder, ALongPasteIsCutAtItsLimit) {
    KeyDecoder decoder;
    ASSERT_EQ(openKeyDecoder(decoder, ansiTerminalCaps(), "UTF-8"), 0);
    feedKeyBytes(decoder, "\x1b[200~", 6);
    EXPECT_FALSE(keyBytesHeld(decoder));
    std::string text(PasteLimit + 100, 'p');
    feedKeyBytes(decoder, text.data(), text.size());
    endKeyBytes(decoder);
    EXPECT_FALSE(keyCodeReady(decoder));
    feedKeyBytes(decoder, "\x1b[201~z", 7);
    EXPECT_EQ(takeKeyCode(decoder), KeyPaste);
    EXPECT_TRUE(takePaste(decoder) == std::string(PasteLimit, 'p'));
    EXPECT_EQ(takeKeyCode(decoder), 'z');
    closeKeyDecoder(decoder);
}

TEST(KeyDecoder, CtrlCIsTheBreakKey) {
    KeyDecoder decoder;
    ASSERT_EQ(openKeyDecoder(decoder, ansiTerminalCaps(), "UTF-8"), 0);
    // Also where a function key of the Linux console had begun.
    feedKeyBytes(decoder, "a\x1b[[\x03", 5);
    EXPECT_TRUE(decoder.breakTyped);
    EXPECT_EQ(takeKeyCode(decoder), 'a');
    EXPECT_FALSE(keyCodeReady(decoder));
    // And inside a paste, where every other byte is text.
    decoder.breakTyped = false;
    feedKeyBytes(decoder, "\x1b[200~b\x03", 8);
    EXPECT_TRUE(decoder.breakTyped);
    closeKeyDecoder(decoder);
}

}  // namespace
