// GIF pictures: reading hand-made files (colour tables, transparency,
// interlace, screen size defaults, unknown blocks), writing bitmaps of each
// format and reading them back, the written header and tables, colour
// reduction of rich pictures, frames and assignment, and damaged files,
// which must fail cleanly.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "pictures/GIF.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/pictures/StoredZip.h"

namespace qrv::test {
namespace {

using Bytes = std::vector<Byte>;

// LZW codes packed least significant bit first into one data sub-block,
// after the minimum code size byte.
Bytes Codes(int minSize, const std::vector<std::pair<int, int>>& codes) {
    // Each code is placed above the bits still waiting, and whole bytes leave from the low end.
    // The codes 4, 0, 1, 1 at 3 bits and 0, 5 at 4 bits make 20 bits, packed as the bytes 0x44,
    // 0x02, 0x05.
    Bytes packed;
    unsigned buffer = 0;
    int n = 0;
    for (auto [code, size] : codes) {
        buffer |= unsigned(code) << n;
        n += size;
        while (n >= 8) packed.push_back(Byte(buffer)), buffer >>= 8, n -= 8;
    }
    // The last code seldom ends on a byte boundary; its remaining bits go out in a byte filled up
    // with zero bits, which a reader that is not stopped by an end code takes for further codes.
    if (n > 0) packed.push_back(Byte(buffer));
    // The length is taken before the two bytes go in front, so it counts the packed codes alone.
    // It is a single byte, so the codes given here must fit in 255 bytes.
    packed.insert(packed.begin(), {Byte(minSize), Byte(packed.size())});
    packed.push_back(0);
    return packed;
}

// A GIF with a global table of the given colours (0x00RRGGBB each, a power
// of two of them), then the given blocks and the trailer.
Bytes Gif(int w, int h, const std::vector<LongWord>& colors, const Bytes& blocks, const char* head = "GIF89a") {
    Bytes g(head, head + 6);
    g.insert(g.end(), {Byte(w), Byte(w >> 8), Byte(h), Byte(h >> 8)});
    // The header states the table size as an exponent: 2 colours give bits 1 and the byte 0x80, 4
    // colours give bits 2 and 0x81, and a reader takes 2 << (low three bits) entries. With no
    // colours the byte is 0, so no global table is announced.
    int bits = 0;
    while ((1u << bits) < colors.size()) ++bits;
    g.push_back(colors.empty() ? 0 : Byte(0x80 | (bits - 1)));
    // The background colour index and the pixel aspect ratio complete the 13 bytes in front of the
    // colour table.
    g.insert(g.end(), {0, 0});
    for (LongWord c : colors) g.insert(g.end(), {Byte(c >> 16), Byte(c >> 8), Byte(c)});
    g.insert(g.end(), blocks.begin(), blocks.end());
    g.push_back(';');
    return g;
}

// The frame sits at the top left corner of the screen. In the packed byte 0x80 announces a local
// colour table, whose size is in the low three bits, and 0x40 marks interlaced rows.
Bytes Descriptor(int w, int h, Byte packed = 0) {
    return {',', 0, 0, 0, 0, Byte(w), Byte(w >> 8), Byte(h), Byte(h >> 8), packed};
}

void Load(TGIFImage& gif, const Bytes& bytes) {
    // Writing leaves the stream at its end, so it must go back to the start or the picture would
    // be read from nothing.
    TMemoryStream m;
    m.WriteBuffer(bytes.data(), Integer(bytes.size()));
    m.SetPosition(0);
    gif.LoadFromStream(m);
}

Bytes Save(TGIFImage& gif) {
    TMemoryStream m;
    gif.SaveToStream(m);
    return Bytes(m.Memory(), m.Memory() + m.Size());
}

// The colour (0x00RRGGBB) a bitmap shows at a pixel.
LongWord Shown(TBitmap& b, int x, int y) {
    const auto* row = static_cast<const Byte*>(b.ScanLine(y));
    const int bits = b.BitsPerPixel();
    if (bits >= 24) {
        // Rows store blue, green, red, so the bytes are put together in reverse. The offset
        // follows the pixel size, which lets 32-bit rows pass through here too.
        const Byte* p = row + x * bits / 8;
        return (LongWord(p[2]) << 16) | (LongWord(p[1]) << 8) | p[0];
    }
    // The leftmost pixel sits in the highest bits of a byte. At 1 bit, pixel 10 is in byte 1,
    // shifted down by 8 - 1 - 2 = 5; at 4 bits, pixel 1 is the low half of byte 0, shifted by 0.
    const int index = (row[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1 << bits) - 1);
    const RGBQUAD q = b.Palette()[std::size_t(index)];
    return (LongWord(q.rgbRed) << 16) | (LongWord(q.rgbGreen) << 8) | q.rgbBlue;
}

// 2 x 2 pixels 0 1 / 1 0 at minimum code size 2; the code size grows to 4
// bits when code 8 is reached.
const Bytes kTwoByTwo = Codes(2, {{4, 3}, {0, 3}, {1, 3}, {1, 3}, {0, 4}, {5, 4}});

TEST(GIFTest, ReadsHandMadeFiles) {
    struct Case {
        const char* what;
        Bytes file;
        std::vector<LongWord> pixels;  // row by row
        int width, height;
    };
    const std::vector<LongWord> rb{0xFF0000, 0x0000FF};
    const std::vector<LongWord> four{0x111111, 0x222222, 0x333333, 0x444444};
    // A graphic control extension: flag 0x01 switches transparency on, two bytes of delay follow,
    // and then the transparent index, 3.
    const Bytes gceIndex3{0x21, 0xF9, 4, 0x01, 0, 0, 3, 0};
    // The same block with the flag clear: the index 1 it carries must have no effect, so the first
    // pixel of the transparency case, which has index 1, still shows its own colour.
    const Bytes gceNoFlag{0x21, 0xF9, 4, 0x00, 0, 0, 1, 0};
    const Bytes comment{0x21, 0xFE, 3, 'a', 'b', 'c', 0};
    // An application extension has an 11-byte identifier in front of its data sub-blocks. The
    // reader has to step over both to reach the frame that follows.
    const Bytes app{0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    const Case cases[] = {
        {"global table", Gif(2, 2, rb, Descriptor(2, 2) + kTwoByTwo), {0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000}, 2, 2},
        {"lower-case signature, odd version", Gif(2, 2, rb, Descriptor(2, 2) + kTwoByTwo, "gif9zz"),
         {0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000}, 2, 2},
        {"local table", Gif(2, 2, {}, Descriptor(2, 2, 0x80) + Bytes{0, 9, 9, 9, 8, 8} + kTwoByTwo),
         {0x000909, 0x090808, 0x090808, 0x000909}, 2, 2},
        {"width 0 takes the screen width", Gif(2, 2, rb, Descriptor(0, 2) + kTwoByTwo),
         {0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000}, 2, 2},
        // Rows of an interlaced frame of 3 rows come in the order 0, 2, 1.
        {"interlaced", Gif(1, 3, four, Descriptor(1, 3, 0x40) + Codes(2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}})),
         {0x222222, 0x444444, 0x333333}, 1, 3},
        {"transparent index 3 shows white",
         Gif(1, 3, four, gceNoFlag + gceIndex3 + comment + app + Descriptor(1, 3) +
                             Codes(2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}})),
         {0x222222, 0x333333, 0xFFFFFF}, 1, 3},
        {"missing trailer and end code",
         [&] {
             // The three codes take nine bits, and the seven zero bits left in the second byte
             // read as a 3-bit and a 4-bit code 0. The lower row is therefore index 0, red,
             // whether the padding is decoded or the missing pixels stay at 0.
             Bytes g = Gif(2, 2, rb, Descriptor(2, 2) + Codes(2, {{4, 3}, {0, 3}, {1, 3}}));
             g.pop_back();
             return g;
         }(),
         {0xFF0000, 0x0000FF, 0xFF0000, 0xFF0000}, 2, 2},
    };
    for (const Case& c : cases) {
        TGIFImage gif;
        Load(gif, c.file);
        // Stops the test here if no frame was read, as the pixel checks below need a current
        // bitmap.
        ASSERT_EQ(gif.FrameCount(), 1) << c.what;
        EXPECT_EQ(gif.Width(), c.width) << c.what;
        EXPECT_EQ(gif.Height(), c.height) << c.what;
        TBitmap& b = gif.CurrentBitmap();
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(Shown(b, x, y), c.pixels[std::size_t(y * c.width + x)]) << c.what << " at " << x << "," << y;
    }
}

TEST(GIFTest, BlocksAndFramesOfAFile) {
    const std::vector<LongWord> rb{0xFF0000, 0x0000FF};
    // Two frames with zero bytes between them; extensions stay with their frame.
    const Bytes comment{0x21, 0xFE, 2, 'h', 'i', 1, '!', 0};
    TGIFImage gif;
    // The comment stands between the two frames and must be found on the second, with its two
    // sub-blocks kept apart instead of joined into one text.
    Load(gif, Gif(4, 4, rb, Descriptor(2, 2) + kTwoByTwo + Bytes{0, 0} + comment + Descriptor(2, 2) + kTwoByTwo));
    ASSERT_EQ(gif.FrameCount(), 2);
    EXPECT_EQ(gif.ScreenWidth(), 4);
    ASSERT_EQ(gif.Frame(1).Extensions().size(), 1u);
    EXPECT_EQ(gif.Frame(1).Extensions()[0].blocks, (std::vector<std::string>{"hi", "!"}));
    EXPECT_FALSE(gif.Frame(1).HasBitmap()) << "later frames decode on request";
    EXPECT_EQ(Shown(gif.Frame(1).Bitmap(), 1, 0), 0x0000FFu);

    // An unexpected introducer ends reading: no frames.
    Load(gif, Gif(2, 2, rb, Bytes{'x'} + Descriptor(2, 2) + kTwoByTwo));
    // The same object held two frames a moment ago, so this also shows that loading replaces the
    // former contents. Without a frame the width is 0, although the header states a screen of 2 x
    // 2.
    EXPECT_EQ(gif.FrameCount(), 0);
    EXPECT_TRUE(gif.Empty());
    EXPECT_EQ(gif.Width(), 0);
    // An empty stream gives an empty picture.
    Load(gif, {});
    EXPECT_TRUE(gif.Empty());
}

TEST(GIFTest, MalformedFilesFail) {
    const std::vector<LongWord> rb{0xFF0000, 0x0000FF};
    struct Case {
        const char* what;
        Bytes file;
        // True where the file ends inside a structure, which is reported as EReadError; the other
        // cases hold all their bytes but state something unacceptable and raise EAbort.
        bool readError;
    };
    // Counting the trailer, the incomplete descriptor has 4 bytes after its comma where 9 belong.
    // The incomplete local table announces 2 << 2 = 8 entries, 24 bytes, and 4 bytes are left.
    const Case cases[] = {
        {"signature", Gif(2, 2, rb, Descriptor(2, 2) + kTwoByTwo, "GIT89a"), false},
        {"extension label", Gif(2, 2, rb, Bytes{0x21, 0x02, 0} + Descriptor(2, 2) + kTwoByTwo), false},
        {"no colour table at all", Gif(2, 2, {}, Descriptor(2, 2) + kTwoByTwo), false},
        {"incomplete descriptor", Bytes(Gif(2, 2, rb, Bytes{',', 0, 0, 0})), true},
        {"incomplete local table", Gif(2, 2, {}, Descriptor(2, 2, 0x82) + Bytes{1, 2, 3}), true},
        {"huge frame", Gif(2, 2, {1, 2, 3, 4}, Descriptor(0xFFFF, 0xFFFF) + kTwoByTwo), false},
        // 400 million pixels from 3 code bytes, which make 36,864 at most.
        {"more pixels than the data could describe", Gif(2, 2, rb, Descriptor(20000, 20000) + kTwoByTwo), false},
    };
    for (const Case& c : cases) {
        TGIFImage gif;
        // EXPECT_THROW needs the exception type at compile time, so the flag selects between two
        // statements.
        if (c.readError)
            EXPECT_THROW(Load(gif, c.file), EReadError) << c.what;
        else
            EXPECT_THROW(Load(gif, c.file), EAbort) << c.what;
        EXPECT_EQ(gif.FrameCount(), 0) << c.what;
    }
    // Damaged compressed data ends decoding quietly: a code beyond the
    // table, a minimum code size out of range.
    const Bytes damaged[] = {Codes(2, {{4, 3}, {0, 3}, {7, 3}, {1, 3}}), Codes(12, {{4, 3}, {0, 3}, {1, 3}})};
    // In the first, code 7 arrives when 6 is the next entry to be defined. In the second, a
    // minimum size of 12 would start with 13-bit codes, past GIF's limit of 12 bits. Both frames
    // keep the size from their descriptor, and their first pixel shows index 0.
    for (const Bytes& d : damaged) {
        TGIFImage gif;
        Load(gif, Gif(2, 2, rb, Descriptor(2, 2) + d));
        EXPECT_EQ(gif.Width(), 2);
        EXPECT_EQ(Shown(gif.CurrentBitmap(), 0, 0), 0xFF0000u);
    }
    // A comment extension without any bytes after its label, then the end.
    TGIFImage empty;
    Load(empty, Gif(2, 2, rb, Bytes{0x21, 0xFE, 0x00}));
    EXPECT_EQ(empty.FrameCount(), 0);
}

// The fill function gets the raw bytes of a row and its number. In the palette formats it
// therefore writes packed indices, not colours.
template <typename F>
std::unique_ptr<TBitmap> Make(TPixelFormat format, int w, int h, F fill) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(format);
    b->SetSize(w, h);
    for (int y = 0; y < h; ++y) fill(static_cast<Byte*>(b->ScanLine(y)), y);
    return b;
}

TEST(GIFTest, WritesThreeColourPictureWithAGlobalTable) {
    const LongWord colors[3] = {0x102030, 0xA0B0C0, 0x00FF00};
    auto b = Make(TPixelFormat::pf24bit, 5, 3, [&](Byte* row, int y) {
        for (int x = 0; x < 5; ++x) {
            // Neighbours along a row and down a column differ, so a shifted row or a swapped table
            // entry would show when the picture is read back.
            const LongWord c = colors[(x + y) % 3];
            row[3 * x] = Byte(c), row[3 * x + 1] = Byte(c >> 8), row[3 * x + 2] = Byte(c >> 16);
        }
    });
    TGIFImage gif;
    gif.Assign(*b);
    const Bytes out = Save(gif);
    ASSERT_GT(out.size(), 40u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 6), "GIF87a");
    EXPECT_EQ(out[6], 5);
    EXPECT_EQ(out[8], 3);
    EXPECT_EQ(out[10], 0x91);  // global table of 4 entries, 2 bits per index
    // Six bytes of signature and seven of screen description come before the table, whose four
    // entries take three bytes each: the frame starts at byte 25.
    const std::size_t d = 13 + 4 * 3;
    EXPECT_EQ(out[d], ',');
    EXPECT_EQ(out[d + 9], 0);        // no local table, no interlace
    EXPECT_EQ(out[d + 10], 8);       // minimum code size of an 8-bit bitmap
    EXPECT_EQ(out.back(), ';');
    std::set<LongWord> table;
    // Three colours need a table of four, as sizes are powers of two. The first three entries are
    // compared as a set, which leaves their order to the encoder.
    for (int i = 0; i < 3; ++i) table.insert((LongWord(out[13 + 3 * i]) << 16) | (out[14 + 3 * i] << 8) | out[15 + 3 * i]);
    EXPECT_EQ(table, (std::set<LongWord>{colors[0], colors[1], colors[2]}));

    TGIFImage back;
    Load(back, out);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Shown(back.CurrentBitmap(), x, y), colors[(x + y) % 3]);
}

TEST(GIFTest, SavedBitmapsReadBack) {
    // A fixed seed gives the same pictures on every run, so a failure can be repeated.
    std::mt19937 rng(9);
    struct Case {
        const char* what;
        TPixelFormat format;
        int w, h;
        // GIF allows no minimum code size below 2, so the 1-bit picture is written with 2 and the
        // others with their bits per index.
        int minCodeSize;
        int levels;  // distinct values per byte filled in
    };
    const Case cases[] = {
        {"1-bit", TPixelFormat::pf1bit, 37, 5, 2, 256},
        {"4-bit", TPixelFormat::pf4bit, 9, 9, 4, 256},
        {"8-bit, many strings", TPixelFormat::pf8bit, 120, 90, 8, 256},
        {"8-bit, few values", TPixelFormat::pf8bit, 300, 40, 8, 3},
        {"24-bit rich", TPixelFormat::pf24bit, 64, 64, 8, 256},
    };
    for (const Case& c : cases) {
        auto b = Make(c.format, c.w, c.h, [&](Byte* row, int) {
            // Bytes that hold a row's pixels, rounded up: 37 pixels at 1 bit need 5 bytes, and so
            // do 9 pixels at 4 bits. The unused bits at the end get random values as well, and
            // they must not disturb the pixels.
            const int bytes = (c.w * (c.format == TPixelFormat::pf24bit ? 24 : c.format == TPixelFormat::pf8bit ? 8
                                                                          : c.format == TPixelFormat::pf4bit ? 4 : 1) + 7) / 8;
            for (int i = 0; i < bytes; ++i) row[i] = Byte(rng() % unsigned(c.levels));
        });
        if (c.format != TPixelFormat::pf24bit) {
            auto pal = b->Palette();
            // Random entries make the comparison depend on the palette being saved too, since
            // Shown compares colours and not indices.
            for (auto& q : pal) q = RGBQUAD{Byte(rng()), Byte(rng()), Byte(rng()), 0};
            b->SetPalette(pal);
        }
        TGIFImage gif;
        gif.Assign(*b);
        const Bytes out = Save(gif);
        // Without the flag 0x80 there is no table to step over. With it, 7 in the low bits means 2
        // << 7 = 256 entries, so the code size is at 13 + 768 + 10 = 791, straight after the ten
        // bytes of the frame descriptor.
        const int globalEntries = out[10] & 0x80 ? 2 << (out[10] & 7) : 0;
        EXPECT_EQ(out[13 + 3 * globalEntries + 10], c.minCodeSize) << c.what;
        TGIFImage back;
        Load(back, out);
        ASSERT_EQ(back.Width(), c.w) << c.what;
        ASSERT_EQ(back.Height(), c.h) << c.what;
        // Differences are counted rather than asserted one by one, because the rich picture is
        // expected to have some.
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) wrong += Shown(back.CurrentBitmap(), x, y) != Shown(*b, x, y);
        if (c.format == TPixelFormat::pf24bit)
            EXPECT_GT(wrong, 0) << "a rich picture is reduced to 256 colours";
        else
            EXPECT_EQ(wrong, 0) << c.what;
    }
}

// The codes of a frame's data as a standard reader sees them, with the
// number of table entries at each code.
struct CodeRead {
    // The value read, its width in bits, and the number of the next table entry to be filled, all
    // as they stood before the code took effect. A clear code thus shows the state it ends.
    int code, size, free;
};
std::vector<CodeRead> ReadCodes(const Bytes& gif, std::size_t at) {
    const int minSize = gif[at++];
    Bytes bytes;
    // Joins the sub-blocks, each led by its length, up to the one of length 0. Codes may run
    // across the boundary between two of them.
    for (std::size_t n; (n = gif[at++]) != 0; at += n) bytes.insert(bytes.end(), gif.begin() + long(at), gif.begin() + long(at + n));
    const int clear = 1 << minSize;
    std::vector<CodeRead> out;
    int size = minSize + 1, free = clear + 2, bit = 0;
    bool first = true;
    while (bit + size <= int(bytes.size()) * 8) {
        int code = 0;
        for (int i = 0; i < size; ++i, ++bit) code |= ((bytes[std::size_t(bit / 8)] >> (bit % 8)) & 1) << i;
        out.push_back({code, size, free});
        if (code == clear + 1) break;
        if (code == clear) {
            size = minSize + 1, free = clear + 2, first = true;
            continue;
        }
        // The first code after a clear adds no entry, as there is no string before it to extend;
        // each later one adds one until 4096. With 8-bit pixels the entries start at 258, and when
        // the count reaches 512 the next code is read with 10 bits. The width stays at 12 from
        // then on.
        if (!first && free < 4096 && ++free == (1 << size) && size < 12) ++size;
        first = false;
    }
    return out;
}

TEST(GIFTest, EncoderStartsOverWhenTheTableIsFull) {
    std::mt19937 rng(4);
    // Pairs of random pixels seldom repeat, so strings stay short and the table fills quickly:
    // 3,837 new entries, 258 to 4094, bring on a clear, well within 10,000 pixels.
    auto b = Make(TPixelFormat::pf8bit, 100, 100, [&](Byte* row, int) {
        for (int x = 0; x < 100; ++x) row[x] = Byte(rng());
    });
    TGIFImage gif;
    gif.Assign(*b);
    const Bytes out = Save(gif);
    const std::vector<CodeRead> codes = ReadCodes(out, 13 + 3 * 256 + 10);
    ASSERT_GT(codes.size(), 5000u);
    EXPECT_EQ(codes.front().code, 256);
    EXPECT_EQ(codes.back().code, 257);
    int clears = 0;
    // The opening clear and the end code are left out, which also keeps codes[i + 1] inside the
    // list.
    for (std::size_t i = 1; i + 1 < codes.size(); ++i) {
        if (codes[i].code != 256) continue;
        ++clears;
        // Right after the code that filled entry 4094, at 12 bits; the next
        // code is a single pixel at 9 bits.
        EXPECT_EQ(codes[i].free, 4095) << i;
        EXPECT_EQ(codes[i].size, 12);
        EXPECT_EQ(codes[i + 1].size, 9);
        EXPECT_LT(codes[i + 1].code, 256);
    }
    // Without this the test would pass with no clear found and none of the checks above made.
    EXPECT_GE(clears, 1);
}

TEST(GIFTest, RichPicturesLoseBlueBitsFirst) {
    // 2,560 colours that differ in the lowest blue bit: dropping that bit
    // alone brings them under the histogram's limit.
    auto b = Make(TPixelFormat::pf24bit, 256, 10, [](Byte* row, int y) {
        // Blue is the parity of the column, so the source alternates between 0 and 1 and has no
        // other blue value.
        for (int x = 0; x < 256; ++x) row[3 * x] = Byte(x % 2), row[3 * x + 1] = Byte(y * 20), row[3 * x + 2] = Byte(x);
    });
    TGIFImage gif;
    gif.Assign(*b);
    TGIFImage back;
    Load(back, Save(gif));
    std::set<LongWord> blues;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 256; ++x) blues.insert(Shown(back.CurrentBitmap(), x, y) & 0xFF);
    EXPECT_EQ(blues, std::set<LongWord>{0});
}

TEST(GIFTest, FramesAndAssignment) {
    auto one = Make(TPixelFormat::pf8bit, 3, 2, [](Byte* row, int y) { row[0] = row[1] = row[2] = Byte(y); });
    auto two = Make(TPixelFormat::pf8bit, 5, 1, [](Byte* row, int) { std::memset(row, 7, 5); });
    TGIFImage gif;
    EXPECT_EQ(gif.AddFrame(*one), 0);
    EXPECT_EQ(gif.AddFrame(*two), 1);
    EXPECT_EQ(gif.CurrentFrame(), 1);
    // The screen covers both frames: the width comes from the second, 5 x 1, and the height from
    // the first, 3 x 2.
    EXPECT_EQ(gif.ScreenWidth(), 5);
    EXPECT_EQ(gif.ScreenHeight(), 2);
    const Bytes out = Save(gif);
    EXPECT_FALSE(gif.Frame(0).HasLocalTable()) << "the first encoded frame defines the global table";
    EXPECT_TRUE(gif.Frame(1).HasLocalTable());

    TGIFImage back;
    Load(back, out);
    ASSERT_EQ(back.FrameCount(), 2);
    EXPECT_EQ(Shown(back.Frame(1).Bitmap(), 4, 0), Shown(*two, 4, 0));
    EXPECT_EQ(Shown(back.Frame(0).Bitmap(), 0, 1), Shown(*one, 0, 1));
    // Frames read from a file are written back as they were read.
    EXPECT_EQ(Save(back), out);

    // A copy shares the stored images; AssignTo hands out the current bitmap.
    TGIFImage copy;
    copy.Assign(&back);
    // Compares addresses, not contents: both pictures must refer to the same stored image.
    EXPECT_EQ(&copy.Frame(1).Item(), &back.Frame(1).Item());
    EXPECT_EQ(Save(copy), out);
    TBitmap target;
    copy.AssignTo(target);
    // Adding frames made the newest one current, but after loading it is the first, and the copy
    // follows: width 3, not 5.
    EXPECT_EQ(target.Width(), 3);
    EXPECT_EQ(Shown(target, 2, 1), Shown(*one, 2, 1));
    // The cast selects the overload that takes a picture; a null picture empties the target.
    copy.Assign(static_cast<const TGIFImage*>(nullptr));
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(copy.FrameCount(), 0);
}

TEST(GIFTest, DamagedCopiesFailCleanlyOrLoad) {
    std::mt19937 rng(17);
    auto b = Make(TPixelFormat::pf8bit, 40, 30, [&](Byte* row, int) {
        for (int x = 0; x < 40; ++x) row[x] = Byte(rng() % 6);
    });
    TGIFImage gif;
    gif.Assign(*b);
    const Bytes good = Save(gif);
    for (int trial = 0; trial < 400; ++trial) {
        Bytes bad = good;
        // A third of the trials cut the file at a random length, possibly 0. The others change one
        // to four bytes, with a mask from 1 to 255 so that a hit never leaves the byte as it was.
        if (trial % 3 == 0) {
            bad.resize(rng() % bad.size());
        } else {
            for (int k = 0; k < 1 + trial % 4; ++k) bad[rng() % bad.size()] ^= Byte(1 + rng() % 255);
        }
        TGIFImage im;
        try {
            Load(im, bad);
            // Later frames are decoded on request, so each is asked for; otherwise damage in their
            // data would go unnoticed. Any exception other than the two caught here fails the
            // test.
            for (int i = 0; i < im.FrameCount(); ++i) im.Frame(i).Bitmap();
        } catch (const EAbort&) {
        } catch (const EReadError&) {
        }
    }
}

// The GIF picture of a real document: its size as the file states it, and
// written again and read back it keeps every pixel's colour.
TEST(GIFTest, LoadsThePictureOfARealDocument) {
    std::ifstream in(CorpusPath("docx/poi__drawing.docx"), std::ios::binary);
    if (!in) GTEST_SKIP() << "corpus file not present";
    // The extra parentheses around the first iterator keep the line from being parsed as the
    // declaration of a function.
    const Bytes zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto entries = StoredZipEntries(zip);
    const auto it = entries.find("word/media/image8.gif");
    ASSERT_NE(it, entries.end());
    const Bytes& file = it->second;
    TGIFImage gif;
    Load(gif, file);
    ASSERT_GE(gif.FrameCount(), 1);
    // The header stores its sizes low byte first, so they can be worked out here without the
    // decoder.
    EXPECT_EQ(gif.ScreenWidth(), file[6] | (file[7] << 8));
    EXPECT_EQ(gif.ScreenHeight(), file[8] | (file[9] << 8));
    TBitmap& b = gif.CurrentBitmap();
    ASSERT_GT(b.Width(), 0);
    std::set<LongWord> colors;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) colors.insert(Shown(b, x, y));
    EXPECT_GT(colors.size(), 1u) << "a picture, not a blank";

    TGIFImage copy;
    // Assigning the bitmap and not the picture makes the save encode the pixels afresh; frames
    // read from a file would be written back as they were.
    copy.Assign(b);
    TGIFImage back;
    Load(back, Save(copy));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) ASSERT_EQ(Shown(back.CurrentBitmap(), x, y), Shown(b, x, y)) << x << "," << y;
}

}  // namespace
}  // namespace qrv::test
