// "Same as Previous" on a laid-out document of two sections: unlinking
// gives the second section its own copy of the first one's header (text,
// fields and bookmarks under new names), linking again removes it; both
// undo exactly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/layout/Page.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "platform/gui/TestHooks.h"
#include "tests/document/structure/PagedDocSupport.h"

using namespace qrv::test;

namespace {

class SameAsPrevious : public PagedDoc {
protected:
    // "first" ends a section by a new-page break, "second" is in the last
    // section; the first section has a header holding "Top" and a
    // bookmark "mark" over it.
    void BuildTwoSections() {
        const Integer first = Add("first");
        auto owned = std::make_unique<TSection>(doc.get());
        owned->SetDefaults();
        owned->PageParams = doc->Sections[0]->PageParams;
        owned->Format.BreakKind = 2;
        firstSection_ = owned.get();
        doc->Objects.Add(firstSection_);
        doc->Sections.Insert(0, std::move(owned));
        TPar* par = doc->Par(first);
        par->Content.SetSize(par->Content.Size() - ContentTagSize);
        par->Codes.SetSize(par->Codes.Size() - 1);
        AppendContentTag(par->Content, tcSectionBreak, firstSection_->Handle());
        par->Codes.AppendByte(ccSectionBreak);
        Add("second");
        doc->SetFlag(sfSectionRangesStale, true);
        doc->UpdateSectionRanges();
        second_ = doc->GetSectionOfPar(1);
        doc->RunOperation(1, false, [&] {
            header_ = doc->AddHeaderFooterStory(firstSection_, hfOddHeader);
            Integer a = 0, b = 0;
            doc->GetHeaderFooterSpan(header_, a, b);
            TMemory text;
            text.AppendString("Top");
            TDocPosition at;
            MakeDocPosition(a, 0, at);
            doc->InsertPlainText(text, at, 0);
        });
        Integer a = 0, b = 0;
        doc->GetHeaderFooterSpan(header_, a, b);
        doc->Select(a, 0, a, 3, slNoUIUpdate);
        AnsiString name = "mark";
        doc->PerformOperation(otAddBookmark, {&name});
        doc->Deselect(slNoUIUpdate);
        Layout();
        ASSERT_EQ(doc->Pages.Count(), 2);
        doc->EditedHeaderFooter = header_;
        doc->EditedHeaderFooterPage = 1;
    }
    std::string ObjectText(TField* object) {
        Integer a = 0, b = 0;
        if (!doc->GetHeaderFooterSpan(object, a, b)) return "<none>";
        std::string out;
        for (Integer i = a; i <= b; ++i) out += (i > a ? "/" : "") + Text(i);
        return out;
    }

    TSection* firstSection_ = nullptr;
    TSection* second_ = nullptr;
    TField* header_ = nullptr;
};

TEST_F(SameAsPrevious, UnlinkingCopiesTheHeaderAndLinkingRemovesTheCopy) {
    BuildTwoSections();
    ASSERT_NE(second_, firstSection_);
    ASSERT_EQ(second_->HeaderFooters[hfOddHeader], nullptr);
    const Integer storyPars = doc->StoryCounts[stHeadersFooters];

    doc->PerformOperation(otLinkHeadersToPrevious);
    TField* own = second_->HeaderFooters[hfOddHeader];
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, header_);
    EXPECT_EQ(doc->EditedHeaderFooter, own);
    EXPECT_EQ(ObjectText(own), "Top");
    EXPECT_EQ(ObjectText(header_), "Top");
    // The copy's bookmark has a name of its own.
    EXPECT_TRUE(doc->BookmarkExists("mark"));
    EXPECT_TRUE(doc->BookmarkExists("mark_1"));

    doc->PerformOperation(otLinkHeadersToPrevious);
    EXPECT_EQ(second_->HeaderFooters[hfOddHeader], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, header_);
    EXPECT_EQ(doc->StoryCounts[stHeadersFooters], storyPars);
    EXPECT_FALSE(doc->BookmarkExists("mark_1"));

    doc->Undo(true);
    EXPECT_EQ(second_->HeaderFooters[hfOddHeader], own);
    EXPECT_EQ(ObjectText(own), "Top");
    doc->Undo(true);
    EXPECT_EQ(second_->HeaderFooters[hfOddHeader], nullptr);
    EXPECT_EQ(doc->StoryCounts[stHeadersFooters], storyPars);
    EXPECT_EQ(ObjectText(header_), "Top");
}

// Removing the second section's own header while it is edited: editing
// ends with the caret back in the text, the pages the next repaint shows
// no longer show the removed header but the first section's, and one undo
// brings it back to its page.
TEST_F(SameAsPrevious, RemovingTheSectionsOwnHeaderGivesItsPagesThePreviousOne) {
    BuildTwoSections();
    doc->PerformOperation(otLinkHeadersToPrevious);
    TField* own = second_->HeaderFooters[hfOddHeader];
    ASSERT_NE(own, nullptr);
    Layout();
    ASSERT_EQ(doc->Pages[1]->HeaderObject, own);
    ASSERT_EQ(doc->EditedHeaderFooter, own);
    const Integer storyPars = doc->StoryCounts[stHeadersFooters];

    doc->RunOperation(42, false, [&] { doc->RemoveHeaderFooterStory(second_, hfOddHeader); });
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
    EXPECT_EQ(second_->HeaderFooters[hfOddHeader], nullptr);
    EXPECT_EQ(doc->StoryCounts[stHeadersFooters], storyPars - 1);
    EXPECT_EQ(doc->GetStoryOfPar(doc->Caret.Par), stMain);
    for (const TPage* page : doc->Pages) EXPECT_NE(page->HeaderObject, own) << page->PageIndex;
    doc->PaginateAll();
    ASSERT_EQ(doc->Pages.Count(), 2);
    for (const TPage* page : doc->Pages) EXPECT_EQ(page->HeaderObject, header_) << page->PageIndex;

    doc->Undo(true);
    doc->PaginateAll();
    EXPECT_EQ(second_->HeaderFooters[hfOddHeader], own);
    EXPECT_EQ(ObjectText(own), "Top");
    EXPECT_EQ(doc->Pages[1]->HeaderObject, own);
}

// The command asks before the section's own header gives way to the
// previous section's (its text goes), and unlinks without a question.
TEST_F(SameAsPrevious, TheCommandAsksOnlyBeforeRemovingTheSectionsOwnHeader) {
    constexpr int Yes = 6;
    constexpr int No = 7;
    BuildTwoSections();
    TCommandTargetScope target(doc.get());
    TCommandManager& manager = GetCommandManager();
    ASSERT_EQ(manager.GetCheckState(cmSameAsPrevious), TCommandManager::csChecked);

    QueueModalAnswer(No);
    manager.Execute(cmSameAsPrevious);
    EXPECT_TRUE(HasModalAnswer()) << "unlinking asked a question";
    ClearModalAnswers();
    TField* own = second_->HeaderFooters[hfOddHeader];
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(manager.GetCheckState(cmSameAsPrevious), TCommandManager::csUnchecked);

    QueueModalAnswer(No);
    manager.Execute(cmSameAsPrevious);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(second_->HeaderFooters[hfOddHeader], own) << "No keeps the section's own header";

    QueueModalAnswer(Yes);
    manager.Execute(cmSameAsPrevious);
    EXPECT_EQ(second_->HeaderFooters[hfOddHeader], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, header_);
    EXPECT_EQ(manager.GetCheckState(cmSameAsPrevious), TCommandManager::csChecked);
}

// "Show previous" and "Show next" move editing between the pages of the
// two sections, which show one header; past the ends nothing moves.
TEST_F(SameAsPrevious, ShowPreviousAndNextMoveBetweenTheSectionsPages) {
    BuildTwoSections();
    TCommandTargetScope target(doc.get());
    TCommandManager& manager = GetCommandManager();
    const struct TStep {
        Integer Id;
        Integer Page;
    } steps[] = {{7401, 1}, {7400, 0}, {7400, 0}, {7401, 1}, {7401, 1}};
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Id);
        manager.Execute(step.Id);
        EXPECT_EQ(doc->EditedHeaderFooterPage, step.Page);
        EXPECT_EQ(doc->EditedHeaderFooter, header_);
    }
}

}  // namespace
