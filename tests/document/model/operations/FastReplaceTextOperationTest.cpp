/*
 * Checks two replacements that keep the length of a paragraph's codes. One overwrites characters
 * and steps over format tags, the other turns one break into another. Both must keep the content
 * stream and the code array in step, and both keep the replaced value for undo.
 */
#include <gtest/gtest.h>

#include "document/model/operations/FastReplaceTextOperation.h"
#include "document/model/operations/FastReplaceTextOperation2.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

TEST(FastReplaceText, ExchangesSameLengthTextAroundTags) {
    TDoc doc(true);
    SetStoryText(doc, {"abcdef"});
    // A bold tag between "b" and "c" stays where it is.
    InsertContentTag(doc.Par(0)->Content, 2, csBold, 1);
    const std::string before = ContentOf(doc, 0);
    // Position 1 counts characters, not stream bytes: "bcd" is replaced although a tag lies
    // between "b" and "c".
    TFastReplaceTextOperation sub(&doc, 0, 1, "XYZ");
    sub.Redo();
    EXPECT_EQ(CodesOf(doc, 0), "aXYZef\x02");
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csBold], 1);
    // The replaced text now sits in the sub-operation, ready for Undo.
    EXPECT_EQ(sub.Text, "bcd");
    sub.Undo();
    EXPECT_EQ(ContentOf(doc, 0), before);
    EXPECT_EQ(CodesOf(doc, 0), "abcdef\x02");
}

struct TBreakCase {
    Byte From;
    Byte To;
    Byte Tag;  // the tag code that stands for To
};

TEST(FastReplaceText2, RewritesTheBreakTagInPlace) {
    const TBreakCase cases[] = {
        {ccParEnd, ccLineBreak, tcSpecialChar},
        {ccLineBreak, ccPageBreak, tcSpecialChar},
        {ccPageBreak, ccColumnBreak, tcSpecialChar},
        {ccParEnd, ccCellEnd, tcCellEnd},
    };
    for (const TBreakCase& c : cases) {
        SCOPED_TRACE(int(c.To));
        TDoc doc(true);
        SetStoryText(doc, {"ab", "c"});
        TPar* p = doc.Par(0);
        // Cuts off the paragraph's end tag, so that the tag appended next takes its place; the
        // third code is set to match.
        p->Content.SetSize(2);
        AppendContentTag(p->Content, tcSpecialChar, c.From);
        p->Codes.Data()[2] = c.From;
        const std::string before = ContentOf(doc, 0);
        TFastReplaceTextOperation2 sub(&doc, 0, 2, c.To);
        sub.Redo();
        TContentItem item;
        ASSERT_TRUE(TContentStream(p->Content).ItemAt(2, item));
        EXPECT_EQ(item.Code, c.Tag);
        // A cell end has a tag code of its own with value 0, while the other breaks share one tag
        // code and differ in its value.
        EXPECT_EQ(item.Value, c.Tag == tcCellEnd ? 0u : Cardinal(c.To));
        EXPECT_EQ(Byte(CodesOf(doc, 0)[2]), c.To);
        EXPECT_EQ(sub.Code, c.From);
        sub.Undo();
        EXPECT_EQ(ContentOf(doc, 0), before);
        EXPECT_EQ(Byte(CodesOf(doc, 0)[2]), c.From);
    }
}

}  // namespace
