/*
 * Draws through objects made on demand: each drawing call first asks the Require methods for what
 * it uses, and they compare the public settings with the copy kept from the last object made.
 * Callers may therefore change Pen, Brush or Font freely between calls. The DC's original objects
 * are saved at the first replacement and put back by Release. The DC itself is not owned and must
 * outlive its use here.
 */
#include "platform/gui/Canvas.h"

#include "platform/gui/Bitmap.h"
#include "platform/gui/GuiState.h"
#include "platform/text/CodePage.h"

void TCanvasFont::SetSize(int points) {
    // Adding 36, half of 72, rounds to the nearest pixel: 8 points at 96 pixels per inch give (768
    // + 36) / 72 = 11, stored as -11.
    Height = -((points * qrv::gui::ScreenPixelsPerInch() + 36) / 72);
}

TCanvas::TCanvas() = default;

TCanvas::TCanvas(HDC dc) : dc_(dc) {}

TCanvas::~TCanvas() { Release(); }

void TCanvas::SetHandle(HDC dc) {
    if (dc == dc_) return;
    // Must run while dc_ is still the old DC, whose objects are to be restored. The settings stay,
    // and new objects are made for the next DC when needed.
    Release();
    dc_ = dc;
}

void TCanvas::Release() {
    if (dc_ != 0) {
        // Selecting the originals back first releases our objects from the DC, so they can be
        // deleted below.
        if (oldPen_ != 0) SelectObject(dc_, oldPen_);
        if (oldBrush_ != 0) SelectObject(dc_, oldBrush_);
        if (oldFont_ != 0) SelectObject(dc_, oldFont_);
    }
    oldPen_ = oldBrush_ = oldFont_ = 0;
    if (pen_ != 0) DeleteObject(pen_);
    if (brush_ != 0) DeleteObject(brush_);
    if (font_ != 0) DeleteObject(font_);
    pen_ = brush_ = font_ = 0;
}

void TCanvas::RequirePen() {
    if (pen_ != 0 && Pen == penMade_) return;
    HPEN made = CreatePen(Pen.Style, Pen.Width, Pen.Color);
    HGDIOBJ previous = SelectObject(dc_, made);
    // Only the first replaced pen belongs to the DC; later ones are our own and are deleted once
    // the new pen is selected.
    if (oldPen_ == 0) oldPen_ = previous;
    if (pen_ != 0) DeleteObject(pen_);
    pen_ = made;
    penMade_ = Pen;
    // The drawing mode is part of TCanvasPen, so changing it alone also leads here.
    SetROP2(dc_, Pen.Mode);
}

void TCanvas::RequireBrush() {
    // A pattern is compared by its handle only: new pixels under the same handle do not cause a
    // new brush.
    if (brush_ != 0 && Brush == brushMade_) return;
    HBRUSH made;
    // A pattern bitmap wins over the style, whatever that is set to.
    if (Brush.Bitmap != 0) made = CreatePatternBrush(Brush.Bitmap);
    else if (Brush.Style == BS_HATCHED) made = CreateHatchBrush(Brush.Hatch, Brush.Color);
    else if (Brush.Style == BS_NULL) made = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    else made = CreateSolidBrush(Brush.Color);
    HGDIOBJ previous = SelectObject(dc_, made);
    if (oldBrush_ == 0) oldBrush_ = previous;
    if (brush_ != 0) DeleteObject(brush_);
    brush_ = made;
    brushMade_ = Brush;
}

void TCanvas::RequireFont() {
    if (font_ != 0 && Font == fontMade_) return;
    LOGFONT lf;
    lf.lfHeight = Font.Height;
    lf.lfWeight = Font.Weight;
    lf.lfItalic = Font.Italic;
    lf.lfUnderline = Font.Underline;
    lf.lfStrikeOut = Font.StrikeOut;
    lf.lfCharSet = Font.Charset;
    lf.lfFaceName = Font.Name;
    HFONT made = CreateFontIndirect(lf);
    // On failure the former font stays selected, and since fontMade_ is unchanged the next call
    // tries again.
    if (made == 0) return;
    HGDIOBJ previous = SelectObject(dc_, made);
    if (oldFont_ == 0) oldFont_ = previous;
    if (font_ != 0) DeleteObject(font_);
    font_ = made;
    fontMade_ = Font;
}

void TCanvas::RequireText() {
    RequireFont();
    // Colours and background mode are set for each text call, as they belong to the DC and not to
    // the font. Only the brush's style and colour matter here, so no brush is made.
    SetTextColor(dc_, Font.Color);
    if (Brush.Style == BS_NULL) {
        SetBkMode(dc_, TRANSPARENT);
    } else {
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, Brush.Color);
    }
}

POINT TCanvas::PenPos() const {
    POINT p;
    GetCurrentPositionEx(dc_, p);
    return p;
}

// The position is kept by the DC, so moving needs no pen.
void TCanvas::MoveTo(int x, int y) { MoveToEx(dc_, x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
    RequirePen();
    ::LineTo(dc_, x, y);
}

void TCanvas::FillRect(const RECT& rect) {
    RequireBrush();
    ::FillRect(dc_, rect, brush_);
}

void TCanvas::FrameRect(const RECT& rect) {
    // The frame is drawn with the brush; the pen has no part in it.
    RequireBrush();
    ::FrameRect(dc_, rect, brush_);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    RequirePen();
    RequireBrush();
    ::Rectangle(dc_, left, top, right, bottom);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    RequirePen();
    RequireBrush();
    ::Ellipse(dc_, left, top, right, bottom);
}

void TCanvas::Polygon(const std::vector<POINT>& points) {
    RequirePen();
    RequireBrush();
    ::Polygon(dc_, points.data(), static_cast<int>(points.size()));
}

void TCanvas::Polyline(const std::vector<POINT>& points) {
    RequirePen();
    ::Polyline(dc_, points.data(), static_cast<int>(points.size()));
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) { TextOutW(x, y, qrv::ToWide(text, CP_UI)); }

void TCanvas::TextOutW(int x, int y, const WideString& text) {
    RequireText();
    ::ExtTextOutW(dc_, x, y, 0, nullptr, text.data(), static_cast<int>(text.size()), nullptr);
}

void TCanvas::TextRect(const RECT& rect, int x, int y, const AnsiString& text) {
    RequireText();
    WideString wide = qrv::ToWide(text, CP_UI);
    // The opaque option fills with the background colour, which RequireText has just set from the
    // brush; with BS_NULL the text is only clipped.
    UINT options = ETO_CLIPPED | (Brush.Style != BS_NULL ? ETO_OPAQUE : 0);
    ::ExtTextOutW(dc_, x, y, options, &rect, wide.data(), static_cast<int>(wide.size()), nullptr);
}

SIZE TCanvas::TextExtent(const AnsiString& text) { return TextExtentW(qrv::ToWide(text, CP_UI)); }

SIZE TCanvas::TextExtentW(const WideString& text) {
    // Measuring depends on the font alone, so colours and background mode are left as they are.
    RequireFont();
    SIZE size;
    GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), size);
    return size;
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
    // The DC of an empty bitmap holds only its initial placeholder, so there is no picture to
    // copy.
    if (bitmap.Width() == 0 || bitmap.Height() == 0) return;
    BitBlt(dc_, x, y, bitmap.Width(), bitmap.Height(), bitmap.Canvas().Handle(), 0, 0, CopyMode);
}

void TCanvas::StretchDraw(const RECT& rect, TBitmap& bitmap) {
    if (bitmap.Width() == 0 || bitmap.Height() == 0) return;
    StretchBlt(dc_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, bitmap.Canvas().Handle(), 0, 0,
               bitmap.Width(), bitmap.Height(), CopyMode);
}

void TCanvas::CopyRect(const RECT& dest, TCanvas& source, const RECT& sourceRect) {
    // Scales when the sizes differ: a source 10 wide fills a destination 20 wide at double width.
    StretchBlt(dc_, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source.Handle(),
               sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top,
               CopyMode);
}

COLORREF TCanvas::Pixel(int x, int y) const { return GetPixel(dc_, x, y); }

void TCanvas::SetPixel(int x, int y, COLORREF color) { ::SetPixel(dc_, x, y, color); }

RECT TCanvas::ClipRect() const {
    RECT r;
    GetClipBox(dc_, r);
    return r;
}
