// Zariz Araz (863) and Add to Zariz Araz (864): the editor of the typed
// words and phrases shows its options block, keeps what the user added
// (which word completion then offers) and what the block set on OK, and
// puts the options back on Cancel; switching Zariz Araz on there asks to
// switch spelling as you type on. Added texts take the dictionary's
// capitals, count once more when listed, and stop at 63 characters.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/handlers/ZarizArazControls.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrListEdit.h"
#include "foundation/settings/Options.h"
#include "language/Spellchecker.h"
#include "language/SpellcheckManager.h"
#include "language/completion/WordCompletion.h"
#include "language/completion/ZarizArazLists.h"
#include "platform/gui/TestHooks.h"
#include "tests/commands/CommandDocFixture.h"
#include "tests/language/SpellTestSupport.h"

namespace {

using namespace qrv::test;

// These are single bits of Options.Edit.Flags, combined with OR. The setup starts from ZarizArazOn
// with ZarizArazOffWithSpelling, 0x3000, and the first test ends with ZarizArazOn and
// ZarizArazSkipsProtected, 0x5000.
constexpr Integer ZarizArazOn = 0x1000;
constexpr Integer ZarizArazOffWithSpelling = 0x2000;
constexpr Integer ZarizArazSkipsProtected = 0x4000;

// An English spellchecker of its own with a completion cache of the words,
// each used as often as given; its lists as word completion holds them
// (word completion keeps them by the descriptor's name for the run: cases
// of one test take names of their own).
struct TZarizArazSetup {
    // The word list and its cache must be on disk before the manager is pointed at the sandbox,
    // because LoadSpellcheckers works from the folders it has at that moment. What the manager
    // held before is put aside and comes back in the destructor.
    TZarizArazSetup(const std::vector<AnsiString>& words, const std::vector<TZarizArazEntry>& counted,
                    const AnsiString& name = "zariz") {
        InstallOwn(name, 1033, words);
        TZarizArazLists lists(1033);
        lists.CountWords(counted);
        WriteText(SandboxFile(name + ".cache"), lists.SaveCache());
        TSpellcheckManager& manager = GetSpellcheckManager();
        folders_ = manager.Folders;
        userFolder_ = manager.UserFolder;
        // The checkers are moved out, not destroyed, so pointers that other code holds to them
        // stay valid while the setup lives.
        checkers_ = std::move(manager.Spellcheckers);
        manager.Folders = {SandboxPath() + "/"};
        manager.UserFolder = SandboxFile("user") + "/";
        // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
        // sandbox's checkers are loaded.
        manager.Spellcheckers.clear();
        manager.LoadSpellcheckers();
        Checker = manager.GetSpellchecker(1033, true, false);
        // The known starting point for the tests: Zariz Araz on, the switched-off mark set, an
        // added length of 2 and spelling as you type on. A test that needs another state changes
        // it after the setup is made.
        Options.Edit.Flags = ZarizArazOn | ZarizArazOffWithSpelling;
        Options.Edit.ZarizArazSuggAddedLength = 2;
        Options.SpellFlags |= SpellAsYouTypeFlag;
        descriptor_ = SandboxFile(name + ".qsc");
    }
    ~TZarizArazSetup() {
        // The other tests of the program meet the spellcheckers they had.
        TSpellcheckManager& manager = GetSpellcheckManager();
        // The move assignment also frees the sandbox's checkers, so neither Checker nor a
        // reference from Lists() may be used after this.
        manager.Spellcheckers = std::move(checkers_);
        manager.Folders = folders_;
        manager.UserFolder = userFolder_;
        // The cases of one test share a sandbox, so a descriptor left behind would still lie in
        // the folder when the next case loads its spellcheckers.
        std::remove(descriptor_.c_str());
        Options.Edit = saved_.Edit;
        Options.SpellFlags = saved_.SpellFlags;
        // An answer that no dialog took would otherwise be given to a dialog of a later test.
        ClearModalAnswers();
    }
    // A copy would put the manager and the options back a second time, so the setup cannot be
    // copied.
    TZarizArazSetup(const TZarizArazSetup&) = delete;
    TZarizArazSetup& operator=(const TZarizArazSetup&) = delete;

    // The lists are asked for anew at each call, so a check sees their present state and not one
    // from before a command ran.
    TZarizArazLists& Lists() { return GetWordCompletion().ListsOf(*Checker); }
    LongWord CountOf(const AnsiString& text) { return Lists().WordCount(text); }
    // The match is exact, capitals included. A count cannot stand in for this check, since a text
    // that was just added is listed with a count of 0.
    bool Listed(const AnsiString& text) {
        for (const TZarizArazEntry& entry : Lists().Words())
            if (entry.Text == text) return true;
        return false;
    }

    TSpellchecker* Checker = nullptr;

private:
    std::string descriptor_;
    std::vector<AnsiString> folders_;
    AnsiString userFolder_;
    std::vector<std::unique_ptr<TSpellchecker>> checkers_;
    // Default member initialisers run before the constructor's body, so these copies hold the
    // options as they were before the setup changed them.
    struct {
        TEditOptions Edit = Options.Edit;
        Word SpellFlags = Options.SpellFlags;
    } saved_;
};

// An English document of one paragraph.
struct TEnglishDoc : TCommandDocFixture {
    explicit TEnglishDoc(const std::string& text) : TCommandDocFixture({text}) {
        // The whole paragraph is marked as English (1033), the same language as the setup's
        // spellchecker.
        MarkLanguage(*doc, 0, 0, doc->GetParLength(0), 1033);
        Caret(0, 0);
    }
};

// Runs the editor with the action on it and its block; the answer ends it.
void RunEditor(const std::function<void(TStrLstEditForm& form, TZarizArazControls& block)>& action, int answer) {
    // The hook has to be in place before the command runs: Execute stays inside the modal editor
    // until an answer ends it. The form and the block exist only during that call, so an action
    // must not keep references to them.
    OnNextModalForm([&](HWND wnd) {
        auto* form = dynamic_cast<TStrLstEditForm*>(TWinControl::FromHandle(wnd));
        TZarizArazControls* block = GetCommandManager().ZarizArazControls;
        // A failed ASSERT leaves only this lambda, not the calling test.
        ASSERT_NE(form, nullptr);
        ASSERT_NE(block, nullptr);
        // The action runs before the closing answer is queued. An action that raises a message of
        // its own queues that answer first, and the message cannot take the one meant for the
        // editor.
        action(*form, *block);
        QueueModalAnswer(answer);
    });
    GetCommandManager().Execute(863);
    EXPECT_EQ(GetCommandManager().ZarizArazControls, nullptr) << "the manager still sees the closed editor's block";
    EXPECT_EQ(GetCommandManager().ZarizArazSpellchecker, nullptr);
}

// Follows one OK from the controls to its effects: the block's start values, the changes made in
// it, then the options, the checker, the lists and at last the candidates offered in the document.
TEST(ZarizArazCommands, ThePhraseAddedInTheEditorIsOfferedAndTheBlockKeepsItsSettings) {
    TZarizArazSetup setup({"extraordinary", "editor"}, {{"extraordinary", 4}});
    TEnglishDoc d("An extra");
    RunEditor(
        [&](TStrLstEditForm& form, TZarizArazControls& block) {
            // A search with rfind at position 0 can match only at the very start, so this tests
            // the prefix and leaves the rest of the caption open.
            EXPECT_EQ(form.Caption().rfind("Zariz Araz - ", 0), 0u) << form.Caption();
            EXPECT_EQ(form.MainLbl.Caption(), "Typed &words and phrases:");
            EXPECT_EQ(form.StrEdt.MaxLength, 63);
            EXPECT_EQ(form.MainLbl.FocusControl, &form.StrEdt) << "the label's access key leads nowhere";
            // On top, first in the tab order; the rest below the list.
            EXPECT_EQ(block.EnableChkBx.Caption(), "E&nable Zariz Araz");
            EXPECT_EQ(block.EnableChkBx.TabOrder(), 0);
            // The added 1 turns "less than" into "at most": the box may touch the label but not
            // overlap it. The check of the buttons below uses the same trick with a subtracted 1.
            EXPECT_LT(block.EnableChkBx.Top() + block.EnableChkBx.Height(), form.MainLbl.Top() + 1);
            EXPECT_GT(block.CollectChkBx.Top(), form.StrLstBx.Top() + form.StrLstBx.Height());
            EXPECT_GT(block.ExcludeChkBx.Left(), block.CollectChkBx.Left());
            EXPECT_GT(block.LengthEdt.Top(), block.ExcludeChkBx.Top());
            EXPECT_GT(form.Buttons->Buttons[0]->Top(), block.LengthEdt.Top() + block.LengthEdt.Height() - 1);
            EXPECT_LE(block.CharactersLbl.Left() + block.CharactersLbl.Width(), form.ClientRect().right);
            // These values come from the setup: flags 0x3000 hold ZarizArazOn but not
            // ZarizArazSkipsProtected, and the added length is 2.
            EXPECT_TRUE(block.EnableChkBx.Checked());
            EXPECT_TRUE(block.CollectChkBx.Checked());
            EXPECT_FALSE(block.ExcludeChkBx.Checked());
            EXPECT_EQ(block.LengthEdt.Value(), 2);
            // Not collecting, nothing to exclude.
            block.ExcludeChkBx.SetChecked(true);
            // The exclude box was checked first, because it is disabled from here on. Its check
            // mark still counts on OK, as the flags tested below show.
            block.CollectChkBx.SetChecked(false);
            EXPECT_FALSE(block.ExcludeChkBx.Enabled());
            // The collect box changes the checker at once, before OK, so Cancel has to undo this
            // as well as the options.
            EXPECT_FALSE(setup.Checker->CollectsWords);
            block.LengthEdt.SetValue(3);
            form.StrEdt.SetWideText(u"extravagant praise");
            form.AddBtnClick();
        },
        mrOK);
    // From 0x3000 the ZarizArazOffWithSpelling bit goes and ZarizArazSkipsProtected comes, which
    // gives 0x5000.
    EXPECT_EQ(Options.Edit.Flags, ZarizArazOn | ZarizArazSkipsProtected) << "OK clears the switched-off mark";
    EXPECT_EQ(Options.Edit.ZarizArazSuggAddedLength, 3);
    EXPECT_FALSE(setup.Checker->CollectsWords);
    EXPECT_TRUE(setup.Checker->DescriptorChanged);
    EXPECT_TRUE(setup.Listed("extravagant praise"));
    EXPECT_EQ(setup.CountOf("extraordinary"), 4u) << "a word kept keeps its count";
    EXPECT_TRUE(setup.Lists().Changed);
    // The caret goes to the end of the paragraph, behind "extra", the beginning that both expected
    // candidates share.
    d.Caret(0, d.doc->GetParLength(0) - 1);
    EXPECT_EQ(GetWordCompletion().FindCandidates(*d.doc),
              (std::vector<WideString>{u"extraordinary", u"extravagant praise"}));
}

TEST(ZarizArazCommands, CancelPutsTheOptionsBackAndTheWordsStay) {
    TZarizArazSetup setup({"extraordinary"}, {{"extraordinary", 1}});
    TEnglishDoc d("An extra");
    RunEditor(
        [&](TStrLstEditForm& form, TZarizArazControls& block) {
            block.ExcludeChkBx.SetChecked(true);
            block.CollectChkBx.SetChecked(false);
            block.LengthEdt.SetValue(7);
            // Zariz Araz is switched off last, since that disables the other controls that were
            // changed before it.
            block.EnableChkBx.SetChecked(false);
            EXPECT_FALSE(block.CollectChkBx.Enabled());
            EXPECT_FALSE(block.LengthEdt.Enabled());
            form.StrEdt.SetWideText(u"extravagant praise");
            form.AddBtnClick();
        },
        mrCancel);
    // Compared as a whole, so this fails both when a cleared bit is missing and when the exclude
    // bit stays set.
    EXPECT_EQ(Options.Edit.Flags, ZarizArazOn | ZarizArazOffWithSpelling);
    EXPECT_EQ(Options.Edit.ZarizArazSuggAddedLength, 2);
    // The box had already cleared this on the checker itself, so the value here shows that Cancel
    // restores more than the global options.
    EXPECT_TRUE(setup.Checker->CollectsWords);
    EXPECT_FALSE(setup.Listed("extravagant praise"));
}

TEST(ZarizArazCommands, SwitchingZarizArazOnAsksForSpellingAsYouType) {
    struct TCase {
        const char* Name;
        Word Answer;
        bool On;
    } cases[] = {
        {"yes switches both on", mrYes, true},
        {"no leaves the box unchecked and Zariz Araz off", mrNo, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case has its own descriptor name, because word completion would otherwise hand the
        // second case the lists of the first.
        TZarizArazSetup setup({"extraordinary"}, {{"extraordinary", 1}}, c.On ? "on" : "off");
        // Both switches are turned off only after the setup, whose constructor turns them on. Its
        // destructor still restores the values from before.
        Options.Edit.Flags = 0;
        Options.SpellFlags &= ~SpellAsYouTypeFlag;
        TEnglishDoc d("An extra");
        RunEditor(
            [&](TStrLstEditForm&, TZarizArazControls& block) {
                EXPECT_FALSE(block.CollectChkBx.Enabled());
                // The question comes up inside SetChecked, so its answer must be waiting
                // beforehand.
                QueueModalAnswer(c.Answer);
                block.EnableChkBx.SetChecked(true);
                // An answer still in the queue would mean that no question took it.
                EXPECT_FALSE(HasModalAnswer()) << "no question asked";
                EXPECT_EQ(block.EnableChkBx.Checked(), c.On);
                EXPECT_EQ(block.CollectChkBx.Enabled(), c.On);
                EXPECT_EQ((Options.Edit.Flags & ZarizArazOn) != 0, c.On);
            },
            mrOK);
        // The editor closes with OK in both cases, so with "no" the two switches stay off because
        // of the answer and not because of a Cancel.
        EXPECT_EQ((Options.SpellFlags & SpellAsYouTypeFlag) != 0, c.On);
        EXPECT_EQ((Options.Edit.Flags & ZarizArazOn) != 0, c.On);
    }
}

TEST(ZarizArazCommands, ANumberOutsideOneToTwentyKeepsTheEditorOpen) {
    TZarizArazSetup setup({"extraordinary"}, {{"extraordinary", 1}});
    TEnglishDoc d("An extra");
    // Starts as false, so the test also fails if the action never runs.
    bool refused = false;
    RunEditor(
        [&](TStrLstEditForm&, TZarizArazControls& block) {
            // 21 is the first number above the allowed range of 1 to 20.
            block.LengthEdt.SetText("21");
            QueueModalAnswer(mrOK);  // the box's warning
            // The check is called directly, and the editor is then ended with Cancel, which does
            // not depend on the number being accepted.
            refused = !GetCommandManager().ValidateZarizArazControls();
        },
        mrCancel);
    EXPECT_TRUE(refused);
}

// Each case selects a text in a document, runs the command and compares what the lists hold
// afterwards.
TEST(ZarizArazCommands, AddedTextsTakeTheDictionarysCapitalsAndStopAtSixtyThreeCharacters) {
    const std::string long63(63, 'q');
    struct TCase {
        const char* Name;
        std::string Selected;
        AnsiString Listed;  // empty: nothing added
        // The count expected after the command: 0 for a text that is new to the lists, and 4 + 1 =
        // 5 for "extraordinary", which the cache already holds with 4.
        LongWord Count;
        bool Overlong;
    } cases[] = {
        {"a known word typed with a capital", "Hello", "hello", 0, false},
        {"a word known only with its capital", "LONDON", "London", 0, false},
        {"an unknown word", "Quorvane", "quorvane", 0, false},
        {"a phrase in lower case", "very good", "very good", 0, false},
        {"a listed word counts once more", "Extraordinary", "extraordinary", 5, false},
        {"leading spaces dropped", "   hello", "hello", 0, false},
        {"63 characters", long63, long63, 0, false},
        {"64 characters", "q" + long63, "", 0, true},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Numbered names, "added0", "added1" and so on, keep the lists of the cases apart.
        const std::string name = "added" + std::to_string(n++);
        TZarizArazSetup setup({"hello", "London", "extraordinary", "very", "good"}, {{"extraordinary", 4}}, name);
        TEnglishDoc d("x " + c.Selected + " y");
        // The selection starts behind "x " at offset 2 and leaves out the " y": "Hello" is
        // selected from 2 to 7.
        d.Select(0, 2, 0, 2 + static_cast<Integer>(c.Selected.size()));
        const std::size_t before = setup.Lists().Words().size();
        // Only the overlong case expects a message. Its answer must be gone afterwards, which
        // proves that the message came.
        if (c.Overlong) QueueModalAnswer(mrOK);
        GetCommandManager().Execute(864);
        EXPECT_FALSE(HasModalAnswer()) << "no overlong message";
        if (c.Listed.empty()) {
            // With nothing to look up by name, an unchanged number of words shows that the refused
            // text was not added in a shortened form either.
            EXPECT_EQ(setup.Lists().Words().size(), before);
            continue;
        }
        EXPECT_TRUE(setup.Listed(c.Listed));
        EXPECT_EQ(setup.CountOf(c.Listed), c.Count);
    }
}

}  // namespace
