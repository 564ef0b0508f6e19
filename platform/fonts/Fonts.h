#pragma once
// Fonts in the shape of the Windows font calls: family enumeration, font
// creation from a logical-font record, and the metrics, widths, kerning
// pairs and raw tables of a created font. Backed by the installed outline
// fonts (fontconfig lists them, the tables are read from the files).
//
// Metrics follow the Windows rules and are the same on every machine:
// advances are round(design advance x pixels per em / units per em),
// unhinted; ascent and descent come from the OS/2 Windows ascent and
// descent; external leading by the Windows rule; character sets from the
// OS/2 code-page bits.
//
// Windows family names that documents use are aliases of metric-compatible
// families when those are installed and the Windows family is not: "Arial"
// (Liberation Sans), "Times New Roman" (Liberation Serif), "Courier New"
// (Liberation Mono), "Arial Unicode MS" (DejaVu Sans), "Symbol" and
// "Wingdings" (OpenSymbol, symbol fonts whose 8-bit codes go through a code
// table). Aliases enumerate beside the real names and a font created under
// an alias reports the alias as its face. A name that is neither installed
// nor an alias is drawn in the first installed family among the names
// fontconfig's configuration puts in its place (a metric-compatible face
// such as Carlito for Calibri or Caladea for Cambria), else in the stand-in
// of the kind the logical font states: Times New Roman for FF_ROMAN,
// Courier New for FF_MODERN or a fixed pitch, Arial for the others.
//
// Font handles are numbers with bit 30 set (IsFontHandle), so a window
// layer's handle table, which never hands out such numbers, can recognise a
// font passed to SelectObject or DeleteObject and hand it on here.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/SysTypes.h"

using HFONT = std::uint32_t;

constexpr Integer LF_FACESIZE = 32;

constexpr Integer FW_NORMAL = 400;
constexpr Integer FW_BOLD = 700;

// Pitch and family of a logical font.
constexpr Byte DEFAULT_PITCH = 0;
constexpr Byte FIXED_PITCH = 1;
constexpr Byte VARIABLE_PITCH = 2;
constexpr Byte FF_DONTCARE = 0x00;
constexpr Byte FF_ROMAN = 0x10;
constexpr Byte FF_SWISS = 0x20;
constexpr Byte FF_MODERN = 0x30;
constexpr Byte FF_SCRIPT = 0x40;
constexpr Byte FF_DECORATIVE = 0x50;

// Pitch and family of text metrics (TMPF_FIXED_PITCH set means variable
// pitch, as on Windows).
constexpr Byte TMPF_FIXED_PITCH = 0x01;
constexpr Byte TMPF_VECTOR = 0x02;
constexpr Byte TMPF_TRUETYPE = 0x04;
constexpr Byte TMPF_DEVICE = 0x08;

// Font types of the enumeration.
constexpr LongWord RASTER_FONTTYPE = 0x0001;
constexpr LongWord DEVICE_FONTTYPE = 0x0002;
constexpr LongWord TRUETYPE_FONTTYPE = 0x0004;

// GetFontData's failure value.
constexpr LongWord GDI_ERROR = 0xFFFFFFFF;

// AddFontResourceEx: fonts only this process sees.
constexpr LongWord FR_PRIVATE = 0x10;

struct LOGFONT {
    Integer lfHeight = 0;   // < 0: em height in pixels; > 0: cell height; 0: default
    Integer lfWidth = 0;    // average character width; 0: the font's own
    Integer lfEscapement = 0;
    Integer lfOrientation = 0;
    Integer lfWeight = 0;   // 0 and below 600 regular, 600 and above bold
    Byte lfItalic = 0;
    Byte lfUnderline = 0;
    Byte lfStrikeOut = 0;
    Byte lfCharSet = 0;
    Byte lfOutPrecision = 0;
    Byte lfClipPrecision = 0;
    Byte lfQuality = 0;
    Byte lfPitchAndFamily = 0;
    AnsiString lfFaceName;  // at most LF_FACESIZE - 1 characters are used
};

struct TEXTMETRIC {
    Integer tmHeight = 0;
    Integer tmAscent = 0;
    Integer tmDescent = 0;
    Integer tmInternalLeading = 0;
    Integer tmExternalLeading = 0;
    Integer tmAveCharWidth = 0;
    Integer tmMaxCharWidth = 0;
    Integer tmWeight = 0;
    Integer tmOverhang = 0;
    Integer tmDigitizedAspectX = 0;
    Integer tmDigitizedAspectY = 0;
    Byte tmFirstChar = 0;
    Byte tmLastChar = 0;
    Byte tmDefaultChar = 0;
    Byte tmBreakChar = 0;
    Byte tmItalic = 0;
    Byte tmUnderlined = 0;
    Byte tmStruckOut = 0;
    Byte tmPitchAndFamily = 0;
    Byte tmCharSet = 0;
};

struct ABC {
    Integer abcA = 0;
    Cardinal abcB = 0;
    Integer abcC = 0;
};

struct KERNINGPAIR {
    Word wFirst = 0;
    Word wSecond = 0;
    Integer iKernAmount = 0;
};

// One record of the family enumeration.
struct TEnumFontRecord {
    LOGFONT LogFont;        // face name, character set, pitch and family
    AnsiString FullName;
    AnsiString Style;
    TEXTMETRIC Metrics;     // of the family's regular face at 16 pixels
    LongWord FontType = 0;
};
// Returns 0 to stop the enumeration.
using TEnumFontProc = std::function<Integer(const TEnumFontRecord&)>;

// The Unicode character that a code of a symbol font stands for, by the
// code tables the fonts are drawn with ("Symbol", "Wingdings"; the name
// compared without regard to case); 0 for other faces and for codes
// without a character.
WideChar SymbolFontCodeToUnicode(const AnsiString& faceName, Byte code);

// Enumerates one record per family and character set (`charset` =
// DEFAULT_CHARSET for all sets; a face name limits it to that family), in
// family-name order. Returns the last value of `proc` (1 when nothing was
// enumerated).
Integer EnumFontFamiliesEx(const AnsiString& faceName, Integer charset, const TEnumFontProc& proc);

HFONT CreateFontIndirect(const LOGFONT& logFont);
bool DeleteFont(HFONT font);
bool IsFontHandle(HFONT font);
// The logical font a handle was created from.
bool GetFontLogFont(HFONT font, LOGFONT& logFont);

// Queries on a created font. The 8-bit codes are characters of the code page
// of the font's character set (of the code table for symbol fonts).
AnsiString GetFontFaceName(HFONT font);
bool GetFontTextMetrics(HFONT font, TEXTMETRIC& metrics);
bool GetFontCharWidths(HFONT font, Cardinal first, Cardinal last, Integer* widths);
bool GetFontCharWidthsW(HFONT font, Cardinal first, Cardinal last, Integer* widths);
bool GetFontCharABCWidthW(HFONT font, WideChar ch, ABC& abc);
// Width of 8-bit or UTF-16 text: the sum of the advances (a surrogate pair
// counts as one character).
Integer GetFontTextWidth(HFONT font, const char* text, Integer length);
Integer GetFontTextWidthW(HFONT font, const WideChar* text, Integer length);
// The kerning pairs between 8-bit codes, ordered by first then second code,
// amounts in pixels.
std::vector<KERNINGPAIR> GetFontKerningPairs(HFONT font);
// Raw table bytes (tag 0: the whole font) from `offset`, at most `size`
// bytes into `buffer`; with a null buffer the table's size. GDI_ERROR when
// the table is missing.
LongWord GetFontTableData(HFONT font, LongWord tag, LongWord offset, void* buffer, LongWord size);

// What drawing needs to put the same glyphs where measuring put them.
struct TFontGlyphSource {
    AnsiString FilePath;
    Integer FaceIndex = 0;
    double PixelsPerEm = 0;    // vertical size
    double HorizontalScale = 1; // glyph x stretch (from lfWidth)
    bool SyntheticBold = false;
    bool SyntheticItalic = false;
    bool Underline = false;
    bool StrikeOut = false;
    Integer Ascent = 0;          // pixels, as in the text metrics
    Integer UnderlinePosition = 0; // pixels below the baseline
    Integer UnderlineThickness = 1;
    Integer StrikeoutPosition = 0; // pixels above the baseline
    Integer StrikeoutThickness = 1;
};
// A font draws each character with its own face when the face has it, else
// with the face fontconfig likes best for a font of its kind (serif, sans
// serif, monospace), weight and slant among those that have it (a stand-in
// face, scaled to the same em); measuring gives the advances of the face
// that draws. `face` 0 is the font's own face, n > 0 the n-th stand-in
// face the glyphs below have named (false for one not named yet).
bool GetFontGlyphSource(HFONT font, TFontGlyphSource& source, Integer face = 0);
// Glyph indexes, integer advances and drawing faces (numbered as above) of
// 8-bit or UTF-16 text (one entry per input unit; the low half of a
// surrogate pair gets glyph 0, advance 0 and face 0). Any array may be null.
bool GetFontGlyphs(HFONT font, const char* text, Integer length, Word* glyphs, Integer* advances,
                   Byte* faces = nullptr);
bool GetFontGlyphsW(HFONT font, const WideChar* text, Integer length, Word* glyphs,
                    Integer* advances, Byte* faces = nullptr);

// Installed font files (outline fonts): path, face index in the file.
struct TInstalledFontFile {
    AnsiString Path;
    Integer FaceIndex = 0;
};
std::vector<TInstalledFontFile> GetInstalledFontFiles();

// Process-private fonts (portable mode): the number of faces added, 0 on
// failure. Removing answers whether the file had been added.
Integer AddFontResourceEx(const AnsiString& path, LongWord flags);
bool RemoveFontResourceEx(const AnsiString& path, LongWord flags);

// Font-change notification: listeners run on BroadcastFontChange and when
// CheckFontsChanged finds that the installed fonts changed.
Integer AddFontChangeListener(std::function<void()> listener);
void RemoveFontChangeListener(Integer id);
void BroadcastFontChange();
// Rereads the installed fonts when the system's font configuration changed;
// true (after notifying the listeners) when it had.
bool CheckFontsChanged();
