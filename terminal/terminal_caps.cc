#include "terminal/terminal_caps.h"

// term.h defines macros named like capabilities (lines, columns, ...), so it
// stays in this file alone.
#include <term.h>

namespace {

// ANSI colour numbers as setaf and setab take them.
constexpr int ColourBlack = 0;
constexpr int ColourRed = 1;
constexpr int ColourGreen = 2;
constexpr int ColourWhite = 7;
constexpr int MinimumColours = 8;

// `text` without terminfo's padding delays ("$<5>", "$<2*/>"), which only
// tputs understands; a terminal would show them as text.
std::string withoutPadding(const char* text) {
    std::string result;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* q = p + 2;
            while ((*q >= '0' && *q <= '9') || *q == '.' || *q == '*' || *q == '/') ++q;
            if (*q == '>' && q > p + 2) {
                p = q;
                continue;
            }
        }
        result += *p;
    }
    return result;
}

// A string capability, or the empty text when the terminal lacks it.
std::string capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

// A capability without parameters, ready to write.
std::string plainCapability(const char* name) { return withoutPadding(capability(name).c_str()); }

std::string withColour(const std::string& setColour, int colour) {
    if (setColour.empty()) return {};
    const char* text = tiparm(setColour.c_str(), colour);
    return text == nullptr ? std::string() : withoutPadding(text);
}

// Reverse video in `colour`: the colour as foreground, reversed; without
// reverse, the colour as background; without colours, plain reverse.
std::string reverseIn(int colour, const std::string& setForeground,
                      const std::string& setBackground, const std::string& reverse,
                      const std::string& standout) {
    if (!setForeground.empty() && !reverse.empty())
        return withColour(setForeground, colour) + reverse;
    if (!setBackground.empty())
        return withColour(setBackground, colour) + withColour(setForeground, ColourBlack);
    if (!reverse.empty()) return reverse;
    return standout;
}

}  // namespace

TerminalCaps ansiTerminalCaps() {
    return TerminalCaps{
        .clearScreen = "\x1b[H\x1b[2J",
        .cursorAddress = "\x1b[%i%p1%d;%p2%dH",
        .eraseBelow = "\x1b[J",
        .eraseLineEnd = "\x1b[K",
        .normal = "\x1b[m",
        .hideCursor = "\x1b[?25l",
        .showCursor = "\x1b[?25h",
        .reverseGreen = "\x1b[42m",
        .reverseWhite = "\x1b[37m\x1b[7m",
        .redText = "\x1b[31m",
        .carriageReturn = "\r",
        .cursorUp = "\x1b[A",
        .cursorDown = "\n",
        .cursorLeft = "\b",
        .cursorRight = "\x1b[C",
        .parmUp = "\x1b[%p1%dA",
        .parmDown = "\x1b[%p1%dB",
        .parmLeft = "\x1b[%p1%dD",
        .parmRight = "\x1b[%p1%dC",
        .columnAddress = "\x1b[%i%p1%dG",
        .rowAddress = "\x1b[%i%p1%dd",
        .scrollRegion = "\x1b[%i%p1%d;%p2%dr",
        .scrollForward = "\n",
        .scrollReverse = "\x1bM",
        .deleteLine = "\x1b[M",
        .insertLine = "\x1b[L",
        .enterAltScreen = "\x1b[?1049h",
        .exitAltScreen = "\x1b[?1049l",
        .audibleBell = "\a",
        .pasteOn = "\x1b[?2004h",
        .pasteOff = "\x1b[?2004l",
        .underline = "\x1b[4m",
        .keyUp = "\x1b[A",
        .keyDown = "\x1b[B",
        .keyRight = "\x1b[C",
        .keyLeft = "\x1b[D",
        .keyBackspace = "\x7f",
        .keyHome = "\x1b[H",
        .keyEnd = "\x1b[F",
        .keyPageUp = "\x1b[5~",
        .keyPageDown = "\x1b[6~",
        .keyDelete = "\x1b[3~",
    };
}

int16_t loadTerminalCaps(const char* name, int fd, TerminalCaps& caps) {
    int error = 0;
    // A second load replaces the terminal of the first, which is released.
    if (cur_term != nullptr) del_curterm(cur_term);
    cur_term = nullptr;
    if (setupterm(name, fd, &error) != 0) return -1;  // 0 is terminfo's OK

    TerminalCaps loaded = ansiTerminalCaps();
    loaded.clearScreen = plainCapability("clear");
    loaded.cursorAddress = capability("cup");
    loaded.eraseBelow = plainCapability("ed");
    loaded.eraseLineEnd = plainCapability("el");
    loaded.normal = plainCapability("sgr0");
    loaded.hideCursor = plainCapability("civis");
    loaded.showCursor = plainCapability("cnorm");

    std::string setForeground, setBackground;
    if (tigetnum("colors") >= MinimumColours) {
        setForeground = capability("setaf");
        setBackground = capability("setab");
    }
    std::string reverse = plainCapability("rev");
    std::string standout = plainCapability("smso");
    // The highlight is a green background, as on the PC-98.
    loaded.reverseGreen = setBackground.empty()
                              ? reverseIn(ColourGreen, setForeground, setBackground, reverse, standout)
                              : withColour(setBackground, ColourGreen);
    loaded.reverseWhite = reverseIn(ColourWhite, setForeground, setBackground, reverse, standout);
    loaded.redText = setForeground.empty() ? plainCapability("bold") : withColour(setForeground, ColourRed);

    loaded.carriageReturn = plainCapability("cr");
    loaded.cursorUp = plainCapability("cuu1");
    loaded.cursorDown = plainCapability("cud1");
    loaded.cursorLeft = plainCapability("cub1");
    loaded.cursorRight = plainCapability("cuf1");
    loaded.parmUp = capability("cuu");
    loaded.parmDown = capability("cud");
    loaded.parmLeft = capability("cub");
    loaded.parmRight = capability("cuf");
    loaded.columnAddress = capability("hpa");
    loaded.rowAddress = capability("vpa");
    loaded.scrollRegion = capability("csr");
    loaded.scrollForward = plainCapability("ind");
    loaded.scrollReverse = plainCapability("ri");
    loaded.deleteLine = plainCapability("dl1");
    loaded.insertLine = plainCapability("il1");
    loaded.enterAltScreen = plainCapability("smcup");
    loaded.exitAltScreen = plainCapability("rmcup");
    loaded.audibleBell = plainCapability("bel");
    // Bracketed paste is an extended capability; a terminal whose entry
    // lacks it gets xterm's private mode, which others ignore.
    if (!capability("BE").empty()) {
        loaded.pasteOn = plainCapability("BE");
        loaded.pasteOff = plainCapability("BD");
    }
    loaded.underline = plainCapability("smul");
    if (loaded.underline.empty()) loaded.underline = plainCapability("bold");
    loaded.keyUp = capability("kcuu1");
    loaded.keyDown = capability("kcud1");
    loaded.keyRight = capability("kcuf1");
    loaded.keyLeft = capability("kcub1");
    loaded.keyBackspace = capability("kbs");
    loaded.keyHome = capability("khome");
    loaded.keyEnd = capability("kend");
    loaded.keyPageUp = capability("kpp");
    loaded.keyPageDown = capability("knp");
    loaded.keyDelete = capability("kdch1");
    caps = loaded;
    return 0;
}

std::string formatCursorAddress(const TerminalCaps& caps, int row, int column) {
    return formatCapability(caps.cursorAddress, row, column);
}

namespace {

// `value` in decimal, as printf's %d writes it.
void appendDecimal(std::string& out, int value) {
    char digits[12];
    size_t first = sizeof digits;
    unsigned magnitude = value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[--first] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[--first] = '-';
    out.append(digits + first, sizeof digits - first);
}

// The usual parameterised capability: bytes, "%i" (the parameters counted
// from 1 from there on), each parameter pushed and printed in decimal
// ("%p1%d", "%p2%d") and "%%" for a per cent sign. Filled in as terminfo
// fills it in, in `out`; false for any other capability, which terminfo
// interprets. Cursor moves ask for these at every change of a screen, and
// terminfo interprets the capability anew at each call.
bool formatUsualCapability(const std::string& capability, int first, int second, std::string& out) {
    for (size_t at = 0; at < capability.size(); ++at) {
        char byte = capability[at];
        if (byte != '%') {
            out += byte;
            continue;
        }
        if (capability.compare(at, 2, "%%") == 0) {
            out += '%';
            ++at;
        } else if (capability.compare(at, 2, "%i") == 0) {
            ++first;
            ++second;
            ++at;
        } else if (capability.compare(at, 5, "%p1%d") == 0 || capability.compare(at, 5, "%p2%d") == 0) {
            appendDecimal(out, capability[at + 2] == '1' ? first : second);
            at += 4;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string formatCapability(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    std::string usual;
    if (formatUsualCapability(capability, first, second, usual)) return withoutPadding(usual.c_str());
    return formatCapabilityByTerminfo(capability, first, second);
}

std::string formatCapabilityByTerminfo(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    const char* text = tiparm(capability.c_str(), first, second);
    return text == nullptr ? std::string() : withoutPadding(text);
}
