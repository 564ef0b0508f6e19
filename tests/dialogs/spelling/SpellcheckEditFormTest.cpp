// The Spellcheckers & Dictionaries dialog: its lists and buttons, adding,
// creating, removing and editing user dictionaries, uninstalling a
// spellchecker (a main dictionary another one lists stays; an installed
// spellchecker is only hidden, its files untouched), and the file backup
// under which the dialog runs: Cancel puts the files back, a second opening
// under the Options dialog's backup undoes only its own changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/spelling/SpellcheckEditForm.h"
#include "foundation/forms/StrListEdit.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/text/CodePages.h"
#include "language/SpellLexicon.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "tests/common/Sandbox.h"
#include "tests/language/SpellTestSupport.h"

namespace {

using qrv::test::ReadText;
using qrv::test::SandboxPath;
using qrv::test::WriteText;

AnsiString Descriptor(Integer language, const std::vector<const char*>& fixed, const std::vector<const char*>& editable) {
    AnsiString text = "[General]\r\nLanguage=" + std::to_string(language) + "\r\n[Fixed Lexicons]\r\nCount=" +
                      std::to_string(fixed.size()) + "\r\n";
    for (std::size_t i = 0; i < fixed.size(); ++i) text += "Lexicon" + std::to_string(i + 1) + "=" + fixed[i] + "\r\n";
    text += "[Editable Lexicons]\r\nCount=" + std::to_string(editable.size()) + "\r\n";
    for (std::size_t i = 0; i < editable.size(); ++i)
        text += "Lexicon" + std::to_string(i + 1) + "=" + editable[i] + "\r\n";
    return text;
}

std::vector<AnsiString> Lines(const TListBox& list) {
    std::vector<AnsiString> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Item(i));
    return out;
}

// The program's manager on three spellcheckers: an English one installed
// beside the program (outside the user's folder), and a German and a French
// one of the user's own that share a main dictionary; the German one has a
// user dictionary.
struct TSpellcheckEditFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        installed = SandboxPath() + "/installed/";
        user = GetAppFolder(5);
        ForceDirectories(installed);
        WriteText(installed + "en.zlx", BuildPackedLexicon({"this", "is", "a", "test"}, 1033, false));
        WriteText(installed + "English.qsc", Descriptor(1033, {"en.zlx"}, {}));
        WriteText(user + "shared.zlx", BuildPackedLexicon({"haus", "maison"}, 1031, false));
        WriteText(user + "German.qsc", Descriptor(1031, {"shared.zlx"}, {"mine.tlx"}));
        WriteText(user + "mine.tlx", "zqvwort\r\n");
        WriteText(user + "French.qsc", Descriptor(1036, {"shared.zlx"}, {}));
        Reload();
    }
    void TearDown() override {
        EndSpellcheckBackup();
        ClearModalAnswers();
    }
    TSpellcheckManager& Manager() { return GetSpellcheckManager(); }
    void Reload() {
        Manager().UserFolder = user;
        Manager().Folders = {installed, user};
        Manager().LoadSpellcheckers();
    }
    // The index of the spellchecker of the language, -1 when none.
    int IndexOf(LANGID language) {
        for (std::size_t i = 0; i < Manager().Spellcheckers.size(); ++i)
            if (Manager().Spellcheckers[i]->Language == language) return static_cast<int>(i);
        return -1;
    }
    void Select(TSpellcheckEditForm& form, LANGID language) {
        const int index = IndexOf(language);
        ASSERT_GE(index, 0);
        form.SystemLstBx.SetItemIndex(index);
        form.SystemLstBxClick();
    }
    Byte Verdict(LANGID language, const AnsiString& word) {
        TSpellchecker* checker = Manager().GetSpellchecker(language, true);
        return checker == nullptr ? 255 : checker->CheckWord(word, false, nullptr, language);
    }

    AnsiString installed;
    AnsiString user;
};

TEST_F(TSpellcheckEditFixture, TheListsShowTheSpellcheckersAndTheSelectedOnesDictionaries) {
    TSpellcheckEditForm form(Manager());
    EXPECT_EQ(form.Caption(), "Spellcheckers & Dictionaries");
    ASSERT_EQ(form.SystemLstBx.Count(), 3);
    EXPECT_EQ(form.SystemLstBx.ItemIndex(), 0);
    EXPECT_TRUE(form.UninstallBtn.Enabled());
    EXPECT_FALSE(form.MainLexLstBx.Enabled());

    struct TCase {
        LANGID Language;
        const char* Name;
        std::vector<AnsiString> Main;
        std::vector<AnsiString> User;
    } cases[] = {
        {1033, "English (United States)", {"en.zlx"}, {}},
        {1031, "German (Germany)", {"shared.zlx"}, {"mine.tlx"}},
        {1036, "French (France)", {"shared.zlx"}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Select(form, c.Language);
        EXPECT_EQ(form.SystemLstBx.Item(form.SystemLstBx.ItemIndex()), c.Name);
        EXPECT_EQ(Lines(form.MainLexLstBx), c.Main);
        EXPECT_EQ(Lines(form.UsrLexLstBx), c.User);
        // The selected spellchecker is opened: its dictionaries can change.
        EXPECT_TRUE(form.AddUsrLexBtn.Enabled());
        EXPECT_TRUE(form.NewUsrLexBtn.Enabled());
        EXPECT_EQ(form.RmvUsrLexBtn.Enabled(), !c.User.empty());
        EXPECT_EQ(form.EdtLexBtn.Enabled(), !c.User.empty());
    }

    // A language the language manager does not know shows the descriptor's
    // name.
    WriteText(user + "Klingon Draft.qsc", Descriptor(0x7F7F, {"shared.zlx"}, {}));
    Reload();
    TSpellcheckEditForm again(Manager());
    std::vector<AnsiString> names = Lines(again.SystemLstBx);
    EXPECT_NE(std::find(names.begin(), names.end(), "Klingon Draft"), names.end());
}

TEST_F(TSpellcheckEditFixture, WithoutSpellcheckersUninstallAndTheDictionaryButtonsAreOff) {
    Manager().Spellcheckers.clear();
    TSpellcheckEditForm form(Manager());
    EXPECT_EQ(form.SystemLstBx.Count(), 0);
    for (const TButton* button : {&form.UninstallBtn, &form.AddUsrLexBtn, &form.RmvUsrLexBtn, &form.NewUsrLexBtn,
                                  &form.EdtLexBtn})
        EXPECT_FALSE(button->Enabled()) << button->Caption();
    EXPECT_FALSE(form.UsrLexLstBx.Enabled());
    // Clicks do nothing.
    form.SystemLstBxClick();
    form.UninstallBtnClick();
    form.RmvUsrLexBtnClick();
    form.EdtLexBtnClick();
    EXPECT_FALSE(HasModalAnswer());
}

TEST_F(TSpellcheckEditFixture, AddTakesOnlyADictionaryInTheSpellcheckFolder) {
    WriteText(user + "extra.tlx", "glorp\r\n");
    WriteText(SandboxPath() + "/elsewhere.tlx", "glorp\r\n");
    TSpellcheckEditForm form(Manager());
    Select(form, 1036);
    // A file elsewhere is refused with the folder named; the dialog opens
    // again; Cancel then ends.
    QueueFileDialogAnswer(SandboxPath() + "/elsewhere.tlx");
    QueueModalAnswer(1);
    QueueFileDialogAnswer("");
    form.AddUsrLexBtnClick();
    EXPECT_TRUE(Lines(form.UsrLexLstBx).empty());
    EXPECT_FALSE(HasModalAnswer());

    QueueFileDialogAnswer(SandboxPath() + "/elsewhere.tlx");
    QueueModalAnswer(1);
    QueueFileDialogAnswer(user + "extra.tlx");
    form.AddUsrLexBtnClick();
    EXPECT_EQ(Lines(form.UsrLexLstBx), std::vector<AnsiString>{"extra.tlx"});
    EXPECT_EQ(form.UsrLexLstBx.ItemIndex(), 0);
    EXPECT_TRUE(form.RmvUsrLexBtn.Enabled());
    EXPECT_EQ(Verdict(1036, "glorp"), svCorrect);
}

TEST_F(TSpellcheckEditFixture, NewCreatesAnEmptyDictionaryAndRemoveLeavesTheFile) {
    TSpellcheckEditForm form(Manager());
    Select(form, 1031);
    QueueFileDialogAnswer(user + "Fresh.tlx");
    form.NewUsrLexBtnClick();
    EXPECT_EQ(Lines(form.UsrLexLstBx), (std::vector<AnsiString>{"mine.tlx", "Fresh.tlx"}));
    EXPECT_EQ(form.UsrLexLstBx.ItemIndex(), 1);
    EXPECT_TRUE(FileExists(user + "Fresh.tlx"));
    EXPECT_EQ(ReadText(user + "Fresh.tlx"), "");

    // "mine.tlx" removed: the file stays, its word is no longer known.
    form.UsrLexLstBx.SetItemIndex(0);
    form.UsrLexLstBxClick();
    form.RmvUsrLexBtnClick();
    EXPECT_EQ(Lines(form.UsrLexLstBx), std::vector<AnsiString>{"Fresh.tlx"});
    EXPECT_EQ(ReadText(user + "mine.tlx"), "zqvwort\r\n");
    EXPECT_EQ(Verdict(1031, "zqvwort"), svMisspelt);
}

TEST_F(TSpellcheckEditFixture, NewDictionariesOfAnInstalledSpellcheckerGoToTheUsersFolder) {
    TSpellchecker& english = *Manager().Spellcheckers[static_cast<std::size_t>(IndexOf(1033))];
    EXPECT_EQ(english.GetNewUserLexiconName(), user + "My Dictionary 1.tlx");
    TSpellcheckEditForm form(Manager());
    Select(form, 1033);
    // The installed folder is not the user's: a dictionary there is refused.
    WriteText(installed + "beside.tlx", "");
    QueueFileDialogAnswer(installed + "beside.tlx");
    QueueModalAnswer(1);
    QueueFileDialogAnswer(user + "My Dictionary 1.tlx");
    form.NewUsrLexBtnClick();
    EXPECT_EQ(Lines(form.UsrLexLstBx), std::vector<AnsiString>{"My Dictionary 1.tlx"});
    EXPECT_TRUE(FileExists(user + "My Dictionary 1.tlx"));
    ASSERT_TRUE(english.SaveDescriptor().empty());
    // The installed descriptor stays as installed; the user's part lists
    // the dictionary, and the next run finds it there.
    EXPECT_EQ(ReadText(installed + "English.qsc"), Descriptor(1033, {"en.zlx"}, {}));
    Reload();
    TSpellchecker* reloaded = Manager().GetSpellchecker(1033, false);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->EditableLexicons, std::vector<AnsiString>{user + "My Dictionary 1.tlx"});
}

TEST_F(TSpellcheckEditFixture, EditReplacesTheWordsOfTheDictionaryOnlyOnOk) {
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        TSpellcheckEditForm form(Manager());
        Select(form, 1031);
        OnNextModalForm([answer](HWND wnd) {
            auto* editor = dynamic_cast<TStrLstEditForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->Caption(), "Dictionary \"mine.tlx\"");
            EXPECT_EQ(editor->MainLbl.Caption(), "&Words:");
            QueueModalAnswer(6);
            editor->DelAllBtnClick();
            editor->StrEdt.SetWideText(Utf8ToWide("neuwort"));
            editor->AddBtnClick();
            QueueModalAnswer(answer);
        });
        form.EdtLexBtnClick();
        EXPECT_EQ(ReadText(user + "mine.tlx"), answer == 1 ? "neuwort\r\n" : "zqvwort\r\n");
        EXPECT_EQ(Verdict(1031, "neuwort"), answer == 1 ? svCorrect : svMisspelt);
        EXPECT_EQ(Verdict(1031, "zqvwort"), answer == 1 ? svMisspelt : svCorrect);
    }
}

TEST_F(TSpellcheckEditFixture, UninstallKeepsASharedMainDictionaryAndOnlyHidesAnInstalledSpellchecker) {
    TSpellcheckEditForm form(Manager());
    Select(form, 1031);
    // No: nothing happens.
    QueueModalAnswer(7);
    form.UninstallBtnClick();
    EXPECT_EQ(form.SystemLstBx.Count(), 3);
    QueueModalAnswer(6);
    form.UninstallBtnClick();
    EXPECT_EQ(IndexOf(1031), -1);
    EXPECT_EQ(form.SystemLstBx.Count(), 2);
    EXPECT_EQ(form.SystemLstBx.ItemIndex(), 0);
    EXPECT_FALSE(FileExists(user + "German.qsc"));
    EXPECT_FALSE(FileExists(user + "mine.tlx"));
    // The French spellchecker lists it too.
    EXPECT_TRUE(FileExists(user + "shared.zlx"));

    // The installed one: its files stay, it no longer shows for the user.
    Select(form, 1033);
    QueueModalAnswer(6);
    form.UninstallBtnClick();
    EXPECT_EQ(IndexOf(1033), -1);
    EXPECT_TRUE(FileExists(installed + "English.qsc"));
    EXPECT_TRUE(FileExists(installed + "en.zlx"));
    Reload();
    EXPECT_EQ(IndexOf(1033), -1);
    EXPECT_NE(IndexOf(1036), -1);

    // The last one goes with the shared dictionary.
    TSpellcheckEditForm last(Manager());
    QueueModalAnswer(6);
    last.UninstallBtnClick();
    EXPECT_EQ(last.SystemLstBx.Count(), 0);
    EXPECT_FALSE(FileExists(user + "shared.zlx"));
    EXPECT_FALSE(last.UninstallBtn.Enabled());
}

TEST_F(TSpellcheckEditFixture, CancelPutsTheFilesBackAndOkKeepsThem) {
    WriteText(user + "extra.tlx", "glorp\r\n");
    const AnsiString german = ReadText(user + "German.qsc");
    struct TCase {
        const char* Name;
        int Answer;
    } cases[] = {{"cancel", 2}, {"ok", 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OnNextModalForm([&](HWND wnd) {
            auto* form = dynamic_cast<TSpellcheckEditForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            Select(*form, 1031);
            QueueFileDialogAnswer(user + "extra.tlx");
            form->AddUsrLexBtnClick();
            Select(*form, 1033);
            QueueModalAnswer(6);
            form->UninstallBtnClick();
            // The dialog's own answer comes after those of what it showed.
            QueueModalAnswer(c.Answer);
        });
        EXPECT_EQ(EditSpellcheckers(), c.Answer == 1);
        const bool kept = c.Answer == 1;
        // The dialog's backup stays for the Options dialog either way.
        EXPECT_TRUE(SpellcheckBackupActive());
        EXPECT_EQ(ReadText(user + "German.qsc") != german, kept);
        EXPECT_EQ(IndexOf(1033) == -1, kept);
        EXPECT_EQ(Verdict(1031, "glorp"), kept ? svCorrect : svMisspelt);
        // The Options dialog's Cancel puts the files of before back.
        RestoreSpellcheckBackup();
        EndSpellcheckBackup();
        EXPECT_FALSE(SpellcheckBackupActive());
        EXPECT_EQ(ReadText(user + "German.qsc"), german);
        EXPECT_NE(IndexOf(1033), -1);
        EXPECT_EQ(Verdict(1031, "glorp"), svMisspelt);
        EXPECT_FALSE(FileExists(user + "English.qsu"));
    }
}

TEST_F(TSpellcheckEditFixture, ASecondOpeningCancelledUndoesOnlyItsOwnChanges) {
    const auto addWord = [&](const char* word, int answer) {
        OnNextModalForm([&, word, answer](HWND wnd) {
            auto* form = dynamic_cast<TSpellcheckEditForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            Select(*form, 1031);
            OnNextModalForm([word](HWND editor) {
                auto* words = dynamic_cast<TStrLstEditForm*>(TWinControl::FromHandle(editor));
                ASSERT_NE(words, nullptr);
                words->StrEdt.SetWideText(Utf8ToWide(word));
                words->AddBtnClick();
            });
            QueueModalAnswer(1);
            form->EdtLexBtnClick();
            QueueModalAnswer(answer);
        });
        EditSpellcheckers();
    };
    addWord("erstens", 1);
    EXPECT_EQ(ReadText(user + "mine.tlx"), "erstens\r\nzqvwort\r\n");
    addWord("zweitens", 2);
    EXPECT_EQ(ReadText(user + "mine.tlx"), "erstens\r\nzqvwort\r\n");
    EXPECT_EQ(Verdict(1031, "erstens"), svCorrect);
    EXPECT_EQ(Verdict(1031, "zweitens"), svMisspelt);
    // The first opening's backup is still the Options dialog's.
    ASSERT_TRUE(SpellcheckBackupActive());
    RestoreSpellcheckBackup();
    EndSpellcheckBackup();
    EXPECT_EQ(ReadText(user + "mine.tlx"), "zqvwort\r\n");
}

}  // namespace
