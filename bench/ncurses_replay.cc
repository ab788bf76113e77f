// Replays setup's PC-98 output, key by key, through two renderers of the
// same screen model and counts the bytes each sends to the terminal: the
// terminal face's own renderer and ncurses (its virtual screen and
// doupdate, with idlok for scrolling). Both get the same model after each
// key, so the figures compare the renderers alone.
//
// Usage: ncurses_replay TERM FRAMES
// FRAMES: for each key, a decimal byte count, a newline and that many bytes
// of setup's raw output. Prints one line per key: the bytes of the PC-98
// stream, of our renderer and of ncurses.
#define _XOPEN_SOURCE_EXTENDED 1
#include <ncursesw/curses.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>

#include "terminal/output_translator.h"
#include "terminal/pc98_screen.h"
#include "terminal/screen_renderer.h"

namespace {

long fileSize(FILE* file) {
    std::fflush(file);
    struct stat status;
    fstat(fileno(file), &status);
    return static_cast<long>(status.st_size);
}

attr_t cursesAttribute(Pc98Attribute attribute) {
    switch (attribute) {
    case Pc98Attribute::Green: return COLOR_PAIR(1);
    case Pc98Attribute::White: return COLOR_PAIR(2) | A_REVERSE;
    case Pc98Attribute::Red: return COLOR_PAIR(3);
    case Pc98Attribute::Normal: break;
    }
    return A_NORMAL;
}

// Puts the model into ncurses' screen: a double-byte character as one wide
// character, or, where the locale gives it one column, as it and a blank.
void copyModel(const Pc98Screen& screen, OutputTranslator& translator) {
    for (int r = 0; r < Pc98Rows; ++r) {
        for (int c = 0; c < Pc98Columns; ++c) {
            const Pc98Cell& cell = screen.cells[r][c];
            if (cell.kind == CellKind::WideTrail) continue;
            std::string text;
            appendTerminalCharacter(translator, cell.bytes, cell.kind == CellKind::WideLead ? 2 : 1, text);
            wchar_t characters[4] = {};
            std::mbstate_t state{};
            const char* source = text.c_str();
            size_t count = std::mbsrtowcs(characters, &source, 3, &state);
            attr_t attribute = cursesAttribute(cell.attribute);
            short pair = static_cast<short>(PAIR_NUMBER(attribute));
            for (size_t i = 0; i < count && i < 2; ++i) {
                wchar_t one[2] = {characters[i], L'\0'};
                cchar_t shown;
                setcchar(&shown, one, attribute & ~A_COLOR, pair, nullptr);
                mvwadd_wch(stdscr, r, c + static_cast<int>(i), &shown);
            }
        }
    }
    if (screen.cursorVisible) {
        curs_set(1);
        wmove(stdscr, screen.row, screen.column < Pc98Columns ? screen.column : Pc98Columns - 1);
    } else {
        curs_set(0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ncurses_replay TERM FRAMES\n");
        return 2;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    TerminalCaps caps = ansiTerminalCaps();
    if (loadTerminalCaps(argv[1], 1, caps) != 0) return 1;
    OutputTranslator translator;
    if (openOutputTranslator(translator, caps, "UTF-8") != 0) return 1;

    FILE* cursesOut = std::tmpfile();
    FILE* cursesIn = std::fopen("/dev/null", "r");
    SCREEN* curses = newterm(argv[1], cursesOut, cursesIn);
    if (curses == nullptr) return 1;
    set_term(curses);
    start_color();
    use_default_colors();
    init_pair(1, -1, COLOR_GREEN);
    init_pair(2, COLOR_WHITE, -1);
    init_pair(3, COLOR_RED, -1);
    idlok(stdscr, TRUE);
    resizeterm(Pc98Rows, Pc98Columns);

    Pc98Screen screen;
    ScreenRenderer renderer;
    renderer.lineFeedMovesDown = true;
    std::ifstream frames(argv[2], std::ios::binary);
    std::string header;
    while (std::getline(frames, header)) {
        std::string bytes(std::stoul(header), '\0');
        frames.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        feedPc98Screen(screen, bytes.data(), bytes.size());
        std::string ours;
        renderScreen(renderer, screen, translator, ours);
        long before = fileSize(cursesOut);
        copyModel(screen, translator);
        wrefresh(stdscr);
        std::printf("%zu %zu %ld\n", bytes.size(), ours.size(), fileSize(cursesOut) - before);
    }
    endwin();
    closeOutputTranslator(translator);
    return 0;
}
