#pragma once
// Golden pictures: a painted bitmap compared with a PNG of the source tree
// within a small tolerance, or written there when QRV_REGENERATE_GOLDEN is
// set (the new picture is then looked at before it is committed). A picture
// that differs is written into the test's sandbox for a look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/PngDecode.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/Sandbox.h"

namespace qrv::test {

inline COLORREF GoldenPixelAt(TBitmap& b, int x, int y) {
    const auto* row = static_cast<const Byte*>(b.ScanLine(y));
    return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
}

// Pixels that differ by more than a few levels from every pixel of the
// other picture in their 3 x 3 neighbourhood (every pixel when the sizes
// differ).
inline Integer CountPictureDifferences(TBitmap& a, TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height();
    auto close = [](COLORREF p, COLORREF q) {
        auto d = [](unsigned x, unsigned y) { return x > y ? x - y : y - x; };
        return d(GetRValue(p), GetRValue(q)) + d(GetGValue(p), GetGValue(q)) + d(GetBValue(p), GetBValue(q)) <= 60;
    };
    Integer count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const COLORREF p = GoldenPixelAt(a, x, y);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u < 0 || v < 0 || u >= b.Width() || v >= b.Height()) continue;
                    found = close(p, GoldenPixelAt(b, u, v));
                }
            if (!found) ++count;
        }
    return count;
}

// relativePath is below the source tree, e.g. "tests/shell/golden/x.png".
inline void ExpectGoldenPicture(TBitmap& picture, const std::string& relativePath, Integer tolerance = 6) {
    const std::string path = SourcePath(relativePath);
    if (std::getenv("QRV_REGENERATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(DumpBitmapToPng(picture.Handle(), path.c_str()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path << " (run with QRV_REGENERATE_GOLDEN=1)";
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TBitmap golden;
    ASSERT_TRUE(DecodePngToBitmap(bytes.data(), bytes.size(), golden));
    golden.SetPixelFormat(TPixelFormat::pf32bit);
    const Integer differences = CountPictureDifferences(picture, golden);
    if (differences > tolerance) {
        const std::string name = relativePath.substr(relativePath.find_last_of('/') + 1);
        DumpBitmapToPng(picture.Handle(), SandboxFile(name).c_str());
    }
    EXPECT_LE(differences, tolerance) << relativePath << ": pixels differ from the golden picture";
}

}  // namespace qrv::test
