/*
 * Exercises paragraphs as pooled objects: what recycling clears, how lines pass between a
 * paragraph, a saved state and the line pool, how spelling results depend on a generation number,
 * and how the text of a list label is read. Both pools hand out the last released object first, so
 * a test recognises a released paragraph or line by acquiring again and comparing pointers. The
 * pools outlive a single test, so a paragraph can arrive with leftovers such as an empty line list
 * or an old format, and a test that depends on the format sets it itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/styles/FormatUtils.h"

namespace {

std::string Bytes(const TMemory& m) {
    // The size is passed along because tags in a stream can hold zero bytes, which would cut a C
    // string short.
    return std::string(reinterpret_cast<const char*>(m.Data()), static_cast<std::size_t>(m.Size()));
}

// "ab" bold "c" and a paragraph end, with its code array.
void FillText(TPar& par) {
    par.Content.AppendString("ab");
    AppendContentTag(par.Content, csBold, 1);
    par.Content.AppendString("c");
    AppendContentTag(par.Content, tcSpecialChar, ccParEnd);
    // The code array has one byte per character and no attribute tags: 4 bytes here, against 19 in
    // the stream, where each of the two tags takes 8.
    par.Codes.AppendString("abc");
    par.Codes.AppendByte(ccParEnd);
}

void AddLines(TPar& par, int count) {
    // A recycled paragraph may still own an emptied list, which is then used again.
    if (!par.Lines) par.Lines = std::make_unique<TLineList>();
    for (int i = 0; i < count; ++i) par.Lines->Add(AcquireLine(&par));
}

// An owner to be compared by address only. No TDoc lives there, so code run with this owner must
// not dereference it; tests that need a working document create one.
TDoc* const SomeDoc = reinterpret_cast<TDoc*>(0x1000);

TEST(ParPoolTest, RecycledParagraphKeepsNothingOfItsLastUseButItsFormat) {
    TPar* par = AcquirePar(SomeDoc);
    EXPECT_EQ(par->Owner, SomeDoc);
    FillText(*par);
    par->UnicodeText = std::make_unique<TMemory>();
    par->UnicodeText->AppendWideString(u"abc");
    AddLines(*par, 3);
    // From here on each field gets a value other than its cleared one, so that a reset forgotten
    // in the release shows up below.
    par->Flags = pfLinesValid | pfNormalized | pfUnicodeValid | pfHasAnchors;
    par->Format[psLeftIndent] = 360;
    par->ChangeWord = 7;
    par->ListLevelInUse = 2;
    par->ListNumber = 5;
    par->TableRowValue = 9;
    par->SpaceBefore = 120;
    par->AddCheckedSpan(3, 0, 3);
    par->AddSpellMark(3, 0, 2, 255);
    par->LabelPar = AcquirePar(SomeDoc);
    par->LabelPar->Flags = pfLabelPar;
    // The label and its owner point at each other; the release has to break both links.
    par->LabelPar->LabelOwner = par;
    par->LabelPar->Content.AppendString("1.");
    par->AnchoredObjects = std::make_unique<TList<TShape>>();
    par->Words = std::make_unique<TStringList>();
    par->Words->Add("abc");

    // Kept now, because the release clears the owner's pointer to its label.
    TPar* label = par->LabelPar;
    ReleasePar(par);
    // Acquired with another owner than before, so the check of Owner shows that it comes from this
    // call.
    TPar* again = AcquirePar(nullptr);
    ASSERT_EQ(again, par) << "the most recently released paragraph comes first";
    EXPECT_EQ(again->Owner, nullptr);
    EXPECT_EQ(again->Content.Size(), 0);
    EXPECT_EQ(again->Codes.Size(), 0);
    // The text copy, the line list and the word list are emptied but kept for the next use, while
    // the anchored objects are dropped altogether.
    EXPECT_EQ(again->UnicodeText->Size(), 0);
    EXPECT_EQ(again->GetLineCount(), 0);
    EXPECT_EQ(again->Flags, 0);
    EXPECT_EQ(again->ChangeWord, 0);
    EXPECT_EQ(again->ListLevelInUse, 0);
    EXPECT_EQ(again->ListNumber, 0);
    EXPECT_EQ(again->TableRowValue, 0);
    EXPECT_EQ(again->SpaceBefore, 0);
    EXPECT_EQ(again->SpellGeneration, 0u);
    EXPECT_EQ(again->CheckedStart, 0);
    EXPECT_EQ(again->CheckedEnd, 0);
    EXPECT_EQ(again->MarkCount, 0);
    EXPECT_EQ(again->HasOrdinaryMarks, 0);
    EXPECT_EQ(again->LabelPar, nullptr);
    EXPECT_EQ(again->AnchoredObjects, nullptr);
    EXPECT_EQ(again->Words->Count(), 0);
    // The format is the one thing that survives, so whoever acquires a paragraph must assign it
    // before relying on it.
    EXPECT_EQ(again->Format[psLeftIndent], 360) << "the caller sets the format";

    // The label went back to the pool with its owner, just as clean.
    TPar* next = AcquirePar(SomeDoc);
    // The owner came out first and the label second, which means the label was released before its
    // owner.
    ASSERT_EQ(next, label);
    EXPECT_EQ(next->Content.Size(), 0);
    EXPECT_EQ(next->Flags, 0);
    EXPECT_EQ(next->LabelOwner, nullptr);
}

TEST(ParPoolTest, ReleasedLinesGoBackToTheLinePool) {
    TPar* par = AcquirePar(SomeDoc);
    AddLines(*par, 1);
    TLine* line = par->Lines->First();
    ReleasePar(par);
    EXPECT_EQ(AcquireLine(par), line);
}

TEST(ParPoolTest, PoolHandsOutLastReleasedFirst) {
    std::vector<TPar*> pars;
    for (int i = 0; i < 3; ++i) pars.push_back(AcquirePar(SomeDoc));
    EXPECT_NE(pars[0], pars[1]);
    for (TPar* p : pars) ReleasePar(p);
    // Released as 0, 1, 2, so they come back as 2, 1, 0.
    for (int i = 2; i >= 0; --i) EXPECT_EQ(AcquirePar(SomeDoc), pars[static_cast<std::size_t>(i)]);
}

TEST(ParLinesTest, ResetLinesDropsLinesAndInvalidatesLayoutAndNormalForm) {
    TPar* par = AcquirePar(SomeDoc);
    par->Flags = pfLinesValid | pfNormalized | pfUnicodeValid | pfLabelPar;
    // A pooled paragraph may keep the empty line list of an earlier use.
    const bool hadList = par->Lines != nullptr;
    par->ResetLines();
    EXPECT_EQ(par->Lines != nullptr, hadList) << "no list is made for a paragraph that had none";
    EXPECT_EQ(par->GetLineCount(), 0);
    // Exactly the line and normal form flags fall; the UTF-16 copy stays valid, since dropping
    // lines does not change the text.
    EXPECT_EQ(par->Flags, pfUnicodeValid | pfLabelPar);

    AddLines(*par, 2);
    TLine* second = par->Lines->Get(1);
    par->Flags |= pfLinesValid;
    par->ResetLines();
    EXPECT_EQ(par->GetLineCount(), 0);
    EXPECT_EQ(par->Flags & pfLinesValid, 0);
    // Lines are released in list order, so the second went in last and comes out first.
    EXPECT_EQ(AcquireLine(par), second);
    ReleasePar(par);
}

TEST(ParStateTest, RestoreBringsBackTextCodesLinesAndFlagsAsSaved) {
    TPar* par = AcquirePar(SomeDoc);
    FillText(*par);
    AddLines(*par, 2);
    // Copied before saving, because SaveState takes the lines away from the paragraph.
    const std::vector<TLine*> savedLines(par->Lines->begin(), par->Lines->end());
    par->Flags = pfLinesValid | pfNormalized | pfHasOffset;
    const std::string content = Bytes(par->Content);
    const std::string codes = Bytes(par->Codes);

    TParSavedState state;
    par->SaveState(state);
    // The lines now belong to the saved state, so the paragraph has none and loses pfLinesValid;
    // its other flags stay.
    EXPECT_EQ(par->GetLineCount(), 0);
    EXPECT_EQ(par->Flags, pfNormalized | pfHasOffset);

    // An edit: other text, new lines, other flags.
    par->Content.Clear();
    par->Content.AppendString("xyz");
    par->Codes.SetData("xyz", 3);
    AddLines(*par, 1);
    TLine* editLine = par->Lines->First();
    par->Flags = pfLinesValid;

    par->RestoreState(state);
    EXPECT_EQ(Bytes(par->Content), content);
    EXPECT_EQ(Bytes(par->Codes), codes);
    ASSERT_EQ(par->GetLineCount(), 2);
    // The very same line objects return, not newly built ones, which is why pfLinesValid can be
    // restored with them.
    EXPECT_EQ(std::vector<TLine*>(par->Lines->begin(), par->Lines->end()), savedLines);
    EXPECT_EQ(par->Flags, pfLinesValid | pfNormalized | pfHasOffset);
    // Restoring hands the buffers back and leaves the state empty, so a saved state serves for one
    // restore.
    EXPECT_EQ(state.Content, nullptr);
    EXPECT_EQ(state.Codes, nullptr);
    EXPECT_EQ(AcquireLine(par), editLine) << "the edit's line went back to the pool";
    ReleasePar(par);
}

TEST(ParStateTest, RestoreOfAParagraphSavedWithoutLinesLeavesNone) {
    TPar* par = AcquirePar(SomeDoc);
    FillText(*par);
    TParSavedState state;
    par->SaveState(state);
    AddLines(*par, 1);
    par->RestoreState(state);
    // The line added after saving must go, although the state has no lines to put in its place.
    EXPECT_EQ(par->GetLineCount(), 0);
    ReleasePar(par);
}

// Spelling state: each step runs in the given generation.
struct TSpanStep {
    Cardinal Generation;
    Integer Start, End;
    // The span expected after the step, including what earlier steps left.
    Integer WantStart, WantEnd;
};

TEST(ParSpellTest, CheckedSpansGrowByTouchingOrOverlappingSpans) {
    // The steps share one paragraph, so their order matters. Only one interval is kept: 9..12
    // touches 5..9 and gives 5..12, but 20..30 would leave a gap that was not checked, so it is
    // dropped and not merged into 5..30.
    const std::vector<TSpanStep> steps = {
        {1, 5, 9, 5, 9},     // first span
        {1, 9, 12, 5, 12},   // touches the end
        {1, 20, 30, 5, 12},  // disjoint: dropped
        {1, 3, 6, 3, 12},    // overlaps the start
        {1, 2, 14, 2, 14},   // covers it
        {1, 4, 4, 2, 14},    // empty: nothing
        {1, 6, 8, 2, 14},    // inside
        {2, 20, 30, 20, 30}, // a new generation starts over
    };
    TPar* par = AcquirePar(SomeDoc);
    for (const TSpanStep& s : steps) {
        par->AddCheckedSpan(s.Generation, s.Start, s.End);
        EXPECT_EQ(par->CheckedStart, s.WantStart) << s.Start << ".." << s.End;
        EXPECT_EQ(par->CheckedEnd, s.WantEnd) << s.Start << ".." << s.End;
    }
    ReleasePar(par);
}

TEST(ParSpellTest, RangeIsCheckedOnlyWithinTheSpanOfTheCurrentGeneration) {
    TPar* par = AcquirePar(SomeDoc);
    par->AddCheckedSpan(4, 5, 12);
    EXPECT_TRUE(par->IsRangeSpellChecked(4, 5, 12));
    EXPECT_TRUE(par->IsRangeSpellChecked(4, 6, 8));
    // Partly covered is not enough: 4 lies before the span's start at 5, and 13 in the next check
    // lies past its end at 12. The last check fits the span but asks for another generation.
    EXPECT_FALSE(par->IsRangeSpellChecked(4, 4, 8));
    EXPECT_FALSE(par->IsRangeSpellChecked(4, 6, 13));
    EXPECT_FALSE(par->IsRangeSpellChecked(5, 6, 8));
    ReleasePar(par);
}

TEST(ParSpellTest, MarksAreKeptOncePerSpanAndDroppedWithTheirGeneration) {
    TPar* par = AcquirePar(SomeDoc);
    // Enters generation 1 before the checker words are filled; otherwise the first mark would
    // start that generation and zero them.
    par->ValidateSpellState(1);
    par->CheckerWordsA.AppendInteger(0x11111111);
    par->CheckerWordsB.AppendInteger(0x22222222);
    par->AddSpellMark(1, 0, 4, 255);
    EXPECT_EQ(par->CheckerWordsA.Data()[0], 0x11) << "same generation: the checker words stay";
    // The same span again in another color adds nothing: the count ends at two and the first mark
    // keeps its color 255.
    par->AddSpellMark(1, 0, 4, SecondKindSpellMarkColor);
    par->AddSpellMark(1, 6, 9, SecondKindSpellMarkColor);
    ASSERT_EQ(par->MarkCount, 2);
    EXPECT_EQ(par->GetSpellMark(0).Color, 255);
    EXPECT_EQ(par->GetSpellMark(1).Start, 6);
    EXPECT_EQ(par->GetSpellMark(1).End, 9);
    EXPECT_EQ(par->HasOrdinaryMarks, 1);
    EXPECT_EQ(par->HasSecondKindMarks, 1);

    par->AddCheckedSpan(1, 0, 9);
    par->ValidateSpellState(2);
    EXPECT_EQ(par->MarkCount, 0);
    EXPECT_EQ(par->HasOrdinaryMarks, 0);
    EXPECT_EQ(par->HasSecondKindMarks, 0);
    EXPECT_EQ(par->CheckedEnd, 0);
    // The checker words keep their length of 4 bytes and are zeroed in place, not removed.
    EXPECT_EQ(par->CheckerWordsA.Size(), 4);
    EXPECT_EQ(par->CheckerWordsA.Data()[0], 0);
    EXPECT_EQ(par->CheckerWordsB.Data()[3], 0);

    par->AddSpellMark(2, 0, 4, SecondKindSpellMarkColor);
    EXPECT_EQ(par->MarkCount, 1);
    EXPECT_EQ(par->GetSpellMark(0).Color, SecondKindSpellMarkColor);
    // A mark in the second-kind color does not count as an ordinary one, and nothing of generation
    // 1 lingers in the flag.
    EXPECT_EQ(par->HasOrdinaryMarks, 0);
    ReleasePar(par);
}

// A list paragraph with the label paragraph that list numbering builds.
class ParListLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        par = AcquirePar(&doc);
        par->Format = DefaultParFormat;
        // The format refers to the list by its handle in the document's object table; 0 there
        // means no list. Levels count from 0, so level 1 reads Levels[1].
        par->Format[psList] = static_cast<Integer>(doc.Objects.Add(&list));
        par->Format[psListLevel] = 1;
        par->LabelPar = AcquirePar(&doc);
        for (const WideChar c : std::u16string(u"2.")) AppendContentTag(par->LabelPar->Content, tcWideChar, c);
        // The label's stream always ends in a tab here, whatever follower the level names, so the
        // tests can see when it is replaced.
        AppendContentTag(par->LabelPar->Content, tcSpecialChar, ccTab);
    }
    // Releases the label paragraph too, and does so while the document and the list still exist.
    void TearDown() override { ReleasePar(par); }

    void SetText(const std::string& text) {
        // Sets the codes alone and leaves the content stream as it was; an empty text leaves just
        // the paragraph end.
        par->Codes.SetData(text.data(), static_cast<Integer>(text.size()));
        par->Codes.AppendByte(ccParEnd);
    }

    TDoc doc{true};
    TAutoList list;
    TPar* par = nullptr;
};

TEST_F(ParListLabelTest, FollowerIsReplacedByOneBlankUnlessTheParagraphIsEmpty) {
    struct TCase {
        Byte Follower;
        std::string Text;
        std::u16string Want;
    };
    // The stored label is "2." and a tab. A tab or space follower turns that tab into one blank,
    // an empty paragraph drops it, and lfNothing leaves it as it is.
    const std::vector<TCase> cases = {
        {lfTab, "Item", u"2. "},
        {lfTab, "", u"2."},
        {lfSpace, "Item", u"2. "},
        {lfNothing, "Item", u"2.\t"},
    };
    for (const TCase& c : cases) {
        list.Levels[1].Follower = c.Follower;
        SetText(c.Text);
        EXPECT_EQ(par->GetListLabelText(), c.Want) << int(c.Follower) << " '" << c.Text << "'";
    }
}

TEST_F(ParListLabelTest, OnlyCountingLevelsHaveNumberedLabels) {
    SetText("Item");
    EXPECT_TRUE(par->HasNumberedLabel());
    list.Levels[1].NumberFormat = lnfNoNumber;
    EXPECT_TRUE(par->HasNumberedLabel()) << "a level without shown numbers still counts";
    list.Levels[1].NumberFormat = lnfFirstBullet;
    EXPECT_FALSE(par->HasNumberedLabel());
    // The label paragraph still holds "2.", but the level's format decides, so no text is
    // returned.
    EXPECT_EQ(par->GetListLabelText(), u"");

    // Level 1 is still a bullet at this point, so a true answer can only come from level 0.
    list.SingleLevel = 1;  // level 0 answers for level 1
    EXPECT_TRUE(par->HasNumberedLabel());
    par->Format[psList] = 0;
    EXPECT_FALSE(par->HasNumberedLabel());
    // Without a list the leftover label paragraph is ignored as well.
    EXPECT_EQ(par->GetListLabelText(), u"");
}

}  // namespace
