// The "AutoCorrect Options" dialog: the switches edit the option word, the
// Replace and With edits add, replace and delete pairs of the language's
// list, and Cancel puts the list and the switches back.

#include <gtest/gtest.h>

#include "dialogs/writing/AutocorrectOptionsForm.h"
#include "foundation/settings/Options.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "platform/gui/TestHooks.h"

namespace {

constexpr Integer EnglishUS = 1033;

Integer Find(const TAutocorrectLangOptions& options, const char* wrong) {
    const Integer at = options.FindReplacement(wrong);
    return at >= 0 && options.GetPair(at).Wrong == wrong ? at : -1;
}

TEST(AutocorrectOptionsForm, TheSwitchesEditTheOptionWordAndKeepTheBitsTheyDoNotShow) {
    TAutocorrectLangOptions options(EnglishUS);
    Word flags = 0x0001 | 0x0020 | 0x0800;
    TAutocorrectOptionsForm form(options, flags);
    EXPECT_TRUE(form.Switch(0x0001).Checked());
    EXPECT_FALSE(form.Switch(0x0004).Checked());
    EXPECT_FALSE(form.CapSentExceptBtn.Enabled());
    form.Switch(0x0004).SetChecked(true);
    form.Switch(0x0001).SetChecked(false);
    EXPECT_EQ(flags, 0x0004 | 0x0020 | 0x0800);
    EXPECT_TRUE(form.CapSentExceptBtn.Enabled());
}

TEST(AutocorrectOptionsForm, PairsAreAddedReplacedAndDeleted) {
    TAutocorrectLangOptions options(EnglishUS);
    Word flags = 0x0021;
    TAutocorrectOptionsForm form(options, flags);
    const Integer before = options.ReplacementCount();
    ASSERT_GT(before, 100);
    EXPECT_EQ(form.RplcLstBx.Count(), before);

    form.RplcEdt.SetWideText(u"qwz");
    form.WithEdt.SetWideText(u"quiz");
    EXPECT_TRUE(form.AddBtn.Enabled());
    EXPECT_FALSE(form.RplcBtn.Enabled());
    form.AddBtnClick();
    const Integer added = Find(options, "qwz");
    ASSERT_GE(added, 0);
    EXPECT_EQ(options.GetPair(added).Right, u"quiz");
    EXPECT_EQ(form.RplcLstBx.ItemIndex(), added);
    EXPECT_EQ(form.RplcLstBx.Item(static_cast<int>(added)), "qwz\tquiz");
    EXPECT_FALSE(form.AddBtn.Enabled());

    form.WithEdt.SetWideText(u"quizzes");
    EXPECT_TRUE(form.RplcBtn.Enabled());
    form.RplcBtnClick();
    EXPECT_EQ(options.GetPair(Find(options, "qwz")).Right, u"quizzes");
    EXPECT_EQ(options.ReplacementCount(), before + 1);

    // Typing a listed wrong text selects its entry; Delete takes it out.
    form.RplcEdt.SetWideText(u"teh");
    ASSERT_GE(form.RplcLstBx.ItemIndex(), 0);
    EXPECT_EQ(form.RplcLstBx.Item(form.RplcLstBx.ItemIndex()).substr(0, 4), "teh\t");
    EXPECT_TRUE(form.DelBtn.Enabled());
    form.DelBtnClick();
    EXPECT_LT(Find(options, "teh"), 0);
    EXPECT_EQ(options.ReplacementCount(), before);

    // A listed symbol pair gets a new right side.
    form.RplcEdt.SetWideText(u"(c)");
    form.WithEdt.SetWideText(u"copyright");
    EXPECT_FALSE(form.AddBtn.Enabled());
    EXPECT_TRUE(form.RplcBtn.Enabled());

    // With "Replace text" off the list cannot be edited.
    form.Switch(0x0020).SetChecked(false);
    form.RplcEdt.SetWideText(u"zzq");
    EXPECT_FALSE(form.AddBtn.Enabled());
}

TEST(AutocorrectOptionsForm, CancelPutsBackTheListAndTheSwitchesAndOkKeepsThem) {
    TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(EnglishUS);
    const Integer count = options.ReplacementCount();
    const Word flags = Options.AutocorrectFlags;
    auto edit = [](TAutocorrectOptionsForm& form) {
        form.Switch(0x0001).SetChecked(!form.Switch(0x0001).Checked());
        form.Switch(0x0020).SetChecked(true);
        form.RplcEdt.SetWideText(u"qwz");
        form.WithEdt.SetWideText(u"quiz");
        form.AddBtnClick();
        form.RplcEdt.SetWideText(u"teh");
        form.DelBtnClick();
    };
    ClearModalAnswers();
    QueueModalAnswer(2);
    EXPECT_FALSE(ShowAutocorrectOptions(EnglishUS, WideString(), edit));
    EXPECT_EQ(options.ReplacementCount(), count);
    EXPECT_GE(Find(options, "teh"), 0);
    EXPECT_LT(Find(options, "qwz"), 0);
    EXPECT_EQ(Options.AutocorrectFlags, flags);

    QueueModalAnswer(1);
    EXPECT_TRUE(ShowAutocorrectOptions(EnglishUS, WideString(), edit));
    EXPECT_GE(Find(options, "qwz"), 0);
    EXPECT_LT(Find(options, "teh"), 0);
    EXPECT_NE(Options.AutocorrectFlags, flags);
    // The program's data as it was, for the other tests.
    options.RestoreDefaultReplacements();
    Options.AutocorrectFlags = flags;
    ClearModalAnswers();
}

TEST(AutocorrectOptionsForm, AWrongTextGivenGoesIntoTheReplaceEdit) {
    ClearModalAnswers();
    QueueModalAnswer(2);
    WideString shown;
    ShowAutocorrectOptions(EnglishUS, u"recieve", [&](TAutocorrectOptionsForm& form) {
        shown = form.RplcEdt.GetWideText();
    });
    EXPECT_EQ(shown, u"recieve");
    ClearModalAnswers();
}

}  // namespace
