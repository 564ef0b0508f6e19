// TIFF: the files ImageMagick writes (every coding and layout, fax and
// JPEG among them) read with the pixels it reads from them, and what the program writes reads back in ImageMagick unchanged;
// damaged files fail cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/TIFF.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"

namespace qrv::test {
namespace {

// The output of a command, or empty when it failed.
std::string RunCommand(const std::string& command) {
    // A command that exits with an error, or can't be started, gives the same empty string as one
    // that prints nothing. Callers whose command is silent on success therefore append "&& echo
    // ok", so that an empty result means failure.
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char chunk[4096];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        // pclose returns the exit status. Output gathered before a failure is dropped, so half a
        // picture is not taken for a whole one.
        if (::pclose(pipe) != 0) out.clear();
    }
    return out;
}

bool ImageMagickAvailable() { return RunCommand("convert -version").find("ImageMagick") != std::string::npos; }

// The pixels ImageMagick reads from a file, as 8-bit RGB rows.
std::vector<Byte> MagickPixels(const std::string& path, int& w, int& h) {
    // The PPM goes to standard output with 8 bits per sample, so the file's own depth, coding and
    // layout no longer matter to the comparison.
    const std::string ppm = RunCommand("convert '" + path + "' -depth 8 ppm:-");
    w = h = 0;
    int max = 0, used = 0;
    // %n stores how many characters were read and is not counted in sscanf's result, hence 3 and
    // not 4. A maximum other than 255 would mean samples of another size, so that header is
    // refused with an empty result.
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255) return {};
    // One whitespace byte separates the header from the pixels. For "P6", "37 23" and "255" on
    // three lines, used is 12, the line end stands at index 12 and the pixels start at 13.
    return std::vector<Byte>(ppm.begin() + used + 1, ppm.end());
}

// The picture's pixels as 8-bit RGB rows (1-bit pictures through their
// palette).
std::vector<Byte> OurPixels(TBitmap& b) {
    // Handles two layouts: 1-bit rows, looked up in the palette, and otherwise three bytes per
    // pixel. A picture in another format would be misread here, so callers compare just those two
    // kinds.
    std::vector<Byte> rgb;
    const std::vector<RGBQUAD> palette = b.Palette();
    for (int y = 0; y < b.Height(); ++y) {
        const Byte* row = static_cast<const Byte*>(b.ScanLine(y));
        for (int x = 0; x < b.Width(); ++x) {
            if (b.PixelFormat() == TPixelFormat::pf1bit) {
                // The leftmost pixel is the highest bit of its byte: x = 10 lies in byte 1 and is
                // shifted down by 7 - 2 = 5.
                const RGBQUAD& c = palette[(row[x / 8] >> (7 - x % 8)) & 1];
                rgb.insert(rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
            } else {
                // Scan lines hold blue, green, red; the PPM holds red, green, blue, so the three
                // bytes are swapped round.
                rgb.insert(rgb.end(), {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]});
            }
        }
    }
    return rgb;
}

// A 24-bit picture of the pattern as the TIFF picture.
void FillTiff(TTiffImage& tiff, int w, int h, unsigned (*color)(int, int)) {
    // The format and size must be set before the first ScanLine call, because they determine the
    // rows that are copied into. Copying w x 3 bytes takes the pixels and leaves out any padding
    // at the row's end.
    auto bitmap = MakeBitmap(w, h, color);
    tiff.SetPixelFormat(TPixelFormat::pf24bit);
    tiff.SetSize(w, h);
    for (int y = 0; y < h; ++y) std::memcpy(tiff.ScanLine(y), bitmap->ScanLine(y), std::size_t(w) * 3);
}

unsigned Pattern(int x, int y) {
    // Red depends on the column, blue on the row and green on both, so swapped channels, shifted
    // rows or misplaced tiles change the result. At x = 10, y = 2 the colour is red 70, green 60,
    // blue 237.
    return (unsigned(x * 7 % 256) << 16) | (unsigned((x * y + 40) % 256) << 8) | unsigned((255 - y * 9) % 256);
}

TEST(TIFF, FilesImageMagickWritesReadWithItsPixels) {
    if (!ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick is not installed";
    // The source, 37 x 23 pixels of varied colour.
    TTiffImage source;
    // 37 x 23 fits none of the layouts evenly. Tiles of 16 leave 5 columns and 7 rows over, strips
    // of 4 rows leave 3 rows, and a 1-bit row uses 5 bits of its fifth byte.
    FillTiff(source, 37, 23, Pattern);
    TMemoryStream written;
    source.SaveToStream(written);
    const std::string sourceFile = WriteSandboxFile("source.tif",
                                                    std::vector<Byte>(written.Memory(), written.Memory() + written.Size()));
    // These four codings lose nothing, which is why the pixels below are compared for equality.
    // They are crossed with the 12 kinds, giving 48 files.
    const char* compressions[] = {"None", "RLE", "LZW", "Zip"};  // RLE is PackBits
    const struct {
        const char* Name;
        const char* Options;
    } kinds[] = {
        {"24-bit", "-type TrueColor"},
        {"32-bit", "-type TrueColorAlpha -alpha opaque"},
        {"8-bit grey", "-type Grayscale"},
        {"8-bit palette", "-type Palette"},
        {"1-bit", "-type Bilevel"},
        {"24-bit in strips of 4 rows", "-type TrueColor -define tiff:rows-per-strip=4"},
        {"24-bit in tiles", "-type TrueColor -define tiff:tile-geometry=16x16"},
        {"8-bit grey in tiles", "-type Grayscale -define tiff:tile-geometry=16x16"},
        {"big-endian", "-type TrueColor -define tiff:endian=msb"},
        {"24-bit planar", "-type TrueColor -interlace plane"},
        {"24-bit planar in strips of 4 rows", "-type TrueColor -interlace plane -define tiff:rows-per-strip=4"},
        {"32-bit planar in tiles", "-type TrueColorAlpha -alpha opaque -interlace plane -define tiff:tile-geometry=16x16"},
    };
    for (const char* compression : compressions)
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.Name) + ", " + compression);
            const std::string file = SandboxFile("magick.tif");
            // convert prints nothing when it succeeds, so the echoed word is what tells success
            // from failure.
            ASSERT_FALSE(RunCommand("convert '" + sourceFile + "' " + kind.Options + " -compress " + compression + " '" + file + "' && echo ok")
                             .empty());
            int w = 0, h = 0;
            const std::vector<Byte> expected = MagickPixels(file, w, h);
            // A failed reference read leaves the width at 0 and is caught here, before it could be
            // blamed on the reader under test.
            ASSERT_EQ(w, 37);
            TTiffImage read;
            const std::vector<Byte> bytes = ReadFileBytes(file);
            TMemoryStream stream;
            stream.WriteBuffer(bytes.data(), Integer(bytes.size()));
            // Writing leaves the position at the end of the stream; without the rewind the loader
            // would find no data.
            stream.SetPosition(0);
            read.LoadFromStream(stream);
            // The size is settled first, since a picture of the wrong size would make the pixel
            // comparison below hard to interpret.
            ASSERT_EQ(read.Width(), 37);
            ASSERT_EQ(read.Height(), 23);
            EXPECT_EQ(OurPixels(read), expected);
        }
}

// The file ImageMagick writes from the source with the options, read.
void ReadMagickFile(const std::string& sourceFile, const std::string& options, TTiffImage& read,
                    std::vector<Byte>& expected) {
    // ASSERT macros need a function that returns void, so the results come back through the two
    // reference parameters. A failed one leaves this helper but not the calling test, which goes
    // on with whatever the parameters hold by then.
    const std::string file = SandboxFile("magick.tif");
    ASSERT_FALSE(RunCommand("convert '" + sourceFile + "' " + options + " '" + file + "' && echo ok").empty());
    int w = 0, h = 0;
    expected = MagickPixels(file, w, h);
    const std::vector<Byte> bytes = ReadFileBytes(file);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), Integer(bytes.size()));
    stream.SetPosition(0);
    read.LoadFromStream(stream);
    // The expected size is the one ImageMagick reports for the same file, so sources of any
    // dimensions can be passed in.
    ASSERT_EQ(read.Width(), w);
    ASSERT_EQ(read.Height(), h);
}

// Fax codings of bilevel pictures: runs shorter than a code's make-up and
// longer than the longest one, either bit order, in strips.
TEST(TIFF, FaxCodedFilesReadWithImageMagicksPixels) {
    if (!ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick is not installed";
    std::vector<std::string> sources;
    const struct {
        int W, H;
        unsigned (*Color)(int, int);
    } pictures[] = {
        {37, 23, Pattern},
        {200, 64, [](int x, int y) { return ((x / (1 + y % 7)) + y / 3) % 2 != 0 ? 0xFFFFFFu : 0u; }},
    };
    // The second picture has stripes 1 to 7 pixels wide, by y % 7, whose colours swap every three
    // rows. That gives many short runs, and rows that differ from the one above, which the
    // two-dimensional coding refers to.
    for (const auto& picture : pictures) {
        TTiffImage source;
        FillTiff(source, picture.W, picture.H, picture.Color);
        TMemoryStream written;
        source.SaveToStream(written);
        sources.push_back(WriteSandboxFile("fax" + std::to_string(sources.size()) + ".tif",
                                           std::vector<Byte>(written.Memory(), written.Memory() + written.Size())));
    }
    // Bars longer than the longest make-up code.
    const std::string wide = SandboxFile("wide.png");
    // The first bar covers columns 100 to 2950, a run of 2851 pixels. The longest make-up code
    // stands for 2560, so the run needs further codes for the other 291. The second bar starts at
    // column 0, which makes its rows begin with a white run of length zero, and the third reaches
    // the right edge.
    ASSERT_FALSE(RunCommand("convert -size 3000x30 xc:white -fill black -draw 'rectangle 100,3 2950,9' "
                            "-draw 'rectangle 0,15 1990,20' -draw 'rectangle 2200,22 2999,27' '" + wide + "' && echo ok")
                     .empty());
    sources.push_back(wide);
    const char* codings[] = {"-compress Group4", "-compress Fax", "-compress Group4 -define tiff:fill-order=lsb",
                             "-compress Fax -define tiff:rows-per-strip=8", "-compress Group4 -define tiff:rows-per-strip=5"};
    for (const std::string& sourceFile : sources) {
        for (const char* coding : codings) {
            SCOPED_TRACE(sourceFile + ", " + coding);
            TTiffImage read;
            std::vector<Byte> expected;
            ReadMagickFile(sourceFile, std::string("-type Bilevel ") + coding, read, expected);
            // The format is checked too, because OurPixels would turn an expanded 24-bit picture
            // into the same colours and hide the difference.
            EXPECT_EQ(read.PixelFormat(), TPixelFormat::pf1bit);
            // Fax coding is lossless once the picture is bilevel, so no tolerance is allowed.
            EXPECT_EQ(OurPixels(read), expected);
        }
    }
}

// JPEG strips and tiles, colour and grey, with the tables shared: the
// pixels ImageMagick decodes, within the rounding of two decoders.
TEST(TIFF, JpegCodedFilesReadWithImageMagicksPixels) {
    if (!ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick is not installed";
    TTiffImage source;
    FillTiff(source, 37, 23, Pattern);
    TMemoryStream written;
    source.SaveToStream(written);
    const std::string sourceFile =
        WriteSandboxFile("jpeg.tif", std::vector<Byte>(written.Memory(), written.Memory() + written.Size()));
    // The layouts cover one colour and one grey file with default strips, strips of 8 rows (23
    // rows give 8, 8 and 7) and tiles that reach past the right and bottom edges.
    for (const char* options :
         {"-type TrueColor", "-type TrueColor -define tiff:rows-per-strip=8", "-type Grayscale",
          "-type TrueColor -define tiff:tile-geometry=16x16"}) {
        SCOPED_TRACE(options);
        TTiffImage read;
        std::vector<Byte> expected;
        ReadMagickFile(sourceFile, std::string(options) + " -compress JPEG -quality 95", read, expected);
        const std::vector<Byte> ours = OurPixels(read);
        // The loop below indexes both vectors with one counter, so unequal sizes must stop the
        // test here.
        ASSERT_EQ(ours.size(), expected.size());
        int worst = 0;
        for (std::size_t k = 0; k < ours.size(); ++k) worst = std::max(worst, std::abs(int(ours[k]) - int(expected[k])));
        // The limit applies to the worst single channel value, so one badly decoded block fails
        // the test even if the rest matches exactly.
        EXPECT_LE(worst, 8);
    }
}

// Inks (CMYK), CIELab and 16-bit samples: the colours ImageMagick gives
// the same files, within the rounding of 16 bits to 8 (and, for CIELab,
// of two conversions through XYZ, which part most in the darkest channel
// of colours outside the screen's gamut).
TEST(TIFF, InkLabAndSixteenBitFilesReadWithImageMagicksColours) {
    if (!ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick is not installed";
    // Saturated corners and a grey middle, blended.
    const std::string sourceFile = SandboxFile("colours.png");
    // The four corner colours blend over the whole picture, and the rectangle adds a flat area
    // with hard edges, columns 20 to 30 and rows 14 to 24.
    ASSERT_FALSE(RunCommand("convert -size 48x40 xc: -sparse-color bilinear '0,0 red 47,0 lime 0,39 blue 47,39 white' "
                            "-fill '#208040' -draw 'rectangle 20,14 30,24' '" + sourceFile + "' && echo ok")
                     .empty());
    const struct {
        const char* Options;
        int Worst;
    } kinds[] = {
        {"-colorspace CMYK -depth 8 -compress None", 1},
        {"-colorspace CMYK -depth 8 -compress LZW", 1},
        {"-colorspace CMYK -depth 8 -compress Zip -interlace plane", 1},
        {"-colorspace CMYK -depth 16 -compress None", 1},
        {"-colorspace CMYK -depth 8 -define tiff:endian=msb", 1},
        {"-colorspace Lab -depth 8 -compress None", 24},
        {"-colorspace Lab -depth 16 -compress LZW", 24},
        {"-colorspace Lab -depth 8 -define tiff:tile-geometry=16x16", 24},
        {"-depth 16 -compress None", 1},
        {"-depth 16 -compress Zip", 1},
        {"-depth 16 -define tiff:endian=msb", 1},
        {"-depth 16 -type Grayscale", 1},
    };
    // Worst is the largest difference allowed in one channel: 1 where just the rounding to 8 bits
    // differs, 24 for the CIELab kinds.
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Options);
        TTiffImage read;
        std::vector<Byte> expected;
        ReadMagickFile(sourceFile, kind.Options, read, expected);
        const std::vector<Byte> ours = OurPixels(read);
        ASSERT_EQ(ours.size(), expected.size());
        int worst = 0;
        double total = 0;
        for (std::size_t k = 0; k < ours.size(); ++k) {
            const int d = std::abs(int(ours[k]) - int(expected[k]));
            worst = std::max(worst, d), total += d;
        }
        EXPECT_LE(worst, kind.Worst);
        // The mean matters for the CIELab kinds: a limit of 24 alone would let a picture pass that
        // is off everywhere by a visible amount. Where Worst is 1 the mean can't exceed 1 anyway.
        EXPECT_LE(total / double(ours.size()), 1.5);
    }
}

// RGB in 5-5-5 bits of one 16-bit sample, in either byte order: each
// channel spans black to full colour.
TEST(TIFF, FiveBitRgbSamplesReadInTheirColours) {
    // Red is in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. A channel of 31 must become
    // 255, not 248. 0x4210 holds 16 in each channel, and 16 x 255 / 31 = 131.6 rounds to 132, or
    // 0x84.
    const std::vector<Cardinal> samples = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x4210};
    const std::vector<unsigned> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x848484};
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        std::vector<Byte> file;
        auto put16 = [&](Cardinal v) {
            file.push_back(Byte(little ? v : v >> 8)), file.push_back(Byte(little ? v >> 8 : v));
        };
        // The two halves swap places with the byte order as well as the bytes inside them: 20 is
        // written 20, 0, 0, 0 or 0, 0, 0, 20.
        auto put32 = [&](Cardinal v) { little ? (put16(v & 0xFFFF), put16(v >> 16)) : (put16(v >> 16), put16(v & 0xFFFF)); };
        // The file is laid out as 8 bytes of header, then the samples, then the directory. Six
        // samples take 12 bytes, so the directory starts at offset 20.
        const Cardinal width = Cardinal(samples.size()), strip = 8, directory = strip + 2 * width;
        file = little ? std::vector<Byte>{'I', 'I'} : std::vector<Byte>{'M', 'M'};
        put16(42), put32(directory);
        for (Cardinal v : samples) put16(v);
        // Entries are tag, type and value, in the ascending tag order that TIFF requires. They
        // describe one uncompressed row of six pixels, with one 16-bit sample for each pixel.
        const Cardinal entries[][3] = {{256, 3, width}, {257, 3, 1}, {258, 3, 16}, {259, 3, 1}, {262, 3, 2},
                                       {273, 4, strip}, {277, 3, 1}, {278, 3, 1}, {279, 4, 2 * width}};
        put16(Cardinal(std::size(entries)));
        for (const auto& e : entries) {
            put16(e[0]), put16(e[1]), put32(1);
            // A 16-bit value fills the first two bytes of the four-byte field in either byte
            // order, with the padding after it. Written with put32, the big-endian value would
            // land in the last two bytes.
            if (e[1] == 3) put16(e[2]), put16(0);
            else put32(e[2]);
        }
        // A next-directory offset of zero ends the chain.
        put32(0);
        TMemoryStream stream;
        stream.WriteBuffer(file.data(), Integer(file.size()));
        stream.SetPosition(0);
        TTiffImage read;
        read.LoadFromStream(stream);
        ASSERT_EQ(read.Width(), int(width));
        for (int x = 0; x < int(width); ++x) EXPECT_EQ(PixelAt(read, x, 0), colours[std::size_t(x)]) << "pixel " << x;
    }
}

TEST(TIFF, WhatTheProgramWritesReadsBackInImageMagick) {
    if (!ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick is not installed";
    // Besides the usual size, 1 x 1 is the smallest picture there is, and 300 x 200 has 180,000
    // bytes of pixels.
    for (const auto& size : {std::pair{37, 23}, std::pair{1, 1}, std::pair{300, 200}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        TTiffImage tiff;
        FillTiff(tiff, size.first, size.second, Pattern);
        TMemoryStream written;
        tiff.SaveToStream(written);
        const std::string file =
            WriteSandboxFile("ours.tif", std::vector<Byte>(written.Memory(), written.Memory() + written.Size()));
        int w = 0, h = 0;
        const std::vector<Byte> seen = MagickPixels(file, w, h);
        EXPECT_EQ(w, size.first);
        EXPECT_EQ(h, size.second);
        // The reference here is the picture still in memory, so this checks the writer without
        // using the program's own TIFF reader.
        EXPECT_EQ(seen, OurPixels(tiff));
    }
}

TEST(TIFF, DamagedFilesFailOrReadWithoutReadingPastTheirEnd) {
    TTiffImage tiff;
    FillTiff(tiff, 40, 30, Pattern);
    TMemoryStream written;
    tiff.SaveToStream(written);
    const std::vector<Byte> good(written.Memory(), written.Memory() + written.Size());
    auto load = [](const std::vector<Byte>& bytes) {
        TMemoryStream stream;
        // An empty vector may give a null data pointer, so the "nothing" case skips the write and
        // loads from an empty stream.
        if (!bytes.empty()) stream.WriteBuffer(bytes.data(), Integer(bytes.size()));
        stream.SetPosition(0);
        TTiffImage picture;
        picture.LoadFromStream(stream);
        return picture.Width();
    };
    // Bytes 4 to 7 of the header hold the directory's offset, lowest byte first. The patches below
    // are placed relative to it.
    const std::size_t ifd = good[4] | (good[5] << 8) | (good[6] << 16) | (good[7] << 24);
    auto patched = [&](std::size_t at, Byte value) {
        std::vector<Byte> out = good;
        out[at] = value;
        return out;
    };
    // A directory is a two-byte count followed by 12-byte entries with the value at byte 8. So ifd
    // + 2 + 8 is the value of the first entry, the width, and ifd + 2 + 3 x 12 + 8 that of the
    // fourth, the coding. These positions depend on the order in which SaveToStream writes its
    // entries.
    const struct {
        const char* Name;
        std::vector<Byte> Bytes;
    } refused[] = {
        {"nothing", {}},
        {"another byte order mark", patched(0, 'X')},
        {"no directory", [&] { auto b = good; b[4] = b[5] = b[6] = b[7] = 0; return b; }()},
        {"a width of zero", [&] { auto b = good; b[ifd + 2 + 8] = b[ifd + 2 + 9] = 0; return b; }()},
        {"a CCITT coding", patched(ifd + 2 + 3 * 12 + 8, 3)},
        {"damaged LZW data", [&] { auto b = good; for (std::size_t k = 14; k < 40; ++k) b[k] = 0xFF; return b; }()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        EXPECT_THROW(load(c.Bytes), EAbort);
    }
    // The generator is seeded with the loop counter, so a failing round can be repeated. For seed
    // 1 the first state is 1103527590, whose bits from 20 upwards give the byte value 28.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::vector<Byte> damaged = good;
        unsigned state = seed;
        for (int n = 0; n < 4; ++n) {
            state = state * 1103515245u + 12345u;
            damaged[(state >> 8) % damaged.size()] = Byte(state >> 20);
        }
        // Random damage may hit pixels or structure, so both a loaded picture and EAbort are
        // accepted. Another exception escapes the catch and fails the test.
        try {
            load(damaged);
        } catch (const EAbort&) {
        }
    }
}

}  // namespace
}  // namespace qrv::test
