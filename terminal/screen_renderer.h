// The terminal face's renderer: brings the terminal's screen to the model of
// the PC-98 screen, sending only the cells that differ from what the
// terminal shows, with the cheapest cursor moves the terminal offers and its
// scrolling where lines have moved.
#pragma once

#include <string>

#include "terminal/output_translator.h"
#include "terminal/pc98_screen.h"

struct ScreenRenderer {
    Pc98Cell shown[Pc98Rows][Pc98Columns];  // what the terminal shows
    bool shownKnown = false;       // false: clear and draw everything next time
    int row = -1;                  // the terminal's cursor; -1: not known
    int column = -1;
    Pc98Attribute attribute = Pc98Attribute::Normal;  // in force on the terminal
    bool underline = false;                           // and the underline with it
    bool attributeKnown = false;
    int cursorShown = -1;          // the terminal's cursor shown (1), hidden (0), not known (-1)
    int rows = Pc98Rows;           // rows of the model shown: 24 on a 24-row terminal
    int terminalRows = Pc98Rows;   // rows of the terminal (for its scroll region)
    bool lineFeedMovesDown = false;  // LF only moves down (no output processing)
};

// Forgets what the terminal shows: the next render clears it and draws the
// whole model (after a resize, a resume, or a write around the renderer).
void forgetTerminalScreen(ScreenRenderer& renderer);

// Appends to `out` what brings the terminal from what it shows to `screen`,
// with the caps and the character conversion of `translator`, and takes
// `screen`'s pending bells. Nothing to do when neither changed since the
// last render.
void renderScreen(ScreenRenderer& renderer, Pc98Screen& screen, OutputTranslator& translator,
                  std::string& out);
