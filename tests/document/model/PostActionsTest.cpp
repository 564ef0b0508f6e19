// The notes operations leave for afterwards: the two records of a document,
// acting on them once, and undo and redo going through them.

#include <gtest/gtest.h>

#include <memory>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "tests/document/model/UndoTestSupport.h"

using qrv::test::Exchange;
using qrv::test::RunOperation;

namespace {

// A document with a window and one paragraph holding just its end mark.
class PostActions : public ::testing::Test {
protected:
    // Each test gets a document of its own, because pending notes, open operations and the undo
    // history all live in the document and would carry over.
    void SetUp() override {
        doc = std::make_unique<TDoc>(false);
        doc->InitNewDocument();
    }
    std::unique_ptr<TDoc> doc;
    // Handed to Exchange in the undo test; as a fixture member it lives through the Undo and Redo
    // calls that come after the operation.
    int value = 0;
};

// A new record already has its Selection object, so it can be asked at once. The test then dirties
// five notes, and Reset must bring back the state the constructor gave.
TEST_F(PostActions, ResetClearsEveryNote) {
    TPostActions notes;
    EXPECT_EQ(notes.FirstChangedPage, NoPostActionValue);
    EXPECT_FALSE(notes.HasCaretTarget());
    EXPECT_FALSE(notes.HasRepaintRange());
    EXPECT_TRUE(notes.Selection->IsEmpty());

    notes.FirstChangedPage = 3;
    notes.RepaintRange.End.Offset = 2;
    notes.CaretTarget = TDocPosition{0, 1};
    notes.Selection->SetSingleRange(0, 0, 0, 1);
    notes.ScrollPointX = 10;
    notes.Reset();
    EXPECT_EQ(notes.FirstChangedPage, NoPostActionValue);
    EXPECT_FALSE(notes.HasRepaintRange());
    EXPECT_FALSE(notes.HasCaretTarget());
    EXPECT_TRUE(notes.Selection->IsEmpty());
    EXPECT_EQ(notes.ScrollPointX, NoPostActionValue);
}

// GetPostActions goes by the innermost open scope: a recording operation writes PostActions, while
// a null one opened inside it writes NestedPostActions until it is closed. The target 0:0 noted
// inside therefore leaves the outer 0:1 as it was.
TEST_F(PostActions, NonRecordingScopeWritesTheSecondRecord) {
    EXPECT_EQ(&doc->GetPostActions(), doc->PostActions.get());
    // The test keeps ownership and passes only the raw pointer, so the operation has to live until
    // the second CloseOperation.
    auto outer = std::make_unique<TOperation>(doc.get(), 9);
    doc->OpenOperation(outer.get());
    doc->GetPostActions().CaretTarget = TDocPosition{0, 1};
    doc->OpenOperation(nullptr);
    EXPECT_EQ(&doc->GetPostActions(), doc->NestedPostActions.get());
    doc->GetPostActions().CaretTarget = TDocPosition{0, 0};
    doc->CloseOperation();
    EXPECT_EQ(&doc->GetPostActions(), doc->PostActions.get());
    EXPECT_EQ(doc->PostActions->CaretTarget.Offset, 1);
    doc->CloseOperation();
}

TEST_F(PostActions, ApplyMovesCaretAndSelectionOnceAndResets) {
    doc->Caret = TDocPosition{0, 1};
    // This refers to the document's own record; the checks below rely on ApplyPostActions
    // resetting it in place, not putting a new one there.
    TPostActions& notes = *doc->PostActions;

    // Without a caret target the caret stays.
    doc->ApplyPostActions();
    EXPECT_EQ(doc->Caret.Offset, 1);

    notes.CaretTarget = TDocPosition{0, 0};
    notes.Selection->SetSingleRange(0, 0, 0, 1);
    doc->ApplyPostActions();
    EXPECT_EQ(doc->Caret.Offset, 0);
    EXPECT_EQ(doc->Selection->GetItem(0)->End.Offset, 1);
    EXPECT_EQ(doc->Anchor.Offset, 0);
    EXPECT_FALSE(notes.HasCaretTarget());
    EXPECT_TRUE(notes.Selection->IsEmpty());
    // The running flag must be down again and the flag depth back at 0, or later calls would work
    // under a state left over from this one.
    EXPECT_FALSE(doc->Flag(sfPostActionsRunning));
    EXPECT_EQ(doc->StateFlagDepth(), 0);

    // An empty selection note leaves only the caret.
    notes.CaretTarget = TDocPosition{0, 1};
    doc->ApplyPostActions();
    EXPECT_TRUE(doc->Selection->IsEmpty());
    // The empty selection collapses to the caret's place, offset 1, and does not keep its old
    // start at 0.
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Offset, 1);

    // A target in a paragraph that is gone lands in the last one.
    notes.CaretTarget = TDocPosition{7, 0};
    doc->ApplyPostActions();
    EXPECT_EQ(doc->Caret.Par, 0);
}

// A caret target inside the header's paragraphs keeps header editing on, and one in the body ends
// it.
TEST_F(PostActions, HeaderEditingLastsWhileTheCaretStaysInTheHeader) {
    TField* header = doc->AddHeaderFooterStory(doc->Sections[0], hfOddHeader);
    Integer first = 0;
    Integer last = 0;
    // Header paragraphs share one numbering with the body, so the span is needed to aim a caret
    // target at the header.
    ASSERT_TRUE(doc->GetHeaderFooterSpan(header, first, last));
    doc->EditedHeaderFooter = header;
    TPostActions& notes = *doc->PostActions;

    notes.CaretTarget = TDocPosition{first, 0};
    doc->ApplyPostActions();
    EXPECT_EQ(doc->EditedHeaderFooter, header);
    EXPECT_EQ(doc->Caret.Par, first);

    notes.CaretTarget = TDocPosition{0, 0};
    notes.Selection->SetSingleRange(0, 0, 0, 1);
    doc->ApplyPostActions();
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
    EXPECT_EQ(doc->Caret.Par, 0);
}

// The operation takes the caret from 0:0 to 0:1, so undo has to bring it to offset 0 and redo to
// offset 1.
TEST_F(PostActions, UndoAndRedoPlaceTheCaretThroughTheNotes) {
    doc->Caret = TDocPosition{0, 0};
    TOperation* op = RunOperation(*doc, 15, [&] {
        Exchange(*doc, value, 1);
        doc->Caret = TDocPosition{0, 1};
        doc->Selection->SetSingleRange(0, 1, 0, 1);
    });
    // Set once the operation is recorded and before it is undone; sfTypingStepReplayed must be
    // down again by the time Undo returns.
    op->CharStep = 1;
    doc->Undo(true);
    EXPECT_EQ(doc->Caret.Offset, 0);
    EXPECT_FALSE(doc->Flag(sfTypingStepReplayed));
    EXPECT_FALSE(doc->PostActions->HasCaretTarget());
    doc->Redo();
    EXPECT_EQ(doc->Caret.Offset, 1);

    // Undo without post actions leaves the notes pending for the caller.
    doc->Undo(false);
    EXPECT_EQ(doc->Caret.Offset, 1);
    EXPECT_EQ(doc->PostActions->CaretTarget.Offset, 0);
    doc->ApplyPostActions();
    EXPECT_EQ(doc->Caret.Offset, 0);
    EXPECT_EQ(doc->StateFlagDepth(), 0);
}

}  // namespace
