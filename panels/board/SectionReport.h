#pragma once
// The report on a section that the Sections page of the Control Board
// shows below its list, as the text of a hyperlink box: the breaks around
// it, its paper and margins, columns, page numbering, line numbers,
// headers and footers and note settings. Each category ("Internal"
// "SectMan_PropCategories" bit n) is a heading link that folds it; the
// other links carry the numbers below, which the page acts on.

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

namespace sectionlink {
enum : Integer {
    LastCategory = 6,
    BreakBefore = 7,
    BreakAfter = 8,
    Columns = 9,
    PaperFormat = 10,
    Margins = 11,
    MirrorMargins = 12,
    SuppressEndnotes = 13,
    FootnoteSeparators = 14,
    EndnoteSeparators = 15,
    PageNumbering = 16,
    LineNumbers = 17,
    // Header/footer kind k: HeaderFooter + 4k + (0 create, 1 view/edit,
    // 2 create own, 3 delete).
    HeaderFooter = 18,
    DifferentFirstPage = 42,
    DifferentOddEven = 43,
    FootnoteOptions = 44,
    EndnoteOptions = 45,
    // SectionBase + n: the link to section n (counted from 1).
    SectionBase = 45,
};
}  // namespace sectionlink

// The report on the document's section (0-based index).
WideString BuildSectionReport(TDoc& doc, Integer section);

// What pointing at a link tells: its hint (empty for the headings and
// check boxes) and the cursor of the program's table (1 for the headings
// and check boxes, 20 for the others).
WideString SectionLinkHint(Integer link);
int SectionLinkCursor(Integer link);
