// GIF pictures: loading, decoding every frame, and saving again what
// loaded.
// Seeds: *.gif

#include "pictures/GIF.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    std::vector<Bytes> seeds;
    // Three shapes: two colours only, a single pixel, and 120 pixels that each have a colour of
    // their own.
    seeds.push_back(test::GifBytes(7, 5, [](int x, int y) { return (x + y) % 3 == 0 ? 0xFF0000u : 0x00FF00u; }));
    seeds.push_back(test::GifBytes(1, 1, [](int, int) { return 0u; }));
    seeds.push_back(test::GifBytes(40, 3, [](int x, int y) { return unsigned(x * 0x010305 + y * 0x300000); }));
    return seeds;
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TGIFImage gif;
    if (!qrv::fuzz::LoadPicture(gif, data, size)) return 0;
    // An Exception while decoding a frame or saving counts as a refusal, just as one during
    // loading does.
    try {
        Int64 pixels = 0;
        for (Integer i = 0; i < gif.FrameCount(); ++i) {
            TBitmap& frame = gif.Frame(i).Bitmap();
            // Widened before the multiplication, so large frames cannot overflow the product.
            pixels += Int64(frame.Width()) * frame.Height();
        }
        // The limit is on all frames together: two of 200 x 200 make 80000 pixels and are decoded
        // but not saved.
        if (pixels < 65536) {
            TMemoryStream out;
            gif.SaveToStream(out);
        }
    } catch (const Exception&) {
    }
    return 0;
}
