/*
 * Follows a document from construction to destruction: the defaults it starts with, how it
 * registers with the shared dispatcher, and what it gives back at the end. Counters, the paragraph
 * pool, the sensitive-operation state and the unit's buffers are global, so the tests compare with
 * values read beforehand or undo their changes. Destruction is often forced in the middle of a
 * test, by an inner scope or a reset, so that its effect on these globals can be observed.
 */
#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "foundation/app/App.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "shell/dispatcher/DocDisp.h"

TEST(Document, NewHeadlessDocument) {
    const Integer before = DocumentCounter;
    TDoc doc(true);
    EXPECT_EQ(doc.SerialNumber, before + 1);
    ASSERT_EQ(doc.ParCount(), 1);
    EXPECT_EQ(doc.Par(0)->Content.Size(), 0);
    EXPECT_EQ(doc.Par(0)->Format, DefaultParFormat);
    EXPECT_EQ(doc.Par(0)->Owner, &doc);
    // The single empty paragraph belongs to the main story; the other stories start without any.
    for (Integer story = 0; story < StoryCount; ++story) {
        EXPECT_EQ(doc.StoryCounts[story], story == stMain ? 1 : 0);
    }
    ASSERT_EQ(doc.Sections.Count(), 1);
    EXPECT_EQ(doc.Sections[0]->PageParams.PageWidth, 12240);
    // A section can be reached in two more ways besides the list: through the object table by its
    // handle, and through the section index.
    EXPECT_EQ(doc.Objects.Find(doc.Sections[0]->Handle()), doc.Sections[0]);
    EXPECT_EQ(doc.SectionIndex.Count(), 1);
    EXPECT_EQ(doc.Styles->Count(), 0);
    EXPECT_EQ(doc.Styles->Doc(), &doc);
    EXPECT_EQ(doc.ZoomPercent, 100);
    EXPECT_EQ(doc.ViewMode, vmPrintLayout);
    EXPECT_EQ(doc.DefaultTabInterval, 720);
    EXPECT_EQ(doc.LineNumberFormat[csFont], -1);
    EXPECT_EQ(doc.DefaultFormat, DefaultCharFormat);
    EXPECT_EQ(doc.FootnoteRefFormat[csScript], 1);
    // Only the script attribute is given a value; bold stays undefined, so the reference format
    // does not decide it.
    EXPECT_EQ(doc.FootnoteRefFormat[csBold], UndefinedAttr);
    EXPECT_EQ(doc.EndnoteRefFormat, doc.FootnoteRefFormat);
    EXPECT_EQ(doc.SplitPosition, 5000);
    EXPECT_EQ(doc.Window, nullptr);
    for (Byte n : std::initializer_list<Byte>{sfHeadless, sfNoWindowWork, sfSectionRangesStale, sfFitColumnWidths, 95, 131}) {
        EXPECT_TRUE(doc.Flag(n)) << int(n);
    }
    EXPECT_FALSE(doc.Flag(sfConstructing));
    EXPECT_FALSE(doc.Flag(sfWindowCreated));

    TDoc next(true);
    EXPECT_EQ(next.SerialNumber, doc.SerialNumber + 1);
}

TEST(Document, DocumentWithAWindow) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    const Integer windows = dispatcher.Windows.Count();
    // Held by pointer so that the document can be destroyed while the dispatcher is still being
    // examined.
    auto doc = std::make_unique<TDoc>(false);
    ASSERT_NE(doc->Window, nullptr);
    EXPECT_EQ(doc->Window->Doc, doc.get());
    EXPECT_TRUE(doc->Flag(sfWindowCreated));
    EXPECT_FALSE(doc->Flag(sfNoWindowWork));
    EXPECT_FALSE(doc->Flag(sfHeadless));
    EXPECT_EQ(dispatcher.Windows.Count(), windows + 1);

    dispatcher.Docs.Add(doc.get());
    dispatcher.ActiveDoc = doc.get();
    // The destructor must take the document out of the window list, the document list and the
    // active slot, or the dispatcher would keep pointers to a dead object.
    doc.reset();
    EXPECT_EQ(dispatcher.Windows.Count(), windows);
    EXPECT_EQ(GetActiveDoc(), nullptr);
    EXPECT_EQ(dispatcher.Docs.Count(), 0);
}

TEST(Document, StateFlagsArePushedAndPoppedInNestedOrder) {
    TDoc doc(true);
    doc.SetFlag(sfStoreScrollOnly, true);
    doc.PushStateFlagOn(sfStoreScrollOnly);
    // A push saves the flag's present value before changing it. Here the stack holds true twice,
    // so both pops give true whatever was pushed in between.
    doc.PushStateFlagOff(sfStoreScrollOnly);
    EXPECT_FALSE(doc.Flag(sfStoreScrollOnly));
    doc.PopStateFlag();
    EXPECT_TRUE(doc.Flag(sfStoreScrollOnly));
    doc.PopStateFlag();
    EXPECT_TRUE(doc.Flag(sfStoreScrollOnly));

    // More entries than the stack starts with; each flag comes back.
    for (int n = 0; n < 100; ++n) {
        if (n % 2) doc.PushStateFlagOn(static_cast<Byte>(200 + n % 50));
        else doc.PushStateFlagOff(static_cast<Byte>(200 + n % 50));
    }
    EXPECT_EQ(doc.StateFlagDepth(), 100);
    doc.PopStateFlags(100);
    for (int n = 200; n < 250; ++n) EXPECT_FALSE(doc.Flag(static_cast<Byte>(n)));

    doc.PushStateFlagOn(sfNoZoomRepaint);
    // Zero and negative counts do nothing, whereas popping from an empty stack throws and leaves
    // the depth at 0.
    doc.PopStateFlags(0);
    doc.PopStateFlags(-3);
    EXPECT_EQ(doc.StateFlagDepth(), 1);
    doc.PopStateFlags(1);
    EXPECT_THROW(doc.PopStateFlag(), EListError);
    EXPECT_THROW(doc.PopStateFlags(2), EListError);
    EXPECT_EQ(doc.StateFlagDepth(), 0);
}

TEST(Document, SensitiveOperations) {
    auto doc = std::make_unique<TDoc>(true);
    const Integer nesting = SensitiveNesting;
    doc->BeginSensitiveOperation();
    doc->BeginSensitiveOperation();
    doc->EndSensitiveOperation();
    EXPECT_EQ(SensitiveNesting, nesting + 1);
    EXPECT_EQ(SensitiveDocument, doc.get());

    TDoc other(true);
    // Destroyed with one begin still open. The destructor has to clear both the pointer and the
    // nesting count, since no matching end can follow.
    doc.reset();
    EXPECT_EQ(SensitiveDocument, nullptr);
    EXPECT_EQ(SensitiveNesting, 0);

    // Another document's end leaves the sensitive one alone.
    other.BeginSensitiveOperation();
    {
        TDoc scratch(true);
    }
    EXPECT_EQ(SensitiveDocument, &other);
    EXPECT_EQ(SensitiveNesting, 1);
    other.EndSensitiveOperation();
}

TEST(Document, ParagraphsGoBackToThePool) {
    TPar* first = nullptr;
    {
        TDoc doc(true);
        // The pointer outlives the document only to be compared with what the pool hands out;
        // nothing is read through it until then.
        first = doc.Par(0);
        first->Content.AppendString("text");
    }
    TPar* again = AcquirePar(nullptr);
    EXPECT_EQ(again, first);
    // A recycled paragraph must not bring its old text along.
    EXPECT_EQ(again->Content.Size(), 0);
    ReleasePar(again);
}

TEST(Document, AtShutdownParagraphsStayWithTheDocument) {
    TApp app;
    TPar* first = nullptr;
    {
        TDoc doc(true);
        first = doc.Par(0);
        // Set inside the scope so that it is in force when the destructor runs, and cleared
        // afterwards before the pool is used again.
        app.Terminated = true;
    }
    app.Terminated = false;
    TPar* again = AcquirePar(nullptr);
    EXPECT_NE(again, first);
    ReleasePar(again);
}

TEST(Document, UnitStartMakesTheSharedBuffers) {
    InitDocumentUnit();
    InitDocumentUnit();
    ASSERT_NE(DocLoadBuffer, nullptr);
    // Index 65567 must exist and read as zero, so the buffer has at least 65568 elements. The
    // repeated start and finish calls show that both can safely be made twice.
    EXPECT_EQ(DocLoadBuffer[65567], 0);
    ASSERT_NE(DocWriteBuffer, nullptr);
    ASSERT_NE(DocPaintBuffer, nullptr);
    EXPECT_EQ(DocPaintBuffer->Size(), 512);
    FinalizeDocumentUnit();
    FinalizeDocumentUnit();
}
