// The "Font Sizes" dialog.

#include "shell/settings/FontSizesForm.h"

#include <algorithm>
#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"

namespace {


// Half-points as points: "12", "10.5".
AnsiString SizeText(Integer halfPoints) {
    // An odd count ends in a half: 21 gives 21 / 2 = 10 and so "10.5", while 24 gives "12".
    return halfPoints % 2 == 0 ? Format("%d", halfPoints / 2) : Format("%d.5", halfPoints / 2);
}

}  // namespace

TFontSizesForm::TFontSizesForm(const std::vector<Integer>& sizes) : TStdDlgForm(238, 166), Sizes(sizes) {
    SetCaption("Font Sizes");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(LstBx, 10, 10, 55, 147);
    place(UpDnEdt, 76, 10, 45, 21);
    // With one decimal digit the field counts in tenths of a point: Min 20 is 2 points, Max 20000
    // is 2000, the step of 5 is half a point and the starting 100 is 10 points.
    UpDnEdt.SetNrOfDigitsAfterSeparator(1);
    UpDnEdt.Min = 20;
    UpDnEdt.Max = 20000;
    UpDnEdt.Increment = 5;
    UpDnEdt.Loaded();
    UpDnEdt.SetValue(100);
    place(AddBtn, 147, 10, 82, 22);
    AddBtn.SetCaption("&Add");
    AddBtn.OnClick = [this](TButton&) { AddBtnClick(); };
    place(DelBtn, 76, 40, 153, 22);
    DelBtn.SetCaption("&Remove");
    DelBtn.OnClick = [this](TButton&) { DelBtnClick(); };
    place(RestoreBtn, 76, 88, 153, 22);
    RestoreBtn.SetCaption("Restore &Default");
    RestoreBtn.OnClick = [this](TButton&) { RestoreBtnClick(); };
    Refill(Sizes.empty() ? 0 : Sizes.front());
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Rebuilds the list from Sizes, so that row i is Sizes[i], and selects the given size; a size not
// found selects the first row, and an empty list none.
void TFontSizesForm::Refill(Integer selected) {
    LstBx.Clear();
    int row = 0;
    for (std::size_t i = 0; i < Sizes.size(); ++i) {
        LstBx.AddItem(SizeText(Sizes[i]), Sizes[i]);
        if (Sizes[i] == selected) row = static_cast<int>(i);
    }
    LstBx.SetItemIndex(Sizes.empty() ? -1 : row);
    // Compares the whole lists, order included, so Restore Default is enabled only while it would
    // change something.
    RestoreBtn.SetEnabled(Sizes != TOptionsHolder::DefaultFontSizes());
}

void TFontSizesForm::AddBtnClick() {
    if (!UpDnEdt.ReportInvalidValue()) return;
    // Tenths of a point to half-points, to the nearest half point.
    const Integer half = (UpDnEdt.Value() * 2 + 5) / 10;
    // The binary search needs Sizes in ascending order, the caller's list included. Inserting at
    // the found place keeps that order, and a size already there is only selected.
    const auto at = std::lower_bound(Sizes.begin(), Sizes.end(), half);
    if (at == Sizes.end() || *at != half) Sizes.insert(at, half);
    Refill(half);
}

void TFontSizesForm::DelBtnClick() {
    // One size always stays, so Sizes.size() - 1 below cannot wrap around.
    if (Sizes.size() <= 1) {
        ShowInfoMessage("Font sizes must include at least one item.");
        return;
    }
    const int row = LstBx.ItemIndex();
    if (row < 0 || row >= static_cast<int>(Sizes.size())) return;
    Sizes.erase(Sizes.begin() + row);
    // Selects the size that moved up into the removed row, or the new last one: removing row 2 of
    // 3 leaves 2 sizes, and min(2, 1) selects row 1.
    Refill(Sizes[std::min<std::size_t>(static_cast<std::size_t>(row), Sizes.size() - 1)]);
}

void TFontSizesForm::RestoreBtnClick() {
    Sizes = TOptionsHolder::DefaultFontSizes();
    Refill(Sizes.front());
}

bool ExecuteFontSizesDialog(std::vector<Integer>& sizes) {
    // The form edits its own copy, so the caller's list changes only on OK.
    auto form = std::make_unique<TFontSizesForm>(sizes);
    if (form->ShowModal() != 1) return false;
    sizes = form->Sizes;
    return true;
}
