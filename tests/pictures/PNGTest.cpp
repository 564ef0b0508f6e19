// PNG pictures: decoding of every colour type and depth, filters, Adam7,
// gamma and transparency, the writer's chunks and filter choice, and
// damaged streams, which must fail cleanly.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pictures/PNG.h"
#include "platform/gui/PngDecode.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/pictures/StoredZip.h"

namespace qrv::test {
namespace {

using qrv::test::RowBytesOf;

using Bytes = std::vector<Byte>;

// The loop shifts by 24, 16, 8 and 0, so the most significant byte goes first, which is the byte
// order of PNG lengths, sizes and checksums: 0x01020304 is appended as 1, 2, 3, 4.
void Be32(Bytes& out, LongWord v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(Byte(v >> s));
}

// The length field counts only the data, while the checksum covers type and data but not the
// length. An empty data vector gives a valid chunk of 12 bytes, as IEND needs.
void AddChunk(Bytes& png, const char* type, const Bytes& data) {
    Be32(png, LongWord(data.size()));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    // The checksum is computed before its own four bytes are appended, so stepping back by the
    // data size plus 4 from the end lands on the first letter of the type.
    Be32(png, LongWord(crc32(crc32(0, Z_NULL, 0), png.data() + png.size() - data.size() - 4, uInt(data.size() + 4))));
}

// compressBound gives the largest size the zlib stream can have. compress then writes the real
// size back through its pointer, and the buffer is cut to it so that no unused tail ends up in an
// IDAT chunk.
Bytes Deflate(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress(out.data(), &size, raw.data(), uLong(raw.size()));
    out.resize(size);
    return out;
}

Bytes Signature() { return {137, 80, 78, 71, 13, 10, 26, 10}; }

// The result has the 13 bytes of an IHDR chunk. The two constant zeros are the compression and
// filter methods, for which PNG defines no other value. Neither depth nor colour type is checked
// here, which lets the malformed cases ask for combinations that PNG forbids.
Bytes Ihdr(LongWord w, LongWord h, int depth, int colorType, int interlace = 0) {
    Bytes d;
    Be32(d, w);
    Be32(d, h);
    d.push_back(Byte(depth));
    d.push_back(Byte(colorType));
    d.push_back(0);
    d.push_back(0);
    d.push_back(Byte(interlace));
    return d;
}

// A PNG from filtered row data (each row led by its filter byte); extra
// chunks go between IHDR and IDAT.
struct PngSpec {
    // The tests fill this struct by position, so the member order is part of its use: {4, 1, 2, 0,
    // 0, {0, 0x1B}} means width 4, height 1, depth 2, colour type 0, no interlacing and one row
    // led by filter byte 0. A member inserted in the middle would silently shift the values of
    // those lists.
    LongWord width = 1, height = 1;
    int depth = 8, colorType = 0, interlace = 0;
    Bytes rows;
    std::vector<std::pair<std::string, Bytes>> extra = {};
};

// The extra chunks are written in the order they are listed, so a palette has to be listed before
// the tRNS chunk that refers to it. The rows are compressed as given and not compared with width
// and height, so a spec can promise more picture than it holds.
Bytes MakePng(PngSpec s) {
    Bytes png = Signature();
    AddChunk(png, "IHDR", Ihdr(s.width, s.height, s.depth, s.colorType, s.interlace));
    for (const auto& [type, data] : s.extra) AddChunk(png, type.c_str(), data);
    AddChunk(png, "IDAT", Deflate(s.rows));
    AddChunk(png, "IEND", {});
    return png;
}

void Load(TPNGImage& image, const Bytes& png) {
    TMemoryStream m;
    m.WriteBuffer(png.data(), Integer(png.size()));
    // Writing leaves the position behind the last byte; without the rewind the image would start
    // reading at the end of the stream.
    m.SetPosition(0);
    image.LoadFromStream(m);
}

Bytes Save(TPNGImage& image) {
    TMemoryStream m;
    image.SaveToStream(m);
    // The bytes are copied out because the stream and its memory end with this function.
    return Bytes(m.Memory(), m.Memory() + m.Size());
}

// The chunks of a written PNG: type and data, CRCs checked.
std::vector<std::pair<std::string, Bytes>> Chunks(const Bytes& png) {
    // Parsing starts behind the 8 signature bytes. A chunk takes at least 12 bytes (length, type
    // and CRC of 4 each), so the loop ends once fewer remain. A wrong CRC is reported under the
    // chunk's type, and the walk still goes on to the next chunk.
    std::vector<std::pair<std::string, Bytes>> out;
    std::size_t p = 8;
    while (p + 12 <= png.size()) {
        // The first byte is widened to unsigned before the shift by 24, since a value of 128 or
        // more would otherwise reach the sign bit of an int. The other three bytes fit an int
        // after their shifts.
        const LongWord len = (LongWord(png[p]) << 24) | (png[p + 1] << 16) | (png[p + 2] << 8) | png[p + 3];
        const std::string type(png.begin() + long(p) + 4, png.begin() + long(p) + 8);
        Bytes data(png.begin() + long(p) + 8, png.begin() + long(p) + 8 + len);
        const std::size_t c = p + 8 + len;
        const LongWord crc = (LongWord(png[c]) << 24) | (png[c + 1] << 16) | (png[c + 2] << 8) | png[c + 3];
        EXPECT_EQ(crc, crc32(crc32(0, Z_NULL, 0), png.data() + p + 4, uInt(len + 4))) << type;
        out.emplace_back(type, std::move(data));
        p = c + 4;
    }
    return out;
}

// The size passed in must be at least the inflated size, or uncompress reports an error and the
// expectation fails. A smaller result is cut to its true length, so callers can compare the length
// with what they expect.
Bytes Inflate(const Bytes& z, std::size_t size) {
    Bytes out(size);
    uLongf n = uLongf(size);
    EXPECT_EQ(uncompress(out.data(), &n, z.data(), uLong(z.size())), Z_OK);
    out.resize(n);
    return out;
}

TEST(PNGTest, DecodesEachColourTypeAndDepth) {
    TPNGImage im;
    // 2-bit grey: pixels 0..3 stored as 4-bit 0, 5, 10, 15 showing 0, 85, 170, 255.
    Load(im, MakePng({4, 1, 2, 0, 0, {0, 0x1B}}));
    EXPECT_EQ(im.PixelFormat(), TPixelFormat::pf4bit);
    // 0x1B is binary 00 01 10 11, the pixels 0 to 3. Each is stored as five times its value in a
    // nibble, 0, 5, 10 and 15, which packs to 0x05 and 0xAF.
    EXPECT_EQ(RowBytesOf(im, 0)[0], 0x05);
    EXPECT_EQ(RowBytesOf(im, 0)[1], 0xAF);
    auto pal = im.Palette();
    const int greys[4] = {0, 85, 170, 255};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(pal[std::size_t(5 * v)].rgbRed, greys[v]);
        EXPECT_EQ(pal[std::size_t(5 * v)].rgbBlue, greys[v]);
    }

    // 1-bit grey keeps its packed bytes.
    Load(im, MakePng({10, 1, 1, 0, 0, {0, 0xA5, 0xC0}}));
    EXPECT_EQ(im.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(RowBytesOf(im, 0)[0], 0xA5);
    // Ten pixels fill one byte and the top two bits of the next. The other six bits are padding,
    // so the mask keeps them out of the comparison.
    EXPECT_EQ(RowBytesOf(im, 0)[1] & 0xC0, 0xC0);

    // 16-bit grey and 16-bit RGB use the high byte of each sample.
    Load(im, MakePng({2, 1, 16, 0, 0, {0, 0x12, 0x34, 0xAB, 0xCD}}));
    EXPECT_EQ(im.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(RowBytesOf(im, 0)[0], 0x12);
    EXPECT_EQ(RowBytesOf(im, 0)[1], 0xAB);
    Load(im, MakePng({1, 1, 16, 2, 0, {0, 0x10, 0xFF, 0x20, 0xFF, 0x30, 0xFF}}));
    EXPECT_EQ(im.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(RowBytesOf(im, 0)[0], 0x30);  // blue, green, red
    EXPECT_EQ(RowBytesOf(im, 0)[1], 0x20);
    EXPECT_EQ(RowBytesOf(im, 0)[2], 0x10);

    // RGBA: alpha 0 shows white, 255 the colour, 128 a blend over white.
    Load(im, MakePng({3, 1, 8, 6, 0, {0, 10, 20, 30, 0, 10, 20, 30, 255, 0, 0, 0, 128}}));
    const Byte* r = RowBytesOf(im, 0);
    // The expected bytes are in blue, green, red order. Black at alpha 128 over white is (128 * 0
    // + 127 * 255) / 255 = 127 in each channel.
    EXPECT_EQ(Bytes(r, r + 9), (Bytes{255, 255, 255, 30, 20, 10, 127, 127, 127}));

    // Grey with alpha is blended over white like colour with alpha.
    Load(im, MakePng({2, 1, 8, 4, 0, {0, 40, 255, 40, 0}}));
    EXPECT_EQ(im.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(RowBytesOf(im, 0)[0], 40);
    EXPECT_EQ(RowBytesOf(im, 0)[1], 255);
}

// A background set before loading takes white's place under transparent
// pixels of every kind: colour, grey (in colours over a background that is
// no grey, in the grey ramp over a grey) and palette entries.
TEST(PNGTest, TransparentPixelsAreBlendedOverTheBackground) {
    TPNGImage im;
    // The background takes part in decoding itself, so it has to be set before each load that
    // should use it; it stays in the image for the loads that follow.
    im.Background = RGB(0, 100, 200);
    Load(im, MakePng({3, 1, 8, 6, 0, {0, 10, 20, 30, 0, 10, 20, 30, 255, 0, 0, 0, 128}}));
    const Byte* r = RowBytesOf(im, 0);
    // Black at alpha 128 leaves 127/255 of the background: blue 200 * 127 / 255 = 99.6 and green
    // 100 * 127 / 255 = 49.8. The expected 99 and 49 fix that the fraction is dropped, not
    // rounded.
    EXPECT_EQ(Bytes(r, r + 9), (Bytes{200, 100, 0, 30, 20, 10, 99, 49, 0}));
    Load(im, MakePng({2, 1, 8, 4, 0, {0, 40, 255, 40, 0}}));
    // A grey ramp cannot hold the blue-tinted background, so the same grey and alpha data that
    // stays 8-bit over white or over grey 50 has to become 24-bit here.
    EXPECT_EQ(im.PixelFormat(), TPixelFormat::pf24bit);
    r = RowBytesOf(im, 0);
    EXPECT_EQ(Bytes(r, r + 6), (Bytes{40, 40, 40, 200, 100, 0}));
    PngSpec s{2, 1, 8, 3, 0, {0, 0, 1}};
    s.extra = {{"PLTE", {200, 100, 0, 0, 0, 0}}, {"tRNS", {0, 128}}};
    Load(im, MakePng(s));
    auto pal = im.Palette();
    EXPECT_EQ(pal[0].rgbRed, 0);
    EXPECT_EQ(pal[0].rgbBlue, 200);
    EXPECT_EQ(pal[1].rgbBlue, 99);
    im.Background = RGB(50, 50, 50);
    Load(im, MakePng({2, 1, 8, 4, 0, {0, 40, 255, 40, 0}}));
    EXPECT_EQ(im.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(RowBytesOf(im, 0)[1], 50);
}

TEST(PNGTest, PaletteWithShortTransparencyAndGamma) {
    TPNGImage im;
    PngSpec s{3, 1, 8, 3, 0, {0, 0, 1, 2}};
    s.extra = {{"PLTE", {200, 100, 0, 0, 0, 0, 10, 20, 30}}, {"tRNS", {0, 128}}};
    Load(im, MakePng(s));
    EXPECT_EQ(im.PixelFormat(), TPixelFormat::pf8bit);
    auto pal = im.Palette();
    EXPECT_EQ(pal[0].rgbRed, 255);  // alpha 0: white
    EXPECT_EQ(pal[1].rgbRed, 127);  // black at alpha 128 over white
    EXPECT_EQ(pal[2].rgbRed, 10);   // beyond the tRNS length: untouched
    EXPECT_EQ(pal[2].rgbBlue, 30);

    // A file gamma of 1.0 brightens by the exponent 1/2.2; alpha is not mapped.
    PngSpec g{1, 1, 8, 2, 0, {0, 128, 0, 255}};
    // The chunk holds the gamma times 100,000: 0x000186A0 is 100,000, hence 1.0. The red value 128
    // becomes 255 * (128 / 255)^(1 / 2.2), about 186, while 0 and 255 map to themselves under any
    // exponent.
    g.extra = {{"gAMA", {0, 1, 0x86, 0xA0}}};
    Load(im, MakePng(g));
    EXPECT_EQ(RowBytesOf(im, 0)[2], 186);
    EXPECT_EQ(RowBytesOf(im, 0)[1], 0);
    EXPECT_EQ(RowBytesOf(im, 0)[0], 255);
    // A gamma near 1/2.2 leaves the values as they are.
    g.extra = {{"gAMA", {0, 0, 0xB1, 0x8F}}};
    // 0xB18F is 45,455, a gamma of 0.45455. Multiplied by 2.2 it is practically 1, so 128 must
    // come back unchanged.
    Load(im, MakePng(g));
    EXPECT_EQ(RowBytesOf(im, 0)[2], 128);
}

// Filtering of one row in the test, independent of the codec.
Bytes FilterRow(int type, const Bytes& raw, const Bytes& prior, std::size_t left) {
    // The output starts with the filter byte. Here a is the byte one pixel to the left, b the one
    // above and c the one above a, with a and c zero in the first pixel. The left distance is in
    // bytes per pixel, 3 for RGB, and prior must hold the unfiltered previous row at the same
    // length.
    Bytes out{Byte(type)};
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const int a = i >= left ? raw[i - left] : 0, b = prior[i], c = i >= left ? prior[i - left] : 0;
        int pred = 0;
        if (type == 1) pred = a;
        if (type == 2) pred = b;
        if (type == 3) pred = (a + b) / 2;
        if (type == 4) {
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // The nearest of the three to a + b - c wins, and ties go to a, then b, then c, an
            // order that decoders depend on. With a = 12, b = 6, c = 10 the estimate is 8 and the
            // distances are 4, 2 and 2, so b is taken.
            pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        // The difference wraps modulo 256, and the decoder's addition wraps back: 3 - 5 is stored
        // as 254, and 254 + 5 gives 3 again.
        out.push_back(Byte(raw[i] - pred));
    }
    return out;
}

TEST(PNGTest, EveryFilterTypeDecodes) {
    std::mt19937 rng(7);
    const int w = 5, h = 5;
    std::vector<Bytes> raw(h, Bytes(std::size_t(w) * 3));
    for (auto& r : raw)
        for (auto& b : r) b = Byte(rng());
    // PNG treats the row above the first as zeros. After each row, prior takes the raw bytes and
    // not the filtered ones, because a decoder predicts from rows it has already restored.
    Bytes rows, prior(std::size_t(w) * 3, 0);
    for (int y = 0; y < h; ++y) {
        Bytes f = FilterRow(y, raw[std::size_t(y)], prior, 3);  // filter type y: 0 to 4
        rows.insert(rows.end(), f.begin(), f.end());
        prior = raw[std::size_t(y)];
    }
    TPNGImage im;
    Load(im, MakePng({LongWord(w), LongWord(h), 8, 2, 0, rows}));
    // The file has red, green, blue and the bitmap blue, green, red, so byte c of a pixel is
    // compared with raw byte 2 - c.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(RowBytesOf(im, y)[3 * x + c], raw[std::size_t(y)][std::size_t(3 * x + 2 - c)]) << y << "," << x;
}

// Adam7 interlacing in the test: the rows of each pass, unfiltered, with
// samples of the given depth packed from the high bits.
Bytes Adam7Rows(const std::vector<Bytes>& pixels, int w, int h, int depth) {
    // Each entry holds first row, first column, row step and column step, in that order. The
    // second pass, for example, takes column 4 of every eighth row and column.
    static const int pass[7][4] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                   {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
    Bytes rows;
    for (const auto& p : pass) {
        // A pass without columns must add nothing, not even filter bytes, or the decoder would
        // read all later passes shifted. A picture one pixel wide therefore has no second, fourth
        // or sixth pass. Passes without rows drop out by themselves in the loop below.
        if (p[1] >= w) continue;
        for (int y = p[0]; y < h; y += p[2]) {
            rows.push_back(0);
            int bit = 0;
            for (int x = p[1]; x < w; x += p[3], bit += depth) {
                // A new byte is opened at each multiple of 8 bits, and since the counter restarts
                // for each row, no byte is shared by two rows. At depth 2 the third pixel starts
                // at bit 4 and is shifted left by 8 - 2 - 4 = 2.
                if (bit % 8 == 0) rows.push_back(0);
                rows.back() |= Byte(pixels[std::size_t(y)][std::size_t(x)] << (8 - depth - bit % 8));
            }
        }
    }
    return rows;
}

TEST(PNGTest, InterlacedPicturesMatchTheirPixels) {
    struct Case {
        int w, h, depth;
    };
    // The narrow and flat sizes leave out whole passes: 1 x 1 has only the first, and 9 x 1 has no
    // pass that starts below row 0. The other sizes are no multiples of 8, so passes end in partly
    // filled blocks.
    const Case cases[] = {{1, 1, 8}, {1, 9, 8}, {9, 1, 8}, {13, 11, 8}, {9, 3, 2}, {11, 10, 1}, {7, 9, 4}};
    std::mt19937 rng(3);
    for (const Case& c : cases) {
        std::vector<Bytes> px(std::size_t(c.h), Bytes(std::size_t(c.w)));
        for (auto& r : px)
            for (auto& b : r) b = Byte(rng() % (1u << c.depth));
        TPNGImage im;
        Load(im, MakePng({LongWord(c.w), LongWord(c.h), c.depth, 0, 1, Adam7Rows(px, c.w, c.h, c.depth)}));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const Byte* row = RowBytesOf(im, y);
                const int v = px[std::size_t(y)][std::size_t(x)];
                // Depth 1 is read bit by bit from the high end. Depths 2 and 4 are both read as
                // nibbles, because 2-bit grey is kept in a 4-bit picture; that is also why value v
                // is expected as 5 * v below.
                const int got = c.depth == 1 ? (row[x / 8] >> (7 - x % 8)) & 1
                                : c.depth < 8 ? (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15)
                                              : row[x];
                ASSERT_EQ(got, c.depth == 2 ? 5 * v : v) << c.w << "x" << c.h << "/" << c.depth << " at " << x << "," << y;
            }
    }
}

TEST(PNGTest, ChunkHandling) {
    const Bytes rows{0, 7, 0, 9};
    // Image data split over several IDAT chunks, with a private critical
    // chunk and a bad CRC in between, decodes as one.
    Bytes png = Signature();
    AddChunk(png, "IHDR", Ihdr(1, 2, 8, 0));
    AddChunk(png, "ZZZZ", {1, 2, 3});
    const Bytes z = Deflate(rows);
    // The zlib stream is cut every 3 bytes without regard to its structure, so the reader has to
    // carry on its inflating from one chunk to the next.
    for (std::size_t i = 0; i < z.size(); i += 3)
        AddChunk(png, "IDAT", Bytes(z.begin() + long(i), z.begin() + long(std::min(z.size(), i + 3))));
    png[png.size() - 1] ^= 0xFF;  // the last CRC is wrong
    TPNGImage im;
    Load(im, png);  // no IEND: reading ends at the stream's end
    EXPECT_EQ(RowBytesOf(im, 0)[0], 7);
    EXPECT_EQ(RowBytesOf(im, 1)[0], 9);

    // A known chunk before IHDR fails; an unknown one is skipped.
    Bytes before = Signature();
    AddChunk(before, "gAMA", {0, 0, 0xB1, 0x8F});
    Bytes rest = MakePng({1, 2, 8, 0, 0, rows});
    // The finished file is appended without its first 8 bytes, since the signature is already in
    // place. The gAMA chunk thus stands before IHDR in an otherwise valid file.
    before.insert(before.end(), rest.begin() + 8, rest.end());
    EXPECT_THROW(Load(im, before), EAbort);
    Bytes skipped = Signature();
    AddChunk(skipped, "tEXt", {'a', 0, 'b'});
    skipped.insert(skipped.end(), rest.begin() + 8, rest.end());
    Load(im, skipped);
    EXPECT_EQ(RowBytesOf(im, 1)[0], 9);
}

TEST(PNGTest, MalformedStreamsFail) {
    struct Case {
        const char* what;
        Bytes png;
    };
    auto with = [](PngSpec s) { return MakePng(s); };
    Bytes noIdat = Signature();
    AddChunk(noIdat, "IHDR", Ihdr(1, 1, 8, 0));
    AddChunk(noIdat, "IEND", {});
    Bytes shortIhdr = Signature();
    AddChunk(shortIhdr, "IHDR", {0, 0, 0, 1});
    AddChunk(shortIhdr, "IDAT", Deflate({0, 0}));
    Bytes damagedZlib = MakePng({1, 1, 8, 0, 0, {0, 5}});
    // The offset skips the 8 signature bytes, the 25 bytes of the IHDR chunk (12 plus 13 of data),
    // and the length and type of IDAT. The low four bits of a zlib header's first byte name the
    // method, and 15 is not deflate.
    damagedZlib[8 + 25 + 8] = 0xFF;  // the zlib header of the IDAT data
    PngSpec plte7{1, 1, 8, 3, 0, {0, 0}};
    plte7.extra = {{"PLTE", {1, 2, 3, 4, 5, 6, 7}}};
    // The oversized rows are chosen for their arithmetic: 178,956,971 pixels of 24 bits are 2^32 +
    // 8 bits, which 32-bit arithmetic would take for 8. Likewise, rounding 2^31 - 1 bits up to
    // whole bytes passes the largest signed 32-bit value.
    const Case cases[] = {
        {"wrong signature", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"short signature", Bytes{137, 80}},
        {"no IDAT", noIdat},
        {"short IHDR", shortIhdr},
        {"colour type 5", with({1, 1, 8, 5, 0, {0, 0}})},
        {"RGB at depth 4", with({1, 1, 4, 2, 0, {0, 0}})},
        {"interlace 2", with({1, 1, 8, 0, 2, {0, 0}})},
        {"filter type 5", with({1, 1, 8, 0, 0, {5, 0}})},
        {"palette without PLTE", with({1, 1, 8, 3, 0, {0, 0}})},
        {"PLTE of 7 bytes", with(plte7)},
        {"width 0", with({0, 1, 8, 0, 0, {0}})},
        {"huge picture", with({0x7FFFFFFF, 0x7FFFFFFF, 8, 0, 0, {0, 0}})},
        // Rows of 537 MB and 268 MB, whose size overflows 32 bits in bits.
        {"RGB row over 4 Gbit", with({178956971, 1, 8, 2, 0, {0, 0}})},
        {"1-bit row of 2^31 - 1 pixels", with({0x7FFFFFFF, 1, 1, 0, 0, {0, 0}})},
        // 30,000 x 30,000 grey pixels cannot come from 10 bytes of deflate.
        {"more rows than the data could describe", with({30000, 30000, 8, 0, 1, {0, 0, 0}})},
        {"damaged zlib data", damagedZlib},
    };
    for (const Case& c : cases) {
        TPNGImage im;
        EXPECT_THROW(Load(im, c.png), EAbort) << c.what;
    }
    // A stream that ends inside a chunk's data is a read error.
    Bytes cut = MakePng({1, 1, 8, 0, 0, {0, 0}});
    // What remains is the signature, the length and type of IHDR, and 5 of its 13 data bytes. This
    // failure comes out as EReadError, not the EAbort of the cases above, so callers have to
    // expect both.
    cut.resize(8 + 8 + 5);
    TPNGImage im;
    EXPECT_THROW(Load(im, cut), EReadError);
}

TEST(PNGTest, SavedPicturesReadBack) {
    std::mt19937 rng(11);
    const TPixelFormat formats[] = {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit,
                                    TPixelFormat::pf24bit};
    for (TPixelFormat f : formats) {
        TPNGImage im;
        im.SetPixelFormat(f);
        im.SetSize(13, 7);
        auto pal = im.Palette();
        for (auto& q : pal) q = RGBQUAD{Byte(rng()), Byte(rng()), Byte(rng()), 0};
        im.SetPalette(pal);
        // At 13 pixels the 1-bit rows use 13 bits and the 4-bit rows 52, so the last byte is only
        // partly used. It is filled with random bits as a whole, which is why the comparison below
        // has to mask it.
        const int used = (13 * im.BitsPerPixel() + 7) / 8;
        for (int y = 0; y < 7; ++y)
            for (int i = 0; i < used; ++i) static_cast<Byte*>(im.ScanLine(y))[i] = Byte(y < 3 ? 0x42 : rng());
        const Bytes png = Save(im);
        TPNGImage back;
        Load(back, png);
        ASSERT_EQ(back.PixelFormat(), f);
        ASSERT_EQ(back.Width(), 13);
        ASSERT_EQ(back.Height(), 7);
        const int bits = 13 * im.BitsPerPixel();
        for (int y = 0; y < 7; ++y) {
            EXPECT_EQ(std::memcmp(RowBytesOf(back, y), RowBytesOf(im, y), std::size_t(bits / 8)), 0) << int(f) << " row " << y;
            if (bits % 8) {
                // The mask keeps the bits that belong to pixels: 13 bits leave 5 in the last byte,
                // mask 0xF8, and 52 bits leave 4, mask 0xF0.
                const Byte mask = Byte(0xFF << (8 - bits % 8));
                EXPECT_EQ(RowBytesOf(back, y)[bits / 8] & mask, RowBytesOf(im, y)[bits / 8] & mask);
            }
        }
        if (f != TPixelFormat::pf24bit) {
            const auto p2 = back.Palette();
            for (std::size_t i = 0; i < pal.size(); ++i) EXPECT_EQ(p2[i].rgbGreen, pal[i].rgbGreen);
        }
    }
}

TEST(PNGTest, WriterChunksAndFilterChoice) {
    // A 32-bit picture becomes 24-bit itself and is written as RGB, depth 8.
    TPNGImage im;
    im.SetSize(2, 1);
    ASSERT_EQ(im.PixelFormat(), TPixelFormat::pf32bit);
    auto chunks = Chunks(Save(im));
    // Saving changes the picture object and not just the output, so code that holds a 32-bit image
    // must expect 24-bit rows after the call.
    EXPECT_EQ(im.PixelFormat(), TPixelFormat::pf24bit);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].first, "IHDR");
    EXPECT_EQ(chunks[0].second, Ihdr(2, 1, 8, 2));
    EXPECT_EQ(chunks[1].first, "IDAT");
    EXPECT_EQ(chunks[2].first, "IEND");

    // An 8-bit picture: IHDR type 3, PLTE with the palette, then the data.
    struct Row8 {
        const char* what;
        Bytes pixels;
        int filter;
    };
    // Above a first row everything is zero, so Paeth predicts the left byte just as Sub does. The
    // ramp becomes 1, 1, 1 and so on under both, and the expected 1 fixes that Sub wins. The row
    // 1, 2, 3, 4 would turn equally flat, so its expected 0 shows that short rows are left alone.
    const Row8 rows[] = {
        {"four bytes are never filtered", {1, 2, 3, 4}, 0},
        {"no runs: unfiltered", {1, 9, 3, 7, 5, 2, 8}, 0},
        {"runs in the raw row: None wins ties", {5, 5, 5, 5, 5, 5, 5, 5}, 0},
        {"a ramp is flat after Sub (Sub and Paeth tie)", {1, 2, 3, 4, 5, 6, 7, 8}, 1},
    };
    for (const Row8& r : rows) {
        TPNGImage p;
        p.SetPixelFormat(TPixelFormat::pf8bit);
        p.SetSize(int(r.pixels.size()), 1);
        std::memcpy(p.ScanLine(0), r.pixels.data(), r.pixels.size());
        auto c = Chunks(Save(p));
        ASSERT_EQ(c.size(), 4u) << r.what;
        // Byte 9 of IHDR follows width, height and depth and is the colour type.
        EXPECT_EQ(c[0].second[9], 3);
        EXPECT_EQ(c[1].first, "PLTE");
        EXPECT_EQ(c[1].second.size(), 3u * 256u);
        const Bytes data = Inflate(c[2].second, r.pixels.size() + 1);
        ASSERT_EQ(data.size(), r.pixels.size() + 1) << r.what;
        EXPECT_EQ(data[0], r.filter) << r.what;
    }

    // The prior row feeds Average and Paeth: an identical second row of
    // alternating bytes is best written with Paeth (all zero after it).
    TPNGImage two;
    two.SetPixelFormat(TPixelFormat::pf8bit);
    two.SetSize(8, 2);
    const Byte alt[8] = {9, 1, 9, 1, 9, 1, 9, 1};
    std::memcpy(two.ScanLine(0), alt, 8);
    std::memcpy(two.ScanLine(1), alt, 8);
    auto c = Chunks(Save(two));
    // The inflated data has two rows of one filter byte and 8 pixels each, 18 bytes in all, so the
    // second row's filter byte is at index 9. Up would turn that row into zeros as well, yet 4 is
    // expected, so a change in how the writer ranks filters shows up here.
    const Bytes data = Inflate(c[2].second, 18);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[9], 4);
}

TEST(PNGTest, DamagedCopiesFailCleanlyOrLoad) {
    TPNGImage src;
    src.SetPixelFormat(TPixelFormat::pf24bit);
    src.SetSize(9, 6);
    std::mt19937 rng(5);
    for (int y = 0; y < 6; ++y)
        for (int i = 0; i < 27; ++i) static_cast<Byte*>(src.ScanLine(y))[i] = Byte(rng() % 4 * 60);
    PngSpec inter{5, 4, 2, 3, 1, Bytes(40, 0)};
    inter.extra = {{"PLTE", {1, 2, 3, 4, 5, 6}}, {"tRNS", {9}}, {"gAMA", {0, 0, 0xB1, 0x8F}}};
    const Bytes valid[] = {Save(src), MakePng(inter)};
    for (const Bytes& good : valid) {
        for (int trial = 0; trial < 300; ++trial) {
            Bytes bad = good;
            // Every third trial cuts the file to a length from 0 to one byte less than the whole.
            // The others alter 1 to 4 bytes, with an XOR value from 1 to 255 so that no single
            // step leaves its byte as it was. The fixed seed makes a failing trial repeatable.
            if (trial % 3 == 0) {
                bad.resize(rng() % bad.size());
            } else {
                for (int k = 0; k < 1 + trial % 4; ++k) bad[rng() % bad.size()] ^= Byte(1 + rng() % 255);
            }
            TPNGImage im;
            // Loading may succeed or end in one of these two exceptions. Any other exception
            // leaves the loop and fails the test, and the resulting picture itself is not checked.
            try {
                Load(im, bad);
            } catch (const EAbort&) {
            } catch (const EReadError&) {
            }
        }
    }
}

// A PNG picture stored as raw bytes in a real RTF document.
TEST(PNGTest, LoadsThePictureOfARealDocument) {
    std::ifstream in(CorpusPath("rtf/rtf.js__simplepngbin.rtf"), std::ios::binary);
    if (!in) GTEST_SKIP() << "corpus file not present";
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Bytes sig = Signature();
    // The picture is found by searching for the PNG signature, without parsing the RTF. Everything
    // up to the end of the file is then passed on, so the reader must stop at IEND and ignore the
    // document text behind it.
    auto at = std::search(file.begin(), file.end(), sig.begin(), sig.end());
    ASSERT_NE(at, file.end());
    TPNGImage im;
    Load(im, Bytes(at, file.end()));
    EXPECT_GT(im.Width(), 0);
    EXPECT_GT(im.Height(), 0);
    // Written again and read back, the picture keeps its pixels.
    TPNGImage back;
    Load(back, Save(im));
    ASSERT_EQ(back.Width(), im.Width());
    for (int y = 0; y < im.Height(); ++y)
        EXPECT_EQ(std::memcmp(RowBytesOf(back, y), RowBytesOf(im, y), std::size_t(im.Width() * im.BitsPerPixel() / 8)), 0);
}

// The pictures of real documents decode to the same colours as the window
// layer's own PNG reader shows them over white.
TEST(PNGTest, CorpusPicturesMatchAnIndependentDecoder) {
    const char* documents[] = {"docx/poi__drawing.docx", "docx/poi__VariousPictures.docx",
                               "docx/Open-Xml-PowerTools__HC014-RTL-Table-01.docx", "odt/odfdo__collection_styled.odt",
                               "odt/pandoc__listContinueNumbering.odt"};
    int checked = 0;
    for (const char* doc : documents) {
        // A clone without the shared corpus beside it has none of these.
        if (!std::filesystem::exists(CorpusPath(doc))) continue;
        const Bytes zip = qrv::test::ReadFileBytes(CorpusPath(doc));
        if (zip.empty()) continue;
        for (const auto& [name, data] : StoredZipEntries(zip)) {
            if (name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
            TPNGImage im;
            Load(im, data);
            TBitmap reference;
            ASSERT_TRUE(DecodePngToBitmap(data.data(), data.size(), reference)) << doc << " " << name;
            ASSERT_EQ(im.Width(), reference.Width()) << name;
            ASSERT_EQ(im.Height(), reference.Height()) << name;
            const auto pal = im.Palette();
            int wrong = 0;
            for (int y = 0; y < im.Height(); ++y) {
                const Byte* mine = RowBytesOf(im, y);
                const Byte* ref = RowBytesOf(reference, y);
                for (int x = 0; x < im.Width(); ++x) {
                    const Byte* q = ref + 4 * x;
                    Byte want[3];
                    // The reference keeps its alpha in the fourth byte with colours not yet
                    // multiplied by it, so the blend over white is done here, matching the default
                    // background of the image under test.
                    for (int c = 0; c < 3; ++c) want[c] = Byte((q[3] * q[c] + 255 * (255 - q[3])) / 255);
                    Byte got[3];
                    const int bits = im.BitsPerPixel();
                    if (bits == 24) {
                        std::memcpy(got, mine + 3 * x, 3);
                    } else {
                        // The index is cut out of its byte from the high end. For 1-bit pixels, x
                        // = 10 reads byte 1 shifted right by 8 - 1 - 2 = 5; for 4-bit pixels, x =
                        // 1 reads byte 0 unshifted, its low nibble; 8-bit pixels use the whole
                        // byte.
                        const int i = (mine[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1 << bits) - 1);
                        got[0] = pal[std::size_t(i)].rgbBlue, got[1] = pal[std::size_t(i)].rgbGreen,
                        got[2] = pal[std::size_t(i)].rgbRed;
                    }
                    // A difference of 1 is allowed because the two decoders may round differently.
                    // Wrong channels are counted and reported once per picture, which keeps a bad
                    // decode from printing a line for each pixel.
                    for (int c = 0; c < 3; ++c) wrong += std::abs(got[c] - want[c]) > 1;
                }
            }
            EXPECT_EQ(wrong, 0) << doc << " " << name << " (" << im.BitsPerPixel() << " bits)";
            ++checked;
        }
    }
    // Without this, a run that found no picture would pass as though the decoders had been
    // compared.
    if (checked == 0) GTEST_SKIP() << "corpus files not present";
}

}  // namespace
}  // namespace qrv::test
