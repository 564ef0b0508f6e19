#include "platform/gui/Memo.h"

#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"

TMemo::TMemo() { SetMultiLine(true); }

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
        if (c == 13 && !ReadOnly && Fits(2)) ReplaceSelection(u"\r\n");
        else if (c >= 0x20 && !ReadOnly && Fits(1)) ReplaceSelection(WideString(1, c));
        message.Result = 0;
        return;
    }
    TEdit::WndProc(message);
}

void TMemo::Paint(HDC dc) {
    const RECT r = PaintBox(dc);
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    int y = 2;
    for (const WideString& line : Lines()) {
        if (y >= r.bottom) break;
        ExtTextOutW(dc, 3, y, 0, nullptr, line.data(), static_cast<int>(line.size()), nullptr);
        y += tm.tmHeight;
    }
}
