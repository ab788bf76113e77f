#include "terminal/key_line_overlay.h"

#include "text/sjis.h"

namespace {

constexpr int BottomRow = Pc98Rows - 1;

}  // namespace

void overlayKeyLine(Pc98Screen& screen, const std::string& hint) {
    if (!rowIsBlank(screen, BottomRow)) return;
    Pc98Cell* line = screen.cells[BottomRow];
    int column = 0;
    for (size_t i = 0; i < hint.size();) {
        auto byte = static_cast<unsigned char>(hint[i]);
        bool wide = isLeadByte(byte) && i + 1 < hint.size();
        int width = wide ? 2 : 1;
        if (column + width > KeyLineColumns) break;
        if (wide) {
            line[column].bytes[0] = hint[i];
            line[column].bytes[1] = hint[i + 1];
            line[column].kind = CellKind::WideLead;
            line[column + 1].bytes[0] = '\0';
            line[column + 1].kind = CellKind::WideTrail;
        } else {
            line[column].bytes[0] = byte < 0x20 ? ' ' : hint[i];
        }
        column += width;
        i += static_cast<size_t>(width);
    }
}
