// The word-list dialog: typing, adding and deleting in free-text mode, the
// predefined mode's combo box, Delete All, loading and saving files, the
// question on OK with an unadded text, the code page of the list's
// language, and the caller's list changing only on OK.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "tests/common/Sandbox.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrListEdit.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Language identifiers for StrLstEditLanguage, which decides the code page in which the list's
// bytes are read.
constexpr Integer kEnglish = 0x0409;
constexpr Integer kGreek = 0x0408;

// Copies the items in list order, so comparisons with it check the sorting as well as the
// contents.
std::vector<AnsiString> ItemsOf(const TStrings& list) {
    std::vector<AnsiString> out;
    for (Integer i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
    return out;
}

std::unique_ptr<TStringList> ListOf(std::initializer_list<const char*> items) {
    auto list = std::make_unique<TStringList>();
    for (const char* s : items) list->Add(s);
    return list;
}

// The dialog takes its language and initial text from globals, and modal answers wait in a shared
// queue. Resetting them before each test keeps an answer left unused by one test from reaching the
// next.
class StrListEditTest : public testing::Test {
protected:
    void SetUp() override {
        StrLstEditLanguage = kEnglish;
        StrLstEditInitialText.clear();
        ClearModalAnswers();
    }
    void TearDown() override { StrLstEditInitialText.clear(); }

    // Several tests pass a temporary list that is gone when the statement ends, so the form has to
    // copy the items while it is constructed. The predefined list is kept in a variable by the
    // test that uses it.
    std::unique_ptr<TStrLstEditForm> Make(const TStrings& list, const TStrings* predefined = nullptr) {
        return std::make_unique<TStrLstEditForm>(list, 0, nullptr, predefined);
    }
};

TEST_F(StrListEditTest, TypedWordInTheListSwitchesAddToDelete) {
    const auto words = ListOf({"pear", "apple", "fig"});
    auto form = Make(*words);
    // The words were given unsorted; the form keeps them in order, and the indexes below rely on
    // that.
    EXPECT_EQ(ItemsOf(form->Items()), (std::vector<AnsiString>{"apple", "fig", "pear"}));
    EXPECT_EQ(form->StrLstBx.ItemIndex(), -1);
    EXPECT_FALSE(form->AddBtn.Enabled());
    EXPECT_FALSE(form->DelBtn.Enabled());
    EXPECT_TRUE(form->DelAllBtn.Enabled());

    form->StrEdt.SetText("plum");
    EXPECT_TRUE(form->AddBtn.Enabled());
    EXPECT_FALSE(form->DelBtn.Enabled());
    form->StrLstBx.SetItemIndex(0);  // another item is selected
    form->StrEdt.SetText("fig");
    EXPECT_FALSE(form->AddBtn.Enabled());
    EXPECT_TRUE(form->DelBtn.Enabled());
    // The typed word decides, not the selection: "apple" is selected, but "fig" is deleted. "pear"
    // moves up to index 1 and becomes the selected item.
    form->DelBtn.Click();
    EXPECT_EQ(ItemsOf(form->Items()), (std::vector<AnsiString>{"apple", "pear"}));
    // The item now at the deleted index is selected and copied into the edit.
    EXPECT_EQ(form->StrLstBx.ItemIndex(), 1);
    EXPECT_EQ(form->StrEdt.Text(), "pear");
    EXPECT_EQ(form->StrEdt.SelLength(), 4);

    form->StrEdt.SetText("kiwi");
    // "kiwi" is sorted in between "apple" and "pear" and is selected at index 1. As it is now in
    // the list, Add is switched off again.
    form->AddBtn.Click();
    EXPECT_EQ(ItemsOf(form->Items()), (std::vector<AnsiString>{"apple", "kiwi", "pear"}));
    EXPECT_EQ(form->StrLstBx.ItemIndex(), 1);
    EXPECT_FALSE(form->AddBtn.Enabled());
    // A second press on the disabled button adds nothing.
    form->AddBtn.Click();
    EXPECT_EQ(ItemsOf(form->Items()), (std::vector<AnsiString>{"apple", "kiwi", "pear"}));
    // Only exact case counts as the same word.
    form->StrEdt.SetText("Kiwi");
    EXPECT_TRUE(form->AddBtn.Enabled());
}

TEST_F(StrListEditTest, ValidatorDecidesWhatMayBeAdded) {
    auto form = Make(*ListOf({}));
    // The validator refuses words containing a blank, and the Add button follows it while the text
    // changes.
    form->ItemValidator = [](const AnsiString& s) { return s.find(' ') == AnsiString::npos; };
    form->StrEdt.SetText("two words");
    EXPECT_FALSE(form->AddBtn.Enabled());
    form->StrEdt.SetText("word");
    EXPECT_TRUE(form->AddBtn.Enabled());
    EXPECT_FALSE(form->DelAllBtn.Enabled());
}

TEST_F(StrListEditTest, TypingScrollsToTheBestMatchAndClicksCopyTheItem) {
    TStringList words;
    // Twenty sorted items from "aword" to "tword", so the item starting with "f" has index 5.
    for (char c = 'a'; c <= 't'; ++c) words.Add(AnsiString(1, c) + "word");
    auto form = Make(words);
    // With all items in view the list could not scroll, and the check of TopIndex below would say
    // nothing.
    ASSERT_LT(form->StrLstBx.Rows(), 20);
    // No item starts with "fwx"; "fword" shares the longest beginning with it, so it is scrolled
    // to the top without being selected.
    form->StrEdt.SetText("fwx");
    EXPECT_EQ(form->StrLstBx.TopIndex(), 5);
    EXPECT_EQ(form->StrLstBx.ItemIndex(), -1);
    // Down in the edit box moves the list's selection and copies the item.
    form->StrEdt.Perform(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(form->StrLstBx.ItemIndex(), 0);
    EXPECT_EQ(form->StrEdt.Text(), "aword");
    EXPECT_EQ(form->StrEdt.SelLength(), 5);
    // Page Down goes from item 0 to the last row in view, hence Rows() - 1.
    form->StrEdt.Perform(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(form->StrLstBx.ItemIndex(), form->StrLstBx.Rows() - 1);
    // The selection is set by code and the click handler is then called directly, standing in for
    // a mouse click on the item.
    form->StrLstBx.SetItemIndex(3);
    form->StrLstBxClick();
    EXPECT_EQ(form->StrEdt.Text(), "dword");
    EXPECT_EQ(form->StrEdt.SelStart(), 0);
    EXPECT_EQ(form->StrEdt.SelLength(), 5);
}

TEST_F(StrListEditTest, PredefinedModeAddsTheComboBoxCaption) {
    const auto fonts = ListOf({"Arial", "Courier New", "Times New Roman"});
    auto form = Make(*ListOf({"Courier New"}), fonts.get());
    // The combo box takes the place of the edit box, at the same left edge.
    EXPECT_FALSE(form->StrEdt.Visible());
    EXPECT_TRUE(form->PredefCmbBx.Visible());
    EXPECT_EQ(form->PredefCmbBx.Left(), form->StrEdt.Left());
    EXPECT_EQ(form->PredefCmbBx.Count(), 3);
    EXPECT_FALSE(form->AddBtn.Enabled());
    form->PredefCmbBx.Perform(WM_KEYDOWN, VK_DOWN, 0);  // opens the list
    // With the list open, the two further presses go to "Arial" and then to "Courier New";
    // character 13 accepts the latter.
    form->PredefCmbBx.Perform(WM_KEYDOWN, VK_DOWN, 0);
    form->PredefCmbBx.Perform(WM_KEYDOWN, VK_DOWN, 0);
    form->PredefCmbBx.Perform(WM_CHAR, 13, 0);
    EXPECT_EQ(form->PredefCmbBx.Text(), "Courier New");
    EXPECT_FALSE(form->AddBtn.Enabled());  // already in the list
    form->PredefCmbBx.SetItemIndex(2);
    // Called by hand after the index was set by code, so that the buttons are worked out for
    // "Times New Roman".
    form->UpdateButtons();
    EXPECT_TRUE(form->AddBtn.Enabled());
    form->AddBtn.Click();
    EXPECT_EQ(ItemsOf(form->Items()), (std::vector<AnsiString>{"Courier New", "Times New Roman"}));
    EXPECT_TRUE(form->DelBtn.Enabled());
    form->DelBtn.Click();  // the selected item
    EXPECT_EQ(ItemsOf(form->Items()), (std::vector<AnsiString>{"Courier New"}));
}

TEST_F(StrListEditTest, DeleteAllAsksFirst) {
    auto form = Make(*ListOf({"a", "b"}));
    // Answer 7 declines the question and 6 confirms it. The queue is empty at the end, so both
    // clicks did ask.
    QueueModalAnswer(7);
    form->DelAllBtn.Click();
    EXPECT_EQ(form->Items().Count(), 2);
    QueueModalAnswer(6);
    form->DelAllBtn.Click();
    EXPECT_EQ(form->Items().Count(), 0);
    EXPECT_FALSE(form->DelAllBtn.Enabled());
    EXPECT_FALSE(HasModalAnswer());
}

TEST_F(StrListEditTest, LoadingReplacesTheListWithoutBlanksRefusalsAndRepeats) {
    const std::string file = qrv::test::SandboxFile("words.txt");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded. Of its nine lines two are blank, one is refused and two are exact repeats,
    // which leaves four.
    std::ofstream(file) << "pear\r\n\r\nbad word\r\napple\r\npear\r\nPear\r\n\r\nfig\r\napple\r\n";
    auto form = Make(*ListOf({"old"}));
    form->ItemValidator = [](const AnsiString& s) { return s.find(' ') == AnsiString::npos; };
    QueueFileDialogAnswer(file);
    form->LoadBtnClick();
    EXPECT_EQ(form->OpenDlg.FileName, file);
    const std::vector<AnsiString> items = ItemsOf(form->Items());
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], "apple");
    EXPECT_EQ(items[1], "fig");
    // A repeat in another case stays.
    EXPECT_EQ(std::count(items.begin(), items.end(), "pear") + std::count(items.begin(), items.end(), "Pear"), 2);
    EXPECT_EQ(form->StrLstBx.Count(), 4);
    // Cancelling the file dialog changes nothing; an unreadable file raises
    // and leaves the list as it was.
    QueueFileDialogAnswer("");
    form->LoadBtnClick();
    QueueFileDialogAnswer(qrv::test::SandboxFile("missing.txt"));
    EXPECT_THROW(form->LoadBtnClick(), EFOpenError);
    EXPECT_EQ(form->Items().Count(), 4);
}

TEST_F(StrListEditTest, SavingProposesTheCaptionAsFileName) {
    auto form = Make(*ListOf({"b", "a"}));
    // The colon, the quotation marks and the question mark are dropped for the file name, and
    // ".txt" is appended. The proposal can still be read after the file dialog was cancelled.
    form->SetCaption("Words: \"mine\"?");
    QueueFileDialogAnswer("");
    form->SaveBtnClick();
    EXPECT_EQ(form->SaveDlg.FileName, "Words mine.txt");
    const std::string file = qrv::test::SandboxFile("saved.txt");
    QueueFileDialogAnswer(file);
    form->SaveBtnClick();
    TStringList back;
    back.LoadFromFile(file);
    EXPECT_EQ(ItemsOf(back), (std::vector<AnsiString>{"a", "b"}));
}

TEST_F(StrListEditTest, OkWithAnUnaddedTextAsksMessage42) {
    auto form = Make(*ListOf({}));
    TDlgButton& ok = *form->Buttons->Buttons[0];
    form->StrEdt.SetText("new");
    // Zero means that no answer is stored, so the question is asked; the queued 7 declines, which
    // keeps the dialog open with the text still not added.
    SetOptionalMessageAnswer(42, 0);
    QueueModalAnswer(7);
    ok.Click();
    EXPECT_EQ(form->ModalResult, 0);
    EXPECT_EQ(form->StrEdt.Text(), "new");
    EXPECT_EQ(form->Items().Count(), 0);
    // A stored Yes closes without asking; then the OK check has its say.
    SetOptionalMessageAnswer(42, 0x80);  // Yes kept
    bool allow = false;
    // The check captures allow by reference, so changing the variable later changes its verdict
    // without setting it again.
    form->OkCheck = [&] { return allow; };
    ok.Click();
    EXPECT_EQ(form->ModalResult, 0);
    allow = true;
    ok.Click();
    EXPECT_EQ(form->ModalResult, 1);
    EXPECT_FALSE(HasModalAnswer());
    // The stored answer outlives the form and SetUp does not reset it, so it is cleared here for
    // later tests.
    SetOptionalMessageAnswer(42, 0);
}

TEST_F(StrListEditTest, ItemsInTheLanguagesCodePageReachTheEditBox) {
    StrLstEditLanguage = kGreek;
    // "alpha" and "beta" in Windows-1253.
    const auto words = ListOf({"\xE1\xEB\xF6\xE1", "\xE2\xE7\xF4\xE1"});
    // Must be set before the form is made, since the constructor puts it into the edit box.
    StrLstEditInitialText = "\xE3";  // gamma
    auto form = Make(*words);
    EXPECT_EQ(form->StrEdt.GetWideText(), u"\u03B3");
    // Three encodings meet here: the list keeps one byte per letter, the list box holds UTF-8 and
    // the edit box takes UTF-16. The byte E1 thus shows as CE B1.
    EXPECT_EQ(form->StrLstBx.Item(0), "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1");  // shown as UTF-8
    form->StrLstBx.SetItemIndex(1);
    form->StrLstBxClick();
    EXPECT_EQ(form->StrEdt.GetWideText(), u"\u03B2\u03B7\u03C4\u03B1");
    form->StrEdt.SetWideText(u"\u03B4");
    // Adding goes the other way: U+03B4 from the edit box has to end up in the list as the single
    // byte E4.
    form->AddBtn.Click();
    const std::vector<AnsiString> items = ItemsOf(form->Items());
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(std::count(items.begin(), items.end(), "\xE4"), 1);
}

TEST_F(StrListEditTest, CallersListChangesOnlyOnOk) {
    for (int answer : {1, 2}) {
        const auto list = ListOf({"one"});
        QueueModalAnswer(answer);
        const bool ok = ExecuteStrLstEditDialog(
            *list, nullptr, "Caption", "Words:", kEnglish, 0, false,
            [](TStrLstEditForm& form) {
                // Runs on the form before the queued answer ends the dialog, so "two" is in the
                // form's own list in both rounds. Just answer 1 carries it over to the caller's
                // list.
                form.StrEdt.SetText("two");
                form.AddBtn.Click();
            },
            nullptr, nullptr);
        EXPECT_EQ(ok, answer == 1);
        EXPECT_EQ(ItemsOf(*list), answer == 1 ? (std::vector<AnsiString>{"one", "two"})
                                             : (std::vector<AnsiString>{"one"}));
    }
}

}  // namespace
