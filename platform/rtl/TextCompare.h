#pragma once
// Comparison of 8-bit texts that ignores the case of the ASCII letters only,
// as font names, switches and atom names are compared. Other bytes compare
// by their value, so the result does not depend on the locale.

#include <string_view>

// < 0, 0 or > 0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
