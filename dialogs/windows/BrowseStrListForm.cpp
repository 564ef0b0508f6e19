// The string-list popup.

#include "dialogs/windows/BrowseStrListForm.h"

#include <algorithm>

#include "foundation/app/App.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/system/ShellUtils.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/Timer.h"
#include "platform/gui/User.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Shows a list of strings as a borderless topmost window and hands the index of the picked one to
// a callback. ShowBrowseStrListPopup builds the form, places it and shows it. The constructor
// measures the strings once for the list's visible row count and again for the layout, whose
// rectangles then serve both painting and hit testing. Window messages go through WndProc into the
// list object, which holds selection, scroll position and pressed button, and Paint draws from
// that state after an Invalidate. Return or a mouse release on a row ends in Choose; Esc releases
// the form without calling back.
constexpr Integer BrowseCentredLeft = static_cast<Integer>(0x80000000u);
constexpr UINT BrowseRepeatInterval = 100;
// The text stands this far right of a row's left edge.
constexpr int BrowseTextIndent = 17;

SIZE BrowseScreenSize() { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// Gives the widest string and the tallest height in pixels, measured in a memory device context
// with the dialog font. The sample "Ag" sets a starting height, so a list of empty strings still
// gets rows of a usable height.
SIZE MeasureBrowseStrings(const std::vector<AnsiString>& strings) {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    SIZE most{0, 0};
    SIZE one{0, 0};
    if (GetTextExtentPoint32(dc, "Ag", 2, one)) most.cy = one.cy;
    for (const AnsiString& s : strings) {
        if (!GetTextExtentPoint32(dc, s.data(), static_cast<int>(s.size()), one)) continue;
        most.cx = std::max(most.cx, one.cx);
        most.cy = std::max(most.cy, one.cy);
    }
    DeleteDC(dc);
    return most;
}

// Runs the same layout as the constructor body just for its row count, because list_ needs that
// number in the initializer list, before layout_ has been filled in.
Integer VisibleBrowseRows(const std::vector<AnsiString>& strings) {
    const SIZE text = MeasureBrowseStrings(strings);
    return LayoutBrowseStrList(static_cast<Integer>(strings.size()), text.cx, text.cy, BrowseScreenSize()).VisibleCount;
}

// The right and bottom edges are outside, so a point on the border between two touching rectangles
// belongs to one of them, not both.
bool InsideBrowseRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A failed measurement counts as width 0, which FitBrowseText then takes as fitting.
int BrowseTextWidth(HDC dc, const AnsiString& text) {
    SIZE size{0, 0};
    return GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), size) ? size.cx : 0;
}

// The text cut from its end, with "...", until it fits the width.
AnsiString FitBrowseText(HDC dc, const AnsiString& text, int width) {
    // Text that fits is returned unchanged. Otherwise one char at a time is dropped and the rest
    // measured again together with the dots; when not even the dots fit, the result is just "...".
    if (BrowseTextWidth(dc, text) <= width) return text;
    AnsiString cut = text;
    while (!cut.empty() && BrowseTextWidth(dc, cut + "...") > width) cut.pop_back();
    return cut + "...";
}

}  // namespace

void MakeBrowseButtonGlyphs(TBitmap& glyphs, COLORREF background, COLORREF text, COLORREF disabled) {
    glyphs.SetPixelFormat(TPixelFormat::pf24bit);
    // Emptied before the load, so that a failed load leaves a bitmap of height 0. PaintButton
    // recognises that and draws no glyph.
    glyphs.SetSize(0, 0);
    TBitmap source;
    try {
        LoadPngResource("NAVBTNS", source);
    } catch (const Exception&) {
        return;
    }
    // The loop below steps 3 bytes per pixel, which holds only for the 24-bit format.
    source.SetPixelFormat(TPixelFormat::pf24bit);
    const int width = source.Width(), height = source.Height();
    glyphs.SetSize(width, 2 * height);
    const auto put = [](Byte* pixel, COLORREF c) {
        // Pixels of a 24-bit bitmap are stored blue, green, red.
        pixel[0] = Byte(GetBValue(c));
        pixel[1] = Byte(GetGValue(c));
        pixel[2] = Byte(GetRValue(c));
    };
    for (int y = 0; y < height; ++y) {
        const Byte* from = static_cast<const Byte*>(source.ScanLine(y));
        Byte* enabled = static_cast<Byte*>(glyphs.ScanLine(y));
        Byte* grey = static_cast<Byte*>(glyphs.ScanLine(height + y));
        for (int x = 0; x < width; ++x) {
            const Byte* p = from + 3 * x;
            // Just pure white is background; a pixel of 254, 255, 255 already gets the full text
            // colour.
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            put(enabled + 3 * x, white ? background : text);
            put(grey + 3 * x, white ? background : disabled);
        }
    }
}

TBrowseStrListForm::TBrowseStrListForm(const std::vector<AnsiString>& strings, std::function<void(Integer)> callback)
    : list_(strings, VisibleBrowseRows(strings)),
      callback_(std::move(callback)),
      repeat_(std::make_unique<TTimer>()),
      glyphs_(std::make_unique<TBitmap>()) {
    // The system colours are fixed into the glyphs here, while Paint asks for its colours at each
    // painting.
    MakeBrowseButtonGlyphs(*glyphs_, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_GRAYTEXT));
    const SIZE text = MeasureBrowseStrings(strings);
    layout_ = LayoutBrowseStrList(list_.Count(), text.cx, text.cy, BrowseScreenSize());
    // Sets the size alone; the caller reads it back to work out the position.
    SetBounds(0, 0, layout_.Width, layout_.Height);
    repeat_->SetInterval(BrowseRepeatInterval);
    repeat_->SetOnTimer([this](TTimer&) { Tick(); });
    // The timer runs for the whole life of the form, and Tick returns at once while no button is
    // pressed.
    repeat_->SetEnabled(true);
}

TBrowseStrListForm::~TBrowseStrListForm() {
    // The timer's handler captures this form, so it is stopped before the members are destroyed.
    repeat_->SetEnabled(false);
    // Runs on closing without a choice too, not just from Choose.
    list_.Remember();
}

void TBrowseStrListForm::CreateParams(TCreateParams& params) {
    // The base sets its styles first; the window style is then replaced except for one bit, while
    // the extended style is added to.
    TPopupStayOnTopForm::CreateParams(params);
    // No frame or caption; the visibility bit stays.
    params.Style = (params.Style & WS_VISIBLE) | WS_POPUP;
    params.ExStyle |= WS_EX_TOPMOST;
}

void TBrowseStrListForm::Choose() {
    // The first call wins. Return and a mouse release can both lead here, and the callback must
    // not run twice.
    if (chosen_) return;
    chosen_ = true;
    list_.Remember();
    const Integer index = list_.SelIndex();
    // The callback may open windows of its own: the popup goes first.
    std::function<void(Integer)> callback = callback_;
    Release();
    // With no valid row selected the popup still closes, but nothing is reported.
    if (callback && index >= 0 && index < list_.Count()) callback(index);
}

Integer TBrowseStrListForm::RowAt(POINT p) const {
    if (!InsideBrowseRect(layout_.ListRect, p)) return -1;
    // The offset into the list counts whole rows from the top visible one. With TopIndex 5, a list
    // top of 20 and rows of 16, a point at y 55 gives 5 + 35 / 16 = 7. The space below the last
    // string yields -1.
    const Integer row = list_.TopIndex() + (p.y - layout_.ListRect.top) / layout_.ItemHeight;
    return row < list_.Count() ? row : -1;
}

int TBrowseStrListForm::ButtonAt(POINT p) const {
    // Without scroll mode the buttons are not painted, so they must not be hit either.
    if (!layout_.ScrollMode) return NoBrowseButton;
    for (int b = 0; b < BrowseButtonCount; ++b)
        if (InsideBrowseRect(layout_.ButtonRects[b], p)) return b;
    return NoBrowseButton;
}

void TBrowseStrListForm::MouseDown(POINT p) {
    // Lets MouseUp ignore a release whose press did not happen in this window, such as the end of
    // the click that opened the popup.
    mouseDown_ = true;
    const int button = ButtonAt(p);
    if (button != NoBrowseButton) {
        // With the capture the release arrives here even when the pointer has left the popup, so
        // the button cannot stay pressed.
        SetCapture(Handle());
        list_.PressButton(button);
    } else if (const Integer row = RowAt(p); row >= 0) {
        list_.Select(row);
    }
    Invalidate();
}

void TBrowseStrListForm::MouseUp(POINT p) {
    // Read before ReleaseButton, since the release has to be compared with the button that was
    // pressed.
    const int pressed = list_.PressedButton();
    if (pressed != NoBrowseButton) {
        ReleaseCapture();
        // The argument tells the list whether the pointer was still on the pressed button.
        list_.ReleaseButton(ButtonAt(p) == pressed);
        Invalidate();
        return;
    }
    // Choose takes the selected row, not the row under this point; the point just has to be on
    // some row. Releasing outside the rows leaves the popup open.
    if (mouseDown_ && RowAt(p) >= 0) Choose();
}

void TBrowseStrListForm::Tick() {
    if (list_.PressedButton() == NoBrowseButton || !HandleAllocated()) return;
    // The cursor is asked for directly, because a mouse held still sends no move messages while
    // the button repeats.
    POINT cursor{0, 0};
    GetCursorPos(cursor);
    const POINT p = ScreenToClient(cursor);
    list_.RepeatTick(ButtonAt(p) == list_.PressedButton());
    Invalidate();
}

void TBrowseStrListForm::PaintButton(HDC dc, int button) {
    const RECT& r = layout_.ButtonRects[button];
    FillSysColor(dc, r, COLOR_BTNFACE);
    // The bitmap holds two rows of square glyphs, so half its height is the side of one glyph.
    const int cell = glyphs_->Height() / 2;
    // Without a full set of glyphs the button stays a plain face, and no part outside the bitmap
    // is read.
    if (cell <= 0 || glyphs_->Width() < BrowseButtonCount * cell) return;
    // The glyph scaled to the screen, centred in the button.
    const int size = std::max(1, MulDiv(cell, ScreenPixelsPerInch(), 96));
    const int x = (r.left + r.right - size) / 2, y = (r.top + r.bottom - size) / 2;
    const int row = list_.ButtonEnabled(button) ? 0 : cell;
    // The source cell is found by column for the button and by row for its state: with cells of
    // 16, button 2 disabled is read from x 32, y 16. At 144 pixels per inch it is stretched to 16
    // * 144 / 96 = 24.
    StretchBlt(dc, x, y, size, size, glyphs_->Canvas().Handle(), button * cell, row, cell, cell, SRCCOPY);
}

void TBrowseStrListForm::Paint(HDC dc) {
    const RECT client = ClientRect();
    FillSysColor(dc, client, COLOR_WINDOW);
    // The raised frame.
    HPEN light = CreatePen(0, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(0, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, light);
    // Both pens draw one continuous line: light from bottom left over the top left to the top
    // right, then dark from there down and back. The dark part has no MoveToEx of its own, so the
    // order matters.
    MoveToEx(dc, client.left, client.bottom - 1, nullptr);
    LineTo(dc, client.left, client.top);
    LineTo(dc, client.right - 1, client.top);
    SelectObject(dc, dark);
    LineTo(dc, client.right - 1, client.bottom - 1);
    LineTo(dc, client.left, client.bottom - 1);
    // The old pen goes back first, because a pen still selected into a device context must not be
    // deleted.
    SelectObject(dc, oldPen);
    DeleteObject(light);
    DeleteObject(dark);
    if (layout_.ScrollMode)
        for (int b = 0; b < BrowseButtonCount; ++b) PaintButton(dc, b);
    HGDIOBJ oldFont = SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    const int rowWidth = layout_.ListRect.right - layout_.ListRect.left;
    // The second condition ends the loop early when fewer strings than visible rows remain.
    for (Integer i = 0; i < layout_.VisibleCount && list_.TopIndex() + i < list_.Count(); ++i) {
        const Integer row = list_.TopIndex() + i;
        const RECT r{layout_.ListRect.left, layout_.ListRect.top + i * layout_.ItemHeight, layout_.ListRect.right,
                     layout_.ListRect.top + (i + 1) * layout_.ItemHeight};
        const bool selected = row == list_.SelIndex();
        FillSysColor(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // Subtracting 34, twice the text indent, leaves the same 17 pixels free on the right as on
        // the left.
        const AnsiString text = FitBrowseText(dc, list_.String(row), rowWidth - 34);
        TextOut(dc, r.left + BrowseTextIndent, r.top + 3, text.data(), static_cast<int>(text.size()));
        // The caret's place is the width of as many chars of the row's full string as have been
        // typed, not of the shortened text.
        if (selected && !list_.TypedPrefix().empty()) {
            // The type-ahead caret after the typed part.
            const int x = r.left + BrowseTextIndent + BrowseTextWidth(dc, list_.String(row).substr(0, list_.TypedPrefix().size()));
            FillSysColor(dc, RECT{x, r.top + 3, x + 1, r.bottom - 3}, COLOR_HIGHLIGHTTEXT);
        }
    }
    SelectObject(dc, oldFont);
}

void TBrowseStrListForm::WndProc(TMessage& message) {
    const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    switch (message.Msg) {
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        // Reports the background as erased, since Paint fills the whole client area itself;
        // erasing first would flicker.
        case WM_ERASEBKGND: message.Result = 1; return;
        case WM_LBUTTONDOWN:
        // The second press of a quick pair comes as a double click and is treated as a plain
        // press, so fast clicks on a scroll button all count.
        case WM_LBUTTONDBLCLK: MouseDown(p); return;
        case WM_LBUTTONUP: MouseUp(p); return;
        case WM_MOUSEMOVE:
            // The selection follows the pointer only while nothing is held down, so a row picked
            // by a press stays selected until the release.
            if ((message.WParam & MK_LBUTTON) == 0 && list_.PressedButton() == NoBrowseButton) {
                const Integer row = RowAt(p);
                if (row >= 0 && row != list_.SelIndex()) {
                    list_.Select(row);
                    Invalidate();
                }
            }
            return;
        case WM_KEYDOWN:
            if (message.WParam == VK_RETURN) {
                Choose();
            } else if (message.WParam == VK_ESCAPE) {
                Release();
            } else if (list_.Key(static_cast<int>(message.WParam))) {
                Invalidate();
            }
            return;
        case WM_CHAR:
            // Control characters stay out of the type-ahead: Return and Esc also produce the
            // characters 13 and 27, which would otherwise be tried as text and could beep.
            if (message.WParam >= 32 && message.WParam < 256) {
                if (!list_.TypeChar(static_cast<char>(message.WParam))) SchemeMessageBeep(MB_OK);
                Invalidate();
            }
            return;
        default: break;
    }
    TPopupStayOnTopForm::WndProc(message);
}

void ShowBrowseStrListPopup(const std::vector<AnsiString>& strings, const RECT& at,
                            std::function<void(Integer index)> callback, const AnsiString& caption) {
    if (strings.empty()) return;
    // Ownership moves to Adopt; the reference is kept just to place and show the form.
    TBrowseStrListForm& form =
        TPopupStayOnTopForm::Adopt(std::make_unique<TBrowseStrListForm>(strings, std::move(callback)));
    form.SetCaption(caption);
    RECT work{};
    GetWorkArea(work);
    const int width = form.Width(), height = form.Height();
    int left = at.left, top = at.top;
    // In this case the rectangle's top is ignored as well.
    if (at.left == BrowseCentredLeft) {
        // The work area stands in while there is no main window to centre on.
        RECT frame = work;
        if (App && App->MainForm) {
            const TForm& main = *App->MainForm;
            frame = RECT{main.Left(), main.Top(), main.Left() + main.Width(), main.Top() + main.Height()};
        }
        left = (frame.left + frame.right - width) / 2;
        top = (frame.top + frame.bottom - height) / 2;
    } else {
        // The right edge is limited first and the left one last, so a popup too wide keeps its
        // left side visible. With a work area ending at 1920 and a width of 300, a left of 1800
        // becomes 1620.
        left = std::max<int>(0, std::min<int>(left, work.right - width));
        // A popup that would pass the bottom goes above the given top if it fits there, else
        // against the bottom. In a work area from 0 to 1040, top 900 and height 200 give 700; top
        // 150 and height 950 give 90.
        if (top + height > work.bottom) top = at.top - height >= work.top ? at.top - height : work.bottom - height;
        top = std::max(top, 0);
    }
    form.SetBounds(left, top, width, height);
    form.Show();
    form.SetFocus();
}
