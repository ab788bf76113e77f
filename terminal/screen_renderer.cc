#include "terminal/screen_renderer.h"

#include <cstring>
#include <vector>

namespace {

// Scrolling is tried for shifts of up to this many lines.
constexpr int MaxScrollShift = 3;
// A shift is worth a try when at least this many lines moved.
constexpr int MinMovedRows = 3;

struct Move {
    std::string text;
    bool valid = false;
};

void consider(Move& best, std::string candidate) {
    if (!best.valid || candidate.size() < best.text.size()) {
        best.text = std::move(candidate);
        best.valid = true;
    }
}

// A vertical move followed by a horizontal one, put together only when it
// is shorter than the best so far.
void consider(Move& best, const std::string& vertical, const std::string& horizontal) {
    if (!best.valid || vertical.size() + horizontal.size() < best.text.size()) {
        best.text.assign(vertical).append(horizontal);
        best.valid = true;
    }
}

// The few candidates of one direction, without a room taken for each move.
struct Candidates {
    std::string texts[6];
    int count = 0;
    void add(std::string text) { texts[count++] = std::move(text); }
};

// `single` repeated `count` times, or the parameterised form, whichever is
// shorter; empty when neither is available.
std::string repeatedOrParameterised(const std::string& single, const std::string& parameterised,
                                    int count, bool singleUsable) {
    std::string best;
    if (singleUsable && !single.empty() && count <= 8)
        for (int i = 0; i < count; ++i) best += single;
    std::string formatted = formatCapability(parameterised, count);
    if (!formatted.empty() && (best.empty() || formatted.size() < best.size())) best = formatted;
    return best;
}

// The terminal's text for the cells of `row` from `first` to before `last`.
void appendCells(const Pc98Cell* row, int first, int last, OutputTranslator& translator,
                 std::string& out) {
    for (int c = first; c < last; ++c) {
        const Pc98Cell& cell = row[c];
        if (cell.kind == CellKind::WideTrail) continue;  // drawn with its lead
        if (cell.kind == CellKind::WideLead) {
            appendTerminalCharacter(translator, cell.bytes, 2, out);
        } else if (static_cast<unsigned char>(cell.bytes[0]) < 0x80) {
            out += cell.bytes[0];
        } else {
            appendTerminalCharacter(translator, cell.bytes, 1, out);
        }
    }
}

// The cheapest way the terminal offers from its cursor to `row`, `column`.
std::string cursorMove(const ScreenRenderer& renderer, OutputTranslator& translator, int row,
                       int column) {
    const TerminalCaps& caps = translator.caps;
    Move best;
    consider(best, formatCursorAddress(caps, row, column));
    if (renderer.row < 0 || renderer.column < 0) return best.text;

    // Down by LF only where output processing is off (else LF returns too).
    bool lineFeedDown = renderer.lineFeedMovesDown || caps.cursorDown != "\n";
    Candidates verticals;
    int down = row - renderer.row;
    if (down == 0) {
        verticals.add(std::string());
    } else {
        std::string relative = down > 0
                                   ? repeatedOrParameterised(caps.cursorDown, caps.parmDown, down, lineFeedDown)
                                   : repeatedOrParameterised(caps.cursorUp, caps.parmUp, -down, true);
        if (!relative.empty()) verticals.add(std::move(relative));
        std::string absolute = formatCapability(caps.rowAddress, row);
        if (!absolute.empty()) verticals.add(std::move(absolute));
    }

    Candidates horizontals;
    int right = column - renderer.column;
    if (right == 0) horizontals.add(std::string());
    if (!caps.carriageReturn.empty()) {
        if (column == 0) horizontals.add(caps.carriageReturn);
        else {
            std::string forward = repeatedOrParameterised(caps.cursorRight, caps.parmRight, column, true);
            if (!forward.empty()) horizontals.add(caps.carriageReturn + forward);
        }
    }
    if (right > 0) {
        std::string forward = repeatedOrParameterised(caps.cursorRight, caps.parmRight, right, true);
        if (!forward.empty()) horizontals.add(std::move(forward));
        // Writing again what the terminal already shows between the two, in
        // the attribute in force, also moves the cursor there.
        const Pc98Cell* line = renderer.shown[row];
        bool rewritable = renderer.attributeKnown && line[renderer.column].kind != CellKind::WideTrail &&
                          line[column].kind != CellKind::WideTrail;
        for (int c = renderer.column; rewritable && c < column; ++c)
            rewritable = line[c].attribute == renderer.attribute && line[c].underline == renderer.underline;
        if (rewritable) {
            std::string text;
            appendCells(line, renderer.column, column, translator, text);
            horizontals.add(std::move(text));
        }
    } else if (right < 0) {
        std::string back = repeatedOrParameterised(caps.cursorLeft, caps.parmLeft, -right, true);
        if (!back.empty()) horizontals.add(std::move(back));
    }
    std::string absolute = formatCapability(caps.columnAddress, column);
    if (!absolute.empty()) horizontals.add(std::move(absolute));

    for (int v = 0; v < verticals.count; ++v)
        for (int h = 0; h < horizontals.count; ++h) consider(best, verticals.texts[v], horizontals.texts[h]);
    return best.text;
}

const std::string& attributeText(const TerminalCaps& caps, Pc98Attribute attribute) {
    switch (attribute) {
    case Pc98Attribute::Green: return caps.reverseGreen;
    case Pc98Attribute::White: return caps.reverseWhite;
    case Pc98Attribute::Red: return caps.redText;
    case Pc98Attribute::Normal: break;
    }
    return caps.normal;
}

// How a cell is drawn: its attribute and whether it is underlined.
struct Look {
    Pc98Attribute attribute = Pc98Attribute::Normal;
    bool underline = false;
};
bool operator==(const Look& a, const Look& b) { return a.attribute == b.attribute && a.underline == b.underline; }
Look lookOf(const Pc98Cell& cell) { return {cell.attribute, cell.underline}; }

void setAttribute(ScreenRenderer& renderer, const TerminalCaps& caps, Look look, std::string& out) {
    if (renderer.attributeKnown && renderer.attribute == look.attribute && renderer.underline == look.underline)
        return;
    // Attributes add up on a terminal: back to normal before another.
    if (!renderer.attributeKnown || renderer.attribute != Pc98Attribute::Normal || renderer.underline)
        out += caps.normal;
    if (look.attribute != Pc98Attribute::Normal) out += attributeText(caps, look.attribute);
    if (look.underline) out += caps.underline;
    renderer.attribute = look.attribute;
    renderer.underline = look.underline;
    renderer.attributeKnown = true;
}

bool rowsEqual(const Pc98Cell* a, const Pc98Cell* b) {
    for (int c = 0; c < Pc98Columns; ++c)
        if (!(a[c] == b[c])) return false;
    return true;
}

bool rowBlank(const Pc98Cell* row) {
    for (int c = 0; c < Pc98Columns; ++c)
        if (!(row[c] == Pc98Cell{})) return false;
    return true;
}

// The cells of the first `rows` rows that are not blank.
size_t filledCells(const Pc98Screen& screen, int rows) {
    size_t count = 0;
    for (int r = 0; r < rows; ++r)
        for (const Pc98Cell& cell : screen.cells[r]) count += !(cell == Pc98Cell{});
    return count;
}

// Lines of the model that the terminal shows `shift` rows lower (a list
// scrolled up by `shift`; negative: down), with the region they span.
int movedRows(const ScreenRenderer& renderer, const Pc98Screen& screen, int shift, int& top,
              int& bottom) {
    int count = 0;
    int first = -1, last = -1;
    for (int r = 0; r < renderer.rows; ++r) {
        int from = r + shift;
        if (from < 0 || from >= renderer.rows) continue;
        if (rowBlank(screen.cells[r]) || rowsEqual(screen.cells[r], renderer.shown[r])) continue;
        if (!rowsEqual(screen.cells[r], renderer.shown[from])) continue;
        ++count;
        if (first < 0) first = r;
        last = r;
    }
    if (count == 0) return 0;
    top = shift > 0 ? first : first + shift;
    bottom = shift > 0 ? last + shift : last;
    return count;
}

// Scrolls rows `top` to `bottom` of the terminal by `shift` lines (up when
// positive) and updates what it shows; false when the terminal cannot.
bool scrollRegion(ScreenRenderer& renderer, const TerminalCaps& caps, int top, int bottom,
                  int shift, std::string& out) {
    int lines = shift > 0 ? shift : -shift;
    std::string text;
    if (!caps.scrollRegion.empty() && !(shift > 0 ? caps.scrollForward : caps.scrollReverse).empty()) {
        text += formatCapability(caps.scrollRegion, top, bottom);
        text += formatCursorAddress(caps, shift > 0 ? bottom : top, 0);
        for (int i = 0; i < lines; ++i) text += shift > 0 ? caps.scrollForward : caps.scrollReverse;
        text += formatCapability(caps.scrollRegion, 0, renderer.terminalRows - 1);
    } else if (!caps.deleteLine.empty() && !caps.insertLine.empty()) {
        // Lines deleted at one end of the region and as many inserted at the
        // other leave the rows outside it where they are.
        text += formatCursorAddress(caps, shift > 0 ? top : bottom - lines + 1, 0);
        for (int i = 0; i < lines; ++i) text += caps.deleteLine;
        text += formatCursorAddress(caps, shift > 0 ? bottom - lines + 1 : top, 0);
        for (int i = 0; i < lines; ++i) text += caps.insertLine;
    } else {
        return false;
    }
    // The new lines take the background in force: normal first.
    setAttribute(renderer, caps, Look{}, out);
    out += text;
    if (shift > 0) {
        for (int r = top; r <= bottom; ++r)
            for (int c = 0; c < Pc98Columns; ++c)
                renderer.shown[r][c] = r + shift <= bottom ? renderer.shown[r + shift][c] : Pc98Cell{};
    } else {
        for (int r = bottom; r >= top; --r)
            for (int c = 0; c < Pc98Columns; ++c)
                renderer.shown[r][c] = r + shift >= top ? renderer.shown[r + shift][c] : Pc98Cell{};
    }
    renderer.row = renderer.column = -1;  // a scroll region moves the cursor
    return true;
}

// A span of cells of one row to be drawn in one attribute.
struct Span {
    int row;
    int first;
    int last;  // one past the end
    Look look;
};

// Draws every cell that differs, spans in the attribute in force first.
void drawDifferences(ScreenRenderer& renderer, const Pc98Screen& screen,
                     OutputTranslator& translator, std::string& out) {
    std::vector<Span> spans;
    for (int r = 0; r < renderer.rows; ++r) {
        const Pc98Cell* want = screen.cells[r];
        const Pc98Cell* have = renderer.shown[r];
        bool dirty[Pc98Columns];
        for (int c = 0; c < Pc98Columns; ++c) dirty[c] = !(want[c] == have[c]);
        // A double-byte character is drawn whole, on either screen.
        for (int c = 0; c < Pc98Columns; ++c) {
            if (!dirty[c]) continue;
            bool leadHere = want[c].kind == CellKind::WideLead || have[c].kind == CellKind::WideLead;
            bool trailHere = want[c].kind == CellKind::WideTrail || have[c].kind == CellKind::WideTrail;
            if (leadHere && c + 1 < Pc98Columns) dirty[c + 1] = true;
            if (trailHere && c > 0 && !dirty[c - 1]) {
                dirty[c - 1] = true;
                c -= 2;  // look at the newly marked cell again
                if (c < -1) c = -1;
            }
        }
        for (int c = 0; c < Pc98Columns;) {
            if (!dirty[c]) {
                ++c;
                continue;
            }
            Span span{r, c, c + 1, lookOf(want[c])};
            while (span.last < Pc98Columns && dirty[span.last] &&
                   (lookOf(want[span.last]) == span.look || want[span.last].kind == CellKind::WideTrail))
                ++span.last;
            spans.push_back(span);
            c = span.last;
        }
    }
    if (spans.empty()) return;

    // Passes by attribute: the one in force, then each other in order of use.
    std::vector<Look> order;
    if (renderer.attributeKnown) order.push_back({renderer.attribute, renderer.underline});
    for (const Span& span : spans) {
        bool seen = false;
        for (const Look& look : order) seen = seen || look == span.look;
        if (!seen) order.push_back(span.look);
    }
    const std::string& eraseLineEnd = translator.caps.eraseLineEnd;
    for (const Look& look : order) {
        for (const Span& span : spans) {
            if (!(span.look == look)) continue;
            const Pc98Cell* want = screen.cells[span.row];
            Pc98Cell* have = renderer.shown[span.row];
            // A span that an erase of its line's end has already drawn.
            if (std::memcmp(&have[span.first], &want[span.first],
                            sizeof(Pc98Cell) * static_cast<size_t>(span.last - span.first)) == 0)
                continue;
            // Blanks to the end of the line: erased, where that is shorter
            // than writing them.
            int blankFrom = Pc98Columns;
            while (blankFrom > span.first && want[blankFrom - 1] == Pc98Cell{}) --blankFrom;
            bool erase = look == Look{} && blankFrom == span.first && !eraseLineEnd.empty() &&
                         eraseLineEnd.size() < static_cast<size_t>(span.last - span.first);
            if (renderer.row != span.row || renderer.column != span.first)
                out += cursorMove(renderer, translator, span.row, span.first);
            setAttribute(renderer, translator.caps, look, out);
            if (erase) {
                out += eraseLineEnd;
                for (int c = span.first; c < Pc98Columns; ++c) have[c] = Pc98Cell{};
                renderer.row = span.row;
                renderer.column = span.first;
                continue;
            }
            appendCells(want, span.first, span.last, translator, out);
            std::memcpy(&have[span.first], &want[span.first],
                        sizeof(Pc98Cell) * static_cast<size_t>(span.last - span.first));
            renderer.row = span.row;
            renderer.column = span.last;
            // At the last column terminals differ in where the cursor stays.
            if (span.last >= Pc98Columns) renderer.row = renderer.column = -1;
        }
    }
}

// Clears the terminal in normal attributes, so that it is blank.
void clearTerminal(ScreenRenderer& renderer, const TerminalCaps& caps, std::string& out) {
    renderer.attributeKnown = false;
    setAttribute(renderer, caps, Look{}, out);
    out += caps.clearScreen;
    for (auto& row : renderer.shown)
        for (Pc98Cell& cell : row) cell = Pc98Cell{};
    renderer.row = renderer.column = 0;
    renderer.shownKnown = true;
}

void placeCursor(ScreenRenderer& renderer, const Pc98Screen& screen, OutputTranslator& translator,
                 std::string& out) {
    const TerminalCaps& caps = translator.caps;
    if (!screen.cursorVisible) {
        if (renderer.cursorShown != 0) out += caps.hideCursor;
        renderer.cursorShown = 0;
        return;
    }
    int row = screen.row < renderer.rows ? screen.row : renderer.rows - 1;
    int column = screen.column < Pc98Columns ? screen.column : Pc98Columns - 1;
    if (renderer.row != row || renderer.column != column) {
        out += cursorMove(renderer, translator, row, column);
        renderer.row = row;
        renderer.column = column;
    }
    if (renderer.cursorShown != 1) out += caps.showCursor;
    renderer.cursorShown = 1;
}

}  // namespace

void forgetTerminalScreen(ScreenRenderer& renderer) {
    renderer.shownKnown = false;
    renderer.row = renderer.column = -1;
    renderer.attributeKnown = false;
    renderer.cursorShown = -1;
}

void renderScreen(ScreenRenderer& renderer, Pc98Screen& screen, OutputTranslator& translator,
                  std::string& out) {
    const TerminalCaps& caps = translator.caps;
    if (renderer.shownKnown && !screen.changed) return;
    screen.changed = false;
    bool known = renderer.shownKnown;
    if (!known) clearTerminal(renderer, caps, out);
    // Lines that moved: scrolled into place where that is cheaper than
    // drawing them again.
    std::string plain;
    ScreenRenderer withoutScroll = renderer;
    drawDifferences(withoutScroll, screen, translator, plain);
    std::string best = std::move(plain);
    ScreenRenderer chosen = withoutScroll;
    for (int shift = -MaxScrollShift; shift <= MaxScrollShift; ++shift) {
        if (shift == 0) continue;
        int top = 0, bottom = 0;
        if (movedRows(renderer, screen, shift, top, bottom) < MinMovedRows) continue;
        ScreenRenderer trial = renderer;
        std::string text;
        if (!scrollRegion(trial, caps, top, bottom, shift, text)) break;
        drawDifferences(trial, screen, translator, text);
        if (text.size() < best.size()) {
            best = std::move(text);
            chosen = trial;
        }
    }
    placeCursor(chosen, screen, translator, best);
    // A change never goes out in more bytes than a fresh draw of the screen
    // that results, which is tried only when the change costs more than the
    // least that one could (the clear and a byte for each cell not blank).
    if (known && !caps.clearScreen.empty() &&
        best.size() > caps.clearScreen.size() + filledCells(screen, renderer.rows)) {
        std::string fresh;
        ScreenRenderer freshly = renderer;
        clearTerminal(freshly, caps, fresh);
        drawDifferences(freshly, screen, translator, fresh);
        placeCursor(freshly, screen, translator, fresh);
        if (fresh.size() < best.size()) {
            best = std::move(fresh);
            chosen = freshly;
        }
    }
    renderer = chosen;
    out += best;
    for (; screen.bells > 0; --screen.bells) out += caps.audibleBell;
}
