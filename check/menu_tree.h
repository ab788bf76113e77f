// The menu tree to look at: an indented outline, and the same graph in
// Graphviz's DOT language.
#pragma once

#include <string>
#include <vector>

#include "store/config_image.h"

// The outline from menu 1, one CP932 line per entry: each menu with its
// number, name, jump code, function and restriction, and the board or file
// that it uses (or that it has none); a menu met again is shown once more only as a pointer back.
// Menus that menu 1's tree does not hold follow as trees of their own.
std::vector<std::string> menuTreeLines(const ConfigurationRecords& records);

// The same graph as a DOT digraph, in UTF-8: connections as edges, return
// menus as dashed edges, and each reference that leads nowhere (undefined,
// or outside the numbers there are) to a red node of its own.
std::string menuGraphDot(const ConfigurationRecords& records);
