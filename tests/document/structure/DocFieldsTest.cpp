/*
 * Exercises the field index and the features built on it: queries, marker insertion and removal,
 * and the saving of markers around a deletion. Objects are created by number and placed in the
 * text with {n and }n; UpdateFieldIndex walks these markers and fills ObjectList, ranges, parents
 * and name lists. Code that changes the text has to leave sfFieldIndexStale set or keep the
 * positions right itself. Deletions follow a fixed order: save the markers, delete the text,
 * restore the markers.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/InsDelFieldOperation.h"
#include "foundation/settings/Options.h"
#include "tests/document/structure/FieldTestSupport.h"

using qrv::test::TFieldDoc;

namespace {

std::string Names(const TWideStringList& list) {
    std::string out;
    for (Integer i = 0; i < list.Count(); ++i) {
        if (i) out += ',';
        for (char16_t c : list.Get(i)) out += char(c);
    }
    return out;
}

// Writes one digit per object, so object numbers have to stay below 10. An object the fixture does
// not know has number -1 and shows as a slash.
std::string Numbers(const TFieldDoc& t, const TList<TField>& list) {
    std::string out;
    for (const TField* f : list) out += char('0' + t.Number(f));
    return out;
}

// Offsets count characters only, not markers, and the end is exclusive. The coordinates are
// compared one by one, so a failure names the one that differs.
void ExpectRange(const TField* f, Integer sp, Integer so, Integer ep, Integer eo) {
    EXPECT_EQ(f->Range.Start.Par, sp);
    EXPECT_EQ(f->Range.Start.Offset, so);
    EXPECT_EQ(f->Range.End.Par, ep);
    EXPECT_EQ(f->Range.End.Offset, eo);
}

}  // namespace

TEST(FieldIndex, NestedAndOverlappingObjectsGetRangesParentsAndTextOrder) {
    TFieldDoc t;
    t.Make(1, fkField, ftHYPERLINK);
    t.Make(2, fkField, ftPAGE);
    t.Make(3, fkBookmark, 0, u"b");
    t.Make(4, fkBookmark, 0, u"c");
    // Field 2 nests in 1; bookmark 4 overlaps 3 without nesting and ends in
    // the next paragraph.
    t.SetText({"a{1b{2cd}2e}1f", "{3xy{4z}3w", "v}4"});
    t.doc->UpdateFieldIndex();

    EXPECT_EQ(Numbers(t, t.doc->ObjectList), "1234");
    ExpectRange(t.fields[1], 0, 1, 0, 5);
    ExpectRange(t.fields[2], 0, 2, 0, 4);
    ExpectRange(t.fields[3], 1, 0, 1, 3);
    ExpectRange(t.fields[4], 1, 2, 2, 1);
    // Parent is the innermost object open where an object starts, EndParent the innermost one open
    // where it ends. For nested objects the two agree; for overlapping ones they differ, as for 3
    // and 4.
    EXPECT_EQ(t.fields[1]->Parent, nullptr);
    EXPECT_EQ(t.fields[2]->Parent, t.fields[1]);
    EXPECT_EQ(t.fields[2]->EndParent, t.fields[1]);
    EXPECT_EQ(t.fields[4]->Parent, t.fields[3]);
    EXPECT_EQ(t.fields[4]->EndParent, nullptr);
    // Where 3 ends, 4 is still open.
    EXPECT_EQ(t.fields[3]->EndParent, t.fields[4]);
    EXPECT_FALSE(t.doc->Flag(sfFieldIndexStale));
}

TEST(FieldIndex, BookmarkNamesListVisibleBookmarksInTextOrderAndSorted) {
    TFieldDoc t;
    t.Make(1, fkBookmark, 0, u"zeta");
    t.Make(2, fkBookmark, 0, u"Alpha")->Flags |= ffHiddenBookmark;
    t.Make(3, fkBookmark, 0, u"beta");
    t.Make(4, fkBookmark, 0, u"alpha");
    t.SetText({"{1a}1{2b}2{3c}3", "{4d}4"});
    t.doc->UpdateFieldIndex();
    // The hidden bookmark is indexed like the others and is left out of the name lists only.
    EXPECT_EQ(t.doc->ObjectList.Count(), 4);
    EXPECT_EQ(Names(t.doc->BookmarkNames), "zeta,beta,alpha");
    EXPECT_EQ(Names(t.doc->SortedBookmarkNames), "alpha,beta,zeta");
    // The sorted list carries the objects with the names. Alpha and alpha differ only in case, and
    // this entry must lead to the visible one.
    EXPECT_EQ(t.doc->SortedBookmarkNames.GetObject(0), t.fields[4]);

    // Fewer bookmarks: the surplus names go.
    t.SetText({"{3c}3"});
    t.doc->UpdateFieldIndex();
    EXPECT_EQ(Names(t.doc->BookmarkNames), "beta");
    EXPECT_EQ(Names(t.doc->SortedBookmarkNames), "beta");
    EXPECT_EQ(Numbers(t, t.doc->ObjectList), "3");
}

TEST(FieldIndex, PartialRescanRefreshesPositionsOnlyInItsParagraphs) {
    TFieldDoc t;
    t.Make(1, fkField, ftPAGE);
    t.Make(2, fkField, ftPAGE);
    t.SetText({"a{1b}1", "c{2d}2"});
    t.doc->UpdateFieldIndex();

    // Text put before field 2 without adding markers.
    TPar* par = t.doc->Par(1);
    // Content and Codes have to receive the same characters at the same place. Position 0 is
    // before the start of field 2, which therefore shifts from 1 to 3.
    par->Content.InsertData("xx", 0, 2);
    par->Codes.InsertData("xx", 0, 2);
    par->ResetLines();
    t.fields[1]->Parent = t.fields[2];  // a full rebuild would reset it
    // Paragraph 0 lies outside the rescanned range, so the parent planted on field 1 must survive.
    // The upper bound is the largest signed 32-bit value, which takes in the rest of the text.
    t.doc->ReindexFirstPar = 1;
    t.doc->ReindexLastPar = 0x7FFFFFFF;
    t.doc->SetFlag(sfFieldIndexStale, true);
    t.doc->UpdateFieldIndex();
    t.doc->ReindexFirstPar = NoReindexRange;

    ExpectRange(t.fields[2], 1, 3, 1, 4);
    EXPECT_EQ(t.fields[1]->Parent, t.fields[2]);
    EXPECT_EQ(t.doc->ObjectList.Count(), 2);
}

// Typing, Enter, Backspace and Delete beside marked objects keep the index
// fresh without a walk of the whole text, and its positions are those a
// full rebuild finds; a key that takes markers with it leaves the index to
// the rebuild.
TEST(FieldIndex, KeysFollowTheIndexInPlace) {
    TFieldDoc t(false);
    t.Make(1, fkBookmark, 0, u"one");
    t.Make(2, fkField, ftPAGE);
    t.Make(3, fkBookmark, 0, u"three");
    t.SetText({"ab{1cd}1ef", "gh", "i{2j}2k{3l", "mn}3op"});
    TDoc& doc = *t.doc;
    doc.UpdateFieldIndex();
    // A fixed seed makes a failing step repeatable. The generator's sequence is set by the C++
    // standard, unlike that of the library's distributions, so the plain modulo in pick gives the
    // same choices everywhere. Its n must not be zero.
    std::mt19937 random(20261217);
    auto pick = [&](Integer n) { return Integer(random() % std::uint32_t(n)); };
    int followedSteps = 0;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const Integer par = pick(doc.StoryCounts[stMain]);
        // The length counts the paragraph end, so an empty paragraph still offers offset 0 and the
        // largest offset is just before the end code.
        const Integer offset = pick(doc.GetParLength(par));
        doc.Select(par, offset, par, offset, slNoUIUpdate);
        MakeDocPosition(par, offset, doc.Caret);
        const Integer key = pick(4);
        if (key < 2) {
            TMemory text;
            text.AppendString(key == 0 ? "x" : "\r");
            doc.RunOperation(15, false, [&] { doc.InsertTypedText(text, 0); });
        } else if (offset > 0 || par > 0) {
            // Backspace takes the character before the caret or, at offset 0, the end of the
            // paragraph above, which joins the two. Delete takes the character behind the caret;
            // at the last offset that is the paragraph end.
            TDocPosition s = TFieldDoc::Pos(par, offset);
            TDocPosition e = s;
            if (key == 2 && offset > 0) s.Offset = offset - 1;
            else if (key == 2) s = TFieldDoc::Pos(par - 1, doc.GetParLength(par - 1) - 1);
            else e.Offset = offset + 1;
            doc.RunOperation(20, false, [&] { doc.DeleteRanges(nullptr, s, e, TDoc::dfReplaceMode); });
        }
        if (doc.ObjectList.Empty()) break;
        // Both the flag and the ranges are read before the forced rebuild, which resets the one
        // and overwrites the others.
        const bool fresh = !doc.Flag(sfFieldIndexStale);
        std::vector<TDocRange> followed;
        for (const TField* f : doc.ObjectList) followed.push_back(f->Range);
        doc.SetFlag(sfFieldIndexStale, true);
        doc.UpdateFieldIndex();
        // A step that left the index stale makes no claim about its ranges, so it is not compared
        // or counted.
        if (!fresh) continue;
        ++followedSteps;
        ASSERT_EQ(Integer(followed.size()), doc.ObjectList.Count());
        for (Integer i = 0; i < doc.ObjectList.Count(); ++i) {
            ASSERT_TRUE(SameDocRanges(followed[std::size_t(i)], doc.ObjectList[i]->Range)) << "object " << i;
        }
    }
    // Without this bound the test would pass even if each key fell back on the rebuild.
    EXPECT_GT(followedSteps, 100);
}

TEST(FieldIndex, MarkersOfUnknownObjectsAreSkipped) {
    TFieldDoc t;
    t.Make(1, fkField, ftPAGE);
    t.Make(2, fkField, ftPAGE);
    t.SetText({"a{1b{2c}2}1"});
    // Freeing the object leaves its markers in the text. The fixture's pointer is cleared too,
    // since it would point to freed memory.
    t.doc->FreeField(t.fields[2]);
    t.fields[2] = nullptr;
    t.doc->UpdateFieldIndex();
    EXPECT_EQ(Numbers(t, t.doc->ObjectList), "1");
    ExpectRange(t.fields[1], 0, 1, 0, 3);
}

TEST(FieldIndex, LockedRangesFollowTheLockMarkers) {
    TFieldDoc t;
    t.doc->UpdateFieldIndex();
    // Even with no lock the collection holds one item, so the count alone does not tell whether
    // something is locked; IsEmpty does.
    EXPECT_EQ(t.doc->LockedRanges.GetCount(), 1);
    EXPECT_TRUE(t.doc->LockedRanges.IsEmpty());

    t.Make(1, fkLockedFragment);
    t.Make(2, fkLockedFragment);
    t.Make(3, fkLockedFragment);
    t.SetText({"{1ab{2c}1d}2{3}3"});
    t.doc->UpdateFieldIndex();
    EXPECT_EQ(Numbers(t, t.doc->LockMarkerList), "123");
    // The fragments cover 0 to 3, 2 to 4 and the empty 4 to 4; normalised, the first two become 0
    // to 4.
    ASSERT_EQ(t.doc->LockedRanges.GetCount(), 3);
    EXPECT_TRUE(SameDocRanges(*t.doc->LockedRanges.GetItem(1), TFieldDoc::Range(0, 2, 0, 4)));
    // The normalised copy merges overlaps and drops the empty range.
    ASSERT_EQ(t.doc->NormalizedLockedRanges.GetCount(), 1);
    EXPECT_TRUE(SameDocRanges(*t.doc->NormalizedLockedRanges.GetItem(0), TFieldDoc::Range(0, 0, 0, 4)));
}

TEST(FieldIndex, IndexEntriesByLocationOrAlphabetically) {
    TFieldDoc t;
    t.Make(1, fkField, ftXE, u"XE \"b\"");
    t.Make(2, fkField, ftPAGE);
    t.Make(3, fkField, ftXE, u"XE \"a\"");
    t.Make(4, fkField, ftXE, u"XE \"b\"");
    t.SetText({"{1}1x{2y}2{3}3", "{4}4"});
    // These options are global. The checks below are EXPECT, so a failure does not skip the last
    // line, which puts the flags back.
    const Integer saved = Options.Internal.Flags;

    Options.Internal.Flags = saved & ~0x40000;
    t.doc->UpdateIndexEntryList();
    EXPECT_EQ(Numbers(t, t.doc->IndexEntryList), "134");

    // With this bit set the entries are sorted by text: a comes first, and the two b entries keep
    // their text order, 1 before 4.
    Options.Internal.Flags = saved | 0x40000;
    // The text has not changed, so the list is declared invalid by hand to have it built again
    // under the new option.
    t.doc->IndexEntryListValid = false;
    t.doc->UpdateIndexEntryList();
    EXPECT_EQ(Numbers(t, t.doc->IndexEntryList), "314");
    Options.Internal.Flags = saved;
}

TEST(FieldQueries, InnermostObjectAtAPosition) {
    TFieldDoc t;
    t.Make(1, fkField, ftHYPERLINK);
    t.Make(2, fkField, ftPAGE);
    t.Make(3, fkBookmark, 0, u"b");
    t.Make(4, fkField, ftSYMBOL);
    t.SetText({"a{1b{2cd}2e}1f{3g}3h{4}4"});
    TDoc& doc = *t.doc;
    struct Case {
        Integer offset;
        Byte type;
        Byte kind;
        bool inclusive;
        int expected;  // object number, 0 none
    };
    // The ranges are 1 to 5 for object 1, 2 to 4 for 2, 6 to 7 for 3 and 8 to 8 for 4. A start
    // belongs to its object, an end only in the inclusive test.
    const Case cases[] = {
        {0, AnyFieldType, AnyFieldKind, false, 0},
        {1, AnyFieldType, AnyFieldKind, false, 1},
        {2, AnyFieldType, AnyFieldKind, false, 2},
        {3, AnyFieldType, AnyFieldKind, false, 2},
        {3, ftHYPERLINK, AnyFieldKind, false, 1},
        {4, AnyFieldType, AnyFieldKind, false, 1},  // the end of 2 is outside it
        {4, AnyFieldType, AnyFieldKind, true, 2},
        {5, AnyFieldType, AnyFieldKind, false, 0},
        {6, AnyFieldType, AnyFieldKind, false, 0},  // bookmarks are not "any kind"
        {6, AnyFieldType, fkBookmark, false, 3},
        {8, AnyFieldType, AnyFieldKind, false, 0},  // an empty object only inclusively
        {8, AnyFieldType, AnyFieldKind, true, 4},
    };
    for (const Case& c : cases) {
        if (c.inclusive) doc.PushStateFlagOn(sfInclusiveFieldTest);
        TDocRange r{};
        TField* f = doc.FindInnermostField(TFieldDoc::Pos(0, c.offset), &r, nullptr, c.type, c.kind);
        if (c.inclusive) doc.PopStateFlag();
        EXPECT_EQ(t.Number(f), c.expected ? c.expected : -1) << "offset " << c.offset;
        if (f) {
            EXPECT_TRUE(SameDocRanges(r, f->Range));
        }
    }
    // Types in this set are passed over: at offset 3 the PAGE object 2 would be the innermost, and
    // the search goes on to 1, which encloses it.
    const TFieldTypeSet noPage{ftPAGE};
    EXPECT_EQ(doc.FindInnermostField(TFieldDoc::Pos(0, 3), nullptr, &noPage, AnyFieldType, AnyFieldKind),
              t.fields[1]);
}

TEST(FieldQueries, EqualRangesTakeTheLaterObject) {
    TFieldDoc t;
    t.Make(1, fkField, ftHYPERLINK);
    t.Make(2, fkField, ftPAGE);
    t.SetText({"{1{2ab}2}1"});
    EXPECT_EQ(t.doc->FindInnermostField(TFieldDoc::Pos(0, 1), nullptr, nullptr, AnyFieldType, AnyFieldKind),
              t.fields[2]);
}

TEST(FieldQueries, CandidatesOfARangeIncludeObjectsThatEncloseIt) {
    TFieldDoc t;
    for (int n = 1; n <= 6; ++n) t.Make(n, fkField, ftPAGE);
    // 1 spans three paragraphs; the range lies in its middle paragraph.
    t.SetText({"{1a{2b}2", "c{3d}3e{4f}4g", "h}1{5i}5{6j}6"});
    TList<TField> out;
    // The range covers only e. Object 1 encloses it and 3 ends where it starts; both must be
    // found. Whether 2, 4 and 5 are in the list is left open, because the result may hold more
    // candidates than needed.
    t.doc->GetFieldsInRange(TFieldDoc::Range(1, 2, 1, 3), out);
    for (int n : {1, 3}) EXPECT_GE(out.IndexOf(t.fields[n]), 0) << n;
    EXPECT_LT(out.IndexOf(t.fields[6]), 0);
    EXPECT_EQ(out.First(), t.fields[1]);

    // An empty index gives nothing.
    TFieldDoc empty;
    // The list still holds the earlier result, so finding it empty also shows that the call clears
    // it.
    empty.doc->GetFieldsInRange(TFieldDoc::Range(0, 0, 0, 0), out);
    EXPECT_TRUE(out.Empty());
}

TEST(FieldQueries, CollectFieldsInFragmentsFiltersKindTypeAndOverlap) {
    TFieldDoc t;
    t.Make(1, fkField, ftHYPERLINK);
    t.Make(2, fkField, ftPAGE);
    t.Make(3, fkBookmark, 0, u"b");
    t.Make(4, fkField, ftHYPERLINK);
    t.SetText({"{1ab}1c{2d}2{3e}3", "f{4g}4h"});
    TCompoundFragment* fragment = AcquireCompoundFragment();
    fragment->SetSingleRange(0, 1, 0, 4);
    fragment->InsertItem(1, TFieldDoc::Range(1, 0, 1, 2));
    fragment->InsertItem(2, TFieldDoc::Range(0, 0, 0, 2));  // 1 again
    TList<TField> out;
    // Object 1 overlaps two of the ranges and is listed once. Bookmark 3 is missing because any
    // kind does not take in bookmarks; it also only touches the first range, at offset 4.
    t.doc->CollectFieldsInFragments(*fragment, AnyFieldKind, out, -1);
    EXPECT_EQ(Numbers(t, out), "124");
    out.Clear();
    t.doc->CollectFieldsInFragments(*fragment, fkField, out, ftHYPERLINK);
    EXPECT_EQ(Numbers(t, out), "14");
    // Ranges that only touch an object leave it out.
    out.Clear();
    fragment->SetSingleRange(0, 2, 0, 3);
    t.doc->CollectFieldsInFragments(*fragment, AnyFieldKind, out, -1);
    EXPECT_EQ(Numbers(t, out), "");
    ReleaseCompoundFragment(fragment);
}

TEST(FieldQueries, FieldAtCaretAndHeaderFooterFields) {
    TFieldDoc t;
    t.Make(1, fkField, ftHYPERLINK);
    t.Make(2, fkField, ftPAGE);
    t.SetText({"a{1bc}1d"});
    TDoc& doc = *t.doc;
    doc.Caret = TFieldDoc::Pos(0, 2);
    EXPECT_EQ(doc.FindFieldAtCaret(nullptr, ftHYPERLINK), t.fields[1]);
    // The caret outside a selection: the selection's start counts.
    doc.Caret = TFieldDoc::Pos(0, 0);
    doc.Selection->SetSingleRange(0, 1, 0, 3);
    EXPECT_EQ(doc.FindFieldAtCaret(nullptr, ftHYPERLINK), t.fields[1]);

    const TFieldTypeSet page{ftPAGE, ftNUMPAGES};
    EXPECT_FALSE(doc.HeaderFootersHaveFields(page));
    t.AddPar("{2}2", stHeadersFooters);
    EXPECT_TRUE(doc.HeaderFootersHaveFields(page));
    EXPECT_FALSE(doc.HeaderFootersHaveFields(TFieldTypeSet{ftDATE}));
}

TEST(FieldQueries, SelectionObjectLists) {
    TFieldDoc t;
    t.Make(1, fkField, ftHYPERLINK);
    t.Make(2, fkNoteReference);
    t.Make(3, fkNoteReference);
    t.Make(4, fkNoteText)->NoteKind = nkFootnote;
    t.Make(5, fkNoteText)->NoteKind = nkFootnote;
    t.Make(6, fkField, ftTOC);
    // The references are linked crosswise: mark 2 leads to note 5 and mark 3 to note 4. Thus the
    // order 54 comes from the marks and not from the footnote story, where 4 stands first.
    t.fields[2]->Note = t.fields[5];
    t.fields[5]->Reference = t.fields[2];
    t.fields[3]->Note = t.fields[4];
    t.fields[4]->Reference = t.fields[3];
    t.SetText({"{6a{1b}1{2x}2{3y}3}6", "z"});
    t.doc->Par(1)->Format[psOutlineLevel] = 0;
    t.AddPar("{4n}4", stFootnotes);
    t.AddPar("{5m}5", stFootnotes);
    TDoc& doc = *t.doc;

    doc.Selection->SetSingleRange(0, 1, 1, 1);
    doc.CollectSelectionFields(ftTOC);
    EXPECT_EQ(Numbers(t, doc.SelectionFieldLists[sflHyperlinks]), "1");
    // Notes in the order of their reference marks.
    EXPECT_EQ(Numbers(t, doc.SelectionFieldLists[sflFootnotes]), "54");
    EXPECT_EQ(Numbers(t, doc.SelectionFieldLists[sflNotes]), "54");
    EXPECT_EQ(Numbers(t, doc.SelectionFieldLists[sflTOCs]), "6");
    EXPECT_EQ(Numbers(t, doc.SelectionFieldLists[sflAskedType]), "6");
    EXPECT_EQ(doc.SelectionHeadingPars, std::vector<Integer>{1});
    EXPECT_TRUE(doc.SelectionFieldListsCurrent);

    // The caret alone, at the end of the hyperlink (found inclusively) and
    // the start of a reference mark.
    doc.Selection->SetSingleRange(0, 2, 0, 2);
    doc.Caret = TFieldDoc::Pos(0, 2);
    doc.CollectSelectionFields(AnyFieldType);  // current: nothing changes
    EXPECT_EQ(Numbers(t, doc.SelectionFieldLists[sflFootnotes]), "54");
    // The lists are kept while this flag is set, even though the selection has changed. Code that
    // sets the selection directly has to clear it.
    doc.SelectionFieldListsCurrent = false;
    doc.CollectSelectionFields(AnyFieldType);
    EXPECT_EQ(Numbers(t, doc.SelectionFieldLists[sflHyperlinks]), "1");
    EXPECT_EQ(Numbers(t, doc.SelectionFieldLists[sflFootnotes]), "5");
    EXPECT_EQ(Numbers(t, doc.SelectionFieldLists[sflTOCs]), "6");
    EXPECT_TRUE(doc.SelectionHeadingPars.empty());
}

// --- Inserting and removing markers -------------------------------------------

TEST(FieldMarkers, RemovingAndPuttingBackKeepsTheNesting) {
    TFieldDoc t;
    t.Make(1, fkBookmark, 0, u"a");
    t.Make(2, fkBookmark, 0, u"b");
    t.Make(3, fkBookmark, 0, u"c");
    t.SetText({"x{1{2{3y}3}2}1z"});
    TInsDelFieldOperation sub(t.doc.get(), t.fields[2]);
    // Present says that the markers are in the text before Redo, so Redo takes them out and Undo
    // puts them back.
    sub.Present = 1;
    sub.Which = ifWholeObject;
    sub.StartPar = sub.EndPar = 0;
    sub.StartOffset = 1;
    sub.EndOffset = 2;
    sub.Extra = ieNeverFree;
    sub.Redo();
    EXPECT_EQ(t.Text(0), "x{1{3y}3}1z");
    // Several markers share offset 1 and offset 2, so the offset alone cannot restore the nesting.
    // Redo records the place among them: behind the start of 1, and behind the end of 3.
    EXPECT_EQ(sub.StartTagIndex, 1);
    EXPECT_EQ(sub.EndTagIndex, 1);
    t.doc->UpdateFieldIndex();
    EXPECT_EQ(Numbers(t, t.doc->ObjectList), "13");
    sub.Undo();
    EXPECT_EQ(t.Text(0), "x{1{2{3y}3}2}1z");
    t.doc->UpdateFieldIndex();
    EXPECT_EQ(Numbers(t, t.doc->ObjectList), "123");
}

TEST(FieldMarkers, SingleMarkerFoundAwayFromItsRecordedPlace) {
    TFieldDoc t;
    t.Make(1, fkField, ftPAGE);
    t.SetText({"ab{1cd}1e"});
    t.doc->OpenOperation(nullptr);
    // Recorded at offset 0, the start marker stands at offset 2.
    t.doc->RecordFieldMarker(t.fields[1], 0, 0, true, false, 0);
    t.doc->CloseOperation();
    EXPECT_EQ(t.Text(0), "abcd}1e");
}

TEST(FieldMarkers, MissingMarkerRaises) {
    TFieldDoc t;
    t.Make(1, fkField, ftPAGE);
    t.SetText({"abc"});
    // Neither marker of the object is in the text, so there is nothing to record and the call must
    // throw rather than go on.
    EXPECT_THROW(t.doc->RecordFieldMarker(t.fields[1], 0, 0, true, true, 1), Exception);
}

TEST(FieldMarkers, InsertedObjectStartsBeforeAndEndsAfterExistingMarkers) {
    TFieldDoc t;
    t.Make(1, fkBookmark, 0, u"a");
    t.SetText({"x{1y}1z"});
    TField* outer = t.doc->AddField(std::make_unique<TField>(fkBookmark, 0));
    t.fields[2] = outer;
    // The start goes before the start marker of 1 and the end behind its end marker, so the new
    // object encloses the old one although both cover 1 to 2.
    t.doc->InsertFieldObject(outer, TFieldDoc::Pos(0, 1), TFieldDoc::Pos(0, 2));
    EXPECT_EQ(t.Text(0), "x{2{1y}1}2z");
    t.doc->UpdateFieldIndex();
    EXPECT_EQ(t.fields[1]->Parent, outer);
}

// GoogleTest builds a new fixture for each test, so no test sees the undo history or objects of
// another.
class FieldOperations : public ::testing::Test {
protected:
    TFieldDoc t{false};
};

TEST_F(FieldOperations, RemoveFieldsUndoRedoAndFreeing) {
    t.Make(1, fkField, ftHYPERLINK);
    t.Make(2, fkField, ftPAGE);
    t.SetText({"a{1b{2c}2}1d"});
    TDoc& doc = *t.doc;
    // Handles are kept because the pointers may no longer be followed once the objects are freed;
    // looking up a handle then gives null.
    const Cardinal handle1 = t.fields[1]->Handle();
    const Cardinal handle2 = t.fields[2]->Handle();
    TList<TField> list;
    list.Add(t.fields[1]);
    list.Add(t.fields[2]);
    doc.PerformOperation(otRemoveFields, {&list});
    EXPECT_EQ(t.Text(0), "abcd");
    // The objects leave Fields but stay alive, since undo has to put the same ones back.
    EXPECT_EQ(doc.Fields.Count(), 0);
    doc.UpdateFieldIndex();
    EXPECT_TRUE(doc.ObjectList.Empty());

    doc.Undo(true);
    EXPECT_EQ(t.Text(0), "a{1b{2c}2}1d");
    EXPECT_EQ(doc.Fields.Count(), 2);
    EXPECT_EQ(doc.GetFieldRange(t.fields[2]).Start.Offset, 2);
    doc.Redo();
    EXPECT_EQ(t.Text(0), "abcd");

    // Dropping the history frees the removed objects.
    doc.ClearUndo();
    EXPECT_EQ(doc.Objects.Find(handle1), nullptr);
    EXPECT_EQ(doc.Objects.Find(handle2), nullptr);
}

TEST_F(FieldOperations, RemovedLinkInTheHistoryOutlivesTheUndoEntry) {
    t.Make(1, fkField, ftHYPERLINK);
    t.SetText({"a{1b}1"});
    TDoc& doc = *t.doc;
    doc.LinkHistory.Add(t.fields[1]);
    doc.LinkHistoryPos = 0;
    TList<TField> list;
    list.Add(t.fields[1]);
    doc.PerformOperation(otRemoveFields, {&list});
    doc.ClearUndo();
    // Dropping the undo history does not free this field, because LinkHistory still points to it;
    // it is found in Fields.
    EXPECT_EQ(doc.Fields.IndexOf(t.fields[1]), 0);
    EXPECT_EQ(doc.LinkHistory.First(), t.fields[1]);
}

TEST_F(FieldOperations, SetFieldInstructionIsUndoable) {
    t.Make(1, fkField, ftPAGE, u"PAGE");
    t.SetText({"{1x}1"});
    TDoc& doc = *t.doc;
    WideString roman = u"PAGE \\* roman";
    doc.PerformOperation(otSetFieldInstruction, {t.fields[1], &roman});
    EXPECT_EQ(t.fields[1]->Instruction, u"PAGE \\* roman");
    doc.Undo(true);
    EXPECT_EQ(t.fields[1]->Instruction, u"PAGE");
    doc.Redo();
    EXPECT_EQ(t.fields[1]->Instruction, u"PAGE \\* roman");
}

TEST_F(FieldOperations, LockingAndUnlockingTheSelection) {
    t.SetText({"abcdef", "gh"});
    TDoc& doc = *t.doc;
    doc.Caret = TFieldDoc::Pos(0, 2);
    doc.Selection->SetSingleRange(0, 1, 0, 3);
    doc.Selection->InsertItem(1, TFieldDoc::Range(1, 0, 1, 1));
    // A null argument locks the selection, each of its ranges with an object of its own.
    // Afterwards the selection is empty and the caret is where it was.
    doc.PerformOperation(otLockSelection, {nullptr});
    doc.UpdateFieldIndex();
    ASSERT_EQ(doc.LockMarkerList.Count(), 2);
    EXPECT_TRUE(SameDocRanges(*doc.LockedRanges.GetItem(0), TFieldDoc::Range(0, 1, 0, 3)));
    EXPECT_TRUE(SameDocRanges(*doc.LockedRanges.GetItem(1), TFieldDoc::Range(1, 0, 1, 1)));
    EXPECT_TRUE(doc.Selection->IsEmpty());
    EXPECT_EQ(doc.Caret.Offset, 2);

    // A range locked already gets no second marker.
    doc.Selection->SetSingleRange(0, 1, 0, 3);
    doc.PerformOperation(otLockSelection, {nullptr});
    doc.UpdateFieldIndex();
    EXPECT_EQ(doc.LockMarkerList.Count(), 2);

    TList<TField> markers;
    markers.Add(doc.LockMarkerList[0]);
    // Given a list of lock objects, the same operation type removes them instead, and one undo
    // brings the lock back.
    doc.PerformOperation(otLockSelection, {&markers});
    doc.UpdateFieldIndex();
    EXPECT_EQ(doc.LockMarkerList.Count(), 1);
    doc.Undo(true);
    doc.UpdateFieldIndex();
    EXPECT_EQ(doc.LockMarkerList.Count(), 2);
}

// --- Markers around deletions ---------------------------------------------------

namespace {

// Deletes the characters from..to of a paragraph that holds text runs only
// there, as the editing code does between saving and restoring markers.
void DeleteChars(TFieldDoc& t, Integer par, Integer from, Integer to) {
    TPar* p = t.doc->Par(par);
    p->NormalizeContent();
    // The stream holds tags as well as characters, so the character index is converted for Content
    // and used as it is for Codes. Both must lose the same characters to stay in step.
    const Integer at = p->StreamOffsetOfChar(from);
    p->Content.DeleteRange(at, to - from);
    p->Codes.DeleteRange(from, to - from);
    p->ResetLines();
    t.doc->SetFlag(sfFieldIndexStale, true);
}

}  // namespace

TEST(FieldMarkersAroundDeletion, CutObjectsKeepTheirSurvivingHalves) {
    TFieldDoc t;
    t.Make(1, fkBookmark, 0, u"x");
    t.Make(2, fkField, ftHYPERLINK);
    t.SetText({"a{1bc}1d{2ef}2g"});
    TDoc& doc = *t.doc;
    doc.OpenOperation(nullptr);
    // The span covers c, d and e. The end of 1 at offset 3 and the start of 2 at offset 4 lie in
    // it, so these two are lifted; their partners stay.
    doc.SaveFieldMarkersBeforeDelete(TFieldDoc::Pos(0, 2), TFieldDoc::Pos(0, 5), 0);
    EXPECT_EQ(t.Text(0), "a{1bcdef}2g");
    EXPECT_EQ(doc.SavedMarkersDepth, 1);
    DeleteChars(t, 0, 2, 5);
    doc.RestoreFieldMarkersAfterDelete(TFieldDoc::Pos(0, 2), TFieldDoc::Pos(0, 2));
    doc.CloseOperation();
    // Both saved markers come back at 2, where the span closed up, with the end of 1 before the
    // start of 2, so the objects do not overlap.
    EXPECT_EQ(t.Text(0), "a{1b}1{2f}2g");
    EXPECT_EQ(doc.SavedMarkersDepth, 0);
    EXPECT_TRUE(doc.SavedMarkers.empty());
}

TEST(FieldMarkersAroundDeletion, WholeObjectsGoAndReferenceMarksGoWithTheText) {
    TFieldDoc t;
    t.Make(1, fkField, ftPAGE);
    t.Make(2, fkNoteReference);
    t.SetText({"ab{1c}1{2d}2ef"});
    TDoc& doc = *t.doc;
    const Cardinal page = t.fields[1]->Handle();
    doc.OpenOperation(nullptr);
    doc.SaveFieldMarkersBeforeDelete(TFieldDoc::Pos(0, 1), TFieldDoc::Pos(0, 5), 0);
    // The field is removed now; the reference mark's markers are left for
    // the text deletion.
    EXPECT_EQ(t.Text(0), "abc{2d}2ef");
    EXPECT_TRUE(doc.SavedMarkers.empty());
    doc.RestoreFieldMarkersAfterDelete(TFieldDoc::Pos(0, 1), TFieldDoc::Pos(0, 1));
    doc.CloseOperation();
    // Without an operation recording it, the removed field is freed.
    EXPECT_EQ(doc.Objects.Find(page), nullptr);
    EXPECT_EQ(doc.Fields.IndexOf(t.fields[2]), 0);
}

TEST(FieldMarkersAroundDeletion, FlagsRuleWhichMarkersAreLifted) {
    struct Case {
        Byte flag;  // 0 none
        Byte mode;
        const char* after;  // the paragraph once the markers are saved
    };
    // At the insertion point (0, 1) stand a bookmark's and a field's start
    // markers; the span is empty.
    const Case cases[] = {
        {0, 1, "a{2b}1c}2d"},                      // only the field's start goes
        {sfMarkersLiftBookmarks, 1, "ab}1c}2d"},    // and the bookmark's start
        {sfMarkersLiftAllStarts, 1, "a{2b}1c}2d"},  // bookmarks still need their flag
        {sfMarkersNotesOnly, 0, "a{2{1b}1c}2d"},    // nothing but notes and stories
    };
    for (const Case& c : cases) {
        TFieldDoc t;
        t.Make(1, fkField, ftPAGE);
        t.Make(2, fkBookmark, 0, u"m");
        t.SetText({"a{2{1b}1c}2d"});
        TDoc& doc = *t.doc;
        if (c.flag) doc.PushStateFlagOn(c.flag);
        doc.OpenOperation(nullptr);
        // The span is empty and encloses no object, so the mode and the pushed flag alone decide
        // what is lifted.
        doc.SaveFieldMarkersBeforeDelete(TFieldDoc::Pos(0, 1), TFieldDoc::Pos(0, 1), c.mode);
        EXPECT_EQ(t.Text(0), c.after) << int(c.flag);
        // Put back where they were, in their order.
        doc.RestoreFieldMarkersAfterDelete(TFieldDoc::Pos(0, 1), TFieldDoc::Pos(0, 3));
        doc.CloseOperation();
        EXPECT_EQ(t.Text(0), "a{2{1b}1c}2d") << int(c.flag);
        if (c.flag) doc.PopStateFlag();
    }
}

TEST(FieldMarkersAroundDeletion, EndMarkerAtAParagraphStartMovesBack) {
    struct Case {
        Byte kind;
        Byte type;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {fkField, ftPAGE, "{1ab}1", "cd"},    // moved back to the end of the paragraph before
        {fkField, ftXE, "{1ab", "}1cd"},      // index entries stay
        {fkBookmark, 0, "{1ab}1", "cd"},
    };
    for (const Case& c : cases) {
        TFieldDoc t;
        t.Make(1, c.kind, c.type, u"m");
        t.SetText({"{1ab}1", "cd"});
        TDoc& doc = *t.doc;
        doc.UpdateFieldIndex();
        doc.OpenOperation(nullptr);
        doc.RecordFieldMarker(t.fields[1], 0, 0, true, true, 3);
        // The end marker has been taken out and is entered here by hand as a saved one. The
        // restored span ends at the start of the second paragraph, and only the index entry keeps
        // its end marker there.
        doc.SavedMarkers.push_back(TSavedFieldMarker{t.fields[1], true, 0, 3});
        doc.RestoreFieldMarkersAfterDelete(TFieldDoc::Pos(0, 0), TFieldDoc::Pos(1, 0));
        doc.CloseOperation();
        EXPECT_EQ(t.Text(0), c.first) << int(c.type);
        EXPECT_EQ(t.Text(1), c.second) << int(c.type);
    }
}

TEST(FieldQueries, NoteParagraphsLeadToTheirReferenceMarks) {
    TFieldDoc t;
    t.Make(1, fkNoteReference);
    t.Make(2, fkNoteText);
    t.fields[1]->Note = t.fields[2];
    t.fields[2]->Reference = t.fields[1];
    t.SetText({"a", "b{1}1", "c"});
    t.AddPar("{2n", stFootnotes);
    t.AddPar("o}2", stFootnotes);
    t.AddPar("stray", stFootnotes);
    // The note runs over paragraphs 3 and 4, and both lead to paragraph 1 with its mark. Paragraph
    // 5 belongs to no note and gives 2, the last paragraph of the main text.
    EXPECT_EQ(t.doc->GetNoteReferencePar(3), 1);
    EXPECT_EQ(t.doc->GetNoteReferencePar(4), 1);
    EXPECT_EQ(t.doc->GetNoteReferencePar(5), 2);
}

TEST_F(FieldOperations, DeactivatedHyperlinksTakeTheLookAroundThem) {
    t.Make(1, fkField, ftHYPERLINK, u"HYPERLINK \"http://a.org\"");
    t.Make(2, fkField, ftHYPERLINK, u"HYPERLINK \"http://b.org\"");
    t.SetText({"a{1link}1b{2two}2"});
    TDoc& doc = *t.doc;
    // The links are underlined and blue.
    TPar* par = doc.Par(0);
    par->NormalizeContent();
    for (Integer ch : {5, 1}) {
        const Integer at = par->StreamOffsetOfChar(ch);
        InsertContentTag(par->Content, at, csColor, 0xFF0000);
        InsertContentTag(par->Content, at, csUnderline, 1);
    }
    par->ResetLines();
    TCharFormat before;
    // The letter a outside the link gives the look that the link text must have once the link is
    // gone.
    doc.GetCharFormatAtPos(0, 0, before);

    doc.Caret = TFieldDoc::Pos(0, 2);
    doc.PerformOperation(otRemoveHyperlink);
    ASSERT_TRUE(doc.Flag(sfOperationCommitted));
    EXPECT_EQ(t.Text(0), "alinkb{2two}2");
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csUnderline], before[csUnderline]);
    EXPECT_EQ(f[csColor], before[csColor]);
    doc.GetCharFormatAtPos(0, 6, f);
    EXPECT_EQ(f[csUnderline], 1);

    doc.Undo(true);
    EXPECT_EQ(t.Text(0), "a{1link}1b{2two}2");
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csUnderline], 1);

    // Both links of a selection.
    doc.Selection->SetSingleRange(0, 0, 0, 9);
    // The selection was set directly, so the cached field lists are marked out of date; otherwise
    // the operation could work on those of an earlier selection.
    doc.SelectionFieldListsCurrent = false;
    doc.PerformOperation(otDeactivateHyperlinks);
    EXPECT_EQ(t.Text(0), "alinkbtwo");
    doc.Caret = TFieldDoc::Pos(0, 2);
    const Integer entries = doc.UndoHistory.Count();
    // No link is left at the caret. The operation must end without being committed and without an
    // entry in the undo history.
    doc.PerformOperation(otRemoveHyperlink);
    EXPECT_FALSE(doc.Flag(sfOperationCommitted));
    EXPECT_EQ(doc.UndoHistory.Count(), entries);
}

TEST_F(FieldOperations, RemovedAnchorHidesItsShapeAndLeavesTheStackingOrder) {
    TDoc& doc = *t.doc;
    auto addShape = [&](Integer z) {
        auto owned = std::make_unique<TShape>(&doc);
        owned->Props->WrapType = wtSquare;
        owned->Props->ZOrder = z;
        // The plain pointer is taken before the move and stays valid, since moving a unique_ptr
        // hands over ownership and leaves the object in place.
        TShape* shape = owned.get();
        // The shape is registered in Objects because the anchor below refers to it by handle, not
        // by pointer.
        doc.Objects.Add(shape);
        doc.Shapes.Add(std::move(owned));
        return shape;
    };
    TShape* anchored = addShape(1);
    TShape* above = addShape(2);
    t.Make(1, fkShapeAnchor)->AnchoredShape = anchored->Handle();
    t.SetText({"a{1}1b"});
    TList<TField> list;
    list.Add(t.fields[1]);
    doc.PerformOperation(otRemoveFields, {&list});
    // The shape is only flagged, not destroyed, so undo can show it again. The shape above closes
    // the gap from 2 to 1 and goes back to 2.
    EXPECT_TRUE(anchored->Flags & shDeleted);
    EXPECT_EQ(above->Props->ZOrder, 1);
    doc.Undo(true);
    EXPECT_FALSE(anchored->Flags & shDeleted);
    EXPECT_EQ(above->Props->ZOrder, 2);
    EXPECT_EQ(t.Text(0), "a{1}1b");
}
