// The password prompt for opening: the empty password, the length limit
// and the box that keeps the password for the session.

#include <gtest/gtest.h>

#include "formats/export/encryption/Encrypt.h"
#include "formats/import/encryption/EncPswdForOpening.h"
#include "formats/import/encryption/EncryptedInput.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"

namespace {

// SessionPassword, Options and MessageBoxesSuppressed are globals, so they are set before and
// reset after each test. A value left by another suite cannot leak in, and none leaks out even
// when an ASSERT ends a test early.
struct EncPswdForOpening : testing::Test {
    void SetUp() override {
        MessageBoxesSuppressed = true;
        SessionPassword.clear();
        Options.LoadSave.ReuseEncPass = 0;
    }
    void TearDown() override {
        MessageBoxesSuppressed = false;
        SessionPassword.clear();
        Options.LoadSave.ReuseEncPass = 0;
    }
    // ModalResult is zeroed first, so the value read afterwards comes from this click alone. kind
    // is the index in Buttons: 0 accepts the password, 1 is Cancel or Close.
    void Click(TEncPswdForOpeningForm& form, int kind) {
        form.ModalResult = 0;
        form.Buttons->Buttons[std::size_t(kind)]->Click();
    }
};

TEST_F(EncPswdForOpening, AnEmptyPasswordKeepsTheDialogOpen) {
    TEncPswdForOpeningForm form;
    Click(form, 0);
    EXPECT_EQ(form.ModalResult, 0);
    form.PasswordEdt.SetText("Password1");
    Click(form, 0);
    EXPECT_EQ(form.ModalResult, 1);
    EXPECT_EQ(GetEncryptionManager().RevealString(SessionPassword), "Password1");
    EXPECT_EQ(form.PasswordEdt.MaxLength, 64);
}

TEST_F(EncPswdForOpening, TheBoxTurnsCancelIntoCloseWhichKeepsThePassword) {
    TEncPswdForOpeningForm form;
    ASSERT_EQ(form.Buttons->Buttons[1]->Caption(), "Cancel");
    form.PasswordEdt.SetText("Session pass");
    form.MemChkBx.SetChecked(true);
    EXPECT_EQ(Options.LoadSave.ReuseEncPass & 1, 1);
    EXPECT_EQ(form.Buttons->Buttons[1]->Caption(), "Close");
    // Cleared after the box is ticked, so a password found below was stored by the click on Close.
    SessionPassword.clear();
    Click(form, 1);
    // Close keeps the password but does not accept the dialog: 1 is the result of the accepting
    // button only.
    EXPECT_NE(form.ModalResult, 1);
    EXPECT_EQ(GetEncryptionManager().RevealString(SessionPassword), "Session pass");

    // A plain Cancel keeps nothing; the box starts as the setting says.
    SessionPassword.clear();
    // Built while the low bit of ReuseEncPass is still 1, hence the ticked box; plain is built
    // after the setting is back to 0.
    TEncPswdForOpeningForm next;
    EXPECT_TRUE(next.MemChkBx.Checked());
    EXPECT_TRUE(next.PasswordEdt.Text().empty());
    Options.LoadSave.ReuseEncPass = 0;
    TEncPswdForOpeningForm plain;
    plain.PasswordEdt.SetText("typed");
    Click(plain, 1);
    EXPECT_TRUE(SessionPassword.empty());
}

}  // namespace
