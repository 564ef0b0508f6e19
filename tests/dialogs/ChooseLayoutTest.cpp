// The "Convert Between Keyboard Layouts" dialog: the preset pair shown,
// the two choices kept apart, and the pair given back only on OK.

#include "dialogs/format/ChooseLayout.h"

#include <gtest/gtest.h>

#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace {

// The row is set before OnClick is called, so a handler that reads ItemIndex finds the new choice.
void Click(TListBox& list, int row) {
    list.SetItemIndex(row);
    list.OnClick(list);
}

TEST(ChooseLayout, TheTwoChoicesNeverMatch) {
    struct Case {
        const char* What;
        bool Left;
        int Row;
        Integer Source, Target;
    };
    const Case cases[] = {
        {"another target", false, 2, 1, 2},
        {"the target on the source moves the source to the first other", false, 1, 0, 1},
        {"the source on the target moves the target to the first other", true, 0, 0, 1},
        {"the source on the first moves the target past it", true, 1, 1, 0},
    };
    // A fresh form per case starts at source 1, target 0. Clicking row 1 in the target list lands
    // on the source's row, so the source falls back to 0, the first row other than 1, and the pair
    // ends as 0 and 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TChooseKeyLayoutForm form({"English", "Russian", "Greek"}, 1, 0);
        EXPECT_EQ(form.SrcLayoutLstBx.ItemIndex(), 1);
        EXPECT_EQ(form.DestLayoutLstBx.ItemIndex(), 0);
        Click(c.Left ? form.SrcLayoutLstBx : form.DestLayoutLstBx, c.Row);
        EXPECT_EQ(form.Source, c.Source);
        EXPECT_EQ(form.Target, c.Target);
        EXPECT_EQ(form.SrcLayoutLstBx.ItemIndex(), c.Source);
        EXPECT_EQ(form.DestLayoutLstBx.ItemIndex(), c.Target);
    }
    // A layout no longer installed is chosen in neither list.
    TChooseKeyLayoutForm gone({"English", "Russian"}, 5, 1);
    EXPECT_EQ(gone.SrcLayoutLstBx.ItemIndex(), -1);
}

TEST(ChooseLayout, ThePairChangesOnlyOnOk) {
    ClearModalAnswers();
    // The pair starts at 0 and 0 in both turns and the hook writes 7 and 8 in both, so only the
    // answer, Cancel (2) or OK (1), can make the results differ.
    for (int answer : {2, 1}) {
        Integer source = 0, target = 0;
        OnNextModalForm([](HWND wnd) {
            auto* form = dynamic_cast<TChooseKeyLayoutForm*>(TWinControl::FromHandle(wnd));
            // A failed ASSERT leaves only this lambda, but that is enough to keep the writes below
            // off a null form.
            ASSERT_NE(form, nullptr);
            form->Source = 7;
            form->Target = 8;
        });
        QueueModalAnswer(answer);
        EXPECT_EQ(ExecuteLayoutConversionDialog(source, target), answer == 1);
        EXPECT_EQ(source, answer == 1 ? 7 : 0);
        EXPECT_EQ(target, answer == 1 ? 8 : 0);
    }
}

}  // namespace
