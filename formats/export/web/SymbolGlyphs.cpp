// Symbol-font characters drawn into PNG pictures by the platform's text
// drawing, palette-reduced, once per format and character.

#include "formats/export/web/SymbolGlyphs.h"

#include <algorithm>
#include <iterator>

#include "formats/export/web/WebPageExport.h"
#include "foundation/fonts/FontManager.h"
#include "pictures/ColorReduction.h"
#include "pictures/PNG.h"
#include "platform/gui/Bitmap.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/SpecialFolders.h"

// Turns single characters into picture files and remembers them, so a request is either a lookup
// or one pass of drawing, palette reduction, PNG encoding and writing. GlyphFile drives that pass.
// DrawGlyph only fills a bitmap and reports a character without extent by leaving the bitmap at
// zero size. File names come from the page, which must already have its folders set.
TSymbolGlyphs::TSymbolGlyphs(TWebPageExport& page) : page_(page) {}

namespace {

// The character in its font: sizes in half-points, at least one point, at
// the 96 pixels per inch of eBook pictures.
void DrawGlyph(TBitmap& bitmap, const TCharFormat& format, WideChar code) {
    TCharFormat slots = DefaultCharFormat;
    slots[csFont] = format[csFont];
    slots[csBold] = format[csBold] > 0 ? 1 : 0;
    slots[csItalic] = format[csItalic] > 0 ? 1 : 0;
    slots[csSize] = 0;
    const LOGFONT lf = FontManager != nullptr ? FontManager->BuildLogFont(TFormatSlots(slots.Slot)) : LOGFONT{};
    // Sizes are half-points, so pixels are halfPoints * 96 / 144: 24 half-points (12 points) give
    // 16. The negative height asks for character height rather than cell height.
    const Integer halfPoints = std::max<Integer>(2, format[csSize]);
    TCanvasFont& font = bitmap.Canvas().Font;
    font.Name = lf.lfFaceName.empty() ? AnsiString("Symbol") : lf.lfFaceName;
    font.Height = -std::max<Integer>(1, MulDiv(halfPoints, 96, 144));
    font.Weight = slots[csBold] != 0 ? FW_BOLD : FW_NORMAL;
    font.Italic = slots[csItalic] != 0;
    font.Charset = lf.lfCharSet;
    font.Color = format[csColor] == AutoColor || format[csColor] == UndefinedAttr ? COLORREF(0) : COLORREF(format[csColor]);
    const WideString text(1, code);
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    // The final size depends on the text's extent, so a one-pixel bitmap serves for measuring
    // before the real size is set.
    bitmap.SetSize(1, 1);
    const SIZE extent = bitmap.Canvas().TextExtentW(text);
    if (extent.cx <= 0 || extent.cy <= 0) {
        bitmap.SetSize(0, 0);
        return;
    }
    bitmap.SetSize(extent.cx, extent.cy);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = RGB(255, 255, 255);
    canvas.Brush.Style = BS_SOLID;
    canvas.FillRect(RECT{0, 0, extent.cx, extent.cy});
    canvas.Brush.Style = BS_NULL;
    canvas.TextOutW(0, 0, text);
}

}  // namespace

AnsiString TSymbolGlyphs::GlyphFile(const TCharFormat& format, WideChar code) {
    // The colour is keyed as stored, before DrawGlyph turns AutoColor and UndefinedAttr into
    // black, while bold and italic are reduced to yes or no.
    const TKey key{format[csFont], format[csSize], format[csBold] > 0, format[csItalic] > 0, format[csColor], code};
    if (const auto found = index_.find(key); found != index_.end())
        return found->second < 0 ? AnsiString() : glyphs_[std::size_t(found->second)].FileName;
    TBitmap bitmap;
    DrawGlyph(bitmap, format, code);
    if (bitmap.Width() == 0 || bitmap.Height() == 0) {
        // Remembering -1 spares later requests the measuring, and no picture name is used up.
        index_[key] = -1;
        return AnsiString();
    }
    ConvertToPalettedBitmap(bitmap);
    TMemoryStream png;
    WritePng(bitmap, png);
    TSymbolGlyph glyph;
    std::fill(std::begin(glyph.Format.Slot), std::end(glyph.Format.Slot), UndefinedAttr);
    for (const Integer slot : {Integer(csFont), Integer(csSize), Integer(csBold), Integer(csItalic), Integer(csColor)})
        glyph.Format[slot] = format[slot];
    glyph.Code = code;
    glyph.FileName = page_.AddPictureName(".png");
    const AnsiString target = page_.BaseFolder + glyph.FileName;
    ForceDirectories(target.substr(0, target.rfind('/')));
    TSafeFileStream::WriteFile(target, png.Memory(), std::size_t(png.Size()));
    // The entry is made only after the write succeeded, so a raised file error leaves nothing
    // cached. The size before push_back is the new glyph's index.
    index_[key] = Integer(glyphs_.size());
    glyphs_.push_back(glyph);
    return glyph.FileName;
}
