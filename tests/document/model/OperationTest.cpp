/*
 * Checks how undo operations are named, what they copy when created, when they count as long, how
 * a long one reports progress, and how a pair linked across two documents is replayed. The later
 * tests let Exchange record sub-operations that set an int, then read that int after each undo or
 * redo to see which steps ran. The progress and link tests also install a main form living on the
 * stack, and take it out with SetMainForm(nullptr) before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "shell/mainwindow/Main.h"
#include "tests/document/model/UndoTestSupport.h"

using qrv::test::Exchange;
using qrv::test::RunOperation;

namespace {

TEST(Operation, NamesAndKinds) {
    EXPECT_STREQ(OperationNames[0], "operation");
    EXPECT_STREQ(OperationNames[13], "paste");
    EXPECT_STREQ(OperationNames[46], "Table Of Contents");
    EXPECT_STREQ(OperationNames[OperationKindCount - 1], "fast navigation");
    for (const char* name : OperationNames) EXPECT_GT(std::strlen(name), 0u);

    TDoc doc(true);
    // Of these kinds 65 and 67 alone preserve content; their neighbours 64 and 66 are tried so
    // that a range test cannot pass for the exact pair.
    for (Byte kind : {Byte(0), Byte(13), Byte(64), Byte(65), Byte(66), Byte(67)}) {
        TOperation op(&doc, kind);
        EXPECT_EQ(IsContentPreservingOperation(op), kind == 65 || kind == 67) << int(kind);
        EXPECT_STREQ(op.Name(), OperationNames[kind]);
    }
    // Kind 200 gets the generic text of entry 0, so asking for a name needs no check of the kind
    // first.
    TOperation unknown(&doc, 200);
    EXPECT_STREQ(unknown.Name(), "operation");
}

TEST(Operation, CreationCopiesTheStateBefore) {
    TDoc doc(true);
    doc.Caret = TDocPosition{0, 3};
    doc.Selection->SetSingleRange(0, 1, 0, 3);
    TOperation first(&doc, 9);
    TOperation second(&doc, 9);
    // Serials come from a counter shared by all operations, so the test compares neighbours and
    // not absolute values.
    EXPECT_EQ(second.Serial, first.Serial + 1);
    EXPECT_EQ(second.Serial, OperationSerialCounter);
    EXPECT_EQ(first.Doc, &doc);
    EXPECT_EQ(first.Kind, 9);
    EXPECT_EQ(first.CaretBefore.Offset, 3);
    EXPECT_TRUE(first.SelectionBefore->SameAs(*doc.Selection));
    // Equal content in a different object: a later change of the document's selection must not
    // reach the saved one.
    EXPECT_NE(first.SelectionBefore, doc.Selection);
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(first.CharStep + first.SeparatorStep + first.DeleteStep + first.Chained, 0);
}

TEST(Operation, LongFromFiftySubOperations) {
    TDoc doc(true);
    TOperation op(&doc, 0);
    int value = 0;
    int freed = 0;
    doc.OpenOperation(&op);
    // Stops one short of the limit; the next exchange is the one that makes the operation long.
    for (int i = 0; i < LongOperationSize - 1; ++i) Exchange(doc, value, i, &freed);
    EXPECT_FALSE(op.IsLong());
    Exchange(doc, value, 99, &freed);
    EXPECT_TRUE(op.IsLong());
    doc.CloseOperation();
    op.Undo();
    EXPECT_EQ(value, 0);
    op.SubOperations.Clear();
    // Clearing the list frees what each sub-operation holds exactly once, even after they have
    // been undone.
    EXPECT_EQ(freed, LongOperationSize);
}

// Long operations report their progress on the main window's status bar,
// unless another progress display is already running.
TEST(Operation, ProgressOfLongSteps) {
    struct Case {
        Integer subs;
        bool otherProgress;
        const char* undoMessage;
        const char* redoMessage;
    };
    for (const Case& c : {Case{LongOperationSize - 1, false, "", ""},
                          Case{LongOperationSize, false, "Undoing paste ...", "Redoing paste ..."},
                          Case{LongOperationSize + 10, true, "", ""}}) {
        TMainForm main;
        SetMainForm(&main);
        TDoc doc(true);
        TOperation op(&doc, 13);
        int value = 0;
        doc.OpenOperation(&op);
        for (Integer i = 0; i < c.subs; ++i) Exchange(doc, value, i);
        doc.CloseOperation();
        // Set only after recording, so that the replay is what finds another display running; it
        // must then write no message and leave that display active.
        if (c.otherProgress) main.ProgressActive = true;
        op.Undo();
        EXPECT_EQ(main.ProgressMessage, c.undoMessage) << c.subs;
        EXPECT_EQ(main.ProgressActive, c.otherProgress);
        if (*c.undoMessage) {
            EXPECT_EQ(main.ProgressPosition, c.subs);
        }
        // Without this the undo message could be mistaken for one written by the redo.
        main.ProgressMessage.clear();
        op.Redo();
        EXPECT_EQ(main.ProgressMessage, c.redoMessage) << c.subs;
        EXPECT_EQ(value, c.subs - 1);
        SetMainForm(nullptr);
    }
}

// Drag and drop between two documents: each side's operation points to
// the other, and undoing or redoing one replays the partner too while it
// is its own document's matching entry.
TEST(Operation, LinkedPartnersUndoAndRedoTogether) {
    auto source = std::make_unique<TDoc>(false);
    auto target = std::make_unique<TDoc>(false);
    int s = 0;
    int t = 0;
    TOperation* cut = RunOperation(*source, 21, [&] { Exchange(*source, s, 1); });
    TOperation* drop = RunOperation(*target, 21, [&] { Exchange(*target, t, 2); });
    cut->LinkedOperation = drop;
    drop->LinkedOperation = cut;
    drop->DocAfterUndo = source.get();
    cut->DocAfterRedo = target.get();
    TMainForm main;
    SetMainForm(&main);

    // One undo in the target takes back both sides: t goes from 2 to 0 and s from 1 to 0, and the
    // source has no entry left to undo (index -1).
    target->Undo(true);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(source->UndoIndex, -1);
    EXPECT_FALSE(source->Flag(sfLinkedStep));
    EXPECT_EQ(main.DocToActivate, source.get());
    source->Redo();
    EXPECT_EQ(s, 1);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(target->UndoIndex, 0);
    EXPECT_EQ(main.DocToActivate, target.get());
    SetMainForm(nullptr);

    // A later change in the source: the partner is no longer its newest
    // entry and stays as it is.
    RunOperation(*source, 15, [&] { Exchange(*source, s, 5); });
    // The source's newest entry is now the kind 15 change, not the cut, so s stays 5.
    target->Undo(true);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(s, 5);

    // Freeing one partner clears the other's link.
    target.reset();
    // The cut outlives its partner, so its link must be null before UndoAll reaches it; s then
    // goes from 5 to 1 to 0.
    EXPECT_EQ(cut->LinkedOperation, nullptr);
    source->UndoAll();
    EXPECT_EQ(s, 0);
}

}  // namespace
