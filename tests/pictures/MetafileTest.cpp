// Metafiles made from bitmaps: the record chains walked to their end, the
// sizes the headers give, the embedded bitmap, and the file type another
// program sees.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pictures/BMP.h"
#include "pictures/Metafile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"

namespace {

using namespace qrv::test;

// Reads four bytes, lowest first, whatever the byte order of the machine. There is no bounds
// check: the caller must keep at + 3 inside the vector.
Cardinal U32(const std::vector<Byte>& b, std::size_t at) {
    return Cardinal(b[at]) | (Cardinal(b[at + 1]) << 8) | (Cardinal(b[at + 2]) << 16) | (Cardinal(b[at + 3]) << 24);
}
Cardinal U16(const std::vector<Byte>& b, std::size_t at) { return Cardinal(b[at]) | (Cardinal(b[at + 1]) << 8); }
Integer S32(const std::vector<Byte>& b, std::size_t at) { return static_cast<Integer>(U32(b, at)); }

// Writes the bytes to a sandbox file and returns what the file command says about it. Where the
// command cannot run, its error is discarded and the result is empty, which the callers take as a
// reason to skip the check.
std::string FileDescription(const std::vector<Byte>& bytes, const char* name) {
    const std::string path = SandboxFile(name);
    TSafeFileStream::WriteFile(path, bytes.data(), bytes.size());
    std::string out;
    if (FILE* pipe = ::popen(("file -b '" + path + "' 2>/dev/null").c_str(), "r")) {
        char chunk[512];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        ::pclose(pipe);
    }
    return out;
}

// The embedded device-independent bitmap read as a BMP file.
std::unique_ptr<TBitmap> EmbeddedBitmap(const std::vector<Byte>& b, std::size_t dib, std::size_t size) {
    std::vector<Byte> file{'B', 'M'};
    // The count of palette entries in the bitmap header. It places the pixels in the file built
    // here: 14 bytes of file header, 40 of bitmap header and 4 for each entry, so 54 when the
    // count is 0.
    const Cardinal colors = U32(b, dib + 32);
    for (const Cardinal v : {Cardinal(14 + size), 0u, 14 + 40 + colors * 4})
        for (int k = 0; k < 4; ++k) file.push_back(Byte(v >> (8 * k)));
    file.insert(file.end(), b.begin() + std::ptrdiff_t(dib), b.begin() + std::ptrdiff_t(dib + size));
    return ReadBmp(file);
}

// Gives the colour expected at a pixel, both for making the bitmaps and for checking them. Row 0
// starts with two pixels of 0xFF0000, then 0x0000FF and 0x00FF00; the uneven pattern makes shifted
// or upside-down rows show up as mismatches.
unsigned Checker(int x, int y) { return (x / 2 + y) % 3 == 0 ? 0xFF0000u : (x + y) % 2 ? 0x00FF00u : 0x0000FFu; }

TEST(Metafile, EnhancedMetafileOfABitmap) {
    auto bitmap = MakeBitmap(11, 7, Checker);
    // The size is in twips, 1440 to the inch. The frame checked below therefore spans 2880 / 1440
    // * 2540 = 5080 by 720 / 1440 * 2540 = 1270, with 1 allowed for rounding.
    const std::vector<Byte> emf = BitmapToMetafile(*bitmap, 1440 * 2, 720);
    ASSERT_GE(emf.size(), 108u);
    EXPECT_EQ(U32(emf, 0), 1u);
    EXPECT_EQ(U32(emf, 40), 0x464D4520u) << "the \" EMF\" signature";
    EXPECT_EQ(U32(emf, 48), emf.size()) << "the header counts every byte";
    // The frame in hundredths of a millimetre: 2 inches by half an inch.
    EXPECT_NEAR(S32(emf, 32) - S32(emf, 24), 5080, 1);
    EXPECT_NEAR(S32(emf, 36) - S32(emf, 28), 1270, 1);
    // The bounds include their last pixel, so a width of 11 starting at 0 ends at 10.
    EXPECT_EQ(S32(emf, 16), 10) << "bounds are the pixels";
    // The records chain to the end: header, stretched bitmap, end of file.
    std::vector<Cardinal> types;
    std::size_t at = 0;
    while (at + 8 <= emf.size()) {
        types.push_back(U32(emf, at));
        const Cardinal size = U32(emf, at + 4);
        // A size below 8 could not hold the record's own type and size, and a size of 0 would keep
        // the loop from advancing; the assertion ends the test instead.
        ASSERT_GE(size, 8u);
        ASSERT_EQ(size % 4, 0u);
        if (types.back() == 81) {
            EXPECT_EQ(S32(emf, at + 40), 11);  // source width
            EXPECT_EQ(S32(emf, at + 44), 7);
            // The record gives the bitmap header's offset at 48 and its length at 52, and the
            // length of the bits at 60. Adding the two lengths relies on the bits following the
            // header and palette without a gap.
            auto read = EmbeddedBitmap(emf, at + U32(emf, at + 48), U32(emf, at + 52) + U32(emf, at + 60));
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 11; ++x) ASSERT_EQ(PixelAt(*read, x, y), Checker(x, y)) << x << "," << y;
        }
        at += size;
    }
    EXPECT_EQ(at, emf.size());
    EXPECT_EQ(types, (std::vector<Cardinal>{1, 81, 14}));
    EXPECT_EQ(U32(emf, 52), types.size()) << "the record count";
    const std::string described = FileDescription(emf, "picture.emf");
    if (!described.empty()) {
        EXPECT_NE(described.find("Enhanced Metafile"), std::string::npos) << described;
    }
}

TEST(Metafile, PlaceableWindowsMetafileOfABitmap) {
    auto bitmap = MakeBitmap(9, 5, Checker);
    const struct {
        const char* name;
        Integer width, height;
        Cardinal inch;
        Cardinal boxWidth, boxHeight;
    } cases[] = {
        {"in twips", 2880, 1440, 1440, 2880, 1440},
        {"too wide for 16 bits: coarser units", 72000, 1440, 655, 32750, 655},
    };
    // The second case needs coarser units: at 655 to the inch, 72000 twips become 72000 * 655 /
    // 1440 = 32750, which fits a signed 16-bit coordinate, while 656 would give 32800 and pass the
    // limit of 32767.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Byte> wmf = BitmapToWinMetafile(*bitmap, c.width, c.height);
        ASSERT_GE(wmf.size(), 22u + 18u);
        EXPECT_EQ(U32(wmf, 0), 0x9AC6CDD7u);
        EXPECT_EQ(U16(wmf, 14), c.inch);
        EXPECT_EQ(U16(wmf, 10) - U16(wmf, 6), c.boxWidth);
        EXPECT_EQ(U16(wmf, 12) - U16(wmf, 8), c.boxHeight);
        Cardinal checksum = 0;
        // The checksum is the exclusive or of the ten 16-bit words before it, bytes 0 to 19.
        for (std::size_t k = 0; k < 20; k += 2) checksum ^= U16(wmf, k);
        EXPECT_EQ(U16(wmf, 20), checksum);
        const std::size_t header = 22;
        EXPECT_EQ(U16(wmf, header + 2), 9u);
        EXPECT_EQ(U32(wmf, header + 6) * 2, wmf.size() - header) << "the size in words";
        std::vector<Cardinal> functions;
        Cardinal largest = 0;
        // Records start after the 22-byte placeable header and the 18-byte standard header, the
        // latter being the 9 words checked above. Their sizes count 16-bit words, so the walk
        // steps by words * 2, and 3 words is the least that holds a size and a function number.
        std::size_t at = header + 18;
        while (at + 6 <= wmf.size()) {
            const Cardinal words = U32(wmf, at);
            ASSERT_GE(words, 3u);
            functions.push_back(U16(wmf, at + 4));
            largest = std::max(largest, words);
            if (functions.back() == 0x0F43) {
                EXPECT_EQ(U16(wmf, at + 12), 5u);  // source height
                EXPECT_EQ(U16(wmf, at + 14), 9u);
                // The bitmap begins 28 bytes into the record, after the raster operation, the
                // colour usage and the source and destination rectangles, and fills the rest of
                // it.
                auto read = EmbeddedBitmap(wmf, at + 28, words * 2 - 28);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 9; ++x) ASSERT_EQ(PixelAt(*read, x, y), Checker(x, y)) << x << "," << y;
            }
            at += words * 2;
        }
        EXPECT_EQ(at, wmf.size());
        // Window origin, window extent, the stretched bitmap and the closing record, in that
        // order.
        EXPECT_EQ(functions, (std::vector<Cardinal>{0x020B, 0x020C, 0x0F43, 0}));
        EXPECT_EQ(U32(wmf, header + 12), largest) << "the largest record";
        const std::string described = FileDescription(wmf, "picture.wmf");
        if (!described.empty()) {
            EXPECT_NE(described.find("metafile"), std::string::npos) << described;
        }
    }
    // A width of 40000 is beyond the signed 16-bit range of the record's fields. One bit per pixel
    // keeps the row small.
    TBitmap tooWide;
    tooWide.SetPixelFormat(TPixelFormat::pf1bit);
    tooWide.SetSize(40000, 1);
    EXPECT_THROW(BitmapToWinMetafile(tooWide, 1440, 1440), Exception);
}

TEST(Metafile, AnEnhancedMetafileOfABitmapDrawsThatBitmap) {
    auto bitmap = MakeBitmap(11, 7, Checker);
    std::unique_ptr<TBitmap> drawn = MetafileToBitmap(BitmapToMetafile(*bitmap, 1440, 720));
    ASSERT_NE(drawn, nullptr);
    // The result has the bitmap's own pixel size, not one worked out from the 1440 by 720 twips.
    ASSERT_EQ(drawn->Width(), 11);
    ASSERT_EQ(drawn->Height(), 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 11; ++x) ASSERT_EQ(PixelAt(*drawn, x, y), Checker(x, y)) << x << "," << y;
}

TEST(Metafile, MetafilesThatDrawNothingGiveNoBitmap) {
    auto bitmap = MakeBitmap(5, 4, Checker);
    const std::vector<Byte> emf = BitmapToMetafile(*bitmap, 300, 240);
    constexpr std::size_t stretch = 108;  // the EMR_STRETCHDIBITS record
    // Returns a copy with one 32-bit field overwritten, lowest byte first, so each case carries a
    // single fault. The value 0x7FFFFFF0 used below is a multiple of 4, so alignment alone does
    // not rule it out, and adding the 108 bytes before the record would overflow a signed 32-bit
    // sum.
    auto patched = [&](std::size_t at, Cardinal value) {
        std::vector<Byte> out = emf;
        for (int k = 0; k < 4; ++k) out[at + std::size_t(k)] = Byte(value >> (8 * k));
        return out;
    };
    std::vector<Byte> headerAndEnd(emf.begin(), emf.begin() + stretch);
    // The last 20 bytes are the end-of-file record. The header is copied unchanged and still
    // counts the bytes and records of the full metafile.
    headerAndEnd.insert(headerAndEnd.end(), emf.end() - 20, emf.end());
    const struct {
        const char* Name;
        std::vector<Byte> Bytes;
    } cases[] = {
        {"nothing", {}},
        {"a Windows metafile", BitmapToWinMetafile(*bitmap, 300, 240)},
        {"cut inside the bitmap", std::vector<Byte>(emf.begin(), emf.begin() + 150)},
        {"no drawing at all", headerAndEnd},
        {"the bitmap header past its record", patched(stretch + 48, 0x7FFFFFF0)},
        {"the bits longer than their record", patched(stretch + 60, 0x7FFFFFF0)},
        {"a record size of zero", patched(stretch + 4, 0)},
        {"a record longer than the file", patched(stretch + 4, 0x7FFFFFF0)},
        {"bounds too large to draw", patched(16, 0x7FFFFFF0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Refusal here means a null result; an exception would fail the test.
        EXPECT_EQ(MetafileToBitmap(c.Bytes), nullptr);
    }
    // Other drawing is drawn too: the record read as a rectangle over the
    // bounds, another raster operation, a source rectangle partly outside
    // the bitmap.
    const struct {
        const char* Name;
        std::vector<Byte> Bytes;
    } drawn[] = {
        {"another drawing record", patched(stretch, 43)},
        {"another raster operation", patched(stretch + 68, 0x00EE0086)},
        {"a source outside the bitmap", patched(stretch + 40, 50)},
    };
    for (const auto& c : drawn) {
        SCOPED_TRACE(c.Name);
        // Only the presence of a bitmap is checked for these, not its pixels.
        EXPECT_NE(MetafileToBitmap(c.Bytes), nullptr);
    }
    // Damaged copies are drawn or refused, never read past their end.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::vector<Byte> damaged = emf;
        unsigned state = seed;
        for (int n = 0; n < 4; ++n) {
            // A fixed generator makes the damage repeatable, so the seed printed on failure is
            // enough to rebuild the bytes. Each step picks a position from the state above its low
            // 8 bits and a value from bits 20 to 27: seed 1 first gives 1103527590 and writes 28.
            // Positions may repeat, so up to four bytes change.
            state = state * 1103515245u + 12345u;
            damaged[(state >> 8) % damaged.size()] = Byte(state >> 20);
        }
        if (std::unique_ptr<TBitmap> drawn = MetafileToBitmap(damaged)) {
            EXPECT_GT(drawn->Width(), 0) << seed;
        }
    }
}

}  // namespace
