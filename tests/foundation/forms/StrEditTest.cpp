// The one-line text dialog: OK hands the text back, Cancel leaves it, a
// refusing validator keeps the dialog open, the maximum length holds.

#include <gtest/gtest.h>

#include "foundation/forms/DlgButton.h"
#include "foundation/forms/StrEdit.h"
#include "platform/gui/TestHooks.h"

namespace {

TEST(StrEditTest, ResultHandsTheTextBackOnlyOnOk) {
    for (int answer : {1, 2}) {
        AnsiString text = "Mark";
        QueueModalAnswer(answer);
        EXPECT_EQ(ExecuteStrEditDialog(text, "Bookmark", nullptr), answer == 1);
        EXPECT_EQ(text, "Mark");
    }
}

TEST(StrEditTest, RefusingValidatorKeepsTheDialogOpen) {
    TStrEditForm form;
    std::vector<AnsiString> asked;
    form.Validator = [&](const AnsiString& t) {
        asked.push_back(t);
        return t != "bad name";
    };
    form.StrEdt.SetText("bad name");
    form.Buttons->Buttons[0]->Click();
    EXPECT_EQ(form.ModalResult, 0);
    form.StrEdt.SetText("good");
    form.Buttons->Buttons[0]->Click();
    EXPECT_EQ(form.ModalResult, 1);
    // Cancel never asks.
    form.Buttons->Buttons[1]->Click();
    EXPECT_EQ(form.ModalResult, 2);
    EXPECT_EQ(asked, (std::vector<AnsiString>{"bad name", "good"}));
}

TEST(StrEditTest, TypingStopsAtTheMaximumLength) {
    TStrEditForm form;
    form.StrEdt.MaxLength = 3;
    for (char16_t c : std::u16string(u"abcd")) form.StrEdt.Perform(WM_CHAR, c, 0);
    EXPECT_EQ(form.StrEdt.Text(), "abc");
    // Typing over a selection stays possible at the limit.
    form.StrEdt.SetSelection(1, 1);
    form.StrEdt.Perform(WM_CHAR, u'x', 0);
    EXPECT_EQ(form.StrEdt.Text(), "axc");
}

}  // namespace
