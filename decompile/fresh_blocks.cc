#include "decompile/fresh_blocks.h"

#include <cstdlib>

#include "decompile/source_items.h"

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t lf = text.find('\n', at);
        if (lf == std::string::npos) lf = text.size();
        std::string line = text.substr(at, lf - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = lf + 1;
    }
    return lines;
}

void cutBlocks(FreshBlocks& fresh, const std::string& text, SourceFile file) {
    int current = -1;
    for (const std::string& line : splitLines(text)) {
        if (line.empty() || line[0] == '#') {
            current = -1;
            continue;
        }
        if (line[0] == ' ') {
            if (current >= 0) fresh.blocks[current].push_back(line);
            continue;
        }
        auto numberAfter = [&](size_t at) { return std::atoi(line.c_str() + at) - 1; };
        if (file == HostSource) {
            if (line.compare(0, 4, "LINE") == 0) {
                fresh.lineItems.push_back(line);
                current = -1;
                continue;
            }
            current = line.compare(0, 5, "MODEM") == 0 ? numberAfter(5)
                      : line.compare(0, 4, "MAIL") == 0 ? MaxModemCommands
                      : line.compare(0, 4, "DATA") == 0 ? MaxModemCommands + 1
                      : line.compare(0, 4, "SIGN") == 0 ? MaxModemCommands + 2
                                                         : MaxModemCommands + 3;
        } else if (file == MenuSource) {
            current = MenuKey + numberAfter(4);
        } else {
            current = line.compare(0, 4, "PATH") == 0 ? BoardPathKey + numberAfter(4) : BoardKey + numberAfter(3);
        }
        fresh.blocks[current].push_back(line);
    }
}
