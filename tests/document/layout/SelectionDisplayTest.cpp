// What the view shows of the selection and its highlight layers: the areas
// repainted when the selection changes, visibility, the jump to the next
// selected part, occurrence capture and collapsible headings.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "shell/docwindow/DocForm.h"
#include "tests/document/layout/WindowDocFixture.h"

namespace {

class SelectionDisplayTest : public qrv::test::WindowDocFixture {
protected:
    void SetUp() override {
        WindowDocFixture::SetUp();
        doc_->Window->ClientSize = SIZE{500, 300};
    }
    TPar* AddPar(const std::string& text) {
        TPar* par = AcquirePar(doc_.get());
        par->Format = DefaultParFormat;
        for (char ch : text) {
            par->Content.AppendByte(static_cast<Byte>(ch));
            par->Codes.AppendByte(static_cast<Byte>(ch));
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        return AddStoryPar(par);
    }
    void Layout() {
        doc_->ResetPagination();
        doc_->PaginateAll();
        doc_->ArrangePages();
    }
    static TDocRange Range(Integer sp, Integer so, Integer ep, Integer eo) {
        TDocRange r;
        MakeDocRange(sp, so, ep, eo, r);
        return r;
    }
};

TEST_F(SelectionDisplayTest, ExtendingASelectionRepaintsOnlyTheDifference) {
    for (int i = 0; i < 4; ++i) AddPar("Some words in paragraph " + std::to_string(i));
    Layout();
    doc_->Select(2, 0, 2, 9, slNoUIUpdate);
    const Integer full = doc_->FullRepaints;
    doc_->RepaintSelectionChange(Range(2, 0, 2, 5));
    ASSERT_EQ(doc_->LastRepaintArea.GetCount(), 1);
    const TDocRange& r = *doc_->LastRepaintArea.GetItem(0);
    EXPECT_EQ(r.Start.Par, 2);
    EXPECT_EQ(r.Start.Offset, 5);
    EXPECT_EQ(r.End.Offset, 9);
    EXPECT_EQ(doc_->FullRepaints, full);
    // Nothing changed: nothing is repainted.
    doc_->LastRepaintArea.Clear();
    doc_->RepaintSelectionChange(Range(2, 0, 2, 9));
    EXPECT_TRUE(doc_->LastRepaintArea.IsEmpty());
}

TEST_F(SelectionDisplayTest, SelectionsInAndOutOfView) {
    for (int i = 0; i < 80; ++i) AddPar("Line " + std::to_string(i));
    Layout();
    doc_->ScrollToY(0);
    doc_->Deselect(slNoUIUpdate);
    EXPECT_TRUE(doc_->IsSelectionInView());
    EXPECT_TRUE(doc_->IsSelectionOutOfView());
    doc_->Select(1, 0, 1, 4, slNoUIUpdate);
    EXPECT_TRUE(doc_->IsSelectionInView());
    EXPECT_FALSE(doc_->IsSelectionOutOfView());
    doc_->Select(70, 0, 70, 4, slNoUIUpdate);
    EXPECT_FALSE(doc_->IsSelectionInView());
    EXPECT_TRUE(doc_->IsSelectionOutOfView());
}

// A preview of text out of view brings it to the middle of the window at
// its first step, the caret staying where it was; cancelling puts the view
// back. (The preview was painted where nobody saw it.)
TEST_F(SelectionDisplayTest, APreviewOutOfViewIsCentredAtItsFirstStep) {
    for (int i = 0; i < 80; ++i) AddPar("Line " + std::to_string(i));
    Layout();
    doc_->ScrollToY(0);
    doc_->SetCaretAt(1, 2, -1, 0);
    const POINT before = doc_->ScrollOrigin;
    const TDocRange previewed = Range(60, 0, 60, 4);
    doc_->BeginSelectionPreview(nullptr, previewed, false);
    EXPECT_FALSE(doc_->IsRangeVisible(previewed));
    doc_->StepSelectionPreview();
    EXPECT_EQ(doc_->PreviewStep, 2);
    ASSERT_TRUE(doc_->IsRangeVisible(previewed));
    // The previewed line stands about half-way down the window.
    TDocPosition at = previewed.Start;
    doc_->EnsurePosPaginated(at, false);
    const TLine& line = *doc_->Par(60)->Lines->First();
    POINT origin{line.Box->PixelInsets.left, line.Box->PixelInsets.top};
    line.Box->OffsetToRoot(origin);
    const Integer middle = origin.y + doc_->TwipsToPixelsY(line.Top) + line.GetPixelHeight() / 2 - doc_->ScrollOrigin.y;
    EXPECT_NEAR(middle, 150, 40);
    EXPECT_EQ(doc_->Caret.Par, 1);
    EXPECT_EQ(doc_->Caret.Offset, 2);
    // Later steps leave the one part where it is.
    const POINT centred = doc_->ScrollOrigin;
    for (int i = 0; i < 6; ++i) doc_->StepSelectionPreview();
    EXPECT_EQ(doc_->ScrollOrigin.y, centred.y);
    doc_->CancelSelectionPreview();
    EXPECT_EQ(doc_->ScrollOrigin.y, before.y);
    EXPECT_EQ(doc_->Caret.Par, 1);
}

TEST_F(SelectionDisplayTest, TheNextSelectedPartComesIntoViewAndTheCaretStays) {
    for (int i = 0; i < 80; ++i) AddPar("Line " + std::to_string(i));
    Layout();
    doc_->Select(1, 0, 1, 4, slNoUIUpdate);
    doc_->StoreSelectionBase();
    doc_->Select(60, 0, 60, 4, slNoUIUpdate | slAdd);
    ASSERT_EQ(doc_->Selection->GetCount(), 2);
    doc_->ScrollToY(0);
    const TDocPosition caret = doc_->Caret;
    doc_->ScrollToNextSelectedPart();
    EXPECT_TRUE(doc_->IsRangeVisible(Range(60, 0, 60, 4)));
    EXPECT_EQ(doc_->Caret.Par, caret.Par);
    EXPECT_EQ(doc_->Caret.Offset, caret.Offset);
    // From below every part, the topmost one (wrapping round).
    doc_->ScrollToY(doc_->DocumentExtent.cy);
    doc_->ScrollToNextSelectedPart();
    EXPECT_TRUE(doc_->IsRangeVisible(Range(1, 0, 1, 4)));
}

TEST_F(SelectionDisplayTest, OccurrencesNeedAShortWordlikeSelection) {
    AddPar("alpha beta alpha gamma Alpha alphabet");
    AddPar(std::string(1030, 'x'));
    AddPar("-- --");
    AddPar("a cat sat, the cat ran");
    Layout();
    struct Case {
        Integer par, from, to;
        Integer found;  // -1: nothing captured
    };
    const Case cases[] = {
        {0, 0, 5, 3},    // "alpha" three times as a whole word, any case
        {0, 6, 10, -1},  // "beta" only once: captured but not shown
        {1, 0, 1025, -1},
        {2, 0, 2, -1},   // no letter or digit
        {3, 2, 6, 2},    // "cat " ends with a blank: it need not end a word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        doc_->Select(c.par, c.from, c.par, c.to, slNoUIUpdate);
        doc_->CaptureWordForOccurrences();
        while (doc_->OccurrencesCounting()) doc_->FindOccurrencesFor(1000);
        if (c.found < 0) {
            EXPECT_FALSE(doc_->OccurrencesShown());
        } else {
            EXPECT_TRUE(doc_->OccurrencesShown());
            EXPECT_EQ(doc_->OccurrenceRanges.GetCount(), c.found);
        }
    }
}

TEST_F(SelectionDisplayTest, TheInstancesAreCountedAParagraphAtATimeAndNotWhileTheOptionIsOff) {
    AddPar("cat dog");
    AddPar("a cat");
    AddPar("no pets");
    AddPar("cat cat");
    Layout();
    doc_->Select(0, 0, 0, 3, slNoUIUpdate);
    doc_->CaptureWordForOccurrences();
    // No time to spare: one paragraph a call, nothing shown until the end.
    const Integer counts[] = {1, 2, 2};
    for (Integer expected : counts) {
        EXPECT_FALSE(doc_->FindOccurrencesFor(0));
        EXPECT_TRUE(doc_->OccurrencesCounting());
        EXPECT_FALSE(doc_->OccurrencesShown());
        EXPECT_EQ(doc_->OccurrenceRanges.GetCount(), expected);
    }
    EXPECT_TRUE(doc_->FindOccurrencesFor(0));
    EXPECT_FALSE(doc_->OccurrencesCounting());
    EXPECT_TRUE(doc_->OccurrencesShown());
    EXPECT_EQ(doc_->OccurrenceRanges.GetCount(), 4);
    EXPECT_FALSE(doc_->FindOccurrencesFor(1000)) << "a final count does not count again";

    // "Highlight instances of selected text" off: nothing is taken.
    const Integer flags = Options.Edit.Flags;
    Options.Edit.Flags |= efInstancesNotHighlighted;
    doc_->Select(3, 0, 3, 3, slNoUIUpdate);
    doc_->CaptureWordForOccurrences();
    EXPECT_FALSE(doc_->OccurrencesCounting());
    EXPECT_FALSE(doc_->OccurrencesShown());
    Options.Edit.Flags = flags;
}

TEST_F(SelectionDisplayTest, CollapsibleHeadings) {
    struct Case {
        Integer heading, next;
        bool collapsible;
    };
    const Case cases[] = {{0, 9, true}, {0, 0, false}, {1, 3, true}, {3, 1, false}, {9, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading << " then " << c.next);
        doc_->FreePages();
        while (doc_->ParCount() > 0) {
            ReleasePar(doc_->Par(0));
            doc_->Pars.Delete(0);
        }
        doc_->StoryCounts[stMain] = 0;
        AddPar("Heading")->Format[psOutlineLevel] = c.heading;
        AddPar("Body")->Format[psOutlineLevel] = c.next;
        EXPECT_EQ(doc_->HasCollapsibleBody(0), c.collapsible);
    }
}

}  // namespace
