#include "foundation/controls/ComboBoxHint.h"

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
    if (inIdleChain_) HideHint();
    Combo.OnDropDown = nullptr;
    Combo.OnCloseUp = nullptr;
}

void TComboBoxHint::ShowBesideList() {
    if (ColorManager != nullptr) Color = ColorManager->ActivePalette()[TColorScheme::cePageBackground].Color();
    const POINT origin = Combo.ClientToScreen(POINT{0, 0});
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int left = origin.x + Combo.DropDownWidth();
    if (left + HintWidth > screenWidth && origin.x + Combo.Width() / 2 > screenWidth / 2) left = origin.x - HintWidth;
    const int top = origin.y + Combo.Height();
    SetBounds(left, top, HintWidth, HintHeight);
    SetVisible(true);
    SetWindowPos(Handle(), HWND_TOPMOST, left, top, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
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
        Invalidate();
    }
    if (SavedIdle) SavedIdle();
}

void TComboBoxHint::Paint(HDC dc) {
    if (OnPaintHint) OnPaintHint(*this, dc);
    else THintWindow::Paint(dc);
}
