/*
 * Runs a menu bar and its drop-down lists as one small state machine. All input arrives at the
 * bar, which holds the mouse capture and the focus while a menu is open; the lists only measure,
 * hit-test and paint themselves. openIndex_ names the open top-level item, hotIndex_ the caption
 * lit without an open menu, and open_ the chain of lists from the outermost in. Mouse and keys
 * both lead to OpenMenu, OpenSubmenu or Choose, and losing the capture also ends the open state.
 * Commands run only after the menus have closed.
 */
#include "commands/MenuBar.h"

#include <algorithm>
#include <cctype>

#include "commands/CommandManager.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/text/CodePage.h"

namespace {

// All sizes are pixels. CaptionPadding applies left and right of a bar caption, the two PaddingY
// values above and below the text.
constexpr int CaptionPadding = 7;
constexpr int BarPaddingY = 3;
constexpr int ItemPaddingY = 3;
constexpr int CheckColumn = 20;
constexpr int KeyGap = 24;
constexpr int ArrowColumn = 16;
constexpr int SeparatorHeight = 7;

// What a caption shows: without the access-key marks ("&&" is one "&"),
// split at the tab into the text and the key; the access key's character
// in the text, -1 for none.
struct TShownCaption {
    WideString Text;
    WideString Key;
    // Counted in UTF-16 units of Text, not in bytes of the UTF-8 caption.
    int AccessKey = -1;
};

// Works on the UTF-8 bytes and converts at the end. "Save && E&xit" gives the text "Save & Exit"
// with access key 8; "&Open\tCtrl+O" gives "Open", the key "Ctrl+O" and access key 0. After the
// first tab an ampersand or a further tab is kept as it stands.
TShownCaption ShownCaption(const AnsiString& caption) {
    AnsiString text;
    AnsiString key;
    std::size_t accessAt = AnsiString::npos;
    bool inKey = false;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '\t' && !inKey) {
            inKey = true;
            continue;
        }
        if (c == '&' && !inKey) {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                // Skips the first of the two, so the second falls through to push_back as a plain
                // character.
                ++i;
            } else {
                // Only the first mark counts; later single marks are dropped from the text, as is
                // one at the very end of the caption.
                if (accessAt == AnsiString::npos && i + 1 < caption.size()) accessAt = text.size();
                continue;
            }
        }
        (inKey ? key : text).push_back(c);
    }
    TShownCaption shown{qrv::ToWide(text, CP_UTF8), qrv::ToWide(key, CP_UTF8)};
    // A mark right before the tab has an offset equal to the text's length and marks nothing.
    // Otherwise the prefix is converted to count its UTF-16 units: two bytes of "é" before the
    // mark become index 1.
    if (accessAt != AnsiString::npos && accessAt < text.size())
        shown.AccessKey = static_cast<int>(qrv::ToWide(text.substr(0, accessAt), CP_UTF8).size());
    return shown;
}

int FontHeight(HDC dc) {
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    return tm.tmHeight;
}

// FillRect leaves out the right and bottom edges, so a rectangle from line to line + 1 paints
// exactly one pixel row. The underline, the separators and the bar's lower edge rely on this.
void Fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, r, brush);
    DeleteObject(brush);
}

void DrawText(HDC dc, int x, int y, const WideString& text) {
    ExtTextOutW(dc, x, y, 0, nullptr, text.data(), static_cast<int>(text.size()), nullptr);
}

// A caption's text; with the keyboard cues on, its access key underlined
// in the text's colour.
void DrawCaption(HDC dc, int x, int y, const TShownCaption& shown, bool cues, COLORREF color) {
    DrawText(dc, x, y, shown.Text);
    if (!cues || shown.AccessKey < 0 || shown.AccessKey >= static_cast<int>(shown.Text.size())) return;
    const auto at = static_cast<std::size_t>(shown.AccessKey);
    // The start is measured from the whole prefix, so the underline follows the widths of the
    // characters actually drawn before it.
    const int left = x + TextWidthW(dc, shown.Text.substr(0, at));
    const int right = left + TextWidthW(dc, shown.Text.substr(at, 1));
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    const int line = y + tm.tmAscent + 1;
    Fill(dc, RECT{left, line, right, line + 1}, color);
}

// A small tick for checked items, in the text colour.
void DrawCheck(HDC dc, int x, int y, COLORREF color) {
    HPEN pen = CreatePen(0, 2, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x, y + 4, nullptr);
    LineTo(dc, x + 3, y + 7);
    LineTo(dc, x + 9, y);
    // The old pen goes back first, because GDI does not delete a pen properly while it is selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A filled triangle pointing right, 4 pixels wide and 8 high, with (x, y) as its upper left
// corner.
void DrawArrow(HDC dc, int x, int y, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HPEN pen = CreatePen(0, 1, color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const POINT points[] = {{x, y}, {x + 4, y + 4}, {x, y + 8}};
    Polygon(dc, points, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

RECT ScreenRectOf(HWND wnd, RECT r) {
    POINT a{r.left, r.top};
    POINT b{r.right, r.bottom};
    ::ClientToScreen(wnd, a);
    ::ClientToScreen(wnd, b);
    return RECT{a.x, a.y, b.x, b.y};
}

// The right and bottom edges are outside, so a point on the border of two neighbouring captions or
// items belongs to just one of them.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

TMenuBar::TMenuBar(TMainMenu& menu) : menu_(menu) {}

TMenuBar::~TMenuBar() {
    // Destroys the lists while the bar is still whole, as each list holds a reference to it.
    open_.clear();
}

void TMenuBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TMenuBar";
}

// Measures with a memory device context, so the bar needs no window yet. A font 16 pixels high
// gives 16 + 2 * 3 = 22.
int TMenuBar::BarHeight() {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    const int height = FontHeight(dc) + 2 * BarPaddingY;
    DeleteDC(dc);
    return height;
}

// Adds up the widths of the visible captions from the left: texts of 20 and 30 pixels give 0 to 34
// and 34 to 78. For a hidden item the result is the last visible caption before it, so CaptionAt
// and Paint test Visible first.
RECT TMenuBar::CaptionRect(Integer index) {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    const TMenuItem& top = menu_.Items();
    int x = 0;
    RECT r{};
    for (Integer i = 0; i < top.Count() && i <= index; ++i) {
        if (!top.Item(i)->Visible) continue;
        const int width = TextWidthW(dc, ShownCaption(top.Item(i)->Caption).Text) + 2 * CaptionPadding;
        r = RECT{x, 0, x + width, ClientRect().bottom};
        x += width;
    }
    DeleteDC(dc);
    return r;
}

Integer TMenuBar::CaptionAt(POINT client) {
    const TMenuItem& top = menu_.Items();
    for (Integer i = 0; i < top.Count(); ++i) {
        if (top.Item(i)->Visible && Contains(CaptionRect(i), client)) return i;
    }
    return -1;
}

void TMenuBar::Paint() {
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without the pair with EndPaint, Windows would
    // go on sending WM_PAINT.
    HDC dc = BeginPaint(Handle(), ps);
    const RECT r = ClientRect();
    Fill(dc, r, GetSysColor(COLOR_BTNFACE));
    Fill(dc, RECT{0, r.bottom - 1, r.right, r.bottom}, GetSysColor(COLOR_BTNSHADOW));
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    const TMenuItem& top = menu_.Items();
    for (Integer i = 0; i < top.Count(); ++i) {
        if (!top.Item(i)->Visible) continue;
        const RECT c = CaptionRect(i);
        const bool open = i == openIndex_ || i == hotIndex_;
        // Stops one pixel above the bottom so that the shadow line drawn before stays visible.
        if (open) Fill(dc, RECT{c.left, c.top, c.right, c.bottom - 1}, GetSysColor(COLOR_HIGHLIGHT));
        const COLORREF color = GetSysColor(open ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        SetTextColor(dc, color);
        DrawCaption(dc, c.left + CaptionPadding, BarPaddingY, ShownCaption(top.Item(i)->Caption), keyboardCues_, color);
    }
    EndPaint(Handle(), ps);
}

void TMenuBar::OpenMenu(Integer index) {
    // Lists of the previous menu go first, whether another menu opens or all of them close.
    open_.clear();
    const TMenuItem& top = menu_.Items();
    if (index < 0 || index >= top.Count() || top.Item(index)->Count() == 0) {
        // The keyboard goes back to where it was before the menus.
        const HWND previous = savedFocus_;
        savedFocus_ = 0;
        // ReleaseCapture sends WM_CAPTURECHANGED to the bar at once, while openIndex_ is still
        // set, and that handler zeroes savedFocus_. This is why the window was copied to a local
        // before this point.
        if (openIndex_ >= 0 && HandleAllocated()) ReleaseCapture();
        openIndex_ = -1;
        hotIndex_ = -1;
        keyboardCues_ = false;
        // The focus is handed back only if the bar still has it and the window still exists; a
        // focus that has moved elsewhere meanwhile is left alone.
        if (previous != 0 && IsWindow(previous) && GetFocus() == Handle()) ::SetFocus(previous);
        Invalidate();
        return;
    }
    // Must come before OpenSubmenu: a list picks its visible items and measures their captions
    // once, in its constructor.
    GetCommandManager().UpdateMenu(menu_, true);
    TakeFocus();
    hotIndex_ = -1;
    openIndex_ = index;
    const RECT caption = CaptionRect(index);
    OpenSubmenu(0, *top.Item(index), ScreenRectOf(Handle(), RECT{caption.left, 0, caption.right, caption.bottom}));
    SetCapture(Handle());
    Invalidate();
}

void TMenuBar::CloseMenus() {
    OpenMenu(-1);
}

// Does nothing when the bar already has the focus. Switching from menu to menu therefore keeps the
// window saved at the first one instead of overwriting it with the bar itself.
void TMenuBar::TakeFocus() {
    if (!HandleAllocated() || GetFocus() == Handle()) return;
    savedFocus_ = GetFocus();
    ::SetFocus(Handle());
}

Integer TMenuBar::NextCaption(Integer index, int step) const {
    const TMenuItem& top = menu_.Items();
    const Integer count = top.Count();
    for (Integer n = 1; n <= count; ++n) {
        // The second modulo brings negative values into range: with 5 items, going back from 0
        // gives -1, then 4. Starting at -1 with step 1 tries item 0 first. If no item qualifies,
        // the index comes back unchanged.
        const Integer i = ((index + step * n) % count + count) % count;
        if (top.Item(i)->Visible && top.Item(i)->Count() > 0) return i;
    }
    return index;
}

void TMenuBar::OpenByKeyboard(Integer index) {
    OpenMenu(index);
    // The chain is empty when OpenMenu closed the menus instead, as for an item without a submenu.
    if (!open_.empty()) open_.back()->HighlightStep(1);
}

void TMenuBar::KeyMenu(char accessKey) {
    if (accessKey == 0) {
        if (openIndex_ >= 0 || hotIndex_ >= 0) {
            CloseMenus();
            return;
        }
        const Integer first = NextCaption(-1, 1);
        // NextCaption hands back the -1 it was given when no caption has a submenu, and then the
        // focus must not move.
        if (first < 0 || first >= menu_.Items().Count()) return;
        TakeFocus();
        hotIndex_ = first;
        keyboardCues_ = true;
        Invalidate();
        return;
    }
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(accessKey)));
    const TMenuItem& top = menu_.Items();
    for (Integer i = 0; i < top.Count(); ++i) {
        if (top.Item(i)->Visible && top.Item(i)->Count() > 0 && MenuAccessKey(top.Item(i)->Caption) == key) {
            keyboardCues_ = true;
            OpenByKeyboard(i);
            return;
        }
    }
}

void TMenuBar::ChooseHighlighted(std::size_t depth) {
    TMenuDropDown& list = *open_[depth];
    if (list.Highlighted() < 0) return;
    TMenuItem& item = *list.Items()[std::size_t(list.Highlighted())];
    const RECT itemRect = ScreenRectOf(list.Handle(), list.ItemRect(std::size_t(list.Highlighted())));
    // Choose may add a list for a submenu, or close them all for a command and so destroy the list
    // referred to above. Only the sizes are compared afterwards: going from 1 to 2 means a submenu
    // opened, and its first selectable item is highlighted.
    const std::size_t before = open_.size();
    Choose(item, depth, itemRect);
    if (open_.size() > before) open_.back()->HighlightStep(1);
}

bool TMenuBar::KeyDown(WPARAM key) {
    // False lets WndProc pass the key on. Once the menus are in use every key returns true, so
    // unknown keys are swallowed.
    if (openIndex_ < 0 && hotIndex_ < 0) return false;
    if (open_.empty()) {
        // Only the bar is highlighted.
        switch (key) {
            case VK_LEFT: hotIndex_ = NextCaption(hotIndex_, -1); Invalidate(); return true;
            case VK_RIGHT: hotIndex_ = NextCaption(hotIndex_, 1); Invalidate(); return true;
            case VK_DOWN:
            case VK_UP:
            case VK_RETURN: OpenByKeyboard(hotIndex_); return true;
            case VK_ESCAPE:
            case VK_MENU:
            // VK_F1 + 9 is F10, as the function key codes are consecutive.
            case VK_F1 + 9: CloseMenus(); return true;
            default: return true;
        }
    }
    const std::size_t depth = open_.size() - 1;
    TMenuDropDown& list = *open_[depth];
    switch (key) {
        case VK_DOWN: list.HighlightStep(1); return true;
        case VK_UP: list.HighlightStep(-1); return true;
        case VK_RIGHT: {
            const Integer lit = list.Highlighted();
            // Right enters an enabled submenu; on anything else, or with no highlight, it moves to
            // the next top-level menu.
            if (lit >= 0 && list.Items()[std::size_t(lit)]->Count() > 0 && list.Items()[std::size_t(lit)]->Enabled) {
                ChooseHighlighted(depth);
            } else {
                OpenByKeyboard(NextCaption(openIndex_, 1));
            }
            return true;
        }
        case VK_LEFT:
            // Dropping the inner list leaves the outer one with its highlight still on the parent
            // item.
            if (depth > 0) open_.pop_back();
            else OpenByKeyboard(NextCaption(openIndex_, -1));
            return true;
        case VK_RETURN: ChooseHighlighted(depth); return true;
        case VK_ESCAPE:
            if (depth > 0) open_.pop_back();
            else CloseMenus();
            return true;
        case VK_MENU:
        case VK_F1 + 9: CloseMenus(); return true;
        default: return true;
    }
}

bool TMenuBar::CharTyped(char c) {
    if (openIndex_ < 0 && hotIndex_ < 0) return false;
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (open_.empty()) {
        KeyMenu(key);
        return true;
    }
    // The items of the innermost list with that access key: one is chosen,
    // several take the highlight in turn.
    TMenuDropDown& list = *open_.back();
    std::vector<Integer> matches;
    for (std::size_t i = 0; i < list.Items().size(); ++i) {
        const TMenuItem& item = *list.Items()[i];
        if (!item.IsLine() && item.Enabled && MenuAccessKey(item.Caption) == key) matches.push_back(Integer(i));
    }
    if (matches.empty()) return true;
    if (matches.size() == 1) {
        list.Highlight(matches[0]);
        ChooseHighlighted(open_.size() - 1);
        return true;
    }
    // The matches are in ascending order, so this finds the first one below the highlight. With
    // matches 1, 4 and 6, a highlight at 4 moves to 6, and one at 6 wraps to 1.
    const auto next = std::upper_bound(matches.begin(), matches.end(), list.Highlighted());
    list.Highlight(next == matches.end() ? matches[0] : *next);
    return true;
}

// Opens the item's submenu at the depth (dropping deeper lists): below the
// bar's caption for depth 0, beside the item otherwise.
void TMenuBar::OpenSubmenu(std::size_t depth, TMenuItem& item, const RECT& itemScreenRect) {
    // The minimum keeps resize from growing the chain, which would fill it with null pointers.
    // Depth 1 keeps just the outermost list.
    open_.resize(std::min(open_.size(), depth));
    TWinControl* parent = Parent();
    if (!parent) return;
    auto list = std::make_unique<TMenuDropDown>(*this, item);
    // The parent must be set before PlaceAt, which fits the list into the parent's client area;
    // showing comes last, so the list appears in its final place.
    list->SetParent(parent);
    POINT at = depth == 0 ? POINT{itemScreenRect.left, itemScreenRect.bottom}
                          : POINT{itemScreenRect.right, itemScreenRect.top};
    at = parent->ScreenToClient(at);
    list->PlaceAt(at);
    list->SetVisible(true);
    open_.push_back(std::move(list));
}

void TMenuBar::Choose(TMenuItem& item, std::size_t depth, const RECT& itemScreenRect) {
    if (!item.Enabled || item.IsLine()) return;
    if (item.Count() > 0) {
        OpenSubmenu(depth + 1, item, itemScreenRect);
        return;
    }
    // Closing first releases the capture and restores the focus before the command runs. The item
    // belongs to the menu, not to the list, so the reference outlives the lists.
    CloseMenus();
    item.Click();
}

void TMenuBar::MouseMessage(UINT msg, POINT client) {
    // With the capture the point is relative to the bar even when the mouse is over a list, so it
    // goes through screen coordinates into each list's own.
    const POINT screen = ClientToScreen(client);
    if (openIndex_ < 0) {
        if (msg == WM_LBUTTONDOWN) OpenMenu(CaptionAt(client));
        return;
    }
    // Goes from the innermost list outwards, because a list shifted to fit the parent can cover an
    // outer one.
    for (std::size_t d = open_.size(); d-- > 0;) {
        TMenuDropDown& list = *open_[d];
        const POINT local = list.ScreenToClient(screen);
        if (!Contains(list.ClientRect(), local)) continue;
        const Integer index = list.ItemAt(local);
        const RECT itemRect = index >= 0 ? ScreenRectOf(list.Handle(), list.ItemRect(std::size_t(index))) : RECT{};
        // Acts only when the item under the mouse changes, so returning to the parent item of an
        // open submenu leaves that submenu open.
        if (msg == WM_MOUSEMOVE && index != list.Highlighted()) {
            list.Highlight(index);
            open_.resize(d + 1);
            if (index >= 0 && list.Items()[std::size_t(index)]->Count() > 0 && list.Items()[std::size_t(index)]->Enabled)
                OpenSubmenu(d + 1, *list.Items()[std::size_t(index)], itemRect);
        } else if (msg == WM_LBUTTONUP && index >= 0) {
            Choose(*list.Items()[std::size_t(index)], d, itemRect);
        }
        // A point inside a list ends the search even over a separator, so nothing beneath the list
        // reacts.
        return;
    }
    const Integer caption = CaptionAt(client);
    if (msg == WM_MOUSEMOVE && caption >= 0 && caption != openIndex_) OpenMenu(caption);
    else if (msg == WM_LBUTTONDOWN) {
        // A press on the open caption closes its menu. A button release outside the lists does
        // nothing, so the click that opened a menu leaves it open.
        if (caption == openIndex_) CloseMenus();
        else if (caption >= 0) OpenMenu(caption);
        else CloseMenus();
    }
}

void TMenuBar::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            Paint();
            message.Result = 0;
            return;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            // The macros keep the sign: with the mouse captured, coordinates left of or above the
            // bar are negative.
            MouseMessage(message.Msg, POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
            message.Result = 0;
            return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (KeyDown(message.WParam & 0xFF)) {
                message.Result = 0;
                return;
            }
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            if (CharTyped(static_cast<char>(message.WParam & 0xFF))) {
                message.Result = 0;
                return;
            }
            break;
        case WM_KILLFOCUS:
            // The bar in keyboard use without an open menu lets go with the focus.
            if (hotIndex_ >= 0) {
                hotIndex_ = -1;
                // The focus has already gone to another window, so a later close must not pull it
                // back to the old one.
                savedFocus_ = 0;
                Invalidate();
            }
            break;
        case WM_CAPTURECHANGED:
            // The capture merely passing to the bar again, as when OpenMenu switches menus, is
            // ignored. Otherwise the menu ends without returning the focus.
            if (openIndex_ >= 0 && static_cast<HWND>(message.LParam) != Handle()) {
                open_.clear();
                openIndex_ = -1;
                savedFocus_ = 0;
                Invalidate();
            }
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}

TMenuDropDown::TMenuDropDown(TMenuBar& bar, TMenuItem& level)
    : bar_(bar), level_(level) {
    for (Integer i = 0; i < level.Count(); ++i) {
        // Indexes into items_ count visible items only: with the second of three hidden, the third
        // has index 1 here and 2 in the level. The pointers are not owned.
        if (level.Item(i)->Visible) items_.push_back(level.Item(i));
    }
    Measure();
}

// Fills tops_ with the upper edge of each item and derives the sizes. For a 16 pixel font, an
// item, a separator and an item give 2, 24, 31 and a closing 53, and a height of 55. Texts up to
// 60 and keys up to 40 wide put the key column at 104 and make the width 162.
void TMenuDropDown::Measure() {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    const int line = FontHeight(dc) + 2 * ItemPaddingY;
    int textWidth = 0;
    int keyWidth = 0;
    int y = 2;
    tops_.clear();
    for (const TMenuItem* item : items_) {
        tops_.push_back(y);
        y += item->IsLine() ? SeparatorHeight : line;
        const TShownCaption shown = ShownCaption(item->Caption);
        textWidth = std::max(textWidth, TextWidthW(dc, shown.Text));
        keyWidth = std::max(keyWidth, TextWidthW(dc, shown.Key));
    }
    // The extra entry is the bottom of the last item, so ItemRect can read index + 1 for each
    // valid index.
    tops_.push_back(y);
    DeleteDC(dc);
    keyColumn_ = CheckColumn + textWidth + KeyGap;
    width_ = keyColumn_ + keyWidth + ArrowColumn + 2;
    height_ = y + 2;
}

RECT TMenuDropDown::ItemRect(std::size_t index) const {
    return RECT{1, tops_[index], width_ - 1, tops_[index + 1]};
}

Integer TMenuDropDown::ItemAt(POINT client) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (Contains(ItemRect(i), client)) return items_[i]->IsLine() ? -1 : Integer(i);
    }
    return -1;
}

void TMenuDropDown::PlaceAt(POINT parentPoint) {
    const RECT area = Parent() ? Parent()->ClientRect() : RECT{0, 0, width_, height_};
    // The maximum is applied last, so a list wider than the parent starts at 0 and is cut off at
    // the right. In an area 800 wide, a list of 162 asked for at 700 lands at 638.
    const int x = std::max<int>(0, std::min<int>(parentPoint.x, area.right - width_));
    const int y = std::max<int>(0, std::min<int>(parentPoint.y, area.bottom - height_));
    SetBounds(x, y, width_, height_);
}

void TMenuDropDown::Highlight(Integer index) {
    // Avoids a repaint when the highlight does not change.
    if (index == highlighted_) return;
    highlighted_ = index;
    Invalidate();
}

void TMenuDropDown::HighlightStep(int step) {
    const Integer count = Integer(items_.size());
    // Without a highlight, a step back starts from count, so it reaches the last item; starting
    // from -1 it would land on the one before. If all items are separators the loop ends and the
    // highlight stays.
    Integer at = highlighted_ < 0 && step < 0 ? count : highlighted_;
    for (Integer n = 0; n < count; ++n) {
        at = ((at + step) % count + count) % count;
        if (!items_[std::size_t(at)]->IsLine()) {
            Highlight(at);
            return;
        }
    }
}

void TMenuDropDown::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), ps);
    const RECT r = ClientRect();
    Fill(dc, r, GetSysColor(COLOR_MENU));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, r, frame);
    DeleteObject(frame);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const TMenuItem& item = *items_[i];
        const RECT ir = ItemRect(i);
        if (item.IsLine()) {
            const int mid = (ir.top + ir.bottom) / 2;
            Fill(dc, RECT{ir.left + 4, mid, ir.right - 4, mid + 1}, GetSysColor(COLOR_BTNSHADOW));
            continue;
        }
        // The arrow keys can stop on a disabled item; it is not painted as lit, and Choose refuses
        // it.
        const bool lit = Integer(i) == highlighted_ && item.Enabled;
        if (lit) Fill(dc, ir, GetSysColor(COLOR_HIGHLIGHT));
        const COLORREF color = !item.Enabled ? GetSysColor(COLOR_GRAYTEXT)
                               : lit         ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                             : GetSysColor(COLOR_MENUTEXT);
        SetTextColor(dc, color);
        const TShownCaption shown = ShownCaption(item.Caption);
        DrawCaption(dc, ir.left + CheckColumn, ir.top + ItemPaddingY, shown, bar_.ShowsAccessKeys(), color);
        if (!shown.Key.empty()) DrawText(dc, ir.left + keyColumn_, ir.top + ItemPaddingY, shown.Key);
        if (item.Checked) DrawCheck(dc, ir.left + 5, ir.top + ItemPaddingY + 2, color);
        if (item.Count() > 0) DrawArrow(dc, ir.right - ArrowColumn + 4, ir.top + ItemPaddingY + 1, color);
    }
    EndPaint(Handle(), ps);
}

// Handles only painting, since the bar has the capture and the focus while a list is open.
void TMenuDropDown::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        Paint();
        message.Result = 0;
        return;
    }
    TWinControl::WndProc(message);
}
