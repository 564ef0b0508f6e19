// Picture export: a document picture written in an export kind, and the
// numbered names of the "Save Picture As" dialog.

#include "formats/export/PictureExport.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "pictures/BMP.h"
#include "pictures/ColorReduction.h"
#include "pictures/GIF.h"
#include "pictures/JPEG.h"
#include "pictures/Metafile.h"
#include "pictures/PNG.h"
#include "pictures/TIFF.h"
#include "platform/gui/MetafilePlayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/SafeFileStream.h"

namespace {

// Writes a document picture to a file in a chosen format and keeps the numbered names offered for
// such files. ExportPicture makes sure the picture is loaded, and WriteKind then either copies the
// stored bytes or encodes a decoded bitmap in memory, so the file is touched only once its content
// is complete. The name series is read from the options, gives a name, adopts what the user typed,
// is advanced and is stored back. The extension table is indexed by export kind, so its order must
// follow the px values.
constexpr const char* kExtensions[PictureExportKindCount] = {"bmp", "emf", "wmf", "jpg", "gif", "png", "tif"};
// Limits only drawn metafiles, whose stated size could otherwise ask for a huge bitmap; raster
// pictures keep their own size.
constexpr Integer kMostRenderedPixels = 4000;

AnsiString Lower(AnsiString text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes beyond ASCII are where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
    return text;
}

void WriteBytes(const AnsiString& fileName, const void* data, std::size_t size) {
    TSafeFileStream::WriteFile(fileName, data, size);
}

void WriteStream(const AnsiString& fileName, TMemoryStream& stream) {
    WriteBytes(fileName, stream.Memory(), static_cast<std::size_t>(stream.Size()));
}

// The picture's stored bytes, which are already of the kind asked for.
void CopyStoredFile(const TDocGraphic& graphic, const AnsiString& fileName) {
    const std::vector<Byte> bytes = graphic.ReadSourceBytes();
    // An empty result is treated as a read failure, so no empty file replaces an existing one.
    if (bytes.empty()) throw Exception("The picture's data cannot be read.");
    WriteBytes(fileName, bytes.data(), bytes.size());
}

// The picture as a new 24-bit bitmap: a raster picture decoded, a
// metafile drawn on white at its size in screen pixels (at most 4000 each
// way).
std::unique_ptr<TBitmap> PictureBitmap(TShape& picture) {
    TDocGraphic& graphic = *picture.Graphic;
    if (graphic.Kind == dgMetafile) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(TPixelFormat::pf24bit);
        // The lower bound of 1 gives a picture of zero or negative size a bitmap that can still be
        // drawn on and encoded. Each side is limited separately, so a very long picture can lose
        // its proportions.
        const Integer w = std::clamp<Integer>(TwipsToPixels(picture.Props->Width), 1, kMostRenderedPixels);
        const Integer h = std::clamp<Integer>(TwipsToPixels(picture.Props->Height), 1, kMostRenderedPixels);
        bitmap->SetSize(w, h);
        // A metafile paints only its own marks, so the ground must be white before it is played.
        for (int y = 0; y < h; ++y) std::memset(bitmap->ScanLine(y), 0xFF, static_cast<std::size_t>(bitmap->RowBytes()));
        const std::vector<Byte> bytes = graphic.ReadSourceBytes();
        PlayMetafile(bitmap->Canvas().Handle(), RECT{0, 0, w, h}, bytes);
        return bitmap;
    }
    std::unique_ptr<TBitmap> bitmap = graphic.GetBitmap();
    if (!bitmap || bitmap->Width() <= 0) throw Exception("The picture cannot be decoded.");
    return bitmap;
}

// A palette bitmap where the picture has at most 256 colours.
std::unique_ptr<TBitmap> PalettedBitmap(TShape& picture) {
    std::unique_ptr<TBitmap> bitmap = PictureBitmap(picture);
    ConvertToPalettedBitmap(*bitmap);
    return bitmap;
}

// Cases that produce a file themselves return at once; those that encode into the stream break and
// reach the common write at the end. A new case must pick one of the two, or an empty stream would
// overwrite the file.
void WriteKind(TShape& picture, const AnsiString& fileName, Integer kind) {
    const TDocGraphic& graphic = *picture.Graphic;
    const bool metafile = graphic.Kind == dgMetafile;
    const Integer width = picture.Props->Width, height = picture.Props->Height;
    TMemoryStream stream;
    switch (kind) {
        case pxBmp: WriteBmp(*PalettedBitmap(picture), stream); break;
        case pxEmf:
            // Only the same metafile flavour is copied. The other flavour, like any raster
            // picture, is drawn into a bitmap that is then wrapped in a metafile of the picture's
            // size, so its lines become pixels.
            if (metafile && !graphic.IsWinMetafile) return CopyStoredFile(graphic, fileName);
            {
                const std::vector<Byte> bytes = BitmapToMetafile(*PictureBitmap(picture), width, height);
                return WriteBytes(fileName, bytes.data(), bytes.size());
            }
        case pxWmf:
            if (metafile && graphic.IsWinMetafile) return CopyStoredFile(graphic, fileName);
            {
                const std::vector<Byte> bytes = BitmapToWinMetafile(*PictureBitmap(picture), width, height);
                return WriteBytes(fileName, bytes.data(), bytes.size());
            }
        case pxJpeg:
            // Copying avoids a second lossy compression of the same picture.
            if (graphic.Kind == dgJpeg) return CopyStoredFile(graphic, fileName);
            WriteJpeg(*PictureBitmap(picture), stream);
            break;
        case pxGif: {
            TGIFImage gif;
            // GIF holds at most 256 colours per image, so the bitmap goes through the palette step
            // first.
            gif.Assign(*PalettedBitmap(picture));
            gif.SaveToStream(stream);
            break;
        }
        case pxPng:
            if (graphic.Kind == dgPng) return CopyStoredFile(graphic, fileName);
            WritePng(*PalettedBitmap(picture), stream);
            break;
        case pxTiff: {
            TTiffImage tiff;
            std::unique_ptr<TBitmap> bitmap = PictureBitmap(picture);
            tiff.SetPixelFormat(TPixelFormat::pf24bit);
            tiff.SetSize(bitmap->Width(), bitmap->Height());
            // Copied row by row through ScanLine, three bytes to a pixel, which relies on both
            // images being 24-bit; row padding is not copied.
            for (int y = 0; y < bitmap->Height(); ++y)
                std::memcpy(tiff.ScanLine(y), bitmap->ScanLine(y), std::size_t(bitmap->Width()) * 3);
            tiff.SaveToStream(stream);
            break;
        }
        default: throw Exception("Pictures cannot be saved in this format.");
    }
    WriteStream(fileName, stream);
}

// The text with "%%" for every "%": a name taken into a template.
AnsiString EscapePercent(const AnsiString& text) {
    AnsiString out;
    for (const char ch : text) {
        out += ch;
        if (ch == '%') out += '%';
    }
    return out;
}

// Counts "%s" the way Name reads a template: a "%" takes the next character with it, so "%%s"
// counts as 0 (a percent sign and an "s") and a single "%" at the end is ignored.
Integer PlaceholderCount(const AnsiString& pattern) {
    Integer count = 0;
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (pattern[i + 1] == 's') ++count;
        ++i;
    }
    return count;
}

}  // namespace

const char* PictureExportExtension(Integer kind) {
    return kind >= 0 && kind < PictureExportKindCount ? kExtensions[kind] : "";
}

Integer PictureExportKindOfFile(const AnsiString& fileName) {
    const std::size_t dot = fileName.find_last_of('.');
    const std::size_t slash = fileName.find_last_of('/');
    // A dot before the last slash belongs to a folder: "v1.2/photo" has no extension and gives -1.
    if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return -1;
    const AnsiString ext = Lower(fileName.substr(dot + 1));
    if (ext == "jpeg") return pxJpeg;
    if (ext == "tiff") return pxTiff;
    for (Integer kind = 0; kind < PictureExportKindCount; ++kind)
        if (ext == kExtensions[kind]) return kind;
    return -1;
}

void ExportPicture(TDoc&, TShape& picture, const AnsiString& fileName, Integer kind) {
    if (!picture.Graphic || !picture.Props || picture.Graphic->Kind == dgNone)
        throw Exception("The shape holds no picture.");
    TDocGraphic& graphic = *picture.Graphic;
    // Brings the picture's data back into memory before WriteKind reads it; the call after the
    // write lets it go again when memory is over budget.
    graphic.SetUnloaded(false);
    WriteKind(picture, fileName, kind);
    UnloadIfOverBudget(graphic);
}

// Starts from the member defaults and takes over each option only if it is usable, so one bad
// value does not discard the others.
TPictureNameSeries TPictureNameSeries::FromOptions() {
    TPictureNameSeries series;
    const auto& o = Options.Internal;
    if (PlaceholderCount(o.SavePictTemplate) == 2) series.Template = o.SavePictTemplate;
    if (o.SavePictIndex >= 1) series.Index = o.SavePictIndex;
    if (o.SavePictDigits >= 1 && o.SavePictDigits <= 10) series.Digits = o.SavePictDigits;
    return series;
}

void TPictureNameSeries::ToOptions() const {
    Options.Internal.SavePictTemplate = Template;
    Options.Internal.SavePictIndex = Index;
    Options.Internal.SavePictDigits = Digits;
}

// Pads the number with zeros to at least Digits places and never shortens it: with 3 digits, 7
// becomes "007" and 1000 stays "1000". The template "Trip%s.%s" with "png" then gives
// "Trip007.png".
AnsiString TPictureNameSeries::Name(const AnsiString& extension) const {
    AnsiString number = std::to_string(Index);
    if (static_cast<Integer>(number.size()) < Digits) number.insert(0, static_cast<std::size_t>(Digits) - number.size(), '0');
    const AnsiString values[2] = {number, extension};
    AnsiString out;
    Integer used = 0;
    for (std::size_t i = 0; i < Template.size(); ++i) {
        // A "%" as the last character has nothing to escape and is kept as text.
        if (Template[i] != '%' || i + 1 == Template.size()) {
            out += Template[i];
            continue;
        }
        const char next = Template[++i];
        // The first "%s" takes the number and the second the extension; further ones give nothing,
        // which keeps the index inside values.
        if (next == 's') out += used < 2 ? values[used++] : AnsiString();
        else out += next;  // "%%" and any other escaped character
    }
    return out;
}

// Splits off the trailing digits only: "Trip 2024-09" gives the template "Trip 2024-%s.%s", Index
// 9 and Digits 2. The current number is then the chosen one, so Name gives the same name again
// until Advance is called.
void TPictureNameSeries::TakeChosenName(const AnsiString& baseName, bool onePicture) {
    std::size_t start = baseName.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(baseName[start - 1])) != 0) --start;
    const std::size_t digits = baseName.size() - start;
    // Ten digits are enough for the largest Integer, keep stoll from overflowing, and match the
    // limit FromOptions accepts. A longer or larger number, such as 9999999999, is treated below
    // as part of an ordinary name.
    if (digits > 0 && digits <= 10) {
        const Int64 number = std::stoll(baseName.substr(start));
        if (number <= 2147483647) {
            Template = EscapePercent(baseName.substr(0, start)) + "%s.%s";
            Index = static_cast<Integer>(number);
            Digits = static_cast<Integer>(digits);
            return;
        }
    }
    if (onePicture) {
        // Index and Digits stay as they were, so a single picture saved under a free name does not
        // disturb the running count.
        Template = "Picture%s.%s";
        return;
    }
    Index = 1;
    // The chosen name is escaped because it becomes part of a template: "50%" is stored as
    // "50%%%s.%s" and comes out as "50%001.png" with three digits.
    Template = baseName.empty() ? AnsiString("Picture%s.%s") : EscapePercent(baseName) + "%s.%s";
}

// Tests before adding, since going past the largest Integer would be undefined.
void TPictureNameSeries::Advance() { Index = Index >= 2147483647 ? 1 : Index + 1; }
