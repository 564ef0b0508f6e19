/*
 * Owns popups in one list and destroys them through a posted message, so a form is not freed
 * inside the handler that asked for its release.
 */
#include "foundation/forms/PopupStayOnTopForm.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<std::unique_ptr<TPopupStayOnTopForm>>& Kept() {
    static std::vector<std::unique_ptr<TPopupStayOnTopForm>> kept;
    return kept;
}

}  // namespace

void TPopupStayOnTopForm::Keep(std::unique_ptr<TPopupStayOnTopForm> form) { Kept().push_back(std::move(form)); }

// Compares addresses only, so a pointer to a popup already freed may be passed.
bool TPopupStayOnTopForm::Alive(const TPopupStayOnTopForm* form) {
    const auto& kept = Kept();
    return std::any_of(kept.begin(), kept.end(), [&](const auto& p) { return p.get() == form; });
}

void TPopupStayOnTopForm::Release() {
    if (released_) return;
    // Set before Hide, because hiding an active window deactivates it and the WM_ACTIVATE handling
    // calls Release again.
    released_ = true;
    Hide();
    PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TPopupStayOnTopForm::WndProc(TMessage& message) {
    if (message.Msg == CM_RELEASE) {
        // The window layer holds its own copy of the procedure while it
        // runs, so the form may go here; nothing of it is touched after.
        auto& kept = Kept();
        auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& p) { return p.get() == this; });
        if (it != kept.end()) {
            // Taken out of the list first, so the destructor runs when the list no longer holds
            // the form.
            std::unique_ptr<TPopupStayOnTopForm> dying = std::move(*it);
            kept.erase(it);
        }
        return;
    }
    if (message.Msg == WM_CANCELMODE) {
        TShadowedForm::WndProc(message);
        Release();
        return;
    }
    if (message.Msg == WM_ACTIVATE && (message.WParam & 0xFFFF) == 0) Release();
    TShadowedForm::WndProc(message);
}
