/*
 * Draws small pieces of the interface with GDI and answers small questions about rectangles, the
 * mouse, byte buffers and program resources. The functions mostly stand alone: the caller passes
 * the device context or canvas, and brushes, pens and regions made here are deleted before
 * returning. Larger drawings build on smaller ones, as underline samples use the wavy line, and
 * both thumbnails map a fixed design page to the target rectangle and share one colour lookup. The
 * glyph strip pointer must be set before strip glyphs can be drawn.
 */
#include "foundation/graphics/DrawUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/ColorPalette.h"
#include "foundation/graphics/ColorScheme.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "platform/gui/Control.h"
#include "platform/gui/PngDecode.h"
#include "platform/gui/User.h"
#include "platform/gui/WinControl.h"
#include "platform/res/Resources.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/SafeFileStream.h"

namespace {

// Modulo that stays in 0 .. m - 1 for negative values too.
int FloorMod(int value, int m) {
    // In C++ the remainder takes the sign of the dividend: -1 % 6 is -1, which becomes 5 here.
    int r = value % m;
    return r < 0 ? r + m : r;
}

// The polyline buffer of DrawWavyLine, kept between calls so that long
// lines do not allocate on every paint.
std::vector<POINT>& WavePoints() {
    // One buffer serves all calls, so its points last just until the next call clears it.
    static std::vector<POINT> points;
    return points;
}

// Adapts one colour channel at a time and remembers in carry how much of the wanted change did not
// fit, so that a second pass over the same channels can take it from those with room left.
struct TChannelAdapter {
    bool dark = false;
    int carry = 0;
    bool secondPass = false;

    int Adapt(int b, int f) {
        // The foreground channel counts as a distance from white: black text gives 255, the
        // strongest change, and white text gives 0, which leaves the background channel as it is.
        int i = 255 - f;
        // On a dark background the distance is added, making dark text light. Very dark channels
        // get two and a half times the distance, since a small step from near black would hardly
        // show: background 0 with foreground 155 gives 0 + 250.
        if (dark && b + i < 256)
            return b >= 32 ? b + i : std::min(255, b + MulDiv(i, 250, 100));
        if (b < i) {
            // The channel cannot be darkened by the full distance. A light one stops at 0 and the
            // shortfall goes into carry.
            if (b > 128) {
                carry += i - b;
                return 0;
            }
            // A channel of 128 or less is lightened instead, up to 255: background 100 with
            // distance 200 gives 255 and carries 45.
            int result = std::min(255, b + i);
            carry += b + i - result;
            return result;
        }
        int result = b - i;
        if (secondPass && carry > 0 && i != b) {
            int d = std::min(result, carry);
            result -= d;
            carry -= d;
        }
        return result;
    }
};

}  // namespace

// The region must exist already, as CombineRgn writes its result into it. The temporary region is
// copied from, so it can be deleted at once.
void AddRectToRegion(const RECT& rect, HRGN region) {
    HRGN part = CreateRectRgnIndirect(rect);
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
}

void ExcludeRectFromRegion(const RECT& rect, HRGN region) {
    HRGN part = CreateRectRgnIndirect(rect);
    CombineRgn(region, region, part, RGN_DIFF);
    DeleteObject(part);
}

bool IntersectRectInPlace(RECT& rect, const RECT& clip) {
    rect.left = std::max(rect.left, clip.left);
    rect.right = std::min(rect.right, clip.right);
    if (rect.left >= rect.right) return false;
    rect.top = std::max(rect.top, clip.top);
    rect.bottom = std::min(rect.bottom, clip.bottom);
    return rect.top < rect.bottom;
}

bool RectsOverlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Projects the point onto the line through a and b, with t running from 0 at a to 1 at b, and
// measures the distance to the nearest point of the segment. For a = (0, 0), b = (10, 0) and p =
// (13, 4), t is 1.3, so b is nearest and the distance is 5.
bool IsPointNearSegment(POINT p, POINT a, POINT b, double tolerance) {
    double dx = double(b.x) - a.x;
    double dy = double(b.y) - a.y;
    double len2 = dx * dx + dy * dy;
    // When a and b coincide there is no direction to project on and the division would be by zero;
    // -1 selects a as the nearest point.
    double t = len2 == 0 ? -1 : ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2;
    double nx, ny;
    if (t < 0) {
        nx = a.x;
        ny = a.y;
    } else if (t > 1) {
        nx = b.x;
        ny = b.y;
    } else {
        nx = a.x + t * dx;
        ny = a.y + t * dy;
    }
    return std::hypot(p.x - nx, p.y - ny) <= tolerance;
}

void GetCursorScreenPos(POINT& pt) { GetCursorPos(pt); }

void GetCursorClientPos(const TControl& control, POINT& pt) {
    GetCursorPos(pt);
    pt = control.ScreenToClient(pt);
}

// Compares rectangles alone, so a window lying over the control makes no difference. The right and
// bottom edges count as outside.
bool IsMouseOverControl(const TControl& control) {
    POINT origin{control.Left(), control.Top()};
    // Left and Top are relative to the parent's client area; without a parent they are taken as
    // screen coordinates.
    if (control.Parent()) origin = control.Parent()->ClientToScreen(origin);
    RECT r{origin.x, origin.y, origin.x + control.Width(), origin.y + control.Height()};
    POINT pt;
    GetCursorPos(pt);
    return PtInRect(r, pt);
}

COLORREF AdaptColorToBackground(COLORREF foreground, COLORREF background) {
    int fr = GetRValue(foreground), fg = GetGValue(foreground), fb = GetBValue(foreground);
    int br = GetRValue(background), bg = GetGValue(background), bb = GetBValue(background);
    TChannelAdapter adapter;
    // 384 is 3 x 128, so the background counts as dark when its channels average below 128.
    adapter.dark = br + bg + bb < 384;
    int b = adapter.Adapt(bb, fb);
    int g = adapter.Adapt(bg, fg);
    int r = adapter.Adapt(br, fr);
    // Channels are adapted in the order blue, green, red, so what red could not take up can reach
    // blue just by going round again. Background (200, 255, 255) with foreground (0, 255, 255)
    // carries 55 from red, and the second pass lowers blue from 255 to 200.
    if (adapter.carry >= 1) {
        adapter.secondPass = true;
        b = adapter.Adapt(bb, fb);
        g = adapter.Adapt(bg, fg);
        r = adapter.Adapt(br, fr);
    }
    return RGB(r, g, b);
}

void FillRectColor(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

// Draws the outline in one round trip from the bottom left corner. As LineTo leaves out its end
// point, the top right and bottom right corners get colour 2 and the bottom left one keeps colour
// 1.
void DrawBevelFrame(TCanvas& canvas, const RECT& rect, COLORREF color1, COLORREF color2) {
    canvas.Pen.Color = color1;
    canvas.MoveTo(rect.left, rect.bottom - 1);
    canvas.LineTo(rect.left, rect.top);
    canvas.LineTo(rect.right - 1, rect.top);
    canvas.Pen.Color = color2;
    canvas.LineTo(rect.right - 1, rect.bottom - 1);
    canvas.LineTo(rect.left, rect.bottom - 1);
}

void DrawEtchedLine(TCanvas& canvas, int x1, int x2, int y) {
    canvas.Pen.Color = GetSysColor(COLOR_BTNSHADOW);
    canvas.MoveTo(x1, y);
    canvas.LineTo(x2, y);
    canvas.Pen.Color = GetSysColor(COLOR_BTNHIGHLIGHT);
    canvas.MoveTo(x1, y + 1);
    canvas.LineTo(x2, y + 1);
}

void DrawDottedHLine(HDC dc, int x1, int x2, COLORREF color, int y) {
    for (int x = x1; x <= x2; x += 5)
        for (int k = 0; k < PatternLineWidth; ++k) SetPixel(dc, x, y + k, color);
}

void DrawDottedVLine(HDC dc, int x, int y1, COLORREF color, int y2) {
    for (int y = y1; y <= y2; y += 5)
        for (int k = 0; k < PatternLineWidth; ++k) SetPixel(dc, x + k, y, color);
}

// Builds a polyline that reaches past both ends and lets the clip cut it, so neighbouring
// stretches with the same phase join without a break.
void DrawWavyLine(HDC dc, int x1, int x2, COLORREF color, int penWidth, int amplitude, int period,
                  int phaseX, int baseline) {
    if (x2 <= x1) return;
    // A period below 2 would give a step of 0.
    period = std::max(period, 2);
    // The saved state brings back both the caller's clip and the pen selected below.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, x1, baseline - 2 * amplitude - penWidth - 1, x2,
                      baseline + 2 * amplitude + penWidth + 2);
    // Moves the start back to a low vertex at or before x1, and the end on to one after x2. With
    // x1 = 10, x2 = 30, phase 0 and period 6 the points run from 6 to 36 in steps of 3, low at 6,
    // 12 and so on.
    int start = x1 - FloorMod(x1 + phaseX, period);
    int end = x2 + period - FloorMod(phaseX + x2, period);
    int step = period / 2;
    // With a thick pen and a tall wave a single point per vertex would give sharp spikes. Two
    // points make a short flat crest there, pulled in by half the pen width so that the stroke
    // does not stick out beyond the amplitude.
    bool flatCrest = penWidth >= 3 && period >= 3 && amplitude >= 3;
    std::vector<POINT>& points = WavePoints();
    points.clear();
    for (int x = start; x <= end; x += step) {
        bool low = std::abs(x + phaseX) % period == 0;
        int y = low ? baseline + amplitude : baseline - amplitude;
        if (flatCrest) {
            int yc = low ? y - penWidth / 2 : y + penWidth / 2;
            points.push_back(POINT{x + 1 - penWidth / 2, yc});
            points.push_back(POINT{x + penWidth - 1, yc});
        } else {
            points.push_back(POINT{x, y});
        }
    }
    HPEN pen = CreatePen(PS_SOLID, penWidth, color);
    SelectObject(dc, pen);
    Polyline(dc, points.data(), int(points.size()));
    // This must come before the deletion, as GDI does not delete a pen that is still selected.
    RestoreDC(dc, saved);
    DeleteObject(pen);
}

// Draws line styles as filled segments, which gives exact pixel lengths and uses the canvas brush,
// and leaves the wavy ones to DrawWavyLine. Codes without a case draw nothing.
void DrawUnderlineSample(TCanvas& canvas, const RECT& rect, int code, bool centre) {
    int height = rect.bottom - rect.top;
    int width = rect.right - rect.left;
    if (code == 0 || code == 2) {
        AnsiString text = code == 0 ? "(None)" : "Words only";
        SIZE extent = canvas.TextExtent(text);
        int x = centre ? rect.left + (width - extent.cx) / 2 : rect.left;
        int y = rect.top + (height - extent.cy) / 2;
        int oldStyle = canvas.Brush.Style;
        // A null brush keeps the caption's background transparent; the old style is put back
        // because the canvas belongs to the caller.
        canvas.Brush.Style = BS_NULL;
        canvas.TextOut(x, y, text);
        canvas.Brush.Style = oldStyle;
        return;
    }
    auto segment = [&](int x, int length, int y, int thickness) {
        // The last dash is cut at the right edge, and a segment starting at or beyond it is
        // dropped.
        RECT r{x, y, std::min(x + length, int(rect.right)), y + thickness};
        if (r.left < r.right) canvas.FillRect(r);
    };
    bool heavy = code == 20 || code == 23 || code == 25 || code == 26 || code == 55;
    int t = heavy ? 2 : 1;
    int y = rect.top + (height - 1) / 2;
    switch (code) {
        case 1:
        case 6: {
            int thick = code == 6 ? 2 : 1;
            segment(rect.left, width, rect.top + (height - thick) / 2, thick);
            break;
        }
        case 3: {
            int y1 = rect.top + (height - 3) / 2;
            segment(rect.left, width, y1, 1);
            segment(rect.left, width, y1 + 2, 1);
            break;
        }
        case 4:
        case 20:
            for (int x = rect.left; x < rect.right; x += 4) segment(x, 2, y, t);
            break;
        case 7:
        case 23:
            for (int x = rect.left; x < rect.right; x += 12) segment(x, 8, y, t);
            break;
        case 39:
        case 55:
            for (int x = rect.left; x < rect.right; x += 20) segment(x, 12, y, t);
            break;
        case 9:
        case 25:
            // The step is the length of one whole pattern: a dash of 8, a gap of 2, a dot of 2 and
            // a gap of 2 make 14. A further dot and gap make the 18 of the next case.
            for (int x = rect.left; x < rect.right; x += 14) {
                segment(x, 8, y, t);
                segment(x + 10, 2, y, t);
            }
            break;
        case 10:
        case 26:
            for (int x = rect.left; x < rect.right; x += 18) {
                segment(x, 8, y, t);
                segment(x + 10, 2, y, t);
                segment(x + 14, 2, y, t);
            }
            break;
        case 11:
        case 27:
            // The phase of minus the left edge puts a low vertex exactly there, so the sample
            // looks the same wherever the rectangle lies.
            DrawWavyLine(canvas.Handle(), rect.left, rect.right, canvas.Brush.Color, code == 27 ? 2 : 1, 1, 6,
                         -rect.left, y);
            break;
        case 43:
            DrawWavyLine(canvas.Handle(), rect.left, rect.right, canvas.Brush.Color, 1, 1, 6, -rect.left, y - 2);
            DrawWavyLine(canvas.Handle(), rect.left, rect.right, canvas.Brush.Color, 1, 1, 6, -rect.left, y + 2);
            break;
        default:
            break;
    }
}

TBitmap* SharedGlyphStrip = nullptr;

namespace {

// Fills the cell-sized bitmap with the background and copies the glyph's
// pixels that are not olive; parts of the cell outside the strip stay
// background.
void PaintGlyphCell(TBitmap& cell, TBitmap& strip, int sourceX, int width, COLORREF background) {
    cell.SetPixelFormat(TPixelFormat::pf24bit);
    cell.SetSize(width, 16);
    HDC dc = cell.Canvas().Handle();
    FillRectColor(dc, RECT{0, 0, width, 16}, background);
    HDC source = strip.Canvas().Handle();
    for (int y = 0; y < 16 && y < strip.Height(); ++y)
        for (int x = 0; x < width; ++x) {
            // GetPixel answers CLR_INVALID outside the bitmap, which must not be painted as a
            // colour.
            if (sourceX + x < 0 || sourceX + x >= strip.Width()) continue;
            COLORREF c = GetPixel(source, sourceX + x, y);
            if (c != RGB(128, 128, 0)) SetPixel(dc, x, y, c);
        }
}

}  // namespace

void DrawStripGlyph(int n, TBitmap& bitmap, COLORREF background) {
    if (SharedGlyphStrip == nullptr || n < 0) return;
    int width = n < 22 ? 16 : 21;
    // The wide glyphs start where the narrow ones end: 21 x 22 - 110 is 352, the same as 16 x 22.
    int sourceX = n < 22 ? 16 * n : 21 * n - 110;
    int ppi = ScreenPixelsPerInch();
    if (ppi == 96) {
        PaintGlyphCell(bitmap, *SharedGlyphStrip, sourceX, width, background);
        return;
    }
    // The glyph is put on its background at the original size before scaling. HALFTONE averages
    // neighbouring pixels, so scaling the strip directly would mix olive into the edges.
    TBitmap cell;
    PaintGlyphCell(cell, *SharedGlyphStrip, sourceX, width, background);
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    // MulDiv rounds to the nearest: at 144 pixels per inch a 21 pixel glyph becomes 32 wide and 24
    // high.
    int w = std::max(1, MulDiv(width, ppi, 96));
    int h = std::max(1, MulDiv(16, ppi, 96));
    bitmap.SetSize(w, h);
    HDC dc = bitmap.Canvas().Handle();
    int oldMode = SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 0, 0, w, h, cell.Canvas().Handle(), 0, 0, width, 16, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

int IndexOfByte(const void* buffer, Byte value, int length) {
    // A negative length would turn into a huge std::size_t in memchr.
    if (length <= 0) return -1;
    const void* hit = std::memchr(buffer, value, std::size_t(length));
    return hit ? int(static_cast<const Byte*>(hit) - static_cast<const Byte*>(buffer)) : -1;
}

int IndexOfWideChar(const WideChar* buffer, WideChar value, int count) {
    for (int i = 0; i < count; ++i)
        if (buffer[i] == value) return i;
    return -1;
}

int IndexOfControlChar(const void* buffer, int length) {
    const Byte* bytes = static_cast<const Byte*>(buffer);
    for (int i = 0; i < length; ++i)
        if (bytes[i] < 32) return i;
    return std::max(length, 0);
}

const Byte* GetResourceData(const AnsiString& name, const AnsiString& type, std::size_t& size) {
    TResourceData data = LoadProgramResource(name, type);
    size = data.Size;
    return data.Data;
}

void LoadPngResource(const AnsiString& name, TBitmap& picture) {
    TResourceData data = LoadProgramResource(name, "PNG");
    if (!DecodePngToBitmap(data.Data, data.Size, picture)) throw Exception("Resource " + name + " is not a PNG picture");
}

// A missing resource is answered by the lookup, and an Exception from the lookup or the writing
// becomes false too. Exceptions of other types still reach the caller.
bool SaveResourceToFile(const AnsiString& name, const AnsiString& type, const AnsiString& fileName) {
    try {
        TResourceData data;
        if (!FindProgramResource(name, type, data)) return false;
        TSafeFileStream::WriteFile(fileName, data.Data, data.Size);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

namespace {

// Before there is a colour manager, a scheme with no element set supplies the default colours, so
// thumbnails can be drawn at any time.
COLORREF ThumbnailColor(int element) {
    if (ColorManager != nullptr) return ColorManager->ActivePalette()[element].Color();
    static const TColorScheme defaults;
    return defaults.GetColor(element);
}

// The picture's outline on a 400 x 400 page: a cat's head with the gap
// between its ears and the gap between its legs open to the text that
// runs through it.
constexpr POINT kThumbnailPicture[] = {{82, 92},   {165, 92},  {172, 158}, {268, 158}, {275, 92},
                                       {312, 92},  {300, 200}, {288, 305}, {240, 305}, {230, 242},
                                       {195, 242}, {185, 305}, {142, 305}, {92, 200}};
// The bounding box of the outline above: x from 82 to 312 and y from 92 to 305. It must change
// with the points, as placing the picture relies on it.
constexpr int kThumbnailPictureLeft = 82, kThumbnailPictureTop = 92;
constexpr int kThumbnailPictureWidth = 230, kThumbnailPictureHeight = 213;

// The picture's outline moved so that its top left corner is at (x, y),
// through the mapping of page coordinates to the device.
template <typename TMapX, typename TMapY>
void FillThumbnailPicture(HDC dc, int x, int y, const TMapX& px, const TMapY& py) {
    POINT points[std::size(kThumbnailPicture)];
    for (std::size_t i = 0; i < std::size(kThumbnailPicture); ++i)
        points[i] = POINT{px(kThumbnailPicture[i].x - kThumbnailPictureLeft + x),
                          py(kThumbnailPicture[i].y - kThumbnailPictureTop + y)};
    HBRUSH brush = CreateSolidBrush(ThumbnailColor(TColorScheme::ceAutoText));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // The null pen keeps Polygon from drawing a border in whatever pen the caller had selected.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, points, static_cast<int>(std::size(points)));
    // The old objects go back first so that the brush is no longer in use when it is deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

struct TBarSpan {
    short From, To;
};

}  // namespace

// Works on a page of 400 x 400 units scaled separately in x and y to the rectangle, so the design
// stretches with it. The bars and the picture are prepared as lambdas because their drawing order
// depends on the style.
void DrawWrapStyleThumbnail(HDC dc, const RECT& rect, int style) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const auto px = [&](int x) { return rect.left + MulDiv(x, width, 400); };
    const auto py = [&](int y) { return rect.top + MulDiv(y, height, 400); };
    FillRectColor(dc, rect, ThumbnailColor(TColorScheme::cePageBackground));
    const auto bar = [&](int line, int from, int to) {
        FillRectColor(dc, RECT{px(from), py(25 + 37 * line), px(to), py(40 + 37 * line)},
                      ThumbnailColor(TColorScheme::ceRulerMargin));
    };
    // Where lines 2 to 7 leave off left of the picture and start again
    // right of it for tight wrapping.
    constexpr short tightLeft[6] = {80, 80, 90, 93, 130, 140};
    constexpr short tightRight[6] = {310, 315, 310, 302, 297, 285};
    constexpr TBarSpan throughInner[6] = {{175, 260}, {170, 270}, {0, 0}, {0, 0}, {193, 225}, {190, 235}};
    const auto bars = [&] {
        for (int line = 0; line < 10; ++line) {
            if (line < 2 || line > 7 || style == 5 || style == 6) {
                bar(line, 20, 380);
                continue;
            }
            const int k = line - 2;
            switch (style) {
                case 0:
                    // In line with text the picture stands in the row like a large character, so
                    // just the line at its foot has text beside it. The picture is drawn later and
                    // covers the start of this bar.
                    if (line == 7) bar(line, 224, 380);
                    break;
                case 1:
                    bar(line, 20, 76);
                    bar(line, 324, 380);
                    break;
                case 2:
                case 3:
                    bar(line, 20, tightLeft[k]);
                    bar(line, tightRight[k], 380);
                    // Through wrapping is tight wrapping plus text in the gaps between ears and
                    // legs. An entry of {0, 0} marks a line where the picture is solid.
                    if (style == 3 && throughInner[k].To > 0) bar(line, throughInner[k].From, throughInner[k].To);
                    break;
                // Top and bottom wrapping ends here and leaves these lines empty.
                default: break;
            }
        }
    };
    const auto picture = [&] {
        FillThumbnailPicture(dc, style == 0 ? 25 : kThumbnailPictureLeft, kThumbnailPictureTop, px, py);
    };
    // Behind the text the lines are drawn over the picture.
    if (style == 5) {
        picture();
        bars();
    } else {
        bars();
        picture();
    }
}

// Draws the full text first, then blanks the surroundings of the picture and draws the picture
// into the hole. Position 5, for example, is column 1 and row 2, which puts the picture at x = 80
// + (440 - 230) / 2 = 185 and y = 725 - 213 = 512 on a page of 600 x 800 units.
void DrawPicturePositionThumbnail(HDC dc, const RECT& rect, int position) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const auto px = [&](int x) { return rect.left + MulDiv(x, width, 600); };
    const auto py = [&](int y) { return rect.top + MulDiv(y, height, 800); };
    const COLORREF page = ThumbnailColor(TColorScheme::cePageBackground);
    FillRectColor(dc, rect, page);
    for (int line = 0; line < 12; ++line)
        FillRectColor(dc, RECT{px(80), py(75 + 57 * line), px(520), py(95 + 57 * line)},
                      ThumbnailColor(TColorScheme::ceRulerMargin));
    const int column = position / 3, row = position % 3;
    constexpr int w = kThumbnailPictureWidth, h = kThumbnailPictureHeight;
    const int x = column == 0 ? 80 : column == 1 ? 80 + (440 - w) / 2 : 520 - w;
    const int y = row == 0 ? 75 : row == 1 ? (800 - h) / 2 : 725 - h;
    // The text makes way a quarter of the picture's size round it.
    FillRectColor(dc, RECT{px(x - w / 4), py(y - h / 4), px(x + w + w / 4), py(y + h + h / 4)}, page);
    FillThumbnailPicture(dc, x, y, px, py);
    // The frame comes last so that none of the fills can cover it.
    HBRUSH frame = CreateSolidBrush(ThumbnailColor(TColorScheme::cePageBorder));
    FrameRect(dc, rect, frame);
    DeleteObject(frame);
}

void PaintPersonalizeFrame(HDC dc, const RECT& area) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const int count = std::max<int>(1, ScaleByDpi(4));
    RECT r = area;
    // Stops early in a small area, before the rectangle could shrink to nothing or turn inside
    // out: a width of 5 gives frames 5 and 3 wide and ends at 1.
    for (int i = 0; i < count && r.right - r.left > 1 && r.bottom - r.top > 1; ++i) {
        FrameRect(dc, r, red);
        InflateRect(r, -1, -1);
    }
    DeleteObject(red);
}

// The picture shrunk by the larger of its two overflows to fit the area,
// centred; as it is when it fits.
RECT FittedPictureRect(Integer pictureWidth, Integer pictureHeight, Integer width, Integer height) {
    Integer w = pictureWidth, h = pictureHeight;
    if (w > width || h > height) {
        // A side that fits counts as 0, so the side that overflows more decides and the
        // proportions stay. A picture of 800 x 600 in 400 x 400 has factors 2 and 1.5, becomes 400
        // x 300 and lands at (0, 50).
        const double factor =
            std::max(w > width ? static_cast<double>(w) / width : 0.0, h > height ? static_cast<double>(h) / height : 0.0);
        // Adding 0.5 before the cast rounds to the nearest, and the minimum of 2 keeps a very thin
        // picture visible.
        w = std::max<Integer>(2, static_cast<Integer>(pictureWidth / factor + 0.5));
        h = std::max<Integer>(2, static_cast<Integer>(pictureHeight / factor + 0.5));
    }
    const Integer x = (width - w) / 2, y = (height - h) / 2;
    return RECT{x, y, x + w, y + h};
}
