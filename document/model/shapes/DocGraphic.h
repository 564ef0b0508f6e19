#pragma once
// TDocGraphic: the picture of a shape. The encoded bytes (an enhanced or
// Windows metafile, a PNG or a JPEG) stay in a file, as a rule a private
// temporary copy that goes with the object; they are decoded only while
// painting, measuring or exporting needs them. Decoded pictures of all
// documents share one memory budget (1/16 of physical memory unless set
// otherwise); when it is exceeded the least painted pictures are unloaded.
//
// Metafiles keep their bytes, sized from their header and copied as they
// are; painting plays their records, exports draw them into bitmaps.

#include <memory>
#include <vector>

#include "foundation/system/Memory.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TBitmap;
class TFileStream;
class TJPEGImage;
class TPNGImage;
class TShape;

// Stored kinds.
enum : Byte {
    dgMetafile = 0,
    dgPng = 1,
    dgJpeg = 2,
    dgNone = 255,
};

// Paint request flags.
enum : Byte {
    prSelected = 0x01,
    prDimmed = 0x02,
    prPrinting = 0x04,  // printing or print preview: no cache, no placeholder
};

struct TPictureRequest {
    HDC DC = 0;
    RECT Rect{};  // destination in pixels
    COLORREF Background = 0xFF000000;
    Byte Flags = 0;
};

class TDocGraphic {
public:
    // Kind dgNone, unloaded, mapping mode 8.
    explicit TDocGraphic(TShape* shape);
    TDocGraphic(const TDocGraphic&) = delete;
    TDocGraphic& operator=(const TDocGraphic&) = delete;
    // Unloads, closes the read handle and deletes FileName.
    ~TDocGraphic();

    // Chooses FileName and opens the read handle: the source file itself
    // while DocGraphicTakesSourceFile is set, else a new temporary file
    // that gets a copy of the source file or, when source is empty, the
    // bytes. Raises EFCreateError when the temporary file cannot be
    // written.
    void SetSource(const AnsiString& source, const void* bytes, Integer length);
    // True frees every decoded object and discounts MemorySize; False
    // decodes the file by Kind and counts it. Decoding failures leave the
    // picture unloaded. Nothing happens when the state is already the one
    // asked for.
    void SetUnloaded(bool value);
    // A new 24-bit bitmap of the picture (metafiles: drawn on white at the
    // shape's render size); loads the picture and leaves it loaded.
    // nullptr when it cannot be decoded.
    std::unique_ptr<TBitmap> GetBitmap();
    // The PNG bytes of a metafile picture drawn at its render size, made
    // once while the picture stays loaded (PngData); empty for other kinds
    // and when the metafile cannot be read.
    const std::vector<Byte>& BuildPngData();
    // The number of distinct colours (counting stops soon after 256),
    // counted on first use; unloads afterwards if over budget.
    Integer GetColorCount();
    // Fills target with a wrap polygon (x, y pairs of 32-bit integers in
    // 0..21600) traced around the picture's non-white content, or the
    // default square one.
    void TraceWrapPolygon(TMemory& target);
    // MemorySize from the decoded picture.
    void UpdateMemorySize();
    // Draws the picture, a horizontal rule bar or nothing (a picture that
    // cannot be decoded), then the selection frame when selected.
    void Paint(const TPictureRequest& request);
    // The encoded bytes as stored (empty when the file cannot be read).
    std::vector<Byte> ReadSourceBytes() const;

    Integer ColorCount = 0;
    Byte Kind = dgNone;
    TShape* Shape;  // observed: the owner
    AnsiString FileName;
    std::unique_ptr<TFileStream> FileHandle;
    Integer MemorySize = 0;
    Integer PaintCount = 0;
    Integer SameSizeCount = 0;
    Integer LastWidth = 0;
    Integer LastHeight = 0;
    // The metafile's bytes while decoded (kind dgMetafile).
    std::vector<Byte> Metafile;
    std::vector<Byte> PngData;
    Integer MapMode = 8;
    Integer ExtX = 0;
    Integer ExtY = 0;
    std::unique_ptr<TPNGImage> Png;
    std::unique_ptr<TJPEGImage> Jpeg;
    std::unique_ptr<TBitmap> ScaledCache;
    bool CacheDimmed = false;
    bool IsWinMetafile = false;
    bool Unloaded = true;

private:
    // True when the scaled cache (made or kept here) is to be copied to
    // the destination.
    bool UpdateScaledCache(const TPictureRequest& request, Integer w, Integer h);
    void DrawSelectionFrame(const TPictureRequest& request);
    void PaintFlipped(const TPictureRequest& request);
    // The decoded raster picture (PNG or JPEG), nullptr otherwise.
    TBitmap* Raster() const;
};

// A new PNG picture decoded from the bytes; a decoding failure frees the
// half-built image and is passed on.
std::unique_ptr<TPNGImage> LoadPngFromMemory(const void* data, Integer length);

// A 24-bit copy of any bitmap.
std::unique_ptr<TBitmap> CopyBitmapAs24Bit(TBitmap& source);

// The natural size in twips that a metafile gives (an enhanced metafile's
// frame, a placeable Windows metafile's box, the window extent of a
// Windows metafile without that header); false when the bytes start with
// none of these headers. isWinMetafile tells which kind.
bool GetMetafileSize(const std::vector<Byte>& bytes, Integer& width, Integer& height, bool& isWinMetafile);

// Set only around SetSource calls that pass a temporary file the program
// has just written: the picture takes that file over instead of copying it.
extern bool DocGraphicTakesSourceFile;

// The picture memory shared by all documents: the total counted for
// loaded pictures and the budget (0 restores 1/16 of physical memory).
Int64 GetPictureMemoryTotal();
Int64 GetPictureMemoryBudget();
void SetPictureMemoryBudget(Int64 bytes);
bool IsPictureMemoryOverBudget();
// While over budget, unloads the least painted loaded picture other than
// current. False when the budget is still exceeded and only current is
// left to unload.
bool UnloadLeastUsedPicture(const TDocGraphic* current);
// Unloads the picture when the picture memory is over budget.
void UnloadIfOverBudget(TDocGraphic& graphic);
