// Windows bitmap files: pictures of every pixel format written and read
// back pixel for pixel, the file header as another program reads it, and
// damaged headers refused.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "pictures/BMP.h"
#include "pictures/ColorReduction.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/SafeFileStream.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"

namespace {

using namespace qrv::test;

std::vector<Byte> BmpOf(TBitmap& bitmap) {
    TMemoryStream stream;
    WriteBmp(bitmap, stream);
    return StreamBytes(stream);
}

std::string FileDescription(const std::string& path) {
    std::string out;
    if (FILE* pipe = ::popen(("file -b '" + path + "' 2>/dev/null").c_str(), "r")) {
        char chunk[512];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        ::pclose(pipe);
    }
    return out;
}

// A 24-bit copy, converted the way the picture keeps its own colours.
std::unique_ptr<TBitmap> As24Bit(TBitmap& source) {
    auto copy = std::make_unique<TBitmap>();
    copy->SetPixelFormat(source.PixelFormat());
    copy->SetSize(source.Width(), source.Height());
    if (source.BitsPerPixel() <= 8) copy->SetPalette(source.Palette());
    for (int y = 0; y < source.Height(); ++y)
        std::memcpy(copy->ScanLine(y), source.ScanLine(y), std::size_t(source.RowBytes()));
    copy->SetPixelFormat(TPixelFormat::pf24bit);
    return copy;
}

// Pictures of 2, 16, 200 and many colours: the palette ones become 1-, 4-
// and 8-bit bitmaps, whose files must keep their palette and row order.
TEST(BMP, EveryPixelFormatReadsBackPixelForPixel) {
    const struct {
        const char* name;
        int width, height;
        std::function<unsigned(int, int)> color;
        int bits;
    } cases[] = {
        {"two colours, odd width", 13, 5, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0x000080u; }, 1},
        {"sixteen colours", 9, 7, [](int x, int y) { return unsigned((x * 3 + y) % 16) * 0x101010u; }, 4},
        {"two hundred colours", 20, 10, [](int x, int y) { return unsigned(y * 20 + x) * 0x010203u; }, 8},
        {"rich colour, more than 256 of them", 23, 13, [](int x, int y) { return unsigned(x * 4099 + y * 77777) & 0xFFFFFFu; }, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = MakeBitmap(c.width, c.height, c.color);
        ConvertToPalettedBitmap(*bitmap);
        ASSERT_EQ(bitmap->BitsPerPixel(), c.bits);
        const std::vector<Byte> bytes = BmpOf(*bitmap);
        auto read = ReadBmp(bytes);
        ASSERT_EQ(read->Width(), c.width);
        ASSERT_EQ(read->Height(), c.height);
        EXPECT_EQ(read->BitsPerPixel(), c.bits);
        auto colour = As24Bit(*read);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) ASSERT_EQ(PixelAt(*colour, x, y), c.color(x, y)) << x << "," << y;
        const std::string path = SandboxFile("picture.bmp");
        TSafeFileStream::WriteFile(path, bytes.data(), bytes.size());
        const std::string described = FileDescription(path);
        if (described.empty()) continue;
        EXPECT_NE(described.find("PC bitmap"), std::string::npos) << described;
        EXPECT_NE(described.find(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " + std::to_string(c.bits)),
                  std::string::npos)
            << described;
    }
}

TEST(BMP, DamagedHeadersAreRefused) {
    auto bitmap = MakeBitmap(4, 4, [](int x, int) { return x ? 0xFFu : 0u; });
    const std::vector<Byte> good = BmpOf(*bitmap);
    const struct {
        const char* name;
        std::size_t at;
        Byte value;
    } damages[] = {
        {"signature", 0, 'X'},
        {"header size below 40", 14, 12},
        {"zero width", 18, 0},
        {"unknown bit count", 28, 7},
        {"compressed rows", 30, 1},
        {"pixel data beyond the file", 10, 0xF0},
    };
    for (const auto& d : damages) {
        std::vector<Byte> bytes = good;
        bytes[d.at] = d.value;
        if (std::string(d.name) == "zero width") bytes[19] = bytes[20] = bytes[21] = 0;
        EXPECT_THROW(ReadBmp(bytes), EAbort) << d.name;
    }
    std::vector<Byte> cut(good.begin(), good.end() - 8);
    EXPECT_THROW(ReadBmp(cut), EAbort) << "rows cut short";
    // The largest width and height of 32-bit rows: their product runs past
    // the range of the numbers, and a wrapped size let the rows be read
    // far beyond the file.
    std::vector<Byte> huge = good;
    for (std::size_t at : {18, 22}) {
        const Byte largest[4] = {0xFF, 0xFF, 0xFF, 0x7F};
        std::memcpy(huge.data() + at, largest, 4);
    }
    huge[28] = 32;
    EXPECT_THROW(ReadBmp(huge), EAbort) << "rows larger than the numbers reach";
}

}  // namespace
