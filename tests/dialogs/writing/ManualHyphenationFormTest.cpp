// The "Manual Hyphenation" dialog: the last offered break inside the
// allowed range is chosen as it opens (none there: Hyphenate disabled,
// Don't Hyphenate the default), a click chooses the nearest gap within the
// range, and the answers give the gap, -1 or a cancel.

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/writing/ManualHyphenationForm.h"
#include "platform/gui/TestHooks.h"

namespace {

TEST(ManualHyphForm, TheLastOfferedBreakInsideTheRangeIsChosen) {
    struct {
        const char* Name;
        Integer ReservedStart, ReservedEnd;
        Integer Chosen;
    } cases[] = {
        {"the whole word open", 0, 0, 6},
        {"the first letters on the line before", 3, 0, 6},
        {"only the start of the word on this line", 0, 6, 2},
        {"no offered break inside", 3, 6, THyphenationBox::NoGap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TManualHyphForm form(u"hyphenation", 1033, {2, 6}, c.ReservedStart, c.ReservedEnd);
        EXPECT_EQ(form.Box.Chosen(), c.Chosen);
        const bool chosen = c.Chosen != THyphenationBox::NoGap;
        EXPECT_EQ(form.YesBtn.Enabled(), chosen);
        EXPECT_EQ(form.YesBtn.Default, chosen);
        EXPECT_EQ(form.NoBtn.Default, !chosen);
        EXPECT_EQ(form.Lbl2.Visible(), chosen) << "the red lines are explained only when there are some";
    }
}

TEST(ManualHyphForm, AClickChoosesTheNearestGapInsideTheRange) {
    TManualHyphForm form(u"hyphenation", 1033, {}, 2, 3);
    THyphenationBox& box = form.Box;
    EXPECT_EQ(box.Chosen(), THyphenationBox::NoGap);
    EXPECT_FALSE(form.YesBtn.Enabled());
    ASSERT_EQ(box.FirstAllowed(), 3);
    ASSERT_EQ(box.LastAllowed(), 8);
    // The gaps lie left to right; a point halfway goes to the left one.
    for (Integer gap = 1; gap < 11; ++gap) EXPECT_LT(box.GapX(gap - 1), box.GapX(gap));
    EXPECT_EQ(box.GapNearest(box.GapX(5)), 5);
    EXPECT_EQ(box.GapNearest((box.GapX(5) + box.GapX(6)) / 2), 5);
    EXPECT_EQ(box.GapNearest(box.GapX(1)), 3) << "kept inside the allowed range";
    EXPECT_EQ(box.GapNearest(box.GapX(10) + 50), 8);
    box.Perform(WM_LBUTTONDOWN, 0, MAKELPARAM(box.GapX(4) + 1, 10));
    EXPECT_EQ(box.Chosen(), 4);
    EXPECT_TRUE(form.YesBtn.Enabled());
    EXPECT_TRUE(form.YesBtn.Default);
}

TEST(ManualHyphForm, TheAnswersGiveTheGapNoneOrACancel) {
    struct {
        int Answer;
        bool Result;
        Integer Chosen;
    } cases[] = {{IDYES, true, 6}, {IDNO, true, -1}, {IDCANCEL, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        ClearModalAnswers();
        QueueModalAnswer(c.Answer);
        Integer chosen = 99;
        EXPECT_EQ(ShowManualHyphenation(u"hyphenation", 1033, {2, 6}, 0, 0, chosen), c.Result);
        EXPECT_EQ(chosen, c.Chosen);
    }
    ClearModalAnswers();
}

}  // namespace
