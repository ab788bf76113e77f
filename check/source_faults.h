// What would be right at a fault that the readers found in a source: the
// byte of the line where it lies and a few words on what they wanted there
// (the limit, the range, the form, what is missing).
#pragma once

#include <cstddef>
#include <string>

#include "check/source_view.h"

struct FaultAdvice {
    size_t start;      // the byte of the readers' line that the fault is at
    std::string hint;  // CP932, without brackets
};

FaultAdvice adviseOnFault(const SourceView& view, const NotedFault& fault);
