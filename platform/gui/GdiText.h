#pragma once
// Text on device contexts. Fonts are those of platform/fonts, selected into
// a DC with SelectObject; measuring answers from the same metrics as the
// information context, and drawing puts the font's glyphs at the integer
// advances measuring gave (or at the caller's own advances), so drawn text
// covers exactly the measured width.

#include <string_view>

#include "platform/fonts/Fonts.h"
#include "platform/gui/Gdi.h"
#include "platform/text/CodePage.h"

// Text alignment (SetTextAlign).
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

bool GetTextMetrics(HDC dc, TEXTMETRIC& metrics);
AnsiString GetTextFace(HDC dc);
bool GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE& size);
bool GetTextExtentPoint32W(HDC dc, const WideChar* text, int length, SIZE& size);
// The width of the text in the DC's font; 0 when it cannot be measured.
int TextWidthW(HDC dc, const WideString& text);
bool GetCharWidth32(HDC dc, UINT first, UINT last, int* widths);
bool GetCharWidth32W(HDC dc, UINT first, UINT last, int* widths);
bool GetCharABCWidthsW(HDC dc, WideChar ch, ABC& abc);
DWORD GetKerningPairs(HDC dc, DWORD count, KERNINGPAIR* pairs);

// Draws text of the selected font in the text colour, on the background
// colour when the mode is OPAQUE (or ETO_OPAQUE fills the rectangle).
// `dx` gives each character's advance; null takes the font's advances.
// The 8-bit form is in the code page of the font's character set.
bool ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, int length,
                const int* dx);
bool ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WideChar* text, int length,
                 const int* dx);
bool TextOut(HDC dc, int x, int y, const char* text, int length);
bool TextOutW(HDC dc, int x, int y, const WideChar* text, int length);

// 8-bit user-interface text (captions, file names: CP_UI) drawn at (x, y)
// and measured as the characters it reads as. `codePage` is the one the
// whole text reads in (qrv::UiCodePageOf), so that a line cut from it or
// the letters before an access key read the same; CP_UI reads the text as
// a whole of its own. (Inline: both the module and the programs draw
// through the wide calls.)
inline bool DrawUiText(HDC dc, int x, int y, std::string_view text, unsigned codePage = CP_UI) {
    const WideString wide = qrv::ToWide(text, codePage);
    return ExtTextOutW(dc, x, y, 0, nullptr, wide.data(), static_cast<int>(wide.size()), nullptr);
}
inline int UiTextWidth(HDC dc, std::string_view text, unsigned codePage = CP_UI) {
    return TextWidthW(dc, qrv::ToWide(text, codePage));
}
