// Typing into several selected ranges: every range is replaced by the
// first key, the keys after it go to every range, the run is one undo
// step, and the placeholders that carry it are never listed or written.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/editing/MultiRangeTyping.h"
#include "document/model/fields/Field.h"
#include "document/model/Par.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/settings/Options.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

class MultiRangeTyping : public ::testing::Test {
protected:
    void SetUp() override {
        savedFlags_ = Options.Edit.Flags;
        Options.Edit.Flags &= ~efGroupUndo;
        doc = std::make_unique<TDoc>(false);
    }
    void TearDown() override {
        doc.reset();
        Options.Edit.Flags = savedFlags_;
    }

    std::string Text(Integer par) const {
        std::string codes = CodesOf(*doc, par);
        codes.pop_back();
        return codes;
    }
    // The ranges (paragraph, start, end) selected as Ctrl adds them.
    void SelectRanges(const std::vector<std::vector<Integer>>& ranges) {
        doc->Select(ranges[0][0], ranges[0][1], ranges[0][0], ranges[0][2], slNoUIUpdate);
        for (size_t i = 1; i < ranges.size(); ++i) {
            TDocRange r;
            MakeDocRange(ranges[i][0], ranges[i][1], ranges[i][0], ranges[i][2], r);
            doc->Selection->InsertItem(doc->Selection->GetCount(), r);
        }
        doc->SelectionChanged();
        doc->Caret = doc->Selection->GetLast()->End;
    }
    bool Type(const std::string& key) {
        TMemory text;
        text.AppendString(key);
        return TypeIntoRanges(*doc, text, 0);
    }

    std::unique_ptr<TDoc> doc;

private:
    Integer savedFlags_ = 0;
};

}  // namespace

TEST_F(MultiRangeTyping, EveryRangeIsReplacedAndTheRunIsOneUndoStep) {
    SetStoryText(*doc, {"alpha beta gamma delta", "one two"});
    doc->ClearUndo();
    SelectRanges({{0, 6, 10}, {0, 11, 16}, {1, 4, 7}});
    ASSERT_TRUE(Type("Z"));
    EXPECT_EQ(Text(0), "alpha Z Z delta");
    EXPECT_EQ(Text(1), "one Z");
    ASSERT_TRUE(Type("Y"));
    EXPECT_EQ(Text(0), "alpha ZY ZY delta");
    EXPECT_EQ(Text(1), "one ZY");
    // The caret follows the typing in the first range.
    EXPECT_EQ(doc->Caret.Par, 0);
    EXPECT_EQ(doc->Caret.Offset, 8);
    // The placeholders are no bookmarks of the document's.
    doc->UpdateFieldIndex();
    EXPECT_EQ(doc->BookmarkNames.Count(), 0);

    doc->Undo(true);
    EXPECT_EQ(Text(0), "alpha beta gamma delta");
    EXPECT_EQ(Text(1), "one two");
    EXPECT_FALSE(doc->CanUndo());
    doc->Redo();
    EXPECT_EQ(Text(0), "alpha ZY ZY delta");
    EXPECT_EQ(Text(1), "one ZY");
}

TEST_F(MultiRangeTyping, OneRangeOrAnEndedRunTypesAtTheCaretAlone) {
    SetStoryText(*doc, {"alpha beta gamma"});
    SelectRanges({{0, 6, 10}});
    EXPECT_FALSE(Type("Z"));
    EXPECT_EQ(Text(0), "alpha beta gamma");

    SelectRanges({{0, 0, 5}, {0, 11, 16}});
    ASSERT_TRUE(Type("Z"));
    EXPECT_EQ(Text(0), "Z beta Z");
    doc->EndOvertypeMulSelection();
    EXPECT_FALSE(Type("Y"));
    EXPECT_EQ(Text(0), "Z beta Z");
}

// What runs after the typing at each range (the corrections as you type)
// runs there with the caret behind the typed text, and one undo takes it
// back with the typing.
TEST_F(MultiRangeTyping, WhatRunsAfterEachRangeIsTypedIsPartOfTheRunsUndoStep) {
    SetStoryText(*doc, {"alpha beta gamma delta"});
    doc->ClearUndo();
    SelectRanges({{0, 6, 10}, {0, 11, 16}});
    TMemory key;
    key.AppendString("Z");
    std::vector<Integer> caretOffsets;
    ASSERT_TRUE(TypeIntoRanges(*doc, key, 0, [&] {
        caretOffsets.push_back(doc->Caret.Offset);
        TMemory mark;
        mark.AppendString("!");
        Word flags = 0;
        doc->PerformOperation(otInsertTypedText, {&mark, &flags});
    }));
    EXPECT_EQ(Text(0), "alpha Z! Z! delta");
    EXPECT_EQ(caretOffsets, (std::vector<Integer>{8, 7}));
    ASSERT_TRUE(Type("Y"));
    EXPECT_EQ(Text(0), "alpha Z!Y Z!Y delta");

    doc->Undo(true);
    EXPECT_EQ(Text(0), "alpha beta gamma delta");
    EXPECT_FALSE(doc->CanUndo());
}

// The placeholders stay the document's while the typing moves them: with
// the history forgotten between two keys (a save that clears it), the
// second key still goes to every range, and the history forgotten again
// leaves nothing behind.
TEST_F(MultiRangeTyping, ForgettingTheHistoryBetweenKeysKeepsEveryRange) {
    SetStoryText(*doc, {"alpha beta gamma delta"});
    SelectRanges({{0, 6, 10}, {0, 11, 16}});
    ASSERT_TRUE(Type("Z"));
    doc->ClearUndo();
    ASSERT_TRUE(Type("Y"));
    EXPECT_EQ(Text(0), "alpha ZY ZY delta");
    doc->ClearUndo();
    ASSERT_TRUE(Type("X"));
    EXPECT_EQ(Text(0), "alpha ZYX ZYX delta");
}
