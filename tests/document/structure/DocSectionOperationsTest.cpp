/*
 * Runs section-level operations on small documents and checks how they undo. The shared helper
 * takes a snapshot before and after the body and holds later snapshots against both, so undo and
 * redo have to rebuild the whole snapshot and not just the value a case sets. Further tests check
 * that a change to equal values leaves the undo history empty, that endnote placement reaches
 * sections outside the given range, and that removing a break keeps one section object with the
 * other's settings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/styles/FormatUtils.h"
#include "tests/document/model/UndoTestSupport.h"
#include "tests/document/structure/SectionTestSupport.h"

namespace {

using qrv::test::RunOperation;
using qrv::test::TDocSnapshot;
using qrv::test::TSectionDoc;

TDocRange RangeOf(Integer sp, Integer so, Integer ep, Integer eo) {
    TDocRange r;
    MakeDocRange(sp, so, ep, eo, r);
    return r;
}

// Records the body as one operation, then checks that undo gives the
// document before it and redo the document after it, twice.
void ExpectUndoRedoExact(TDoc& doc, const std::function<void()>& body, const char* what) {
    const TDocSnapshot before(doc);
    RunOperation(doc, 42, body);
    const TDocSnapshot after(doc);
    // Without this check a body that did nothing would pass the loop below, since undo and redo
    // would have nothing to get wrong.
    EXPECT_FALSE(after == before) << what << ": nothing changed";
    // The second round starts from what Redo left, so state that the first undo and redo lose
    // shows up here.
    for (int round = 0; round < 2; ++round) {
        doc.Undo(true);
        EXPECT_TRUE(TDocSnapshot(doc) == before) << what << ": undo";
        doc.Redo();
        EXPECT_TRUE(TDocSnapshot(doc) == after) << what << ": redo";
    }
}

}  // namespace

TEST(DocSectionOperations, EachOperationUndoesAndRedoesExactly) {
    struct Case {
        const char* what;
        std::function<void(TDoc&)> body;
    };
    const Case cases[] = {
        {"columns of the sections of a range",
         [](TDoc& d) {
             TSectionFormat f = d.Sections[0]->Format;
             f.ColumnCount = 2;
             f.EqualColumns = 1;
             f.BreakKind = 0xFF;
             d.FormatSections(RangeOf(1, 0, 2, 1), f);
         }},
        {"break kind",
         [](TDoc& d) { d.ChangeSectionBreak(1, sbOddPage); }},
        {"header/footer objects",
         [](TDoc& d) {
             TField* header = d.AddField(std::make_unique<TField>(fkHeaderFooter, 0));
             // One entry per header or footer slot; slot 1 gets an object, the others stay null.
             TField* objects[HeaderFooterCount] = {nullptr, header, nullptr, nullptr, nullptr, nullptr};
             d.SetSectHeaderFooters(d.SectionIndex[1], objects);
         }},
        {"note settings and mark formats",
         [](TDoc& d) {
             TNoteSettings footnotes = d.SectionIndex[0]->Footnotes;
             footnotes.NumberFormat = nfUpperRoman;
             TNoteSettings endnotes = d.SectionIndex[0]->Endnotes;
             endnotes.Position = npEndOfSection;
             TCharFormat mark = UndefinedCharFormat;
             mark[csBold] = 1;
             d.FormatNotes(RangeOf(0, 0, 0, 1), footnotes, mark, d.EndnoteRefFormat, endnotes);
         }},
        {"note separators", [](TDoc& d) { d.SetNoteSeparatorFlags(1); }},
        {"document properties",
         [](TDoc& d) {
             TDocProps props = d.Props;
             props.Title = u"Minutes";
             d.ChangeDocProps(props);
         }},
    };
    for (const Case& c : cases) {
        // A new document for each case keeps one body's changes and undo history out of the next.
        TSectionDoc t({"a", "b|1", "c", "d|1", "e"});
        ExpectUndoRedoExact(*t.doc, [&] { c.body(*t.doc); }, c.what);
    }
}

TEST(DocSectionOperations, ChangesThatChangeNothingRecordNothing) {
    TSectionDoc t({"a|2", "b"});
    TDoc& d = *t.doc;
    const TSection* first = d.SectionIndex[0];
    const TNoteSettings footnotes = first->Footnotes;
    const TNoteSettings endnotes = first->Endnotes;
    const TCharFormat footMark = d.FootnoteRefFormat;
    const TCharFormat endMark = d.EndnoteRefFormat;
    const struct {
        const char* what;
        std::function<void()> body;
    } cases[] = {
        {"same break kind", [&] { d.ChangeSectionBreak(0, sbEvenPage); }},
        {"same note settings", [&] { d.FormatNotes(RangeOf(0, 0, 1, 1), footnotes, footMark, endMark, endnotes); }},
        {"same note separators", [&] { d.SetNoteSeparatorFlags(d.NoteSeparatorFlags); }},
    };
    // The cases share one document: a case that recorded something would leave CanUndo true for
    // those after it, so look at the first failure.
    for (const auto& c : cases) {
        RunOperation(d, 42, c.body);
        EXPECT_FALSE(d.CanUndo()) << c.what;
    }
}

TEST(DocSectionOperations, EndnotePlacementIsDocumentWide) {
    TSectionDoc t({"a|1", "b|1", "c"});
    TDoc& d = *t.doc;
    TNoteSettings endnotes = d.SectionIndex[1]->Endnotes;
    endnotes.Position = npEndOfSection;
    // The range touches paragraph 1 alone, which is the middle section, yet the loop below expects
    // the new position in sections 0, 1 and 2.
    RunOperation(d, 60, [&] {
        d.FormatNotes(RangeOf(1, 0, 1, 1), d.SectionIndex[1]->Footnotes, d.FootnoteRefFormat, d.EndnoteRefFormat,
                      endnotes);
    });
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(d.SectionIndex[i]->Endnotes.Position, npEndOfSection) << i;
    d.Undo(true);
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(d.SectionIndex[i]->Endnotes.Position, npEndOfDocument) << i;
}

TEST(DocSectionOperations, RemovingABreakGivesTheRemainingSectionTheSourcesFormat) {
    TSectionDoc t({"a", "b|1", "c", "d"});
    TDoc& d = *t.doc;
    TSection* twoColumns = d.SectionIndex[0];
    TSection* remaining = d.SectionIndex[1];
    // Direct writes, made before the snapshot, belong to the starting state and not to the
    // recorded step. The pixel metrics are brought up to date for the same reason.
    twoColumns->Format.ColumnCount = 2;
    twoColumns->PageParams.LeftMargin = 2000;
    d.UpdateSectionPixelMetrics();
    const TDocSnapshot before(d);
    RunOperation(d, 42, [&] { d.RemoveSectionBreak(remaining, twoColumns); });
    EXPECT_EQ(t.MainText(), (std::vector<std::string>{"a", "b", "c", "d"}));
    ASSERT_EQ(d.Sections.Count(), 1);
    // The object must be the one that stood after the break: the section of c and d now covers a
    // and b too, and takes the 2 columns and the margin of 2000 from the other one.
    EXPECT_EQ(d.Sections[0], remaining);
    EXPECT_EQ(remaining->Format.ColumnCount, 2);
    EXPECT_EQ(remaining->PageParams.LeftMargin, 2000);
    // State flags pushed during the operation must have been popped again.
    EXPECT_EQ(d.StateFlagDepth(), 0);
    const TDocSnapshot after(d);
    d.Undo(true);
    EXPECT_TRUE(TDocSnapshot(d) == before);
    d.Redo();
    EXPECT_TRUE(TDocSnapshot(d) == after);
}
