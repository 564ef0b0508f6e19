// Icon files: choosing and reading the picture that suits a size, as the
// Clip Library's list does for an icon clip.
// Seeds: *.ico

#include "pictures/ICO.h"
#include "platform/rtl/Exceptions.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

namespace {

void Put16(Bytes& out, unsigned v) {
    out.push_back(Byte(v));
    out.push_back(Byte(v >> 8));
}

void Put32(Bytes& out, unsigned v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// An icon file of the pictures, each listed as a square of its side.
Bytes IconOf(const std::vector<Bytes>& pictures, const std::vector<int>& sides) {
    Bytes file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, unsigned(pictures.size()));
    std::size_t at = 6 + 16 * pictures.size();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        file.push_back(Byte(sides[i]));
        file.push_back(Byte(sides[i]));
        file.push_back(0);
        file.push_back(0);
        Put16(file, 1);
        Put16(file, 24);
        Put32(file, unsigned(pictures[i].size()));
        Put32(file, unsigned(at));
        at += pictures[i].size();
    }
    for (const Bytes& p : pictures) file.insert(file.end(), p.begin(), p.end());
    return file;
}

// A bitmap file's picture as an icon holds it: without the file header,
// twice as high (the colours over the mask) and the mask after it.
Bytes IconBitmap(int side) {
    const Bytes bmp = test::BmpBytes(side, side, [](int x, int y) { return (x + y) % 2 ? 0xFF0000u : 0x0000FFu; });
    Bytes dib(bmp.begin() + 14, bmp.end());
    const unsigned height = unsigned(2 * side);
    for (int i = 0; i < 4; ++i) dib[8 + std::size_t(i)] = Byte(height >> (8 * i));
    const int maskRow = (side + 31) / 32 * 4;
    for (int y = 0; y < side; ++y)
        for (int b = 0; b < maskRow; ++b) dib.push_back(y == 0 ? 0xFF : 0x00);
    return dib;
}

}  // namespace

std::vector<Bytes> MakeSeeds() {
    const Bytes png = test::PngBytes(16, 16, [](int x, int) { return x < 8 ? 0x00FF00u : 0x000000u; });
    return {IconOf({IconBitmap(16)}, {16}), IconOf({png}, {16}), IconOf({IconBitmap(8), png, IconBitmap(32)}, {8, 16, 32})};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Byte> bytes(data, data + size);
    for (const int side : {16, 48}) {
        try {
            ReadIco(bytes, side, 0xFFFFFF);
        } catch (const Exception&) {
        }
    }
    return 0;
}
