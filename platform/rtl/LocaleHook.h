#pragma once
// The locale comparison that sorted string lists use. The run-time library
// starts with a plain byte comparison; the text layer (platform/text)
// installs the comparison of the user's locale at start-up.

#include <functional>

#include "platform/rtl/SysTypes.h"

// Compares two 8-bit (UTF-8) texts: < 0, 0 or > 0.
using TLocaleCompareFunc = int (*)(const AnsiString& a, const AnsiString& b, bool caseSensitive);
// The same comparison with the locale looked up once, for a run of
// comparisons (a sort, a search): finding the user's locale costs more
// than comparing two words.
using TLocaleOrder = std::function<int(const AnsiString& a, const AnsiString& b)>;
using TLocaleOrderFunc = TLocaleOrder (*)(bool caseSensitive);

// Both forms of one comparison; a null order compares through func.
void SetLocaleCompare(TLocaleCompareFunc func, TLocaleOrderFunc order);
int LocaleCompare(const AnsiString& a, const AnsiString& b, bool caseSensitive);
// The comparison of LocaleCompare under the locale as it stands now.
TLocaleOrder LocaleOrder(bool caseSensitive);
