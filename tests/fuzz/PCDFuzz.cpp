// Photo CD image packs: the base image at its fixed offset.
// Seeds: *.pcd
// Options: -max_len=800000

#include "pictures/PCD.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    // A landscape and a portrait pack whose base image is a ramp.
    Bytes landscape(0x30000 + 256 * 768 * 3, 0);
    for (std::size_t i = 0x30000; i < landscape.size(); ++i) landscape[i] = Byte(i * 7);
    landscape[72] = 0x08;
    Bytes portrait = landscape;
    portrait[72] = 0x01;
    return {landscape, portrait, Bytes(80, 0)};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TPCDImage pcd;
    qrv::fuzz::LoadPicture(pcd, data, size);
    return 0;
}
