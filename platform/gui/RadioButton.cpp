// A radio button of a group.

#include "platform/gui/RadioButton.h"

#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/gui/Menus.h"

// A list given by SetGroup is returned as it is, so it has to contain this button already. A
// button with neither list nor parent forms a group of one.
std::vector<TRadioButton*> TRadioButton::GroupMembers() const {
    if (group_ != nullptr) return *group_;
    std::vector<TRadioButton*> out;
    if (parent_ == nullptr) {
        out.push_back(const_cast<TRadioButton*>(this));
        return out;
    }
    // Buttons with a list of their own are left out, so a listed group and the unlisted one can
    // share a parent.
    for (TWinControl* c : parent_->TabList())
        if (auto* r = dynamic_cast<TRadioButton*>(c); r != nullptr && r->group_ == nullptr) out.push_back(r);
    return out;
}

void TRadioButton::Select() {
    // The others go off before this one goes on, so the group does not pass through a state with
    // two checked buttons.
    for (TRadioButton* other : GroupMembers())
        if (other != this) other->SetChecked(false);
    SetChecked(true);
}

void TRadioButton::CreateParams(TCreateParams& params) {
    TCheckBox::CreateParams(params);
    // A class of its own: the check box's is registered without double
    // clicks.
    params.ClassName = "TRadioButton";
    // Without this style the system sends the second press as a plain WM_LBUTTONDOWN, and WndProc
    // would not see WM_LBUTTONDBLCLK.
    params.ClassStyle |= CS_DBLCLKS;
}

void TRadioButton::WndProc(TMessage& message) {
    if (message.Msg == WM_LBUTTONDBLCLK && Enabled() && OnDblClick) {
        OnDblClick(*this);
        return;
    }
    TCheckBox::WndProc(message);
}

// Toggling a button that is already on leaves it on; it goes off only through another's Select.
void TRadioButton::Toggle() {
    if (Enabled()) Select();
}

bool TRadioButton::DialogChar(char key) {
    if (key == 0 || MenuAccessKey(Caption()) != key || !Enabled()) return false;
    SetFocus();
    Select();
    return true;
}

void TRadioButton::Paint(HDC dc) {
    RECT r = ClientRect();
    FillSysColor(dc, r, COLOR_BTNFACE);
    // In a client area 17 high, box is 13 and top is 2.
    const int box = std::min(13, static_cast<int>(r.bottom));
    const int top = (r.bottom - box) / 2;
    HPEN frame = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HBRUSH window = CreateSolidBrush(GetSysColor(Enabled() ? COLOR_WINDOW : COLOR_BTNFACE));
    HGDIOBJ oldPen = SelectObject(dc, frame);
    HGDIOBJ oldBrush = SelectObject(dc, window);
    Ellipse(dc, 0, top, box, top + box);
    if (Checked()) {
        HBRUSH mark = CreateSolidBrush(GetSysColor(Enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        SelectObject(dc, mark);
        SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, 4, top + 4, box - 3, top + box - 3);
        // Takes mark out of the DC, since a brush must not be deleted while selected.
        SelectObject(dc, window);
        DeleteObject(mark);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(frame);
    DeleteObject(window);
    PaintCaption(dc, box, GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}
