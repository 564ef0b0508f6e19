/*
 * Shows a preview window next to an open combo list and keeps it in step with the highlighted
 * item. The combo box's drop-down event places and shows the hint and hooks the application's idle
 * handler; from then on TrackSelection compares the current index at each idle step. The close-up
 * event unhooks it and hides the window.
 */
#include "foundation/controls/ComboBoxHint.h"

#include <algorithm>

#include "foundation/controls/AdvComboBox.h"
#include "foundation/app/App.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/ColorScheme.h"

TComboBoxHint::TComboBoxHint(TAdvComboBox& combo, TPaintHint paint, int height, int width)
    : Combo(combo), HintWidth(width), HintHeight(height), OnPaintHint(std::move(paint)) {
    Combo.OnDropDown = [this](TComboBox&) { ShowBesideList(); };
    Combo.OnCloseUp = [this](TAdvComboBox&) { HideHint(); };
}

TComboBoxHint::~TComboBoxHint() {
    // The idle handler holds a pointer to this object, so it must be taken out before the object
    // goes.
    if (inIdleChain_) HideHint();
    Combo.OnDropDown = nullptr;
    Combo.OnCloseUp = nullptr;
}

void TComboBoxHint::ShowBesideList() {
    if (ColorManager != nullptr) Color = ColorManager->ActivePalette()[TColorScheme::cePageBackground].Color();
    const POINT origin = Combo.ClientToScreen(POINT{0, 0});
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int width = HintWidth, height = HintHeight;
    if (OnMeasureHint) {
        const SIZE wanted = OnMeasureHint(*this);
        width = std::max<int>(width, wanted.cx);
        height = std::max<int>(height, wanted.cy);
    }
    int left = origin.x + Combo.DropDownWidth();
    // With a screen 1000 wide, a hint of 300 and a box and list of 200 at 600, the right side
    // would end at 1100 and the box's middle is at 700, so the hint starts at 300.
    if (left + width > screenWidth && origin.x + Combo.Width() / 2 > screenWidth / 2) left = origin.x - width;
    const int top = origin.y + Combo.Height();
    SetBounds(left, top, width, height);
    SetVisible(true);
    SetWindowPos(Handle(), HWND_TOPMOST, left, top, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // TrackSelection calls this again while hooked. Saving the handler a second time would store
    // the hint's own, and TrackSelection would then call itself without end.
    if (App != nullptr && !inIdleChain_) {
        SavedIdle = App->OnIdle;
        App->OnIdle = [this] { TrackSelection(); };
        inIdleChain_ = true;
    }
}

void TComboBoxHint::HideHint() {
    if (App != nullptr && inIdleChain_) App->OnIdle = SavedIdle;
    inIdleChain_ = false;
    SavedIdle = nullptr;
    SetVisible(false);
}

void TComboBoxHint::TrackSelection() {
    const int index = Combo.CurSel();
    if (index != LastIndex) {
        LastIndex = index;
        // Placed again at the size the new item needs.
        if (OnMeasureHint && Visible()) ShowBesideList();
        Invalidate();
    }
    if (SavedIdle) SavedIdle();
}

void TComboBoxHint::Paint(HDC dc) {
    if (OnPaintHint) OnPaintHint(*this, dc);
    else THintWindow::Paint(dc);
}
