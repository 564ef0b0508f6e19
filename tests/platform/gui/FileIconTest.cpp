// The desktop's pictures of file types: drawn where asked at the size
// asked, for files that exist and files that do not.

#include "platform/gui/FileIcon.h"

#include <gtest/gtest.h>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"

namespace {

// Pixels of the bitmap that are not the white it was filled with.
int Drawn(TBitmap& bitmap, const RECT& part) {
    int n = 0;
    for (int y = part.top; y < part.bottom; ++y) {
        const auto* row = static_cast<const std::uint32_t*>(bitmap.ScanLine(y));
        for (int x = part.left; x < part.right; ++x) n += (row[x] & 0xFFFFFF) != 0xFFFFFF;
    }
    return n;
}

TEST(FileIconTest, APictureOfTheFileTypeIsDrawnInItsSquare) {
    for (const char* name : {"/nowhere/letter.rtf", "/nowhere/Document1.docx"}) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(TPixelFormat::pf32bit);
        bitmap.SetSize(64, 40);
        FillSysColor(bitmap.Canvas().Handle(), RECT{0, 0, 64, 40}, COLOR_WINDOW);
        ASSERT_TRUE(DrawFileTypeIcon(bitmap.Canvas().Handle(), name, 20, 10, 16)) << name;
        EXPECT_GT(Drawn(bitmap, RECT{20, 10, 36, 26}), 20) << name;
        EXPECT_EQ(Drawn(bitmap, RECT{0, 0, 20, 40}), 0) << "nothing left of the square";
        EXPECT_EQ(Drawn(bitmap, RECT{36, 0, 64, 40}), 0) << "nothing right of the square";
    }
}

}  // namespace
