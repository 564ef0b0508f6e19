#pragma once
// Reading the tables of TrueType and OpenType fonts. Font files come from
// outside: every read is bounds-checked, and a table that does not hold
// together reads as missing, never past its end.

#include <cstdint>
#include <vector>

#include "platform/rtl/SysTypes.h"

namespace qrv {

using TTableBytes = std::vector<std::uint8_t>;

// A four-letter table tag as the 32-bit number GetFontData takes ('cmap' is
// 0x70616D63: the first letter in the low byte).
constexpr LongWord MakeTableTag(char a, char b, char c, char d) {
    return LongWord(Byte(a)) | (LongWord(Byte(b)) << 8) | (LongWord(Byte(c)) << 16) |
           (LongWord(Byte(d)) << 24);
}

// The facts of one face that measuring needs, in design units.
struct TFaceInfo {
    AnsiString Family;           // name id 1 (the family Windows lists)
    bool Bold = false;
    bool Italic = false;
    Integer WeightClass = 400;
    Integer UnitsPerEm = 2048;
    Integer WinAscent = 0;
    Integer WinDescent = 0;
    Integer HheaAscender = 0;
    Integer HheaDescender = 0;
    Integer HheaLineGap = 0;
    Integer AdvanceWidthMax = 0;
    Integer AvgCharWidth = 0;    // OS/2 xAvgCharWidth
    LongWord CodePageRange1 = 0; // OS/2 ulCodePageRange1
    bool HasCodePageRange = false;
    bool SymbolCmap = false;     // a (3,0) character map
    bool FixedPitch = false;
    Byte PanoseFamily = 0;
    Byte PanoseSerif = 0;
    Integer UnderlinePosition = 0;
    Integer UnderlineThickness = 0;
    Integer StrikeoutPosition = 0;
    Integer StrikeoutSize = 0;
};

// Fills the fields of `info` from the raw tables; false when a table that
// measuring cannot do without ('head', 'hhea') is missing or damaged.
// OS/2, post and name are optional: the values fall back to hhea and head.
bool ReadFaceInfo(const TTableBytes& head, const TTableBytes& hhea, const TTableBytes& os2,
                  const TTableBytes& post, const TTableBytes& name, const TTableBytes& cmap,
                  TFaceInfo& info);

// The number of faces in a font file (a collection's count, 1 for a single
// font); 0 when it is no TrueType or OpenType file or cannot be read.
Integer CountFontFileFaces(const AnsiString& path);

// Fills `info` for face `index` of a font file from its header tables, read
// straight from the file (a few kilobytes; no glyph data). False when the
// face is not a scalable TrueType or OpenType face with glyphs and a Unicode
// or symbol character map, or when ReadFaceInfo refuses its tables.
bool ReadFontFileFaceInfo(const AnsiString& path, Integer index, TFaceInfo& info);

// The family name (name id 1) from a 'name' table: Windows English first,
// then any Windows record, then Macintosh Roman. Characters outside ASCII
// become '?'. Empty when there is none.
AnsiString ReadFamilyName(const TTableBytes& name);

// One kerning pair of glyphs, in design units.
struct TGlyphKernPair {
    Word Left;
    Word Right;
    Integer Value;
};

// The horizontal pairs of a 'kern' table (format 0 subtables).
std::vector<TGlyphKernPair> ReadKernTable(const TTableBytes& kern);

// The pair adjustments of the 'kern' feature of a GPOS table (pair lookups,
// formats 1 and 2, also behind extension lookups) between the given glyphs:
// the first glyph's horizontal advance change. Pairs of value 0 are left out.
std::vector<TGlyphKernPair> ReadGposKerning(const TTableBytes& gpos,
                                            const std::vector<Word>& glyphs);

}  // namespace qrv
