#pragma once
// The locale comparison that sorted string lists use. The run-time library
// starts with a plain byte comparison; the text layer (platform/text)
// installs the comparison of the user's locale at start-up.

#include "platform/rtl/SysTypes.h"

// Compares two 8-bit (UTF-8) texts: < 0, 0 or > 0.
using TLocaleCompareFunc = int (*)(const AnsiString& a, const AnsiString& b, bool caseSensitive);

void SetLocaleCompare(TLocaleCompareFunc func);
int LocaleCompare(const AnsiString& a, const AnsiString& b, bool caseSensitive);
