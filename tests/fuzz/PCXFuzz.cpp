// PCX pictures.
// Seeds: *.pcx

#include "pictures/PCX.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {
namespace {

// A header of the given planes and depth for a w x h picture.
Bytes Header(int bpp, int planes, int w, int h, int bytesPerLine) {
    // The fields are little-endian. The corner is stored as the last column and row, counted from
    // a zero origin, so a width of 9 is written as 8.
    Bytes b(128, 0);
    b[0] = 10, b[1] = 5, b[2] = 1, b[3] = Byte(bpp);
    b[8] = Byte(w - 1), b[9] = Byte((w - 1) >> 8), b[10] = Byte(h - 1), b[11] = Byte((h - 1) >> 8);
    for (int i = 0; i < 48; ++i) b[std::size_t(16 + i)] = Byte(i * 5);
    b[65] = Byte(planes);
    b[66] = Byte(bytesPerLine), b[67] = Byte(bytesPerLine >> 8);
    return b;
}

// Takes the left side by value, so a header and several pieces can be chained from temporaries.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

std::vector<Bytes> MakeSeeds() {
    // A byte with its two top bits set is a run whose low six bits are the count. In the second
    // seed C2 30 is two bytes and C6 7 is six, making the 12 bytes of two rows with three planes
    // of two. The third ends with 0x0C and a 768-byte palette.
    return {Header(1, 4, 9, 2, 2) + Bytes{0x80, 0x00, 0xC3, 0xFF, 0x12, 0xC1, 0x40, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05},
            Header(8, 3, 2, 2, 2) + Bytes{10, 20, 0xC2, 30, 40, 50, 0xC6, 7},
            Header(8, 1, 4, 2, 4) + Bytes{1, 2, 0xC2, 3, 4, 5, 6, 7, 0x0C} + Bytes(768, 0x33),
            Header(4, 1, 5, 1, 4) + Bytes{0x12, 0x34, 0xC2, 0x56}};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TPCXImage pcx;
    qrv::fuzz::LoadPicture(pcx, data, size);
    return 0;
}
