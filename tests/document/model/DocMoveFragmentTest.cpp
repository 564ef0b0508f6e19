// Text dropped at another place: moved (deleted where it was) or copied,
// within a paragraph and across paragraphs, forwards and backwards, as one
// operation that one undo takes back, with its formats and its links;
// ranges holding the drop point or ending a table cell stay where they are.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/editing/DocMoveFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "document/model/fields/Field.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

class MoveFragment : public ::testing::Test {
protected:
    void SetUp() override { doc = std::make_unique<TDoc>(false); }

    // The code that ends each paragraph is dropped, so a cell end and a plain paragraph end look
    // alike here. A test that cares about the difference has to call CodesOf itself.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i) {
            std::string codes = CodesOf(*doc, i);
            codes.pop_back();
            out.push_back(codes);
        }
        return out;
    }
    // The text runs from (sp, so) up to but not including (ep, eo) and goes to (dp, dO), in
    // positions as they are before the operation. The ranges come from a pool and go back once the
    // operation has run.
    void Drop(Integer sp, Integer so, Integer ep, Integer eo, Integer dp, Integer dO, bool move) {
        TCompoundFragment* ranges = AcquireCompoundFragment();
        ranges->SetSingleRange(sp, so, ep, eo);
        TDocPosition start{}, end{}, drop{};
        MakeDocPosition(sp, so, start);
        MakeDocPosition(ep, eo, end);
        MakeDocPosition(dp, dO, drop);
        Word flags = static_cast<Word>(130 | (move ? mfMove : 0));
        // The arguments are untyped pointers read by position, so their order is part of the call,
        // and what they point to must live until it returns.
        doc->PerformOperation(otMoveOrCopyFragment, {ranges, &start, &end, &drop, &flags});
        ReleaseCompoundFragment(ranges);
    }
    std::unique_ptr<TDoc> doc;
};

TEST_F(MoveFragment, MovesAndCopiesUndoInOneStep) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Before;
        Integer Sp, So, Ep, Eo, Dp, Do;
        bool Move;
        std::vector<std::string> After;
        // The dropped text's place afterwards (the selection).
        Integer SelStartPar, SelStartOffset, SelEndPar, SelEndOffset;
    } cases[] = {
        {"a word moves forwards", {"one two three"}, 0, 0, 0, 4, 0, 13, true, {"two threeone "}, 0, 9, 0, 13},
        {"a word moves backwards", {"one two three"}, 0, 8, 0, 13, 0, 0, true, {"threeone two "}, 0, 0, 0, 5},
        {"a word is copied", {"one two three"}, 0, 4, 0, 8, 0, 0, false, {"two one two three"}, 0, 0, 0, 4},
        {"into the next paragraph", {"alpha beta", "gamma"}, 0, 0, 0, 6, 1, 5, true, {"beta", "gammaalpha "}, 1, 5, 1, 11},
        {"a paragraph break moves with the text",
         {"first", "second", "third"}, 0, 3, 1, 3, 2, 0, true, {"firond", "st", "secthird"}, 1, 0, 2, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new document starts with an empty undo history, which the check after the single undo
        // relies on.
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, c.Before);
        Drop(c.Sp, c.So, c.Ep, c.Eo, c.Dp, c.Do, c.Move);
        EXPECT_EQ(Texts(), c.After);
        // The selection is in positions after the move. Taking "one " out from before the drop
        // point moves offset 13 back to 9, so the text lies at 9 to 13. In the last case "fir" and
        // "ond" join, which turns paragraph 2 into 1, and the moved break puts the end into
        // paragraph 2.
        const TDocRange& sel = *doc->Selection->GetItem(0);
        EXPECT_EQ(sel.Start.Par, c.SelStartPar);
        EXPECT_EQ(sel.Start.Offset, c.SelStartOffset);
        EXPECT_EQ(sel.End.Par, c.SelEndPar);
        EXPECT_EQ(sel.End.Offset, c.SelEndOffset);
        ASSERT_TRUE(doc->CanUndo());
        doc->Undo(true);
        EXPECT_EQ(Texts(), c.Before);
        // The deletion and the insertion must form one entry, so nothing is left to undo now.
        EXPECT_FALSE(doc->CanUndo());
        doc->Redo();
        EXPECT_EQ(Texts(), c.After);
    }
}

TEST_F(MoveFragment, DropsThatChangeNothing) {
    SetStoryText(*doc, {"one two three"});
    // Inside the dragged text itself.
    Drop(0, 4, 0, 8, 0, 6, true);
    EXPECT_EQ(Texts(), std::vector<std::string>{"one two three"});
    // A refused drop must not leave an empty step in the undo history.
    EXPECT_FALSE(doc->CanUndo());
    // Text that ends a table cell stays in its cell.
    SetStoryText(*doc, {"cell#", "after"});
    // The # became the code that ends a cell, and the range up to offset 5 takes it in.
    Drop(0, 0, 0, 5, 1, 0, true);
    EXPECT_EQ(CodesOf(*doc, 0), std::string("cell\x04"));
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(MoveFragment, TheMovedTextKeepsItsFormatAndTheTextAfterTheDropKeepsItsOwn) {
    SetStoryText(*doc, {"plain bold"});
    TCharFormat bold = DefaultCharFormat;
    // Undefined slots leave the text's own attributes as they are, so the operation changes bold
    // alone.
    for (Integer& slot : bold.Slot) slot = UndefinedAttr;
    bold[csBold] = 1;
    TDocRange range{};
    MakeDocRange(0, 6, 0, 10, range);
    Byte fontFlags = 0;
    doc->PerformOperation(otFormatFont, {nullptr, &range, &bold, &fontFlags});
    // "bold" (bold) before "plain".
    Drop(0, 6, 0, 10, 0, 0, true);
    ASSERT_EQ(Texts(), std::vector<std::string>{"boldplain "});
    TCharFormat format{};
    doc->GetCharFormatAtPos(0, 1, format);
    EXPECT_EQ(format[csBold], 1);
    // Offset 1 lies in "bold" and offset 5 in "plain". The second check catches bold spreading to
    // the text that now follows the drop.
    doc->GetCharFormatAtPos(0, 5, format);
    EXPECT_EQ(format[csBold], 0);
}

TEST_F(MoveFragment, ALinkMovesWithItsText) {
    SetStoryText(*doc, {"start", ""});
    TMemory rtf;
    rtf.AppendString("{\\rtf1\\ansi see {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt here}} now}");
    TPasteData data;
    data.Source = psRtfMemory;
    data.RtfData = &rtf;
    data.Flags = pfAtCaret | pfNotWholeWords;
    // Caret and selection both go to the empty second paragraph, where the paste is to land.
    MakeDocPosition(1, 0, doc->Caret);
    doc->Select(1, 0, 1, 0, 0);
    doc->PerformOperation(otPaste, {&data});
    ASSERT_EQ(Texts(), (std::vector<std::string>{"start", "see here now"}));
    // Takes the paste out of the history, so the undo at the end can apply to the move alone.
    doc->ClearUndo();
    // "see here" before "start", its link with it.
    Drop(1, 0, 1, 8, 0, 0, true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"see herestart", " now"}));
    // The field list has to be brought up to date after the move before it is read below.
    doc->UpdateFieldIndex();
    std::vector<std::string> links;
    for (Integer i = 0; i < doc->Fields.Count(); ++i)
        if (doc->Fields[i]->Kind == fkField) links.push_back(WideToUtf8(doc->Fields[i]->Instruction));
    // Exactly one link: it was neither lost with the deleted text nor left behind as a second one.
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NE(links[0].find("http://example.com/"), std::string::npos);
    doc->Undo(true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"start", "see here now"}));
}

TEST_F(MoveFragment, SeveralRangesGoInTogetherEachAParagraphOfItsOwn) {
    struct TCase {
        const char* Name;
        bool Move;
        std::vector<std::string> After;
    } cases[] = {
        {"moved", true, {" two ", "four one", "threefive"}},
        {"copied", false, {"one two three", "four one", "threefive"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"one two three", "four five"});
        // "one" and "three".
        TPooledFragment ranges;
        // Starts from no ranges, so the two inserted below are the whole fragment.
        ranges->SetCount(0);
        TDocRange range{};
        MakeDocRange(0, 0, 0, 3, range);
        ranges->InsertItem(0, range);
        MakeDocRange(0, 8, 0, 13, range);
        ranges->InsertItem(1, range);
        TDocPosition start{}, end{}, drop{};
        MakeDocPosition(0, 0, start);
        // Start and end enclose both ranges, but the text between them, " two ", is not in the
        // fragment and stays where it is.
        MakeDocPosition(0, 13, end);
        MakeDocPosition(1, 5, drop);
        Word flags = static_cast<Word>(130 | (c.Move ? mfMove : 0));
        doc->PerformOperation(otMoveOrCopyFragment, {ranges.get(), &start, &end, &drop, &flags});
        // The drop splits "four five" at offset 5. "one" joins "four ", a paragraph break parts
        // the two ranges, and "three" joins "five".
        EXPECT_EQ(Texts(), c.After);
        doc->Undo(true);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"one two three", "four five"}));
        EXPECT_FALSE(doc->CanUndo());
    }
}

}  // namespace
