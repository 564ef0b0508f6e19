// The "Hyphenation" dialog: the settings in and out, the limit 0 shown and
// typed as "No limit", Cancel keeping the settings, and Manual with
// automatic hyphenation on going on only after Yes, which unticks it;
// Cancel also takes back the user's words changed through Customize.

#include <gtest/gtest.h>

#include "dialogs/writing/HyphenationOptionsForm.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/tables/MeasureUnits.h"
#include "language/hyphenation/HyphManager.h"
#include "platform/gui/TestHooks.h"

namespace {

TEST(HyphOptForm, TheSettingsGoInAndOut) {
    const THyphenationSettings settings{3, 720, 0};
    THyphOptForm form(settings, 1033);
    EXPECT_TRUE(form.AutoChkBx.Checked());
    EXPECT_TRUE(form.CapsChkBx.Checked());
    EXPECT_EQ(form.ConsecHyphLimitUpDnEdt.Text(), "No limit");
    EXPECT_EQ(form.HyphZoneUpDnEdt.Value(), TwipsToUnitHundredths(720));
    form.CapsChkBx.SetChecked(false);
    form.ConsecHyphLimitUpDnEdt.SetValue(2);
    const THyphenationSettings out = form.Settings();
    EXPECT_EQ(out.Options, 2);
    EXPECT_EQ(out.Zone, 720);
    EXPECT_EQ(out.Limit, 2);
    // "No limit" typed is 0.
    form.ConsecHyphLimitUpDnEdt.SetText("no LIMIT");
    EXPECT_EQ(form.Settings().Limit, 0);
}

TEST(HyphOptForm, OkWritesTheSettingsAndCancelKeepsThem) {
    ClearModalAnswers();
    THyphenationSettings settings{1, 360, 0};
    QueueModalAnswer(2);
    EXPECT_EQ(ShowHyphenationOptions(settings, 1033, [](THyphOptForm& f) { f.AutoChkBx.SetChecked(true); }), 1);
    EXPECT_EQ(settings.Options, 1);
    QueueModalAnswer(1);
    EXPECT_EQ(ShowHyphenationOptions(settings, 1033, [](THyphOptForm& f) { f.AutoChkBx.SetChecked(true); }), 0);
    EXPECT_EQ(settings.Options, 3);
    ClearModalAnswers();
}

TEST(HyphOptForm, CancelTakesBackTheWordsCustomizeChanged) {
    ClearModalAnswers();
    TLangHyphData& data = GetHyphManager().GetLangData(1033);
    data.SetUserWords({u"ta-ble"});
    data.Modified = false;
    THyphenationSettings settings{1, 360, 0};
    // Customize confirmed with OK (a word added meanwhile), then the
    // Hyphenation dialog cancelled.
    EXPECT_EQ(ShowHyphenationOptions(settings, 1033,
                                     [&](THyphOptForm& f) {
                                         QueueModalAnswer(1);
                                         f.CustomizeBtn.Click();
                                         data.AddUserWord(u"ze-bra");
                                         EXPECT_TRUE(data.Modified);
                                         QueueModalAnswer(2);
                                     }),
              1);
    EXPECT_EQ(data.UserWords(), (std::vector<WideString>{u"ta-ble"}));
    EXPECT_FALSE(data.Modified);
    data.SetUserWords({});
    ClearModalAnswers();
}

TEST(HyphOptForm, ManualWithAutomaticHyphenationOnGoesOnOnlyAfterYes) {
    THyphOptForm form(THyphenationSettings{2, 360, 0}, 1033);
    ClearModalAnswers();
    QueueModalAnswer(7);
    form.ModalResult = 0;
    form.ManualBtnClick();
    EXPECT_EQ(form.ModalResult, 0);
    EXPECT_TRUE(form.AutoChkBx.Checked());
    QueueModalAnswer(6);
    form.ManualBtnClick();
    EXPECT_NE(form.ModalResult, 0);
    EXPECT_FALSE(form.AutoChkBx.Checked());
    ClearModalAnswers();
}

}  // namespace
