/*
 * Shows the dispatcher's ten navigation slots as buttons and marks or frees one by its digit.
 * Clicks and digit keys both end in ToggleSlot, which clears an occupied slot and refreshes the
 * buttons, or fills a free one through a document operation and ends the dialog. The slots belong
 * to the dispatcher, so a button may stand for a place in another document than doc_. The form
 * keeps no copy of them: UpdateButtons rebuilds the hints, and PaintButton reads its slot at each
 * paint.
 */
#include "shell/docwindow/FastNavForm.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/PathParts.h"
#include "shell/dispatcher/DocDisp.h"

namespace {

// The colours of a marked slot's button and of a free one.
constexpr COLORREF MarkedSlotColor = RGB(110, 160, 250);
constexpr COLORREF FreeSlotColor = RGB(255, 255, 255);

constexpr Integer FastNavigationHelpTopic = 37800;

}  // namespace

TFastNavForm::TFastNavForm(TDoc& doc) : doc_(doc) {
    SetCaption("Fast Navigation");
    SetHelpTopic(FastNavigationHelpTopic);
    // The width holds ten buttons of u, nine gaps of m and 2 m at either side, hence 13 m. With u
    // 40 and m 10 the form is 530 by 200, the label ends at y 116, and the buttons start at y 128
    // and x 20, 70 and so on up to 470.
    const int u = ScaleByDpi(40), m = ScaleByDpi(10);
    const int width = 13 * m + 10 * u, height = 5 * u;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
              height);
    InfoLbl.SetParent(this);
    InfoLbl.SetBounds(2 * m, 2 * m, width - 4 * m, u * 12 / 5);
    InfoLbl.SetCaption(
        "Press a digit key or click a button below to mark the current document location as a destination for "
        "fast navigation. You could then navigate to that location by pressing Ctrl and the associated digit key "
        "(Ctrl+1, Ctrl+2, and so on).\r\rTo exclude a previously marked location from fast navigation, press the "
        "corresponding digit key or click a blue-colored button below.");
    for (int i = 0; i < 10; ++i) {
        TPaintBox& button = Buttons[static_cast<std::size_t>(i)];
        button.SetParent(this);
        button.SetBounds(2 * m + i * (m + u), height - u * 9 / 5, u, u);
        button.OnPaint = [this, i](TPaintBox&, HDC dc, const RECT& client) { PaintButton(i, dc, client); };
        button.OnClick = [this, i](TPaintBox&) { ToggleSlot(DigitOfButton(i)); };
    }
    UpdateButtons();
}

void TFastNavForm::PaintButton(int index, HDC dc, const RECT& client) {
    const Integer digit = DigitOfButton(index);
    // Read at paint time, so invalidating a button is enough to change its colour.
    const bool marked = GetDocDispatcher().Navigation.Get(digit).Doc != nullptr;
    FillRectColor(dc, client, marked ? MarkedSlotColor : FreeSlotColor);
    FillRectColor(dc, RECT{client.left, client.top, client.right, client.top + 1}, RGB(0, 0, 0));
    FillRectColor(dc, RECT{client.left, client.bottom - 1, client.right, client.bottom}, RGB(0, 0, 0));
    FillRectColor(dc, RECT{client.left, client.top, client.left + 1, client.bottom}, RGB(0, 0, 0));
    FillRectColor(dc, RECT{client.right - 1, client.top, client.right, client.bottom}, RGB(0, 0, 0));
    LOGFONT font;
    // A negative height sets the character height rather than the cell height; 16 points at 96 dpi
    // give -21.
    font.lfHeight = -MulDiv(16, GetDeviceCaps(dc, LOGPIXELSY), 72);
    font.lfWeight = 700;
    font.lfFaceName = "Arial";
    const HFONT handle = CreateFontIndirect(font);
    const HGDIOBJ old = SelectObject(dc, handle);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const char text = static_cast<char>('0' + digit);
    SIZE size{};
    GetTextExtentPoint32(dc, &text, 1, size);
    // Takes right and bottom as width and height, which is right only for a client rectangle
    // starting at 0, 0.
    ExtTextOut(dc, (client.right - size.cx) / 2, (client.bottom - size.cy) / 2, 0, nullptr, &text, 1, nullptr);
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(handle);
}

void TFastNavForm::UpdateButtons() {
    TNavigationSlots& slots = GetDocDispatcher().Navigation;
    // Checks the slots against the open documents before the loop below follows their Doc
    // pointers.
    slots.Validate(GetDocDispatcher().Docs);
    for (int i = 0; i < 10; ++i) {
        TPaintBox& button = Buttons[static_cast<std::size_t>(i)];
        const TNavigationSlots::TSlot& slot = slots.Get(DigitOfButton(i));
        button.Hint.clear();
        if (slot.Doc != nullptr) {
            TDoc& doc = *slot.Doc;
            const AnsiString name =
                (Options.General.Flags & gfShowFullPaths) != 0 ? doc.FileName : PathFileName(doc.FileName);
            // The first mark gives the place; a slot without marks falls back on where that
            // document's caret is now.
            const Integer par = slot.Marks.empty() ? doc.Caret.Par : doc.GetFieldRange(slot.Marks.front()).Start.Par;
            // Pages and paragraphs count from 0 inside and from 1 in the hint: paragraph 4 reads
            // as 5. A negative page is raised to 0 and reads as page 1.
            button.Hint = doc.ViewMode == vmPrintLayout
                              ? Format("%s (page %d)", name, std::max<Integer>(0, doc.GetParPage(par)) + 1)
                              : Format("%s (paragraph %d)", name, par + 1);
            button.Hint += "\r\rClick to remove this location from fast navigation.";
        }
        button.Invalidate();
    }
}

void TFastNavForm::ToggleSlot(Integer digit) {
    TNavigationSlots& slots = GetDocDispatcher().Navigation;
    if (slots.Get(digit).Doc != nullptr) {
        // Works on the slot directly, without an operation on doc_, since the slot may hold
        // another document.
        slots.Clear(digit);
        UpdateButtons();
        return;
    }
    doc_.PerformOperation(otSetFastNavMarks, {&digit});
    ModalResult = mrOK;
}

void TFastNavForm::WndProc(TMessage& message) {
    if (message.Msg == WM_KEYDOWN) {
        // Main-row and keypad digits give the same value: '3' and VK_NUMPAD0 + 3 both become 3.
        // That value is the slot's digit, not a button index, so 0 belongs to the last button.
        // Handled keys return before the base class sees them.
        const int key = static_cast<int>(message.WParam & 0xFF);
        const int digit = key >= '0' && key <= '9' ? key - '0'
                          : key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9 ? key - VK_NUMPAD0
                                                                     : -1;
        if (digit >= 0) {
            ToggleSlot(digit);
            message.Result = 0;
            return;
        }
        // Cancels nothing already done: slots freed while the dialog was open stay free.
        if (key == VK_ESCAPE) {
            ModalResult = mrCancel;
            message.Result = 0;
            return;
        }
    }
    TFormEx::WndProc(message);
}

void ExecuteFastNavigationDialog(TDoc& doc) {
    // The result of ShowModal is not needed, as ToggleSlot has changed the slots by the time it
    // returns.
    TFastNavForm form(doc);
    form.ShowModal();
}
