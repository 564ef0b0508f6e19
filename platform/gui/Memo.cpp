#include "platform/gui/Memo.h"

#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"

TMemo::TMemo() = default;

void TMemo::CreateParams(TCreateParams& params) {
    TEdit::CreateParams(params);
    params.ClassName = "TMemo";
}

std::vector<WideString> TMemo::Lines() const {
    std::vector<WideString> lines;
    const WideString& t = WideText();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = t.find_first_of(u"\r\n", start);
        lines.push_back(t.substr(start, end == WideString::npos ? WideString::npos : end - start));
        if (end == WideString::npos) break;
        start = end + ((t[end] == u'\r' && end + 1 < t.size() && t[end + 1] == u'\n') ? 2 : 1);
    }
    return lines;
}

void TMemo::WndProc(TMessage& message) {
    if (message.Msg == WM_CHAR && (message.WParam & 0xFFFF) == 13) {
        char16_t c = 13;
        if (OnKeyPress) OnKeyPress(*this, c);
        if (c == 13 && !ReadOnly) ReplaceSelection(u"\r\n");
        else if (c >= 0x20 && !ReadOnly) ReplaceSelection(WideString(1, c));
        message.Result = 0;
        return;
    }
    TEdit::WndProc(message);
}

void TMemo::Paint(HDC dc) {
    RECT r = ClientRect();
    HBRUSH back = CreateSolidBrush(GetSysColor(enabled_ ? COLOR_WINDOW : COLOR_BTNFACE));
    FillRect(dc, r, back);
    DeleteObject(back);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, r, frame);
    DeleteObject(frame);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled_ ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    int y = 2;
    for (const WideString& line : Lines()) {
        if (y >= r.bottom) break;
        ExtTextOutW(dc, 3, y, 0, nullptr, line.data(), static_cast<int>(line.size()), nullptr);
        y += tm.tmHeight;
    }
}
