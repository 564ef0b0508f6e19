// Icon files: choosing and reading the picture that suits a size, as the
// Clip Library's list does for an icon clip.
// Seeds: *.ico

#include "pictures/ICO.h"
#include "platform/rtl/Exceptions.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    const auto halves = [](int x, int) { return x < 8 ? 0x00FF00u : 0x000000u; };
    const Bytes png = test::PngBytes(16, 16, halves);
    const Bytes icon = test::IcoBytes(32, halves);
    // The single bitmap picture of the 32-bit icon, after its directory.
    const Bytes bitmap(icon.begin() + 22, icon.end());
    return {test::IcoBytes(16, halves), icon, test::IconFileOf({png}, {16}), test::IconFileOf({bitmap, png}, {32, 16})};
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
