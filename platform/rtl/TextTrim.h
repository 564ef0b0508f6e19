#pragma once
// Blanks (spaces and tabs) taken off the ends of a typed text.

#include "platform/rtl/SysTypes.h"

inline AnsiString WithoutEndBlanks(const AnsiString& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == AnsiString::npos) return AnsiString();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
