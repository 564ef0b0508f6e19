// The Spellcheck command's run: the misspelt words asked in order from the
// caret round to it again (or in the selection, then the rest on Yes),
// changes made as one undo step, Change All and Ignore All acting on the
// later occurrences without asking, a stop ending the run at once, doubled
// words asked as their pairs, and the closing message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/app/ProgramStatus.h"
#include "foundation/styles/FormatRecords.h"
#include "language/DialogSpellcheck.h"
#include "language/SpellLexicon.h"
#include "language/Spellchecker.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/language/SpellTestSupport.h"

namespace {

using qrv::test::SandboxFile;
using qrv::test::SandboxPath;
using qrv::test::TProgressLog;
using qrv::test::WriteText;

// Reads the paragraph's character codes as raw bytes and drops every trailing byte below 32, so
// the paragraph's end mark does not get into the comparisons. The codes are compared as unsigned,
// since with a signed char a byte from 128 up would count as negative and be dropped too.
std::string ParText(TDoc& doc, Integer par) {
    const TPar& p = *doc.Par(par);
    std::string text(reinterpret_cast<const char*>(p.Codes.Data()), static_cast<std::size_t>(p.Codes.Size()));
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 32) text.pop_back();
    return text;
}

// One answer of the question: what it does with the word it is asked about.
enum TAct { aChange, aChangeAll, aIgnore, aIgnoreAll, aStop };

// One run over Text, a string per paragraph, from Caret, given as paragraph and offset. Answers
// are used up one per question, so a word passed or changed unasked takes none.
struct TRunCase {
    const char* Name;
    std::vector<std::string> Text;
    TDocPosition Caret;
    std::vector<TAct> Answers;
    // The words asked about, in order, and the text afterwards.
    std::vector<std::string> Asked;
    std::vector<std::string> After;
    // Counts the places replaced, not the answers given: one Change All over "tset and tset" and
    // "a tset" makes 3.
    Integer Changes;
};

// Each case plays its answers through the callback, then compares the questions, the text, the
// count of changes and the state after one undo.
TEST(DialogSpellcheck, AsksTheMisspeltWordsFromTheCaretRound) {
    // The words given here decide both what counts as misspelt and what is suggested. The cases
    // take the first suggestion, so "test" and "spelling" have to be in the list for "tset" and
    // "speling" to come out right.
    WriteText(SandboxFile("en.zlx"), BuildPackedLexicon({"this", "is", "a", "test", "of", "spelling", "and"}, 1033, false));
    WriteText(SandboxFile("en.qsc"), "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
    // Offsets in "Thsi is a tset of speling": "tset" covers 10 to 14 and the text ends at 25. A
    // caret at 12 is inside "tset", which is asked first and not again when the run comes round. A
    // caret at 25 is past the last word, so the run goes on from the start and reaches "speling"
    // last. In the two-paragraph case {1, 5} stands before "and": "speling" comes first, then
    // paragraph 0, then "Thsi" before the caret.
    const TRunCase cases[] = {
        {"all changed from the start",
         {"Thsi is a tset of speling"}, {0, 0}, {aChange, aChange, aChange},
         {"Thsi", "tset", "speling"}, {"This is a test of spelling"}, 3},
        {"from inside a word, round to the caret",
         {"Thsi is a tset of speling"}, {0, 12}, {aChange, aIgnore, aChange},
         {"tset", "speling", "Thsi"}, {"This is a test of speling"}, 2},
        {"from the end of the last word",
         {"Thsi is a tset of speling"}, {0, 25}, {aChange, aChange, aChange},
         {"Thsi", "tset", "speling"}, {"This is a test of spelling"}, 3},
        {"over paragraphs, a change before the caret keeps its place",
         {"a tset", "Thsi and speling"}, {1, 5}, {aChange, aChange, aChange},
         {"speling", "tset", "Thsi"}, {"a test", "This and spelling"}, 3},
        {"stop ends the run",
         {"Thsi is a tset of speling"}, {0, 0}, {aChange, aStop},
         {"Thsi", "tset"}, {"This is a tset of speling"}, 1},
        {"change all replaces the later ones unasked",
         {"tset and tset", "a tset"}, {0, 0}, {aChangeAll},
         {"tset"}, {"test and test", "a test"}, 3},
        {"ignore all passes the later ones",
         {"tset and tset of speling"}, {0, 0}, {aIgnoreAll, aIgnore},
         {"tset", "speling"}, {"tset and tset of speling"}, 0},
        {"a doubled word is asked as the pair, the single word offered",
         {"this is is a test", "a  a tset"}, {0, 0}, {aChange, aIgnore, aChange},
         {"is is", "a  a", "tset"}, {"this is a test", "a  a test"}, 2},
        {"change all of a doubled word",
         {"is is a test and is is"}, {0, 0}, {aChangeAll},
         {"is is"}, {"is a test and is"}, 2},
    };
    for (const TRunCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A manager for each case, so that words put on a checker's Ignore All or Change All list
        // by one case cannot answer for the next.
        TSpellcheckManager manager;
        manager.Folders = {SandboxPath() + "/"};
        manager.LoadSpellcheckers();
        TDoc doc(false);
        qrv::test::SetStoryText(doc, c.Text);
        doc.Caret = c.Caret;
        ClearModalAnswers();
        // A stopped run shows no closing message, so an answer is queued only for the others. An
        // answer left over would fail the check after the run.
        const bool stops = std::find(c.Answers.begin(), c.Answers.end(), aStop) != c.Answers.end();
        // "Spellchecking complete."
        if (!stops) QueueModalAnswer(1);
        std::vector<std::string> asked;
        std::size_t next = 0;
        TDialogSpellcheck run(manager, doc);
        // Run calls this for each word it asks about. The return value says what happens to the
        // word, and for Change the new text is handed back through the replacement reference.
        const bool finished = run.Run([&](TSpellchecker& checker, const TSpellFinding& f, AnsiString& replacement) {
            asked.push_back(f.Text);
            // The word is selected while it is asked about.
            EXPECT_TRUE(doc.HasSelection());
            // Questions beyond the listed answers are ignored instead of reading past the end of
            // the vector; the surplus word then shows up in the comparison of the asked words.
            const TAct act = next < c.Answers.size() ? c.Answers[next++] : aIgnore;
            if (act == aStop) return TSpellAnswer::Stop;
            if (act == aIgnore) return TSpellAnswer::Ignore;
            if (act == aIgnoreAll) {
                // The checker is told first, for the later occurrences; the Ignore returned deals
                // with the one being asked about.
                checker.IgnoreAll(f.Text);
                return TSpellAnswer::Ignore;
            }
            EXPECT_FALSE(f.Suggestions.empty());
            // A failed EXPECT does not end the callback, so an empty suggestion list must not
            // reach front(). The word then replaces itself.
            replacement = f.Suggestions.empty() ? f.Text : f.Suggestions.front();
            // Only registers the pair for later occurrences. The Change returned below replaces
            // the current one, so "is is a test and is is" ends with 2 changes after a single
            // question.
            if (act == aChangeAll) checker.ChangeAll(f.Text, replacement);
            return TSpellAnswer::Change;
        });
        // Run returns false only for the stopped case; ignoring words still counts as finishing.
        EXPECT_EQ(finished, !stops);
        EXPECT_FALSE(HasModalAnswer()) << "the closing message was not shown";
        EXPECT_EQ(asked, c.Asked);
        std::vector<std::string> after;
        for (Integer i = 0; i < doc.ParCount(); ++i) after.push_back(ParText(doc, i));
        EXPECT_EQ(after, c.After);
        EXPECT_EQ(run.Changes, c.Changes);
        EXPECT_FALSE(doc.HasSelection());
        // One undo takes every change of the run back.
        if (c.Changes > 0) {
            // A single call has to bring back the whole original text, also where a case made
            // three changes in two paragraphs. This is what shows that the run is one undo step.
            doc.Undo(true);
            std::vector<std::string> undone;
            for (Integer i = 0; i < doc.ParCount(); ++i) undone.push_back(ParText(doc, i));
            EXPECT_EQ(undone, c.Text);
        }
        // The change-all list lasts for the run only.
        TSpellchecker* checker = manager.GetSpellchecker(1033, true);
        ASSERT_NE(checker, nullptr);
        // Matters most after the case that answered Change All for "tset": the same manager's
        // checker must no longer report the word as one to change unasked.
        EXPECT_NE(checker->CheckWord("tset", false, nullptr, 1033), svChangeAll);
        ClearModalAnswers();
    }
}

// The same selection is run twice, once with No and once with Yes to the question about the
// remainder.
TEST(DialogSpellcheck, ASelectionIsCheckedFirstAndTheRestOnYes) {
    WriteText(SandboxFile("en.zlx"), BuildPackedLexicon({"this", "is", "a", "test", "of", "spelling"}, 1033, false));
    WriteText(SandboxFile("en.qsc"), "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
    for (const bool rest : {false, true}) {
        SCOPED_TRACE(rest ? "the rest too" : "the selection only");
        TSpellcheckManager manager;
        manager.Folders = {SandboxPath() + "/"};
        manager.LoadSpellcheckers();
        TDoc doc(true);
        qrv::test::SetStoryText(doc, {"Thsi is a tset of speling"});
        // "a tset" selected.
        doc.Select(0, 8, 0, 14, 0);
        ClearModalAnswers();
        // Answers are taken in the order they are queued, so the one for the remainder has to come
        // before the one for the closing message. The closing message is expected after No as
        // well.
        QueueModalAnswer(rest ? 6 : 7);  // check the remainder?
        QueueModalAnswer(1);             // "Spellchecking complete."
        std::vector<std::string> asked;
        TDialogSpellcheck run(manager, doc);
        EXPECT_TRUE(run.Run([&](TSpellchecker&, const TSpellFinding& f, AnsiString&) {
            asked.push_back(f.Text);
            return TSpellAnswer::Ignore;
        }));
        // After the selection the run goes on to the end of the text and then round from its
        // start, so "speling" comes before "Thsi", and "tset" is not asked a second time.
        const std::vector<std::string> expected =
            rest ? std::vector<std::string>{"tset", "speling", "Thsi"} : std::vector<std::string>{"tset"};
        EXPECT_EQ(asked, expected);
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
}

// Progress events and questions go into one log, so their order against each other can be checked.
TEST(DialogSpellcheck, TheStatusBarShowsTheRunParagraphByParagraph) {
    WriteText(SandboxFile("en.zlx"), BuildPackedLexicon({"this", "is", "a", "test", "of", "spelling"}, 1033, false));
    WriteText(SandboxFile("en.qsc"), "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"this is a test", "a tset", "of spelling"});
    // Starts in the middle paragraph, so that the run has to pass the end of the text and come
    // round. Paragraph 1 is then reported twice, first when the run starts and again when it
    // returns to the caret. The caret is at its offset 0, so nothing in it is left to ask the
    // second time.
    doc.Caret = TDocPosition{1, 0};
    TProgressLog log;
    // The program status is a global pointer to a local object here. It has to be reset before the
    // log goes out of scope, or later progress calls would use a dead object.
    SetProgramStatus(&log);
    ClearModalAnswers();
    QueueModalAnswer(1);  // "Spellchecking complete."
    TDialogSpellcheck run(manager, doc);
    EXPECT_TRUE(run.Run([&](TSpellchecker&, const TSpellFinding&, AnsiString&) {
        // Marks the question among the progress events: "tset" in paragraph 1 must be asked after
        // "at 1" and before "at 2".
        log.Events.push_back("asked");
        return TSpellAnswer::Ignore;
    }));
    SetProgramStatus(nullptr);
    EXPECT_FALSE(HasModalAnswer());
    // From the caret's paragraph to the end, round from the start to it;
    // the progress ends before the closing message.
    EXPECT_EQ(log.Events, (std::vector<std::string>{"begin 3 Spellchecking ...", "at 1", "asked", "at 2", "at 0",
                                                    "at 1", "end"}));
    ClearModalAnswers();
}

// With SingleWord set the run keeps to the selected word: offsets 10 to 14 are "tset", and the
// misspelt "Thsi" and "speling" on either side stay as they are.
TEST(DialogSpellcheck, TheWordUnderTheContextMenuIsCheckedAlone) {
    WriteText(SandboxFile("en.zlx"), BuildPackedLexicon({"this", "is", "a", "test", "of", "spelling"}, 1033, false));
    WriteText(SandboxFile("en.qsc"), "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"Thsi is a tset of speling"});
    doc.Select(0, 10, 0, 14, 0);
    // No answer is queued, because this run is expected to show no message at all.
    ClearModalAnswers();
    std::vector<std::string> asked;
    TDialogSpellcheck run(manager, doc);
    run.SingleWord = true;
    EXPECT_TRUE(run.Run([&](TSpellchecker&, const TSpellFinding& f, AnsiString& replacement) {
        asked.push_back(f.Text);
        // The text written here goes into the document as it is; it need not come from the
        // finding's suggestions.
        replacement = "test";
        return TSpellAnswer::Change;
    }));
    // No question about the rest and no closing message.
    EXPECT_EQ(asked, std::vector<std::string>{"tset"});
    EXPECT_EQ(ParText(doc, 0), "Thsi is a test of speling");
}

// A document whose text has no language: the run says so and asks for
// one; the language given, the text is checked again in it. Cancelled,
// nothing changes.
TEST(DialogSpellcheck, TextWithoutALanguageIsCheckedAgainInTheOneTheUserGives) {
    WriteText(SandboxFile("en.zlx"), BuildPackedLexicon({"this", "is", "a", "test"}, 1033, false));
    WriteText(SandboxFile("en.qsc"), "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
    // The \lang1024 marks the text as having no language, which is also what GetLanguageAt reports
    // for it below. The file is loaded, not set as story text, so that this value comes from the
    // document itself.
    WriteText(SandboxFile("none.rtf"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\lang1024 Thsi is a tset\\par}");
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given ? "a language given" : "cancelled");
        TSpellcheckManager manager;
        manager.Folders = {SandboxPath() + "/"};
        manager.LoadSpellcheckers();
        TDoc doc(true);
        qrv::test::TRecordedPrompts prompts;
        ASSERT_TRUE(qrv::test::LoadFile(doc, SandboxFile("none.rtf"), prompts));
        // Offset 5 is just after "Thsi ", so the check in the new language asks "tset" first and
        // "Thsi" only after coming round.
        doc.SetCaretAt(0, 5, -1, 0);
        std::string selected;
        // Stands in for the language dialog. The run has already selected the text that is to take
        // the language, so the hook notes the selection before it changes anything. Both ends lie
        // in paragraph 0, so the difference of the offsets is the length.
        manager.GiveLanguage = [&](TDoc& d) {
            selected = ParText(d, 0).substr(static_cast<std::size_t>(d.Selection->GetItem(0)->Start.Offset),
                                            static_cast<std::size_t>(d.Selection->GetItem(0)->End.Offset -
                                                                     d.Selection->GetItem(0)->Start.Offset));
            // False means the user cancelled. The run then asks nothing more and shows no closing
            // message, yet still returns true, and the text keeps 1024.
            if (!given) return false;
            TCharFormat change = UndefinedCharFormat;
            // Only the language entry is given a value; the rest of the record stays as
            // UndefinedCharFormat has it.
            change[csLanguage] = 1033;
            Byte flags = 0;
            // The operation gets the addresses of local variables, so both must live until the
            // call returns.
            d.PerformOperation(otFormatFont, {d.Selection, nullptr, &change, &flags});
            return true;
        };
        ClearModalAnswers();
        QueueModalAnswer(1);                // "No specific language coding ..."
        if (given) QueueModalAnswer(1);     // "Spellchecking complete."
        std::vector<std::string> asked;
        TDialogSpellcheck run(manager, doc);
        EXPECT_TRUE(run.Run([&](TSpellchecker&, const TSpellFinding& f, AnsiString&) {
            asked.push_back(f.Text);
            return TSpellAnswer::Ignore;
        }));
        EXPECT_EQ(selected, "Thsi is a tset") << "the whole story takes the language";
        const std::vector<std::string> expected =
            given ? std::vector<std::string>{"tset", "Thsi"} : std::vector<std::string>{};
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(doc.GetLanguageAt(0, 0), given ? 1033 : 1024);
        // The whole story was selected in between, so the run has to put the caret back itself.
        EXPECT_EQ(doc.Caret.Offset, 5) << "the caret back where it was";
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
}

// The body is the single paragraph 0, the header has two misspelt words and the footer one. The
// first part starts in the body, the second in the header.
TEST(DialogSpellcheck, AfterTheBodyTheHeadersAndFootersAreCheckedOnYes) {
    WriteText(SandboxFile("en.zlx"), BuildPackedLexicon({"this", "is", "a", "test", "of", "spelling"}, 1033, false));
    WriteText(SandboxFile("en.qsc"), "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
    WriteText(SandboxFile("headed.rtf"), "{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0 Arial;}}"
                                        "{\\header\\pard\\lang1033 Hedaer of a tset\\par}"
                                        "{\\footer\\pard\\lang1033 a speling\\par}"
                                        "\\pard\\lang1033 Thsi is a test\\par}");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TSpellcheckManager manager;
        manager.Folders = {SandboxPath() + "/"};
        manager.LoadSpellcheckers();
        TDoc doc(true);
        qrv::test::TRecordedPrompts prompts;
        ASSERT_TRUE(qrv::test::LoadFile(doc, SandboxFile("headed.rtf"), prompts));
        // The header and footer objects are reached through the pages, as the second part does
        // with Pages[0], so the document is paginated before the run.
        doc.PaginateAll();
        doc.SetCaretAt(0, 0, -1, 0);
        ClearModalAnswers();
        QueueModalAnswer(yes ? 6 : 7);  // the headers and footers?
        QueueModalAnswer(1);            // "Spellchecking complete."
        std::vector<std::string> asked;
        // Starts true and can only turn false: each finding outside paragraph 0 must come while a
        // header or footer is being edited. After No there is no such finding and it stays true.
        bool inHeaderFooter = true;
        TDialogSpellcheck run(manager, doc);
        EXPECT_TRUE(run.Run([&](TSpellchecker&, const TSpellFinding& f, AnsiString& replacement) {
            asked.push_back(f.Text);
            // A header's or footer's word is shown where it is edited.
            if (f.Par != 0) inHeaderFooter = inHeaderFooter && doc.EditedHeaderFooter != nullptr;
            // Only the header's "tset" is changed, so the count is 1 after Yes. After No the run
            // does not get to it and the count is 0.
            if (f.Text != "tset") return TSpellAnswer::Ignore;
            replacement = "test";
            return TSpellAnswer::Change;
        }));
        EXPECT_FALSE(HasModalAnswer());
        // The body comes first, then the header's words, then the footer's.
        const std::vector<std::string> expected =
            yes ? std::vector<std::string>{"Thsi", "Hedaer", "tset", "speling"} : std::vector<std::string>{"Thsi"};
        EXPECT_EQ(asked, expected);
        EXPECT_TRUE(inHeaderFooter);
        EXPECT_EQ(run.Changes, yes ? 1 : 0);
        // The run ends in the body, the caret where it began.
        EXPECT_EQ(doc.EditedHeaderFooter, nullptr);
        EXPECT_EQ(doc.Caret.Par, 0);
        EXPECT_EQ(doc.Caret.Offset, 0);
        ClearModalAnswers();
    }

    // From the header being edited: that header, then on Yes the others;
    // the body is left alone and the header is edited again at the end.
    TSpellcheckManager manager;
    manager.Folders = {SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    TDoc doc(true);
    qrv::test::TRecordedPrompts prompts;
    ASSERT_TRUE(qrv::test::LoadFile(doc, SandboxFile("headed.rtf"), prompts));
    doc.PaginateAll();
    ASSERT_GT(doc.Pages.Count(), 0);
    TField* header = doc.Pages[0]->HeaderObject;
    ASSERT_NE(header, nullptr);
    // Opens the header for editing; the assertion after it makes sure that the run really starts
    // there.
    doc.ToggleHeaderFooterEditing(header, 0, nullptr);
    ASSERT_EQ(doc.EditedHeaderFooter, header);
    // Taken after editing has begun, so it is a place in the header, and copied, since the run
    // moves the document's caret.
    const TDocPosition start = doc.Caret;
    ClearModalAnswers();
    QueueModalAnswer(6);  // the other headers and footers?
    QueueModalAnswer(1);  // "Spellchecking complete."
    std::vector<std::string> asked;
    TDialogSpellcheck run(manager, doc);
    EXPECT_TRUE(run.Run([&](TSpellchecker&, const TSpellFinding& f, AnsiString&) {
        asked.push_back(f.Text);
        return TSpellAnswer::Ignore;
    }));
    EXPECT_FALSE(HasModalAnswer());
    // The first two words are the header's own, the third comes from the footer after Yes. The
    // body's "Thsi" must not appear.
    EXPECT_EQ(asked, (std::vector<std::string>{"Hedaer", "tset", "speling"}));
    EXPECT_EQ(doc.EditedHeaderFooter, header);
    EXPECT_EQ(doc.Caret.Par, start.Par);
    EXPECT_EQ(doc.Caret.Offset, start.Offset);
    ClearModalAnswers();
}

}  // namespace
