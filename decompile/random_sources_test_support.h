// Shared by the tests of decompile: random text sources that convert reads without a fault, and random
// ORBIT.CNF images.
#pragma once

#include <cstring>
#include <random>
#include <vector>
#include <string>

#include "convert/convert_texts.h"
#include "store/config_image.h"

struct RandomSources {
    std::mt19937 rng;
    // Only characters that CP932 assigns and that UTF-8 carries back.
    bool assignedOnly = false;

    explicit RandomSources(unsigned seed, bool assigned = false) : rng(seed), assignedOnly(assigned) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return below(100) < percent; }

    // One character of a text that `delimiter` ends, at most `room` bytes.
    std::string character(char delimiter, size_t room);
    // A text of 1 to `longest` bytes without a single-byte `delimiter`.
    std::string text(size_t longest, char delimiter);
    std::string blanks();
    std::string lineEnd() { return chance(50) ? "\r\n" : "\n"; }

    std::string hostText();
    std::string menuText();
    std::string boardText();
    SourceTexts sources() { return {hostText(), menuText(), boardText()}; }

    // Every byte random, then many fields made tidy so that most entries
    // are partly expressible.
    void configuration(ConfigurationRecords& records);
};

namespace random_sources {

// Characters that every form of source carries: kana, kanji, the
// full-width space, and double-byte characters whose second byte is that of
// "]" or "\".
inline const char* const AssignedCharacters[] = {
    "ゾ", "ソ", "表", "能", "　", "メ", "ニ", "ュ", "ー", "掲", "示", "板", "ａ", "１", "ｱ", "ﾝ", "・",
};

inline constexpr size_t ReaderPiece = 80;
inline const int Speeds[] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

inline bool isLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

}  // namespace random_sources

inline std::string RandomSources::character(char delimiter, size_t room) {
    for (;;) {
        std::string c;
        int kind = below(10);
        if (kind < 4) {
            c = std::string(1, static_cast<char>(0x20 + below(0x5F)));
        } else if (kind < 7 || assignedOnly) {
            c = random_sources::AssignedCharacters[below(sizeof random_sources::AssignedCharacters / sizeof *random_sources::AssignedCharacters)];
        } else if (kind < 9) {
            // Any lead and trail byte, assigned or not.
            unsigned char lead = static_cast<unsigned char>(chance(50) ? 0x81 + below(0x1F) : 0xE0 + below(0x1D));
            unsigned char trail = static_cast<unsigned char>(chance(50) ? 0x40 + below(0x3F) : 0x80 + below(0x7D));
            c = {static_cast<char>(lead), static_cast<char>(trail)};
        } else {
            // A byte that begins no double-byte character, or a lead byte
            // that a non-trail byte follows.
            const unsigned char singles[] = {0x80, 0xA0, 0xFD, 0xFE, 0xFF, '\t', '\r', '#'};
            c = chance(50) ? std::string(1, static_cast<char>(singles[below(sizeof singles)]))
                           : std::string{static_cast<char>(0x81 + below(0x1F)), static_cast<char>(0x20 + below(0x20))};
        }
        if (c.size() > room) continue;
        bool bad = false;
        for (size_t i = 0; i < c.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(c[i]);
            bool second = c.size() == 2 && i == 1 && random_sources::isLead(static_cast<unsigned char>(c[0])) && b >= 0x40;
            if (!second && (b == static_cast<unsigned char>(delimiter) || b == '\n' || b == 0x1A)) bad = true;
        }
        if (!bad) return c;
    }
}

inline std::string RandomSources::text(size_t longest, char delimiter) {
    size_t length = chance(20) ? longest : 1 + below(static_cast<int>(longest));
    std::string out;
    while (out.size() < length) out += character(delimiter, length - out.size());
    return out;
}

inline std::string RandomSources::blanks() {
    const char* const kinds[] = {" ", "\t", "　", "  ", " \t "};
    return kinds[below(5)];
}

inline std::string RandomSources::hostText() {
    std::vector<std::string> lines;
    auto quotedItem = [&](const std::string& prefix) {
        size_t room = random_sources::ReaderPiece - prefix.size() - 2;
        if (chance(10)) return prefix + "\"\"";
        return prefix + "\"" + text(room, '"') + "\"";
    };
    for (int n = 1; n <= 16; ++n)
        if (chance(50)) lines.push_back(quotedItem("MODEM" + std::to_string(n) + " "));
    for (const char* keyword : {"MAIL", "DATA", "SIGN", "WORK"})
        if (chance(70)) lines.push_back(quotedItem(std::string(keyword) + (chance(50) ? " " : "")));
    int lineItems = below(14);
    for (int i = 0; i < lineItems; ++i) {
        int n = 1 + below(9);
        std::string line = "LINE" + std::to_string(n) + " B" + std::to_string(random_sources::Speeds[below(n == 1 ? 6 : 9)]) +
                           blanks() + (chance(50) ? "'MODEM'" : "'CROSS'");
        if (chance(80)) line += blanks() + "M" + std::to_string(1 + below(16));
        lines.push_back(line);
    }
    // The order of the items does not matter, except among LINE items.
    for (size_t i = lines.size(); i > 1; --i) {
        size_t j = static_cast<size_t>(below(static_cast<int>(i)));
        if (lines[i - 1].compare(0, 4, "LINE") != 0 && lines[j].compare(0, 4, "LINE") != 0)
            std::swap(lines[i - 1], lines[j]);
    }
    std::string out;
    for (const std::string& line : lines) {
        if (chance(10)) out += "# コメント" + lineEnd();
        if (chance(5)) out += lineEnd();
        out += (line.size() < 70 && chance(20) ? blanks() : "") + line + lineEnd();
    }
    return out.empty() ? "# 空" + lineEnd() : out;
}

inline std::string RandomSources::menuText() {
    struct State {
        bool name = false, jump = false, text = false;
    } menus[MaxMenus];
    std::vector<std::string> items;
    int selections = below(60);
    for (int s = 0; s < selections; ++s) {
        int n = chance(30) ? 1 + below(8) : 1 + below(MaxMenus);
        State& state = menus[n - 1];
        items.push_back("MENU" + std::to_string(n));
        int params = 0;
        int count = below(10);
        for (int i = 0; i < count; ++i) {
            switch (below(7)) {
            case 0:
                if (!state.name) {
                    items.push_back("[" + text(18, ']') + "]");
                    state.name = true;
                } else if (!state.jump) {
                    items.push_back("[" + text(8, ']') + "]");
                    state.jump = true;
                }
                break;
            case 1:
                if (!state.text) items.push_back("\"" + text(16, '"') + "\"");
                state.text = true;
                break;
            case 2:
            case 3:
                for (int k = below(17); k > 0 && params < MenuParamCount; --k, ++params)
                    items.push_back("'" + std::to_string(below(256)) + (chance(30) ? "'" : ""));
                break;
            default: {
                const char letters[] = "FLR";
                int value = chance(70) ? below(60) : below(32768);
                items.push_back(std::string(1, letters[below(3)]) + std::to_string(value));
            }
            }
        }
    }
    std::string out = "# メニュー" + lineEnd(), line;
    for (const std::string& item : items) {
        std::string separator = line.empty() ? (chance(20) ? blanks() : "") : blanks();
        if (line.size() + separator.size() + item.size() > 79 || chance(15)) {
            out += line + (chance(10) && line.size() < 70 ? " # 注" : "") + lineEnd();
            line.clear();
            separator = "";
        }
        line += separator + item;
    }
    return out + line + lineEnd();
}

inline std::string RandomSources::boardText() {
    struct State {
        bool name = false, file = false;
    } boards[MaxBoards];
    std::string out = "# ボード" + lineEnd();
    bool pathUsed[MaxBoardPaths] = {};
    std::string line;
    auto endLine = [&] {
        out += line + lineEnd();
        line.clear();
    };
    int steps = below(80);
    for (int s = 0; s < steps; ++s) {
        if (chance(8)) {
            int k = 1 + below(MaxBoardPaths);
            if (pathUsed[k - 1]) continue;
            std::string prefix = "PATH" + std::to_string(k) + " ";
            if (line.size() + prefix.size() + 3 > 79) endLine();
            if (!line.empty()) line += " ";
            size_t room = random_sources::ReaderPiece - line.size() - prefix.size() - 2;
            bool empty = chance(15);
            line += prefix + "\"" + (empty ? "" : text(room, '"')) + "\"";
            pathUsed[k - 1] = !empty;
            endLine();
            continue;
        }
        int n = 1 + below(MaxBoards);
        State& state = boards[n - 1];
        std::vector<std::string> items = {"BBS" + std::to_string(n)};
        for (int i = below(6); i > 0; --i) {
            switch (below(4)) {
            case 0:
                if (!state.name) {
                    items.push_back("[" + text(38, ']') + "]");
                    state.name = true;
                } else if (!state.file) {
                    items.push_back("[" + text(8, ']') + "]");
                    state.file = true;
                }
                break;
            case 1:
                items.push_back("P" + std::to_string(1 + below(MaxBoardPaths)));
                break;
            default: {
                std::string flags = "----";
                for (int b = 0; b < 4; ++b)
                    if (chance(50)) flags[b] = "RWBA"[b];
                items.push_back(flags);
            }
            }
        }
        for (const std::string& item : items) {
            // A flags item may run straight into a bracket text.
            bool joined = !line.empty() && item[0] == '[' && (line.back() == '-' || line.back() == 'A') && chance(30);
            std::string separator = line.empty() || joined ? "" : blanks();
            if (line.size() + separator.size() + item.size() > 79) {
                endLine();
                separator = "";
            }
            line += separator + item;
        }
        if (chance(30)) endLine();
    }
    endLine();
    return out;
}

inline void RandomSources::configuration(ConfigurationRecords& records) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&records);
    for (size_t i = 0; i < sizeof records; ++i) bytes[i] = static_cast<unsigned char>(rng());

    // A tidy text: written as convert writes, or empty; else left random.
    auto tidy = [&](char* field, size_t size, size_t longest, char delimiter) {
        int pick = below(10);
        if (pick < 6) {
            std::memset(field, 0, size);
            if (pick < 4) {
                std::string t = text(std::min(longest, size - 1), chance(80) ? delimiter : '\x01');
                std::memcpy(field, t.data(), t.size());
            }
        }
    };
    auto tidyNumber = [&](int16_t& field, int low, int high) {
        if (chance(80)) field = static_cast<int16_t>(low + below(high - low + 1));
    };

    HostConfig& host = records.host;
    for (int i = 0; i < MaxLines; ++i) {
        LineConfig& line = host.lines[i];
        int pick = below(10);
        if (pick < 7) {
            line = pick < 4 ? LineConfig{6, Modem, 0, 1, 0}
                            : LineConfig{static_cast<int16_t>(1 + below(i == 0 ? 6 : 9)),
                                         static_cast<uint8_t>(below(2)), 0, static_cast<uint8_t>(1 + below(16)), 0};
            if (chance(5)) line.lineReserved = 1;
            if (chance(5)) line.padding = 7;
        }
    }
    tidyNumber(host.lineCount, 0, 9);
    for (char* field : {host.mailPath, host.dataPath, host.workPath, host.memberDataFile})
        tidy(field, PathSize, chance(80) ? 60 : 255, '"');
    for (auto& path : host.boardPaths) tidy(path, PathSize, chance(80) ? 60 : 255, '"');
    for (auto& command : host.modemCommands) tidy(command, PathSize, chance(80) ? 60 : 255, '"');
    if (chance(70)) {
        std::memset(host.sysopId, 0, sizeof host.sysopId);
        std::memset(host.sysopHandle, 0, sizeof host.sysopHandle);
        std::strcpy(host.sysopId, DefaultSysopId);
        std::strcpy(host.sysopHandle, DefaultSysopHandle);
    }
    if (chance(70)) records.boardIo = BoardIoConfig{0, 0x50};

    for (MenuEntry& menu : records.menus) {
        int pick = below(10);
        if (pick < 5) {
            menu = MenuEntry{};
            menu.restriction = menu.returnMenu = 1;
        }
        if (pick < 5 && chance(80)) continue;
        if (pick < 8) {
            tidy(menu.name, sizeof menu.name, 18, ']');
            tidy(menu.jumpCode, sizeof menu.jumpCode, 8, ']');
            tidy(menu.textParam, sizeof menu.textParam, 16, '"');
            tidyNumber(menu.restriction, 0, 7);
            tidyNumber(menu.functionCode, 0, 50);
            tidyNumber(menu.returnMenu, 0, 500);
        }
    }
    for (BoardEntry& board : records.boards) {
        int pick = below(10);
        if (pick < 5) {
            board = BoardEntry{};
            board.pathNumber = 1;
        }
        if (pick < 5 && chance(80)) continue;
        if (pick < 8) {
            tidy(board.name, sizeof board.name, 38, ']');
            tidy(board.fileName, sizeof board.fileName, 8, ']');
            if (chance(80)) board.flags &= 0xF000;
            tidyNumber(board.pathNumber, 0, 17);
        }
    }
}
