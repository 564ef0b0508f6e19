/*
 * Exercises bookmarks and link navigation through the document's own operations. Text in marker
 * notation sets up the objects; operations then change the markers, and UpdateFieldIndex or
 * UpdateIndexEntryList brings the lists up to date before they are read. Moves between links share
 * LinkHistory and LinkHistoryPos, so the steps of that test build on one another.
 */
#include <gtest/gtest.h>

#include "document/model/CompoundFragment.h"
#include "document/model/undo/OperationTypes.h"
#include "tests/document/structure/FieldTestSupport.h"

using qrv::test::TFieldDoc;

namespace {

std::u16string NameOf(const TField* f) {
    return f ? f->Instruction : u"";
}

}  // namespace

TEST(Bookmarks, AddingToSeveralRangesNumbersTheLaterNames) {
    TFieldDoc t;
    t.SetText({"abcdef", "gh"});
    TDoc& doc = *t.doc;
    doc.Selection->SetSingleRange(0, 0, 0, 1);
    doc.Selection->InsertItem(1, TFieldDoc::Range(0, 3, 0, 4));
    doc.Selection->InsertItem(2, TFieldDoc::Range(1, 0, 1, 2));
    AnsiString name = "mark";
    // One name serves three ranges: the first gets it as it is, the next ones get _2 and _3.
    doc.PerformOperation(otAddBookmark, {&name});
    doc.UpdateFieldIndex();
    ASSERT_EQ(doc.BookmarkNames.Count(), 3);
    const TField* last = static_cast<const TField*>(doc.BookmarkNames.GetObject(2));
    EXPECT_EQ(NameOf(last), u"mark_3");
    EXPECT_EQ(doc.BookmarkNames.Get(0), u"mark");
    EXPECT_EQ(doc.BookmarkNames.Get(1), u"mark_2");
    EXPECT_TRUE(SameDocRanges(last->Range, TFieldDoc::Range(1, 0, 1, 2)));
    EXPECT_TRUE(doc.BookmarkExists("MARK_2"));
    EXPECT_FALSE(doc.BookmarkExists("mark_4"));

    AnsiString second = "Mark_2";
    AnsiString missing = "nothing";
    // Names are matched without regard to case, so Mark_2 removes mark_2. Removing an unknown name
    // changes nothing.
    doc.PerformOperation(otRemoveBookmark, {&second});
    doc.PerformOperation(otRemoveBookmark, {&missing});
    EXPECT_FALSE(doc.BookmarkExists("mark_2"));
    EXPECT_TRUE(doc.BookmarkExists("mark"));
}

TEST(Bookmarks, NextAndPreviousWrapAround) {
    TFieldDoc t;
    t.Make(1, fkBookmark, 0, u"one");
    t.Make(2, fkBookmark, 0, u"two");
    t.SetText({"a{1b}1c{2d}2e"});
    TDoc& doc = *t.doc;
    struct Case {
        Integer caret;
        bool next;
        Integer expected;  // caret offset afterwards
    };
    // The bookmarks start at offsets 1 and 3. Going on from 1 leads to 3, so the one at the caret
    // is not chosen again; going back from 4, where two ends, leads to 1.
    const Case cases[] = {
        {0, true, 1}, {1, true, 3}, {4, true, 1},  // past the last: the first
        {4, false, 1}, {0, false, 3},               // before the first: the last
    };
    for (const Case& c : cases) {
        doc.Selection->SetSingleRange(0, c.caret, 0, c.caret);
        doc.Caret = TFieldDoc::Pos(0, c.caret);
        if (c.next)
            doc.GoToNextBookmark();
        else
            doc.GoToPreviousBookmark();
        EXPECT_EQ(doc.Caret.Offset, c.expected) << c.caret << c.next;
    }
    EXPECT_EQ(doc.LastBookmarkGoneTo, t.fields[2]);
}

TEST(Bookmarks, LinkHistoryGoesBackAndForward) {
    TFieldDoc t;
    t.Make(1, fkBookmark, 0, u"target");
    t.Make(2, fkField, ftHYPERLINK, u"HYPERLINK \\l \"target\"");
    t.Make(3, fkField, ftPAGEREF, u"PAGEREF target \\h");
    t.SetText({"{2link}2 x {3p}3", "y{1z}1"});
    TDoc& doc = *t.doc;
    doc.GoToBookmark("target", false, t.fields[2]);
    EXPECT_EQ(doc.Caret.Par, 1);
    doc.PushLinkHistory(t.fields[2]);  // already the current entry
    EXPECT_EQ(doc.LinkHistory.Count(), 1);
    doc.GoToBookmark("target", false, t.fields[3]);
    EXPECT_EQ(doc.LinkHistory.Count(), 2);
    EXPECT_EQ(doc.LinkHistoryPos, 1);

    // Going back moves the caret to the link at the current position and then lowers the position
    // by one; -1 means that no entry is left to go back to.
    doc.HistoryBack();
    EXPECT_EQ(doc.Caret.Par, 0);
    EXPECT_EQ(doc.Caret.Offset, 7);  // the PAGEREF field
    EXPECT_EQ(doc.LinkHistoryPos, 0);
    doc.HistoryForward();
    EXPECT_EQ(doc.Caret.Par, 1);
    EXPECT_EQ(doc.LinkHistoryPos, 1);
    EXPECT_EQ(doc.LinkHistory.Count(), 2);

    // A link pushed after going back cuts the entries after it.
    doc.HistoryBack();
    doc.HistoryBack();
    EXPECT_EQ(doc.LinkHistoryPos, -1);
    // At position -1 both entries come after the current place, so both go and the new one is the
    // only entry.
    doc.PushLinkHistory(t.fields[3]);
    EXPECT_EQ(doc.LinkHistory.Count(), 1);

    // Entries whose fields left the text are skipped.
    doc.PushLinkHistory(t.fields[2]);
    TList<TField> gone;
    gone.Add(t.fields[2]);
    doc.PerformOperation(otRemoveFields, {&gone});
    // The current entry, link 2, has lost its markers, so the step goes on to field 3 at offset 7.
    doc.HistoryBack();
    EXPECT_EQ(doc.Caret.Offset, 7);
}

TEST(Bookmarks, IndexEntriesAreMarkedAtTheRangeStarts) {
    TFieldDoc t;
    t.Make(1, fkBookmark, 0, u"b");
    t.SetText({"ab{1cd}1"});
    TDoc& doc = *t.doc;
    doc.Selection->SetSingleRange(0, 2, 0, 4);
    WideString instruction = u"XE \"cd\"";
    doc.PerformOperation(otMarkIndexEntry, {&instruction});
    doc.UpdateIndexEntryList();
    ASSERT_EQ(doc.IndexEntryList.Count(), 1);
    const TField* entry = doc.IndexEntryList[0];
    EXPECT_EQ(entry->Instruction, u"XE \"cd\"");
    // Start and end are both at 2: the entry takes only the start of the selected range.
    EXPECT_TRUE(SameDocRanges(entry->Range, TFieldDoc::Range(0, 2, 0, 2)));
    // Inserted around the bookmark's start: the entry encloses nothing.
    EXPECT_EQ(t.fields[1]->Parent, nullptr);
}
