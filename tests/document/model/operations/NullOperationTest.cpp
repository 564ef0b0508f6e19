/*
 * Runs the operation in both directions and checks that each one requests layout from page 4 and
 * leaves no repaint range, although a range end was planted beforehand.
 */
#include "document/model/operations/NullOperation.h"

#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "document/model/undo/PostActions.h"

TEST(NullOperation, OnlyAsksForLayoutFromItsPage) {
    TDoc doc(true);
    TNullOperation sub(&doc);
    sub.Page = 4;
    TPostActions& notes = doc.GetPostActions();
    for (bool undo : {false, true}) {
        notes.Reset();
        notes.RepaintRange.End.Par = 2;
        if (undo) sub.Undo(); else sub.Redo();
        EXPECT_EQ(notes.FirstChangedPage, 4) << undo;
        EXPECT_FALSE(notes.HasRepaintRange()) << undo;
    }
}
