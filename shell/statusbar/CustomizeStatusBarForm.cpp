// The "Status Bar" dialog.

#include "shell/statusbar/CustomizeStatusBarForm.h"

#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "shell/mainwindow/Main.h"

namespace {


constexpr int BoxRows = 10;

void RefreshTheBar() {
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}

}  // namespace

// OpeningMask is copied in the initializer list, before a box can be clicked, so it holds the mask
// that Cancel needs.
TCustomizeStatusBar::TCustomizeStatusBar() : TStdDlgForm(480, 300), OpeningMask(Options.View.SBarPanels) {
    SetCaption("Status Bar");
    SetHelpTopic(223150);
    Lbl.SetParent(this);
    Lbl.SetBounds(ScaleDesign(10), ScaleDesign(10), ScaleDesign(460), ScaleDesign(16));
    Lbl.SetCaption("&Check the items that you would like to be displayed on the status bar:");
    Lbl.CaptionFont = GetBoldDialogFont();
    for (int i = 0; i < TStatusBar::SectionCount; ++i) {
        TCheckBox& box = Boxes[static_cast<std::size_t>(i)];
        box.SetParent(this);
        // Boxes 0 to 9 fill the left column and the rest the right one. Box 12 lands at x 244 and
        // y 36 + 2 * 22 = 80, in design units before scaling.
        box.SetBounds(ScaleDesign(i < BoxRows ? 14 : 244), ScaleDesign(36 + (i % BoxRows) * 22), ScaleDesign(226),
                      ScaleDesign(18));
        box.SetCaption(TStatusBar::SectionName(i));
        box.SetChecked((static_cast<LongWord>(OpeningMask) & (1u << i)) != 0);
        // The handler is attached after SetChecked, so filling in the opening state can't run
        // BoxClicked while later boxes are still unset.
        box.OnClick = [this](TCheckBox&) { BoxClicked(); };
    }
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TCustomizeStatusBar::BoxClicked() {
    // The section bits are rebuilt from the boxes, while bits at SectionCount and above are
    // carried over, since no box stands for them.
    LongWord mask = static_cast<LongWord>(Options.View.SBarPanels) & ~((1u << TStatusBar::SectionCount) - 1);
    for (int i = 0; i < TStatusBar::SectionCount; ++i)
        if (Boxes[static_cast<std::size_t>(i)].Checked()) mask |= 1u << i;
    Options.View.SBarPanels = static_cast<Integer>(mask);
    RefreshTheBar();
}

bool RunCustomizeStatusBar() {
    auto form = std::make_unique<TCustomizeStatusBar>();
    // The form lives until this function returns, so OpeningMask can still be read after the modal
    // loop ends.
    const bool accepted = form->ShowModal() == 1;
    // Cancel (or the close box) puts the sections back.
    if (!accepted && Options.View.SBarPanels != form->OpeningMask) {
        Options.View.SBarPanels = form->OpeningMask;
        RefreshTheBar();
    }
    return accepted;
}
