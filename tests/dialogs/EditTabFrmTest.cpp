// The Tabs and Tab position dialogs: stops added, moved and deleted
// through the position dialog, alignment and leader buttons (a bar keeps
// the leader it hid), the 50-stop limit, the default width shown in the
// user's unit and kept in twips, the shared table returned on OK and the
// caller's record changing only then.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dialogs/format/EditTabFrm.h"
#include "dialogs/format/EditTabStopFrm.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/TabManager.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace {

// Measurements in inches (or another unit) while a test runs.
struct TTabsUnit {
    // The old unit is stored by the initialiser before the body overwrites it. Here 1 selects
    // inches and 0 centimetres.
    explicit TTabsUnit(Byte unit = 1) : saved(Options.General.Measurements) { Options.General.Measurements = unit; }
    // Putting the unit back in the destructor covers a failed ASSERT too, which returns from the
    // test early and would otherwise leave the global option changed for later tests.
    ~TTabsUnit() { Options.General.Measurements = saved; }
    Byte saved;
};

// The next "Tab position" dialog gets the text typed and OK (or Cancel).
void AnswerTabPosition(const AnsiString& text, int answer = 1) {
    // The text is captured by value because the hook runs only when the dialog opens, after this
    // function has returned. The call must therefore come before the action that opens the dialog.
    OnNextModalForm([text](HWND wnd) {
        auto* form = dynamic_cast<TEditTabStopForm*>(TWinControl::FromHandle(wnd));
        // A failed ASSERT here leaves only the hook, not the test that installed it.
        ASSERT_NE(form, nullptr);
        form->TabStopUpDnEdt.SetText(text);
    });
    QueueModalAnswer(answer);
}

Integer SharedTable(TTabManager& manager, const std::vector<Cardinal>& stops) {
    TTabTable table;
    // Stops go in one by one through AddTab, and the caller gets the manager's index for the
    // finished table, which is the form in which the dialog's record refers to it.
    for (Cardinal s : stops) table.AddTab(s);
    return manager.GetTableIndex(table);
}

// Each case opens the Tabs dialog on a given table with a given row chosen, runs one action
// without showing the dialog itself, and compares the resulting stops, the chosen row and the
// length of the list.
TEST(EditTabs, EachActionFollowsTheRules) {
    TTabsUnit inches;
    using F = TEditTabsForm;
    // A stop packs its position in twips, its kind and its leader into one value. This one stands
    // at one inch, aligned right, with leader 1, the dots.
    const Cardinal dottedRight = MakeTabStop(1440, tkRight, 1);
    struct Case {
        const char* What;
        std::vector<Cardinal> Start;
        Integer Select;
        std::function<void(F&)> Act;
        std::vector<Cardinal> Expected;
        // Rows count from 0, and -1 means that no stop is chosen.
        int ExpectedRow;
    };
    const Case cases[] = {
        {"a stop added at a typed position is a left stop without leader", {}, UndefinedAttr,
         [](F& f) {
             // Typed in inches, 1.5 becomes 1.5 * 1440 = 2160 twips.
             AnswerTabPosition("1.5");
             f.AddTabStop();
         },
         {MakeTabStop(2160, tkLeft, 0)}, 0},
        {"stops stay sorted and the new one is chosen", {MakeTabStop(720, tkLeft, 0), MakeTabStop(2880, tkLeft, 0)},
         UndefinedAttr,
         [](F& f) {
             // One inch is 1440 twips, which belongs between 720 and 2880, so the new stop becomes
             // row 1 and not the last row.
             AnswerTabPosition("1");
             f.AddTabStop();
         },
         {MakeTabStop(720, tkLeft, 0), MakeTabStop(1440, tkLeft, 0), MakeTabStop(2880, tkLeft, 0)}, 1},
        {"adding at a stop's position adds nothing and chooses that stop",
         {MakeTabStop(720, tkLeft, 0), dottedRight}, 0,
         [](F& f) {
             // The typed position is that of the dotted right stop. That stop keeps its alignment
             // and leader instead of turning into a plain left one, and the choice moves from row
             // 0 to row 1.
             AnswerTabPosition("1");
             f.AddTabStop();
         },
         {MakeTabStop(720, tkLeft, 0), dottedRight}, 1},
        {"a cancelled position adds nothing", {}, UndefinedAttr,
         [](F& f) {
             AnswerTabPosition("1", 2);
             f.AddTabStop();
         },
         {}, -1},
        {"a position below 15 twips becomes 15", {}, UndefinedAttr,
         [](F& f) {
             // 0.01 inch is 14.4 twips, just under the smallest position.
             AnswerTabPosition("0.01");
             f.AddTabStop();
         },
         {MakeTabStop(15, tkLeft, 0)}, 0},
        {"a moved stop keeps its kind and leader", {MakeTabStop(720, tkLeft, 0), dottedRight}, 1,
         [](F& f) {
             AnswerTabPosition("3");
             f.ModifyTabStop();
         },
         {MakeTabStop(720, tkLeft, 0), MakeTabStop(4320, tkRight, 1)}, 1},
        {"a stop moved onto another leaves only the other", {MakeTabStop(720, tkLeft, 0), dottedRight}, 0,
         [](F& f) {
             // The stop at 720 moves to 1440, which is taken. The moved stop disappears, the
             // dotted right one stays as it was, and it is then the only row.
             AnswerTabPosition("1");
             f.ModifyTabStop();
         },
         {dottedRight}, 0},
        {"delete takes the chosen stop and chooses the first",
         {MakeTabStop(720, tkLeft, 0), dottedRight, MakeTabStop(2880, tkBar, 0)}, 1,
         [](F& f) { f.DeleteTabStop(); }, {MakeTabStop(720, tkLeft, 0), MakeTabStop(2880, tkBar, 0)}, 0},
        {"alignment and leader buttons rebuild the chosen stop", {MakeTabStop(720, tkLeft, 0)}, 0,
         [](F& f) {
             // Each button rebuilds the stop from its current parts, so the second click must keep
             // the decimal alignment set by the first. The hyphens are leader 2.
             f.DecimalAlignRadBtn.Select();
             f.HyphenLeaderRadBtn.Select();
         },
         {MakeTabStop(720, tkDecimal, 2)}, 0},
        {"a dotted right stop made a bar and then left comes back dotted", {dottedRight}, 0,
         [](F& f) {
             // A bar disables and clears the leader buttons, yet the dots must be remembered:
             // choosing left alignment turns them on again and puts leader 1 back into the stop.
             f.BarAlignRadBtn.Select();
             EXPECT_FALSE(f.DotsLeaderRadBtn.Enabled());
             EXPECT_FALSE(f.DotsLeaderRadBtn.Checked());
             EXPECT_FALSE(f.NoneLeaderRadBtn.Checked());
             f.LeftAlignRadBtn.Select();
             EXPECT_TRUE(f.DotsLeaderRadBtn.Enabled());
             EXPECT_TRUE(f.DotsLeaderRadBtn.Checked());
         },
         {MakeTabStop(1440, tkLeft, 1)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Answers left over from an earlier test would be taken by the dialogs of this one.
        ClearModalAnswers();
        // Every case has its own manager, so no shared tables carry over from one case to the
        // next.
        TTabManager manager;
        TTabsDialogData data;
        data.TabTable = SharedTable(manager, c.Start);
        F form(data, manager, c.Select, false);
        c.Act(form);
        EXPECT_EQ(form.Table.Stops(), c.Expected);
        EXPECT_EQ(form.Selected(), c.ExpectedRow);
        EXPECT_EQ(form.TabStopLstBx.Count(), static_cast<int>(c.Expected.size()));
        // The action must have used up the queued answer; one left over would mean that the
        // expected dialog never opened.
        EXPECT_FALSE(HasModalAnswer());
    }
}

TEST(EditTabs, ControlsFollowTheChosenStop) {
    TTabsUnit inches;
    TTabManager manager;
    TTabsDialogData data;
    // Without stops nothing can be chosen, moved or deleted.
    {
        TEditTabsForm form(data, manager, UndefinedAttr, false);
        for (TRadioButton* b : {&form.LeftAlignRadBtn, &form.BarAlignRadBtn, &form.NoneLeaderRadBtn}) {
            EXPECT_FALSE(b->Enabled());
            EXPECT_FALSE(b->Checked());
        }
        EXPECT_FALSE(form.EditTabStopBtn.Enabled());
        EXPECT_FALSE(form.DelTabStopBtn.Enabled());
        EXPECT_TRUE(form.AddTabStopBtn.Enabled());
    }
    // The second stop is a bar whose value carries leader 1, so the checks below can tell a hidden
    // leader from a missing one.
    data.TabTable = SharedTable(manager, {MakeTabStop(720, tkCentre, 3), MakeTabStop(2160, tkBar, 1)});
    TEditTabsForm form(data, manager, 1, false);
    EXPECT_EQ(form.Selected(), 1);
    EXPECT_TRUE(form.BarAlignRadBtn.Checked());
    EXPECT_FALSE(form.DotsLeaderRadBtn.Checked()) << "a bar shows no leader";
    EXPECT_FALSE(form.NoneLeaderRadBtn.Enabled());
    // The rows show the position in the user's unit.
    EXPECT_EQ(form.TabStopLstBx.Item(0).substr(0, 3), "0.5");
    // Setting the row and then calling the click handler stands in for a user's click; the buttons
    // must then show the centred stop with leader 3, the underline.
    form.TabStopLstBx.SetItemIndex(0);
    form.TabStopLstBx.OnClick(form.TabStopLstBx);
    EXPECT_TRUE(form.CenterAlignRadBtn.Checked());
    EXPECT_TRUE(form.UlineLeaderRadBtn.Checked());
    EXPECT_TRUE(form.EditTabStopBtn.Enabled());
    // The default width shows in inches; hidden, it passes through.
    EXPECT_EQ(form.DefTabStopUpDnEdt.Value(), 50);
    TEditTabsForm hidden(data, manager, UndefinedAttr, true);
    EXPECT_FALSE(hidden.DefTabStopUpDnEdt.Visible());
    EXPECT_FALSE(hidden.DefTabStopLbl.Visible());
}

TEST(EditTabs, AFullTableTakesNoMoreStops) {
    TTabsUnit inches;
    ClearModalAnswers();
    TTabManager manager;
    std::vector<Cardinal> stops;
    // The positions 100, 200, 300 and so on are all different, so no stop merges with another and
    // the table is exactly full.
    for (Integer i = 1; i <= MaxTabStopsPerTable; ++i) stops.push_back(MakeTabStop(i * 100, tkLeft, 0));
    TTabsDialogData data;
    data.TabTable = SharedTable(manager, stops);
    TEditTabsForm form(data, manager, UndefinedAttr, false);
    // The message takes the answer; no position dialog opens.
    QueueModalAnswer(1);
    // Had the position dialog opened, no text would have been prepared for it; the table's count
    // below shows that nothing was added.
    form.AddTabStop();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(form.Table.Count(), MaxTabStopsPerTable);
}

TEST(EditTabs, OkGivesTheSharedTableAndTheWidthInTwips) {
    ClearModalAnswers();
    TTabManager manager;
    // The two tables differ only by the stop at one inch. The first case starts from the smaller
    // one and edits it until it equals the larger.
    const Integer existing = SharedTable(manager, {MakeTabStop(720, tkLeft, 0), MakeTabStop(1440, tkDecimal, 1)});
    const Integer other = SharedTable(manager, {MakeTabStop(720, tkLeft, 0)});
    // The number of tables before any case runs. It must be the same after each of them, so
    // intermediate steps of the editing must not register tables of their own.
    const Integer tables = manager.TableCount();
    struct Case {
        const char* What;
        Byte Unit;
        Integer StartWidth;
        Integer StartTable;
        Byte Hide;
        std::function<void(TEditTabsForm&)> Act;
        Integer ExpectedTable;
        Integer ExpectedWidth;
    };
    const Case cases[] = {
        {"stops that equal a shared table give its index and add no table", 1, 720, other, 0,
         [](TEditTabsForm& f) {
             // The added stop becomes the chosen one, so the two buttons that follow act on it and
             // turn it into the decimal, dotted stop at 1440 of the existing table.
             AnswerTabPosition("1");
             f.AddTabStop();
             f.DecimalAlignRadBtn.Select();
             f.DotsLeaderRadBtn.Select();
         },
         existing, 720},
        {"deleting every stop gives no table", 1, 720, existing, 0,
         [](TEditTabsForm& f) {
             // Deleting chooses the first remaining stop, so a second call without a new selection
             // removes the other one.
             f.DeleteTabStop();
             f.DeleteTabStop();
         },
         -1, 720},
        {"a typed default width is stored in twips", 1, 720, other, 0,
         [](TEditTabsForm& f) { f.DefTabStopUpDnEdt.SetText("0.25"); }, other, 360},
        // 0.75 inch shows as 1.91 cm, which would read back as 1083 twips.
        {"a width not edited keeps its twips in centimetres", 0, 1080, other, 0, [](TEditTabsForm&) {}, other, 1080},
        {"a hidden width passes through", 1, 720, other, 1,
         [](TEditTabsForm& f) { f.DefTabStopUpDnEdt.SetText("2"); }, other, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Lives for one pass of the loop, so each case has its own unit and the old one is back
        // before the next.
        TTabsUnit unit(c.Unit);
        TTabsDialogData data;
        data.DefaultTabWidth = c.StartWidth;
        data.TabTable = c.StartTable;
        // An arbitrary mark in a field the dialog does not edit, to show that OK leaves it alone.
        data.Reserved = 77;
        // Capturing the case by reference is enough here, since the dialog opens and closes within
        // this pass of the loop.
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TEditTabsForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            c.Act(*form);
        });
        QueueModalAnswer(1);
        ASSERT_TRUE(ExecuteTabsDialog(data, manager, UndefinedAttr, c.Hide));
        EXPECT_EQ(data.TabTable, c.ExpectedTable);
        EXPECT_EQ(data.DefaultTabWidth, c.ExpectedWidth);
        EXPECT_EQ(data.Reserved, 77);
        EXPECT_EQ(manager.TableCount(), tables);
    }
    // Cancel leaves the record as it was.
    TTabsDialogData data;
    data.TabTable = other;
    // A copy of the whole record, so that the comparison at the end covers every field and not
    // just the two edited ones.
    const TTabsDialogData before = data;
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TEditTabsForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->DeleteTabStop();
        form->DefTabStopUpDnEdt.SetText("2");
    });
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteTabsDialog(data, manager, UndefinedAttr, 0));
    EXPECT_EQ(data, before);
}

TEST(EditTabs, ThePositionDialogShowsTheStopOrNothing) {
    TTabsUnit inches;
    TEditTabStopForm empty(UndefinedAttr);
    EXPECT_TRUE(empty.TabStopUpDnEdt.Text().empty());
    // A stop beyond the range still shows its position.
    TEditTabStopForm far(static_cast<Integer>(MakeTabStop(40000, tkRight, 2)));
    // 40000 twips are 27.78 inches, shown as 2778 hundredths. The value is displayed as it is, not
    // cut to the range, and only the validity check reports it.
    EXPECT_EQ(far.TabStopUpDnEdt.Value(), 2778);
    EXPECT_FALSE(far.TabStopUpDnEdt.IsValueValid());
    ClearModalAnswers();
    Integer stop = static_cast<Integer>(MakeTabStop(720, tkRight, 2));
    AnswerTabPosition("2");
    ASSERT_TRUE(ExecuteTabPositionDialog(stop));
    // The dialog gives back a position only: the stop went in as right-aligned with leader 2 and
    // comes out as a left one without leader. Whoever moves a stop has to put its kind and leader
    // back, as the case of the moved stop above expects.
    EXPECT_EQ(static_cast<Cardinal>(stop), MakeTabStop(2880, tkLeft, 0));
}

}  // namespace
