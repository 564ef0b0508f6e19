// Metafile playback: enhanced and Windows metafiles played into a bitmap.
// Seeds: *.emf *.wmf
// Options: -detect_leaks=0
// (The toolkit keeps the font look-ups of every face name a metafile asks
// for until the run ends, which the leak check would count as lost.)

#include <cstring>

#include "pictures/Metafile.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/MetafilePlayer.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    bitmap.SetSize(5, 3);
    for (int y = 0; y < 3; ++y) std::memset(bitmap.ScanLine(y), 0x40 * y, static_cast<std::size_t>(bitmap.RowBytes()));
    return {BitmapToMetafile(bitmap, 300, 180), BitmapToWinMetafile(bitmap, 300, 180)};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Byte> bytes(data, data + size);
    TBitmap canvas;
    canvas.SetPixelFormat(TPixelFormat::pf24bit);
    canvas.SetSize(64, 48);
    PlayMetafile(canvas.Canvas().Handle(), RECT{0, 0, 64, 48}, bytes);
    return 0;
}
