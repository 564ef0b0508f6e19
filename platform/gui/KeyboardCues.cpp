// Captions with an access key, and whether their underlines and the focus
// frames show.

#include "platform/gui/KeyboardCues.h"

#include "platform/gui/CheckBox.h"
#include "platform/gui/Form.h"
#include "platform/gui/GdiText.h"

namespace {

// The dialog the control is on; nullptr outside one.
const TForm* DialogOf(const TControl& control) {
    // The walk ends at the topmost parent. A control outside any form, or on a form without
    // DialogNavigation, gives nullptr, which both callers take as "show the cues".
    const TControl* top = &control;
    while (top->Parent() != nullptr) top = top->Parent();
    const auto* form = dynamic_cast<const TForm*>(top);
    return form != nullptr && form->DialogNavigation ? form : nullptr;
}

}  // namespace

bool AccessKeysShown(const TControl& control) {
    const TForm* dialog = DialogOf(control);
    return dialog == nullptr || dialog->AccessKeysShown();
}

bool FocusCuesShown(const TControl& control) {
    const TForm* dialog = DialogOf(control);
    return dialog == nullptr || dialog->FocusCuesShown();
}

int AccessKeyIndex(const AnsiString& caption) {
    int shown = 0;
    // `shown` counts the bytes that will be drawn, so a mark adds nothing and "&&" adds one.
    // "Si&ze:" gives 2, the z in "Size:"; "A&&B&C" gives 3, the C in "A&BC". A lone "&" at the
    // very end is no mark.
    for (std::size_t i = 0; i < caption.size(); ++i, ++shown) {
        if (caption[i] != '&' || i + 1 >= caption.size()) continue;
        ++i;
        if (caption[i] != '&') return shown;
    }
    return -1;
}

void UnderlineShownChar(HDC dc, int x, int y, const AnsiString& shown, int index) {
    if (index < 0 || index >= static_cast<int>(shown.size())) return;
    // The letter takes all the bytes of its UTF-8 sequence.
    const unsigned cp = qrv::UiCodePageOf(shown);
    std::size_t end = static_cast<std::size_t>(index) + 1;
    if (cp == CP_UTF8)
        while (end < shown.size() && (static_cast<Byte>(shown[end]) & 0xC0) == 0x80) ++end;
    const std::string_view text(shown);
    // The line spans the difference of two measured prefixes, so it fits the letter in a
    // proportional font.
    const SIZE before{UiTextWidth(dc, text.substr(0, static_cast<std::size_t>(index)), cp), 0};
    const SIZE through{UiTextWidth(dc, text.substr(0, end), cp), 0};
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    HBRUSH line = CreateSolidBrush(GetTextColor(dc));
    // One pixel high, just under the baseline: y 10 with an ascent of 12 fills row 23.
    const int top = y + tm.tmAscent + 1;
    FillRect(dc, RECT{x + before.cx, top, x + through.cx, top + 1}, line);
    DeleteObject(line);
}

void DrawCaption(HDC dc, const TControl& control, int x, int y, const AnsiString& caption) {
    const AnsiString shown = StripAccessKeyMarks(caption);
    DrawUiText(dc, x, y, shown);
    // The index comes from the marked caption but counts shown bytes, so it fits `shown`; -1 draws
    // nothing.
    if (AccessKeysShown(control)) UnderlineShownChar(dc, x, y, shown, AccessKeyIndex(caption));
}
