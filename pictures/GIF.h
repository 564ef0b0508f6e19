#pragma once
// TGIFImage: a GIF picture as a sequence of frames. A frame keeps the
// compressed image data it was read with and decodes it into a bitmap only
// when the bitmap is first asked for; a frame made from a bitmap is encoded
// when the picture is saved. Files are written as version "87a" without
// extension blocks. Transparent colours are shown as white.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/rtl/Stream.h"

class TGIFImage;

// A colour table of up to 256 entries (red, green, blue): the picture's
// global table, shared by pictures assigned from each other, and the table
// of each frame image.
struct TGIFData {
    Byte bitsPerIndex = 0;
    Integer count = 0;
    std::array<Byte, 768> colors{};
};

// The stored image of one frame, shared by frames copied from each other:
// the LZW minimum code size byte followed by the data sub-blocks as read
// (each a length byte and its bytes, ending with a zero-length block).
struct TGIFItem {
    std::vector<Byte> data;
    Integer width = 0;
    Integer height = 0;
    Byte flags = 0;  // the image descriptor's packed byte
    TGIFData table;
};

// One extension block read before a frame.
struct TExtension {
    enum Kind { GraphicControl = 0, PlainText = 1, Application = 2, Comment = 3 };
    Kind kind = GraphicControl;
    std::vector<Byte> fixed;          // the fixed bytes, starting with the size byte
    std::vector<std::string> blocks;  // the non-empty data sub-blocks
};

class TGIFFrame {
public:
    explicit TGIFFrame(TGIFImage& owner);

    // The frame's bitmap, decoded on the first request (EAbort when the
    // frame's bits per index are outside 1 to 8).
    TBitmap& Bitmap();
    bool HasBitmap() const { return bitmap_ != nullptr; }
    const TGIFItem& Item() const { return *item_; }
    const std::vector<TExtension>& Extensions() const { return extensions_; }
    Integer Left() const { return left_; }
    Integer Top() const { return top_; }
    bool Interlaced() const { return interlaced_; }
    bool HasLocalTable() const { return localTable_; }

    // nullptr: an empty frame; another frame: shares its stored image and
    // copies its origin, interlace flag and bitmap.
    void Assign(const TGIFFrame* source);
    // A new frame image made from a copy of the bitmap (an empty bitmap
    // gives an empty frame).
    void Assign(TBitmap& bitmap);

private:
    friend class TGIFImage;

    TGIFImage& owner_;
    std::unique_ptr<TBitmap> bitmap_;
    std::shared_ptr<TGIFItem> item_;
    std::vector<TExtension> extensions_;
    Integer left_ = 0;
    Integer top_ = 0;
    bool interlaced_ = false;
    bool localTable_ = false;
};

class TGIFImage {
public:
    TGIFImage();
    ~TGIFImage();
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;

    // Reads the GIF at the stream's position (the rest of the stream) and
    // decodes the first frame at once. Raises EAbort for a wrong signature,
    // an unknown extension label, a bad global colour count or a first
    // frame that cannot be decoded, and EReadError for an incomplete image
    // descriptor or local colour table; data that ends early otherwise
    // ends reading quietly.
    void LoadFromStream(TStream& stream);
    // The form-file form: a 32-bit byte count, then the GIF.
    void ReadData(TStream& stream);
    // Writes the picture as GIF "87a", encoding frames that have no data.
    void SaveToStream(TStream& stream);

    // nullptr empties the picture; another picture is copied, sharing its
    // global table and frame images.
    void Assign(const TGIFImage* source);
    // Empties the picture and adds the bitmap as its only frame.
    void Assign(TBitmap& bitmap);
    // Gives the destination a copy of the current frame's bitmap.
    void AssignTo(TBitmap& destination);
    // Appends a frame made from the bitmap, makes it current; its index.
    Integer AddFrame(TBitmap& bitmap);
    // Stretches the current frame's bitmap into the rectangle.
    void Draw(TCanvas& canvas, const RECT& rect);

    bool Empty();
    // The current frame's bitmap size (0 without a current frame).
    Integer Width();
    Integer Height();
    // The palette of the current frame's bitmap (empty without frames).
    std::vector<RGBQUAD> Palette();
    // The current frame's bitmap, the first frame's when the index is out
    // of range; a picture without frames first gets an empty one.
    TBitmap& CurrentBitmap();

    Integer FrameCount() const { return Integer(frames_.size()); }
    TGIFFrame& Frame(Integer index) { return *frames_[std::size_t(index)]; }
    Integer CurrentFrame() const { return current_; }
    Integer ScreenWidth() const { return screenWidth_; }
    Integer ScreenHeight() const { return screenHeight_; }
    const TGIFData& GlobalTable() const { return *global_; }

private:
    friend class TGIFFrame;

    void Clear();
    void Read(TStream& stream, Int64 budget);
    void EncodeFrame(TGIFFrame& frame);
    // Grows the screen to cover every frame's origin plus its bitmap.
    void ComputeScreenSize();

    std::shared_ptr<TGIFData> global_;
    std::vector<std::unique_ptr<TGIFFrame>> frames_;
    Integer current_ = -1;
    Integer screenWidth_ = 0;
    Integer screenHeight_ = 0;
};
