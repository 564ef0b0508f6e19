// The data-controls-data loop of the dialogs.

#include "foundation/forms/DlgFormManager.h"

#include <algorithm>
#include <iterator>

#include "foundation/controls/ValidationEdit.h"

void TDlgFormManager::RegisterEdit(TValidationEdit& edit) {
    if (std::find(edits_.begin(), edits_.end(), &edit) == edits_.end()) edits_.push_back(&edit);
}

bool TDlgFormManager::IsHeld(const TControl& control) const {
    return std::find(held_.begin(), held_.end(), &control) != held_.end();
}

void TDlgFormManager::ControlChanged(TControl& sender) {
    if (!Active) return;
    // Both events are set before the first change (a dialog without them
    // would have nothing to keep in step).
    if (!OnGetDataFromControls || !OnSetDataToControls) return;
    // The hold of the sender ends, and the changing control is put back,
    // even when a handler throws.
    struct TChangeScope {
        TDlgFormManager& m;
        TControl& sender;
        TControl* previous;
        ~TChangeScope() {
            const auto it = std::find(m.held_.rbegin(), m.held_.rend(), &sender);
            if (it != m.held_.rend()) m.held_.erase(std::next(it).base());
            m.changing_ = previous;
        }
    } scope{*this, sender, changing_};
    changing_ = &sender;
    OnGetDataFromControls(&sender);
    held_.push_back(&sender);
    OnSetDataToControls(*this);
}

void TDlgFormManager::HoldInvalidEdits() {
    held_.clear();
    if (RewriteAll) return;
    for (TValidationEdit* e : edits_)
        if (e->Visible() && e->Enabled() && !e->WideText().empty() && !e->IsValueValid()) held_.push_back(e);
}

void TDlgFormManager::ReleaseHeldEdit(TValidationEdit& edit) {
    held_.erase(std::remove(held_.begin(), held_.end(), &edit), held_.end());
}

bool TDlgFormManager::CanUpdateEdit(const TValidationEdit& edit) const { return !IsHeld(edit); }

bool TDlgFormManager::HasEditValue(const TValidationEdit& edit) const {
    return !IsHeld(edit) && !edit.WideText().empty();
}

bool TDlgFormManager::ValidateEdits() {
    for (TValidationEdit* e : edits_)
        if (!e->WideText().empty() && !e->IsValueValid()) {
            e->ReportInvalidValue();
            return false;
        }
    return true;
}
