// TDocPreviewer: the first page of a document file painted into a bitmap.

#include "document/layout/DocPreview.h"

#include <gtest/gtest.h>

#include <fstream>

#include "document/model/Document.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/User.h"
#include "tests/common/GoldenPicture.h"
#include "tests/document/layout/PrintTestSupport.h"

namespace qrv::test {
namespace {

using DocPreviewTest = PrintDocFixture;

// Pixels of a picture darker than the level.
Integer Ink(TBitmap& b, unsigned level) {
    Integer n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += GetRValue(GoldenPixelAt(b, x, y)) < level;
    return n;
}

TEST_F(DocPreviewTest, TheFirstPageIsPaintedAtFullSizeOrFittedToTheBitmap) {
    const std::string file = SandboxFile("letter.rtf");
    std::ofstream(file, std::ios::binary) << PagesRtf(2);
    TDocPreviewer previewer;
    ASSERT_TRUE(previewer.LoadDocument(file, 7));
    TBitmap full;
    full.SetSize(10, 10);
    previewer.PaintToBitmap(full, false);
    // At least the screen, and the A4 page (794 x 1123 pixels) + 20.
    EXPECT_GE(full.Width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(full.Height(), 1123 + 20);
    EXPECT_GT(Ink(full, 100), 50) << "the first page's text";

    TBitmap small;
    small.SetSize(200, 150);
    previewer.PaintToBitmap(small, true);
    EXPECT_EQ(small.Width(), 200);
    EXPECT_EQ(small.Height(), 150);
    // Text this small is grey.
    EXPECT_GT(Ink(small, 160), 5);
    EXPECT_LT(previewer.Document()->ZoomPercent, 100);
}

TEST_F(DocPreviewTest, AFileThatCannotBeReadLeavesItEmpty) {
    TDocPreviewer previewer;
    const std::string file = SandboxFile("letter.rtf");
    std::ofstream(file, std::ios::binary) << PagesRtf(1);
    ASSERT_TRUE(previewer.LoadDocument(file, 7));
    // Loading another file frees the first document, also when it fails.
    EXPECT_FALSE(previewer.LoadDocument(SandboxFile("missing.rtf"), 7));
    EXPECT_FALSE(previewer.Loaded());
    EXPECT_EQ(previewer.Document(), nullptr);
    TBitmap b;
    b.SetSize(20, 20);
    previewer.PaintToBitmap(b, true);
    EXPECT_EQ(b.Width(), 20);
}

}  // namespace
}  // namespace qrv::test
