// Document statistics: words, sentences, characters with and without
// spaces and paragraphs of small texts; a word or paragraph that two
// selected ranges touch counts once; the words-only mode gives the same
// words; and the bench book's word count is within 1% of the office
// suite's (142,664 words in its text export).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "language/statistics/DocStatistics.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace {

using qrv::test::LoadFile;
using qrv::test::TRecordedPrompts;

// Each row gives the paragraphs and the five expected counts. "One two. Three four!" is 20
// characters, 17 without its three blanks. "Alpha beta" and "gamma" make 15 with spaces, so the
// break between paragraphs is not counted as a character. An empty text still has one paragraph,
// and the lone hyphen in "x - y" adds to the characters but not to the words.
TEST(DocStatistics, CountsTheWordsSentencesCharactersAndParagraphsOfTheText) {
    struct {
        const char* Name;
        std::vector<std::string> Pars;
        Integer Words, Sentences, Without, With, Paragraphs;
    } cases[] = {
        {"empty", {""}, 0, 0, 0, 0, 1},
        {"one sentence", {"The cat sat."}, 3, 1, 10, 12, 1},
        {"two sentences", {"One two. Three four!"}, 4, 2, 17, 20, 1},
        {"two paragraphs", {"Alpha beta", "gamma"}, 3, 2, 14, 15, 2},
        {"a nonbreaking space is a space", {"a\x0B" "b c"}, 3, 1, 3, 5, 1},
        {"punctuation alone is no word", {"x - y"}, 2, 1, 3, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(true);
        qrv::test::SetStoryText(doc, c.Pars);
        const TDocStatistics s = GetDocStatistics(doc, TStatisticsMode::Full, false);
        EXPECT_EQ(s[dstWords], c.Words);
        EXPECT_EQ(s[dstSentences], c.Sentences);
        EXPECT_EQ(s[dstCharsWithoutSpaces], c.Without);
        EXPECT_EQ(s[dstCharsWithSpaces], c.With);
        EXPECT_EQ(s[dstParagraphs], c.Paragraphs);
        // The words-only mode is compared with the same expected number, so the two modes cannot
        // drift apart.
        EXPECT_EQ(GetDocStatistics(doc, TStatisticsMode::WordsOnly, false)[dstWords], c.Words);
    }
}

// The ranges cover characters 0 to 8 ("alpha be") and 9 to 14 ("a gam"). That is 8 + 5 = 13
// characters with spaces, and the "t" of "beta" lies in neither range. The words touched are
// alpha, beta and gamma: adding up each range's own count would give 4 instead of 3, and 2
// paragraphs instead of 1.
TEST(DocStatistics, TwoRangesInOneParagraphCountItAndASharedWordOnce) {
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"alpha beta gamma delta"});
    // "alp|ha be|ta" and "be|ta gam|ma": beta is touched by both.
    doc.Select(0, 0, 0, 8, 0);
    // The first range has to survive the next Select, which adds to the selection. If it were
    // replaced, the count of two ranges asserted below would fail.
    doc.StoreSelectionBase();
    doc.Select(0, 9, 0, 14, slAdd);
    ASSERT_EQ(doc.Selection->GetCount(), 2);
    const TDocStatistics s = GetDocStatistics(doc, TStatisticsMode::Full, false);
    EXPECT_EQ(s[dstParagraphs], 1);
    EXPECT_EQ(s[dstWords], 3);
    EXPECT_EQ(s[dstCharsWithSpaces], 13);
    AnsiString caption;
    const AnsiString report = DocStatisticsReport(doc, s, caption);
    EXPECT_EQ(caption, "Selection Statistics");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the report begins with the line.
    EXPECT_EQ(report.rfind("Selected fragments: 2\r", 0), 0u) << report;
}

// Nothing is selected here, so the caption names the document rather than the selection.
TEST(DocStatistics, AnUnsavedDocumentsReportSaysSo) {
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"Some words here."});
    doc.SetFlag(sfUntitled, true);
    AnsiString caption;
    const AnsiString report = DocStatisticsReport(doc, GetDocStatistics(doc, TStatisticsMode::Full, false), caption);
    EXPECT_EQ(caption, "Document Statistics");
    // The closing \r ends the number: without it "Words: 30" would match as well.
    EXPECT_NE(report.find("Words: 3\r"), AnsiString::npos) << report;
    EXPECT_NE(report.find("File size: (unsaved document)"), AnsiString::npos) << report;
}

// The report ends with the file's dates and who saved it last; a date
// not set, or modified at the moment of creation, has no line.
TEST(DocStatistics, TheReportEndsWithTheFilesDatesAndWhoSavedItLast) {
    // A TDateTime counts days, with the time of day as the fraction: .5 is noon, .25 six in the
    // morning and .75 six in the evening.
    constexpr TDateTime Created = 45356.5;
    constexpr TDateTime Saved = 45400.25;
    constexpr TDateTime Printed = 45410.75;
    // In the second row Modified equals Created and Printed is 0, so both lines drop out, and the
    // empty LastAuthor lets Author stand in. In the third row the document is untitled, so no
    // "Last saved by" line comes although both names are set.
    struct {
        const char* Name;
        TDateTime Modified, Printed;
        const char16_t* Author;
        const char16_t* LastAuthor;
        bool Untitled;
        AnsiString Tail;
    } cases[] = {
        {"every date", Saved, Printed, u"Bob", u"Ann", false,
         "\r\rCreated: " + FormatUserDateTime(Created) + "\rModified: " + FormatUserDateTime(Saved) +
             "\rLast saved by: Ann\rLast printed: " + FormatUserDateTime(Printed)},
        {"the author when no one else saved it", Created, 0, u"Bob", u"", false,
         "\r\rCreated: " + FormatUserDateTime(Created) + "\rLast saved by: Bob"},
        {"a new document", 0, 0, u"Bob", u"Ann", true, "\r\rCreated: " + FormatUserDateTime(Created)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(true);
        qrv::test::SetStoryText(doc, {"Some words here."});
        doc.SetFlag(sfUntitled, c.Untitled);
        doc.Props.CreationTime = Created;
        doc.Props.ModificationTime = c.Modified;
        doc.Props.PrintTime = c.Printed;
        doc.Props.Author = c.Author;
        doc.Props.LastAuthor = c.LastAuthor;
        AnsiString caption;
        const AnsiString report = DocStatisticsReport(doc, GetDocStatistics(doc, TStatisticsMode::Full, false), caption);
        // The sizes are unsigned: with a report shorter than the tail, the subtraction below would
        // wrap round and substr would throw.
        ASSERT_GE(report.size(), c.Tail.size());
        // Comparing the whole end of the report also catches a line too many between the dates or
        // after them.
        EXPECT_EQ(report.substr(report.size() - c.Tail.size()), c.Tail);
        EXPECT_NE(report.find("Format: "), AnsiString::npos);
    }
}

TEST(DocStatistics, TheBenchBooksWordsAreWithinOnePercentOfTheOfficeSuites) {
    const std::string book = qrv::test::SourcePath("../shared/bench-docs/book.docx");
    // The book lies outside the test tree and may be absent; the skip leaves the test at once, so
    // nothing below runs without it.
    if (!std::filesystem::exists(book)) GTEST_SKIP() << "no bench book";
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, book, prompts));
    // As a double, one percent is 1426.64, so counts from 141,238 to 144,090 pass.
    const double office = 142664;
    const Integer words = GetDocStatistics(doc, TStatisticsMode::WordsOnly, false)[dstWords];
    EXPECT_NEAR(words, office, office / 100) << words;
}

}  // namespace
