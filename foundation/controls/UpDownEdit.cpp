/*
 * Joins a number edit to a separate button control, which gets the edit's parent, place and state
 * in Loaded and follows later changes of enabled and visible. Button clicks and the stepping keys
 * all end in StepValue.
 */
#include "foundation/controls/UpDownEdit.h"

#include <algorithm>
#include <cstdlib>

TUpDownEdit::TUpDownEdit() : upDown_(std::make_unique<TUpDown>()) {
    upDown_->OnClick = [this](TUpDown& sender, TUDBtnType button) { UpDownClick(sender, button); };
}

TUpDownEdit::~TUpDownEdit() = default;

void TUpDownEdit::Loaded() {
    TValidationEdit::Loaded();
    AttachUpDown();
}

void TUpDownEdit::AttachUpDown() {
    upDown_->SetParent(Parent());
    upDown_->SetBounds(Left() + Width() + 1, Top(), upDown_->Width(), Height());
    upDown_->SetEnabled(Enabled());
    upDown_->SetVisible(Visible());
}

void TUpDownEdit::SetEnabled(bool enabled) {
    TValidationEdit::SetEnabled(enabled);
    upDown_->SetEnabled(enabled);
}

void TUpDownEdit::SetVisible(bool visible) {
    TValidationEdit::SetVisible(visible);
    upDown_->SetVisible(visible);
}

void TUpDownEdit::StepValue(Integer step) {
    // A step of 0 has no grid to fall back to; it changes nothing.
    if (step == 0) return;
    const Int64 v = Value();
    // The remainder keeps the sign of the value, so the fall-back goes toward zero: -37 with step
    // 10 gives -37 + 7 + 10 = -20. 64 bits keep the sum from overflowing before it is clamped.
    Int64 next = v - v % std::llabs(static_cast<Int64>(step)) + step;
    next = std::min<Int64>(next, Max);
    next = std::max<Int64>(next, Min);
    const bool plus = !Text().empty() && Text()[0] == '+';
    // With notify_ off, the text changes below are not read back as typed input. SetValue can drop
    // a typed plus sign, which is then put back.
    notify_ = false;
    SetValue(static_cast<Integer>(next));
    if (plus && (Text().empty() || Text()[0] != '+')) SetText("+" + Text());
    notify_ = true;
    if (OnStep) OnStep(*this);
}

void TUpDownEdit::UpDownClick(TUpDown&, TUDBtnType button) {
    StepValue(button == TUDBtnType::btNext ? Increment : -Increment);
}

void TUpDownEdit::WndProc(TMessage& message) {
    if (message.Msg == WM_KEYDOWN) {
        // One shown unit is 10 to the number of decimals, so 100 with two decimals, capped at the
        // largest Integer.
        Int64 unit = 1;
        for (Integer i = 0; i < NrOfDigitsAfterSeparator() && unit <= 0x7FFFFFFF; ++i) unit *= 10;
        const Integer page = static_cast<Integer>(std::min<Int64>(unit, 0x7FFFFFFF));
        switch (static_cast<int>(message.WParam)) {
            case VK_UP: StepValue(Increment); return;
            case VK_DOWN: StepValue(-Increment); return;
            case VK_PRIOR: StepValue(page); return;
            case VK_NEXT: StepValue(-page); return;
            default: break;
        }
    }
    TValidationEdit::WndProc(message);
}
