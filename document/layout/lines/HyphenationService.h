#pragma once
// Where the line breaker and manual hyphenation get the breaks of a word
// and manual hyphenation asks about each word. The breaks:
// the number of characters before each break, ascending, for the word in
// the language; false when the language has no hyphenation data. The
// language tools install the service at start-up; unset, no word is
// divided.

#include <vector>

#include "platform/rtl/SysTypes.h"

using THyphenateWordService = bool (*)(Integer language, const WideString& word, std::vector<Integer>& breaks);
extern THyphenateWordService HyphenateWordService;

// The manual hyphenation dialog on a word: its hyphenation positions
// (character indexes the hyphen goes before), the number of its characters
// on the lines before and its length from there; answers the position
// chosen, -1 to leave the word as it is, -2 to cancel the run. The dialogs
// install it at start-up; unset, the run is cancelled at the first word.
using TManualHyphenationDialog = Integer (*)(const WideString& word, Integer language,
                                             const std::vector<Integer>& candidates, Integer charsBefore,
                                             Integer length);
extern TManualHyphenationDialog ManualHyphenationDialog;
