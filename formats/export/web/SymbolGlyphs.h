#pragma once
// TSymbolGlyphs: the characters of symbol-charset fonts as pictures, for
// the eBook, whose readers have none of those fonts. Each character of a
// format (font, size, bold, italic, colour) is drawn once, on white, into a
// PNG of exactly its extent, written into the page's folder under the next
// name of the page's picture series; every later occurrence names the same
// file.

#include <map>
#include <tuple>
#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TWebPageExport;

// One glyph picture: the format it was drawn with (font, size, bold,
// italic and colour; every other slot UndefinedAttr), the character (the
// font's code plus 0xF000) and the file's name below the page's folder.
struct TSymbolGlyph {
    TCharFormat Format{};
    WideChar Code = 0;
    AnsiString FileName;
};

class TSymbolGlyphs {
public:
    // The pictures go into the page's folder; the page (observed) names
    // them and lists them with its other pictures.
    explicit TSymbolGlyphs(TWebPageExport& page);

    // The file of the character's picture in the format, drawn the first
    // time it is asked for; empty when the character has no extent.
    // Raises the file error when the picture cannot be written.
    AnsiString GlyphFile(const TCharFormat& format, WideChar code);

    // The pictures drawn so far, in drawing order.
    const std::vector<TSymbolGlyph>& Glyphs() const { return glyphs_; }

private:
    using TKey = std::tuple<Integer, Integer, Integer, Integer, Integer, WideChar>;

    TWebPageExport& page_;
    std::vector<TSymbolGlyph> glyphs_;
    // The glyph's index by its format's kept slots and its code; -1 for a
    // character without extent.
    std::map<TKey, Integer> index_;
};
