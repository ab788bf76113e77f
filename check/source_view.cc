#include "check/source_view.h"

#include "convert/source_reader.h"

namespace {

constexpr size_t Piece = LineBufferSize - 1;

}  // namespace

std::string pieceText(const SourceView& view, SourceFile file, int32_t line) {
    const std::vector<PiecePlace>& places = view.places[file];
    if (line < 1 || static_cast<size_t>(line) > places.size()) return "";
    const PiecePlace& place = places[static_cast<size_t>(line) - 1];
    const SourceLine& physical = view.documents[file].lines[place.line];
    if (physical.fault != LineReadable || place.column >= physical.cp932.size()) return "";
    return physical.cp932.substr(place.column, Piece);
}

FilePlace filePlace(const SourceView& view, SourceFile file, int32_t line, size_t start) {
    const std::vector<PiecePlace>& places = view.places[file];
    if (line < 1 || places.empty()) return {};
    size_t index = static_cast<size_t>(line) - 1;
    if (index >= places.size()) index = places.size() - 1;
    const PiecePlace& place = places[index];
    const SourceLine& physical = view.documents[file].lines[place.line];
    size_t column = place.column + start;
    if (column > physical.cp932.size()) column = physical.cp932.size();
    return {place.line, fileColumnOf(physical, column)};
}

size_t itemLine(const SourceView& view, const NotedItem& item) {
    return filePlace(view, item.file, item.line, item.start).line + 1;
}
