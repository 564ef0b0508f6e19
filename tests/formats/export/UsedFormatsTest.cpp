// The scan of used fonts, colours and lists that runs before the writers.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/AutoList.h"
#include "formats/export/UsedFormats.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

using qrv::test::TSaveDoc;

// The raw pointer is taken before the move, because list is null afterwards. Ownership goes to the
// document's Lists.
TAutoList* AddList(TSaveDoc& d) {
    auto list = std::make_unique<TAutoList>();
    TAutoList* result = list.get();
    d.doc->Objects.Add(result);
    d.doc->Lists.Add(std::move(list));
    return result;
}

TEST(UsedFormats, ColoursInFirstSeenOrderAfterTheAutomaticOne) {
    TSaveDoc d;
    d.NewPar();
    // Red is set twice with another highlight between, so a scan that added a colour at each
    // change would list it twice; the count below expects one.
    d.Attr(csColor, 0x0000FF).Text("red").Attr(csHighlight, 0x00FFFF).Text("yellow").Attr(csColor, 0x0000FF)
        .Attr(csUnderlineColor, AutoColor).Text("again").End();
    TTableRow* row = d.Row({1000});
    row->Record.Cells[0].BackColor = 0x00FF00;
    d.NewPar();
    d.EndCell();
    d.NewPar();
    d.EndRow(row);
    TUsedFormats used;
    ScanUsedFormats(*d.doc, fiRtf, false, used);
    // Rows are scanned before the text: the cell shading comes first.
    EXPECT_LT(used.ColorIndex(0x00FF00), used.ColorIndex(0x0000FF));
    ASSERT_GE(used.Colors.size(), 3u);
    EXPECT_EQ(used.Colors[0], AutoColor);
    // Index 0 is the automatic colour and -1 means not listed, so only an index above 0 proves
    // that a colour has an entry of its own.
    for (Integer color : {0x0000FF, 0x00FFFF, 0x00FF00}) EXPECT_GT(used.ColorIndex(color), 0) << color;
    EXPECT_EQ(used.ColorIndex(0x123456), -1);
    EXPECT_EQ(std::count(used.Colors.begin(), used.Colors.end(), 0x0000FF), 1);
}

// The first paragraph uses the third list and the next one the second. Numbers follow the order in
// Lists, not in the text: second gets 1, third gets 2, and an unused list gets 0.
TEST(UsedFormats, ListsAreNumberedInListOrderWhenUsed) {
    TSaveDoc d;
    TAutoList* unused = AddList(d);
    TAutoList* second = AddList(d);
    TAutoList* third = AddList(d);
    third->Levels[4].CharFormat[csHighlight] = 0x808000;
    d.NewPar()->Format[psList] = static_cast<Integer>(third->Handle());
    d.Text("x").End();
    d.NewPar()->Format[psList] = static_cast<Integer>(second->Handle());
    d.Text("y").End();
    TUsedFormats used;
    ScanUsedFormats(*d.doc, fiRtf, false, used);
    EXPECT_EQ(used.ListCount, 2);
    EXPECT_EQ(used.ListNumber(*d.doc, static_cast<Integer>(unused->Handle())), 0);
    EXPECT_EQ(used.ListNumber(*d.doc, static_cast<Integer>(second->Handle())), 1);
    EXPECT_EQ(used.ListNumber(*d.doc, static_cast<Integer>(third->Handle())), 2);
    EXPECT_GT(used.ColorIndex(0x808000), 0) << "a highlight used only by a list level is listed";
    // The list gallery writes every list.
    ScanUsedFormats(*d.doc, fiRtf, true, used);
    // The same result object is scanned into again. A count of 3, not 2 + 3, shows that a scan
    // starts afresh.
    EXPECT_EQ(used.ListCount, 3);
    // A document whose only list is unused writes an empty list table.
    TSaveDoc e;
    AddList(e);
    e.NewPar();
    e.End();
    // Both groups must be present and empty, directly one after the other.
    const std::string rtf = qrv::test::WriteRtfToMemory(*e.doc);
    EXPECT_NE(rtf.find("{\\*\\listtable}{\\*\\listoverridetable}"), std::string::npos);
}

TEST(UsedFormats, FontsOfTextAndStylesAndTheDoubleByteFlag) {
    TSaveDoc d;
    const Integer sans = d.Font("Liberation Sans");
    const Integer japanese = d.Font("Liberation Serif", SHIFTJIS_CHARSET);
    // Only this style refers to the sans font, so its use has to be found through the style's
    // character format.
    d.AddStyle("Sans")->CharFormat[csFont] = sans;
    d.NewPar();
    d.Text("plain").End();
    TUsedFormats used;
    ScanUsedFormats(*d.doc, fiRtf, false, used);
    EXPECT_TRUE(used.FontUsed(sans));
    EXPECT_TRUE(used.FontUsed(DefaultCharFormat[csFont]));
    EXPECT_FALSE(used.FontUsed(japanese));
    // The Shift-JIS font is already in the document here. The flag goes on only when text uses the
    // font, as the second scan shows.
    EXPECT_FALSE(used.DoubleByteFonts);
    d.NewPar();
    d.Attr(csFont, japanese).Text("x").End();
    ScanUsedFormats(*d.doc, fiRtf, false, used);
    EXPECT_TRUE(used.FontUsed(japanese));
    EXPECT_TRUE(used.DoubleByteFonts);
}

}  // namespace
