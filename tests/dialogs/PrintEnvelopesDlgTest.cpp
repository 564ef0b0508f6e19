// The Print Envelopes dialog offers again the whole setup its last OK
// left: the printer with its settings, the copies, the collation and the
// file printed to.

#include "dialogs/envelopes/PrintEnvelopesDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/forms/DlgButton.h"
#include "foundation/forms/DlgButtons.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/TestHooks.h"

namespace {

// The kept setup outlives the forms, so it is forgotten both before and after each test. The
// printer list is put in the environment before a form is made, giving known names whatever the
// machine has.
class PrintEnvelopesDialog : public testing::Test {
protected:
    void SetUp() override {
        setenv("QRV_PRINTERS", "Office;Draft,150", 1);
        ForgetEnvelopePrintSetup();
    }
    void TearDown() override {
        ForgetEnvelopePrintSetup();
        unsetenv("QRV_PRINTERS");
        ClearModalAnswers();
    }
    // OK as its button gives it.
    static void Ok(TPrintEnvelopesForm& form) {
        // The result is set before the handler runs, as with a real press, and must still be 1
        // afterwards to show that OK was not refused.
        form.ModalResult = 1;
        form.DlgButtonClick(*form.Buttons->Buttons[0]);
        ASSERT_EQ(form.ModalResult, 1);
    }
    static AnsiString Printer(const TPrintEnvelopesForm& form) { return form.PrinterBox.Item(form.PrinterBox.ItemIndex()); }
};

// Three forms are opened in turn, each seeing only what the OK before it left behind.
TEST_F(PrintEnvelopesDialog, TheSetupLeftByOkIsOfferedAgain) {
    {
        TPrintEnvelopesForm first;
        EXPECT_EQ(Printer(first), "Office") << "the default printer first";
        EXPECT_EQ(first.CopiesEdt.Text(), "1");
        first.PrinterBox.SetItemIndex(first.PrinterBox.IndexOf("Draft"));
        first.CopiesEdt.SetText("3");
        first.CollateChk.SetChecked(false);
        Ok(first);
        EXPECT_EQ(first.Choices.PrinterName, "Draft");
        EXPECT_EQ(first.Choices.Mode.DeviceName, "Draft");
        EXPECT_EQ(first.Choices.Mode.Copies, 3);
        EXPECT_FALSE(first.Choices.Collate);
    }
    {
        TPrintEnvelopesForm second;
        EXPECT_EQ(Printer(second), "Draft");
        EXPECT_EQ(second.CopiesEdt.Text(), "3");
        EXPECT_FALSE(second.CollateChk.Checked());
        EXPECT_FALSE(second.PrintToFileChk.Checked());
        second.PrintToFileChk.SetChecked(true);
        second.FileEdt.SetWideText(u"letters.pdf");
        Ok(second);
        EXPECT_EQ(second.Choices.OutputFile, "letters.pdf");
        // Printing to a file leaves the printer name out of the choices, yet the kept setup
        // remembers Draft, as the third form shows.
        EXPECT_TRUE(second.Choices.PrinterName.empty());
    }
    TPrintEnvelopesForm third;
    EXPECT_TRUE(third.PrintToFileChk.Checked());
    EXPECT_EQ(WideToUtf8(third.FileEdt.WideText()), "letters.pdf");
    EXPECT_EQ(Printer(third), "Draft") << "the printer stays chosen under the file";
    // Cancel keeps nothing.
    third.CopiesEdt.SetText("9");
    third.ModalResult = 2;
    third.DlgButtonClick(*third.Buttons->Buttons[1]);
    // Still the 3 typed in the first form and accepted again by the second, not the 9 just
    // cancelled.
    EXPECT_EQ(KeptEnvelopePrintSetup().Copies, 3);
}

}  // namespace
