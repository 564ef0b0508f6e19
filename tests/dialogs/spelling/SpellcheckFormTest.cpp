// The spell-check dialog's buttons (change, change all, ignore, ignore all,
// add the word or the replacement to a user dictionary, offering to make
// one), its contents and hints, and the Add Word dialog's choice of the
// form a word with capitals is stored in.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/spelling/AdjustWordCaseForm.h"
#include "dialogs/spelling/SpellcheckForm.h"
#include "document/model/Document.h"
#include "foundation/app/App.h"
#include "foundation/text/CodePages.h"
#include "language/SpellLexicon.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/language/SpellTestSupport.h"

namespace {

using qrv::test::ReadText;
using qrv::test::SandboxPath;
using qrv::test::WriteText;

// A spellchecker installed with the program, the user's dictionaries kept
// in a folder of their own.
struct TSpellFormFixture : ::testing::Test {
    // The files must exist before LoadSpellcheckers runs, and the folders must be set before it
    // too. A fatal failure in here, such as no checker for 1033, makes gtest skip the test body,
    // so the tests use checker without testing it for null.
    void SetUp() override {
        installed = SandboxPath() + "/installed/";
        user = SandboxPath() + "/user";
        ForceDirectories(installed);
        // Four words are the whole main dictionary: "tset" and "speling" count as misspelt until a
        // test adds or ignores them, and "test" is there to be suggested for "tset".
        WriteText(installed + "en.zlx", BuildPackedLexicon({"this", "is", "a", "test"}, 1033, false));
        WriteText(installed + "English.qsc",
                  "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
        manager.UserFolder = user;
        manager.Folders = {installed, user};
        manager.LoadSpellcheckers();
        checker = manager.GetSpellchecker(1033, true);
        ASSERT_NE(checker, nullptr);
        // Answers left queued by an earlier test would be taken by the first question asked here;
        // TearDown clears them again for the next test.
        ClearModalAnswers();
    }
    void TearDown() override { ClearModalAnswers(); }

    // Builds a finding from a real check: the verdict is dropped and only the suggestions are
    // kept, so a word the dictionary knows would give a finding too. Doubled is not set here; the
    // doubled-word test fills its finding by hand.
    TSpellFinding Finding(const AnsiString& word) {
        TSpellFinding f;
        f.Language = 1033;
        f.Text = word;
        checker->CheckWord(word, false, &f.Suggestions, 1033);
        return f;
    }

    // Ends in a slash, so file names are appended directly; user has none, and the tests write the
    // slash themselves, as in user + "/English.tlx".
    AnsiString installed;
    AnsiString user;
    TSpellcheckManager manager;
    TSpellchecker* checker = nullptr;
    TDoc doc{true};
};

// The dialog stands centred on the main window, on its bottom edge: the
// word it asks about, scrolled into view, stays visible above it.
TEST_F(TSpellFormFixture, StandsOnTheMainWindowsBottomEdge) {
    // An App is made only when none is there yet, so the test works alone or after others.
    // Declared before the forms, it is destroyed after them.
    std::unique_ptr<TApp> app;
    if (App == nullptr) app = std::make_unique<TApp>();
    TForm main;
    main.SetBounds(120, 60, 900, 640);
    main.Show();
    App->MainForm = &main;
    RECT frame{};
    GetWindowRect(main.Handle(), frame);
    // The vertical reference is the bottom of the client area in screen coordinates, while the
    // horizontal centre below is taken from the whole window frame.
    const POINT bottom = main.ClientToScreen(POINT{0, main.ClientRect().bottom});
    TSpellcheckForm form(manager, doc, *checker, Finding("tset"));
    EXPECT_EQ(form.Top() + form.Height(), bottom.y);
    // One pixel of slack for the integer halves: in a frame from 120 to 1020 the centre is 570,
    // and a dialog 401 wide has 401 / 2 = 200, so its true middle lies between two pixels.
    EXPECT_LE(std::abs(form.Left() + form.Width() / 2 - (frame.left + frame.right) / 2), 1);
    // main is a local form, and an App that was there before the test outlives it; the pointer
    // must not stay behind.
    App->MainForm = nullptr;
}

// While the dialog asks, hints come three times slower and stay four
// times longer; afterwards they are as before.
TEST_F(TSpellFormFixture, HintsComeSlowerWhileTheDialogAsks) {
    std::unique_ptr<TApp> app;
    if (App == nullptr) app = std::make_unique<TApp>();
    const std::array<int, 3> before{App->HintPause, App->HintShortPause, App->HintHidePause};
    // SpellcheckWithDialog is given only the document and no manager, so the program's own manager
    // is pointed at the sandbox folders and loaded again. The checks below are EXPECT, not ASSERT,
    // because an early return would skip putting the folders back.
    TSpellcheckManager& global = GetSpellcheckManager();
    const std::vector<AnsiString> savedFolders = global.Folders;
    global.Folders = manager.Folders;
    global.LoadSpellcheckers();
    qrv::test::SetStoryText(doc, {"a tset"});
    std::array<int, 3> asking{};
    // The pauses are read while the dialog is open, since they are back to normal once the call
    // returns. Were no dialog shown, asking would keep its zeros.
    OnNextModalForm([&](HWND) { asking = {App->HintPause, App->HintShortPause, App->HintHidePause}; });
    QueueModalAnswer(2);  // Cancel: the run stops
    SpellcheckWithDialog(doc);
    // Pauses of 500, 50 and 2500, for example, would read 1500, 150 and 10000 while the dialog
    // asks.
    EXPECT_EQ(asking, (std::array<int, 3>{before[0] * 3, before[1] * 3, before[2] * 4}));
    EXPECT_EQ((std::array<int, 3>{App->HintPause, App->HintShortPause, App->HintHidePause}), before);
    global.Folders = savedFolders;
    global.LoadSpellcheckers();
}

TEST_F(TSpellFormFixture, ShowsTheWordItsSuggestionsAndTheHints) {
    TSpellcheckForm form(manager, doc, *checker, Finding("tset"));
    EXPECT_EQ(form.Caption(), "Spellcheck - English (United States)");
    EXPECT_EQ(WideToUtf8(form.MisspeltWordEdt.GetWideText()), "tset");
    ASSERT_GT(form.SuggestLstBx.Count(), 0);
    EXPECT_EQ(form.SuggestLstBx.Item(0), "test");
    // The first suggestion is the replacement until the user picks or types another.
    EXPECT_EQ(form.Replacement(), "test");
    EXPECT_EQ(form.ChangeBtn.Hint, "Replace current document occurrence of \"tset\" with \"test\"");
    EXPECT_EQ(form.IgnoreAllBtn.Hint, "Ignore all document occurrences of \"tset\"");
    // No user dictionary yet: the add hints are empty.
    EXPECT_EQ(form.AddToLexBtn.Hint, "");
    EXPECT_FALSE(form.LexCmbBx.Enabled());
    // A typed replacement follows into the hints.
    form.RplcWithEdt.SetWideText(Utf8ToWide("toast"));
    form.UpdateHints();
    EXPECT_EQ(form.ChangeAllBtn.Hint, "Replace all document occurrences of \"tset\" with \"toast\"");

    // Without suggestions the list holds one placeholder row and is disabled; the replacement
    // falls back to the word itself, never to the placeholder's text.
    TSpellcheckForm none(manager, doc, *checker, Finding("qqqqzzzz"));
    ASSERT_EQ(none.SuggestLstBx.Count(), 1);
    EXPECT_EQ(none.SuggestLstBx.Item(0), "(no suggestions)");
    EXPECT_FALSE(none.SuggestLstBx.Enabled());
    EXPECT_EQ(none.Replacement(), "qqqqzzzz");
}

TEST_F(TSpellFormFixture, ADoubledWordShowsThePairWithTheSingleWordAsReplacement) {
    TSpellFinding doubled;
    doubled.Language = 1033;
    doubled.Doubled = true;
    doubled.Text = "is is";
    doubled.Suggestions = {"is"};
    TSpellcheckForm form(manager, doc, *checker, doubled);
    EXPECT_EQ(form.MisspeltWordLbl.Caption(), "&Doubled words:");
    EXPECT_EQ(WideToUtf8(form.MisspeltWordEdt.GetWideText()), "is is");
    EXPECT_EQ(form.Replacement(), "is");
    TSpellcheckForm misspelt(manager, doc, *checker, Finding("tset"));
    EXPECT_EQ(misspelt.MisspeltWordLbl.Caption(), "&Missing from the dictionary:");
}

TEST_F(TSpellFormFixture, TheButtonsAnswerAndActOnTheSpellchecker) {
    // One checker serves all the rows, and only its change-all list is cleared between them.
    // "ignore all" makes "tset" correct for the checker, so it stands last, where no later row
    // expects the word to be misspelt.
    struct TCase {
        const char* Name;
        int Code;
        int Result;
        bool Change;
        Byte VerdictAfter;  // of "tset"
    } cases[] = {
        {"change", sbChange, 1, true, svMisspelt},
        {"ignore", sbIgnore, 1, false, svMisspelt},
        {"cancel", sbCancel, 2, false, svMisspelt},
        {"change all", sbChangeAll, 1, true, svChangeAll},
        {"ignore all", sbIgnoreAll, 1, false, svCorrect},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        checker->ClearChangeAll();
        TSpellcheckForm form(manager, doc, *checker, Finding("tset"));
        // Set to 0 so that the result checked below can only come from ButtonClick.
        form.ModalResult = 0;
        form.ButtonClick(c.Code);
        EXPECT_EQ(form.ModalResult, c.Result);
        EXPECT_EQ(form.ChangeWord, c.Change);
        std::vector<AnsiString> suggestions;
        EXPECT_EQ(checker->CheckWord("tset", false, &suggestions, 1033), c.VerdictAfter);
        // The change-all verdict hands back the stored replacement as its one suggestion: "test",
        // which the dialog had taken from the top of its list.
        if (c.VerdictAfter == svChangeAll) {
            EXPECT_EQ(suggestions, std::vector<AnsiString>{"test"});
        }
    }
}

TEST_F(TSpellFormFixture, ChangeAllForASingleWordAsksToCheckTheWholeDocument) {
    TSpellcheckForm form(manager, doc, *checker, Finding("tset"));
    form.SingleWord = true;
    QueueModalAnswer(7);
    form.ButtonClick(sbChangeAll);
    EXPECT_EQ(form.ModalResult, 0) << "No leaves the dialog open";
    EXPECT_FALSE(form.WholeDocumentRequested);
    // Yes closes the dialog with 2, the same result as Cancel; only WholeDocumentRequested tells
    // the two apart.
    QueueModalAnswer(6);
    form.ButtonClick(sbChangeAll);
    EXPECT_EQ(form.ModalResult, 2);
    EXPECT_TRUE(form.WholeDocumentRequested);
    EXPECT_EQ(checker->CheckWord("tset", false, nullptr, 1033), svMisspelt) << "nothing on the change-all list";
}

TEST_F(TSpellFormFixture, AddingOffersToMakeAUserDictionary) {
    TSpellcheckForm form(manager, doc, *checker, Finding("speling"));
    QueueModalAnswer(7);
    form.ButtonClick(sbAddWord);
    EXPECT_EQ(form.ModalResult, 0) << "declined: the dialog stays";
    EXPECT_FALSE(FileExists(user + "/English.tlx"));
    EXPECT_EQ(checker->CheckWord("speling", false, nullptr, 1033), svMisspelt);

    // The same form is asked again, as declining left it open. Yes creates the dictionary in the
    // user's folder, not beside the installed descriptor, and the word goes in at once, so the
    // checker accepts it without a reload.
    QueueModalAnswer(6);
    form.ButtonClick(sbAddWord);
    EXPECT_EQ(form.ModalResult, 1);
    EXPECT_FALSE(form.ChangeWord);
    EXPECT_EQ(ReadText(user + "/English.tlx"), "speling\r\n");
    EXPECT_EQ(checker->CheckWord("speling", false, nullptr, 1033), svCorrect);
    ASSERT_EQ(form.LexCmbBx.Count(), 1);
    EXPECT_EQ(form.LexCmbBx.Item(0), "English");
    EXPECT_TRUE(form.LexCmbBx.Enabled());
    EXPECT_EQ(form.AddToLexBtn.Hint, "Add document word \"speling\" to current user dictionary");
    EXPECT_FALSE(HasModalAnswer());
}

TEST_F(TSpellFormFixture, TheReplacementIsAddedAndThenChanges) {
    TSpellcheckForm form(manager, doc, *checker, Finding("tset"));
    form.RplcWithEdt.SetWideText(WideString());
    QueueModalAnswer(1);  // "Please specify the word ..."
    form.ButtonClick(sbAddReplacement);
    EXPECT_EQ(form.ModalResult, 0);
    // An empty queue proves the message was shown. It matters for the next step too: a leftover 1
    // would be taken there before the 6.
    EXPECT_FALSE(HasModalAnswer());

    form.RplcWithEdt.SetWideText(Utf8ToWide("tost"));
    QueueModalAnswer(6);  // make a user dictionary
    form.ButtonClick(sbAddReplacement);
    EXPECT_EQ(form.ModalResult, 1);
    // Unlike adding the document's word, which leaves the text alone, adding the replacement also
    // changes the word in the document.
    EXPECT_TRUE(form.ChangeWord);
    EXPECT_EQ(form.Replacement(), "tost");
    EXPECT_EQ(checker->CheckWord("tost", false, nullptr, 1033), svCorrect);
}

TEST_F(TSpellFormFixture, ASuggestionClickedBecomesTheReplacement) {
    TSpellFinding finding = Finding("tset");
    // A fixed list, so that index 2 is "set" whatever the checker would suggest.
    finding.Suggestions = {"test", "tests", "set"};
    TSpellcheckForm form(manager, doc, *checker, finding);
    form.SuggestLstBx.SetItemIndex(2);
    // Setting the index alone is not relied on to notify the form, so the handlers are called
    // directly, without mouse input. The double click then acts as Change with the selected
    // suggestion.
    form.SuggestLstBx.OnClick(form.SuggestLstBx);
    EXPECT_EQ(form.Replacement(), "set");
    form.ModalResult = 0;
    form.SuggestLstBx.OnDblClick(form.SuggestLstBx);
    EXPECT_TRUE(form.ChangeWord);
    EXPECT_EQ(form.ModalResult, 1);
}

TEST(AdjustWordCase, OnlyWordsWithRegularCapitalsAreAsked) {
    // Parts around a hyphen are judged one by one: "jean-Luc" is asked about, but "Ngo-aBc" is
    // not, for the capital inside "aBc". The apostrophe depends on the language: "O'neill" becomes
    // "O'Neill" in English (1033) and stays "O'neill" in German (1031). The capitalised form is
    // worked out even for words not asked about, as "iPhone" gives "Iphone".
    struct TCase {
        const char* Word;
        LANGID Lang;
        bool Asked;
        const char* Capitalised;
    } cases[] = {
        {"paris", 1033, false, "Paris"},
        {"P", 1033, false, "P"},
        {"Paris", 1033, true, "Paris"},
        {"PARIS", 1033, true, "Paris"},
        {"iPhone", 1033, false, "Iphone"},
        {"McDonald", 1033, false, "Mcdonald"},
        {"jean-Luc", 1033, true, "Jean-Luc"},
        {"O'neill", 1033, true, "O'Neill"},
        {"O'neill", 1031, true, "O'neill"},
        {"Ngo-aBc", 1033, false, "Ngo-Abc"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Word);
        EXPECT_EQ(WordNeedsCaseChoice(c.Word, c.Lang), c.Asked);
        EXPECT_EQ(CapitalisedWordForm(c.Word, c.Lang), c.Capitalised);
    }
    // Not asked: the word stays as it is, no dialog is shown.
    AnsiString word = "iPhone";
    // True means the word may be stored, whether or not a question was needed; false comes from
    // Cancel, as the next test shows.
    EXPECT_TRUE(AdjustWordCaseForDictionary(word, 1033));
    EXPECT_EQ(word, "iPhone");
}

TEST(AdjustWordCase, TheChosenFormIsStored) {
    TAdjustWordCaseFrm upper("PARIS", 1033);
    EXPECT_TRUE(upper.RadBtn3.Checked()) << "a word in capitals preselects capitals";
    TAdjustWordCaseFrm form("Paris", 1033);
    EXPECT_TRUE(form.RadBtn2.Checked());
    EXPECT_EQ(WideToUtf8(form.L1.GetWideText()), "paris\rParis\rPARIS");
    EXPECT_EQ(WideToUtf8(form.L2.GetWideText()), "Paris\rPARIS");
    EXPECT_EQ(WideToUtf8(form.L3.GetWideText()), "PARIS");
    const struct {
        TRadioButton* Button;
        const char* Stored;
    } choices[] = {{&form.RadBtn1, "paris"}, {&form.RadBtn2, "Paris"}, {&form.RadBtn3, "PARIS"}};
    // ChosenForm follows the selected button at once, without the dialog being shown or closed.
    for (const auto& c : choices) {
        c.Button->Select();
        EXPECT_EQ(form.ChosenForm(), c.Stored);
    }
    ClearModalAnswers();
    AnsiString word = "Paris";
    QueueModalAnswer(2);
    EXPECT_FALSE(AdjustWordCaseForDictionary(word, 1033));
    EXPECT_EQ(word, "Paris");
    // OK takes the preselected form, which for "Paris" is the word as it was, so only the return
    // value differs from the cancelled call.
    QueueModalAnswer(1);
    EXPECT_TRUE(AdjustWordCaseForDictionary(word, 1033));
    EXPECT_EQ(word, "Paris");
    ClearModalAnswers();
}

}  // namespace
