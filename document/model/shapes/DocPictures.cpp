// The picture factory: picture files to shapes, and the document commands
// on pictures.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "document/model/shapes/ChangeShapeGraphicOperation.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/TableRow.h"
#include "document/model/Section.h"
#include "document/model/PageParams.h"
#include "document/model/Par.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/app/PathMacros.h"
#include "pictures/BMP.h"
#include "pictures/ColorReduction.h"
#include "pictures/GIF.h"
#include "pictures/JPEG.h"
#include "pictures/PCD.h"
#include "pictures/PCX.h"
#include "pictures/PNG.h"
#include "pictures/TIFF.h"
#include "pictures/Targa.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/sys/Files.h"

namespace {

const Byte kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Reads the file in one go. A size above 0x7FFFFFFF leaves through Abort, because the lengths
// handed on from here are signed 32-bit Integers. An empty file gives an empty vector without a
// read, so callers must check the size before they index.
std::vector<Byte> ReadFileBytes(const AnsiString& fileName) {
    TFileStream in(fileName, fmOpenRead | fmShareDenyNone);
    const Int64 size = in.Size();
    if (size > 0x7FFFFFFF) Abort();
    std::vector<Byte> bytes(static_cast<std::size_t>(size));
    if (size > 0) in.ReadBuffer(bytes.data(), static_cast<Integer>(size));
    return bytes;
}

// Joins four bytes with the high byte first, the order in which PNG stores its numbers: 00 00 01
// 2C gives 300. Each byte is widened before the shift, since a top byte of 0x80 or more would not
// fit a signed int.
LongWord ReadBE32(const Byte* p) {
    return (LongWord(p[0]) << 24) | (LongWord(p[1]) << 16) | (LongWord(p[2]) << 8) | LongWord(p[3]);
}

// Works for image classes that derive from TBitmap and have LoadFromStream. The result is handed
// out as a plain TBitmap, and a reader's exception passes through to TryKind.
template <typename TImage>
std::unique_ptr<TBitmap> ReadWith(const std::vector<Byte>& bytes) {
    auto image = std::make_unique<TImage>();
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    // Writing leaves the position at the end, where the reader would find nothing.
    stream.SetPosition(0);
    image->LoadFromStream(stream);
    return image;
}

// Stores the bitmap in the picture as a PNG (paletted when it has at most
// 256 colours); the natural size is set by the caller.
void StoreAsPng(TDocGraphic& graphic, TBitmap& bitmap) {
    // The palette conversion changes its bitmap in place, so it works on a copy; LoadPictureOfKind
    // still reads the size of its own bitmap afterwards.
    std::unique_ptr<TBitmap> copy = CopyBitmapAs24Bit(bitmap);
    ConvertToPalettedBitmap(*copy);
    TMemoryStream stream;
    WritePng(*copy, stream);
    graphic.Kind = dgPng;
    // The empty source name makes SetSource write the bytes to a new temporary file. The picture
    // is not decoded here; callers follow with SetUnloaded(false), which depends on the Kind set
    // above.
    graphic.SetSource(AnsiString(), stream.Memory(), static_cast<Integer>(stream.Size()));
}

// One attempt at a kind; false (or an exception) when the file is not a
// picture of that kind. The natural size goes into the shape.
// The PCX, Photo CD and Targa readers read missing bytes as zero and so
// accept almost anything; these header checks keep a damaged or foreign
// file from passing as one of them while every kind is tried.
bool PlausibleHeader(const std::vector<Byte>& b, Integer kind) {
    switch (kind) {
    case pkPcx:
        return b.size() >= 128 && b[0] == 0x0A && b[2] <= 1 && (b[3] == 1 || b[3] == 2 || b[3] == 4 || b[3] == 8);
    case pkTiff:
        // The number 42 must stand in the byte order that the first two letters announce: low byte
        // first after II, high byte first after MM.
        return b.size() >= 8 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) || (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
    case pkPcd:
        // The size test covers the seven compared bytes as well as the offset, so the comparison
        // stays inside the buffer.
        return b.size() >= 0x800 + 7 && std::memcmp(b.data() + 0x800, "PCD_IPI", 7) == 0;
    case pkTarga: {
        if (b.size() < 18 || b[1] > 1) return false;
        const Byte type = b[2];
        const Byte depth = b[16];
        const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
        const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
        // Width and height are stored low byte first: 0x40 0x01 gives 0x0140, which is 320. A zero
        // in either one rejects the file.
        const Integer w = b[12] | (b[13] << 8), h = b[14] | (b[15] << 8);
        return knownType && knownDepth && w > 0 && h > 0;
    }
    default:
        // Kinds without a check pass, and their own reader decides.
        return true;
    }
}

// Follows one of two paths. Metafiles, JPEG and PNG keep their encoded file, which SetSource
// copies or takes over; the other kinds are decoded and stored again as PNG after the switch.
// Pixel sizes become twips at 15 per pixel (1440 / 96), so 200 pixels give 3000. A failure can
// leave Kind and the source already set, so the picture must not be reused for another attempt.
bool LoadPictureOfKind(TShape& shape, const AnsiString& fileName, const std::vector<Byte>& bytes, Integer kind, bool lazy) {
    TDocGraphic& g = *shape.Graphic;
    if (!PlausibleHeader(bytes, kind)) return false;
    std::unique_ptr<TBitmap> bitmap;
    switch (kind) {
    case pkBmp: bitmap = ReadBmp(bytes); break;
    case pkPcd: bitmap = ReadWith<TPCDImage>(bytes); break;
    case pkPcx: bitmap = ReadWith<TPCXImage>(bytes); break;
    case pkTiff: bitmap = ReadWith<TTiffImage>(bytes); break;
    case pkTarga: bitmap = ReadWith<TTargaImage>(bytes); break;
    case pkGif: {
        TGIFImage gif;
        TMemoryStream stream;
        if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
        stream.SetPosition(0);
        gif.LoadFromStream(stream);
        if (gif.Width() <= 0) return false;
        bitmap = std::make_unique<TBitmap>();
        gif.AssignTo(*bitmap);
        break;
    }
    case pkEmf:
    case pkWmf: {
        Integer w = 0, h = 0;
        bool win = false;
        // The header decides between the two metafile kinds, not the kind asked for, so a Windows
        // metafile named .emf still loads. The size comes back in twips and needs no factor of 15.
        if (!GetMetafileSize(bytes, w, h, win)) return false;
        g.Kind = dgMetafile;
        g.IsWinMetafile = win;
        g.SetSource(fileName, nullptr, 0);
        shape.Props->Width = w;
        shape.Props->Height = h;
        g.SetUnloaded(false);
        // SetUnloaded reports no decoding failure and just leaves the picture unloaded, so the
        // flag is the only sign of success.
        return !g.Unloaded;
    }
    case pkJpeg: {
        // Decoded here to prove that the file is a JPEG and to measure it; this copy is dropped on
        // return. A lazy load therefore still decodes once, but keeps nothing in the picture
        // memory.
        auto jpeg = ReadWith<TJPEGImage>(bytes);
        if (jpeg->Width() <= 0) return false;
        g.Kind = dgJpeg;
        g.SetSource(fileName, nullptr, 0);
        shape.Props->Width = jpeg->Width() * 15;
        shape.Props->Height = jpeg->Height() * 15;
        if (!lazy) g.SetUnloaded(false);
        return true;
    }
    case pkPng: {
        // Bad data raises an exception here, which TryKind turns into false before the picture has
        // been touched.
        auto png = LoadPngFromMemory(bytes.data(), static_cast<Integer>(bytes.size()));
        if (png->Width() <= 0) return false;
        g.Kind = dgPng;
        g.SetSource(fileName, nullptr, 0);
        shape.Props->Width = png->Width() * 15;
        shape.Props->Height = png->Height() * 15;
        g.SetUnloaded(false);
        return true;
    }
    default:
        return false;
    }
    // Common end of the kinds stored as PNG. An empty bitmap is refused before anything is written
    // to a file.
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return false;
    StoreAsPng(g, *bitmap);
    shape.Props->Width = bitmap->Width() * 15;
    shape.Props->Height = bitmap->Height() * 15;
    g.SetUnloaded(false);
    return true;
}

// Turns a reader's exception into false, so that one failed kind does not end the search through
// the others in CreateShapeFromFile.
bool TryKind(TShape& shape, const AnsiString& fileName, const std::vector<Byte>& bytes, Integer kind, bool lazy) {
    try {
        return LoadPictureOfKind(shape, fileName, bytes, kind, lazy);
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

Integer GetPictureTypeByExtension(const AnsiString& fileName) {
    const std::size_t dot = fileName.find_last_of('.');
    const std::size_t slash = fileName.find_last_of(PathDelim);
    // A dot before the last path delimiter belongs to a folder name, so a file without an
    // extension inside such a folder is unknown.
    if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return pkUnknown;
    AnsiString ext = fileName.substr(dot + 1);
    // The cast to unsigned char is required: tolower is undefined for the negative values that
    // bytes from 0x80 up have where char is signed.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const struct {
        const char* ext;
        Integer kind;
    } kTable[] = {{"bmp", pkBmp}, {"dib", pkBmp},  {"emf", pkEmf},  {"wmf", pkWmf},  {"jpg", pkJpeg},
                  {"jpeg", pkJpeg}, {"jpe", pkJpeg}, {"jfif", pkJpeg}, {"gif", pkGif},  {"png", pkPng},
                  {"tif", pkTiff},  {"tiff", pkTiff}, {"pcd", pkPcd},  {"pcx", pkPcx},  {"tga", pkTarga}};
    for (const auto& entry : kTable)
        if (ext == entry.ext) return entry.kind;
    return pkUnknown;
}

// Knows only the kinds with a signature tested here; for the rest CreateShapeFromFile falls back
// on the extension. Each length test comes before its comparison, so short or empty data is never
// read past its end.
Integer DetectPictureType(const Byte* b, Integer length) {
    if (length >= 8 && std::memcmp(b, kPngSignature, 8) == 0) return pkPng;
    if (length >= 3 && std::memcmp(b, "GIF", 3) == 0) return pkGif;
    // The name in a JPEG's first segment follows the start marker, the segment marker and the
    // segment length, two bytes each. A JPEG that begins with another segment comes out as
    // unknown.
    if (length >= 10 && (std::memcmp(b + 6, "JFIF", 4) == 0 || std::memcmp(b + 6, "Exif", 4) == 0)) return pkJpeg;
    return pkUnknown;
}

// Sets one percentage for both directions, the smaller of the two that fit, and never above 100. A
// shape of 6000 by 3000 in a space of 4500 by 4000 gives 75 and 133, so it is scaled to 75. The
// products are taken in 64 bits, and a zero size is skipped to avoid dividing by it.
void FitShapeToSize(TDoc*, TShape* shape, Integer width, Integer height) {
    Integer scale = 100;
    if (shape->Props->Width > 0) scale = std::min<Integer>(scale, static_cast<Integer>(Int64(width) * 100 / shape->Props->Width));
    if (shape->Props->Height > 0)
        scale = std::min<Integer>(scale, static_cast<Integer>(Int64(height) * 100 / shape->Props->Height));
    shape->Props->ScaleX = scale;
    shape->Props->ScaleY = scale;
}

// The width is that of the widest column in the caret's section, or the inside of the caret's
// table cell; the height is the page without its margins, also within a cell. The default page
// parameters serve when the caret's paragraph has no section.
void TDoc::GetAvailablePictureSize(Integer& width, Integer& height) {
    UpdateSectionRanges();
    TPageParams page;
    InitPageParams(page);
    TSectionFormat columns{};
    if (const TSection* section = GetSectionOfPar(Caret.Par)) {
        page = section->PageParams;
        columns = section->Format;
    }
    height = page.PageHeight - page.TopMargin - page.BottomMargin;
    width = 0;
    // A column count of 0 is treated as one column, so the width is still measured.
    for (Integer i = 0; i < std::max<Integer>(1, columns.ColumnCount); ++i) {
        TColumnRecord column;
        GetColumnExtent(columns, page, i, column);
        width = std::max(width, column.Width);
    }
    if (!IsTablePar(Caret.Par)) return;
    const TTableRow* row = GetTableRow(Caret.Par);
    const Integer cell = GetCellIndex(Caret.Par);
    if (row == nullptr || cell < 0 || cell >= row->Record.CellCount) return;
    // The cell's edges, where the layout puts them when not laid out yet.
    Integer left = 0;
    Integer right = 0;
    GetCellBounds(Caret.Par, left, right);
    if (right == RowEndCellEdge) return;
    const TRowRecord& record = row->Record;
    const TTableCell& c = record.Cells[cell];
    const Integer inner = right - left - record.CellPadding(c, tbLeft) - record.CellPadding(c, tbRight);
    // When the padding uses up the whole cell, the column width found above stays.
    if (inner > 0) width = inner;
}

// Returns a shape owned by the document, or nullptr on failure, with a message unless cfSilent is
// set. Until AddShape takes it over, the shape belongs to this method, so a failed load leaves
// nothing behind in the document.
TShape* TDoc::CreateShapeFromFile(const AnsiString& fileName, Integer kind, Byte flags) {
    const bool silent = (flags & cfSilent) != 0;
    AnsiString path = fileName;
    if (IsPortableMode() && !FileExists(path)) RetargetToProgramDrive(path);
    if (!FileExists(path)) {
        if (!silent) ShowErrorMessage(Format("Cannot open file \"%s\".", path));
        return nullptr;
    }
    auto shape = std::make_unique<TShape>(this);
    bool ok = false;
    try {
        const std::vector<Byte> bytes = ReadFileBytes(path);
        if (kind == pkDetect || kind == pkDetect2) {
            kind = DetectPictureType(bytes.data(), static_cast<Integer>(std::min<std::size_t>(bytes.size(), 24)));
            if (kind == pkUnknown) kind = GetPictureTypeByExtension(path);
        }
        const bool lazy = (flags & cfLazy) != 0;
        // The 24 bytes are the signature (8), the chunk's length and type (4 each), and the width
        // and height (4 each), which therefore start at 16 and 20.
        if (lazy && bytes.size() >= 24 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
            // Sized from the header chunk; decoded when first needed.
            shape->Graphic->Kind = dgPng;
            shape->Graphic->SetSource(path, nullptr, 0);
            // The limit is applied before the multiplication: at most 143165576 * 15 = 2147483640,
            // which still fits a signed Integer.
            shape->Props->Width = static_cast<Integer>(std::min<LongWord>(ReadBE32(bytes.data() + 16), 0x7FFFFFFF / 15) * 15);
            shape->Props->Height = static_cast<Integer>(std::min<LongWord>(ReadBE32(bytes.data() + 20), 0x7FFFFFFF / 15) * 15);
            ok = true;
        } else {
            ok = TryKind(*shape, path, bytes, kind, lazy);
            // The detected kind or the extension may be wrong, so after a failure each remaining
            // kind from pkBmp to pkTarga is tried until one loads.
            for (Integer other = pkBmp; !ok && other <= pkTarga; ++other) {
                if (other == kind) continue;
                // Each attempt starts from a fresh picture.
                shape->Graphic = std::make_unique<TDocGraphic>(shape.get());
                ok = TryKind(*shape, path, bytes, other, lazy);
            }
        }
    } catch (const Exception&) {
        ok = false;
    }
    if (!ok) {
        if (!silent) ShowErrorMessage(Format("Error opening picture \"%s\".", path));
        return nullptr;
    }
    if (!(flags & cfNoAspectLock)) shape->Props->SetProp(spLockAspectRatio, 1);
    Integer top = 0;
    // Puts the new shape above all shapes in the list, whatever their layer or state; the first
    // shape of a document gets 1.
    for (Integer i = 0; i < Shapes.Count(); ++i) top = std::max(top, Shapes[i]->Props->ZOrder);
    shape->Props->ZOrder = top + 1;
    return AddShape(std::move(shape));
}

// Joins the shapes selected as objects with those that have no anchor field and whose character
// lies in a selected text range.
std::vector<TShape*> TDoc::CollectSelectedShapes() const {
    std::vector<TShape*> shapes;
    for (Integer i = 0; i < SelectedShapes.Count(); ++i) shapes.push_back(SelectedShapes[i]);
    for (Integer i = 0; i < Shapes.Count(); ++i) {
        TShape* shape = Shapes[i];
        if (shape->AnchorField != nullptr || shape->AnchorPar == nullptr || (shape->Flags & shDeleted)) continue;
        const Integer par = Pars.IndexOf(shape->AnchorPar);
        for (Integer k = 0; k < Selection->GetCount(); ++k) {
            const TDocRange& r = *Selection->GetItem(k);
            const bool afterStart = par > r.Start.Par || (par == r.Start.Par && shape->AnchorOffset >= r.Start.Offset);
            // The end of a range is exclusive: offsets 5 to 8 in one paragraph take in the
            // characters at 5, 6 and 7.
            const bool beforeEnd = par < r.End.Par || (par == r.End.Par && shape->AnchorOffset < r.End.Offset);
            if (afterStart && beforeEnd) {
                shapes.push_back(shape);
                // Leaving the loop here adds a shape once even if several ranges cover it.
                break;
            }
        }
    }
    return shapes;
}

// Tests the character code first and looks into the content only when it is ccShape. Codes are
// indexed by character but content by stream offset, hence the translation through
// StreamOffsetOfChar. The tag's value is the handle under which Objects finds the shape.
TShape* TDoc::GetInlineShapeAt(const TDocPosition& position) {
    if (position.Par < 0 || position.Par >= ParCount()) return nullptr;
    TPar* par = Par(position.Par);
    if (position.Offset < 0 || position.Offset >= par->Codes.Size() || par->Codes.Data()[position.Offset] != ccShape)
        return nullptr;
    par->NormalizeContent();
    TContentItem item;
    if (!TContentStream(par->Content).ItemAt(par->StreamOffsetOfChar(position.Offset), item) || !item.IsTag ||
        item.Code != tcShape)
        return nullptr;
    return Objects.FindAs<TShape>(item.Value);
}

void TDoc::ReducePictureColors(Integer n) {
    // The limit is 2 to the power n + 1: n = 0 gives 2 colours, 3 gives 16 and 7 gives 256.
    // Pictures already within it are left alone.
    const Integer target = Integer(1) << (n + 1);
    const std::vector<TShape*> shapes = CollectSelectedShapes();
    for (TShape* shape : shapes) {
        TDocGraphic& old = *shape->Graphic;
        if (old.GetColorCount() <= target) continue;
        std::unique_ptr<TBitmap> bitmap = old.GetBitmap();
        if (!bitmap) continue;
        std::unique_ptr<TBitmap> reduced = ReduceBitmapColors(*bitmap, n);
        auto graphic = std::make_unique<TDocGraphic>(shape);
        // When the reduction returns nothing, the unreduced bitmap is stored.
        StoreAsPng(*graphic, reduced ? *reduced : *bitmap);
        graphic->ColorCount = target;
        graphic->SetUnloaded(false);
        const Integer anchor = shape->AnchorPar != nullptr ? Pars.IndexOf(shape->AnchorPar) : 0;
        auto sub = std::make_unique<TChangeShapeGraphicOperation>(this, shape, std::move(graphic), anchor);
        sub->Redo();
        // Redo has exchanged the pictures, so the operation now holds the old one. The pointer
        // must be fetched before the operation is moved away in the next line.
        TDocGraphic* previous = sub->Graphic.get();
        AddSubOperation(std::move(sub));
        // Without an open operation the old picture is gone already.
        if (CurrentOperation != nullptr) UnloadIfOverBudget(*previous);
    }
}
