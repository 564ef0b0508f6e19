// A shape's place in the laid-out text: the line that holds its character
// or anchor, and a picture made floating keeping the place its character
// had in the text.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "document/layout/Box.h"
#include "document/layout/Page.h"
#include "document/layout/lines/Line.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/document/model/PictureTestSupport.h"

namespace qrv::test {
namespace {

using ShapeAnchorsTest = PrintDocFixture;

// An inline picture of 600 x 400 twips.
std::string InlinePictureRtf() {
    std::string hex;
    for (const Byte b : PngBytes(4, 4, [](int, int) { return 0x2060A0u; })) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    return "{\\pict\\pngblip\\picw4\\pich4\\picwgoal600\\pichgoal400 " + hex + "}";
}

std::string AnchorTestRtf(const std::string& body) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\paperw12240\\paperh15840"
           "\\margl1440\\margr1440\\margt1440\\margb1440\n" + body + "}";
}

// A picture in the text made floating (wrapped square) stands where its
// character stood: its left where the character began, its bottom on the
// line's baseline, on the same page. (It jumped to the top-left corner of
// its paragraph.)
TEST_F(ShapeAnchorsTest, APictureMadeFloatingKeepsItsPlaceInTheText) {
    std::string many;
    for (int i = 0; i < 40; ++i) many += "word" + std::to_string(i) + " ";
    const struct {
        const char* Name;
        std::string Body;
    } cases[] = {
        {"after words of the first line", "\\pard\\fs24 Words before " + InlinePictureRtf() + " and after\\par"},
        {"at the paragraph's start", "\\pard\\fs24 " + InlinePictureRtf() + " words after\\par"},
        {"on a later line of a long paragraph", "\\pard\\fs24 " + many + InlinePictureRtf() + " end\\par"},
        {"in the second paragraph, below space before",
         "\\pard\\fs24 First paragraph\\par\\pard\\sb480\\fs24 Second " + InlinePictureRtf() + " here\\par"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc& doc = LoadRtf(AnchorTestRtf(c.Body));
        ASSERT_EQ(doc.Shapes.Count(), 1);
        TShape* shape = doc.Shapes[0];
        doc.PaginateAll();
        ASSERT_TRUE(shape->IsAnchorPaginated());
        TLine* line = shape->GetAnchorLine();
        ASSERT_NE(line, nullptr);
        ASSERT_GE(shape->AnchorOffset, line->FirstChar);
        ASSERT_LT(shape->AnchorOffset, line->FirstChar + line->CharCount);
        const TBox& box = *line->Box;
        const Integer left =
            box.OriginOnPage().x + box.Insets.left + LayoutToTwips(line->GetCharX(shape->AnchorOffset - line->FirstChar) * 16, &doc);
        const Integer baseline = box.LineTopOnPage(*line) + line->GetSpaceBefore() + LayoutToTwips(line->Ascent, &doc);
        const Integer pageIndex = box.Page->PageIndex;

        TShapeProps props;
        props.Assign(*shape->Props);
        props.WrapType = wtSquare;
        doc.ChangeShapeProps({shape}, {&props});
        ASSERT_NE(shape->AnchorField, nullptr) << "the picture floats";
        doc.PaginateAll();
        ASSERT_LT(pageIndex, doc.Pages.Count());
        EXPECT_GE(doc.Pages[pageIndex]->Shapes.IndexOf(shape), 0) << "on the page its character was on";
        EXPECT_NEAR(shape->PageRect.left, left, 20);
        EXPECT_NEAR(shape->PageRect.bottom, baseline, 20);
        EXPECT_EQ(shape->PageRect.right - shape->PageRect.left, 600);
        EXPECT_EQ(shape->PageRect.bottom - shape->PageRect.top, 400);
    }
}

}  // namespace
}  // namespace qrv::test
