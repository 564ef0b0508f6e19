/*
 * Turns key messages into focus moves, page turns and button clicks on forms that have
 * DialogNavigation on. PreTranslateKey resends a queued key to its window as a CN_ message;
 * HandleDialogKey takes such a message and weighs the focus control's DialogCode before acting on
 * it. Tab steps and access keys both work on a flat list of the control tree, built depth first
 * from TabList without hidden or disabled branches, and search it from the focus with wraparound.
 * The lists are rebuilt for each key, so controls may appear, vanish or be disabled between keys.
 */
#include "platform/gui/DialogKeys.h"

#include <algorithm>
#include <cctype>

#include "platform/gui/Button.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Memo.h"
#include "platform/gui/Form.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/RadioButton.h"

namespace {

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// A parent goes in before its children. A hidden or disabled control drops its whole subtree,
// while one that merely isn't a tab stop is still descended into, so the children of a plain
// container stay reachable.
void CollectTabStops(TWinControl& parent, std::vector<TWinControl*>& out) {
    for (TWinControl* c : parent.TabList()) {
        if (!c->Visible() || !c->Enabled()) continue;
        if (c->TabStop) out.push_back(c);
        CollectTabStops(*c, out);
    }
}

// Keeps controls that are not tab stops as well, so page controls and access keys are found on
// those too.
void CollectAll(TWinControl& parent, std::vector<TWinControl*>& out) {
    for (TWinControl* c : parent.TabList()) {
        if (!c->Visible() || !c->Enabled()) continue;
        out.push_back(c);
        CollectAll(*c, out);
    }
}

// The tab stops as Tab walks them: of a radio group with a checked button
// only that one (or the focused member) stays.
std::vector<TWinControl*> WalkedStops(TWinControl& form, TWinControl* focus) {
    std::vector<TWinControl*> stops = TabStops(form);
    std::vector<TWinControl*> out;
    for (TWinControl* c : stops) {
        // The focused button is exempt from the reduction: Step needs it in the list as its
        // starting point and would otherwise begin again at one end.
        if (auto* radio = dynamic_cast<TRadioButton*>(c); radio != nullptr && c != focus) {
            const std::vector<TRadioButton*> group = radio->GroupMembers();
            // With the focus in this group its other members drop out, so Tab leaves the group
            // instead of walking through it.
            if (std::find(group.begin(), group.end(), focus) != group.end()) continue;
            const bool someChecked =
                std::any_of(group.begin(), group.end(), [](TRadioButton* r) { return r->Checked(); });
            if (someChecked && !radio->Checked()) continue;
            if (!someChecked) {
                // None checked: the group's first reachable button stands for it.
                const auto first = std::find_if(group.begin(), group.end(),
                                                [](TRadioButton* r) { return r->TabStop && CanFocusControl(*r); });
                if (first != group.end() && *first != radio) continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

TWinControl* Step(const std::vector<TWinControl*>& list, TWinControl* from, bool forward) {
    if (list.empty()) return nullptr;
    const auto it = std::find(list.begin(), list.end(), from);
    // A null or unlisted start enters the list at its near end: the front going forward, the back
    // going backward.
    if (it == list.end()) return forward ? list.front() : list.back();
    const std::size_t n = list.size();
    const std::size_t i = static_cast<std::size_t>(it - list.begin());
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with n = 3
    // and i = 0, a step back gives (0 + 3 - 1) % 3 = 2.
    return list[forward ? (i + 1) % n : (i + n - 1) % n];
}

}  // namespace

void FocusDialogControl(TWinControl& control, bool keepSelection) {
    control.SetFocus();
    auto* edit = dynamic_cast<TEdit*>(&control);
    if (edit == nullptr || dynamic_cast<TMemo*>(&control) != nullptr) return;
    // keepSelection only matters when something is selected; an edit with a bare caret is still
    // selected whole.
    if (!keepSelection || edit->SelLength() == 0) edit->SelectAll();
}

namespace {

bool MoveInRadioGroup(TRadioButton& radio, bool forward) {
    std::vector<TRadioButton*> group = radio.GroupMembers();
    // The current button stays in the list even if it can't take the focus itself, because Step
    // starts from it.
    group.erase(std::remove_if(group.begin(), group.end(),
                               [&](TRadioButton* r) { return r != &radio && !CanFocusControl(*r); }),
                group.end());
    std::vector<TWinControl*> list(group.begin(), group.end());
    auto* next = static_cast<TRadioButton*>(Step(list, &radio, forward));
    // No other button can be reached. The arrow still counts as taken, so it does not move the
    // focus out of the group.
    if (next == nullptr || next == &radio) return true;
    next->SetFocus();
    next->Select();
    return true;
}

// Climbing from the focus finds the innermost page control around it, the focus itself included.
// Only when there is none does the first visible, enabled one in tree order serve.
TPageControl* PageControlFor(TWinControl& form, TWinControl& focus) {
    for (TWinControl* c = &focus; c != nullptr; c = c->Parent())
        if (auto* pc = dynamic_cast<TPageControl*>(c)) return pc;
    std::vector<TWinControl*> all;
    CollectAll(form, all);
    for (TWinControl* c : all)
        if (auto* pc = dynamic_cast<TPageControl*>(c)) return pc;
    return nullptr;
}

bool Contains(const TWinControl& outer, const TWinControl* inner) {
    for (const TWinControl* c = inner; c != nullptr; c = c->Parent())
        if (c == &outer) return true;
    return false;
}

bool TurnPage(TWinControl& form, TWinControl& focus, bool forward) {
    TPageControl* pc = PageControlFor(form, focus);
    if (pc == nullptr || pc->PageCount() < 2) return false;
    TTabSheet* old = pc->ActivePage();
    // Must be worked out before SelectNextPage, while the page that holds the focus is still the
    // active one.
    const bool focusOnPage = old != nullptr && Contains(*old, &focus);
    pc->SelectNextPage(forward);
    // A focus on the old page moves to the new page's first tab stop, or to the page control if
    // that page has none. A focus elsewhere, such as on the page control itself, stays put.
    if (focusOnPage) {
        if (TTabSheet* now = pc->ActivePage())
            if (TWinControl* first = NextTabControl(*now, nullptr, true)) {
                FocusDialogControl(*first);
                return true;
            }
        pc->SetFocus();
    }
    return true;
}

// The access key goes to the first control after the focus (wrapping
// around) that takes it, so a repeated key walks controls that share it.
bool AccessKey(TWinControl& form, TWinControl& focus, char key) {
    std::vector<TWinControl*> all;
    CollectAll(form, all);
    if (all.empty()) return false;
    std::size_t start = 0;
    // Parents precede their children, so the last match is the innermost control holding the
    // focus, and the search starts just after it. For panel, edit, button with the focus in edit,
    // panel and edit match, start ends at 2, and the order tried is button, panel, edit.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (Contains(*all[i], &focus)) start = i + 1;
    for (std::size_t k = 0; k < all.size(); ++k) {
        TWinControl* c = all[(start + k) % all.size()];
        if (c->DialogChar(key)) return true;
    }
    return false;
}

char AccessKeyOfVirtualKey(WPARAM vk) {
    // The virtual key codes of letters and digits equal their upper-case ASCII codes; 0 stands for
    // a key that can't be an access key.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<char>(vk);
    return 0;
}

}  // namespace

bool PreTranslateKey(const MSG& msg) {
    // While a window has the mouse captured, keys skip this step and take the loop's ordinary
    // path.
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || msg.hwnd == 0 || GetCapture() != 0) return false;
    return SendMessage(msg.hwnd, CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

bool CanFocusControl(const TWinControl& control) {
    for (const TWinControl* c = &control; c != nullptr; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

std::vector<TWinControl*> TabStops(TWinControl& root) {
    std::vector<TWinControl*> out;
    CollectTabStops(root, out);
    return out;
}

TWinControl* NextTabControl(TWinControl& form, TWinControl* from, bool forward) {
    // The start is also passed as the focus, so the radio group reduction can't remove it from the
    // list.
    return Step(WalkedStops(form, from), from, forward);
}

bool HandleDialogKey(TWinControl& focus, UINT message, WPARAM key) {
    TForm* form = TButton::ParentForm(focus);
    if (form == nullptr || !form->DialogNavigation) return false;
    // Alt uncovers the access keys of the dialog's captions.
    if (message == CN_SYSKEYDOWN && (key & 0xFF) == VK_MENU) form->ShowAccessKeys();
    const UINT code = focus.DialogCode();
    const bool ctrl = KeyDown(VK_CONTROL);
    const bool alt = KeyDown(VK_MENU);
    if (message == CN_SYSKEYDOWN) {
        const char c = AccessKeyOfVirtualKey(key);
        // Alt pressed by itself maps to 0 and is not taken. Ctrl rules the key out because AltGr,
        // which types characters, reports itself as Ctrl+Alt.
        return c != 0 && !ctrl && AccessKey(*form, focus, c);
    }
    if (message == CN_CHAR) {
        // An edit asks for DLGC_WANTCHARS, so letters typed there stay text and only Alt reaches
        // the access keys.
        if ((code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) != 0 || ctrl || alt) return false;
        // The character functions of the C library are undefined for negative values, hence the
        // unsigned type.
        const unsigned char ch = static_cast<unsigned char>(key & 0xFF);
        if (!std::isalnum(ch)) return false;
        return AccessKey(*form, focus, static_cast<char>(std::toupper(ch)));
    }
    const int vk = static_cast<int>(key);
    switch (vk) {
        case VK_TAB: {
            // Tested before DLGC_WANTTAB, so pages can be turned even from a control that keeps
            // Tab for itself.
            if (ctrl) {
                form->ShowFocusCues();
                return TurnPage(*form, focus, !KeyDown(VK_SHIFT));
            }
            if ((code & DLGC_WANTTAB) != 0 || alt) return false;
            form->ShowFocusCues();
            if (TWinControl* next = NextTabControl(*form, &focus, !KeyDown(VK_SHIFT))) FocusDialogControl(*next);
            return true;
        }
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            if ((code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) != 0 || ctrl || alt) return false;
            const bool forward = vk == VK_RIGHT || vk == VK_DOWN;
            if (dynamic_cast<TRadioButton*>(&focus) != nullptr || (code & DLGC_BUTTON) != 0) form->ShowFocusCues();
            // Radio buttons come before the general button case, which would carry the arrow out
            // of the group.
            if (auto* radio = dynamic_cast<TRadioButton*>(&focus)) return MoveInRadioGroup(*radio, forward);
            if ((code & DLGC_BUTTON) == 0) return false;
            if (TWinControl* next = NextTabControl(*form, &focus, forward)) next->SetFocus();
            return true;
        }
        case VK_RETURN:
            if ((code & DLGC_WANTALLKEYS) != 0) return false;
            // A focused push button is the one Enter presses.
            if (auto* button = dynamic_cast<TButton*>(&focus)) {
                button->Click();
                return true;
            }
            return TButton::DialogKey(focus, VK_RETURN);
        case VK_ESCAPE:
            if ((code & DLGC_WANTALLKEYS) != 0) return false;
            return TButton::DialogKey(focus, VK_ESCAPE);
        default: return false;
    }
}
