/*
 * Runs a page's own operations on a small hand-built box tree and checks the tree afterwards. The
 * base fixture supplies the document and box pool, SetUp hangs the boxes under one page, and each
 * test changes boxes, shapes or page fields before calling the page. Checkpoints behave as a
 * stack: a restore goes back to the newest one and leaves it there, and a separate drop removes
 * it. The page's shape list and the document's selection hold plain pointers to shapes owned by
 * the tests, so those lists must let go of the shapes before they are destroyed.
 */
#include "tests/document/layout/BoxTreeFixture.h"

#include <functional>

#include "document/model/CompoundFragment.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"

namespace {

// A page with a header box, one section with a column and a text box.
class PageTest : public qrv::test::BoxTreeFixture {
protected:
    // Each rectangle is relative to the parent box. The text box at (0, 0) thus lies at (1440,
    // 1440) on the page: 1440 across from the column and 1440 down from the section.
    void SetUp() override {
        page = AddPage();
        header = Add(page, bfArea, {0, 720, 12240, 1000}, stHeadersFooters);
        page->HeaderBox = header;
        section = Add(page, bfSection, {0, 1440, 12240, 14400});
        column = Add(section, bfColumn, {1440, 0, 10800, 12960});
        text = Add(column, bfText, {0, 0, 9360, 400}, stMain);
    }

    // Lines, bottoms and used heights of the tree, box by box.
    struct TSnapshot {
        // Compared by address, so a restore passes only if the very same boxes are back in the
        // same order; equal copies would fail.
        std::vector<const TBox*> Boxes;
        // Three values per box, in the order of Boxes.
        std::vector<Integer> Values;
        bool operator==(const TSnapshot&) const = default;
    };
    TSnapshot Snapshot() const {
        TSnapshot s;
        // The lambda receives itself as an argument because it has no name to call itself by. A
        // box is recorded before its children, so a moved child changes the sequence too.
        auto walk = [&](auto& self, const TBox* box) -> void {
            s.Boxes.push_back(box);
            s.Values.insert(s.Values.end(), {box->Lines.Count(), box->Rect.bottom, box->UsedHeight});
            for (const TBox* child : box->Children) self(self, child);
        };
        walk(walk, page);
        return s;
    }

    TPage* page = nullptr;
    TBox *header, *section, *column, *text;
};

// Saves the page, changes everything a trial layout may touch, and expects the restore to bring
// back each part. A second trial on the same checkpoint shows that restoring does not use it up.
TEST_F(PageTest, RestoringACheckpointUndoesATrialLayout) {
    TLine* kept = Place(text, doc.Par(0), 0);
    text->UsedHeight = 200;
    page->NextFootnoteNumber = 3;
    page->PendingFootnotes->SetSingleRange(0, 0, 0, 1);
    TShape before(&doc);
    page->Shapes.Add(&before);
    page->SaveCheckpoint();
    const TSnapshot saved = Snapshot();

    // The trial: more lines, a grown box, a new text box, notes and shapes.
    TLine* tried = Place(text, doc.Par(0), 1);
    text->Rect.bottom = 800;
    text->UsedHeight = 600;
    TBox* added = Add(column, bfText, {0, 800, 9360, 1200}, stMain);
    TLine* inAdded = Place(added, doc.Par(0), 2);
    page->NextFootnoteNumber = 5;
    page->PendingFootnotes->SetSingleRange(0, 0, 0, 0);
    TShape during(&doc);
    page->Shapes.Add(&during);
    // Counted after the trial has taken its box, so the one extra box seen later can only come
    // from the restore.
    const Integer pooled = BoxPoolCount(bkBox);

    page->RestoreCheckpoint();
    EXPECT_EQ(Snapshot(), saved);
    EXPECT_EQ(kept->Box, text);
    EXPECT_EQ(tried->Box, nullptr);
    EXPECT_EQ(inAdded->Box, nullptr);
    EXPECT_EQ(BoxPoolCount(bkBox), pooled + 1) << "the box made during the trial is pooled";
    EXPECT_EQ(page->NextFootnoteNumber, 3);
    EXPECT_EQ(page->PendingFootnotes->GetItem(0)->End.Offset, 1);
    ASSERT_EQ(page->Shapes.Count(), 1);
    EXPECT_EQ(page->Shapes[0], &before);

    // A second restore after another trial gives the same tree.
    Place(text, doc.Par(0), 1);
    text->Rect.bottom = 900;
    page->RestoreCheckpoint();
    EXPECT_EQ(Snapshot(), saved);
    EXPECT_EQ(page->CheckpointCount(), 1);

    // Dropping removes the saved state only; the tree stays as the last restore left it.
    page->DropCheckpoint();
    EXPECT_EQ(page->CheckpointCount(), 0);
    EXPECT_EQ(Snapshot(), saved);
    // The shapes are locals that die before the fixture is torn down, so the page must not keep
    // their addresses.
    page->Shapes.Clear();
}

// Two checkpoints with one box added after each. The inner restore takes the column from three
// children to two, the outer one from two to one.
TEST_F(PageTest, CheckpointsNestAndKeepShapesOnRequest) {
    page->SaveCheckpoint();
    Add(column, bfText, {0, 400, 9360, 800}, stMain);
    page->SaveCheckpoint();
    Add(column, bfText, {0, 800, 9360, 900}, stMain);
    TShape shape(&doc);
    page->Shapes.Add(&shape);

    // Set around the inner restore only, so the outer restore, run without the flag, does remove
    // the shape.
    page->Flags |= bfKeepShapes;
    page->RestoreCheckpoint();
    page->Flags &= static_cast<Word>(~bfKeepShapes);
    EXPECT_EQ(column->Children.Count(), 2);
    EXPECT_EQ(page->Shapes.Count(), 1) << "kept while the page carries the keep-shapes flag";
    // The inner checkpoint has to go first, or the next restore would return to it again instead
    // of to the outer one.
    page->DropCheckpoint();

    page->RestoreCheckpoint();
    EXPECT_EQ(column->Children.Count(), 1);
    EXPECT_EQ(page->Shapes.Count(), 0);
    page->DropCheckpoint();
    EXPECT_EQ(page->CheckpointCount(), 0);
}

// The restore removes the footer box, so the page's pointer to it must become null, while the
// header box, older than the checkpoint, stays registered.
TEST_F(PageTest, ABoxMadeAfterTheCheckpointIsForgottenAsHeaderOrFooter) {
    page->SaveCheckpoint();
    TBox* footer = Add(page, bfArea | bfBottomAnchored, {0, 15000, 12240, 15500}, stHeadersFooters);
    page->FooterBox = footer;
    page->RestoreCheckpoint();
    EXPECT_EQ(page->FooterBox, nullptr);
    EXPECT_EQ(page->HeaderBox, header);
    page->DropCheckpoint();
}

TEST_F(PageTest, HeaderBottomAndFooterTop) {
    struct Case {
        const char* name;
        bool withHeader;
        Integer headerBottom;
        bool withFooter;
        Integer footerTop;
        Integer expectedHeaderBottom, expectedFooterTop;
    };
    // The footer result is a distance up from the page's bottom edge, and each result is at least
    // the 1440 margin. On this page 15840 high, a footer top of 13840 gives 2000, while 15000
    // gives 840 and so yields 1440.
    const Case cases[] = {
        {"no areas: the margins", false, 0, false, 0, 1440, 1440},
        {"areas within the margins", true, 1000, true, 15000, 1440, 1440},
        {"areas reaching into the text", true, 2000, true, 13840, 2000, 2000},
    };
    TBox* footer = Add(page, bfArea | bfBottomAnchored, {}, stHeadersFooters);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        header->Rect.bottom = c.headerBottom;
        footer->Rect.top = c.footerTop;
        page->HeaderBox = c.withHeader ? header : nullptr;
        page->FooterBox = c.withFooter ? footer : nullptr;
        EXPECT_EQ(page->GetHeaderBottom(), c.expectedHeaderBottom);
        EXPECT_EQ(page->GetFooterTop(), c.expectedFooterTop);
    }
}

// A shape with a box has its rectangle shifted by the offsets of that box and its parents, here
// 1440 across and 100 + 1440 down. Its box is then cleared, which marks the rectangle as page
// coordinates; the shape without a box is left alone.
TEST_F(PageTest, ShapesPlacedInBoxesGetPageCoordinates) {
    TShape inText(&doc);
    inText.Box = text;
    inText.PageRect = {10, 20, 110, 220};
    TShape onPage(&doc);
    onPage.PageRect = {10, 20, 110, 220};
    page->Shapes.Add(&inText);
    page->Shapes.Add(&onPage);
    text->Rect.top = 100;
    page->ResolveShapeRects();
    EXPECT_EQ(inText.PageRect, (RECT{10 + 1440, 20 + 100 + 1440, 110 + 1440, 220 + 100 + 1440}));
    EXPECT_EQ(inText.Box, nullptr);
    EXPECT_EQ(onPage.PageRect, (RECT{10, 20, 110, 220}));
    page->Shapes.Clear();
}

// Only the area whose object is the one being edited loses its children. The three calls go
// through no match, the footer and the header, so each also shows that the other area is
// untouched.
TEST_F(PageTest, TheEditedAreaIsEmptied) {
    TField headerObject(fkHeaderFooter, 0);
    TField footerObject(fkHeaderFooter, 0);
    TBox* footer = Add(page, bfArea | bfBottomAnchored, {0, 15000, 12240, 15500}, stHeadersFooters);
    Add(header, bfText, {0, 0, 12240, 200}, stHeadersFooters);
    Add(footer, bfText, {0, 0, 12240, 200}, stHeadersFooters);
    page->FooterBox = footer;
    page->HeaderObject = &headerObject;
    page->FooterObject = &footerObject;

    page->ClearEditedHeaderFooter();
    EXPECT_EQ(header->Children.Count(), 1) << "nothing is edited";
    doc.EditedHeaderFooter = &footerObject;
    page->ClearEditedHeaderFooter();
    EXPECT_EQ(header->Children.Count(), 1);
    EXPECT_TRUE(footer->Children.Empty());
    doc.EditedHeaderFooter = &headerObject;
    page->ClearEditedHeaderFooter();
    EXPECT_TRUE(header->Children.Empty());
    // The field is a local of this test, so the document must forget it before it goes out of
    // scope.
    doc.EditedHeaderFooter = nullptr;
}

// One selected shape anchored to a paragraph whose line starts 200 pixels
// into a text box at (96, 96) of a page placed at (30, 1000).
class AnchorMarkTest : public PageTest {
protected:
    // Pixel rectangles are also relative to the parent, so the text box's (96, 96) is the sum of
    // the section's 96 down and the column's 96 across.
    void SetUp() override {
        PageTest::SetUp();
        page->PixelRect = {30, 1000, 846, 2056};
        section->PixelRect = {0, 96, 816, 960};
        column->PixelRect = {96, 0, 720, 864};
        text->PixelRect = {0, 0, 624, 27};
        par = AddPar();
        line = Place(text, par, 0, 0);
        par->Lines = std::make_unique<TLineList>();
        par->Lines->Add(line);
        line->XOrigin = 200;
        line->ZoomKey = (doc.LayoutZoom << 16) | doc.ZoomPercent;  // the cached widths are current
        shape = std::make_unique<TShape>(&doc);
        shape->AnchorPar = par;
        // Far from the line, 600 pixels across and down, so that the mark does not meet the shape
        // unless a test moves it.
        shape->PageRect = {9000, 9000, 10000, 10000};
        page->Shapes.Add(shape.get());
        doc.SelectedShapes.Add(shape.get());
    }
    // The document and page are emptied of the shape while it still exists, and the hand-filled
    // line list is cleared before the base fixture takes the tree apart.
    void TearDown() override {
        doc.SelectedShapes.Clear();
        page->Shapes.Clear();
        par->Lines->Clear();
        PageTest::TearDown();
    }
    TPar* par = nullptr;
    TLine* line = nullptr;
    std::unique_ptr<TShape> shape;
};

// The mark is 14 pixels wide and 15 high. In integers 14 * 8 / 3 is 37, so its left edge is 200 -
// 37 + 96 = 259.
TEST_F(AnchorMarkTest, TheMarkStandsLeftOfTheAnchoringLine) {
    ASSERT_TRUE(page->GetAnchorMarkRect());
    // 200 - 14 * 8 / 3 + 96 across, 0 + 96 down, on the page at (30, 1000).
    EXPECT_EQ(doc.AnchorMarkRect, (RECT{30 + 259, 1000 + 96, 30 + 273, 1000 + 111}));

    // Beside a shape it would cover it moves to the shape's left.
    shape->PageRect = {3750, 1350, 6000, 3000};  // pixels 250, 90, 400, 200
    // The usual place, 259 to 273 across and 96 to 111 down, now lies inside the shape, so the
    // mark goes two widths, 28 pixels, left of the shape's edge.
    ASSERT_TRUE(page->GetAnchorMarkRect());
    EXPECT_EQ(doc.AnchorMarkRect.left, 30 + 250 - 28);

    // Never beyond a third of its width from the page's left edge.
    column->PixelRect.left = 0;
    line->XOrigin = 0;
    // The line now starts at 0, which would put the mark at -37; it is held at 14 / 3 = 4 instead.
    ASSERT_TRUE(page->GetAnchorMarkRect());
    EXPECT_EQ(doc.AnchorMarkRect.left, 30 + 4);
}

TEST_F(AnchorMarkTest, NoMarkUnlessAllSelectedShapesShareTheAnchorOnThisPage) {
    TShape other(&doc);
    other.AnchorPar = doc.Par(0);
    TField header(fkHeaderFooter, 0);
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Each case breaks one condition. The shape on another page is selected and shares the anchor,
    // but is left out of this page's list.
    const Case cases[] = {
        {"nothing selected", [&] { doc.SelectedShapes.Clear(); }},
        {"another anchor", [&] {
             doc.SelectedShapes.Add(&other);
             page->Shapes.Add(&other);
         }},
        {"a shape on another page", [&] {
             other.AnchorPar = par;
             doc.SelectedShapes.Add(&other);
         }},
        {"a header edited on another page", [&] {
             doc.EditedHeaderFooter = &header;
             doc.EditedHeaderFooterPage = 1;
         }},
        {"the line is not placed", [&] { line->Box = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Emptied first, so that a rectangle left from an earlier call cannot pass for one set by
        // the failing call.
        doc.AnchorMarkRect = RECT{};
        EXPECT_FALSE(page->GetAnchorMarkRect());
        EXPECT_EQ(doc.AnchorMarkRect, RECT{});
        // Back to the one selected shape.
        doc.SelectedShapes.Clear();
        doc.SelectedShapes.Add(shape.get());
        page->Shapes.Remove(&other);
        other.AnchorPar = doc.Par(0);
        doc.EditedHeaderFooter = nullptr;
        line->Box = text;
    }
    // With every change undone the mark is back, so each failure above came from its own case and
    // not from leftovers.
    EXPECT_TRUE(page->GetAnchorMarkRect());
}

}  // namespace
