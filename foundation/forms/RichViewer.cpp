/*
 * Shows text with inline ^ codes as wrapped lines of equal height. SetText resets the style, takes
 * the line height from the default font and cuts the text into TMessageLine objects, which Paint
 * draws from top to bottom. CurrentStyle, the memory DC and the font are shared by measuring and
 * drawing, and the font is kept until a style flag changes or its handle is no longer valid. New
 * bounds wrap the text again; font size and margin belong before SetText, as wrapping depends on
 * both.
 */
#include "foundation/forms/RichViewer.h"

#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/GdiText.h"

namespace {

bool SameFont(const TInlineStyle& a, const TInlineStyle& b) {
    return a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline && a.StrikeOut == b.StrikeOut;
}

}  // namespace

TRichViewer::TRichViewer() : TextColor(GetSysColor(COLOR_WINDOWTEXT)), BackColor(GetSysColor(COLOR_WINDOW)) {}

TRichViewer::~TRichViewer() {
    // The DC goes first, so the font is no longer selected in it when deleted.
    if (dc_ != 0) DeleteDC(dc_);
    if (font_ != 0) DeleteObject(font_);
}

void TRichViewer::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TRichViewer";
}

void TRichViewer::SetCurrentStyle(const TInlineStyle& style) {
    if (!SameFont(style, CurrentStyle)) reselectFont_ = true;
    CurrentStyle = style;
}

// The codes b, i, u and s toggle, so a second ^b ends bold, while d resets font flags and colour
// together. p changes nothing here; TMessageLine::Build ends the line for it.
void TRichViewer::ApplyCode(char code) {
    TInlineStyle s = CurrentStyle;
    switch (code) {
        case 'd': s = DefaultStyle; break;
        case 'b': s.Bold = !s.Bold; break;
        case 'i': s.Italic = !s.Italic; break;
        case 'u': s.Underline = !s.Underline; break;
        case 's': s.StrikeOut = !s.StrikeOut; break;
        case 'A': s.ColorIndex = 5; break;
        case 'R': s.ColorIndex = 0; break;
        case 'B': s.ColorIndex = 1; break;
        case 'G': s.ColorIndex = 2; break;
        case 'C': s.ColorIndex = 3; break;
        case 'F': s.ColorIndex = 4; break;
        default: return;
    }
    SetCurrentStyle(s);
}

COLORREF TRichViewer::StyleColor() const {
    static const COLORREF fixed[5] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0), RGB(100, 149, 237),
                                      RGB(255, 0, 255)};
    const Integer i = CurrentStyle.ColorIndex;
    // Index 5, the default, and any value out of range give TextColor.
    return i >= 0 && i < 5 ? fixed[i] : TextColor;
}

HDC TRichViewer::SelectStyleFont() {
    if (dc_ == 0) dc_ = CreateCompatibleDC(0);
    if (reselectFont_ || font_ == 0 || !IsFontHandle(font_)) {
        // For 8 points at 96 pixels per inch the height is (8 * 96 * 2 + 72) / 144 = 11. The minus
        // sign asks for character height, without internal leading.
        LOGFONT lf;
        // Points to pixels, rounded to the nearest pixel.
        lf.lfHeight = -((FontSize * ScreenPixelsPerInch() * 2 + 72) / 144);
        lf.lfWeight = CurrentStyle.Bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = CurrentStyle.Italic ? 1 : 0;
        lf.lfUnderline = CurrentStyle.Underline ? 1 : 0;
        lf.lfStrikeOut = CurrentStyle.StrikeOut ? 1 : 0;
        lf.lfFaceName = "Arial";
        HFONT made = CreateFontIndirect(lf);
        // Selected before the old font is deleted, so dc_ does not hold a deleted font.
        SelectObject(dc_, made);
        if (font_ != 0) DeleteObject(font_);
        font_ = made;
        reselectFont_ = false;
    }
    return dc_;
}

void TRichViewer::SetText(const AnsiString& text) {
    text_ = text;
    SetCurrentStyle(DefaultStyle);
    HDC dc = SelectStyleFont();
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text_.data(), static_cast<int>(text_.size()), size);
    if (size.cy == 0) {
        TEXTMETRIC tm;
        GetTextMetrics(dc, tm);
        size.cy = tm.tmHeight;
    }
    LineHeight = size.cy;
    Lines.clear();
    Integer offset = 0;
    const Integer n = static_cast<Integer>(text_.size());
    while (offset < n) {
        auto line = std::make_unique<TMessageLine>(*this);
        line->Build(offset);
        offset += line->Length;
        Lines.push_back(std::move(line));
    }
    hasText_ = true;
    Invalidate();
}

void TRichViewer::SetBounds(int left, int top, int width, int height) {
    // Compared before the base call, against the old bounds. Until SetText has run there is
    // nothing to wrap.
    const bool changed = width != width_ || height != height_ || left != left_ || top != top_;
    TWinControl::SetBounds(left, top, width, height);
    if (changed && hasText_) SetText(text_);
}

void TRichViewer::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { Paint(dc); });
        return;
    }
    TWinControl::WndProc(message);
}

void TRichViewer::Paint(HDC dc) {
    if (!hasText_) return;
    const RECT client = ClientRect();
    HBRUSH back = CreateSolidBrush(BackColor);
    // No step clears the whole client area: this strip, the header, each line and the rest below
    // fill their own part.
    FillRect(dc, RECT{0, 0, client.right, Margin}, back);
    if (HeaderHeight > 0) {
        const RECT header{0, Margin, client.right, Margin + HeaderHeight};
        FillRect(dc, header, back);
        if (OnPaintHeader) OnPaintHeader(dc, header);
    }
    int y = HeaderHeight + Margin;
    for (const auto& line : Lines) {
        line->Draw(dc, y);
        y += LineHeight;
    }
    if (y < client.bottom) FillRect(dc, RECT{0, y, client.right, client.bottom}, back);
    DeleteObject(back);
}
