#pragma once
// Where the line breaker and manual hyphenation get the breaks of a word:
// the number of characters before each break, ascending, for the word in
// the language; false when the language has no hyphenation data. The
// language tools install the service at start-up; unset, no word is
// divided.

#include <vector>

#include "platform/rtl/SysTypes.h"

using THyphenateWordService = bool (*)(Integer language, const WideString& word, std::vector<Integer>& breaks);
extern THyphenateWordService HyphenateWordService;
