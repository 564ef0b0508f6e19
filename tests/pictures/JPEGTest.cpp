/*
 * Checks decoding and encoding of JPEG pictures against colours known in advance. Bytes reach the
 * image through a memory stream, and a few sampled pixels are then compared with a tolerance,
 * because lossy compression need not give back the exact values. The encoder's tests feed its
 * output straight to the decoder, so a failure there can come from either side. Refused input must
 * throw EAbort and leave no picture or output behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "pictures/JPEG.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "tests/document/model/PictureTestSupport.h"

namespace {

using namespace qrv::test;

// An empty vector skips the write and leaves an empty stream. The rewind is needed because writing
// leaves the position at the end, where the image would find nothing to read.
void LoadBytes(TJPEGImage& image, const std::vector<Byte>& bytes) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), Integer(bytes.size()));
    stream.SetPosition(0);
    image.LoadFromStream(stream);
}

// Compares the three low bytes separately and ignores the top one. Each may differ by up to 24:
// 0xFF0000 and 0xF01005 match, with differences of 15, 16 and 5.
bool Near(unsigned a, unsigned b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return false;
    return true;
}

TEST(JPEGImage, DecodesColoursInPlaceAs24Bit) {
    const int w = 32, h = 16;
    TJPEGImage image;
    LoadBytes(image, JpegBytes(w, h, [&](int x, int y) { return Quadrants(x, y, w, h); }));
    ASSERT_EQ(image.Width(), w);
    ASSERT_EQ(image.Height(), h);
    EXPECT_EQ(image.PixelFormat(), TPixelFormat::pf24bit);
    // Away from the block edges, where compression blurs the colours.
    EXPECT_TRUE(Near(PixelAt(image, 4, 3), 0xFF0000u));
    EXPECT_TRUE(Near(PixelAt(image, 27, 3), 0x00FF00u));
    EXPECT_TRUE(Near(PixelAt(image, 4, 12), 0x0000FFu));
    EXPECT_TRUE(Near(PixelAt(image, 27, 12), 0xFFFFFFu));
}

TEST(JPEGImage, DamagedBytesAbortAndLeaveThePictureEmpty) {
    const std::vector<Byte> good = JpegBytes(16, 16, [](int, int) { return 0x808080u; });
    std::vector<Byte> noHeader(good.begin(), good.begin() + 20);
    std::vector<Byte> garbage = good;
    // The first two bytes stay, so the start-of-image marker is intact and the failure comes from
    // what follows it.
    for (std::size_t i = 2; i < garbage.size(); ++i) garbage[i] = Byte(0xFF);
    // 16,000 x 16,000 pixels (768 MB decoded) declared by a file of a few
    // hundred bytes: refused before anything is sized for them.
    std::vector<Byte> huge = good;
    // Finds the baseline frame header, FF C0; its height is at i + 5 and its width at i + 7, high
    // byte first, so 16000 is stored as 3E 80. Without that marker the copy would stay valid and
    // the expected throw would not come.
    for (std::size_t i = 2; i + 8 < huge.size(); ++i) {
        if (huge[i] != 0xFF || huge[i + 1] != 0xC0) continue;
        huge[i + 5] = huge[i + 7] = Byte(16000 >> 8);
        huge[i + 6] = huge[i + 8] = Byte(16000 & 0xFF);
        break;
    }
    const std::vector<std::vector<Byte>> cases = {{}, {0x89, 'P', 'N', 'G'}, noHeader, garbage, huge};
    for (const auto& bytes : cases) {
        TJPEGImage image;
        // A good picture goes in first, so the width of 0 below shows that the failed load cleared
        // it.
        LoadBytes(image, good);
        EXPECT_THROW(LoadBytes(image, bytes), EAbort) << bytes.size();
        EXPECT_EQ(image.Width(), 0);
    }
}

// Pictures of every pixel format encoded and decoded again: the same size
// and, away from block edges, the same colours.
TEST(JPEGImage, WrittenPicturesDecodeToTheirColours) {
    const int w = 32, h = 16;
    auto rich = MakeBitmap(w, h, [&](int x, int y) { return Quadrants(x, y, w, h); });
    auto paletted = MakeBitmap(w, h, [&](int x, int y) { return Quadrants(x, y, w, h); });
    paletted->SetPixelFormat(TPixelFormat::pf8bit);
    paletted->SetPalette({{0, 0, 0xFF, 0}, {0, 0xFF, 0, 0}, {0xFF, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}});
    // The index counts quadrants row by row: (27, 12) gives 1 * 2 + 1 = 3, the white entry.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<Byte*>(paletted->ScanLine(y))[x] = Byte((y >= h / 2) * 2 + (x >= w / 2));
    // Two colours that are neither black nor white: a 1-bit picture must
    // keep them.
    auto mono = MakeBitmap(w, h, [&](int x, int) { return x < w / 2 ? 0x0000FFu : 0xFFFF00u; });
    mono->SetPixelFormat(TPixelFormat::pf1bit);
    mono->SetPalette({{0xFF, 0, 0, 0}, {0, 0xFF, 0xFF, 0}});
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Byte*>(mono->ScanLine(y));
        std::memset(row, 0, std::size_t(mono->RowBytes()));
        // The leftmost pixel is the highest bit: x = 27 sets 0x80 >> 3 = 0x10 in byte 3. Left-half
        // bits stay 0 from the memset and select the first palette entry.
        for (int x = w / 2; x < w; ++x) row[x / 8] |= Byte(0x80 >> (x % 8));
    }
    {
        TMemoryStream stream;
        WriteJpeg(*mono, stream);
        TJPEGImage image;
        LoadBytes(image, StreamBytes(stream));
        EXPECT_TRUE(Near(PixelAt(image, 4, 4), 0x0000FFu)) << std::hex << PixelAt(image, 4, 4);
        EXPECT_TRUE(Near(PixelAt(image, 27, 4), 0xFFFF00u)) << std::hex << PixelAt(image, 27, 4);
    }
    for (TBitmap* source : {rich.get(), paletted.get()}) {
        SCOPED_TRACE(source->BitsPerPixel());
        TMemoryStream stream;
        WriteJpeg(*source, stream);
        TJPEGImage image;
        LoadBytes(image, StreamBytes(stream));
        ASSERT_EQ(image.Width(), w);
        ASSERT_EQ(image.Height(), h);
        EXPECT_TRUE(Near(PixelAt(image, 4, 3), 0xFF0000u)) << std::hex << PixelAt(image, 4, 3);
        EXPECT_TRUE(Near(PixelAt(image, 27, 3), 0x00FF00u));
        EXPECT_TRUE(Near(PixelAt(image, 4, 12), 0x0000FFu));
        EXPECT_TRUE(Near(PixelAt(image, 27, 12), 0xFFFFFFu));
    }
    // A bitmap never given a size has nothing to encode; the refusal must come before any byte is
    // written.
    TBitmap empty;
    TMemoryStream stream;
    EXPECT_THROW(WriteJpeg(empty, stream), EAbort);
    EXPECT_EQ(stream.Size(), 0);
}

}  // namespace
