// Photo CD base images: orientation from byte 72, the luma and chroma
// conversion with clamping, the quarter turn of portrait pictures, and
// short streams.

#include <gtest/gtest.h>

#include <vector>

#include "pictures/PCD.h"
#include "platform/rtl/MemoryStream.h"

namespace qrv::test {
namespace {

constexpr std::size_t kBase = 0x30000;

// A pack with the given orientation byte; the first pixel pair of the
// first row has luma y and chroma c1, c2, every other byte is zero.
std::vector<Byte> Pack(Byte orientation, Byte y, Byte c1, Byte c2) {
    std::vector<Byte> p(kBase + 256 * 3 * 768, 0);
    p[72] = orientation;
    p[kBase] = y;
    p[kBase + 1] = y;
    p[kBase + 2 * 768] = c1;
    p[kBase + 2 * 768 + 384] = c2;
    return p;
}

void Load(TPCDImage& im, const std::vector<Byte>& bytes) {
    TMemoryStream m;
    m.WriteBuffer(bytes.data(), Integer(bytes.size()));
    m.SetPosition(0);
    im.LoadFromStream(m);
}

const Byte* Px(TBitmap& b, int x, int y) { return static_cast<const Byte*>(b.ScanLine(y)) + 3 * x; }

TEST(PCDTest, OrientationAndColourConversion) {
    struct Case {
        Byte orientation;
        int width, height;
    };
    const Case cases[] = {{0x08, 768, 512}, {0x48, 768, 512}, {0x00, 512, 768}, {0x09, 512, 768}};
    for (const Case& c : cases) {
        TPCDImage im;
        Load(im, Pack(c.orientation, 100, 156, 237));
        ASSERT_EQ(im.Width(), c.width) << int(c.orientation);
        ASSERT_EQ(im.Height(), c.height);
        EXPECT_EQ(im.PixelFormat(), TPixelFormat::pf24bit);
        // Stored pixel (row 0, column 0): upright at the top left, or for
        // portrait pictures at the bottom left.
        const Byte* p = c.width == 768 ? Px(im, 0, 0) : Px(im, 0, 767);
        EXPECT_EQ(p[2], 255) << "red 140.7 + 132.3 is clamped";
        EXPECT_EQ(p[1], 73);   // 140.7488 - 67.392
        EXPECT_EQ(p[0], 141);  // blue: no C1 offset
        // The chroma pair is shared by columns 0 and 1; luma 0 elsewhere.
        const Byte* q = c.width == 768 ? Px(im, 1, 0) : Px(im, 0, 766);
        EXPECT_EQ(q[0], 141);
        const Byte* dark = c.width == 768 ? Px(im, 2, 0) : Px(im, 0, 765);
        EXPECT_EQ(dark[0], 0) << "luma 0 with C1 = 0 - 156 clamps blue to 0";
    }
}

TEST(PCDTest, ShortStreamGivesAPictureOfZeroBytes) {
    TPCDImage im;
    Load(im, std::vector<Byte>(100, 0));
    EXPECT_EQ(im.Width(), 512);
    EXPECT_EQ(im.Height(), 768);
    // Y 0, C1 -156, C2 -137: red 0, green 61.6 + 92.3 = 154, blue 0.
    EXPECT_EQ(Px(im, 5, 5)[1], 154);
}

}  // namespace
}  // namespace qrv::test
