#pragma once
// Small stateless drawing helpers shared by the whole program: rectangles
// and regions, the mouse position, colour adaptation to dark backgrounds,
// solid fills, bevels, etched, dotted and wavy lines, underline samples,
// byte and character scans, and raw data from the program's resources.

#include <cstddef>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/SysTypes.h"

class TControl;

// Rectangles, regions and the mouse.
void AddRectToRegion(const RECT& rect, HRGN region);
void ExcludeRectFromRegion(const RECT& rect, HRGN region);
// Clips left and right first; when nothing is left horizontally answers
// false with top and bottom untouched, else clips them too and answers
// whether anything is left.
bool IntersectRectInPlace(RECT& rect, const RECT& clip);
// True when the two rectangles share some area (touching edges share none).
bool RectsOverlap(const RECT& a, const RECT& b);
bool SamePoint(POINT a, POINT b);
// True when the point lies at most tolerance away from the segment a-b.
bool IsPointNearSegment(POINT p, POINT a, POINT b, double tolerance);
void GetCursorScreenPos(POINT& pt);
void GetCursorClientPos(const TControl& control, POINT& pt);
bool IsMouseOverControl(const TControl& control);

// Colours are colour references (0x00BBGGRR).
// The foreground adjusted to stay visible on the background.
COLORREF AdaptColorToBackground(COLORREF foreground, COLORREF background);
void FillRectColor(HDC dc, const RECT& rect, COLORREF color);
// A picture's rectangle in an area: shrunk by the larger of its two
// overflows, centred; as it is when it fits.
RECT FittedPictureRect(Integer pictureWidth, Integer pictureHeight, Integer width, Integer height);
// Colour 1 on the left and top edges, colour 2 on the right and bottom.
void DrawBevelFrame(TCanvas& canvas, const RECT& rect, COLORREF color1, COLORREF color2);
// A button-shadow line at y and a button-highlight line at y + 1.
void DrawEtchedLine(TCanvas& canvas, int x1, int x2, int y);
// Dots every 5 pixels from the first coordinate up to the last (inclusive),
// PatternLineWidth pixels thick.
void DrawDottedHLine(HDC dc, int x1, int x2, COLORREF color, int y);
void DrawDottedVLine(HDC dc, int x, int y1, COLORREF color, int y2);
// A zigzag between x1 and x2 around the baseline, clipped to its band; the
// vertices sit on a grid of half periods shifted by phaseX.
void DrawWavyLine(HDC dc, int x1, int x2, COLORREF color, int penWidth, int amplitude, int period,
                  int phaseX, int baseline);
// A sample of an underline style code across the rectangle, in the brush
// colour (codes 0 and 2 show a caption in the font colour instead).
void DrawUnderlineSample(TCanvas& canvas, const RECT& rect, int code, bool centre);

// The thumbnail of wrapping style 0-6 (in line, square, tight, through,
// top and bottom, behind text, in front of text) filling the rectangle: a
// small page with ten lines of text and a picture placed as the style
// wraps text around it, in the colours of the active palette.
void DrawWrapStyleThumbnail(HDC dc, const RECT& rect, int style);
// The thumbnail of picture position 0-8 (3 x column + row; columns left,
// centre, right; rows top, middle, bottom) filling the rectangle: a page
// of twelve lines of text with the same picture at that place, the text
// making way round it, framed in the page border's colour.
void DrawPicturePositionThumbnail(HDC dc, const RECT& rect, int position);
// The red frame the personalization wizard blinks around the part of the
// main window a step changes: four nested 1-pixel rectangles inside the
// area (more at a higher resolution).
void PaintPersonalizeFrame(HDC dc, const RECT& area);

// The shared glyph strip (observed; set by the start-up that loads it):
// glyphs 0-21 are 16 pixels wide at x = 16n, later ones 21 pixels wide at
// x = 21n - 110, all 16 high; olive (0x008080) is transparent.
extern TBitmap* SharedGlyphStrip;
// Glyph n of the strip on bg in a 24-bit bitmap of the cell's size scaled
// by the screen's pixels per inch / 96. Nothing happens without a strip.
void DrawStripGlyph(int n, TBitmap& bitmap, COLORREF background);

// Scans: the 0-based index of the first match, -1 when none.
int IndexOfByte(const void* buffer, Byte value, int length);
int IndexOfWideChar(const WideChar* buffer, WideChar value, int count);
// The index of the first byte below 32, else the length.
int IndexOfControlChar(const void* buffer, int length);

// The bytes of a program resource; EResNotFound when there is none.
const Byte* GetResourceData(const AnsiString& name, const AnsiString& type, std::size_t& size);
// Loads the program resource of type "PNG" into a 32-bit bitmap (alpha in
// the fourth byte); EResNotFound when missing, Exception when unreadable.
void LoadPngResource(const AnsiString& name, TBitmap& picture);
// Writes the resource to the file (through a temporary file); false when
// anything fails.
bool SaveResourceToFile(const AnsiString& name, const AnsiString& type, const AnsiString& fileName);
