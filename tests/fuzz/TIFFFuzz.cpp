// TIFF pictures.
// Seeds: *.tif *.tiff

#include <cstring>

#include "pictures/TIFF.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

// Loads arbitrary bytes as a TIFF picture, starting from one small image that the same class
// saved.
std::vector<Bytes> MakeSeeds() {
    TTiffImage tiff;
    tiff.SetPixelFormat(TPixelFormat::pf24bit);
    tiff.SetSize(7, 5);
    // Each row gets a byte value of its own, from 0x00 for row 0 to 0xC0 for row 4, which still
    // fits in a byte.
    for (int y = 0; y < 5; ++y) std::memset(tiff.ScanLine(y), 0x30 * y, static_cast<std::size_t>(tiff.RowBytes()));
    TMemoryStream stream;
    tiff.SaveToStream(stream);
    return {Bytes(stream.Memory(), stream.Memory() + stream.Size())};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TTiffImage tiff;
    qrv::fuzz::LoadPicture(tiff, data, size);
    return 0;
}
