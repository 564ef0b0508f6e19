/*
 * Draws square thumbnails of clips and keeps each one that succeeds under the clip's lower-case
 * full name. A request is answered from the kept entries when it can be; otherwise the clip is
 * loaded into a throwaway document and drawn, as a shrunken picture or as one large character. The
 * time stored with an entry comes from the scanned folder, not from disk, and the walk over a
 * rescanned tree compares it with the new one to drop what is stale. Hints are built from the same
 * entries, so they need a preview made earlier.
 */
#include "panels/clips/InlinePreviewCache.h"

#include <algorithm>
#include <cmath>

#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "panels/clips/ClipLibFolder.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"

namespace {

constexpr int DesignPreviewSize = 40;
// The margin a preview in "Symbols" keeps on each side, in pixels.
constexpr int SymbolPreviewMargin = 10;
constexpr int DocumentClipPoints = 18;

AnsiString FileNameOf(const AnsiString& path) {
    const std::size_t slash = path.find_last_of(PathDelim);
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// The file's last-write time of day as the folder holds it, -1 unknown.
Integer TimeOf(const AnsiString& file, const TClipLibFolder& folder) {
    const int index = folder.IndexOfFile(FileNameOf(file));
    return index < 0 ? -1 : folder.Files[std::size_t(index)].Time;
}

void FillSquare(TBitmap& bitmap, COLORREF color) {
    const int size = TInlinePreviewCache::PreviewSize();
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    bitmap.SetSize(size, size);
    bitmap.Canvas().Brush.Color = color;
    bitmap.Canvas().Brush.Style = BS_SOLID;
    bitmap.Canvas().FillRect(RECT{0, 0, size, size});
}

}  // namespace

// One kept preview. Time is -1 when the folder did not list the file, which differs from the time
// a later scan finds, so such a preview is dropped once the file is listed.
struct TInlinePreviewCache::TEntry {
    AnsiString Key;
    Integer Time = 0;
    // A picture's own size, width in the low 16 bits; 0 for a document.
    Integer PackedSize = 0;
    TBitmap Image;
};

// The side that overshoots more sets the ratio for both. A picture of 300 by 100 in an area of 40
// has the ratio 7.5 and becomes 40 by 13; one of 1000 by 10 has the ratio 25, and its height of
// 0.4 is raised to 2.
SIZE PreviewPictureSize(SIZE picture, int area) {
    if (area <= 0 || (picture.cx <= area && picture.cy <= area)) return picture;
    const double ratio = std::max(double(picture.cx) / area, double(picture.cy) / area);
    const auto side = [ratio](std::int32_t length) {
        return std::max<std::int32_t>(2, static_cast<std::int32_t>(std::lround(length / ratio)));
    };
    return SIZE{side(picture.cx), side(picture.cy)};
}

TInlinePreviewCache::TInlinePreviewCache() = default;
// Defined here, where TEntry is complete: the entries' unique_ptrs cannot delete an incomplete
// type.
TInlinePreviewCache::~TInlinePreviewCache() = default;

int TInlinePreviewCache::PreviewSize() { return ScaleByDpi(DesignPreviewSize); }

int TInlinePreviewCache::IndexOf(const AnsiString& key) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->Key == key) return static_cast<int>(i);
    return -1;
}

// Looks the clip up first and makes the preview on a miss. As an entry is added just after a
// failed lookup, a key has one entry at most, which DropStalePreviews relies on when it erases a
// single index.
void TInlinePreviewCache::GetPreview(const AnsiString& file, const TClipLibFolder& folder, TBitmap& bitmap) {
    const AnsiString key = ClipFileKey(file);
    const int size = PreviewSize();
    if (const int index = IndexOf(key); index >= 0) {
        // Also gives the caller's bitmap its format and size, which the drawing below needs.
        FillSquare(bitmap, RGB(255, 255, 255));
        bitmap.Canvas().Draw(0, 0, entries_[std::size_t(index)]->Image);
        return;
    }
    Integer packed = 0;
    if (!Make(file, folder, bitmap, packed)) {
        // Make can fail before it has sized the bitmap, or leave it partly prepared, so it is
        // filled here. No entry is kept, and the next request tries again.
        FillSquare(bitmap, RGB(255, 255, 255));
        return;
    }
    auto entry = std::make_unique<TEntry>();
    entry->Key = key;
    entry->Time = TimeOf(file, folder);
    entry->PackedSize = packed;
    entry->Image.SetPixelFormat(TPixelFormat::pf24bit);
    entry->Image.SetSize(size, size);
    // The entry keeps its own copy of the pixels, so the caller may go on to reuse the bitmap.
    entry->Image.Canvas().Draw(0, 0, bitmap);
    entries_.push_back(std::move(entry));
}

// Tells pictures from documents by the file's extension. On success the bitmap holds the finished
// square and packedSize the picture's own size, or 0 for a document.
bool TInlinePreviewCache::Make(const AnsiString& file, const TClipLibFolder& folder, TBitmap& bitmap,
                               Integer& packedSize) {
    const int size = PreviewSize();
    TDoc scratch(true);
    if (GetPictureTypeByExtension(file) != pkUnknown) {
        FillSquare(bitmap, RGB(255, 255, 255));
        TShape* shape = scratch.CreateShapeFromFile(file, pkDetect, cfSilent);
        if (!shape || !shape->Graphic) return false;
        std::unique_ptr<TBitmap> picture = shape->Graphic->GetBitmap();
        if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return false;
        const int area = size - (folder.IsInSymbolsFolder() ? SymbolPreviewMargin : 0);
        const SIZE shown = PreviewPictureSize(SIZE{picture->Width(), picture->Height()}, area);
        const int x = (size - shown.cx) / 2;
        const int y = (size - shown.cy) / 2;
        // HALFTONE averages source pixels, so thin lines do not simply vanish when a picture is
        // shrunk.
        SetStretchBltMode(bitmap.Canvas().Handle(), HALFTONE);
        bitmap.Canvas().StretchDraw(RECT{x, y, x + shown.cx, y + shown.cy}, *picture);
        // A picture of 640 by 480 gives 480 * 65536 + 640 = 31457920; GetPreviewHint takes the
        // halves apart again.
        packedSize = (picture->Width() & 0xFFFF) | (picture->Height() << 16);
        return true;
    }
    // A document clip: its first character in its format.
    AnsiString message;
    TDocOpeningOptions opening;
    opening.Source = dsFile;
    opening.Format = 7;
    opening.FileName = file;
    if (!scratch.Load(opening, SilentLoadPrompts(message)) || scratch.ParCount() < 1) return false;
    TDocRange first;
    MakeDocRange(0, 0, 0, scratch.GetParLength(0), first);
    WideString text = scratch.GetRangeTextW(first, 0);
    // Just the first paragraph is looked at; if it is empty or holds nothing but line breaks,
    // there is no preview.
    const std::size_t at = text.find_first_not_of(u"\r\n");
    if (at == WideString::npos) return false;
    // Control characters such as a tab are drawn as a space.
    WideString shown(1, text[at] < 32 ? u' ' : text[at]);
    // A character beyond the 16-bit range is two units, and the first alone would not draw it.
    if (text[at] >= 0xD800 && text[at] < 0xDC00 && at + 1 < text.size()) shown += text[at + 1];
    TCharFormat format;
    scratch.GetCharFormatAtPos(0, 0, format);
    // The system colours end up in the kept pixels, so a change of colours needs Clear.
    FillSquare(bitmap, GetSysColor(COLOR_WINDOW));
    TCanvasFont& font = bitmap.Canvas().Font;
    if (FontManager && format[csFont] != UndefinedAttr)
        font.Name = FontManager->Entry(format[csFont]).GetName(FontManager->Families());
    font.SetSize(DocumentClipPoints);
    // Comparing with 1 makes an undefined attribute count as off.
    font.Weight = format[csBold] == 1 ? FW_BOLD : FW_NORMAL;
    font.Italic = format[csItalic] == 1;
    font.Underline = format[csUnderline] > 0 && format[csUnderline] != UndefinedAttr;
    font.Color = format[csColor] == AutoColor || format[csColor] == UndefinedAttr ? GetSysColor(COLOR_WINDOWTEXT)
                                                                                  : COLORREF(format[csColor]);
    bitmap.Canvas().Brush.Style = BS_NULL;
    const SIZE extent = bitmap.Canvas().TextExtentW(shown);
    // A character wider than the square gets a negative offset, (40 - 50) / 2 = -5 for instance,
    // and is cut on both sides alike.
    bitmap.Canvas().TextOutW((size - extent.cx) / 2, (size - extent.cy) / 2, shown);
    packedSize = 0;
    return true;
}

AnsiString TInlinePreviewCache::GetPreviewHint(const AnsiString& file) const {
    const int index = IndexOf(ClipFileKey(file));
    if (index < 0) return AnsiString();
    const Integer packed = entries_[std::size_t(index)]->PackedSize;
    return Format("%s\rSize: %dx%d pixels", FileNameOf(file), (packed >> 16) & 0xFFFF, packed & 0xFFFF);
}

void TInlinePreviewCache::Clear() { entries_.clear(); }

void TInlinePreviewCache::DropStalePreviews(const TClipLibFolder& root) {
    for (const TClipFile& file : root.Files) {
        const int index = IndexOf(ClipFileKey(root.FilePath(file)));
        if (index >= 0 && entries_[std::size_t(index)]->Time != file.Time) entries_.erase(entries_.begin() + index);
    }
    for (const auto& sub : root.Subfolders) DropStalePreviews(*sub);
}

TInlinePreviewCache& GetInlinePreviewCache() {
    static TInlinePreviewCache cache;
    return cache;
}
