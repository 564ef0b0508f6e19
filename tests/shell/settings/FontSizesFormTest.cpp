// The Font Sizes dialog: sizes kept in half-points and in order, the last
// one never removed, the default list restored, and the caller's list
// replaced only on OK.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/TestHooks.h"
#include "shell/settings/FontSizesForm.h"

namespace {

TEST(FontSizesFormTest, AddRemoveAndRestoreKeepTheListInHalfPoints) {
    ClearModalAnswers();
    TFontSizesForm form({20, 24});
    EXPECT_TRUE(form.RestoreBtn.Enabled());
    struct TStep {
        const char* Name;
        Integer Tenths;  // the edit's value, 0: remove the selected size
        std::vector<Integer> Sizes;
        const char* Selected;
    } steps[] = {
        {"10.3 is kept as 10.5", 103, {20, 21, 24}, "10.5"},
        {"a listed size is only selected", 120, {20, 21, 24}, "12"},
        {"the selected size goes", 0, {20, 21}, "10.5"},
        {"a larger size goes last", 720, {20, 21, 144}, "72"},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Name);
        if (s.Tenths > 0) {
            form.UpDnEdt.SetValue(s.Tenths);
            form.AddBtnClick();
        } else {
            form.DelBtnClick();
        }
        EXPECT_EQ(form.Sizes, s.Sizes);
        ASSERT_GE(form.LstBx.ItemIndex(), 0);
        EXPECT_EQ(form.LstBx.Item(form.LstBx.ItemIndex()), s.Selected);
    }
    // An entry out of range is refused by the edit (its message).
    form.UpDnEdt.SetText("1.5");
    QueueModalAnswer(1);
    form.AddBtnClick();
    EXPECT_EQ(form.Sizes.size(), 3u);
    // Restore Default, then one more size.
    form.RestoreBtnClick();
    EXPECT_EQ(form.Sizes, TOptionsHolder::DefaultFontSizes());
    EXPECT_FALSE(form.RestoreBtn.Enabled());
    form.UpDnEdt.SetValue(130);
    form.AddBtnClick();
    EXPECT_TRUE(form.RestoreBtn.Enabled());
    // The last size stays, with a message.
    TFontSizesForm single({24});
    QueueModalAnswer(1);
    single.DelBtnClick();
    EXPECT_EQ(single.Sizes, std::vector<Integer>{24});
    EXPECT_FALSE(HasModalAnswer());
}

TEST(FontSizesFormTest, TheListChangesOnlyOnOk) {
    ClearModalAnswers();
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        std::vector<Integer> sizes{20, 24};
        OnNextModalForm([](HWND wnd) {
            auto* form = dynamic_cast<TFontSizesForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            form->RestoreBtnClick();
        });
        QueueModalAnswer(answer);
        EXPECT_EQ(ExecuteFontSizesDialog(sizes), answer == 1);
        const std::vector<Integer> unchanged{20, 24};
        EXPECT_EQ(sizes, answer == 1 ? TOptionsHolder::DefaultFontSizes() : unchanged);
    }
}

}  // namespace
