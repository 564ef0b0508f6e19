// PNG pictures: loading, and saving again what loaded.
// Seeds: *.png

#include "pictures/PNG.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    std::vector<Bytes> seeds;
    seeds.push_back(test::PngBytes(5, 3, [](int x, int y) { return unsigned(x * 40 + y * 9000); }));
    seeds.push_back(test::PngBytes(1, 1, [](int, int) { return 0xFFFFFFu; }));
    // Indexed pictures of each depth the writer makes.
    for (TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit}) {
        TPNGImage png;
        png.SetPixelFormat(format);
        png.SetSize(9, 4);
        // Only the first byte of a row is set: eight pixels at one bit, two at four bits, one at
        // eight. Nine pixels make the one-bit row need a second byte.
        for (int y = 0; y < 4; ++y) static_cast<Byte*>(png.ScanLine(y))[0] = Byte(0x5A + y);
        TMemoryStream stream;
        png.SaveToStream(stream);
        seeds.push_back(test::StreamBytes(stream));
    }
    return seeds;
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TPNGImage png;
    // The product is taken in 64 bits, so a huge size cannot wrap below the limit. A 256 x 256
    // picture is already too large to be saved.
    if (qrv::fuzz::LoadPicture(png, data, size) && png.Width() > 0 && Int64(png.Width()) * png.Height() < 65536) {
        TMemoryStream out;
        // No handler surrounds the save, unlike in the GIF target, so an Exception here escapes to
        // the fuzzer: a small picture that loaded must also save.
        png.SaveToStream(out);
    }
    return 0;
}
