#pragma once
// TUsedFormats: the fonts, colours and lists a document uses, found before
// a writer runs so that it can write its font, colour and list tables
// first. The writers only read it.

#include <vector>

#include "platform/rtl/SysTypes.h"

class TAutoList;
class TDoc;

struct TUsedFormats {
    // By font-table index: the font is used.
    std::vector<bool> Fonts;
    // Colour values in first-seen order; index 0 is the automatic colour.
    // A colour's index is its number in the colour tables.
    std::vector<Integer> Colors;
    // By index in the document's list definitions: the 1-based sequence
    // number of a used list, 0 for an unused one.
    std::vector<Integer> ListNumbers;
    Integer ListCount = 0;
    // A used font has a double-byte character set (128, 134, 136).
    bool DoubleByteFonts = false;

    bool FontUsed(Integer index) const {
        return index >= 0 && index < static_cast<Integer>(Fonts.size()) && Fonts[static_cast<std::size_t>(index)];
    }
    // The colour's number in the table; -1 when it is not listed.
    Integer ColorIndex(Integer color) const;
    // The sequence number of a list given by its object handle; 0 when
    // it is not a used list.
    Integer ListNumber(const TDoc& doc, Integer handle) const;
};

// Scans the whole document (not only a range) for its fonts, colours and
// lists; format 1 (DOC) also marks "Times New Roman" and "Symbol".
// writeAllLists marks every list (the list gallery).
void ScanUsedFormats(const TDoc& doc, Integer format, bool writeAllLists, TUsedFormats& out);
