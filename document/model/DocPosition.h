#pragma once
// Places and stretches of a document's text.
//
// A position is a paragraph index (into the document's one paragraph list of
// all stories) and an offset into that paragraph's code array, from 0 to the
// paragraph's length; the offset equal to the length is the place after the
// last code. Two more words cache where the layout found the place (page
// and line); no comparison looks at them, but every copy keeps them.
//
// A range is a start and an end position; it is empty when both have the
// same paragraph and offset. Ranges kept in fragments have start <= end;
// nothing here reorders a range on its own.

#include "platform/rtl/SysTypes.h"

struct TDocPosition {
    Integer Par = 0;
    Integer Offset = 0;
    Integer Page = 0;  // layout cache: index into the document's page list
    Integer Line = 0;  // layout cache: index into the paragraph's line list
};
static_assert(sizeof(TDocPosition) == 16, "positions are four 32-bit words");

struct TDocRange {
    TDocPosition Start;
    TDocPosition End;
};
static_assert(sizeof(TDocRange) == 32, "ranges are two positions back to back");

// Write the paragraph and offset words only; the layout caches keep what
// they held.
void MakeDocPosition(Integer par, Integer offset, TDocPosition& out);
void MakeDocRange(Integer startPar, Integer startOffset, Integer endPar, Integer endOffset, TDocRange& out);

// The same paragraph and offset (the layout caches aside).
bool SamePlace(const TDocPosition& a, const TDocPosition& b);
// -1, 0 or 1 by paragraph, then offset.
int CompareDocPositions(const TDocPosition& a, const TDocPosition& b);
bool IsDocRangeEmpty(const TDocRange& range);
// Both starts and both ends at the same places.
bool SameDocRanges(const TDocRange& a, const TDocRange& b);
// The range of count codes from start (a word as the word finders report
// it); the end is start with the count added to its offset.
void DocRangeFromLength(const TDocPosition& start, Integer count, TDocRange& out);

// The overlap of a and b: the later start (a's on a tie) and the earlier end
// (b's on a tie). True when it is not empty. out, when given, receives it
// either way; it may be a or b.
bool IntersectDocRanges(TDocRange* out, const TDocRange& a, const TDocRange& b);
// The text that lies in exactly one of a and b (what changed between an old
// and a new selection), as 0, 1 or 2 ranges in out1 and out2. Touching
// ranges give both back. The outs may be a or b.
int DiffDocRanges(TDocRange& out1, TDocRange& out2, const TDocRange& a, const TDocRange& b);

// start <= position < end.
bool IsPosInRange(const TDocPosition& pos, const TDocRange& range);
// start <= position <= end.
bool IsPosInRangeInclusive(const TDocPosition& pos, const TDocRange& range);

// Scans of a paragraph's code array. A column, line or page break; a page,
// column or section break. Codes of 128 and above never match.
bool HasLineOrPageBreak(const Byte* codes, Integer count);
bool HasPageColumnOrSectionBreak(const Byte* codes, Integer count);
