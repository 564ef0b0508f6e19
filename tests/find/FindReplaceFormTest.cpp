// Find next, replace, replace all and select all on documents, as the user
// runs them: selections, wrap questions, messages, undo.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "find/DocSearchState.h"
#include "find/FindReplaceForm.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinTypes.h"
#include "tests/document/model/FormattingTestSupport.h"
#include "tests/find/FindTestSupport.h"

using namespace qrv::test;

namespace {

// Runs the find and replace form on small documents built from markup and checks what the user
// would notice: selected ranges, resulting text, the last dialog message, undo steps and search
// history. Each test builds a TFindFixture, which resets the form and the global search settings,
// then sets a pattern, may move the caret or select, and calls the form or runs a command. Answers
// to dialogs are queued before the call that opens them, in the order the dialogs appear.
// Positions read paragraph:offset, and footnote paragraphs are numbered after the main text.
constexpr const char* NotFound = "No (other) instance of the search item could be found.";
constexpr const char* WrapQuestion =
    "Quorvane has reached one end of the document.\rWould you like to relaunch searching from the other end of this "
    "document?";
constexpr const char* SelectionQuestion =
    "Quorvane has finished searching the selection.\rWould you like to search the remainder of this document?";

// Codes and formatting of a whole document, compared to see whether undo restored both. Codes
// alone would miss a replacement that left the text equal but its formatting changed.
struct TDocState {
    explicit TDocState(const TDoc& doc) : Codes(AllCodesOf(doc)), Formats(doc) {}
    std::vector<std::string> Codes;
    TFormatSnapshot Formats;
    bool operator==(const TDocState&) const = default;
};

struct TFindFixture {
    std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(false);
    // Must stay declared after doc: it takes the raw pointer, and as members are destroyed in
    // reverse order, the scope ends while the document still exists.
    TCommandTargetScope target{doc.get()};
    TFindReplaceForm& form = GetFindReplaceForm();

    // The flags and both formats are globals, so they are cleared here lest a bold format or a
    // backward search from one test reach the next. A test that needs them sets them after
    // constructing the fixture.
    explicit TFindFixture(const std::vector<std::string>& pars, const std::vector<std::string>& footnotes = {}) {
        SetMarkupText(*doc, pars, footnotes);
        form = TFindReplaceForm{};
        FindTextFlags = 0;
        FindFormat.Reset();
        ReplaceFormat.Reset();
        Caret(0, 0);
        MessageDlgInfo.Text.clear();
    }
    ~TFindFixture() { ClearModalAnswers(); }
    TFindFixture(const TFindFixture&) = delete;
    TFindFixture& operator=(const TFindFixture&) = delete;

    void Caret(Integer par, Integer offset) {
        doc->Deselect(slNoUIUpdate);
        doc->SetCaretAt(par, offset, -1, 0);
        doc->SelectionChanged();
    }
    // Takes start paragraph and offset, then end paragraph and offset. Select(1, 0, 2, 9) on "cat
    // two" and "cat three" stops just before the second paragraph's mark.
    void Select(Integer sp, Integer so, Integer ep, Integer eo) {
        doc->Select(sp, so, ep, eo, slNoUIUpdate);
        doc->MoveCaretToSelectionStart();
        doc->SelectionChanged();
    }
    // Overwrites all flags, so leaving out options switches off a backward, exact or wildcard
    // search set earlier. The caret and selection stay, so the next search goes on from there.
    void Set(const std::string& find, const std::string& replace = "", Byte options = 0) {
        form.FindText = Wide(find);
        form.ReplaceText = Wide(replace);
        FindTextFlags = options;
    }
    // The selection's ranges, blank-separated; "" when nothing is selected.
    std::string Selected() const {
        if (!doc->HasSelection()) return "";
        std::string out;
        for (Integer k = 0; k < doc->Selection->GetCount(); ++k) {
            const TDocRange& r = *doc->Selection->GetItem(k);
            out += (out.empty() ? "" : " ") + Places(r.Start, r.End);
        }
        return out;
    }
    // Drops the last code, the paragraph or cell end, so that expected texts read the same for
    // both. Bold switches are not codes either: "*a*b" reads "ab".
    std::string Text(Integer par) const {
        std::string codes = CodesOf(*doc, par);
        if (!codes.empty()) codes.pop_back();
        return codes;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (Integer p = 0; p < doc->ParCount(); ++p) out.push_back(Text(p));
        return out;
    }
    bool Bold(Integer par, Integer offset) const {
        TCharFormat f;
        doc->GetCharFormatAtPos(par, offset, f);
        return f[csBold] == 1;
    }
};

// The matches lie at 0 to 3 and 8 to 11, so the third search finds nothing ahead and has to ask.
// The history still holds one entry, since repeating a text adds none.
TEST(FindNext, SelectsEachMatchThenAsksToWrapAround) {
    TFindFixture f({"cat dog cat"});
    f.Set("cat");
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "0:0-0:3");
    EXPECT_TRUE(IsSelectionFromSearch(*f.doc));
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "0:8-0:11");
    QueueModalAnswer(IDYES);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(MessageDlgInfo.Text, WrapQuestion);
    EXPECT_EQ(f.Selected(), "0:0-0:3") << "the search went on from the start";
    EXPECT_EQ(f.form.FindHistory, std::vector<WideString>{u"cat"});
}

TEST(FindNext, NoToTheWrapQuestionKeepsTheSelectionAndSaysNothingWasFound) {
    TFindFixture f({"cat dog cat"});
    f.Set("cat");
    f.Caret(0, 5);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "0:8-0:11");
    // Two dialogs follow each other, the question and then the message, and MessageDlgInfo.Text
    // keeps the text of the later one.
    QueueModalAnswer(IDNO);
    QueueModalAnswer(IDOK);
    EXPECT_FALSE(f.form.FindNext());
    EXPECT_EQ(MessageDlgInfo.Text, NotFound);
    EXPECT_EQ(f.Selected(), "0:8-0:11");
}

TEST(FindNext, FromTheStartNothingFoundAsksNoQuestion) {
    TFindFixture f({"cat dog"});
    f.Set("bird");
    // The search began at the document's start, so a wrap would have nothing new to cover. The
    // empty queue afterwards shows that the message took the one answer.
    QueueModalAnswer(IDOK);
    EXPECT_FALSE(f.form.FindNext());
    EXPECT_EQ(MessageDlgInfo.Text, NotFound);
    EXPECT_FALSE(HasModalAnswer());
}

// Offset 7 lies inside the third "ab", at 6 to 8. The backward pass therefore takes 3 to 5 and 0
// to 2, and only the wrap reaches 6 to 8.
TEST(FindNext, BackwardFindsTheMatchesBeforeTheCaret) {
    TFindFixture f({"ab ab ab"});
    f.Set("ab", "", foBackward);
    f.Caret(0, 7);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "0:3-0:5");
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "0:0-0:2");
    QueueModalAnswer(IDYES);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "0:6-0:8") << "after the wrap the text after the start point is searched";
}

// A paragraph mark counts as one code: x at 0:4, the mark at 0:5 and y at 1:0 make the match
// 0:4-1:1. The footnote is paragraph 2, and the search runs on into it without a question.
TEST(FindNext, FindsInFootnotesAndAcrossParagraphs) {
    TFindFixture f({"one x", "y two"}, {"note x"});
    f.Set("x^py");
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "0:4-1:1");
    f.Set("x");
    f.Caret(1, 0);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "2:5-2:6");
}

// Every match found replaces the user's selection, so the scope has to be remembered apart from
// it. The mode goes from selection to rest of document to whole document, and each step needs a
// Yes. Paragraphs 1 and 2 come first, then 0 and 3.
TEST(FindNext, SearchesASelectionFirstThenTheRestOfTheDocument) {
    TFindFixture f({"cat one", "cat two", "cat three", "cat four"});
    f.Set("cat");
    f.Select(1, 0, 2, 9);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "1:0-1:3");
    EXPECT_EQ(GetFindScopeMode(*f.doc), smSelection);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "2:0-2:3");
    QueueModalAnswer(IDYES);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(MessageDlgInfo.Text, SelectionQuestion);
    EXPECT_EQ(f.Selected(), "0:0-0:3") << "the rest of the document";
    EXPECT_EQ(GetFindScopeMode(*f.doc), smRestOfDocument);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "3:0-3:3") << "the searched selection is left out";
    QueueModalAnswer(IDYES);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "0:0-0:3") << "a further wrap searches the whole document";
    EXPECT_EQ(GetFindScopeMode(*f.doc), smWholeDocument);
}

// A selection inside one paragraph only marks where to start, so the search goes on behind it and
// finds 8 to 11 instead of the selected cat.
TEST(FindNext, AFewWordsSelectedAreNoScope) {
    TFindFixture f({"cat one cat", "cat"});
    f.Set("cat");
    f.Select(0, 0, 0, 3);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "0:8-0:11");
    EXPECT_EQ(GetFindScopeMode(*f.doc), smWholeDocument);

    TDocRange all;
    f.doc->GetTextAndNotesRange(all);
    f.Select(all.Start.Par, all.Start.Offset, all.End.Par, all.End.Offset);
    ASSERT_TRUE(f.form.FindNext());
    EXPECT_EQ(f.Selected(), "0:0-0:3") << "the whole document selected is the same as no selection";
    EXPECT_EQ(GetFindScopeMode(*f.doc), smWholeDocument);
}

TEST(FindChecks, MissingAndInvalidPatternsAreReported) {
    TFindFixture f({"abc"});
    // With no text to find, the wording depends on more and format. With an invalid pattern the
    // compiler's reason follows after two line breaks, and "<" shows the message for a failure
    // that has no reason.
    const struct {
        const char* find;
        Byte options;
        bool more;
        bool format;
        const char* message;
    } cases[] = {
        {"", 0, false, false, "Please specify text to find."},
        {"", 0, true, true,
         "Please either specify text to find, or use the buttons below the \"Find what\" box to specify a format "
         "pattern to search for."},
        {"", 0, true, false,
         "Please either specify text to find, or check \"Format\" below the \"Find what\" box and specify a format "
         "pattern to search for."},
        {"(a", foWildcards, false, false, "The \"Find what\" pattern is invalid.\r\rMissing closing bracket \")\"."},
        {"<", foWildcards, false, false, "The \"Find what\" pattern is invalid."},
    };
    for (const auto& c : cases) {
        f.Set(c.find, "", c.options);
        f.form.MoreState = c.more;
        f.form.FormatTicked = c.format;
        QueueModalAnswer(IDOK);
        EXPECT_FALSE(f.form.FindNext());
        EXPECT_EQ(MessageDlgInfo.Text, c.message) << c.find;
    }
    f.Set("(a)", "\\2", foWildcards);
    QueueModalAnswer(IDOK);
    f.form.Replace(false);
    EXPECT_EQ(MessageDlgInfo.Text, "The \"Replace with\" pattern is invalid.\r\r\"\\2\" is not a valid group number.");
    EXPECT_EQ(f.Text(0), "abc");
}

// The first click selects 2 to 5. The second replaces that match and selects the next one at 12 to
// 15, which has not moved because dog is as long as cat.
TEST(Replace, TheFirstClickFindsTheSecondReplacesAndFindsTheNext) {
    TFindFixture f({"a cat and a cat"});
    f.Set("cat", "dog");
    f.form.Replace(false);
    EXPECT_EQ(f.Text(0), "a cat and a cat") << "a selection that is no match is not replaced";
    EXPECT_EQ(f.Selected(), "0:2-0:5");
    const Integer steps = f.doc->UndoHistory.Count();
    f.form.Replace(false);
    EXPECT_EQ(f.Text(0), "a dog and a cat");
    EXPECT_EQ(f.Selected(), "0:12-0:15");
    EXPECT_EQ(f.doc->UndoHistory.Count(), steps + 1) << "one undo step per replacement";
    EXPECT_EQ(f.doc->UndoHistory.Last()->Kind, 23);
    f.doc->Undo(true);
    EXPECT_EQ(f.Text(0), "a cat and a cat");
}

// Finding and replacing differ here: FindNext does select the d with the final mark, but Replace
// refuses the whole match, so even the d stays.
TEST(Replace, TheLastParagraphMarkOfTheStoryIsNotReplaced) {
    TFindFixture f({"ab", "cd"});
    f.Set("d^p", "x");
    ASSERT_TRUE(f.form.FindNext());
    QueueModalAnswer(IDOK);
    f.form.Replace(true);
    EXPECT_EQ(MessageDlgInfo.Text, "Sorry but the selected paragraph end marks cannot be replaced.");
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"ab", "cd"}));
}

// One replace all run from the document's start. The pars are markup, where a trailing # makes a
// table cell, while expected is what Texts returns, without end marks.
struct TReplaceAllCase {
    const char* name;
    std::vector<std::string> pars;
    const char* find;
    const char* replace;
    Byte options;
    std::vector<std::string> expected;
    Integer count;
};

// In "a|b|c" only the part between the bars is replaced, so abc gives aXc. "x^py" takes the
// paragraph mark with it, so four paragraphs become two. In the last row the search has to go on
// behind the inserted text: "a a" gives "aa aa" after 2 replacements, while searching the new text
// again would never end.
const std::vector<TReplaceAllCase> ReplaceAllCases = {
    {"cat by dog in every case", {"cat Cat", "CAT"}, "cat", "dog", 0, {"dog dog", "dog"}, 3},
    {"exact match", {"cat Cat", "CAT"}, "cat", "dog", foExactMatch, {"dog Cat", "CAT"}, 1},
    {"empty replacement deletes", {"a-b-c"}, "-", "", 0, {"abc"}, 2},
    {"found text kept with ^&", {"ab ab"}, "ab", "<^&>", 0, {"<ab> <ab>"}, 2},
    {"swap two letters", {"xab ab"}, "(a)(b)", "\\2\\1", foWildcards, {"xba ba"}, 2},
    {"copy the first, drop the second", {"ab"}, "(a)(b)", "\\1\\1", foWildcards, {"aa"}, 1},
    {"group moved behind a literal", {"abc"}, "(a)(b)(c)", "\\3-\\1", foWildcards, {"c-a"}, 1},
    {"context stays", {"abc"}, "a|b|c", "X", foWildcards, {"aXc"}, 1},
    {"across paragraphs", {"one x", "y two", "x", "y"}, "x^py", "z", 0, {"one z two", "z"}, 2},
    {"paragraph end put in", {"a;b"}, ";", "^p", 0, {"a", "b"}, 1},
    {"in a table", {"cat", "a cat#", "cat#"}, "cat", "dog", 0, {"dog", "a dog", "dog"}, 3},
    {"longer replacement never found again", {"a a"}, "a", "aa", 0, {"aa aa"}, 2},
};

// One answer per row is enough, as a run from the start asks no wrap question. However many
// matches and paragraphs change, the undo count may grow by only one.
TEST(ReplaceAll, ReplacesEveryMatchAsOneUndoStep) {
    for (const TReplaceAllCase& c : ReplaceAllCases) {
        TFindFixture f(c.pars);
        f.Set(c.find, c.replace, c.options);
        const TDocState before(*f.doc);
        const Integer steps = f.doc->UndoHistory.Count();
        QueueModalAnswer(IDOK);
        EXPECT_TRUE(f.form.ReplaceOrSelectAll(true, false));
        EXPECT_EQ(f.Texts(), c.expected) << c.name;
        EXPECT_EQ(MessageDlgInfo.Text, "Search complete. Replaced " + std::to_string(c.count) + " occurrence(s).")
            << c.name;
        EXPECT_EQ(f.doc->UndoHistory.Count(), steps + 1) << c.name;
        f.doc->Undo(true);
        EXPECT_TRUE(TDocState(*f.doc) == before) << c.name << ": undo gives back the exact document";
    }
}

// A back-reference brings the formatting of the matched text along, so the bold moves from offset
// 0 to offset 1 instead of staying in place.
TEST(ReplaceAll, SwappedGroupsKeepTheirFormatting) {
    TFindFixture f({"*a*b"});
    f.Set("(a)(b)", "\\2\\1", foWildcards);
    QueueModalAnswer(IDOK);
    f.form.ReplaceOrSelectAll(true, false);
    ASSERT_EQ(f.Text(0), "ba");
    EXPECT_FALSE(f.Bold(0, 0));
    EXPECT_TRUE(f.Bold(0, 1)) << "the bold a moved with its format";
}

// With a replacement format set, an empty replacement formats the match instead of deleting it,
// unlike the "a-b-c" row above. The matches are 2 to 5 and 9 to 12, so the comma at 5 stays plain.
TEST(ReplaceAll, AnEmptyReplacementWithABoldFormatKeepsTheText) {
    TFindFixture f({"a cat, a cat"});
    f.Set("cat", "");
    ReplaceFormat.CharPattern[csBold] = 1;
    QueueModalAnswer(IDOK);
    f.form.ReplaceOrSelectAll(true, false);
    EXPECT_EQ(f.Text(0), "a cat, a cat");
    EXPECT_TRUE(f.Bold(0, 2));
    EXPECT_TRUE(f.Bold(0, 11));
    EXPECT_FALSE(f.Bold(0, 0));
    EXPECT_FALSE(f.Bold(0, 5));
}

TEST(ReplaceAll, AReplacementFormatAppliesToTheNewText) {
    TFindFixture f({"a cat"});
    f.Set("cat", "dog");
    ReplaceFormat.CharPattern[csBold] = 1;
    QueueModalAnswer(IDOK);
    f.form.ReplaceOrSelectAll(true, false);
    EXPECT_EQ(f.Text(0), "a dog");
    EXPECT_TRUE(f.Bold(0, 2));
    EXPECT_FALSE(f.Bold(0, 1));
}

// From 1:0 the first pass replaces in paragraphs 1 and 2, and the pass after the wrap in paragraph
// 0. The message counts both passes together.
TEST(ReplaceAll, TheWrapPassIsUndoneWithTheFirst) {
    TFindFixture f({"cat one", "cat two", "cat three"});
    f.Set("cat", "dog");
    f.Caret(1, 0);
    const TDocState before(*f.doc);
    QueueModalAnswer(IDYES);
    QueueModalAnswer(IDOK);
    f.form.ReplaceOrSelectAll(true, false);
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"dog one", "dog two", "dog three"}));
    EXPECT_EQ(MessageDlgInfo.Text, "Search complete. Replaced 3 occurrence(s).");
    f.doc->Undo(true);
    EXPECT_TRUE(TDocState(*f.doc) == before) << "one undo reverts both passes";
}

// After the wrap the second pass stops where the first began, forward and
// backward, so that nothing is replaced inside a replacement (backward, the
// first pass also ends at the match at the document's start).
TEST(ReplaceAll, TheWrapPassStopsWhereTheFirstBegan) {
    // Forward, the first pass replaces at 2 and 4, giving "a aa aa", and the second may take only
    // the a at 0. Backward, the first pass turns the a at 0 into "aa", which moves its starting
    // point from 2 to 3, and the second pass comes from the end and has to stop there.
    for (const Byte options : {Byte(0), Byte(foBackward)}) {
        SCOPED_TRACE(options);
        TFindFixture f({"a a a"});
        f.Set("a", "aa", options);
        f.Caret(0, 2);
        QueueModalAnswer(IDYES);
        QueueModalAnswer(IDOK);
        f.form.ReplaceOrSelectAll(true, false);
        EXPECT_EQ(f.Texts(), (std::vector<std::string>{"aa aa aa"}));
        EXPECT_EQ(MessageDlgInfo.Text, "Search complete. Replaced 3 occurrence(s).");
        EXPECT_EQ(GetFindScopeMode(*f.doc), smWholeDocument);
    }
}

TEST(ReplaceAll, InASelectionThenTheRest) {
    TFindFixture f({"cat one", "cat two", "cat three", "cat four"});
    f.Set("cat", "dog");
    f.Select(1, 0, 2, 9);
    QueueModalAnswer(IDNO);
    QueueModalAnswer(IDOK);
    f.form.ReplaceOrSelectAll(true, false);
    EXPECT_EQ(MessageDlgInfo.Text, "Search complete. Replaced 2 occurrence(s).");
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"cat one", "dog two", "dog three", "cat four"}));
    EXPECT_EQ(GetFindScopeMode(*f.doc), smWholeDocument) << "replace all ends with the scope mode reset";
}

// The first match includes the mark between the paragraphs, so "ab" and "cb" join into "axcb". The
// second ends in the story's last mark and is passed over.
TEST(ReplaceAll, SkipsTheStoryEndAndSaysWhenNothingIsFound) {
    TFindFixture f({"ab", "cb"});
    f.Set("b^p", "x");
    QueueModalAnswer(IDOK);
    f.form.ReplaceOrSelectAll(true, false);
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"axcb"}));
    f.Set("zz", "x");
    QueueModalAnswer(IDOK);
    f.form.ReplaceOrSelectAll(true, false);
    EXPECT_EQ(MessageDlgInfo.Text, NotFound);
}

TEST(SelectAll, SelectsEveryMatch) {
    TFindFixture f({"cat dog cat", "a cat"});
    f.Set("cat");
    QueueModalAnswer(IDOK);
    f.form.ReplaceOrSelectAll(false, false);
    EXPECT_EQ(MessageDlgInfo.Text, "Search complete. Quorvane found and selected 3 occurrence(s).");
    EXPECT_EQ(f.Selected(), "0:0-0:3 0:8-0:11 1:2-1:5");
    EXPECT_EQ(f.doc->Caret.Par, 0);
    EXPECT_EQ(f.doc->Caret.Offset, 0);
    // Backward, the match at the document's start is taken once.
    f.Set("cat", "", foBackward);
    QueueModalAnswer(IDOK);
    f.form.ReplaceOrSelectAll(false, false);
    EXPECT_EQ(MessageDlgInfo.Text, "Search complete. Quorvane found and selected 3 occurrence(s).");
    EXPECT_EQ(f.doc->Selection->GetCount(), 3);
}

// More than 32766 matches (exactly 32767 too) are too many to select
// together: the first 32767 are selected and the message says so.
TEST(SelectAll, StopsAtTheMostRangesASelectionHolds) {
    for (const std::size_t matches : {std::size_t(40000), std::size_t(32767)}) {
        SCOPED_TRACE(matches);
        // Each letter is a match of its own, so the length of the string is the number of matches.
        // With 32767 the limit is only just reached, yet the message still appears.
        TFindFixture f({std::string(matches, 'a')});
        f.Set("a");
        QueueModalAnswer(IDOK);
        f.form.ReplaceOrSelectAll(false, false);
        EXPECT_EQ(MessageDlgInfo.Text,
                  "Quorvane found too many items. They cannot all be selected together.\rOnly the first 32767 items "
                  "were actually selected.");
        EXPECT_EQ(f.doc->Selection->GetCount(), 32767);
    }
}

TEST(FindCommands, FindNextAndBrowseUseTheLastPattern) {
    TFindFixture f({"cat dog cat"});
    TCommandManager& manager = GetCommandManager();
    manager.Execute(3645);
    EXPECT_FALSE(f.doc->HasSelection()) << "nothing to find yet";
    f.Set("cat");
    ASSERT_TRUE(f.form.FindNext());
    manager.Execute(3645);
    EXPECT_EQ(f.Selected(), "0:8-0:11");
    Options.Internal.NavObjType = 0;
    // Browsing borrows the find pattern and searches backward from 8 to 11. If the backward flag
    // stayed set, the user's next find would run the wrong way.
    manager.Execute(4225);
    EXPECT_EQ(f.Selected(), "0:0-0:3") << "browse previous searches backward";
    EXPECT_EQ(FindTextFlags & foBackward, 0) << "the direction is put back";
    manager.Execute(4225);
    EXPECT_EQ(f.Selected(), "0:0-0:3") << "browsing asks no wrap question and shows no message";
    f.Set("dog", "bird");
    f.form.Replace(false);
    EXPECT_EQ(f.Selected(), "0:4-0:7");
    QueueModalAnswer(IDNO);
    QueueModalAnswer(IDOK);
    manager.Execute(3646);
    EXPECT_EQ(f.Text(0), "cat bird cat");
    EXPECT_EQ(MessageDlgInfo.Text, NotFound) << "the replace went on to find the next";
    QueueModalAnswer(IDNO);
    QueueModalAnswer(IDOK);
    manager.Execute(3647);
    EXPECT_EQ(f.form.LastAction, laReplace);
}

TEST(FindHistory, ANewTextGoesFirstARepeatMovesUpAndTheListKeepsDocsToKeep) {
    struct Case {
        const char* What;
        Integer DocsToKeep;
        Byte Options;
        std::vector<std::string> Found;  // in this order, each from the start
        std::vector<WideString> History;
    };
    const Case cases[] = {
        {"the newest first", 10, 0, {"cat", "dog"}, {u"dog", u"cat"}},
        {"a repeat moves to the top", 10, 0, {"cat", "dog", "cat"}, {u"cat", u"dog"}},
        {"case aside the same text, kept as first typed", 10, 0, {"cat", "dog", "CAT"}, {u"cat", u"dog"}},
        {"with exact match case tells texts apart", 10, foExactMatch, {"cat", "CAT"}, {u"CAT", u"cat"}},
        {"the list keeps DocsToKeep entries", 2, 0, {"cat", "dog", "ant"}, {u"ant", u"dog"}},
        {"no room still keeps the newest", 0, 0, {"cat", "dog"}, {u"dog"}},
    };
    // Options are global, so the value is put back at the end. The checks before that are EXPECTs,
    // which carry on after a failure, whereas an ASSERT would return and skip the restore.
    const Integer saved = Options.General.DocsToKeep;
    // Each row starts with an empty history, as the fixture resets the form. In the third row CAT
    // moves the existing cat to the top without changing its spelling, and even with DocsToKeep 0
    // one entry stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Options.General.DocsToKeep = c.DocsToKeep;
        TFindFixture f({"cat dog ant CAT"});
        for (const std::string& text : c.Found) {
            f.Caret(0, 0);
            f.Set(text, "", c.Options);
            EXPECT_TRUE(f.form.FindNext()) << text;
        }
        EXPECT_EQ(f.form.FindHistory, c.History);
    }
    Options.General.DocsToKeep = saved;
}

}  // namespace
