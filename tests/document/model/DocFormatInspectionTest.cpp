// Which formats occur where, the selection of similarly formatted text, the
// search anchor and the selection preview; and the page-numbering and
// hyphenation operations beside them.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/formatting/RevealedFormatting.h"
#include "document/model/Section.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "tests/document/model/FormattingTestSupport.h"

using namespace qrv::test;

namespace {

using TPlaces = std::array<Integer, 4>;

// Flattens a range to start paragraph, start offset, end paragraph and end offset, so that whole
// lists of ranges can be compared with one EXPECT_EQ.
TPlaces PlacesOf(const TDocRange& r) { return {r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset}; }

// The ranges of a table's entry with the slot and value.
std::vector<TPlaces> EntryRanges(const TDoc& doc, Integer table, Integer slot, Integer value) {
    // Slots, Values and Fragments run in parallel: index i in each describes the same entry. If no
    // entry matches, the result is empty.
    const TRevealedFormatting& t = *doc.Revealed[table];
    std::vector<TPlaces> out;
    for (std::size_t i = 0; i < t.Slots.size(); ++i) {
        if (t.Slots[i] != slot || t.Values[i] != value) continue;
        const TCompoundFragment& f = *t.Fragments[i];
        for (Integer k = 0; k < f.GetCount(); ++k) out.push_back(PlacesOf(*f.GetItem(k)));
    }
    return out;
}

std::vector<TPlaces> SelectionRanges(const TDoc& doc) {
    std::vector<TPlaces> out;
    for (Integer k = 0; k < doc.Selection->GetCount(); ++k) out.push_back(PlacesOf(*doc.Selection->GetItem(k)));
    return out;
}

class Inspection : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Options.Internal.Flags;
        Options.Internal.Flags = 0;
        // Cleared both before and after a test, so that an answer left unused cannot reply to a
        // dialog of the next one.
        ClearModalAnswers();
    }
    void TearDown() override {
        Options.Internal.Flags = saved_;
        ClearModalAnswers();
    }
    Integer saved_ = 0;
};

TEST_F(Inspection, UniformTextGivesOneRangePerValueAndSpansParagraphs) {
    TFormattedDoc f({{T("plain "), A(csBold, 1), T("bold"), A(csBold, 0), T(" plain")},
                     {T("second paragraph "), A(csBold, 1), T("b")}});
    TPooledFragment all;
    // Offsets count characters, the paragraph end included: the second paragraph has 17 + 1
    // letters and spaces, so its end is the character from 18 to 19.
    all->SetSingleRange(0, 0, 1, 19);
    f.doc.CollectFormats(*all);
    EXPECT_EQ(EntryRanges(f.doc, 0, csBold, 1), (std::vector<TPlaces>{TPlaces{0, 6, 0, 10}, TPlaces{1, 17, 1, 19}}));
    // The second range runs from the end of "bold" across the paragraph boundary to the "b"; a
    // value that goes on into the next paragraph is not split there.
    EXPECT_EQ(EntryRanges(f.doc, 0, csBold, 0), (std::vector<TPlaces>{TPlaces{0, 0, 0, 6}, TPlaces{0, 10, 1, 17}}));
    EXPECT_EQ(EntryRanges(f.doc, 0, csSize, DefaultCharFormat[csSize]), (std::vector<TPlaces>{TPlaces{0, 0, 1, 19}}));
    EXPECT_EQ(EntryRanges(f.doc, 1, psAlignment, f.doc.Par(0)->Format[psAlignment]),
              (std::vector<TPlaces>{TPlaces{0, 0, 1, 19}}));
    // The same fragment again is not walked again.
    f.doc.Revealed[0]->Slots.clear();
    // With Slots emptied by hand, a second walk would become visible by filling them again.
    f.doc.CollectFormats(*all);
    EXPECT_TRUE(f.doc.Revealed[0]->Slots.empty());
}

TEST_F(Inspection, SpecialCharactersAreListedOneByOne) {
    TFormattedDoc f({{T("ab")}});
    TPar* par = f.doc.Par(0);
    // Content and Codes describe the same characters and have to be refilled in step: a tab is an
    // 8-byte tag in one and a single byte in the other. Both end up with five characters.
    par->Content.Clear();
    par->Codes.Clear();
    par->Content.AppendString("ab");
    par->Codes.AppendString("ab");
    for (int i = 0; i < 2; ++i) {
        AppendContentTag(par->Content, tcSpecialChar, ccTab);
        par->Codes.AppendByte(ccTab);
    }
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->Codes.AppendByte(ccParEnd);
    TPooledFragment all;
    all->SetSingleRange(0, 0, 0, 5);
    f.doc.CollectFormats(*all);
    // The two tabs are adjacent and equal, yet they stay separate ranges, 2 to 3 and 3 to 4, where
    // equal attribute values would merge.
    EXPECT_EQ(EntryRanges(f.doc, 2, ccTab, ccTab), (std::vector<TPlaces>{TPlaces{0, 2, 0, 3}, TPlaces{0, 3, 0, 4}}));
}

TEST_F(Inspection, SimilarFormattingSelectsEverySpanOfTheSelectionsFormat) {
    TFormattedDoc f({{T("one "), A(csBold, 1), T("two"), A(csBold, 0), T(" three")},
                     {A(csBold, 1), T("four"), A(csBold, 0), T(" five")}});
    f.doc.SetFlag(sfHeadless, false);
    f.Select(0, 4, 0, 7);
    f.doc.SelectionChanged();
    // The answer must be queued before the call that opens the dialog.
    QueueModalAnswer(1);
    // Emptied first, so that a text left by an earlier test cannot satisfy the check below.
    MessageDlgInfo.Text.clear();
    ASSERT_TRUE(f.doc.FindSimilarlyFormatted(true, false));
    // Bold "two" is the selection itself and "four" the match in the next paragraph; the count of
    // 2 in the message includes both.
    EXPECT_EQ(SelectionRanges(f.doc), (std::vector<TPlaces>{TPlaces{0, 4, 0, 7}, TPlaces{1, 0, 1, 4}}));
    EXPECT_EQ(MessageDlgInfo.Text, "2 similarly formatted fragment(s) found.");
}

TEST_F(Inspection, OneStyleAndOnlyParagraphsComparedFindsNothing) {
    TFormattedDoc f({{T("alpha beta")}});
    f.doc.SetFlag(sfHeadless, false);
    // Only the caret is placed here, with no range selected, so the search has to start from the
    // format at the caret.
    f.doc.Caret = TDocPosition{0, 2, 0, 0};
    f.doc.SelectionChanged();
    QueueModalAnswer(1);
    MessageDlgInfo.Text.clear();
    EXPECT_FALSE(f.doc.FindSimilarlyFormatted(false, true));
    EXPECT_EQ(MessageDlgInfo.Text,
              "The document contains no fragments formatted similarly to the current selection.");
}

TEST_F(Inspection, SearchAnchorAndSelectionPreview) {
    TFormattedDoc f({{T("some text here")}});
    f.doc.ResetSearchAnchor();
    f.doc.Caret = TDocPosition{0, 5, 0, 0};
    f.doc.EnsureSearchAnchor();
    EXPECT_EQ(f.doc.SearchAnchor->GetItem(0)->Start.Offset, 5);
    f.doc.Caret = TDocPosition{0, 9, 0, 0};
    f.doc.EnsureSearchAnchor();
    EXPECT_EQ(f.doc.SearchAnchor->GetItem(0)->Start.Offset, 5) << "an anchor stays until reset";

    f.Select(0, 0, 0, 4);
    f.doc.Caret = TDocPosition{0, 4, 0, 0};
    f.doc.BeginSelectionPreview(nullptr, Range(0, 5, 0, 9), false);
    f.doc.Caret = TDocPosition{0, 7, 0, 0};
    // Starts a second preview while the first is active and the caret has moved to 7. Saving again
    // here would make the cancel below restore 7 and the range 5 to 9 instead of 4 and 0 to 4.
    f.doc.BeginSelectionPreview(nullptr, Range(0, 10, 0, 14), true);
    EXPECT_TRUE(f.doc.PreviewActive);
    f.doc.CancelSelectionPreview();
    EXPECT_EQ(f.doc.Caret.Offset, 4) << "saved at the first preview only";
    EXPECT_EQ(SelectionRanges(f.doc), (std::vector<TPlaces>{TPlaces{0, 0, 0, 4}}));
    f.doc.BeginSelectionPreview(nullptr, Range(0, 5, 0, 9), false);
    f.doc.EndSelectionPreview();
    // Ending a preview keeps the previewed range as the selection, whereas cancelling brings the
    // old one back.
    EXPECT_EQ(SelectionRanges(f.doc), (std::vector<TPlaces>{TPlaces{0, 5, 0, 9}}));
    EXPECT_FALSE(f.doc.PreviewActive);
}

TEST(DocumentOperations, PageNumbersAndHyphenationUndoAndRedo) {
    TDoc doc(false);
    doc.UpdateSectionRanges();
    TSection& section = *doc.Sections[0];
    Byte roman = pnUpperRoman;
    Integer start = 5;
    // The arguments go in as addresses, the number format first and the start number second, so
    // the variables must outlive the call.
    doc.PerformOperation(otFormatPageNumbers, {&roman, &start});
    EXPECT_EQ(section.PageNumberFormat, pnUpperRoman);
    EXPECT_EQ(section.PageNumberStart, 5);
    doc.Undo(true);
    EXPECT_EQ(section.PageNumberFormat, pnDecimal);
    doc.Redo();
    EXPECT_EQ(section.PageNumberStart, 5);

    Integer options = 0, zone = 200, limit = 3;
    doc.PerformOperation(otChangeHyphOptions, {&options, &zone, &limit});
    EXPECT_EQ(doc.HyphenationOptions, 0);
    EXPECT_EQ(doc.HyphenationZone, 200);
    EXPECT_EQ(doc.HyphenationLimit, 3);
    doc.Undo(true);
    // Undo brings back the values a new document starts with: 1, 360 and 0.
    EXPECT_EQ(doc.HyphenationOptions, 1);
    EXPECT_EQ(doc.HyphenationZone, 360);
    EXPECT_EQ(doc.HyphenationLimit, 0);
    const Integer entries = doc.UndoHistory.Count();
    // These equal the settings in force after the undo, so the operation has nothing to change.
    options = 1, zone = 360, limit = 0;
    doc.PerformOperation(otChangeHyphOptions, {&options, &zone, &limit});
    EXPECT_EQ(doc.UndoHistory.Count(), entries) << "the same settings record nothing";
}

}  // namespace
