// The Table Of Contents dialog: each control's field, the enabling rules
// of the title, right alignment and leader, the levels range, and the
// program-wide options changing only on OK.

#include <gtest/gtest.h>

#include <functional>

#include "dialogs/fields/TOC.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace {

TGenerateTOC_Options DefaultToc() { return {true, true, 1, 3, true, u"Table Of Contents", ""}; }

bool SameToc(const TGenerateTOC_Options& a, const TGenerateTOC_Options& b) {
    return a.PageNum == b.PageNum && a.RightAlign == b.RightAlign && a.TabLeader == b.TabLeader &&
           a.Levels == b.Levels && a.ShowTitle == b.ShowTitle && a.Title == b.Title && a.Template == b.Template;
}

void ChooseTocRow(TComboBox& box, int row) {
    box.SetItemIndex(row);
    box.OnChange(box);
}

TEST(TOC, EachControlFollowsTheRules) {
    struct Case {
        const char* What;
        std::function<void(TTOCForm&)> Act;
        std::function<void(TGenerateTOC_Options&)> Expected;
        bool RightAlignEnabled, LeaderEnabled, TitleEnabled;
    };
    const Case cases[] = {
        {"as it opens", [](TTOCForm&) {}, [](TGenerateTOC_Options&) {}, true, true, true},
        {"no page numbers disables right alignment and the leader",
         [](TTOCForm& f) { f.PageNumChkBx.SetChecked(false); }, [](TGenerateTOC_Options& o) { o.PageNum = false; },
         false, false, true},
        {"left-aligned numbers take no leader", [](TTOCForm& f) { f.RightAlignChkBx.SetChecked(false); },
         [](TGenerateTOC_Options& o) { o.RightAlign = false; }, true, false, true},
        {"the leader", [](TTOCForm& f) { ChooseTocRow(f.LeaderCmbBx, 3); },
         [](TGenerateTOC_Options& o) { o.TabLeader = 3; }, true, true, true},
        {"no title disables its edit", [](TTOCForm& f) { f.ShowTitleChkBx.SetChecked(false); },
         [](TGenerateTOC_Options& o) { o.ShowTitle = false; }, true, true, false},
        {"a title", [](TTOCForm& f) { f.TitleEdt.SetText("Contents"); },
         [](TGenerateTOC_Options& o) { o.Title = u"Contents"; }, true, true, true},
        {"levels", [](TTOCForm& f) { f.LevelUpDnEdt.SetText("5"); }, [](TGenerateTOC_Options& o) { o.Levels = 5; },
         true, true, true},
        {"levels 10 are not taken, nor anything while they stand",
         [](TTOCForm& f) {
             f.LevelUpDnEdt.SetText("10");
             f.PageNumChkBx.SetChecked(false);
         },
         [](TGenerateTOC_Options&) {}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TTOCForm form(DefaultToc());
        c.Act(form);
        TGenerateTOC_Options expected = DefaultToc();
        c.Expected(expected);
        EXPECT_TRUE(SameToc(form.Data, expected));
        EXPECT_EQ(form.RightAlignChkBx.Enabled(), c.RightAlignEnabled);
        EXPECT_EQ(form.LeaderCmbBx.Enabled(), c.LeaderEnabled);
        EXPECT_EQ(form.TitleEdt.Enabled(), c.TitleEnabled);
    }
}

TEST(TOC, FormatsComeFromThisDocumentOrTheNamedTemplate) {
    TGenerateTOC_Options named = DefaultToc();
    named.Template = "Reports/Annual.rtf";
    TTOCForm form(named);
    ASSERT_EQ(form.FormatCmbBx.Count(), 2);
    EXPECT_EQ(form.FormatCmbBx.ItemIndex(), 1);
    ChooseTocRow(form.FormatCmbBx, 0);
    EXPECT_TRUE(form.Data.Template.empty());
    TTOCForm plain(DefaultToc());
    EXPECT_EQ(plain.FormatCmbBx.Count(), 1);
    EXPECT_EQ(plain.FormatCmbBx.Item(0), "This document");
}

TEST(TOC, TheOptionsChangeOnlyOnOkWithValidLevels) {
    ClearModalAnswers();
    const TGenerateTOC_Options saved = Options.Internal.Toc;
    Options.Internal.Toc = DefaultToc();
    TTOCForm invalid(DefaultToc());
    invalid.LevelUpDnEdt.SetText("10");
    QueueModalAnswer(1);  // the message box
    EXPECT_FALSE(invalid.ValidateData());
    EXPECT_FALSE(HasModalAnswer());
    const auto fiveLevels = [](HWND wnd) {
        auto* form = dynamic_cast<TTOCForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->LevelUpDnEdt.SetText("5");
    };
    OnNextModalForm(fiveLevels);
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteTOCDialog());
    EXPECT_EQ(Options.Internal.Toc.Levels, 3);
    OnNextModalForm(fiveLevels);
    QueueModalAnswer(1);
    EXPECT_TRUE(ExecuteTOCDialog());
    EXPECT_EQ(Options.Internal.Toc.Levels, 5);
    Options.Internal.Toc = saved;
}

}  // namespace
