/*
 * Builds a row of dialog buttons and passes their clicks on to OnClick. A bar enters itself in its
 * form's list and leaves it when destroyed, so the form must outlive the bar.
 */
#include "foundation/forms/DlgButtons.h"

#include <algorithm>

#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"

TDlgButtons::TDlgButtons(TFormEx& form) : form_(form) { form_.bars_.push_back(this); }

TDlgButtons::~TDlgButtons() {
    auto& bars = form_.bars_;
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

void TDlgButtons::ScaleAndCreate() {
    // The metrics are overwritten in place, so a second call would scale them again; CreateButtons
    // alone rebuilds the row.
    ButtonWidth = ScaleByDpi(ButtonWidth);
    ButtonHeight = ScaleByDpi(ButtonHeight);
    RightMargin = ScaleByDpi(RightMargin);
    BottomMargin = ScaleByDpi(BottomMargin);
    Gap = ScaleByDpi(Gap);
    CreateButtons();
}

void TDlgButtons::CreateButtons() {
    owned_.clear();
    Buttons = {};
    std::vector<Byte> kinds;
    for (char c : ButtonIndexes)
        if (c >= '0' && c <= '2') kinds.push_back(static_cast<Byte>(c - '0'));
    const RECT client = form_.ClientRect();
    const int n = static_cast<int>(kinds.size());
    for (int i = 0; i < n; ++i) {
        auto button = std::make_unique<TDlgButton>(*this, kinds[i]);
        // With a client width of 300 and the unscaled metrics, two buttons start at 138 and 218,
        // and the last ends 8 pixels before the edge.
        const int left = client.right - (n - i) * ButtonWidth - (n - i - 1) * Gap - RightMargin;
        const int top = client.bottom - BottomMargin - ButtonHeight;
        button->SetBounds(left, top, ButtonWidth, ButtonHeight);
        button->SetParent(&form_);
        // A digit given twice makes two buttons, and the later one takes the slot.
        Buttons[kinds[i]] = button.get();
        owned_.push_back(std::move(button));
    }
}

void TDlgButtons::MoveToTabEnd() {
    for (const auto& b : owned_) b->SetTabOrder(static_cast<int>(form_.TabList().size()));
}

void TDlgButtons::ButtonClick(TDlgButton& button) {
    LastClicked = button.Kind;
    // The previous value is restored even after an exception, so nested clicks unwind properly and
    // ClickingCancel does not stay true.
    const int outer = clicking_;
    clicking_ = button.Kind;
    try {
        if (OnClick) OnClick(button, button.Kind);
    } catch (...) {
        clicking_ = outer;
        throw;
    }
    clicking_ = outer;
}
