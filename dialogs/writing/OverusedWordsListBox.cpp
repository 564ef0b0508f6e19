#include "dialogs/writing/OverusedWordsListBox.h"

#include <algorithm>

#include "foundation/text/StringHelpers.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/WinTypes.h"

namespace {

constexpr int TextInset = 4;
// The least room between the text and the count.
constexpr int CountGap = 15;
constexpr COLORREF UnwantedColor = 0x0000FF;

HFONT MakeListFont(int height, bool bold) {
    LOGFONT font;
    font.lfHeight = -height;
    font.lfWeight = bold ? 700 : 400;
    font.lfFaceName = "Arial";
    return CreateFontIndirect(font);
}

}  // namespace

TOverusedWordsListBox::TOverusedWordsListBox() {
    OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool selected) {
        DrawRow(dc, index, rect, selected);
    };
}

void TOverusedWordsListBox::DrawRow(HDC dc, int index, const RECT& rect, bool selected) {
    if (Items == nullptr || index < 0 || index >= static_cast<int>(Items->size())) return;
    const TFrequencyItem& item = (*Items)[static_cast<std::size_t>(index)];
    if (item.Unwanted && !selected) SetTextColor(dc, UnwantedColor);
    const int fontHeight = std::max(8, (rect.bottom - rect.top) * 3 / 4);
    const AnsiString countText = FormatNumberSpaceGrouped(static_cast<double>(item.Occurrences.size()));
    const WideString count(countText.begin(), countText.end());
    HFONT bold = MakeListFont(fontHeight, true);
    HGDIOBJ previous = SelectObject(dc, bold);
    SIZE countSize{};
    GetTextExtentPoint32W(dc, count.data(), static_cast<int>(count.size()), countSize);
    const int countLeft = rect.right - TextInset - countSize.cx;
    TextOutW(dc, countLeft, rect.top + (rect.bottom - rect.top - countSize.cy) / 2, count.data(),
             static_cast<int>(count.size()));
    HFONT normal = MakeListFont(fontHeight, false);
    SelectObject(dc, normal);
    WideString text = item.Text;
    const int room = countLeft - CountGap - (rect.left + TextInset);
    if (TextWidthW(dc, text) > room) {
        while (!text.empty() && TextWidthW(dc, text + u"...") > room) text.pop_back();
        text += u"...";
    }
    SIZE textSize{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), textSize);
    TextOutW(dc, rect.left + TextInset, rect.top + (rect.bottom - rect.top - textSize.cy) / 2, text.data(),
             static_cast<int>(text.size()));
    SelectObject(dc, previous);
    DeleteObject(bold);
    DeleteObject(normal);
}

void TOverusedWordsListBox::WndProc(TMessage& message) {
    if (message.Msg == WM_RBUTTONUP && OnContextMenu) {
        OnContextMenu(*this, ClientToScreen(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}));
        return;
    }
    TListBox::WndProc(message);
}
