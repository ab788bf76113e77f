// The README's tables of the function codes and of the fields of every
// screen, made from setup's help table (setup/field_help.h), so that what
// the README says is what "?" says. CP932, as the texts are; the README
// holds them in UTF-8.
#pragma once

#include <string>

// Both tables in Markdown; the screens must have been filled.
std::string helpTablesMarkdown();
