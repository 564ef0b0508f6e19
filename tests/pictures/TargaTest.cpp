// Targa pictures: image types and depths, colour maps of 16 and 24 bits,
// the grey ramp, run-length packets, row order and mirrored rows, and
// damaged files.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pictures/Targa.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "tests/document/model/PictureTestSupport.h"

namespace qrv::test {
namespace {

using Bytes = std::vector<Byte>;

Bytes TargaHeader(int type, int depth, int w, int h, Byte descriptor = 0x20, int mapLength = 0, int mapBits = 0,
             Byte idLength = 0) {
    Bytes b(18, 0);
    b[0] = idLength;
    b[1] = mapLength > 0 ? 1 : 0;
    b[2] = Byte(type);
    b[5] = Byte(mapLength), b[6] = Byte(mapLength >> 8), b[7] = Byte(mapBits);
    b[12] = Byte(w), b[13] = Byte(w >> 8), b[14] = Byte(h), b[15] = Byte(h >> 8);
    b[16] = Byte(depth), b[17] = descriptor;
    return b;
}

void Load(TTargaImage& im, const Bytes& bytes) {
    TMemoryStream m;
    m.WriteBuffer(bytes.data(), Integer(bytes.size()));
    m.SetPosition(0);
    im.LoadFromStream(m);
}

Bytes RowBytes(TBitmap& b, int y, int n) {
    const auto* r = static_cast<const Byte*>(b.ScanLine(y));
    return Bytes(r, r + n);
}

TEST(TargaTest, TypesDepthsAndColourMaps) {
    TTargaImage im;
    // Type 3, depth 8, no colour map: an 8-bit grey picture (6-bit ramp x 4).
    Load(im, TargaHeader(3, 8, 2, 1) + Bytes{0, 255});
    ASSERT_EQ(im.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(RowBytes(im, 0, 2), (Bytes{0, 255}));
    EXPECT_EQ(im.Palette()[255].rgbGreen, 252);
    EXPECT_EQ(im.Palette()[128].rgbRed, 31 * 4);

    // A 16-bit colour map entry 0x7C00 is pure red; 24-bit entries are blue,
    // green, red. The ID field is skipped.
    Load(im, TargaHeader(1, 8, 1, 1, 0x20, 2, 16, 3) + Bytes{'i', 'd', '!'} + Bytes{0x00, 0x7C, 0x1F, 0x00} + Bytes{1});
    EXPECT_EQ(im.Palette()[0].rgbRed, 248);
    EXPECT_EQ(im.Palette()[0].rgbGreen, 0);
    EXPECT_EQ(im.Palette()[1].rgbBlue, 248);
    Load(im, TargaHeader(1, 8, 1, 1, 0x20, 1, 24) + Bytes{40, 80, 120} + Bytes{0});
    EXPECT_EQ(im.Palette()[0].rgbRed, 120);
    EXPECT_EQ(im.Palette()[0].rgbBlue, 40);

    // True colour: 16-bit pixels, 24 as stored, 32 drops the fourth byte.
    Load(im, TargaHeader(2, 16, 1, 1) + Bytes{0x00, 0x7C});
    ASSERT_EQ(im.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(RowBytes(im, 0, 3), (Bytes{0, 0, 248}));
    Load(im, TargaHeader(2, 32, 2, 1) + Bytes{1, 2, 3, 99, 4, 5, 6, 99});
    EXPECT_EQ(RowBytes(im, 0, 6), (Bytes{1, 2, 3, 4, 5, 6}));

    // Depth 1: packed rows in a black-and-white picture.
    Load(im, TargaHeader(3, 1, 10, 1) + Bytes{0xA5, 0x80});
    ASSERT_EQ(im.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(RowBytes(im, 0, 2), (Bytes{0xA5, 0x80}));
    EXPECT_EQ(im.Palette()[1].rgbRed, 255);
}

TEST(TargaTest, RowOrderMirroringAndRunLength) {
    TTargaImage im;
    // Descriptor bit 5 clear: the first stored row is the bottom one.
    Load(im, TargaHeader(3, 8, 2, 2, 0x00) + Bytes{1, 2, 3, 4});
    EXPECT_EQ(RowBytes(im, 0, 2), (Bytes{3, 4}));
    EXPECT_EQ(RowBytes(im, 1, 2), (Bytes{1, 2}));
    // Bit 4: each row is mirrored.
    Load(im, TargaHeader(2, 24, 2, 1, 0x30) + Bytes{1, 2, 3, 4, 5, 6});
    EXPECT_EQ(RowBytes(im, 0, 6), (Bytes{4, 5, 6, 1, 2, 3}));
    // Run-length: a repeat packet of 3 runs on into the second row, then a
    // raw packet of 3.
    Load(im, TargaHeader(11, 8, 2, 3) + Bytes{0x82, 7, 0x02, 8, 9, 10});
    EXPECT_EQ(RowBytes(im, 0, 2), (Bytes{7, 7}));
    EXPECT_EQ(RowBytes(im, 1, 2), (Bytes{7, 8}));
    EXPECT_EQ(RowBytes(im, 2, 2), (Bytes{9, 10}));
    Load(im, TargaHeader(10, 24, 3, 1) + Bytes{0x81, 1, 2, 3, 0x00, 4, 5, 6});
    EXPECT_EQ(RowBytes(im, 0, 9), (Bytes{1, 2, 3, 1, 2, 3, 4, 5, 6}));
}

TEST(TargaTest, RefusedHeadersAndDamagedFiles) {
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"type 4", TargaHeader(4, 8, 1, 1) + Bytes{0}},
        {"depth 15", TargaHeader(2, 15, 1, 1) + Bytes{0, 0}},
        {"depth 4", TargaHeader(1, 4, 1, 1) + Bytes{0}},
        {"short header", Bytes(10, 2)},
        {"oversized", TargaHeader(2, 32, 65535, 65535)},
        // 16,000 x 16,000 pixels need at least 250 packets, and 4 bytes hold
        // one.
        {"more pixels than the data could describe", TargaHeader(10, 24, 16000, 16000) + Bytes{0xFF, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        TTargaImage im;
        EXPECT_THROW(Load(im, c.file), EAbort) << c.what;
    }
    std::mt19937 rng(31);
    Bytes good = TargaHeader(10, 24, 16, 8, 0x20, 4, 16);
    for (int i = 0; i < 200; ++i) good.push_back(Byte(rng()));
    for (int trial = 0; trial < 300; ++trial) {
        Bytes bad = good;
        if (trial % 3 == 0)
            bad.resize(rng() % bad.size());
        else
            for (int k = 0; k < 1 + trial % 4; ++k) bad[rng() % bad.size()] ^= Byte(1 + rng() % 255);
        TTargaImage im;
        try {
            Load(im, bad);
        } catch (const EAbort&) {
        }
    }
}

// A file cut short keeps the pixels it holds; the rest reads as zero.
TEST(TargaTest, ShortDataLeavesTheRestZero) {
    TTargaImage im;
    Load(im, TargaHeader(3, 8, 4, 64) + Bytes{1, 2, 3, 4, 5});
    ASSERT_EQ(im.Width(), 4);
    ASSERT_EQ(im.Height(), 64);
    EXPECT_EQ(RowBytes(im, 0, 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(RowBytes(im, 1, 4), (Bytes{5, 0, 0, 0}));
    EXPECT_EQ(RowBytes(im, 63, 4), (Bytes{0, 0, 0, 0}));
}

}  // namespace
}  // namespace qrv::test
