// The "Proportional Font Scaling" dialog: it starts from the last factor
// accepted, keeps the one accepted, refuses numbers out of 1 to 1000 and
// has nothing to do at 100 percent.

#include "dialogs/format/ScaleFont.h"

#include <gtest/gtest.h>

#include "foundation/forms/DlgButton.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace {

TEST(ScaleFont, TheFactorIsKeptAndCheckedAndOneHundredDoesNothing) {
    const Integer saved = Options.Internal.LastFntScaleFactor;
    ClearModalAnswers();
    struct Case {
        const char* What;
        AnsiString Typed;  // empty: the shown factor as it is
        int Answer;
        bool Result;
        Integer Percent;  // the factor given back when Result
        Integer Last;     // the factor kept afterwards
    };
    const Case cases[] = {
        {"the last factor shows first and is accepted", "", 1, true, 150, 150},
        {"a typed factor becomes the last one", "1000", 1, true, 1000, 1000},
        {"100 percent has nothing to do but is kept", "100", 1, false, 0, 100},
        {"cancel keeps the last factor", "30", 2, false, 0, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Options.Internal.LastFntScaleFactor = 150;
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TScaleFontForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->PercentageUpDnEdt.Text(), "150%");
            if (!c.Typed.empty()) form->PercentageUpDnEdt.SetText(c.Typed);
        });
        QueueModalAnswer(c.Answer);
        Integer percent = 0;
        EXPECT_EQ(ExecuteFontScalingDialog(percent), c.Result);
        EXPECT_EQ(percent, c.Percent);
        EXPECT_EQ(Options.Internal.LastFntScaleFactor, c.Last);
    }
    // Out of the range OK reports it and the dialog stays open.
    TScaleFontForm form;
    form.PercentageUpDnEdt.SetText("1001");
    QueueModalAnswer(1);  // the range message
    TDlgButton* ok = form.Buttons->Buttons[0];
    ASSERT_NE(ok, nullptr);
    ok->Click();
    EXPECT_EQ(form.ModalResult, 0);
    EXPECT_FALSE(HasModalAnswer());
    Options.Internal.LastFntScaleFactor = saved;
}

}  // namespace
