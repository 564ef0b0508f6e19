/*
 * Covers a shape's properties: the sorted id and value pairs with their defaults, the wrap
 * polygon, copying and comparing, the RTF form, and the switch between inline and floating.
 * SetProp drops most values that equal the default and GetProp supplies the default for a missing
 * pair, so a reader gets the same value either way. SaveToRtf writes the pairs that have a name,
 * and LoadFromRtf rebuilds the set from such text. SetFloating compares the current WrapType with
 * the new one and adapts pairs, scale and rectangle, so the new WrapType is stored after the call
 * and not before it.
 */
#include "document/model/shapes/ShapeProps.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "tests/document/model/ShapeTestSupport.h"

using qrv::test::SetPolygon;

namespace {

using TPairs = std::vector<std::pair<Integer, Integer>>;

// Reads the pairs by index, so a comparison checks their order as well as their content.
TPairs PairsOf(const TShapeProps& props) {
    TPairs pairs;
    for (Integer k = 0; k < props.PairCount(); ++k) pairs.emplace_back(props.PairId(k), props.PairValue(k));
    return pairs;
}

// The polygon is a byte buffer of 4-byte integers, x and y in turn, hence the division of its size
// by 4.
std::vector<Integer> VerticesOf(const TShapeProps& props) {
    const auto* data = reinterpret_cast<const Integer*>(props.Polygon.Data());
    return std::vector<Integer>(data, data + props.Polygon.Size() / 4);
}

}  // namespace

// A value equal to the default is not stored: 2 for spPosRelH is dropped, 1 is kept. The two
// exceptions are spLayoutInCell at 1 and spLockAspectRatio at 0, which are stored all the same.
// For an id without a default, such as 4000, UndefinedAttr plays that part.
TEST(ShapePropsTest, SetPropDropsDefaultsExceptTheTwoKeptOnes) {
    struct TCase {
        Integer id;
        Integer value;
        bool stored;
    };
    const TCase cases[] = {
        {spPosRelH, 2, false},     {spPosRelH, 1, true},          {spLayoutInCell, 1, true},
        {spLockAspectRatio, 0, true}, {spFillColor, 0xFFFFFF, false}, {spFillColor, 0, true},
        {spWrapDistLeft, 114305, false}, {4000, 7, true},          {4000, UndefinedAttr, false},
        {spShapeType, 75, true},
    };
    for (const TCase& c : cases) {
        TShapeProps props;
        props.SetProp(c.id, c.value);
        EXPECT_EQ(props.HasProp(c.id), c.stored) << c.id << " = " << c.value;
        // This holds for dropped values too, since what was dropped is just what GetProp falls
        // back to.
        EXPECT_EQ(props.GetProp(c.id), c.value) << c.id;
    }
}

// Ids go in unsorted and come out by rising id. Of the five, 260 and 914 are removed again and 385
// is replaced, which leaves 1, 385 and 4000. Later 2 is put in between 1 and 385, and removing 77,
// which was never set, changes nothing.
TEST(ShapePropsTest, PairsStaySortedAndUnique) {
    TShapeProps props;
    for (Integer id : {914, 1, 4000, 385, 260}) props.SetProp(id, 5);
    props.SetProp(385, 9);  // replaces
    props.SetProp(260, UndefinedAttr);  // removes
    props.SetProp(914, 2);  // the default removes too
    EXPECT_EQ(PairsOf(props), (TPairs{{1, 5}, {385, 9}, {4000, 5}}));
    props.SetProp(2, 3);
    props.RemoveProp(4000);
    props.RemoveProp(77);
    EXPECT_EQ(PairsOf(props), (TPairs{{1, 5}, {2, 3}, {385, 9}}));
}

// Ids without a default give UndefinedAttr. The shape type is one of them, so it can be read only
// when a pair for it is stored.
TEST(ShapePropsTest, GetPropFallsBackToTheDefault) {
    TShapeProps props;
    EXPECT_EQ(props.GetProp(spFillColor), 0xFFFFFF);
    EXPECT_EQ(props.GetProp(spPosRelV), 2);
    EXPECT_EQ(props.GetProp(4242), UndefinedAttr);
    EXPECT_EQ(props.GetProp(spShapeType), UndefinedAttr);
    props.SetProp(spFillColor, 0x123456);
    EXPECT_EQ(props.GetProp(spFillColor), 0x123456);
}

// Three vertices are six coordinates, so four coordinates are too few. The default square is
// compared as a whole: changing its last coordinate from 0 to 1, or adding a fifth vertex, makes
// the polygon the shape's own.
TEST(ShapePropsTest, HasWrapPolygonNeedsThreeVerticesOtherThanTheDefault) {
    // The default is 8 integers, which are four vertices of x and y.
    const std::vector<Integer> defaultPolygon(DefaultWrapPolygon, DefaultWrapPolygon + 8);
    const struct {
        std::vector<Integer> polygon;
        bool expected;
    } cases[] = {
        {{}, false},
        {{0, 0, 100, 100}, false},
        {{0, 0, 100, 100, 0, 100}, true},
        {defaultPolygon, false},
        {{21600, 0, 21600, 21600, 0, 21600, 0, 1}, true},
        {{21600, 0, 21600, 21600, 0, 21600, 0, 0, 5, 5}, true},
    };
    for (const auto& c : cases) {
        TShapeProps props;
        SetPolygon(props, c.polygon);
        EXPECT_EQ(props.HasWrapPolygon(), c.expected) << c.polygon.size() << " coordinates";
    }
}

TEST(ShapePropsTest, WrapVerticesAreTheStoredOnesOrTheDefaultSquare) {
    TShapeProps props;
    const std::vector<POINT> square = props.GetWrapVertices();
    // Stops the test here on a wrong count, because the checks below index up to vertex 3.
    ASSERT_EQ(square.size(), 4u);
    EXPECT_EQ(square[0].x, 21600);
    EXPECT_EQ(square[0].y, 0);
    EXPECT_EQ(square[3].x, 0);
    EXPECT_EQ(square[3].y, 0);
    // The square stored as it stands is no polygon of the shape's own.
    props.SetWrapVertices(square);
    // The buffer does hold the square now, so HasWrapPolygon must judge by content and not by
    // whether anything is stored.
    EXPECT_EQ(props.Polygon.Size(), DefaultWrapPolygonSize);
    EXPECT_FALSE(props.HasWrapPolygon());
    // One vertex lies outside the range 0 to 21600 of the default square; -300 and 21900 must come
    // back unclipped.
    const std::vector<POINT> triangle{{0, 0}, {21600, 10800}, {-300, 21900}};
    props.SetWrapVertices(triangle);
    EXPECT_TRUE(props.HasWrapPolygon());
    const std::vector<POINT> back = props.GetWrapVertices();
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].x, triangle[i].x) << i;
        EXPECT_EQ(back[i].y, triangle[i].y) << i;
    }
}

// Assign and SameAs must cover the same fields, or a copy could differ from its source without
// being noticed. ShapeId is left out of both: the copy keeps 0 where the source has 12, and still
// counts as the same.
TEST(ShapePropsTest, AssignCopiesWhatSameAsCompares) {
    TShapeProps source;
    qrv::InitNewShapeProps(source);
    source.SetProp(spFillColor, 255);
    source.Width = 3000;
    source.Height = 1500;
    source.WrapType = wtTight;
    SetPolygon(source, {0, 0, 100, 0, 100, 100});
    source.ShapeId = 12;
    TShapeProps copy;
    copy.Assign(source);
    EXPECT_TRUE(copy.SameAs(source));
    EXPECT_EQ(copy.ShapeId, 0u);

    // Each entry changes one thing, so a field that SameAs overlooks is reported by its name.
    // Index 5 of the polygon is the y of its third vertex, which goes from 100 to 99 with the
    // length unchanged.
    const std::vector<std::pair<const char*, std::function<void(TShapeProps&)>>> changes = {
        {"Width", [](TShapeProps& p) { ++p.Width; }},
        {"Height", [](TShapeProps& p) { ++p.Height; }},
        {"ScaleX", [](TShapeProps& p) { ++p.ScaleX; }},
        {"ScaleY", [](TShapeProps& p) { ++p.ScaleY; }},
        {"ZoomToFit", [](TShapeProps& p) { p.ZoomToFit = true; }},
        {"FitPercent", [](TShapeProps& p) { ++p.FitPercent; }},
        {"WrapType", [](TShapeProps& p) { p.WrapType = wtSquare; }},
        {"WrapSide", [](TShapeProps& p) { p.WrapSide = wsLeft; }},
        {"polygon content", [](TShapeProps& p) { reinterpret_cast<Integer*>(p.Polygon.Data())[5] = 99; }},
        {"polygon length", [](TShapeProps& p) { p.Polygon.AppendInteger(0); }},
        {"ZOrder", [](TShapeProps& p) { ++p.ZOrder; }},
        {"PositionRect", [](TShapeProps& p) { p.PositionRect.bottom = 4; }},
        {"pair value", [](TShapeProps& p) { p.SetProp(spFillColor, 254); }},
        {"pair count", [](TShapeProps& p) { p.SetProp(4000, 1); }},
    };
    for (const auto& [name, change] : changes) {
        TShapeProps other;
        other.Assign(source);
        change(other);
        EXPECT_FALSE(other.SameAs(source)) << name;
        // Assigning again has to wipe out the change, which includes dropping an added pair and
        // cutting a lengthened polygon back.
        other.Assign(source);
        EXPECT_TRUE(other.SameAs(source)) << name;
    }
    TShapeProps withId;
    withId.Assign(source);
    withId.ShapeId = 99;
    EXPECT_TRUE(withId.SameAs(source));
}

// Pairs are written by rising id, not in the order they were set: spPosH is set before
// spWrapDistTop but comes after it in the text.
TEST(ShapePropsTest, SaveToRtfWritesTheNamedPairsInOrder) {
    TShape shape(nullptr);
    // The old content must be gone afterwards, as SaveToRtf replaces the string and does not
    // append to it.
    AnsiString text = "old";
    shape.Props->SaveToRtf(text);
    EXPECT_EQ(text, "{\\sp{\\sn shapeType}{\\sv 75}}");

    shape.Props->SetProp(spPosH, 2);
    shape.Props->SetProp(4000, 3);  // unnamed: carried, not written
    shape.Props->SetProp(spWrapDistTop, -635);
    shape.Props->SaveToRtf(text);
    EXPECT_EQ(text,
              "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn dyWrapDistTop}{\\sv -635}}"
              "{\\sp{\\sn posh}{\\sv 2}}");
}

// The text alone must be enough to rebuild the properties, negative values included.
TEST(ShapePropsTest, LoadFromRtfReadsWhatSaveToRtfWrote) {
    TShapeProps source;
    qrv::InitNewShapeProps(source);
    for (auto [id, value] : TPairs{{spFillColor, 0x00FF00}, {spPosRelH, 1}, {spLayoutInCell, 1},
                                   {spHorizRule, 1}, {spWrapDistRight, -1}, {spPctHR, 1000}})
        source.SetProp(id, value);
    AnsiString text;
    source.SaveToRtf(text);

    TShapeProps loaded;
    // Leftovers that the text does not mention: loading has to start from fresh properties, or the
    // width 77 and the pair 4000 would make SameAs fail.
    loaded.Width = 77;
    loaded.SetProp(4000, 1);
    loaded.LoadFromRtf(text);
    EXPECT_TRUE(loaded.SameAs(source)) << text;
}

// A group that cannot be read is skipped as a whole, and the rest still counts. Numbers must fit
// 32 bits and be complete: 2147483647 is taken, while 2147483648 and 12abc are not. Names match in
// either case. A value whose own group is not closed is dropped, but a missing outer brace does no
// harm, and surplus closing braces are passed over. A group without a name does not borrow the one
// before it, so posh stays 1 when a bare value 2 follows.
TEST(ShapePropsTest, LoadFromRtfSkipsGroupsItCannotRead) {
    // What is left when nothing could be read: the shape type 75 under id 1.
    const TPairs fresh{{1, 75}};
    const struct {
        const char* text;
        TPairs expected;
    } cases[] = {
        {"", fresh},
        {"{\\sp{\\sn fillColor}}", fresh},
        {"{\\sp{\\sn fillColor}{\\sv}}", fresh},
        {"{\\sp{\\sn fillColor}{\\sv }}", fresh},
        {"{\\sp{\\sn fillColor}{\\sv 99999999999}}", fresh},
        {"{\\sp{\\sn fillColor}{\\sv 2147483648}}", fresh},
        {"{\\sp{\\sn fillColor}{\\sv 2147483647}}", {{1, 75}, {385, 2147483647}}},
        {"{\\sp{\\sn fillColor}{\\sv -2147483647}}", {{1, 75}, {385, -2147483647}}},
        {"{\\sp{\\sn fillColor}{\\sv 12abc}}", fresh},
        {"{\\sp{\\sn fillColor}{\\sv --1}}", fresh},
        {"{\\sp{\\sn noSuchName}{\\sv 5}}", fresh},
        {"{\\sp{\\sv 5}}", fresh},
        {"{\\sp{\\sn shapeType}{\\sv 202}}", {{1, 202}}},
        {"{\\sp{\\sn FILLCOLOR}{\\sv 255}}", {{1, 75}, {385, 255}}},
        {"{\\sp{\\sn posh}{\\sv 3", fresh},
        {"{\\sp{\\sn posh}{\\sv 3}", {{1, 75}, {911, 3}}},
        {"{\\sp{\\sn posh}{\\sv 3}}}}}{\\sp{\\sn posv}{\\sv 1}}", {{1, 75}, {911, 3}, {913, 1}}},
        {"{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 0102}}}", fresh},
        {"{\\*\\sp{\\sn posh}\r\n{\\sv 1}}", {{1, 75}, {911, 1}}},
        {"{\\sp{\\sn posh}{\\sv 1}}{\\sp{\\sv 2}}", {{1, 75}, {911, 1}}},
        {"\\", fresh},
    };
    for (const auto& c : cases) {
        TShapeProps props;
        props.LoadFromRtf(c.text);
        EXPECT_EQ(PairsOf(props), c.expected) << c.text;
    }
}

// Vertices that cannot be read are left out one by one: a missing y, a letter for x, a number too
// large and the unclosed last one. The vertex 10,20 after them is still read, which leaves three.
// They go to Polygon and do not become a pair.
TEST(ShapePropsTest, LoadFromRtfReadsWrapPolygonVertices) {
    TShapeProps props;
    props.LoadFromRtf(
        "{\\sp{\\sn pWrapPolygonVertices}{\\sv 8;6;(0,0);(21600,-5);(1,);(x,2);(3,99999999999);(10,20);(4,4"
        "}}");
    EXPECT_EQ(VerticesOf(props), (std::vector<Integer>{0, 0, 21600, -5, 10, 20}));
    EXPECT_FALSE(props.HasProp(spWrapPolygonVertices));
}

namespace {

// A floating shape in a paragraph of the given alignment.
struct TFloatingFixture {
    explicit TFloatingFixture(Integer alignment) {
        doc.Par(0)->Format[psAlignment] = alignment;
        // SetFloating reads the alignment from the anchor paragraph, so the shape needs one.
        shape.AnchorPar = doc.Par(0);
        props.Width = 2000;
        props.Height = 1000;
    }
    // The order of these members matters: the shape is built from the document, and props refers
    // into the shape. No window is needed, as nothing here is undone through the document.
    TDoc doc{true};
    TShape shape{&doc};
    TShapeProps& props = *shape.Props;
};

}  // namespace

// Going inline, the named pairs for position and fill are dropped, while the aspect lock, id 120,
// and the unnamed pair 4000 stay.
TEST(ShapePropsTest, SetFloatingToInlineKeepsUnnamedPairsAndTheAspectLock) {
    TFloatingFixture f(0);
    f.props.WrapType = wtSquare;
    // The rectangle is 1000 wide and 1500 high. Against the shape's own 2000 by 1000 that gives
    // scales of 50 and 150 percent, and the rectangle is then cleared.
    f.props.PositionRect = RECT{100, 200, 1100, 1700};
    for (auto [id, value] : TPairs{{spLockAspectRatio, 1}, {spPosH, 2}, {spFillColor, 5}, {4000, 9}})
        f.props.SetProp(id, value);
    f.props.SetFloating(f.shape, wtInline);
    EXPECT_EQ(PairsOf(f.props), (TPairs{{120, 1}, {4000, 9}}));
    EXPECT_EQ(f.props.ScaleX, 50);
    EXPECT_EQ(f.props.ScaleY, 150);
    EXPECT_EQ(f.props.PositionRect.left, 0);
    EXPECT_EQ(f.props.PositionRect.bottom, 0);
}

// Paragraph alignments 1 and 2 become the horizontal positions 2 and 3. Alignments 0 and 3 give 0,
// which is the default, so no pair is stored for them.
TEST(ShapePropsTest, SetFloatingFromInlineTakesTheParagraphAlignment) {
    const struct {
        Integer alignment;
        Integer posh;
    } cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 0}};
    for (const auto& c : cases) {
        TFloatingFixture f(c.alignment);
        // With ZoomToFit on, FitPercent decides and these scales do not: the height becomes 1000 *
        // 50 % = 500, and not the 2000 that a ScaleY of 200 would give.
        f.props.ScaleX = 50;
        f.props.ScaleY = 200;
        f.props.ZoomToFit = true;
        f.props.FitPercent = 50;
        // An old vertical position that must not survive the switch to floating.
        f.props.SetProp(spPosV, 3);
        f.props.SetFloating(f.shape, wtSquare);
        EXPECT_EQ(f.props.PairId(0), spShapeType);
        EXPECT_EQ(f.props.PairValue(0), PictureFrameShapeType);
        EXPECT_EQ(f.props.GetProp(spPosH), c.posh) << c.alignment;
        EXPECT_EQ(f.props.HasProp(spPosH), c.posh != 0);
        EXPECT_FALSE(f.props.HasProp(spPosV));
        EXPECT_FALSE(f.props.HasProp(spPosRelH));
        EXPECT_FALSE(f.props.HasProp(spPosRelV));
        EXPECT_TRUE(f.props.HasProp(spLayoutInCell));
        EXPECT_FALSE(f.props.ZoomToFit);
        // The displayed size at the zoom-to-fit scale, standing on the
        // baseline.
        EXPECT_EQ(f.props.PositionRect.right - f.props.PositionRect.left, 1000);
        EXPECT_EQ(f.props.PositionRect.bottom - f.props.PositionRect.top, 500);
        // The baseline is at 0 and y grows downwards, so the rectangle runs from -500 to 0.
        EXPECT_EQ(f.props.PositionRect.bottom, 0);
    }
}

TEST(ShapePropsTest, SetFloatingKeepsAStoredAlignmentAndIgnoresNonChanges) {
    TFloatingFixture f(1);
    // The centre-like alignment 1 of the paragraph would give 2; the stored 3 must win over it.
    f.props.SetProp(spPosH, 3);
    f.props.SetFloating(f.shape, wtInline);
    EXPECT_EQ(f.props.GetProp(spPosH), 3) << "inline to inline changes nothing";
    f.props.SetFloating(f.shape, wtTight);
    EXPECT_EQ(f.props.GetProp(spPosH), 3);
    // Stored by hand, as a caller does after SetFloating; the next call then goes from one
    // floating type to another and has nothing to convert.
    f.props.WrapType = wtTight;
    const RECT before = f.props.PositionRect;
    f.props.SetFloating(f.shape, wtThrough);
    EXPECT_EQ(f.props.PositionRect.top, before.top) << "floating to floating changes nothing";
}

// A drawing shape stays one floating and inline: its type, fill and line
// stay, other named pairs go as for pictures.
TEST(ShapePropsTest, SetFloatingKeepsADrawingShapesTypeFillAndLine) {
    TFloatingFixture f(0);
    for (auto [id, value] : TPairs{{spShapeType, EllipseShapeType}, {spFillColor, 5}, {spLineColor, 7}, {spPosH, 2}})
        f.props.SetProp(id, value);
    f.props.SetFloating(f.shape, wtSquare);
    // Without this the way back would look like inline to inline, and SetFloating would change
    // nothing.
    f.props.WrapType = wtSquare;
    EXPECT_EQ(f.props.GetProp(spShapeType), EllipseShapeType);
    f.props.SetFloating(f.shape, wtInline);
    // The fill is kept here because the shape is an ellipse; for a picture the same pair is
    // dropped. The position goes in both cases.
    EXPECT_EQ(PairsOf(f.props), (TPairs{{spShapeType, EllipseShapeType}, {spFillColor, 5}, {spLineColor, 7}}));
}

TEST(ShapePropsTest, FloatingAndBackTakesTheScaleFromTheRectangle) {
    TFloatingFixture f(0);
    // A width this small makes the rounding visible: 7 * 50 % = 3.5 becomes 4, and 4 of 7 is 57
    // percent. The height of 1000 at 100 percent comes back exactly.
    f.props.Width = 7;
    f.props.ScaleX = 50;
    f.props.ScaleY = 100;
    f.props.SetFloating(f.shape, wtSquare);
    f.props.WrapType = wtSquare;
    f.props.SetFloating(f.shape, wtInline);
    // 7 twips at 50 % round to a rectangle 4 twips wide, which is 57 %.
    EXPECT_EQ(f.props.ScaleX, 57);
    EXPECT_EQ(f.props.ScaleY, 100);
}
