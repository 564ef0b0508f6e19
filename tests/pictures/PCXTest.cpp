// PCX pictures: header checks, run-length expansion, the pixel formats
// that follow planes x bits, palettes from the header and the file's end,
// and damaged files.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pictures/PCX.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "tests/document/model/PictureTestSupport.h"

namespace qrv::test {
namespace {

using qrv::test::RowBytesOf;

using Bytes = std::vector<Byte>;

Bytes Header(int bpp, int planes, int w, int h, int bytesPerLine, Byte version = 5) {
    Bytes b(128, 0);
    b[0] = 10, b[1] = version, b[2] = 1, b[3] = Byte(bpp);
    b[8] = Byte(w - 1), b[9] = Byte((w - 1) >> 8), b[10] = Byte(h - 1), b[11] = Byte((h - 1) >> 8);
    for (int i = 0; i < 16; ++i) b[std::size_t(16 + 3 * i)] = Byte(i * 16), b[std::size_t(17 + 3 * i)] = Byte(i), b[std::size_t(18 + 3 * i)] = 7;
    b[65] = Byte(planes);
    b[66] = Byte(bytesPerLine), b[67] = Byte(bytesPerLine >> 8);
    return b;
}

void Load(TPCXImage& im, const Bytes& bytes) {
    TMemoryStream m;
    m.WriteBuffer(bytes.data(), Integer(bytes.size()));
    m.SetPosition(0);
    im.LoadFromStream(m);
}

TEST(PCXTest, PlanesAndDepthsMakeTheirFormats) {
    TPCXImage im;
    // 4 planes of 1 bit: 16 colours, a 4-bit picture with the header palette.
    // Pixel 0 has bits in planes 0 and 2 (value 5), pixel 1 in plane 3 (8).
    Load(im, Header(1, 4, 2, 1, 1) + Bytes{0x80, 0x00, 0x80, 0x40});
    ASSERT_EQ(im.PixelFormat(), TPixelFormat::pf4bit);
    EXPECT_EQ(RowBytesOf(im, 0)[0], 0x58);
    EXPECT_EQ(im.Palette()[5].rgbRed, 80);
    EXPECT_EQ(im.Palette()[5].rgbGreen, 5);

    // 3 planes of 8 bits: plane 0 red, 1 green, 2 blue, a run in plane 1.
    Load(im, Header(8, 3, 2, 1, 2) + Bytes{10, 20, 0xC2, 30, 40, 50});
    ASSERT_EQ(im.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(Bytes(RowBytesOf(im, 0), RowBytesOf(im, 0) + 6), (Bytes{40, 30, 10, 50, 30, 20}));

    // 1 plane of 8 bits: the palette is the file's last 768 bytes. A run
    // byte 0xC0 (count 0) makes nothing and consumes its value byte.
    Bytes pal(768, 0);
    pal[3 * 9] = 200, pal[3 * 9 + 2] = 100;
    Load(im, Header(8, 1, 3, 2, 3) + Bytes{0xC0, 77, 9, 0xC3, 1, 0xC2, 2} + Bytes{12} + pal);
    ASSERT_EQ(im.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(Bytes(RowBytesOf(im, 0), RowBytesOf(im, 0) + 3), (Bytes{9, 1, 1}));
    EXPECT_EQ(Bytes(RowBytesOf(im, 1), RowBytesOf(im, 1) + 3), (Bytes{1, 2, 2}));
    EXPECT_EQ(im.Palette()[9].rgbRed, 200);
    EXPECT_EQ(im.Palette()[9].rgbBlue, 100);

    // 1 plane of 4 bits: the nibbles as they are; short data reads as zero.
    Load(im, Header(4, 1, 3, 2, 2) + Bytes{0x12, 0x30});
    ASSERT_EQ(im.PixelFormat(), TPixelFormat::pf4bit);
    EXPECT_EQ(RowBytesOf(im, 0)[0], 0x12);
    EXPECT_EQ(RowBytesOf(im, 0)[1] & 0xF0, 0x30);
    EXPECT_EQ(RowBytesOf(im, 1)[0], 0);
}

TEST(PCXTest, RefusedHeaders) {
    struct Case {
        const char* what;
        Bytes file;
    };
    Bytes maker = Header(8, 1, 2, 2, 2);
    maker[0] = 9;
    Bytes inverted = Header(8, 1, 2, 2, 2);
    inverted[8] = 0, inverted[4] = 5;  // xmax below xmin
    const Case cases[] = {
        {"manufacturer", maker},
        {"version 3", Header(8, 1, 2, 2, 2, 3)},
        {"2 planes", Header(8, 2, 2, 2, 2)},
        {"2 bits per pixel", Header(2, 1, 2, 2, 1)},
        {"short header", Bytes(60, 10)},
        {"empty picture", inverted},
        {"oversized picture", Header(8, 3, 65535, 65535, 2)},
        {"plane rows shorter than the width", Header(8, 1, 10, 2, 4) + Bytes(20, 1)},
        // 4 planes of 65,535 bytes for each of 65,536 lines: 17 GB.
        {"plane rows beyond the size limit", Header(1, 4, 1, 65535, 65535)},
        // 4 MB of plane rows from 100 bytes, which expand to 3,150 at most.
        {"more lines than the data could describe", Header(8, 1, 2000, 2000, 2000) + Bytes(100, 0xFF)},
    };
    for (const Case& c : cases) {
        TPCXImage im;
        EXPECT_THROW(Load(im, c.file), EAbort) << c.what;
    }
}

TEST(PCXTest, DamagedFilesFailCleanlyOrLoad) {
    std::mt19937 rng(23);
    Bytes data;
    for (int i = 0; i < 300; ++i) data.push_back(Byte(rng() % 2 ? 0xC0 | (rng() % 64) : rng() % 192));
    const Bytes good = Header(8, 3, 20, 10, 20) + data;
    for (int trial = 0; trial < 300; ++trial) {
        Bytes bad = good;
        if (trial % 3 == 0)
            bad.resize(rng() % bad.size());
        else
            for (int k = 0; k < 1 + trial % 4; ++k) bad[rng() % 140] ^= Byte(1 + rng() % 255);
        TPCXImage im;
        try {
            Load(im, bad);
        } catch (const EAbort&) {
        }
    }
}

// A file cut short keeps the lines it holds; the rest reads as zero.
TEST(PCXTest, ShortDataLeavesTheRestZero) {
    TPCXImage im;
    Load(im, Header(8, 1, 4, 16, 4) + Bytes{1, 2, 3, 4, 0xC2, 9});
    ASSERT_EQ(im.Width(), 4);
    ASSERT_EQ(im.Height(), 16);
    EXPECT_EQ(Bytes(RowBytesOf(im, 0), RowBytesOf(im, 0) + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Bytes(RowBytesOf(im, 1), RowBytesOf(im, 1) + 4), (Bytes{9, 9, 0, 0}));
    EXPECT_EQ(Bytes(RowBytesOf(im, 15), RowBytesOf(im, 15) + 4), (Bytes{0, 0, 0, 0}));
}

}  // namespace
}  // namespace qrv::test
