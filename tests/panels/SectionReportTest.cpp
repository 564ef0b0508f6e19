// What pointing at a link of the Sections page's report tells: the hint of
// each kind of link and the cursor (the plain one over headings and check
// boxes).

#include <gtest/gtest.h>

#include "foundation/text/CodePages.h"
#include "panels/board/SectionReport.h"

namespace {

TEST(SectionLinks, EachLinkHasItsHintAndCursor) {
    struct Case {
        Integer Link;
        const char* Hint;
        int Cursor;
    };
    const Case cases[] = {
        {0, "", 1},
        {6, "", 1},
        {sectionlink::BreakBefore, "Click to change break type", 20},
        {sectionlink::Columns, "Click to change column settings of highlighted section", 20},
        {sectionlink::Margins, "Click to change page margins of highlighted section", 20},
        {sectionlink::MirrorMargins, "", 1},
        {sectionlink::EndnoteSeparators, "", 1},
        {sectionlink::LineNumbers, "Click to change line numbering options of highlighted section", 20},
        {18, "Click to create header for highlighted section", 20},      // Even Page header
        {18 + 4 * 3 + 1, "Click to view footer", 20},                    // Odd Page footer
        {18 + 4 * 4 + 2, "Click to create own header for highlighted section", 20},  // First Page header
        {18 + 4 * 5 + 3, "Click to delete footer", 20},                  // First Page footer
        {sectionlink::DifferentFirstPage, "", 1},
        {sectionlink::DifferentOddEven, "", 1},
        {sectionlink::EndnoteOptions, "Click to change the footnote/endnote options", 20},
        {sectionlink::SectionBase + 3, "Click to highlight Section 3", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Link);
        EXPECT_EQ(WideToUtf8(SectionLinkHint(c.Link)), c.Hint);
        EXPECT_EQ(SectionLinkCursor(c.Link), c.Cursor);
    }
}

}  // namespace
