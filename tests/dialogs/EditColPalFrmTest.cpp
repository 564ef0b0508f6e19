// "Customize Colors": which row each button leaves selected and which
// buttons it leaves enabled, and that only OK stores the rows in the
// program's palette.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dialogs/format/ColorPal.h"
#include "dialogs/format/EditColPalFrm.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/Button.h"
#include "platform/gui/ColorDialog.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TestHooks.h"

namespace {

// The order of the members matters, as the expected states in the table are brace lists: {true,
// true, false, true} means that only Move Up is disabled.
struct TButtonStates {
    bool Change, Delete, Up, Down;
    bool operator==(const TButtonStates&) const = default;
};

// GoogleTest finds this operator and prints the four states by name when a comparison fails,
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const TButtonStates& b) {
    return os << "{change " << b.Change << ", delete " << b.Delete << ", up " << b.Up << ", down " << b.Down << "}";
}

TButtonStates States(const TEditColPalFrm& f) {
    return {f.EditBtn.Enabled(), f.DelBtn.Enabled(), f.UpBtn.Enabled(), f.DownBtn.Enabled()};
}

// Each case starts a new form with the given rows, runs one action and then checks four things
// together: the colours, the number of rows in the list, the selected row and the buttons. Rows
// count from 0, and -1 means that none is selected.
TEST(EditColPalFrm, EachButtonLeavesTheRowsTheSelectionAndTheStatesItShould) {
    const std::vector<LongWord> three{0x0000FFu, 0x00FF00u, 0xFF0000u};
    struct Case {
        const char* What;
        std::vector<LongWord> Start;
        std::function<void(TEditColPalFrm&)> Act;
        std::vector<LongWord> Rows;
        int Selected;
        TButtonStates Buttons;
    };
    // Does both halves of a user's click: it moves the selection and then runs the list's click
    // handler by hand.
    const auto select = [](TEditColPalFrm& f, int row) {
        f.LstBx.SetItemIndex(row);
        f.LstBx.OnClick(f.LstBx);
    };
    const Case cases[] = {
        {"the first row starts selected", three, [](TEditColPalFrm&) {}, three, 0, {true, true, false, true}},
        {"a middle row can go both ways", three, [&](TEditColPalFrm& f) { select(f, 1); }, three, 1,
         {true, true, true, true}},
        {"deleting a middle row selects the one now there", three,
         [&](TEditColPalFrm& f) {
             // Three rows lose the one at index 1, so index 1 now holds the former last row. It
             // has nothing below it, and Move Down goes off.
             select(f, 1);
             f.DeleteColor();
         },
         {0x0000FFu, 0xFF0000u}, 1, {true, true, true, false}},
        {"deleting the last row selects the one before it", three,
         [&](TEditColPalFrm& f) {
             // Index 2 no longer exists once two rows are left, so the selection has to step back
             // to 1.
             select(f, 2);
             f.DeleteColor();
         },
         {0x0000FFu, 0x00FF00u}, 1, {true, true, true, false}},
        {"deleting the only row selects nothing", {0x0000FFu}, [](TEditColPalFrm& f) { f.DeleteColor(); }, {}, -1,
         {false, false, false, false}},
        {"down moves the row and its selection", three, [](TEditColPalFrm& f) { f.MoveColor(1); },
         {0x00FF00u, 0x0000FFu, 0xFF0000u}, 1, {true, true, true, true}},
        {"up from the first row does nothing", three, [](TEditColPalFrm& f) { f.MoveColor(-1); }, three, 0,
         {true, true, false, true}},
        {"a new colour is added at the end and selected", three,
         [](TEditColPalFrm& f) {
             // The colour has to be queued first, because the colour dialog opens inside the call
             // that follows.
             QueueColorDialogAnswer(0x123456);
             f.NewColor();
         },
         {0x0000FFu, 0x00FF00u, 0xFF0000u, 0x123456u}, 3, {true, true, true, false}},
        {"a new colour the list holds is only selected", three,
         [](TEditColPalFrm& f) {
             // This colour is already the third row, so the list keeps its three rows and only the
             // selection moves, to index 2.
             QueueColorDialogAnswer(0xFF0000);
             f.NewColor();
         },
         three, 2, {true, true, true, false}},
        {"a double click changes the row's colour", three,
         [&](TEditColPalFrm& f) {
             select(f, 1);
             QueueColorDialogAnswer(0x00FFFF);
             f.LstBx.OnDblClick(f.LstBx);
         },
         {0x0000FFu, 0x00FFFFu, 0xFF0000u}, 1, {true, true, true, true}},
        {"a cancelled change keeps the colour", three,
         [](TEditColPalFrm& f) {
             // An answer of -1 stands for a colour dialog that was cancelled.
             QueueColorDialogAnswer(-1);
             f.ChangeColor();
         },
         three, 0, {true, true, false, true}},
        {"restore puts the default colours back, the first selected", {},
         [](TEditColPalFrm& f) { f.RestoreDefault(); }, TOptionsHolder::DefaultPalette(), 0,
         {true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TEditColPalFrm form(c.Start);
        c.Act(form);
        EXPECT_EQ(form.Colors(), c.Rows);
        EXPECT_EQ(form.LstBx.Count(), static_cast<int>(c.Rows.size())) << "the list shows the rows";
        EXPECT_EQ(form.LstBx.ItemIndex(), c.Selected);
        EXPECT_EQ(States(form), c.Buttons);
    }
}

TEST(EditColPalFrm, OnlyOkStoresTheRowsAfterTheAutomaticColour) {
    // This is a reference to the program-wide palette, so the test changes the real one; the copy
    // taken next is put back at the end.
    std::vector<LongWord>& palette = GetOptionsHolder().Palette;
    const std::vector<LongWord> saved = palette;
    palette = {kColorPalAuto, 0x0000FFu, 0x00FF00u};
    // The list leaves out the automatic colour at the head of the palette. Deleting its first row
    // therefore removes 0x0000FF, the second entry, and the automatic colour is still there after
    // OK.
    const auto deleteFirst = [](HWND wnd) {
        auto* form = dynamic_cast<TEditColPalFrm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->DeleteColor();
    };
    OnNextModalForm(deleteFirst);
    QueueModalAnswer(2);
    EXPECT_FALSE(EditPaletteColors());
    EXPECT_EQ(palette, (std::vector<LongWord>{kColorPalAuto, 0x0000FFu, 0x00FF00u})) << "Cancel changes nothing";
    // The hook is set again for the second dialog. As Cancel left the palette alone, both runs
    // start from the same rows and differ only in the answer.
    OnNextModalForm(deleteFirst);
    QueueModalAnswer(1);
    EXPECT_TRUE(EditPaletteColors());
    EXPECT_EQ(palette, (std::vector<LongWord>{kColorPalAuto, 0x00FF00u}));
    palette = saved;
}

// Where the ink of the button's caption is widest (an arrow's head), as a
// share of the way from the ink's top (0) to its bottom (100); -1 for no
// ink.
int WidestInkShare(TButton& button) {
    // Paints the button into a bitmap in memory and scans it row by row, so no window needs to be
    // visible on the screen.
    const int w = button.Width(), h = button.Height();
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    button.Paint(dc);
    // The reference for the background is one pixel near the top centre, inside the frame. The
    // count relies on the caption not reaching that pixel.
    const COLORREF face = GetPixel(dc, w / 2, 2);
    int widest = 0, widestTop = -1, widestBottom = -1, top = -1, bottom = -1;
    // Inside the frame only.
    for (int y = 2; y < h - 2; ++y) {
        int ink = 0;
        for (int x = 2; x < w - 2; ++x) ink += GetPixel(dc, x, y) != face ? 1 : 0;
        if (ink == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        // A wider row restarts the band of widest rows, and the next line then extends it over
        // later rows of equal width, so both ends of the band are known. The order matters: the
        // new maximum must be stored before it is compared.
        if (ink > widest) widest = ink, widestTop = y;
        if (ink == widest) widestBottom = y;
    }
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // Ink in a single row also gives -1, which keeps the division below from dividing by zero.
    if (top < 0 || bottom == top) return -1;
    // Rows 10 to 15 with 3, 5, 5, 1, 1 and 1 inked pixels have their widest band at 11 to 12. Its
    // middle rounds down to 11, and (11 - 10) * 100 / 5 gives 20, the share of an arrow pointing
    // up.
    return ((widestTop + widestBottom) / 2 - top) * 100 / (bottom - top);
}

// Move Up and Move Down show the Symbol font's arrows, pointing up and
// down.
TEST(EditColPalFrm, TheMoveButtonsShowArrowsPointingTheirWay) {
    TEditColPalFrm form({0x0000FFu, 0x00FF00u});
    const int up = WidestInkShare(form.UpBtn);
    const int down = WidestInkShare(form.DownBtn);
    // These checks must come first: the -1 for no ink would otherwise pass as a value below 50 for
    // the up button.
    ASSERT_GE(up, 0) << "the up button shows no sign";
    ASSERT_GE(down, 0) << "the down button shows no sign";
    EXPECT_LT(up, 50) << "the up arrow's head is at its top";
    EXPECT_GT(down, 50) << "the down arrow's head is at its bottom";
}

}  // namespace
