// The program on a virtual display, typed into as a person would: a
// listed typo and a symbol made of punctuation are replaced after the
// separator that ends them, a sentence's first word gets its capital, and
// one Ctrl+Z after a correction takes back only that correction; quotes
// curl, an address becomes a link, dashes and Enter a horizontal line and
// a fraction is raised and lowered, a typed arrow bullet a list item with
// the dingbat arrow and a typed border line a table whose columns end
// where its tabs reached; and a
// word being typed is offered its completion, the more used one first,
// which Enter takes, a phrase added in Power Type's editor too. A pair added in the AutoCorrect Options corrects in
// the next run too. The saved file shows the text.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/TableRow.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

// The program started in test mode (its dialogs take queued answers), the
// main window focused and the text not clicked into.
constexpr TStartAs InTestMode{.TestMode = true, .ClickInto = std::nullopt};

// An RTF document of one English paragraph in Times New Roman.
std::string EnglishRtf(const std::string& text) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\pard\\plain\\f0\\fs24\\lang1033 " + text + "\\par}";
}
// That document in the sandbox under the name.
std::string EnglishFile(const std::string& name, const std::string& text) {
    return TProgramFixture::TextFile(name, EnglishRtf(text));
}

TEST_F(TProgramFixture, TypingCorrectsTyposSymbolsAndCapitalsAndCtrlZTakesBackOneCorrection) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = EnglishFile("typed.rtf", "");
    TPerson person;
    ASSERT_TRUE(person.Start(file, InTestMode)) << "the document did not show";
    person.Keys("ctrl+Home", 100);
    person.Type("teh cat saw (c) marks. the ", 100);
    // The last correction (the capital of "the") is taken back alone.
    person.Keys("ctrl+z", 150);

    EXPECT_EQ(person.SavesQuitsAndReadsFirstParagraph(), u"The cat saw \u00A9 marks. the ");
}

// Starts the program on a new RTF file with one empty English paragraph
// (in test mode unless asked otherwise); false when its document does not
// show.
bool StartOnEmptyFile(TPerson& person, const std::string& file, const TStartAs& as = InTestMode) {
    std::ofstream(file, std::ios::binary) << EnglishRtf("");
    return person.Start(file, as);
}

// The start of a word typed, Enter to take the completion offered and the
// rest typed after it.
void TypeAndComplete(const TPerson& person, const std::string& start, const std::string& rest) {
    person.Type(start, 100);
    person.Keys("Return", 300);
    person.Type(rest, 100);
}

// A dialog opened by its keys (tried again while none shows, Esc Esc
// closing a menu left open), the keys pressed in it ending with OK, and
// the keyboard back in the document once it closed; false (with the
// failure added) when a step did not show.
bool UseDialog(const TPerson& person, const std::string& openKeys, const std::string& name,
               const std::function<void()>& steps) {
    const std::string dialog = person.Open(openKeys, name, "", "Escape Escape");
    if (dialog.empty()) {
        ADD_FAILURE() << "the " << name << " dialog did not show";
        return false;
    }
    steps();
    if (!person.Closes(dialog)) {
        ADD_FAILURE() << "OK did not close the " << name << " dialog";
        return false;
    }
    person.Focus();
    return true;
}

TEST_F(TProgramFixture, AWordTypedWithCapsLockOnIsSetRightAndCapsLockGoesOff) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = SandboxFile("caps-lock.rtf");
    TPerson person;
    ASSERT_TRUE(StartOnEmptyFile(person, file)) << "the document did not show";
    // With Caps Lock on "The" comes out as "tHE"; after the correction the
    // rest is typed as it is meant.
    person.Keys("Caps_Lock", 150);
    person.Type("The ", 100);
    // Saved once the program has taken every key so far, the correction
    // among them: the keys after it are typed without Caps Lock.
    EXPECT_TRUE(person.Save()) << "Ctrl+S wrote nothing";
    person.Type("cat sat", 100);

    EXPECT_EQ(person.SavesQuitsAndReadsFirstParagraph(), u"The cat sat");
}

TEST_F(TProgramFixture, TypingCurlsQuotesLinksAddressesAndTurnsDashesIntoALine) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = SandboxFile("quotes-links.rtf");
    TPerson person;
    ASSERT_TRUE(StartOnEmptyFile(person, file)) << "the document did not show";
    person.Type("He said \"yes\" at www.example.com today, I don't know.", 100);
    person.Keys("Return", 150);
    person.Keys("minus minus minus", 100);
    person.Keys("Return", 150);
    // Each paragraph ends with a full stop: Enter after a word would take
    // a completion offered.
    person.Type("Add 5/8 cup.", 100);
    person.Keys("Return", 150);
    person.Type("1. First item.", 100);
    person.Keys("Return", 150);
    person.Type("Second item.", 100);

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_EQ(pars.size(), 5u);
    EXPECT_EQ(pars[0], u"He said \u201Cyes\u201D at www.example.com today, I don\u2019t know.");
    TDocPosition inLink;
    MakeDocPosition(0, 25, inLink);
    const TField* link = doc.FindInnermostField(inLink, nullptr, nullptr, ftHYPERLINK, fkField);
    ASSERT_NE(link, nullptr) << "the address is no link";
    AnsiString target, bookmark;
    WideString tip;
    ParseHyperlinkInstruction(link->Instruction, target, bookmark, tip);
    EXPECT_EQ(target, "http://www.example.com");
    ASSERT_EQ(doc.Shapes.Count(), 1) << "the dashes are no horizontal line";
    EXPECT_TRUE(doc.Shapes[0]->IsHorizontalRule());
    EXPECT_EQ(pars[1].find_first_of(u"-\u2013"), std::u16string::npos) << "the dashes are still there";
    EXPECT_EQ(pars[2], u"Add 5/8 cup.");
    TCharFormat numerator, denominator;
    doc.GetCharFormatAtPos(2, 4, numerator);
    doc.GetCharFormatAtPos(2, 6, denominator);
    EXPECT_EQ(numerator[csScript], 1);
    EXPECT_EQ(denominator[csScript], 2);
    // "1. " and Enter made a numbered list that the next paragraph goes on.
    EXPECT_EQ(pars[3], u"First item.");
    EXPECT_EQ(pars[4], u"Second item.");
    const Integer list = doc.Par(3)->Format[psList];
    EXPECT_NE(list, 0);
    EXPECT_EQ(doc.Par(4)->Format[psList], list);
}

TEST_F(TProgramFixture, AnArrowBulletAndABorderLineTypedBecomeAListItemAndATableWhereTheTabsReached) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = SandboxFile("arrow-table.rtf");
    TPerson person;
    ASSERT_TRUE(StartOnEmptyFile(person, file)) << "the document did not show";
    // Each paragraph ends with a full stop: Enter after a word would take
    // a completion offered.
    person.Type("> Milk.", 100);
    person.Keys("Return", 150);
    // The item goes on; Enter on it empty ends the list.
    person.Keys("Return", 150);
    person.Keys("plus Tab plus Tab Tab plus", 100);
    person.Keys("Return", 150);
    person.Type("Cell.", 100);

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_GE(pars.size(), 4u);
    EXPECT_EQ(pars[0], u"Milk.");
    const Integer handle = doc.Par(0)->Format[psList];
    ASSERT_NE(handle, 0) << "\"> Milk.\" is no list item";
    const TAutoList* list = doc.Objects.FindAs<TAutoList>(static_cast<Cardinal>(handle));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Levels[0].LevelText, u"\uF0D8");
    // The only font the typing did not have is the arrow's.
    const std::string rtf = ReadWholeFile(file);
    EXPECT_NE(rtf.find("Wingdings"), std::string::npos) << "the arrow is not in the dingbat font";
    // A table of two columns ending at the default stops the tabs reached
    // (720 and 2160 twips), the typing in its first cell.
    Integer rowEnd = 0;
    while (rowEnd < doc.ParCount() && !doc.IsRowEndPar(rowEnd)) ++rowEnd;
    ASSERT_LT(rowEnd, doc.ParCount()) << "the border line is no table";
    const TRowRecord& row = doc.GetTableRow(rowEnd)->Record;
    ASSERT_EQ(row.UsedCells(), 2);
    // The table starts at the paragraph's indent (the one the list left).
    EXPECT_LT(row.Left, 720);
    EXPECT_EQ(row.Cells[0].Right, 720);
    EXPECT_EQ(row.Cells[1].Right, 2160);
    EXPECT_EQ(doc.GetTextW(TTextPart{rowEnd - 2, 0, doc.GetParLength(rowEnd - 2) - 1}, 0), u"Cell.");
}

TEST_F(TProgramFixture, ATypedWordIsCompletedWithEnter) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = SandboxFile("completed.rtf");
    TPerson person;
    ASSERT_TRUE(StartOnEmptyFile(person, file)) << "the document did not show";
    // The word the document already holds is the first offered.
    TypeAndComplete(person, "An extraordinary day. An extraord", " event");

    EXPECT_EQ(person.SavesQuitsAndReadsParagraphs(), std::vector<std::u16string>{u"An extraordinary day. An extraordinary event"}) << "Enter made a new paragraph";
}

TEST_F(TProgramFixture, InANewDocumentTheMoreUsedWordIsOfferedFirst) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = SandboxFile("completed-new.rtf");
    TPerson person;
    ASSERT_TRUE(StartOnEmptyFile(person, file)) << "the document did not show";
    TypeAndComplete(person, "An extraord", " day");

    EXPECT_EQ(person.SavesQuitsAndReadsParagraphs(), std::vector<std::u16string>{u"An extraordinary day"}) << "Enter made a new paragraph";
}

// A phrase added in Power Type's editor (Tools, Power Type...) is offered
// once its start is typed, and Enter takes it.
TEST_F(TProgramFixture, APhraseAddedInPowerTypeIsOfferedAndEnterTakesIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = EnglishFile("power-type.rtf", "");
    // Not in test mode: the editor runs as it does for a person.
    TPerson person;
    ASSERT_TRUE(person.Start(file, {.ClickInto = std::nullopt})) << "the document did not show";
    const std::string editor = person.Open("alt+t y", "^Zariz Araz - ", person.Main(), "Escape Escape");
    ASSERT_FALSE(editor.empty()) << "Tools, Power Type did not open the editor";
    person.Focus(editor);
    // Zariz Araz's own box comes first; the label's access key leads to the
    // entry box: the phrase typed, added and the editor closed with OK.
    person.Keys("alt+w", 150);
    person.Type("quorvane phrase editor");
    person.Keys("alt+a", 150);
    person.Keys("Return", 150);
    ASSERT_TRUE(person.Closes(editor)) << "OK did not close the editor";
    person.Focus();
    TypeAndComplete(person, "A quorv", " works.");

    EXPECT_EQ(person.SavesQuitsAndReadsParagraphs(), std::vector<std::u16string>{u"A quorvane phrase editor works."}) << "Enter made a new paragraph";
}

TEST_F(TProgramFixture, GermanTextIsCompletedFromTheGermanWords) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("german.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                                                   "\\pard\\plain\\f0\\fs24\\lang1031 Ein Schmetterling fliegt. Noch ein\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file, {.TestMode = true})) << "the document did not show";
    person.Keys("ctrl+End", 100);
    TypeAndComplete(person, " Schmetterl", " fliegt");

    EXPECT_EQ(person.SavesQuitsAndReadsFirstParagraph(), u"Ein Schmetterling fliegt. Noch ein Schmetterling fliegt");
}

TEST_F(TProgramFixture, APairAddedInTheAutoCorrectOptionsCorrectsWhatIsTypedNextAndAfterARestart) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = SandboxFile("own-pair.rtf");
    // The dialog runs on the person's keys: not the test mode's queued
    // answers.
    TPerson person;
    ASSERT_TRUE(StartOnEmptyFile(person, file, {})) << "the document did not show";
    // Tools, AutoCorrect Options: the pair added, OK.
    ASSERT_TRUE(UseDialog(person, "alt+t r", "AutoCorrect Options", [&] {
        person.Keys("alt+r", 150);
        person.Type("qwz", 100);
        person.Keys("alt+w", 150);
        person.Type("quiz", 100);
        person.Keys("alt+a", 150);
        person.Keys("Return", 150);
    }));
    person.Type("A qwz ", 100);
    EXPECT_TRUE(person.Save()) << "Ctrl+S wrote nothing";
    EXPECT_EQ(person.Quit(), 0);

    // The next run in the same settings knows the pair.
    const std::string next = SandboxFile("own-pair-next.rtf");
    ASSERT_TRUE(StartOnEmptyFile(person, next)) << "the document did not show after the restart";
    person.Type("A qwz ", 100);
    EXPECT_TRUE(person.Save()) << "Ctrl+S wrote nothing after the restart";
    EXPECT_EQ(person.Quit(), 0);

    for (const std::string& saved : {file, next}) {
        SCOPED_TRACE(saved);
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, saved, prompts));
        const std::vector<std::u16string> pars = MainParagraphs(doc);
        ASSERT_FALSE(pars.empty());
        EXPECT_EQ(pars[0], u"A quiz ");
    }
}

// zqv on a file, the caret at its start, and Tools > AutoCorrect run until
// its first question shows: the question's form, "" when none showed.
std::string StartAutoCorrectOn(TPerson& person, const std::string& file) {
    if (!person.Start(file)) return std::string();
    person.Keys("ctrl+Home", 100);
    const std::string form = person.Open("alt+t c", "AutoCorrect: ", "", "Escape Escape");
    if (form.empty()) ADD_FAILURE() << "the AutoCorrect confirmation did not show";
    return form;
}

// Answers the run's last question on the focused form with an access key.
void AnswerWith(const TPerson& person, const std::string& form, const std::string& key) {
    person.Keys(key, 150);
    EXPECT_TRUE(person.Closes(form));
}

// Answers a question the run's next one follows, in the same form: it
// hides once answered, then asks again.
void AnswerAndWaitForTheNext(const TPerson& person, const std::string& form, const std::string& key) {
    TWindowHidingWatch watch(form);
    person.Keys(key, 150);
    EXPECT_TRUE(watch.WaitForHidden()) << "the answer was not taken";
}

// The message that tells the count answered, the document saved with
// Ctrl+S and the program closed; the saved file's first paragraph.
std::u16string FinishAutoCorrect(TPerson& person) {
    const std::string done = WaitForWindow("Information", 10s);
    EXPECT_FALSE(done.empty()) << "no completion message";
    if (!done.empty()) {
        person.Focus(done);
        person.Keys("Return", 200);
        EXPECT_TRUE(person.Closes(done));
    }
    EXPECT_TRUE(person.Save()) << "Ctrl+S wrote nothing";
    EXPECT_EQ(person.Quit(), 0);
    TDoc doc(true);
    if (!person.ReadBack(doc)) return u"(not readable)";
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    return pars.empty() ? u"" : pars[0];
}

TEST_F(TProgramFixture, TheAutoCorrectCommandCorrectsTheTextItIsAcceptedFor) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = EnglishFile("to-correct.rtf", "A teh and teh");
    TPerson person;
    const std::string form = StartAutoCorrectOn(person, file);
    ASSERT_FALSE(form.empty());
    // Moved aside, the form asks the next question where it was put.
    const TWindowGeometry place = WindowGeometry(form);
    Xdo("windowmove " + form + " " + std::to_string(place.X + 40) + " " + std::to_string(place.Y - 30));
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(form).X == place.X + 40; })) << "the form did not move";
    // The first "teh" is kept corrected, the second taken back.
    AnswerAndWaitForTheNext(person, form, "alt+a");
    const std::string second = WaitForWindow("AutoCorrect: ");
    ASSERT_FALSE(second.empty()) << "the second change was not asked";
    EXPECT_EQ(second, form) << "the next question came in another form";
    const TWindowGeometry moved = WindowGeometry(second);
    EXPECT_EQ(moved.X, place.X + 40);
    EXPECT_EQ(moved.Y, place.Y - 30);
    person.Focus(second);
    AnswerWith(person, second, "alt+r");
    EXPECT_EQ(FinishAutoCorrect(person), u"A the and teh");
}

TEST_F(TProgramFixture, TheAutoCorrectCommandMakesATypedBulletIntoAListItem) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = EnglishFile("bullet.rtf", "* Milk and eggs");
    TPerson person;
    const std::string form = StartAutoCorrectOn(person, file);
    ASSERT_FALSE(form.empty());
    // The one change asked: the typed "* " becomes the list's bullet (the
    // text saved without it).
    AnswerWith(person, form, "alt+a");
    EXPECT_EQ(FinishAutoCorrect(person), u"Milk and eggs");
}

TEST_F(TProgramFixture, AWordTheAutoCorrectFormMakesAnExceptionStaysAndAMissingSpaceIsAdded) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = EnglishFile("exception.rtf", "A teh,teh and teh");
    TPerson person;
    const std::string form = StartAutoCorrectOn(person, file);
    ASSERT_FALSE(form.empty());
    // The first of the two small toolbar buttons at the right end of the
    // correction, "+": "teh" becomes an exception, so no other "teh" is
    // asked. The form is laid out for 474 pixels wide and scaled to the
    // screen; the buttons' bar (two 22-pixel buttons 2 apart) ends at 464,
    // 22 from the top.
    const TWindowGeometry place = WindowGeometry(form);
    ASSERT_GT(place.Width, 0);
    const int plusX = 429 * place.Width / 474;
    const int plusY = 33 * place.Width / 474;
    TWindowHidingWatch answered(form);
    person.Click(form, plusX, plusY);
    ASSERT_TRUE(answered.WaitForHidden()) << "the exception button did not answer";
    // Next the space missing after the comma.
    const std::string space = WaitForWindow("AutoCorrect: ");
    ASSERT_FALSE(space.empty()) << "the missing space was not asked";
    person.Focus(space);
    AnswerWith(person, space, "alt+a");
    EXPECT_EQ(FinishAutoCorrect(person), u"A teh, teh and teh");
}

TEST_F(TProgramFixture, TheAutoCorrectCommandLeavesAFormulaAsItIsAndSpacesAfterAClosingBracket) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = EnglishFile("formula.rtf", "See f(x) and (x)y here");
    TPerson person;
    const std::string form = StartAutoCorrectOn(person, file);
    ASSERT_FALSE(form.empty());
    // The one change asked: the space after the closing bracket.
    AnswerWith(person, form, "alt+a");
    EXPECT_EQ(FinishAutoCorrect(person), u"See f(x) and (x) y here");
}

TEST_F(TProgramFixture, CancelPressedWhileTheAutoCorrectCommandGoesOnStopsItWhereItIs) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // A change to ask, a long stretch with nothing to change, and a last
    // change the run would ask about had it gone on.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\pard\\plain\\f0\\fs24\\lang1033 A teh\\par ";
    for (int n = 0; n < 3000; ++n) rtf += "Nothing to change here.\\par ";
    rtf += "Last teh\\par}";
    const std::string file = TextFile("long.rtf", rtf);
    TPerson person;
    const std::string form = StartAutoCorrectOn(person, file);
    ASSERT_FALSE(form.empty());
    person.Keys("alt+a", 150);
    // The form stands again with Cancel alone while the run goes on; Esc
    // presses it.
    auto shown = [&] {
        std::istringstream windows(VisibleWindows("."));
        for (std::string line; std::getline(windows, line);)
            if (line == form) return true;
        return false;
    };
    EXPECT_TRUE(WaitUntil([&] {
        if (!shown()) return true;
        person.Focus(form);
        person.Keys("Escape", 100);
        return !shown();
    }));
    // Stopped: no further question and no completion message.
    EXPECT_TRUE(WaitForWindow("AutoCorrect: ", 8s).empty()) << "the run went on to the last paragraph";
    EXPECT_TRUE(WaitForWindow("Information", 1s).empty());

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_GE(pars.size(), 2u);
    EXPECT_EQ(pars.front(), u"A the");
    EXPECT_EQ(pars.back().empty() ? pars[pars.size() - 2] : pars.back(), u"Last teh");
}

// The columns of the document window's text area (under its caption strip)
// that show the selection's tint, as a picture of the screen shows them:
// the first and one past the last, both 0 when none does.
std::pair<int, int> TintedColumns(const QImage& screen, const std::string& main) {
    const TWindowGeometry window = WindowGeometry(main);
    const int caption = DocumentCaptionY(screen, window);
    if (caption < 0) return {0, 0};
    int first = 0, last = 0;
    for (int y = caption + 20; y < caption + 200; ++y)
        for (int x = 40; x < window.Width - 40; ++x) {
            const int c = ColorAt(screen, window, x, y);
            if (c < 0) continue;
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (std::max({r, g, b}) - std::min({r, g, b}) < 40) continue;
            if (first == 0 || x < first) first = x;
            last = std::max(last, x + 1);
        }
    return {first, last};
}

// A change that only removes (a spare space) shows what it removed
// selected while its question blinks the change away and back: a space
// wide, not nothing and not the word before.
TEST_F(TProgramFixture, TheSpareSpaceTheAutoCorrectCommandRemovesShowsSelectedWhileItIsAsked) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    SetSpellingAsYouType(false);
    const std::string file = EnglishFile("spaces.rtf", "A cat  sat down.");
    TPerson person;
    const std::string form = StartAutoCorrectOn(person, file);
    ASSERT_FALSE(form.empty());
    std::pair<int, int> tinted{0, 0};
    EXPECT_TRUE(WaitUntil([&] {
        tinted = TintedColumns(person.Screenshot(), person.Main());
        return tinted.second > tinted.first;
    }, 20s)) << "nothing showed selected";
    EXPECT_LE(tinted.second - tinted.first, 12) << "more than the space showed selected";
    person.Focus(form);
    AnswerWith(person, form, "alt+a");
    EXPECT_EQ(FinishAutoCorrect(person), u"A cat sat down.");
}

TEST_F(TProgramFixture, AutomaticHyphenationTurnedOnInTheHyphenationDialogIsSaved) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = SandboxFile("hyphenated.rtf");
    TPerson person;
    ASSERT_TRUE(StartOnEmptyFile(person, file, {})) << "the document did not show";
    // Tools, Hyphenation: automatic hyphenation ticked, OK.
    ASSERT_TRUE(UseDialog(person, "alt+t h", "Hyphenation:", [&] { person.Keys("alt+a Return", 150); }));
    person.Type("Word", 100);
    EXPECT_TRUE(person.Save()) << "Ctrl+S wrote nothing";
    EXPECT_EQ(person.Quit(), 0);
    const std::string rtf = person.SavedBytes();
    EXPECT_NE(rtf.find("\\hyphauto1"), std::string::npos);
}

}  // namespace
