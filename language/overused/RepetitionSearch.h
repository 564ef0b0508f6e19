#pragma once
// The search for repeated words of the overused-words tool. The main text
// and the notes (hidden paragraphs left out) are taken word by word, each
// word's quotes made straight and its leading and trailing apostrophes
// cut off (its range shrinks with them). A word W that is not empty, not
// all digits and not marked "no proofing" (language 1024) is repeated by
// the first of the next MinDistance words V that matches it (see
// OverusedWordMatch.h) without forming an ignored pair. The two then grow
// into phrases: backward while the words before both match (staying in
// their paragraphs, W's phrase ending before V's), then forward while the
// words after both match (W's next word before V's start). Number and
// ignored pairs are taken only when a proper matching pair follows; an
// extension that ends on them goes back to before them. Two grown phrases
// forming an ignored pair are no repetition; the search goes on with the
// next V.

#include <optional>

#include "document/model/DocPosition.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TOverusedWordLists;

struct TRepetition {
    TDocRange First;
    TDocRange Second;
};

struct TRepetitionQuery {
    TDocPosition From;      // forward: words starting here or later; backward: words starting before
    bool Forward = true;
    Integer MinDistance = 15;
    Byte Flags = 0;         // the owInflectedForms and owHomophones bits count
};

// Where a search from the caret starts: backward at the start of the word
// under the caret, forward past its end unless the caret is at its start.
TDocPosition RepetitionSearchStart(TDoc& doc, const TDocPosition& caret, bool forward);

// The nearest repetition whose first word lies in the search direction;
// the language of the first word chooses the word lists.
std::optional<TRepetition> FindRepetition(TDoc& doc, const TRepetitionQuery& query, TOverusedWordLists& lists);
