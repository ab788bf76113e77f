// The output path of the terminal face on any console bytes in any writes,
// rendered at any moments: the PC-98 screen model must stay well-formed and
// be the same whatever the sizes of the writes; a render of an unchanged
// screen sends nothing; a UTF-8 terminal gets well-formed UTF-8 only; and
// with capabilities that hold no control bytes, nothing of the input ever
// reaches the terminal as a control byte or an escape. The translator of
// text lines must hold to the same.
#include <string>

#include "fuzz/fuzz_support.h"
#include "terminal/output_translator.h"
#include "terminal/pc98_screen.h"
#include "terminal/screen_renderer.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace {

// Input: a choice byte, then writes (fuzz_support.h's reads), each with a
// render after it when its pause bit is set, and one render at the end.
constexpr uint8_t MarkedCaps = 1;     // else ANSI capabilities
constexpr uint8_t ShiftJis = 2;       // else UTF-8
constexpr uint8_t ShortTerminal = 4;  // 24 rows: the model's last row not shown
constexpr uint8_t LineFeedDown = 8;   // the terminal's LF only moves down

// Capabilities without any control byte, so that one in the output can only
// have come from the input.
TerminalCaps markedCaps() {
    TerminalCaps caps;
    caps.clearScreen = "<clear>";
    caps.cursorAddress = "<cup %p1%d,%p2%d>";
    caps.eraseBelow = "<ed>";
    caps.normal = "<sgr0>";
    caps.hideCursor = "<civis>";
    caps.showCursor = "<cnorm>";
    caps.reverseGreen = "<green>";
    caps.reverseWhite = "<white>";
    caps.redText = "<red>";
    caps.carriageReturn = "<cr>";
    caps.cursorUp = "<cuu1>";
    caps.cursorDown = "<cud1>";
    caps.cursorLeft = "<cub1>";
    caps.cursorRight = "<cuf1>";
    caps.parmUp = "<cuu %p1%d>";
    caps.parmDown = "<cud %p1%d>";
    caps.parmLeft = "<cub %p1%d>";
    caps.parmRight = "<cuf %p1%d>";
    caps.columnAddress = "<hpa %p1%d>";
    caps.rowAddress = "<vpa %p1%d>";
    caps.scrollRegion = "<csr %p1%d,%p2%d>";
    caps.scrollForward = "<ind>";
    caps.scrollReverse = "<ri>";
    caps.deleteLine = "<dl1>";
    caps.insertLine = "<il1>";
    caps.audibleBell = "<bel>";
    return caps;
}

// Longer than any sequence the model waits for the end of.
constexpr size_t MostHeld = 32;

bool wellFormedUtf8(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        size_t length = utf8Length(static_cast<unsigned char>(text[at]));
        if (length == 0 || at + length > text.size()) return false;
        if (length > 1 && decodeUtf8(text.data() + at, length) < 0) return false;
        at += length;
    }
    return true;
}

bool holdsControl(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') return true;
    return false;
}

// A model whose cursor is on the screen and whose double-byte characters
// are whole: each lead cell followed by its trail cell, and no trail alone.
void checkWellFormed(const Pc98Screen& screen) {
    FUZZ_CHECK(screen.row >= 0 && screen.row < Pc98Rows);
    FUZZ_CHECK(screen.column >= 0 && screen.column <= Pc98Columns);
    FUZZ_CHECK(screen.sequence.size() <= MostHeld);
    FUZZ_CHECK(screen.pendingLead == -1 || isLeadByte(static_cast<unsigned char>(screen.pendingLead)));
    for (const auto& row : screen.cells)
        for (int c = 0; c < Pc98Columns; ++c) {
            if (row[c].kind == CellKind::WideLead)
                FUZZ_CHECK(c + 1 < Pc98Columns && row[c + 1].kind == CellKind::WideTrail);
            if (row[c].kind == CellKind::WideTrail)
                FUZZ_CHECK(c > 0 && row[c - 1].kind == CellKind::WideLead);
        }
}

bool sameScreen(const Pc98Screen& a, const Pc98Screen& b) {
    for (int r = 0; r < Pc98Rows; ++r)
        for (int c = 0; c < Pc98Columns; ++c)
            if (!(a.cells[r][c] == b.cells[r][c])) return false;
    return a.row == b.row && a.column == b.column && a.attribute == b.attribute &&
           a.cursorVisible == b.cursorVisible && a.bells == b.bells;
}

struct Rendered {
    Pc98Screen screen;
    std::string terminal;  // everything sent to the terminal
};

// Feeds the writes `bytesAtOnce` bytes at a time (0: whole), rendering
// where the input says and at the end.
void play(Rendered& result, uint8_t choice, const TerminalCaps& caps, const char* encoding,
          const uint8_t* data, size_t size, size_t bytesAtOnce) {
    OutputTranslator translator;
    FUZZ_CHECK(openOutputTranslator(translator, caps, encoding) == 0);
    ScreenRenderer renderer;
    if ((choice & ShortTerminal) != 0) renderer.rows = renderer.terminalRows = Pc98Rows - 1;
    renderer.lineFeedMovesDown = (choice & LineFeedDown) != 0;
    auto render = [&] {
        renderScreen(renderer, result.screen, translator, result.terminal);
        // Nothing changed since: nothing to send.
        std::string again;
        renderScreen(renderer, result.screen, translator, again);
        FUZZ_CHECK(again.empty());
    };
    forEachRead(data, size, [&](const DeviceRead& write) {
        size_t step = bytesAtOnce == 0 ? write.count : bytesAtOnce;
        for (size_t at = 0; at < write.count; at += step)
            feedPc98Screen(result.screen, write.bytes + at, std::min(step, write.count - at));
        checkWellFormed(result.screen);
        if (write.pauseAfter) render();
    });
    render();
    closeOutputTranslator(translator);
}

// The translator of text lines alone, whole and byte by byte.
void checkTextTranslation(const TerminalCaps& caps, const char* encoding, bool utf8,
                          const uint8_t* data, size_t size) {
    std::string whole, byByte;
    OutputTranslator translator;
    FUZZ_CHECK(openOutputTranslator(translator, caps, encoding) == 0);
    translateOutput(translator, reinterpret_cast<const char*>(data), size, whole);
    closeOutputTranslator(translator);
    OutputTranslator again;
    FUZZ_CHECK(openOutputTranslator(again, caps, encoding) == 0);
    for (size_t i = 0; i < size; ++i) translateOutput(again, reinterpret_cast<const char*>(data + i), 1, byByte);
    closeOutputTranslator(again);
    FUZZ_CHECK(whole == byByte);
    if (utf8) FUZZ_CHECK(wellFormedUtf8(whole));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t choice = data[0];
    bool marked = (choice & MarkedCaps) != 0;
    TerminalCaps caps = marked ? markedCaps() : ansiTerminalCaps();
    bool utf8 = (choice & ShiftJis) == 0;
    const char* encoding = utf8 ? "UTF-8" : "CP932";

    static Rendered whole, byByte;
    whole = Rendered{};
    byByte = Rendered{};
    play(whole, choice, caps, encoding, data + 1, size - 1, 0);
    play(byByte, choice, caps, encoding, data + 1, size - 1, 1);
    FUZZ_CHECK(sameScreen(whole.screen, byByte.screen));
    FUZZ_CHECK(whole.terminal == byByte.terminal);
    if (utf8) FUZZ_CHECK(wellFormedUtf8(whole.terminal));
    if (marked) FUZZ_CHECK(!holdsControl(whole.terminal));

    checkTextTranslation(caps, encoding, utf8, data + 1, size - 1);
    return 0;
}
