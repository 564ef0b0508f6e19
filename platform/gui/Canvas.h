#pragma once
// The canvas: drawing on a device context through pen, brush and font
// settings. The drawing objects are made from the settings when a call
// needs them (again only after a setting changed) and selected into the
// DC; the canvas frees them and gives the DC its own objects back when it
// lets go of the DC. Text is user-interface text (UTF-8) or UTF-16.

#include <vector>

#include "platform/gui/GdiText.h"

class TBitmap;

struct TCanvasPen {
    COLORREF Color = 0;
    int Width = 1;
    int Style = PS_SOLID;
    int Mode = R2_COPYPEN;
    bool operator==(const TCanvasPen&) const = default;
};

struct TCanvasBrush {
    COLORREF Color = RGB(255, 255, 255);
    int Style = BS_SOLID;  // BS_NULL leaves text backgrounds and shape insides alone
    int Hatch = HS_HORIZONTAL;
    HBITMAP Bitmap = 0;  // a pattern, used instead of the colour when set
    bool operator==(const TCanvasBrush&) const = default;
};

struct TCanvasFont {
    AnsiString Name = "Arial";
    int Height = -11;  // pixels; negative: the em height
    int Weight = FW_NORMAL;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    Byte Charset = 1;  // DEFAULT_CHARSET
    COLORREF Color = 0;
    // Sets the height for a size in points at the screen's resolution.
    void SetSize(int points);
    bool operator==(const TCanvasFont&) const = default;
};

class TCanvas {
public:
    TCanvas();
    explicit TCanvas(HDC dc);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle() const { return dc_; }
    // Lets go of the current DC (restoring its objects) and takes another.
    void SetHandle(HDC dc);

    TCanvasPen Pen;
    TCanvasBrush Brush;
    TCanvasFont Font;
    DWORD CopyMode = SRCCOPY;

    POINT PenPos() const;
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void FillRect(const RECT& rect);
    void FrameRect(const RECT& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void Polygon(const std::vector<POINT>& points);
    void Polyline(const std::vector<POINT>& points);

    void TextOut(int x, int y, const AnsiString& text);
    void TextOutW(int x, int y, const WideString& text);
    // Text clipped to the rectangle, which the brush fills first.
    void TextRect(const RECT& rect, int x, int y, const AnsiString& text);
    SIZE TextExtent(const AnsiString& text);
    SIZE TextExtentW(const WideString& text);
    int TextWidth(const AnsiString& text) { return TextExtent(text).cx; }
    int TextHeight(const AnsiString& text) { return TextExtent(text).cy; }

    void Draw(int x, int y, TBitmap& bitmap);
    void StretchDraw(const RECT& rect, TBitmap& bitmap);
    void CopyRect(const RECT& dest, TCanvas& source, const RECT& sourceRect);

    COLORREF Pixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);
    RECT ClipRect() const;

private:
    void RequirePen();
    void RequireBrush();
    void RequireFont();
    void RequireText();
    void Release();

    HDC dc_ = 0;
    HPEN pen_ = 0;
    HBRUSH brush_ = 0;
    HFONT font_ = 0;
    TCanvasPen penMade_;
    TCanvasBrush brushMade_;
    TCanvasFont fontMade_;
    HGDIOBJ oldPen_ = 0;
    HGDIOBJ oldBrush_ = 0;
    HGDIOBJ oldFont_ = 0;
};
