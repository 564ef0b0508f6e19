/*
 * Runs paragraph joins, sorts, moves and multi-range overtyping on a real document and compares
 * the codes that result. Texts are set up with SetStoryText, a selection is made, the edit runs as
 * one operation, and the codes are read back with each paragraph's last code cut off. RunAndReplay
 * adds an undo and a redo to that path. Edits that ought to be refused get a modal answer queued
 * beforehand, and its disappearance shows that the message came up. Selection and caret are
 * separate state in the document, so the helpers set both before the edit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/undo/PostActions.h"
#include "document/model/fields/Field.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/document/model/UndoTestSupport.h"

using namespace qrv::test;

namespace {

class Paragraphs : public ::testing::Test {
protected:
    void SetUp() override { doc = std::make_unique<TDoc>(false); }

    // Reads the main story only. The last code of each paragraph is its end, so cutting it off
    // lets the expected lists hold plain text: "one" instead of "one" plus an end code. Codes
    // inside the paragraph, such as a line break, stay in.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i) {
            std::string codes = CodesOf(*doc, i);
            codes.pop_back();
            out.push_back(codes);
        }
        return out;
    }
    // Selects from the start of the first paragraph to behind the last one's final code, so the
    // paragraph end is within the range. The caret is then put at the start by hand.
    void SelectPars(Integer first, Integer last) {
        doc->Select(first, 0, last, doc->Par(last)->Codes.Size(), slNoUIUpdate);
        doc->Caret.Par = first;
        doc->Caret.Offset = 0;
    }
    // Runs the body as one operation, then undoes and redoes it, expecting
    // the text before and after.
    template <typename Body>
    void RunAndReplay(Body body) {
        const auto before = AllCodesOf(*doc);
        RunOperation(*doc, 0, body);
        const auto after = AllCodesOf(*doc);
        // An edit that changed nothing may leave no undo step, as when blank paragraphs keep
        // everything apart. There is nothing to replay then, and the caller's own comparison of
        // the texts has to do.
        if (doc->UndoHistory.Count() == 0) return;
        doc->Undo(true);
        EXPECT_EQ(AllCodesOf(*doc), before);
        doc->Redo();
        EXPECT_EQ(AllCodesOf(*doc), after);
    }

    std::unique_ptr<TDoc> doc;
};

TEST_F(Paragraphs, JoiningStopsAtBlankParagraphs) {
    struct TCase {
        std::vector<std::string> Before;
        std::vector<std::string> After;
    };
    // A space goes between joined texts except after an opening bracket: "one (" and "two" give
    // "one (two". A paragraph holding just a space counts as blank too, so "a", " ", "b" stays as
    // it is, and joining starts afresh behind a blank one.
    const TCase cases[] = {
        {{"one", "two", "three"}, {"one two three"}},
        {{"one", "", "two", "three"}, {"one", "", "two three"}},
        {{"a", " ", "b"}, {"a", " ", "b"}},
        {{"one (", "two"}, {"one (two"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Before.front());
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, c.Before);
        const Integer last = doc->StoryCounts[stMain] - 1;
        SelectPars(0, last);
        RunAndReplay([&] { doc->JoinParagraphs(0, last); });
        EXPECT_EQ(Texts(), c.After);
    }
}

TEST_F(Paragraphs, JoiningOneParagraphJoinsItsLinesOrNothing) {
    SetStoryText(*doc, {"one\x07two", "x"});
    // The content is built again piece by piece so that the break is a tagged special character.
    // Clear drops the paragraph end as well, which is why ccParEnd has to be appended last.
    doc->Par(0)->Content.Clear();
    doc->Par(0)->Content.AppendString("one");
    AppendContentTag(doc->Par(0)->Content, tcSpecialChar, ccLineBreak);
    doc->Par(0)->Content.AppendString("two");
    AppendContentTag(doc->Par(0)->Content, tcSpecialChar, ccParEnd);
    SelectPars(0, 0);
    RunAndReplay([&] { doc->JoinParagraphs(0, 0); });
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one two", "x"}));
    // Nothing left to join: the message, and no change.
    const auto before = AllCodesOf(*doc);
    SelectPars(0, 0);
    ClearModalAnswers();
    // The message takes this answer when it is shown, so an empty queue afterwards proves that it
    // came up.
    QueueModalAnswer(1);
    RunOperation(*doc, 0, [&] { doc->JoinParagraphs(0, 0); });
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(AllCodesOf(*doc), before);
}

// Part of one paragraph's lines selected: those lines become a paragraph
// of their own, joined; the lines before and after stay paragraphs of
// their own with their breaks.
TEST_F(Paragraphs, JoiningSelectedLinesCutsThemOutOfTheirParagraph) {
    struct TCase {
        const char* Name;
        Integer From, To;  // the selection in "one|two|three|four"
        std::vector<std::string> After;
    };
    // A break counts as one position, so "two" starts at 4, "three" at 8 and "four" at 14. The
    // range 5 to 10 begins and ends inside words, yet both lines are taken whole.
    const TCase cases[] = {
        {"the middle lines", 5, 10, {"one", "two three", "four"}},
        {"the first two lines", 0, 5, {"one two", "three\x07" "four"}},
        {"the last line", 15, 17, {"one\x07two\x07three", "four"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"one\x07two\x07three\x07" "four", "y"});
        TMemory& content = doc->Par(0)->Content;
        content.Clear();
        const char* lines[] = {"one", "two", "three", "four"};
        for (const char* line : lines) {
            // The break goes in front of each line but the first, so none is left before the
            // paragraph end.
            if (line != lines[0]) AppendContentTag(content, tcSpecialChar, ccLineBreak);
            content.AppendString(line);
        }
        AppendContentTag(content, tcSpecialChar, ccParEnd);
        doc->Select(0, c.From, 0, c.To, slNoUIUpdate);
        RunAndReplay([&] { doc->JoinParagraphs(0, 0); });
        std::vector<std::string> want = c.After;
        // The second paragraph lies outside the selection and must come through unchanged.
        want.push_back("y");
        EXPECT_EQ(Texts(), want);
    }
}

TEST_F(Paragraphs, SortingKeepsCellsApart) {
    SetStoryText(*doc, {"c", "a", "b", "z#", "y", "x"});
    // One paragraph on table level 1 splits the range into runs sorted on their own: "c", "a", "b"
    // before it and "y", "x" behind it. "z" keeps its place; a single sort over all six would have
    // put it last.
    doc->Par(3)->Format[psTableLevel] = 1;
    bool sorted = false;
    SelectPars(0, 5);
    RunAndReplay([&] { sorted = doc->SortParagraphs(0, 5, 0); });
    EXPECT_TRUE(sorted);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c", "z", "x", "y"}));
}

// A sort that brings equal paragraphs together offers to select the
// repeats, one range each; No leaves the selection, and a sort without
// repeats asks nothing. (The question was never asked.)
TEST_F(Paragraphs, SortingOffersToSelectTheRepeatedParagraphs) {
    for (const int answer : {int(mrYes), int(mrNo)}) {
        SCOPED_TRACE(answer);
        SetStoryText(*doc, {"pear", "apple", "pear", "fig", "apple", "end"});
        SelectPars(0, 4);
        Integer first = 0, last = 4;
        Byte options = 0;
        QueueModalAnswer(answer);
        // Operation arguments are passed as pointers, so the values have to be variables that live
        // until the call returns.
        doc->PerformOperation(otSortParagraphs, {&first, &last, &options});
        EXPECT_FALSE(HasModalAnswer()) << "the question was asked";
        EXPECT_EQ(Texts(), (std::vector<std::string>{"apple", "apple", "fig", "pear", "pear", "end"}));
        if (answer == mrYes) {
            // After the sort the equal texts sit at 0 and 1 and at 3 and 4. The first of each pair
            // is left out, which gives ranges at 1 and 4, with the caret at the first of them.
            ASSERT_EQ(doc->Selection->GetCount(), 2);
            EXPECT_EQ(doc->Selection->GetItem(0)->Start.Par, 1);
            EXPECT_EQ(doc->Selection->GetItem(1)->Start.Par, 4);
            EXPECT_EQ(doc->Caret.Par, 1);
        } else {
            EXPECT_EQ(doc->Selection->GetCount(), 1);
        }
    }
    SetStoryText(*doc, {"c", "b", "a"});
    SelectPars(0, 2);
    Integer first = 0, last = 2;
    Byte options = 0;
    doc->PerformOperation(otSortParagraphs, {&first, &last, &options});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Paragraphs, MovingParagraphsUpAndDown) {
    struct TCase {
        Integer First, Last, Direction;
        std::vector<std::string> After;
    };
    const TCase cases[] = {
        {1, 1, -1, {"b", "a", "c", "d"}},
        {1, 2, 1, {"a", "d", "b", "c"}},
        {0, 0, -1, {"a", "b", "c", "d"}},  // the story's start
        {3, 3, 1, {"a", "b", "c", "d"}},   // the story's end
    };
    for (const TCase& c : cases) {
        // The number tells the cases apart in a failure: 9, 11, -1 and 31.
        SCOPED_TRACE(c.First * 10 + c.Direction);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"a", "b", "c", "d"});
        // A single paragraph is moved with an empty selection, by the caret alone; two or more
        // need a real range.
        if (c.First == c.Last) {
            doc->Select(c.First, 0, c.First, 0, slNoUIUpdate);
            doc->Caret.Par = c.First;
        } else {
            SelectPars(c.First, c.Last);
        }
        RunAndReplay([&] { doc->MoveParagraphs(c.Direction); });
        EXPECT_EQ(Texts(), c.After);
    }
}

TEST_F(Paragraphs, MovingNotesIsRefused) {
    SetStoryText(*doc, {"a", "b"}, {"n1", "n2"});
    // The main story has paragraphs 0 and 1, so 3 lies among the notes.
    doc->Select(3, 0, 3, 0, slNoUIUpdate);
    doc->Caret.Par = 3;
    const auto before = AllCodesOf(*doc);
    ClearModalAnswers();
    QueueModalAnswer(1);
    RunOperation(*doc, 0, [&] { doc->MoveParagraphs(-1); });
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(AllCodesOf(*doc), before);
}

TEST_F(Paragraphs, TypingIntoSeveralRangesLeavesPlaceholders) {
    SetStoryText(*doc, {"one two", "three"});
    doc->Selection->SetSingleRange(0, 0, 0, 3);
    TDocRange second;
    MakeDocRange(1, 0, 1, 5, second);
    doc->Selection->InsertItem(1, second);
    ASSERT_EQ(doc->Selection->GetCount(), 2);
    RunOperation(*doc, 0, [&] { doc->BeginOvertypeMulSelection(); });
    // The selected words are gone and just the end code follows what is left. The placeholders do
    // not show in the codes, so they are counted among the fields below.
    EXPECT_EQ(CodesOf(*doc, 0), " two\x02");
    EXPECT_EQ(CodesOf(*doc, 1), "\x02");
    EXPECT_TRUE(doc->Flag(sfOvertypeMulSelection));
    Integer placeholders = 0;
    for (Integer i = 0; i < doc->Fields.Count(); ++i) {
        const TField* f = doc->Fields[i];
        // A placeholder is a bookmark whose instruction starts with the character 1. The test for
        // an empty instruction has to come before its first character is read.
        if (f->Kind == fkBookmark && !f->Instruction.empty() && f->Instruction[0] == 1) ++placeholders;
    }
    EXPECT_EQ(placeholders, 2);
    // The mode outlasts the operation that began it and holds until it is ended here.
    doc->EndOvertypeMulSelection();
    EXPECT_FALSE(doc->Flag(sfOvertypeMulSelection));
}

}  // namespace
