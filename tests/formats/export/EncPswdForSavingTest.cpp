// The "Specify Password" dialog for saving: the checks of OK, the
// suggested password of the session, Close, and the dialog answered with
// typed keys.

#include <gtest/gtest.h>

#include <string>

#include "formats/export/encryption/EncPswdForSaving.h"
#include "formats/export/encryption/Encrypt.h"
#include "formats/import/encryption/EncryptedInput.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace {

// The bit of Options.LoadSave.ReuseEncPass behind the suggestion box: set, the form opens with the
// box checked, and unchecking the box clears it again.
constexpr Byte SuggestBit = 0x02;

// The dialog works on process-wide state (the session password, the options, the queue of modal
// answers), so the fixture resets it both before and after a test. Otherwise one test's password
// would turn up in the next.
struct EncPswdForSaving : testing::Test {
    void SetUp() override {
        MessageBoxesSuppressed = true;
        SessionPassword.clear();
        Options.LoadSave.ReuseEncPass = 0;
        ClearModalAnswers();
    }
    void TearDown() override {
        MessageBoxesSuppressed = false;
        SessionPassword.clear();
        Options.LoadSave.ReuseEncPass = 0;
        // An answer still queued means that fewer modal windows opened than the test planned for.
        // This must be checked before ClearModalAnswers, which would wipe the evidence.
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    // Clears ModalResult first, so that a value read afterwards comes from this click. The kind is
    // an index into the button row: 0 is OK, 1 is Cancel or Close.
    void Click(TEncPswdForSavingForm& form, int kind) {
        form.ModalResult = 0;
        form.Buttons->Buttons[std::size_t(kind)]->Click();
    }
    // SessionPassword is kept obscured, and only the manager that obscured it can reveal it, hence
    // the shared one here.
    std::string Remembered() { return GetEncryptionManager().RevealString(SessionPassword); }
};

TEST_F(EncPswdForSaving, OkAcceptsOnlyTwoEqualPasswordsOfEightCharactersOrMore) {
    struct Case {
        const char* first;
        const char* second;
        bool accepted;
        const char* firstAfter;  // what the first box holds afterwards
    };
    // The rows bracket the length limit (seven characters fail, eight pass) and show that case
    // counts. An empty second box leaves the first as typed, while a password that is too short or
    // not repeated exactly empties it.
    const Case cases[] = {
        {"", "", false, ""},
        {"", "Password1", false, ""},
        {"Short7c", "Short7c", false, ""},
        {"Password1", "", false, "Password1"},
        {"Password1", "Password2", false, ""},
        {"Password1", "password1", false, ""},
        {"Eight8ch", "Eight8ch", true, "Eight8ch"},
        {"Password1", "Password1", true, "Password1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        SessionPassword.clear();
        TEncPswdForSavingForm form;
        form.Pswd1Edt.SetText(c.first);
        form.Pswd2Edt.SetText(c.second);
        Click(form, 0);
        EXPECT_EQ(form.ModalResult, c.accepted ? 1 : 0);
        EXPECT_EQ(form.Pswd1Edt.Text(), c.firstAfter);
        EXPECT_EQ(Remembered(), c.accepted ? c.first : "");
    }
}

TEST_F(EncPswdForSaving, BothBoxesAreMaskedAndHoldAtMostSixtyFourCharacters) {
    TEncPswdForSavingForm form;
    for (TEditW* box : {&form.Pswd1Edt, &form.Pswd2Edt}) {
        EXPECT_EQ(box->PasswordChar, u'*');
        EXPECT_EQ(box->MaxLength, MaxPasswordLength);
    }
}

TEST_F(EncPswdForSaving, TheSuggestedPasswordFillsBothBoxesAndCloseKeepsTheFirst) {
    // Stored obscured, as the dialog expects to find it; plain text here would not come back as
    // "Remembered1".
    SessionPassword = GetEncryptionManager().ObscureString("Remembered1");
    {
        // The box is off: nothing is suggested.
        TEncPswdForSavingForm form;
        EXPECT_FALSE(form.SuggestChkBx.Checked());
        EXPECT_EQ(form.Pswd1Edt.Text(), "");
    }
    Options.LoadSave.ReuseEncPass = SuggestBit;
    {
        TEncPswdForSavingForm form;
        EXPECT_TRUE(form.SuggestChkBx.Checked());
        EXPECT_EQ(form.Pswd1Edt.Text(), "Remembered1");
        EXPECT_EQ(form.Pswd2Edt.Text(), "Remembered1");
        // Clearing the box clears the setting and turns Cancel into Close,
        // which keeps the first box's text.
        form.SuggestChkBx.SetChecked(false);
        EXPECT_EQ(Options.LoadSave.ReuseEncPass & SuggestBit, 0);
        EXPECT_EQ(form.Buttons->Buttons[1]->Caption(), "Close");
        form.Pswd1Edt.SetText("Changed12");
        Click(form, 1);
        // Close is no acceptance, so the result must not be 1, yet the text typed last still
        // replaces the session password.
        EXPECT_NE(form.ModalResult, 1);
        EXPECT_EQ(Remembered(), "Changed12");
    }
    {
        // A plain Cancel keeps nothing.
        TEncPswdForSavingForm form;
        form.Pswd1Edt.SetText("Other1234");
        Click(form, 1);
        // The setting was cleared in the block above, so this form opens unchecked and its second
        // button discards the text.
        EXPECT_EQ(Remembered(), "Changed12");
    }
}

TEST_F(EncPswdForSaving, TheDialogIsAnsweredWithTypedKeys) {
    MessageBoxesSuppressed = false;
    struct Case {
        std::string first;
        std::string second;
        bool accepted;
        std::string password;
    };
    // Six characters over the limit of 64. Both boxes drop the same tail, so the two entries still
    // match and OK accepts them.
    const std::string tooLong(70, 'k');
    const Case cases[] = {
        {"Typed pass 1", "Typed pass 1", true, "Typed pass 1"},
        // The 65th character cannot be typed, in either box.
        {tooLong, tooLong, true, std::string(64, 'k')},
    };
    for (const Case& c : cases) {
        // Registered before the dialog is asked for, because AskPasswordForSaving returns only
        // once the dialog has closed. The reference to c stays valid, as the dialog runs within
        // the same pass of the loop.
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TEncPswdForSavingForm*>(TWinControl::FromHandle(wnd));
            // A failed ASSERT leaves only this lambda, not the whole test.
            ASSERT_NE(form, nullptr);
            InjectText(c.first, form->Pswd1Edt.Handle());
            InjectText(c.second, form->Pswd2Edt.Handle());
            InjectKey(VK_RETURN, '\r', form->Handle());
        });
        QueueModalAnswer(0);
        AnsiString password;
        EXPECT_EQ(AskPasswordForSaving(password), c.accepted);
        EXPECT_EQ(password, c.password);
    }
    // Cancel gives nothing.
    QueueModalAnswer(2);
    // The starting text proves that a cancelled dialog does not write to its output argument, not
    // even to empty it.
    AnsiString password = "untouched";
    EXPECT_FALSE(AskPasswordForSaving(password));
    EXPECT_EQ(password, "untouched");
}

}  // namespace
