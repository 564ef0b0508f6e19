// The Insert Page Numbers dialog: the preview shows facing pages for
// inside and outside alignments, the placement changes only on OK, and
// "Format..." that changed the document turns Cancel into Close.

#include <gtest/gtest.h>

#include "dialogs/pages/PageNumFrm.h"
#include "foundation/forms/DlgButton.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace {

// A portrait A4 page with mirror margins off, so facing pages in the preview can come only from
// the chosen alignment.
TPageParams APage() {
    TPageParams page;
    page.PageWidth = 11906;
    page.PageHeight = 16838;
    page.MirrorMargins = 0;
    return page;
}

// One form takes all the choices in turn, and the order 4, 1, 3, 0, 2 makes the preview switch to
// facing pages and back twice. Alignments 3 and 4 need facing pages, the other three do not.
TEST(PageNumForm, ThePreviewShowsFacingPagesForInsideAndOutside) {
    TPageNumForm form(TPageNumberPlacement{}, APage(), nullptr);
    struct Case {
        int Alignment;
        Byte Mirror;
    };
    // "Outside" turns to facing pages although the section has no mirror
    // margins; "Center" turns back.
    for (const Case& c : {Case{4, 1}, Case{1, 0}, Case{3, 1}, Case{0, 0}, Case{2, 0}}) {
        SCOPED_TRACE(c.Alignment);
        form.AlignCmbBx.SetItemIndex(c.Alignment);
        form.AlignCmbBx.OnChange(form.AlignCmbBx);
        EXPECT_EQ(form.Data.Alignment, c.Alignment);
        EXPECT_EQ(form.PreviewImg.Params().MirrorMargins, c.Mirror);
    }
    EXPECT_EQ(form.PreviewImg.ExtendUp, 10);
}

// A placement outside the lists must not leave a box empty: position 7 and alignment 9 exceed the
// 2 and 5 rows checked below, so both boxes open on row 0.
TEST(PageNumForm, TheControlsOpenOnThePlacement) {
    struct Case {
        TPageNumberPlacement Placement;
        int Position, Alignment;
    };
    for (const Case& c : {Case{{0, 0, false}, 0, 0}, Case{{1, 4, true}, 1, 4}, Case{{7, 9, false}, 0, 0}}) {
        TPageNumForm form(c.Placement, APage(), nullptr);
        EXPECT_EQ(form.PosCmbBx.ItemIndex(), c.Position);
        EXPECT_EQ(form.AlignCmbBx.ItemIndex(), c.Alignment);
        EXPECT_EQ(form.FirstPageChkBx.Checked(), c.Placement.FirstPage);
        EXPECT_EQ(form.PosCmbBx.Count(), 2);
        EXPECT_EQ(form.AlignCmbBx.Count(), 5);
    }
}

TEST(PageNumForm, ThePlacementChangesOnlyOnOk) {
    struct Case {
        const char* What;
        int Button;  // 0 OK, 1 Cancel
        bool Result;
        TPageNumberPlacement After;
    };
    const Case cases[] = {
        {"OK", 0, true, {1, 2, true}},
        {"Cancel", 1, false, {0, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The hook works the controls and then clicks a real button while the dialog is open, so
        // it has to be registered before the call.
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TPageNumForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            form->PosCmbBx.SetItemIndex(1);
            form->PosCmbBx.OnChange(form->PosCmbBx);
            form->AlignCmbBx.SetItemIndex(2);
            form->AlignCmbBx.OnChange(form->AlignCmbBx);
            form->FirstPageChkBx.SetChecked(true);
            form->Buttons->Buttons[c.Button]->Click();
        });
        // The queued answer is 0 in both cases, so the different results come from the button
        // clicked in the hook.
        QueueModalAnswer(0);
        TPageNumberPlacement placement;
        EXPECT_EQ(ExecuteInsertPageNumbersDialog(placement, APage(), nullptr), c.Result);
        EXPECT_EQ(placement, c.After);
    }
    ClearModalAnswers();
}

// The callback's return value says whether the document changed. After a change Cancel can no
// longer undo everything, so its caption becomes "Close"; otherwise it stays as it was.
TEST(PageNumForm, FormatThatChangedTheDocumentTurnsCancelIntoClose) {
    struct Case {
        bool Changed;
        const char* Cancel;
    };
    for (const Case& c : {Case{false, "Cancel"}, Case{true, "Close"}}) {
        int runs = 0;
        TPageNumForm form(TPageNumberPlacement{}, APage(), [&] {
            ++runs;
            return c.Changed;
        });
        // The pointer is checked with ASSERT because the lines below dereference it.
        ASSERT_NE(form.Buttons->Buttons[1], nullptr);
        // Read before the click, so the unchanged case compares with the real caption and not with
        // a fixed text.
        const AnsiString before = form.Buttons->Buttons[1]->Caption();
        form.FormatBtn.Click();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(form.Buttons->Buttons[1]->Caption(), c.Changed ? AnsiString("Close") : before);
    }
    // With no callback there is nothing for "Format..." to run, so the button is disabled.
    TPageNumForm without(TPageNumberPlacement{}, APage(), nullptr);
    EXPECT_FALSE(without.FormatBtn.Enabled());
}

}  // namespace
