// The Paste Special dialog: the offered formats in table order, the
// remembered format preselected when offered, OK only with something to
// paste, the choice remembered for the next time, and the list following
// the clipboard while the dialog shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/fields/PasteSpecial.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/settings/Options.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace {

// Stands for a dialog that has not been used yet. Rich text is then preselected if it is offered,
// and otherwise the first format in the list.
constexpr Integer kNothingChosenYet = static_cast<Integer>(0x80000000u);

// The rows are returned in the order shown, so comparing the result with a list checks the order
// as well as the content.
std::vector<std::string> Items(const TPasteSpecialForm& form) {
    std::vector<std::string> items;
    for (int i = 0; i < form.FmtLstBx.Count(); ++i) items.push_back(form.FmtLstBx.Item(i));
    return items;
}

TEST(PasteSpecial, TheListShowsWhatTheClipboardOffers) {
    struct Case {
        const char* What;
        // The order here is deliberately not that of the list: rich text is offered first in the
        // first row yet shows last. A format without a row in the dialog, such as cfHtml, is left
        // out.
        std::vector<Integer> Offered;
        Integer Remembered;
        // This affects only the OK button. The last row still lists and selects its format while
        // OK stays off.
        bool Pasteable;
        std::vector<std::string> Items;
        // An empty list gives -1, and OK is then off even though Pasteable is true.
        Integer Chosen;
        bool OkEnabled;
    };
    const Case cases[] = {
        {"text and RTF, RTF preselected on first use", {cfRtf, cfUnicodeText, cfText, cfHtml}, kNothingChosenYet, true,
         {"Plain Text", "Plain UNICODE Text", "Rich Text Format"}, cfRtf, true},
        {"plain text chosen before", {cfRtf, cfText}, cfText, true, {"Plain Text", "Rich Text Format"}, cfText, true},
        {"a remembered format not offered gives the first", {cfUnicodeText, cfBitmap}, cfRtf, true,
         {"Plain UNICODE Text", "Bitmap"}, cfUnicodeText, true},
        {"pictures and files", {cfFiles, cfEnhMetafile}, kNothingChosenYet, true, {"Metafile", "Files"},
         cfEnhMetafile, true},
        {"nothing the dialog knows", {cfHtml}, kNothingChosenYet, true, {}, -1, false},
        {"content that cannot be pasted", {cfText}, kNothingChosenYet, false, {"Plain Text"}, cfText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPasteSpecialForm form(c.Offered, c.Remembered, c.Pasteable);
        EXPECT_EQ(Items(form), c.Items);
        EXPECT_EQ(form.Chosen(), c.Chosen);
        EXPECT_EQ(form.Buttons->Buttons[0]->Enabled(), c.OkEnabled);
    }
}

TEST(PasteSpecial, TheChoiceIsRememberedOnOk) {
    // Answers left in the queue by an earlier test would be taken by the dialogs opened here.
    ClearModalAnswers();
    // The remembered format is a program-wide setting, so its value is kept and put back at the
    // end.
    const Integer saved = Options.Internal.PasteSpecFmt;
    Options.Internal.PasteSpecFmt = kNothingChosenYet;
    // The dialog reads the real clipboard, so text is placed there to make sure that the list has
    // a row to choose.
    GetClipboardManager().SetText(u"plain words");
    const auto chooseFirst = [](HWND wnd) {
        auto* form = dynamic_cast<TPasteSpecialForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        ASSERT_GT(form->FmtLstBx.Count(), 0);
        form->FmtLstBx.SetItemIndex(0);
    };
    Integer format = 0;
    // The hook serves one dialog only and is set again before the second run. Both runs choose the
    // same row, so they differ only in the answer: 2 cancels, 1 is OK.
    OnNextModalForm(chooseFirst);
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecutePasteSpecialDialog(format));
    EXPECT_EQ(Options.Internal.PasteSpecFmt, kNothingChosenYet);
    OnNextModalForm(chooseFirst);
    QueueModalAnswer(1);
    ASSERT_TRUE(ExecutePasteSpecialDialog(format));
    // Which of the two text formats comes first depends on what the clipboard offers for the text,
    // so either is accepted. The next check ties the remembered value to the one returned.
    EXPECT_TRUE(format == cfText || format == cfUnicodeText) << format;
    EXPECT_EQ(Options.Internal.PasteSpecFmt, format);
    Options.Internal.PasteSpecFmt = saved;
}

// Copying something else while the dialog shows fills its list again from
// the clipboard, the format chosen staying chosen when it is still offered.
TEST(PasteSpecial, AClipboardChangeWhileTheDialogShowsFillsTheListAgain) {
    // These formats are handed in and need not match what the clipboard holds at this moment. The
    // first FollowClipboard must still leave them alone, as it acts on a change and not on a
    // difference.
    TPasteSpecialForm form({cfRtf, cfText, cfBitmap}, cfText, true);
    ASSERT_EQ(Items(form), (std::vector<std::string>{"Plain Text", "Rich Text Format", "Bitmap"}));
    form.FollowClipboard();
    EXPECT_EQ(Items(form).size(), 3u) << "nothing changed: the list stays";
    GetClipboardManager().SetText(u"plain words");
    form.FollowClipboard();
    const std::vector<std::string> items = Items(form);
    // Only single formats are looked for and not the whole list, because text on the clipboard may
    // be offered in more than one format.
    EXPECT_NE(std::find(items.begin(), items.end(), "Plain Text"), items.end());
    EXPECT_EQ(std::find(items.begin(), items.end(), "Bitmap"), items.end()) << "the picture is gone";
    EXPECT_EQ(form.Chosen(), cfText);
    EXPECT_TRUE(form.Buttons->Buttons[0]->Enabled());
}

// A double click on a format closes the dialog with OK on it; not while
// there is nothing to paste.
TEST(PasteSpecial, ADoubleClickOnAFormatIsOk) {
    for (const bool pasteable : {true, false}) {
        SCOPED_TRACE(pasteable ? "pasteable" : "nothing to paste");
        // The second row, rich text, is selected at the start, so plain text chosen afterwards
        // shows that the double click itself moved the selection.
        TPasteSpecialForm form({cfText, cfRtf}, cfRtf, pasteable);
        form.SetBounds(0, 0, form.Width(), form.Height());
        // The point 20, 3 lies within the list's first row.
        InjectDoubleClick(form.FmtLstBx.Handle(), 0, 20, 3);
        // The injected click waits in the message queue, so nothing has changed until the queue is
        // processed.
        ProcessQueuedMessages();
        EXPECT_EQ(form.Chosen(), cfText);
        // A result of 0 leaves the dialog open. The click still selects the row when there is
        // nothing to paste.
        EXPECT_EQ(form.ModalResult, pasteable ? 1 : 0);
    }
}

}  // namespace
