#pragma once
// The search for overlong sentences: sentence by sentence through the main
// text and the notes (hidden paragraphs left out), the first with at least
// the given number of words as the statistics count them.

#include <optional>

#include "document/model/DocPosition.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

struct TOverlongSentence {
    TDocRange Range;
    Integer Words = 0;
};

// From the sentence at the selection's start (or the caret): backward the
// sentences before it, forward those after it; without a selection,
// forward from a sentence starting at or after the caret, that sentence
// too.
std::optional<TOverlongSentence> FindOverlongSentence(TDoc& doc, bool forward, Integer minWords);
