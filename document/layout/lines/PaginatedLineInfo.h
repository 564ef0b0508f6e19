#pragma once
// TPaginatedLineInfo: where a line was placed, kept while its paragraph is
// broken again, so that a re-broken paragraph whose lines keep their count
// and heights goes back into the same places without a new pagination.

#include "platform/rtl/SysTypes.h"

class TBox;
class TLine;

class TPaginatedLineInfo {
public:
    explicit TPaginatedLineInfo(const TLine& line);

    // Puts the line where the saved one stood: box and its slot there, top,
    // line number and the placement flags (segments, bands, explicit top).
    void ApplyTo(TLine& line) const;

    TBox* Box;
    Integer BoxIndex;
    Integer Top;
    Word Flags;
    Integer Height;
    Integer LineNumber;
};
