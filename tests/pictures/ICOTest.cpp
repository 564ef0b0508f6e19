// Icon files built here byte by byte: the picture that suits the size is
// read with its transparent pixels in the background colour (by the mask,
// by alpha, blended where partly transparent), a PNG picture inside is
// read as well; files cut short at every length and directories pointing
// outside the file are refused or read without reaching past the bytes.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "pictures/ICO.h"
#include "pictures/PNG.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "tests/document/model/PictureTestSupport.h"

namespace {

void Put16(std::vector<Byte>& out, unsigned v) {
    out.push_back(Byte(v));
    out.push_back(Byte(v >> 8));
}
void Put32(std::vector<Byte>& out, unsigned v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A square bitmap picture of the side: 4-bit colours, palette entry 1 red
// and 2 blue; the left half red, the right half blue; the mask's top row
// transparent.
std::vector<Byte> FourBitPicture(int side) {
    std::vector<Byte> dib;
    Put32(dib, 40);
    Put32(dib, unsigned(side));
    Put32(dib, unsigned(2 * side));
    Put16(dib, 1);
    Put16(dib, 4);
    for (int i = 0; i < 6; ++i) Put32(dib, 0);
    for (int i = 0; i < 16; ++i) Put32(dib, i == 1 ? 0x00FF0000u : i == 2 ? 0x000000FFu : 0);
    const int colorRow = (side * 4 + 31) / 32 * 4, maskRow = (side + 31) / 32 * 4;
    for (int y = 0; y < side; ++y)
        for (int b = 0; b < colorRow; ++b) dib.push_back(2 * b < side / 2 ? 0x11 : 2 * b < side ? 0x22 : 0);
    // Rows bottom-up: the last row stored is the top one.
    for (int y = 0; y < side; ++y)
        for (int b = 0; b < maskRow; ++b) dib.push_back(y == side - 1 ? 0xFF : 0x00);
    return dib;
}

// A 32-bit picture of the side: green, the top left pixel transparent, the
// one beside it half transparent.
std::vector<Byte> AlphaPicture(int side) {
    std::vector<Byte> dib;
    Put32(dib, 40);
    Put32(dib, unsigned(side));
    Put32(dib, unsigned(2 * side));
    Put16(dib, 1);
    Put16(dib, 32);
    for (int i = 0; i < 6; ++i) Put32(dib, 0);
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; ++x) Put32(dib, (y == 0 && x == 0 ? 0u : y == 0 && x == 1 ? 0x80u : 0xFFu) << 24 | 0x00FF00);
    for (int y = 0; y < side; ++y) Put32(dib, 0);
    return dib;
}

// A PNG of 8-bit red, green, blue and alpha from its rows, each led by
// its filter byte.
std::vector<Byte> RgbaPng(unsigned width, unsigned height, const std::vector<Byte>& rows) {
    std::vector<Byte> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto chunk = [&](const char* type, const std::vector<Byte>& data) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(Byte(data.size() >> s));
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        const uLong crc = crc32(crc32(0, Z_NULL, 0), png.data() + start, uInt(data.size() + 4));
        for (int s = 24; s >= 0; s -= 8) png.push_back(Byte(crc >> s));
    };
    std::vector<Byte> header;
    for (unsigned v : {width, height})
        for (int s = 24; s >= 0; s -= 8) header.push_back(Byte(v >> s));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    uLongf size = compressBound(uLong(rows.size()));
    std::vector<Byte> packed(size);
    compress(packed.data(), &size, rows.data(), uLong(rows.size()));
    packed.resize(size);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

COLORREF IconPixel(TBitmap& bitmap, int x, int y) {
    const auto* row = static_cast<const Byte*>(bitmap.ScanLine(y));
    return RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
}

constexpr COLORREF Grey = RGB(200, 200, 200);

TEST(IcoReader, ThePictureThatSuitsTheSizeIsReadWithItsTransparentPixelsInTheBackground) {
    const std::vector<Byte> file = qrv::test::IconFileOf({FourBitPicture(32), FourBitPicture(16), AlphaPicture(48)}, {32, 16, 48});
    struct TCase {
        int Size, Side;
    } const cases[] = {{16, 16}, {20, 32}, {32, 32}, {40, 48}, {64, 48}};
    for (const TCase& c : cases) {
        const std::unique_ptr<TBitmap> picture = ReadIco(file, c.Size, Grey);
        ASSERT_TRUE(picture) << c.Size;
        EXPECT_EQ(picture->Width(), c.Side) << c.Size;
        EXPECT_EQ(picture->Height(), c.Side) << c.Size;
    }
    std::unique_ptr<TBitmap> small = ReadIco(file, 16, Grey);
    EXPECT_EQ(IconPixel(*small, 0, 0), Grey) << "the mask's top row shows the background";
    EXPECT_EQ(IconPixel(*small, 2, 5), RGB(255, 0, 0));
    EXPECT_EQ(IconPixel(*small, 12, 5), RGB(0, 0, 255));
    std::unique_ptr<TBitmap> alpha = ReadIco(file, 48, Grey);
    EXPECT_EQ(IconPixel(*alpha, 0, 0), Grey);
    EXPECT_EQ(IconPixel(*alpha, 1, 0), RGB(100, 228, 100)) << "half green over grey";
    EXPECT_EQ(IconPixel(*alpha, 5, 5), RGB(0, 255, 0));
}

TEST(IcoReader, APngPictureInsideIsRead) {
    TBitmap source;
    source.SetPixelFormat(TPixelFormat::pf24bit);
    source.SetSize(24, 24);
    for (int y = 0; y < 24; ++y) {
        auto* row = static_cast<Byte*>(source.ScanLine(y));
        for (int x = 0; x < 24 * 3; x += 3) row[x] = 255, row[x + 1] = 0, row[x + 2] = 0;
    }
    TMemoryStream stream;
    WritePng(source, stream);
    std::vector<Byte> png(std::size_t(stream.Size()));
    stream.SetPosition(0);
    stream.ReadBuffer(png.data(), Integer(png.size()));
    const std::unique_ptr<TBitmap> picture = ReadIco(qrv::test::IconFileOf({png}, {24}), 16, Grey);
    ASSERT_EQ(picture->Width(), 24);
    EXPECT_EQ(IconPixel(*picture, 3, 3), RGB(0, 0, 255));
}

// A PNG picture's transparent and half transparent pixels show the
// background given, as a bitmap picture's do.
TEST(IcoReader, APngPicturesTransparentPixelsShowTheBackground) {
    std::vector<Byte> raw;
    for (int y = 0; y < 16; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 16; ++x) raw.insert(raw.end(), {0, 255, 0, Byte(x == 0 ? 0 : x == 1 ? 0x80 : 0xFF)});
    }
    const std::unique_ptr<TBitmap> picture =
        ReadIco(qrv::test::IconFileOf({RgbaPng(16, 16, raw)}, {16}), 16, Grey);
    ASSERT_EQ(picture->Width(), 16);
    EXPECT_EQ(IconPixel(*picture, 0, 4), Grey);
    EXPECT_EQ(IconPixel(*picture, 1, 4), RGB(99, 227, 99)) << "half green over grey";
    EXPECT_EQ(IconPixel(*picture, 5, 4), RGB(0, 255, 0));
}

// Every length the file can be cut to, and every directory field and
// header size pointed anywhere, is refused or read; a damaged best picture
// gives way to the other one.
TEST(IcoReader, DamagedFilesAreRefusedWithoutReadingPastTheirBytes) {
    const std::vector<Byte> file = qrv::test::IconFileOf({FourBitPicture(16), AlphaPicture(32)}, {16, 32});
    for (std::size_t length = 0; length < file.size(); ++length) {
        const std::vector<Byte> cut(file.begin(), file.begin() + std::ptrdiff_t(length));
        try {
            const std::unique_ptr<TBitmap> picture = ReadIco(cut, 16, Grey);
            EXPECT_GT(picture->Width(), 0) << length;
        } catch (const EAbort&) {
        }
    }
    const std::size_t fields[] = {4, 6, 7, 14, 18, 22, 30, 6 + 32, 6 + 32 + 4, 6 + 32 + 8, 6 + 32 + 14, 6 + 32 + 32};
    for (std::size_t at : fields) {
        for (Byte value : {Byte(0), Byte(0x7F), Byte(0xFF)}) {
            std::vector<Byte> damaged = file;
            for (std::size_t i = at; i < at + 4 && i < damaged.size(); ++i) damaged[i] = value;
            try {
                const std::unique_ptr<TBitmap> picture = ReadIco(damaged, 16, Grey);
                EXPECT_GT(picture->Width(), 0) << at;
            } catch (const EAbort&) {
            }
        }
    }
    std::vector<Byte> firstBroken = file;
    firstBroken[6 + 32 + 14] = 3;  // the 16-pixel picture's bits per pixel
    const std::unique_ptr<TBitmap> other = ReadIco(firstBroken, 16, Grey);
    EXPECT_EQ(other->Width(), 32);
    EXPECT_THROW(ReadIco(std::vector<Byte>{0, 0, 2, 0, 1, 0}, 16, Grey), EAbort) << "a cursor file";
}

}  // namespace
