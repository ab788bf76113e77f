#include "check/source_check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "check/checks.h"
#include "check/source_faults.h"
#include "check/source_slips.h"
#include "check/source_view.h"
#include "convert/board_text.h"
#include "convert/host_text.h"
#include "convert/menu_text.h"
#include "convert/source_reader.h"
#include "store/config_image.h"

namespace {

// One line of the report, with where it points.
struct Diagnostic {
    SourceFile file;  // SourceCount: none
    bool placed;      // false: the file as a whole
    FilePlace place;
    bool fault;
    std::string text;
};

const char* upperNameOf(int file) {
    const char* const Names[SourceCount] = {HostFileName, MenuFileName, BoardFileName};
    return Names[file];
}

std::string troubleText(int16_t result, const char* upperName, const std::string& found) {
    switch (result) {
    case SourceMissing:
        return std::string(upperName) + " がありません。";
    case SourceAmbiguous:
        return std::string(upperName) + " と大文字・小文字だけが違うファイルが複数あります: " + found;
    case SourceNotRegular:
        return found + " は通常のファイルではありません。";
    default:
        return found + " が読み込めません。";
    }
}

std::string format(const SourceView& view, const Diagnostic& d) {
    std::string severity = d.fault ? "エラー" : "注意";
    if (d.file == SourceCount) return severity + ": " + d.text;  // a finding of no field
    std::string line = view.documents[d.file].name + ":";
    if (d.placed) line += std::to_string(d.place.line + 1) + ":" + std::to_string(d.place.column + 1) + ":";
    return line + " " + severity + ": " + d.text;
}

// The bytes of ORBIT.CNF that a noted item writes.
struct FieldSpan {
    long offset = -1;
    long size = 0;
};

FieldSpan spanOf(const ConfigurationRecords& r, const NotedItem& item) {
    auto span = [&](const void* field, size_t size) {
        return FieldSpan{static_cast<const char*>(field) - reinterpret_cast<const char*>(&r), static_cast<long>(size)};
    };
    int e = item.entry;
    switch (item.kind) {
    case ItemKind::ModemCommand:
        return span(r.host.modemCommands[e], PathSize);
    case ItemKind::MailPath:
        return span(r.host.mailPath, PathSize);
    case ItemKind::DataPath:
        return span(r.host.dataPath, PathSize);
    case ItemKind::MemberFile:
        return span(r.host.memberDataFile, PathSize);
    case ItemKind::WorkPath:
        return span(r.host.workPath, PathSize);
    case ItemKind::Line:
        return span(&r.host.lines[e], sizeof(LineConfig));
    case ItemKind::MenuSelection:
        return span(&r.menus[e], sizeof(MenuEntry));
    case ItemKind::MenuName:
        return span(r.menus[e].name, sizeof r.menus[e].name);
    case ItemKind::JumpCode:
        return span(r.menus[e].jumpCode, sizeof r.menus[e].jumpCode);
    case ItemKind::TextParameter:
        return span(r.menus[e].textParam, sizeof r.menus[e].textParam);
    case ItemKind::NumericParameter:
        return span(&r.menus[e].params[item.slot], 1);
    case ItemKind::Function:
        return span(&r.menus[e].functionCode, sizeof(int16_t));
    case ItemKind::Restriction:
        return span(&r.menus[e].restriction, sizeof(int16_t));
    case ItemKind::ReturnMenu:
        return span(&r.menus[e].returnMenu, sizeof(int16_t));
    case ItemKind::BoardPath:
        return span(r.host.boardPaths[e], PathSize);
    case ItemKind::BoardSelection:
        return span(&r.boards[e], sizeof(BoardEntry));
    case ItemKind::BoardName:
        return span(r.boards[e].name, sizeof r.boards[e].name);
    case ItemKind::BoardFile:
        return span(r.boards[e].fileName, sizeof r.boards[e].fileName);
    case ItemKind::PathChoice:
        return span(&r.boards[e].pathNumber, sizeof(int16_t));
    case ItemKind::Flags:
        return span(&r.boards[e].flags, sizeof(uint16_t));
    }
    return {};
}

// The source of the field at `offset` when no item names it.
SourceFile sourceOfField(const ConfigurationRecords& r, long offset) {
    long boardPaths = reinterpret_cast<const char*>(r.host.boardPaths) - reinterpret_cast<const char*>(&r);
    if (offset >= boardPaths && offset < boardPaths + static_cast<long>(sizeof r.host.boardPaths)) return BoardSource;
    if (offset >= BoardsOffset) return BoardSource;
    if (offset >= MenusOffset) return MenuSource;
    return HostSource;
}

// A finding that names no field, placed by the entry its text begins with
// ("MAIL: ", "PATH3: ", "BBS5 [雑談]: "): on that entry's first item.
Diagnostic placeByLabel(const SourceView& view, const Finding& finding, Diagnostic d) {
    static const struct {
        const char* label;
        ItemKind kind;
        bool numbered;
    } Labels[] = {
        {"MODEM", ItemKind::ModemCommand, true}, {"MAIL", ItemKind::MailPath, false},
        {"DATA", ItemKind::DataPath, false},     {"SIGN", ItemKind::MemberFile, false},
        {"WORK", ItemKind::WorkPath, false},     {"LINE", ItemKind::Line, true},
        {"PATH", ItemKind::BoardPath, true},     {"MENU", ItemKind::MenuSelection, true},
        {"BBS", ItemKind::BoardSelection, true},
    };
    const std::string& text = finding.text;
    for (const auto& label : Labels) {
        size_t length = std::strlen(label.label);
        if (text.compare(0, length, label.label) != 0) continue;
        size_t end = length;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (label.numbered == (end == length) || (end < text.size() && text[end] != ':' && text[end] != ' ')) continue;
        int entry = label.numbered ? std::atoi(text.c_str() + length) - 1 : -1;
        for (const NotedItem& item : view.notes.items) {
            if (item.kind != label.kind || (label.numbered && item.entry != entry)) continue;
            d.file = item.file;
            d.placed = true;
            d.place = filePlace(view, item.file, item.line, item.start);
            return d;
        }
    }
    return d;
}

// A finding of check, placed on the item that gave its field: of the items
// whose field holds the byte, the narrowest; of those, the last (the one
// whose value stands), or the first selection of a whole entry.
Diagnostic placeFinding(const SourceView& view, const ConfigurationRecords& records, const Finding& finding) {
    Diagnostic d{SourceCount, false, {}, finding.fault, finding.text};
    if (finding.offset < 0) return placeByLabel(view, finding, d);
    d.file = sourceOfField(records, finding.offset);
    const NotedItem* best = nullptr;
    long bestSize = 0;
    for (const NotedItem& item : view.notes.items) {
        FieldSpan span = spanOf(records, item);
        if (finding.offset < span.offset || finding.offset >= span.offset + span.size) continue;
        bool entry = item.kind == ItemKind::MenuSelection || item.kind == ItemKind::BoardSelection;
        if (best == nullptr || span.size < bestSize || (span.size == bestSize && !entry)) {
            best = &item;
            bestSize = span.size;
        }
    }
    if (best != nullptr) {
        d.file = best->file;
        d.placed = true;
        d.place = filePlace(view, best->file, best->line, best->start);
    }
    return d;
}

}  // namespace

SourceCheck checkSourceFiles(std::vector<Finding> (*more)(const ConfigurationRecords&)) {
    SourceCheck check;
    auto view = std::make_unique<SourceView>();
    for (int file = 0; file < SourceCount; ++file) {
        std::string found;
        int16_t read = readSourceDocument(upperNameOf(file), view->documents[file], found);
        if (read != 0) {
            check.trouble = troubleText(read, upperNameOf(file), found);
            return check;
        }
        view->places[file] = piecePlaces(view->documents[file]);
    }
    SourceTexts texts{readerText(view->documents[HostSource]), readerText(view->documents[MenuSource]),
                      readerText(view->documents[BoardSource])};
    auto records = std::make_unique<ConfigurationRecords>();
    ConvertReport report;
    noteTexts(texts, *records, report, view->notes);

    std::vector<Diagnostic> diagnostics;
    for (int file = 0; file < SourceCount; ++file) {
        const SourceDocument& document = view->documents[file];
        if (document.lines.empty())
            diagnostics.push_back({static_cast<SourceFile>(file), false, {}, true, "データがありません。"});
        for (size_t i = 0; i < document.lines.size(); ++i) {
            const SourceLine& line = document.lines[i];
            if (line.fault == LineReadable) continue;
            static const char* const Hints[] = {"Shift-JIS にない文字です", "UTF-8 として読めないバイトです",
                                                "NUL バイトは使えません"};
            diagnostics.push_back({static_cast<SourceFile>(file), true, {i, line.faultColumn}, true,
                                   std::string(SourceMessages[line.fault]) + " (" +
                                       Hints[line.fault - NoCp932Character] + ")"});
        }
    }
    for (const NotedFault& fault : view->notes.faults) {
        FaultAdvice advice = adviseOnFault(*view, fault);
        diagnostics.push_back({fault.file, true, filePlace(*view, fault.file, fault.line, advice.start), true,
                               std::string(SourceMessages[fault.message]) + " (" + advice.hint + ")"});
    }
    for (const SourceSlip& slip : findSlips(*view, *records))
        diagnostics.push_back({slip.file, true, slip.place, false, slip.text});
    std::stable_sort(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& a, const Diagnostic& b) {
        if (a.file != b.file) return a.file < b.file;
        if (a.placed != b.placed) return !a.placed;
        if (a.place.line != b.place.line) return a.place.line < b.place.line;
        return a.place.column < b.place.column;
    });
    bool sourcesFaulty = std::any_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) { return d.fault; });
    // The checks of the configuration, once the sources give one.
    if (!sourcesFaulty) {
        std::vector<Finding> findings = checkConfiguration(*records);
        if (more != nullptr) {
            std::vector<Finding> further = more(*records);
            findings.insert(findings.end(), further.begin(), further.end());
        }
        for (const Finding& finding : findings) diagnostics.push_back(placeFinding(*view, *records, finding));
    }

    for (const Diagnostic& d : diagnostics) {
        check.lines.push_back(format(*view, d));
        ++(d.fault ? check.faults : check.notes);
    }
    check.lines.push_back("誤り " + std::to_string(check.faults) + " 件、注意 " + std::to_string(check.notes) + " 件");
    return check;
}
