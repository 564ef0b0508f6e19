#pragma once
// The predefined paper and envelope sizes (portrait, in twips) with the
// printing interface's paper code (0 none). In a name, "^" marks the two
// numbers that change places in landscape. Entries 13-34 are envelopes;
// entry 35 is "custom".

#include "platform/rtl/SysTypes.h"

struct TPredefinedPageInfo {
    Integer Width;
    Integer Height;
    Integer DmCode;
    const char* Name;
};

constexpr Integer PredefinedPageCount = 36;
constexpr Integer CustomPageIndex = 35;
constexpr Integer FirstEnvelopeIndex = 13;
constexpr Integer LastEnvelopeIndex = 34;

extern const TPredefinedPageInfo PredefinedPages[PredefinedPageCount];

// The entry's name without its marks, the marked numbers exchanged in
// landscape; empty for an index outside the table.
void GetPaperSizeName(Integer index, bool landscape, AnsiString& out);
// The first entry 0..34 whose size matches in either orientation, both
// sides within 20 twips; CustomPageIndex when none.
Integer FindPaperSize(Integer width, Integer height);
// The same over the envelopes; -1 when none.
Integer FindEnvelopeSize(Integer width, Integer height);
// The paper code of FindPaperSize's entry (0 for custom).
Integer GetPaperSizeDmCode(Integer width, Integer height);
