// Tables of contents on a laid-out document of more than 30 pages: the
// lines, their page numbers as the pages show them, the update after an
// edit, rebuilding in place, removing, and undo of each step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/TocRequest.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "platform/gui/TestHooks.h"
#include "tests/document/structure/PagedDocSupport.h"

using namespace qrv::test;

namespace {

constexpr Integer Toc1 = 19;
constexpr Integer TocTitle = 91;

class TableOfContents : public PagedDoc {
protected:
    // An empty paragraph for the table, then twelve chapters of about
    // 2.5 pages; the even ones have a second-level heading too.
    void BuildBook() {
        Add("");
        for (Integer n = 1; n <= 12; ++n) {
            Add("Chapter " + std::to_string(n), 1);
            Add(Lines(22));
            if (n % 2 == 0) {
                Add("Part " + std::to_string(n) + ".1", 2);
                Add(Lines(3));
            }
        }
        Layout();
        PutCaret(0, 0);
        headings_.clear();
        for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i)
            if (StyleId(i) == 1 || StyleId(i) == 2) headings_.push_back(Text(i));
    }

    TTocRequest Request(bool pageNumbers = true, bool rightAlign = true) {
        TTocRequest request;
        request.Options.PageNum = pageNumbers;
        request.Options.RightAlign = rightAlign;
        request.Options.TabLeader = 1;
        request.Options.Levels = 3;
        return request;
    }

    TField* Toc() {
        doc->UpdateFieldIndex();
        for (TField* f : doc->ObjectList)
            if (f->Kind == fkField && f->FieldType == ftTOC) return f;
        return nullptr;
    }

    // Each line of the table: the heading's text, a tab and the number of
    // the page the heading is on now.
    void ExpectLinesMatchHeadings(Integer first) {
        doc->PaginateAll();
        for (std::size_t k = 0; k < headings_.size(); ++k) {
            const Integer heading = Find(headings_[k]);
            ASSERT_GE(heading, 0) << headings_[k];
            EXPECT_EQ(Text(first + Integer(k)), headings_[k] + "\t" + PageNumber(heading)) << k;
        }
    }

    std::vector<std::string> headings_;
};

TEST_F(TableOfContents, LinesShowTheHeadingsAndTheirPages) {
    BuildBook();
    ASSERT_GT(doc->Pages.Count(), 30);
    const std::vector<std::string> before = Texts();
    TTocRequest request = Request();
    doc->PerformOperation(otBuildTableOfContents, {&request});

    TField* toc = Toc();
    ASSERT_NE(toc, nullptr);
    const TDocRange range = doc->GetFieldRange(toc);
    EXPECT_EQ(range.Start.Par, 0);
    EXPECT_EQ(range.End.Par, Integer(headings_.size()) - 1);
    ExpectLinesMatchHeadings(0);
    // Levels take their table-of-contents styles, indented by level; the
    // empty paragraph the table was made in follows it.
    EXPECT_EQ(StyleId(0), Toc1);
    EXPECT_EQ(StyleId(Integer(headings_.size()) - 1), Toc1 + 1);
    EXPECT_EQ(Text(Integer(headings_.size())), "");
    EXPECT_EQ(StyleId(Integer(headings_.size())), bsNormal);
    const TParFormat& line = doc->Par(1)->Format;
    const TParFormat& sub = doc->Par(2)->Format;
    EXPECT_EQ(sub[psLeftIndent] - line[psLeftIndent], 240);
    // One right tab with dots at the text width.
    const TTabTable* tabs = TabManager->Table(line[psTabTable]);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Count(), 1);
    Integer at = 0, kind = 0, leader = 0;
    UnpackTabStop(tabs->Stop(0), at, kind, leader);
    EXPECT_EQ(kind, tkRight);
    EXPECT_EQ(leader, 1);
    EXPECT_EQ(at, doc->Sections[0]->PageParams.TextWidth);
    // Every heading carries the bookmark its line links to; the table has
    // its own.
    EXPECT_TRUE(doc->BookmarkExists("_Table_Of_Contents"));
    EXPECT_EQ(doc->BookmarkNames.Count(), Integer(headings_.size()) + 1);

    // One undo step takes the table, its page numbers and the bookmarks.
    doc->Undo(true);
    EXPECT_EQ(Texts(), before);
    doc->UpdateFieldIndex();
    EXPECT_EQ(doc->BookmarkNames.Count(), 0);
    doc->Redo();
    ExpectLinesMatchHeadings(0);
}

TEST_F(TableOfContents, UpdateAfterAnEditChangesOnlyTheMovedNumber) {
    BuildBook();
    TTocRequest request = Request();
    doc->PerformOperation(otBuildTableOfContents, {&request});
    doc->PaginateAll();
    const std::vector<std::string> built = Texts();
    const Integer lines = Integer(headings_.size());

    // Ten more lines at the end of chapter 11's body push chapter 12 and
    // its part onto a later page.
    const Integer body = Find("Chapter 12") - 1;
    PutCaret(body, doc->GetParLength(body) - 1);
    TMemory text;
    for (int i = 0; i < 10; ++i) text.AppendByte('\r');
    Word flags = 0;
    doc->PerformOperation(otInsertTypedText, {&text, &flags});
    doc->PaginateAll();
    const std::string moved = PageNumber(Find("Chapter 12"));
    ASSERT_NE(built[std::size_t(lines - 2)], "Chapter 12\t" + moved);

    TDocRange range = doc->GetFieldRange(Toc());
    TFieldTypeSet types{ftPAGEREF};
    doc->PerformOperation(otUpdateFields, {nullptr, &range, &types});
    const std::vector<std::string> updated = Texts();
    for (Integer k = 0; k < lines - 2; ++k) EXPECT_EQ(updated[std::size_t(k)], built[std::size_t(k)]) << k;
    ExpectLinesMatchHeadings(0);

    doc->Undo(true);
    std::vector<std::string> back = Texts();
    back.resize(built.size());
    for (Integer k = 0; k < lines; ++k) EXPECT_EQ(back[std::size_t(k)], built[std::size_t(k)]) << k;
}

TEST_F(TableOfContents, RebuildingInPlaceReplacesTheTable) {
    BuildBook();
    TTocRequest request = Request();
    doc->PerformOperation(otBuildTableOfContents, {&request});
    const std::vector<std::string> first = Texts();

    // Rebuilt with the caret inside it: the same lines, one table, no
    // empty paragraph added, and the table's bookmark made again.
    PutCaret(2, 3);
    request.Options.RightAlign = false;
    doc->PerformOperation(otBuildTableOfContents, {&request});
    doc->UpdateFieldIndex();
    Integer tables = 0;
    for (TField* f : doc->ObjectList) tables += f->Kind == fkField && f->FieldType == ftTOC;
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(Texts().size(), first.size());
    EXPECT_EQ(Text(0), "Chapter 1 " + PageNumber(Find("Chapter 1")));
    EXPECT_TRUE(doc->BookmarkExists("_Table_Of_Contents"));
    EXPECT_FALSE(doc->BookmarkExists("_Table_Of_Contents_2"));

    // Rebuilt with the update flag: the old instruction and right tabs stay.
    PutCaret(0, 0);
    TTocRequest update = Request(true, true);
    update.Update = true;
    doc->PerformOperation(otBuildTableOfContents, {&update});
    EXPECT_EQ(Text(0), "Chapter 1 " + PageNumber(Find("Chapter 1")));
    doc->Undo(true);
    doc->Undo(true);
    EXPECT_EQ(Texts(), first);
}

TEST_F(TableOfContents, HeadingsBeforeTheCaretAndBeyondTheLevelsAreLeftOut) {
    Add("Before", 1);
    Add("");
    Add("Deep", 4);
    Add("Kept", 3);
    Add("tab\tinside\x07" "break", 1);
    Add("", 1);  // an empty heading without a label is not listed
    Layout();
    PutCaret(1, 0);
    TTocRequest request = Request(false, false);
    request.Options.ShowTitle = true;
    request.Options.Title = u"Contents";
    doc->PerformOperation(otBuildTableOfContents, {&request});
    EXPECT_EQ(Text(1), "Contents");
    EXPECT_EQ(StyleId(1), TocTitle);
    EXPECT_EQ(Text(2), "Kept");
    EXPECT_EQ(StyleId(2), Toc1 + 2);
    EXPECT_EQ(Text(3), "tab inside break");
    EXPECT_EQ(Text(4), "");
    EXPECT_EQ(Text(0), "Before");
}

TEST_F(TableOfContents, WithoutHeadingsNothingIsInsertedAndTheUserIsTold) {
    Add("plain");
    Add("text");
    Layout();
    PutCaret(0, 0);
    TTocRequest request = Request();
    ClearModalAnswers();
    QueueModalAnswer(1);  // the message that no heading was found
    doc->PerformOperation(otBuildTableOfContents, {&request});
    EXPECT_FALSE(HasModalAnswer()) << "the empty table is reported";
    EXPECT_EQ(Texts(), (std::vector<std::string>{"plain", "text"}));
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(TableOfContents, RemovingKeepsTheTextAndOffersTheBookmarks) {
    BuildBook();
    TTocRequest request = Request();
    doc->PerformOperation(otBuildTableOfContents, {&request});
    const std::vector<std::string> built = Texts();
    struct Case {
        Byte answer;  // the remembered answer of the question
        Integer bookmarksLeft;
    };
    const Case cases[] = {
        {0x80 | 1, Integer(headings_.size()) + 1},  // No: every bookmark stays
        {0x80 | 0, 0},                              // Yes: they go
    };
    for (const Case& c : cases) {
        SetOptionalMessageAnswer(16, c.answer);
        PutCaret(1, 2);
        doc->PerformOperation(otDeactivateTableOfContents);
        EXPECT_EQ(Texts(), built);
        EXPECT_EQ(Toc(), nullptr);
        doc->UpdateFieldIndex();
        EXPECT_EQ(doc->BookmarkNames.Count(), c.bookmarksLeft);
        for (TField* f : doc->ObjectList) EXPECT_NE(f->FieldType, ftPAGEREF);
        // One undo step brings the table and the bookmarks back.
        doc->Undo(true);
        EXPECT_NE(Toc(), nullptr);
        doc->UpdateFieldIndex();
        EXPECT_EQ(doc->BookmarkNames.Count(), Integer(headings_.size()) + 1);
    }
    SetOptionalMessageAnswer(16, 0);
}

}  // namespace

namespace {

TEST_F(TableOfContents, MissingTableOfContentsStylesAreMade) {
    for (Integer i = doc->Styles->Count() - 1; i >= 0; --i) {
        const Integer id = doc->Styles->Get(i)->BuiltInId;
        if ((id >= Toc1 && id < Toc1 + 9) || id == TocTitle) doc->Styles->DeleteStyle(i);
    }
    Add("");
    Add("One", 1);
    Add("Two", 2);
    Layout();
    PutCaret(0, 0);
    const Integer styles = doc->Styles->Count();
    TTocRequest request = Request(false, false);
    request.Options.Levels = 2;
    doc->PerformOperation(otBuildTableOfContents, {&request});
    ASSERT_GE(doc->Styles->IndexOfBuiltIn(Toc1), 0);
    ASSERT_GE(doc->Styles->IndexOfBuiltIn(Toc1 + 1), 0);
    EXPECT_GE(doc->Styles->IndexOfBuiltIn(TocTitle), 0);
    EXPECT_LT(doc->Styles->IndexOfBuiltIn(Toc1 + 2), 0);
    EXPECT_EQ(StyleId(0), Toc1);
    EXPECT_EQ(StyleId(1), Toc1 + 1);
    // Each level is indented 240 twips beyond the one before.
    TParFormat one, two;
    doc->Styles->Get(doc->Styles->IndexOfBuiltIn(Toc1))->GetEffectiveFormats(nullptr, &one, 0);
    doc->Styles->Get(doc->Styles->IndexOfBuiltIn(Toc1 + 1))->GetEffectiveFormats(nullptr, &two, 0);
    EXPECT_EQ(two[psLeftIndent] - one[psLeftIndent], 240);
    doc->Undo(true);
    EXPECT_EQ(doc->Styles->Count(), styles);
}

TEST_F(TableOfContents, OutlineLevelsSwitchHeadingStyles) {
    // A user style pair named by its level.
    auto addTopics = [&] {
        for (Integer level : {1, 2}) {
            auto style = std::make_unique<TStyle>(doc->Styles.get());
            style->StoredName = style->DisplayName = "Topic " + std::to_string(level + 1);
            style->ParFormat[psOutlineLevel] = level;
            style->ParFormat[psStyle] = doc->Styles->Count();
            doc->Styles->Add(std::move(style));
        }
    };
    struct Case {
        Integer styleId;      // built-in id, or -1 for "Topic 2"
        Integer level;
        Integer expectedStyle;  // built-in id, or -2 for "Topic 3", -1 for "Topic 2"
        Integer expectedLevel;
    };
    const Case cases[] = {
        {2, 0, 1, 0},     // "Heading 2" to level 0: "Heading 1"
        {1, 4, 5, 4},     // to level 4: "Heading 5"
        {1, 9, 0, 9},     // body text: "Normal"
        {-1, 2, -2, 2},   // "Topic 2" to level 2: "Topic 3"
        {-1, 5, -1, 5},   // no "Topic 6": the level alone
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        addTopics();
        const Integer topic2 = doc->Styles->IndexOfDisplayName("Topic 2");
        const Integer topic3 = doc->Styles->IndexOfDisplayName("Topic 3");
        const Integer p = Add("text", c.styleId >= 0 ? c.styleId : bsNormal);
        if (c.styleId < 0) {
            doc->Par(p)->Format[psStyle] = topic2;
            doc->Par(p)->Format[psOutlineLevel] = 1;
        } else {
            doc->Par(p)->Format[psOutlineLevel] = c.styleId >= 1 && c.styleId <= 9 ? c.styleId - 1 : 9;
        }
        Layout();
        doc->RunOperation(58, false, [&] { doc->SetOutlineLevel(p, p, c.level); });
        const Integer style = doc->Par(p)->Format[psStyle];
        if (c.expectedStyle == -2) EXPECT_EQ(style, topic3);
        else if (c.expectedStyle == -1) EXPECT_EQ(style, topic2);
        else EXPECT_EQ(StyleId(p), c.expectedStyle) << c.level;
        EXPECT_EQ(doc->Par(p)->Format[psOutlineLevel], c.expectedLevel) << c.level;
    }
}

}  // namespace
