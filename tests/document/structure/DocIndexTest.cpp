// The alphabetical index on a laid-out document: entries sorted and
// grouped with the numbers their pages show, sub-entries, cross references,
// bookmarked page ranges, run-in paragraphs, letter headings, rebuilding
// after an edit, and undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/model/undo/OperationTypes.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/text/CodePages.h"
#include "tests/document/structure/PagedDocSupport.h"

using namespace qrv::test;

namespace {

constexpr Integer Index1 = 10;
constexpr Integer IndexHeading = 33;

class AlphabeticalIndex : public PagedDoc {
protected:
    // Body paragraphs of 12 lines each (so each starts on a new page or
    // near one) and an empty last paragraph for the index.
    void BuildPages(Integer count) {
        for (Integer n = 0; n < count; ++n) body_.push_back(Add("p" + std::to_string(n) + Lines(12).substr(4)));
        last_ = Add("");
        Layout();
    }
    // An index entry at the start of body paragraph n.
    void Mark(Integer n, const std::u16string& instruction) {
        PutCaret(body_[std::size_t(n)], 0);
        WideString text = instruction;
        doc->PerformOperation(otMarkIndexEntry, {&text});
    }
    std::string Page(Integer n) { return PageNumber(body_[std::size_t(n)]); }
    void BuildIndex(const std::u16string& instruction) {
        PutCaret(last_, 0);
        WideString text = instruction;
        doc->PerformOperation(otBuildIndex, {&text});
    }
    // The index paragraphs: from the last body paragraph's successor on.
    std::vector<std::string> IndexTexts() {
        std::vector<std::string> out;
        for (Integer i = body_.back() + 1; i < doc->StoryCounts[stMain]; ++i) out.push_back(Text(i));
        if (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }

    std::vector<Integer> body_;
    Integer last_ = 0;
};

TEST_F(AlphabeticalIndex, EntriesAreSortedGroupedAndNumberedByTheirPages) {
    BuildPages(8);
    ASSERT_GT(doc->Pages.Count(), 7);
    Mark(1, u"XE \"Apple\"");
    Mark(5, u"XE \"Apple\"");
    Mark(5, u"XE \"Apple\"");          // the same page twice: once
    Mark(3, u"XE \"Fruit::Banana:\""); // colons doubled or at the end count once
    Mark(6, u"XE \"apple\"");           // another case: a group of its own
    Mark(2, u"XE \"Cherry\" \\t \"See Apple\"");
    Mark(4, u"XE \"\"");                // empty: left out
    const std::vector<std::string> before = Texts();
    BuildIndex(u"INDEX");
    const std::vector<std::string> expected = {
        "Apple, " + Page(1) + ", " + Page(5),
        "apple, " + Page(6),
        "Cherry, See Apple",
        "Fruit",
        "Banana, " + Page(3),
    };
    std::vector<std::string> shown = IndexTexts();
    // The two spellings of apple sort next to each other in either order.
    ASSERT_EQ(shown.size(), expected.size());
    if (shown[0] == expected[1]) std::swap(shown[0], shown[1]);
    EXPECT_EQ(shown, expected);
    const Integer first = body_.back() + 1;
    EXPECT_EQ(StyleId(first), Index1);
    EXPECT_EQ(StyleId(first + 4), Index1 + 1);
    // The index is one undo step.
    doc->Undo(true);
    EXPECT_EQ(Texts(), before);
    doc->Redo();
    EXPECT_EQ(IndexTexts().size(), expected.size());
}

TEST_F(AlphabeticalIndex, RebuildingAfterAnEditShowsTheNewPage) {
    BuildPages(6);
    Mark(2, u"XE \"Moved\"");
    Mark(4, u"XE \"Stays\"");
    BuildIndex(u"INDEX");
    const std::string oldPage = Page(2);
    const std::vector<std::string> first = IndexTexts();
    EXPECT_EQ(first, (std::vector<std::string>{"Moved, " + oldPage, "Stays, " + Page(4)}));

    // A page break before the entry's paragraph moves it to the next page.
    TParFormat format = UndefinedParFormat;
    format[psPageBreakBefore] = 1;
    TDocRange range;
    MakeDocRange(body_[2], 0, body_[2], 0, range);
    doc->PerformOperation(otFormatParagraphs, {nullptr, &range, &format});
    doc->PaginateAll();
    ASSERT_NE(Page(2), oldPage);
    const Integer index = body_.back() + 1;
    PutCaret(index, 1);
    WideString instruction = u"INDEX";
    doc->PerformOperation(otBuildIndex, {&instruction});
    EXPECT_EQ(IndexTexts(), (std::vector<std::string>{"Moved, " + Page(2), "Stays, " + Page(4)}));
    Integer indexes = 0;
    doc->UpdateFieldIndex();
    for (TField* f : doc->ObjectList) indexes += f->Kind == fkField && f->FieldType == ftINDEX;
    EXPECT_EQ(indexes, 1);
    // Undone, the index built before the edit is back.
    doc->Undo(true);
    EXPECT_EQ(IndexTexts(), first);
}

// An index built before its entries pushes them onto later pages; it is
// built again until the numbers it shows are where the entries are.
TEST_F(AlphabeticalIndex, AnIndexBeforeItsEntriesIsRebuiltUntilItsPagesSettle) {
    BuildPages(6);
    for (Integer k = 0; k < 60; ++k) Mark(k % 6, u"XE \"Entry " + std::u16string(1, char16_t(u'A' + k / 26)) +
                                                    std::u16string(1, char16_t(u'a' + k % 26)) + u"\"");
    PutCaret(0, 0);
    WideString instruction = u"INDEX";
    doc->PerformOperation(otBuildIndex, {&instruction});
    doc->PaginateAll();
    doc->UpdateIndexEntryList();
    ASSERT_EQ(doc->IndexEntryList.Count(), 60);
    // Each entry's line in the index names the page the entry is on now.
    std::vector<std::string> lines;
    for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i) lines.push_back(Text(i));
    for (TField* entry : doc->IndexEntryList) {
        const std::string page = PageNumber(entry->Range.Start.Par);
        ASSERT_GT(std::stoi(page), 1) << "the index moved the entries down";
        TXEOptions xe;
        ParseXEInstruction(entry->Instruction, xe);
        const std::string name = WideToUtf8(xe.Text);
        SCOPED_TRACE(name);
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& l) { return l.rfind(name + ", ", 0) == 0; });
        ASSERT_NE(line, lines.end());
        EXPECT_EQ(*line, name + ", " + page);
    }
    // However many passes it took, one undo takes the index back.
    doc->Undo(true);
    doc->UpdateFieldIndex();
    for (TField* f : doc->ObjectList) EXPECT_NE(f->FieldType, ftINDEX);
}

TEST_F(AlphabeticalIndex, BookmarksGivePageRangesAndMissingOnesAnError) {
    BuildPages(6);
    // A bookmark from body 1 to body 3.
    doc->Select(body_[1], 0, body_[3], 2, slNoUIUpdate);
    AnsiString name = "span";
    doc->PerformOperation(otAddBookmark, {&name});
    Mark(1, u"XE \"Range\"");
    Mark(1, u"XE \"Range\" \\r span");
    Mark(4, u"XE \"Broken\" \\r nothere");
    Mark(5, u"XE \"Strong\" \\b");
    BuildIndex(u"INDEX");
    EXPECT_EQ(IndexTexts(), (std::vector<std::string>{
                                "Broken, Error: invalid bookmark \"nothere\" in entry on page " + Page(4) + "!",
                                "Range, " + Page(1) + ", " + Page(1) + "-" + Page(3),
                                "Strong, " + Page(5),
                            }));
}

TEST_F(AlphabeticalIndex, RunInEntriesShareOneParagraph) {
    struct Case {
        std::vector<std::u16string> entries;
        std::u16string instruction;
        std::string expected;
    };
    const Case cases[] = {
        {{u"Fruit", u"Fruit:Apple", u"Fruit:Pear"}, u"INDEX \\r", "Fruit, 1; Apple, 1; Pear, 1"},
        {{u"Fruit:Apple", u"Fruit:Pear"}, u"INDEX \\r", "Fruit: Apple, 1; Pear, 1"},
        {{u"Fruit:Apple", u"Fruit:Pear"}, u"INDEX \\r \\z 1036", "Fruit : Apple, 1; Pear, 1"},
    };
    for (const Case& c : cases) {
        // A fresh document for each case.
        TearDown();
        SetUp();
        body_.clear();
        BuildPages(1);
        for (const std::u16string& e : c.entries) Mark(0, u"XE \"" + e + u"\"");
        BuildIndex(c.instruction);
        EXPECT_EQ(IndexTexts(), std::vector<std::string>{c.expected}) << WideToUtf8(c.instruction);
    }
}

TEST_F(AlphabeticalIndex, LetterHeadingsGroupAccentedCapitals) {
    BuildPages(1);
    Mark(0, u"XE \"\u00C9clair\"");
    Mark(0, u"XE \"Egg\"");
    Mark(0, u"XE \"apple\"");
    BuildIndex(u"INDEX \\h \"A\"");
    const std::vector<std::string> shown = IndexTexts();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], "A");
    EXPECT_EQ(shown[2], "E");
    EXPECT_EQ(StyleId(body_.back() + 1), IndexHeading);
}

TEST_F(AlphabeticalIndex, WithoutEntriesOneParagraphSaysSo) {
    BuildPages(1);
    BuildIndex(u"INDEX");
    EXPECT_EQ(IndexTexts(), std::vector<std::string>{"No index entries found."});
}

TEST_F(AlphabeticalIndex, PageNumbersAtATabAndCrossReferencesInItalics) {
    BuildPages(2);
    Mark(1, u"XE \"Tabbed\"");
    Mark(0, u"XE \"Other\" \\t \"See Tabbed\"");
    BuildIndex(u"INDEX \\e \"\t\" \\z 1033");
    EXPECT_EQ(IndexTexts(), (std::vector<std::string>{"Other\tSee Tabbed", "Tabbed\t" + Page(1)}));
    // "See" is italic, the rest of the reference is not.
    const Integer other = body_.back() + 1;
    TCharFormat see, rest;
    doc->GetCharFormatAtPos(other, 6, see);
    doc->GetCharFormatAtPos(other, 10, rest);
    EXPECT_EQ(see[csItalic], 1);
    EXPECT_EQ(rest[csItalic], 0);
}

TEST_F(AlphabeticalIndex, ColumnsComeFromTwoContinuousSectionBreaks) {
    BuildPages(2);
    Mark(0, u"XE \"One\"");
    Mark(1, u"XE \"Two\"");
    const Integer sections = doc->Sections.Count();
    const TSection* original = doc->GetSectionOfPar(last_);
    BuildIndex(u"INDEX \\c \"2\"");
    ASSERT_EQ(doc->Sections.Count(), sections + 2);
    doc->UpdateSectionRanges();
    // The text before the index keeps one column; the index has two equal
    // ones; the text after it is in the section it was in.
    const Integer index = Find("One, " + Page(0));
    ASSERT_GE(index, 0);
    const TSection* before = doc->GetSectionOfPar(body_.back());
    const TSection* columns = doc->GetSectionOfPar(index);
    EXPECT_NE(before, columns);
    EXPECT_EQ(before->Format.BreakKind, 0);
    EXPECT_EQ(columns->Format.BreakKind, 0);
    EXPECT_EQ(columns->Format.ColumnCount, 2);
    EXPECT_EQ(columns->Format.EqualColumns, 1);
    EXPECT_EQ(doc->GetSectionOfPar(doc->StoryCounts[stMain] - 1), original);
    EXPECT_EQ(original->Format.ColumnCount, 1);
    doc->Undo(true);
    EXPECT_EQ(doc->Sections.Count(), sections);
}

}  // namespace
