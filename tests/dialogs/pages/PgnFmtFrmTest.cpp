// The Page Numbering Format dialog: the style list, continuing or
// restarting the numbering, the range of Start at, and the caller's values
// changing only on OK.

#include <gtest/gtest.h>

#include <functional>

#include "dialogs/pages/PgnFmtFrm.h"
#include "document/model/Section.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace {

// The start is either a number or ContinuePageNumbers, which the form shows as an empty box with
// Restart unchecked. Each case checks the stored values, the text and the radio button together,
// as typing a number also has to select Restart.
TEST(PgnFmtFrm, EachControlFollowsTheRules) {
    struct Case {
        const char* What;
        Integer Start;
        std::function<void(TPgnFmtForm&)> Act;
        Byte Format;
        Integer StartAfter;
        const char* Shown;
        bool Restart;
    };
    // 32766 is the highest number taken. With 32767 the box keeps the typed text, but Start stays
    // at the last valid value, 4.
    const Case cases[] = {
        {"continuing shows an empty start", ContinuePageNumbers, [](TPgnFmtForm&) {}, 0, ContinuePageNumbers, "",
         false},
        {"a restart shows its number", 4, [](TPgnFmtForm&) {}, 0, 4, "4", true},
        {"Start at clicked restarts at 1", ContinuePageNumbers, [](TPgnFmtForm& f) { f.RestartRadBtn.Select(); }, 0, 1,
         "1", true},
        {"Continue clicked empties the start", 4, [](TPgnFmtForm& f) { f.ContRadBtn.Select(); }, 0,
         ContinuePageNumbers, "", false},
        {"a number typed restarts there", ContinuePageNumbers, [](TPgnFmtForm& f) { f.InitNumUpDnEdt.SetText("32766"); },
         0, 32766, "32766", true},
        {"32767 is not taken", 4, [](TPgnFmtForm& f) { f.InitNumUpDnEdt.SetText("32767"); }, 0, 4, "32767", true},
        {"a style", 4,
         [](TPgnFmtForm& f) {
             // Row 4 is the upper Roman style, as its sample text checked below shows.
             f.NumFmtCmbBx.SetItemIndex(4);
             f.NumFmtCmbBx.OnChange(f.NumFmtCmbBx);
         },
         pnUpperRoman, 4, "4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPgnFmtForm form(pnDecimal, c.Start);
        c.Act(form);
        EXPECT_EQ(form.Format, c.Format);
        EXPECT_EQ(form.Start, c.StartAfter);
        EXPECT_EQ(form.InitNumUpDnEdt.Text(), c.Shown);
        EXPECT_EQ(form.RestartRadBtn.Checked(), c.Restart);
    }
    // Opens on another style to show that the list selects the row of the given format, here row 1
    // for lower-case letters.
    TPgnFmtForm form(pnLowerLetter, 1);
    EXPECT_EQ(form.NumFmtCmbBx.Item(1), "a, b, c, d, e, f, g, ...");
    EXPECT_EQ(form.NumFmtCmbBx.Item(4), "I, II, III, IV, V, VI, VII, ...");
    EXPECT_EQ(form.NumFmtCmbBx.ItemIndex(), 1);
}

// Three runs share the caller's variables: a cancelled change, an OK without a change and an OK
// with one. Just the last may alter the start, from continuing to 1.
TEST(PgnFmtFrm, TheValuesChangeOnlyOnOk) {
    ClearModalAnswers();
    Byte format = pnDecimal;
    Integer start = ContinuePageNumbers;
    const auto restart = [](HWND wnd) {
        auto* form = dynamic_cast<TPgnFmtForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->RestartRadBtn.Select();
    };
    OnNextModalForm(restart);
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecutePageNumberingDialog(format, start));
    EXPECT_EQ(start, ContinuePageNumbers);
    // No hook is registered for this run, so the dialog closes untouched. The result reports the
    // button, not whether a value differs.
    QueueModalAnswer(1);
    EXPECT_TRUE(ExecutePageNumberingDialog(format, start)) << "OK without a change is still OK";
    EXPECT_EQ(start, ContinuePageNumbers);
    OnNextModalForm(restart);
    QueueModalAnswer(1);
    EXPECT_TRUE(ExecutePageNumberingDialog(format, start));
    EXPECT_EQ(start, 1);
}

}  // namespace
