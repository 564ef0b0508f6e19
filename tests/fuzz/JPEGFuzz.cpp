// JPEG pictures through the program's libjpeg wrapper.
// Seeds: *.jpg *.jpeg

#include "pictures/JPEG.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    // The first picture fills whole 8 x 8 blocks, while 33 x 17 leaves a single column and row
    // over, so its edge blocks are only partly covered.
    return {test::JpegBytes(16, 8, [](int x, int y) { return unsigned(x * 0x0F0000 + y * 0x20); }),
            test::JpegBytes(1, 1, [](int, int) { return 0x808080u; }),
            test::JpegBytes(33, 17, [](int x, int y) { return (x ^ y) & 1 ? 0xFFFFFFu : 0u; })};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TJPEGImage jpeg;
    // Loading is the whole test, so the result is not needed.
    qrv::fuzz::LoadPicture(jpeg, data, size);
    return 0;
}
