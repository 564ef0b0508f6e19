/*
 * Runs a popup menu as a modal loop. TrackPopupMenu makes a tracker, which keeps one popup window
 * per open level and looks at each message before it is dispatched. A popup lays out its items
 * once, when constructed, and then paints and hit-tests from the stored rectangles. Keys act on
 * the innermost level; the mouse acts on the innermost level under the pointer and may close the
 * deeper ones. The loop ends when Finish records a result or a quit message arrives, and a global
 * pointer to the running tracker lets TrackedPopupWindow find the innermost window.
 */
#include "platform/gui/PopupMenuWindow.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/gui/WinControl.h"
#include "platform/text/CodePage.h"

namespace {

// Sizes in pixels. The check and arrow columns are reserved beside all text items, used or not;
// the shortcut gap is added only when some item has a shortcut.
constexpr int kMenuItemHeight = 20;
constexpr int kMenuSeparatorHeight = 7;
constexpr int kMenuCheckColumn = 20;
constexpr int kMenuArrowColumn = 18;
constexpr int kMenuShortcutGap = 24;

// An item whose sub-items are all hidden counts as having none: it gets no arrow and is chosen
// like a plain item.
bool HasSubMenuItems(const TMenuItem& item) {
    for (Integer i = 0; i < item.Count(); ++i)
        if (item.Item(i)->Visible) return true;
    return false;
}

bool IsSelectableItem(const TMenuItem& item) { return item.Enabled && !item.IsLine(); }

// The caption's parts: the label (access-key marks removed, the position
// of the marked letter or -1) and the text after a tab.
struct TMenuCaptionParts {
    WideString Label;
    int AccessIndex = -1;
    WideString Shortcut;
};

// "Save && E&xit", a tab and "Alt+X" give the label "Save & Exit", the access index 8 and the
// shortcut "Alt+X". Without a tab the whole caption is the label.
TMenuCaptionParts SplitMenuCaption(const AnsiString& caption) {
    const std::size_t tab = caption.find('\t');
    const AnsiString label = caption.substr(0, tab);
    AnsiString shown;
    int access = -1;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // A doubled mark shows one ampersand, and a mark at the very end has no letter to belong
        // to, so it stays as text.
        if (label[i] == '&' && i + 1 < label.size()) {
            ++i;
            // The text so far is converted before it is counted, because the index is into the
            // wide label, not the caption's bytes. Only the first marked letter counts.
            if (label[i] != '&' && access < 0) access = static_cast<int>(qrv::ToWide(shown, CP_UI).size());
        }
        shown += label[i];
    }
    TMenuCaptionParts parts;
    parts.Label = qrv::ToWide(shown, CP_UI);
    parts.AccessIndex = access;
    if (tab != AnsiString::npos) parts.Shortcut = qrv::ToWide(caption.substr(tab + 1), CP_UI);
    return parts;
}

// One level of the menu: the visible sub-items of a menu item in a
// window of their own that never takes the focus.
class TMenuPopup : public TWinControl {
public:
    // Keeps pointers into the menu tree, so the tree must outlive the popup. Visible is read only
    // here; later changes to it do not alter the open level.
    TMenuPopup(TMenuItem& menu, HWND owner) : Menu(menu), owner_(owner) {
        visible_ = false;
        for (Integer i = 0; i < menu.Count(); ++i)
            if (menu.Item(i)->Visible) Items.push_back(menu.Item(i));
        LayOut();
    }

    TMenuItem& Menu;
    std::vector<TMenuItem*> Items;
    int Hot = -1;

    // The items' places on the face: one column after another, a new one
    // at each item that breaks; every column as wide as its widest item.
    RECT ItemRect(int index) const { return rects_[static_cast<std::size_t>(index)]; }

    // The item under a screen point, -1 for none (or outside the window).
    int ItemAt(POINT screen) const {
        const POINT pt = ScreenToClient(screen);
        if (pt.x < 0 || pt.y < 0 || pt.x >= width_ || pt.y >= height_) return -1;
        // Separators and disabled items are found too, so callers must still ask IsSelectableItem.
        // Right and bottom edges are exclusive, so neighbouring rows never both match.
        for (int i = 0; i < static_cast<int>(Items.size()); ++i) {
            const RECT r = ItemRect(i);
            if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return i;
        }
        return -1;
    }

    // Differs from ItemAt on the padding around the items, which is inside the popup but on no
    // item; a press there must not dismiss the menu.
    bool Contains(POINT screen) const {
        const POINT pt = ScreenToClient(screen);
        return pt.x >= 0 && pt.y >= 0 && pt.x < width_ && pt.y < height_;
    }

    void SetHot(int index) {
        // Each mouse move over a disabled item sets -1 again; this test saves the repaint.
        if (index == Hot) return;
        Hot = index;
        Invalidate();
    }

    SIZE Measure() const { return size_; }

    // Shows the level with its top left corner at the point, moved inside
    // the screen; `exclude` (screen) is kept free by going below or above
    // it, `beside` (the parent item, screen) by going right or left of it.
    void Open(POINT at, const RECT* exclude, const RECT* beside) {
        const SIZE size = Measure();
        const int screenW = GetSystemMetrics(SM_CXSCREEN);
        const int screenH = GetSystemMetrics(SM_CYSCREEN);
        int x = at.x;
        int y = at.y;
        // The two pixels make up for the padding above the first row, so the first sub-item starts
        // about level with its parent.
        if (beside != nullptr) {
            x = beside->right;
            y = beside->top - 2;
            if (x + size.cx > screenW) x = beside->left - size.cx;
        } else if (exclude != nullptr) {
            y = exclude->bottom;
            // Goes above only when there is room. On a screen 600 high, with the excluded
            // rectangle from 500 to 520 and a menu 200 high, 720 is too low and y becomes 300.
            // With no room on either side the clamp below may cover the rectangle.
            if (y + size.cy > screenH && exclude->top - size.cy >= 0) y = exclude->top - size.cy;
        }
        if (x + size.cx > screenW) x = screenW - size.cx;
        if (y + size.cy > screenH) y = (beside == nullptr && exclude == nullptr) ? at.y - size.cy : screenH - size.cy;
        // Done last, so that a menu larger than the screen still shows its top left corner.
        x = std::max(0, x);
        y = std::max(0, y);
        SetBounds(x, y, size.cx, size.cy);
        // Shown without activation: the focus stays where the menu was
        // opened from.
        HandleNeeded();
        visible_ = true;
        SetWindowPos(Handle(), HWND_TOPMOST, x, y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
    }

    void WndProc(TMessage& message) override {
        if (message.Msg == WM_PAINT) {
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        }
        TWinControl::WndProc(message);
    }

protected:
    void CreateParams(TCreateParams& params) override {
        TWinControl::CreateParams(params);
        params.ClassName = "TPopupMenuWindow";
        params.Style = WS_POPUP | WS_BORDER;
        params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        params.Parent = owner_;
    }

private:
    HWND owner_;
    std::vector<RECT> rects_;
    SIZE size_{};

    // The owner-draw test comes before the separator test, here as in Paint, so that an
    // owner-drawn separator gets the height it asked for.
    static int RowHeight(const TMenuItem& item) {
        if (item.OnDrawItem) return item.DrawHeight;
        return item.IsLine() ? kMenuSeparatorHeight : kMenuItemHeight;
    }

    // Measures in a memory DC, since the window does not exist yet, and with the font Paint
    // selects; with another font the widths would not fit the text.
    void LayOut() {
        HDC dc = CreateCompatibleDC(0);
        SelectObject(dc, GetDialogFont());
        int label = 0;
        int shortcut = 0;
        for (const TMenuItem* item : Items) {
            if (item->OnDrawItem) continue;
            const TMenuCaptionParts parts = SplitMenuCaption(item->Caption);
            label = std::max(label, TextWidthW(dc, parts.Label));
            shortcut = std::max(shortcut, TextWidthW(dc, parts.Shortcut));
        }
        DeleteDC(dc);
        // One width serves the text items of all columns, from the widest label and the widest
        // shortcut. Labels up to 80 and shortcuts up to 40 pixels give 20 + 80 + 24 + 40 + 18 =
        // 182; without shortcuts it is 118.
        const int textWidth = kMenuCheckColumn + label + (shortcut > 0 ? kMenuShortcutGap + shortcut : 0) + kMenuArrowColumn;
        rects_.assign(Items.size(), RECT{});
        int x = 2;
        int bottom = 2;
        std::size_t first = 0;
        // Places the items from first up to end. The right edges need a second pass because the
        // column's width is known only after its last item. Three plain items start at 2, 22 and
        // 42 and end at 62.
        const auto closeColumn = [&](std::size_t end) {
            int width = 0;
            int y = 2;
            for (std::size_t i = first; i < end; ++i) {
                const TMenuItem& item = *Items[i];
                width = std::max(width, item.OnDrawItem ? item.DrawWidth : textWidth);
                rects_[i] = RECT{x, y, 0, y + RowHeight(item)};
                y += RowHeight(item);
            }
            for (std::size_t i = first; i < end; ++i) rects_[i].right = x + width;
            bottom = std::max(bottom, y);
            x += width;
            first = end;
        };
        // A break on the very first item is ignored, as the column before it would be empty.
        for (std::size_t i = 0; i < Items.size(); ++i)
            if (Items[i]->BreakBefore && i > first) closeColumn(i);
        closeColumn(Items.size());
        size_ = SIZE{x + 2, bottom + 2};
    }

    void Paint(HDC dc) {
        const RECT client = ClientRect();
        FillSysColor(dc, client, COLOR_MENU);
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        FrameRect(dc, client, frame);
        DeleteObject(frame);
        SelectObject(dc, GetDialogFont());
        SetBkMode(dc, TRANSPARENT);
        TEXTMETRIC tm;
        GetTextMetrics(dc, tm);
        for (int i = 0; i < static_cast<int>(Items.size()); ++i) {
            const TMenuItem& item = *Items[static_cast<std::size_t>(i)];
            const RECT r = ItemRect(i);
            // An owner-drawn item paints its whole rectangle itself; the tick, text and arrow
            // below are skipped.
            if (item.OnDrawItem) {
                item.OnDrawItem(item, dc, r, i == Hot);
                continue;
            }
            if (item.IsLine()) {
                const int mid = (r.top + r.bottom) / 2;
                FillSysColor(dc, RECT{r.left + 2, mid, r.right - 2, mid + 1}, COLOR_BTNSHADOW);
                continue;
            }
            const bool hot = i == Hot;
            if (hot) FillSysColor(dc, r, COLOR_HIGHLIGHT);
            const int color = !item.Enabled ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
            SetTextColor(dc, GetSysColor(color));
            const int textY = (r.top + r.bottom - tm.tmHeight) / 2;
            if (item.Checked) {
                // A tick drawn as two strokes.
                HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(color));
                HGDIOBJ old = SelectObject(dc, pen);
                const int cy = (r.top + r.bottom) / 2;
                MoveToEx(dc, r.left + 5, cy, nullptr);
                LineTo(dc, r.left + 8, cy + 3);
                LineTo(dc, r.left + 14, cy - 4);
                SelectObject(dc, old);
                DeleteObject(pen);
            }
            const TMenuCaptionParts parts = SplitMenuCaption(item.Caption);
            const int x = r.left + kMenuCheckColumn;
            ExtTextOutW(dc, x, textY, 0, nullptr, parts.Label.data(), static_cast<int>(parts.Label.size()), nullptr);
            if (parts.AccessIndex >= 0 && parts.AccessIndex < static_cast<int>(parts.Label.size())) {
                const int before = TextWidthW(dc, parts.Label.substr(0, static_cast<std::size_t>(parts.AccessIndex)));
                const int letter = TextWidthW(dc, parts.Label.substr(static_cast<std::size_t>(parts.AccessIndex), 1));
                FillSysColor(dc, RECT{x + before, textY + tm.tmAscent + 1, x + before + letter, textY + tm.tmAscent + 2},
                          color);
            }
            if (!parts.Shortcut.empty()) {
                const int w = TextWidthW(dc, parts.Shortcut);
                ExtTextOutW(dc, r.right - kMenuArrowColumn - w, textY, 0, nullptr, parts.Shortcut.data(),
                            static_cast<int>(parts.Shortcut.size()), nullptr);
            }
            if (HasSubMenuItems(item)) {
                // A small triangle pointing right.
                const int cx = r.right - kMenuArrowColumn / 2;
                const int cy = (r.top + r.bottom) / 2;
                // Four one-pixel columns, 7, 5, 3 and 1 pixels high, each centred on cy.
                for (int d = 0; d < 4; ++d) FillSysColor(dc, RECT{cx - 2 + d, cy - 3 + d, cx - 1 + d, cy + 4 - d}, color);
            }
        }
    }
};

class TMenuTracker {
public:
    // Climbs from the focused window to the first one that is not a child and makes it the owner
    // of the popups; with no focus the owner is 0.
    explicit TMenuTracker(TMenuItem& root) : focus_(GetFocus()) {
        HWND top = focus_;
        while (top != 0 && (GetWindowStyle(top) & WS_CHILD)) top = GetParent(top);
        owner_ = top;
        levels_.push_back(std::make_unique<TMenuPopup>(root, owner_));
    }

    TMenuItem* Run(POINT screen, const RECT* exclude, bool highlightFirst) {
        if (levels_.front()->Items.empty()) return nullptr;
        levels_.front()->Open(screen, exclude, nullptr);
        if (highlightFirst) MoveHot(1, -1);
        RunNextModalFormAction(levels_.front()->Handle());
        while (!done_) {
            MSG msg;
            // The quit message is posted again so that the loop outside this one ends too; the
            // menu then returns nullptr.
            if (!GetMessage(msg, 0, 0, 0)) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!Filter(msg)) DispatchMessage(msg);
        }
        for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) (*it)->SetVisible(false);
        // A message dispatched meanwhile may have destroyed the window that had the focus, so it
        // is checked before the focus goes back.
        if (focus_ != 0 && IsWindow(focus_) && GetFocus() != focus_) SetFocus(focus_);
        return chosen_;
    }

    HWND Innermost() const { return levels_.back()->HandleAllocated() ? levels_.back()->Handle() : 0; }

private:
    // There is always a level to return: the constructor adds the first, and CloseInnermost never
    // removes it.
    TMenuPopup& Top() { return *levels_.back(); }

    // True when the tracker took the message.
    bool Filter(const MSG& msg) {
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN: Key(static_cast<int>(msg.wParam), msg.message == WM_SYSKEYDOWN); return true;
            // The focus is still in the window behind the menu, so these are swallowed lest typing
            // reach it.
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_SYSCHAR: return true;
            case WM_MOUSEMOVE:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_MBUTTONUP: {
                POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                // The position is relative to whichever window got the message, so it becomes a
                // screen point that each level can test against itself.
                ClientToScreen(msg.hwnd, pt);
                Mouse(msg.message, pt);
                return true;
            }
            case WM_MOUSEWHEEL: return true;
            default: return false;
        }
    }

    void Finish(TMenuItem* chosen) {
        chosen_ = chosen;
        done_ = true;
    }

    // Moves the highlight of the innermost level to the next selectable
    // item in the direction (from the ends when `from` is -1).
    void MoveHot(int step, int from) {
        TMenuPopup& p = Top();
        const int n = static_cast<int>(p.Items.size());
        int i = from;
        for (int k = 0; k < n; ++k) {
            // A negative start picks the end the step comes from; otherwise the index wraps. With
            // 5 items, a step of -1 from 0 gives (0 - 1 + 5) % 5 = 4. After n tries without a
            // selectable item the highlight stays as it was.
            i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
            if (IsSelectableItem(*p.Items[static_cast<std::size_t>(i)])) {
                p.SetHot(i);
                return;
            }
        }
    }

    void CloseInnermost() {
        if (levels_.size() > 1) {
            levels_.back()->SetVisible(false);
            levels_.pop_back();
        }
    }

    void CloseAbove(std::size_t level) {
        while (levels_.size() > level + 1) CloseInnermost();
    }

    // Opens the sub-menu of the level's highlighted item; with `select`
    // its first item is highlighted too.
    bool OpenSub(std::size_t level, bool select) {
        TMenuPopup& p = *levels_[level];
        if (p.Hot < 0) return false;
        TMenuItem& item = *p.Items[static_cast<std::size_t>(p.Hot)];
        if (!item.Enabled || !HasSubMenuItems(item)) return false;
        // Deeper levels go first, so that the new one follows its parent directly in levels_. The
        // level p refers to is kept.
        CloseAbove(level);
        RECT r = p.ItemRect(p.Hot);
        const POINT tl = p.ClientToScreen(POINT{0, r.top});
        // Spans the popup's full width, not just the item's column, so the sub-menu opens beside
        // all columns.
        const POINT br = p.ClientToScreen(POINT{p.Width(), r.bottom});
        const RECT beside{tl.x, tl.y, br.x, br.y};
        levels_.push_back(std::make_unique<TMenuPopup>(item, owner_));
        levels_.back()->Open(tl, nullptr, &beside);
        if (select) MoveHot(1, -1);
        return true;
    }

    void Activate(std::size_t level) {
        TMenuPopup& p = *levels_[level];
        if (p.Hot < 0) return;
        TMenuItem* item = p.Items[static_cast<std::size_t>(p.Hot)];
        if (!IsSelectableItem(*item)) return;
        // Only an item without visible sub-items can become the result; one that has them opens
        // its level instead.
        if (HasSubMenuItems(*item)) OpenSub(level, true);
        else Finish(item);
    }

    void Key(int vk, bool sys) {
        TMenuPopup& p = Top();
        switch (vk) {
            case VK_UP: MoveHot(-1, p.Hot); return;
            case VK_DOWN: MoveHot(1, p.Hot); return;
            case VK_HOME: MoveHot(1, -1); return;
            case VK_END: MoveHot(-1, -1); return;
            case VK_RIGHT: OpenSub(levels_.size() - 1, true); return;
            case VK_LEFT: CloseInnermost(); return;
            case VK_RETURN:
            case VK_SPACE: Activate(levels_.size() - 1); return;
            case VK_ESCAPE:
                if (levels_.size() > 1) CloseInnermost();
                else Finish(nullptr);
                return;
            case VK_MENU:
            case VK_F1 + 9: Finish(nullptr); return;
            default: break;
        }
        const bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
        // With Alt held, letters and digits do nothing, while the keys handled in the switch above
        // still work.
        if (!letter || sys) return;
        // The items whose access key this is: one is chosen at once,
        // several are walked.
        std::vector<int> matches;
        for (int i = 0; i < static_cast<int>(p.Items.size()); ++i) {
            const TMenuItem& item = *p.Items[static_cast<std::size_t>(i)];
            if (IsSelectableItem(item) && MenuAccessKey(item.Caption) == static_cast<char>(vk)) matches.push_back(i);
        }
        if (matches.empty()) return;
        if (matches.size() == 1) {
            p.SetHot(matches.front());
            Activate(levels_.size() - 1);
            return;
        }
        // The matches are in rising order, so this finds the first one after the highlight and
        // wraps at the end. With matches 1, 4 and 6, a highlight on 4 goes to 6, and one on 6 goes
        // to 1.
        const auto next = std::upper_bound(matches.begin(), matches.end(), p.Hot);
        p.SetHot(next == matches.end() ? matches.front() : *next);
    }

    void Mouse(UINT message, POINT screen) {
        // The innermost level under the point.
        int level = -1;
        // Searched from the inside out, because a sub-menu may lie over its parent.
        for (int l = static_cast<int>(levels_.size()) - 1; l >= 0 && level < 0; --l)
            if (levels_[static_cast<std::size_t>(l)]->Contains(screen)) level = l;
        const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
                          message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
        if (level < 0) {
            // The press has already been taken by Filter, so it does not also act on the window it
            // hit.
            if (down) Finish(nullptr);
            return;
        }
        TMenuPopup& p = *levels_[static_cast<std::size_t>(level)];
        const int index = p.ItemAt(screen);
        if (message == WM_MOUSEMOVE) {
            // Leaving early over the highlighted item keeps its open sub-menu from being closed
            // and reopened at each move.
            if (index < 0 || index == p.Hot) return;
            moved_ = true;
            p.SetHot(IsSelectableItem(*p.Items[static_cast<std::size_t>(index)]) ? index : -1);
            CloseAbove(static_cast<std::size_t>(level));
            OpenSub(static_cast<std::size_t>(level), false);
            return;
        }
        if (down) {
            pressedInside_ = true;
            return;
        }
        // A release chooses only after a press or a move in the menu, so
        // the release of the click that opened the menu chooses nothing.
        if (index < 0 || !(pressedInside_ || moved_)) return;
        p.SetHot(IsSelectableItem(*p.Items[static_cast<std::size_t>(index)]) ? index : -1);
        CloseAbove(static_cast<std::size_t>(level));
        Activate(static_cast<std::size_t>(level));
    }

    HWND focus_;
    HWND owner_ = 0;
    // Popups sit behind pointers, so a reference to one stays valid while levels are added, until
    // that level itself is closed.
    std::vector<std::unique_ptr<TMenuPopup>> levels_;
    TMenuItem* chosen_ = nullptr;
    bool done_ = false;
    bool pressedInside_ = false;
    bool moved_ = false;
};

TMenuTracker* g_menuTracker = nullptr;

}  // namespace

TMenuItem* TrackPopupMenu(TMenuItem& root, POINT screen, const RECT* exclude, bool highlightFirst) {
    TMenuTracker tracker(root);
    TMenuTracker* const outer = g_menuTracker;
    g_menuTracker = &tracker;
    // A dispatched message may open a second menu inside this one, so the former tracker is put
    // back. Declared after the tracker, this runs before the tracker is destroyed, and the global
    // never points to a dead one.
    struct TRestore {
        TMenuTracker* outer;
        ~TRestore() { g_menuTracker = outer; }
    } restore{outer};
    return tracker.Run(screen, exclude, highlightFirst);
}

HWND TrackedPopupWindow() { return g_menuTracker != nullptr ? g_menuTracker->Innermost() : 0; }
