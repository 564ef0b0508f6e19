// Targa pictures.
// Seeds: *.tga

#include "pictures/Targa.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {
namespace {

// Loads arbitrary bytes as a Targa picture. The seeds are put together by hand: this function
// fills the 18-byte header, and the operator below appends the colour map and pixel bytes.
Bytes Header(int type, int depth, int w, int h, int descriptor, int mapType = 0, int mapLength = 0, int entryBits = 0) {
    Bytes b(18, 0);
    b[1] = Byte(mapType), b[2] = Byte(type);
    // Fields of two bytes are stored low byte first, so a length of 2 becomes 2, 0.
    b[5] = Byte(mapLength), b[6] = Byte(mapLength >> 8), b[7] = Byte(entryBits);
    b[12] = Byte(w), b[13] = Byte(w >> 8), b[14] = Byte(h), b[15] = Byte(h >> 8);
    b[16] = Byte(depth), b[17] = Byte(descriptor);
    return b;
}

// The left side is taken by value and extended, so several parts can be chained without changing
// any of them.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

std::vector<Bytes> MakeSeeds() {
    // The data matches each header's size: 2 by 2 pixels of 3 bytes take 12. In the run-length
    // seed of type 10, 0x82 repeats one 16-bit pixel 3 times and 0x02 announces 3 literal pixels,
    // which fills 3 by 2.
    return {Header(2, 24, 2, 2, 0x20) + Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
            Header(10, 16, 3, 2, 0x10) + Bytes{0x82, 0x00, 0x7C, 0x02, 0x1F, 0x00, 0xE0, 0x03, 0xFF, 0x7F},
            Header(1, 8, 3, 1, 0, 1, 2, 24) + Bytes{0, 0, 255, 0, 255, 0} + Bytes{0, 1, 1},
            Header(11, 8, 4, 2, 0x20) + Bytes{0x83, 0x40, 0x03, 1, 2, 3, 4},
            Header(3, 1, 9, 2, 0) + Bytes{0xA5, 0x80, 0x5A, 0x00},
            Header(9, 32, 2, 1, 0) + Bytes{0x81, 1, 2, 3, 4}};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TTargaImage tga;
    qrv::fuzz::LoadPicture(tga, data, size);
    return 0;
}
