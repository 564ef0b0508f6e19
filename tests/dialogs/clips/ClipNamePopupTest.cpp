// The clip-name popup's rows: a list of clips of which one lies in
// "Images" or "Symbols" shows every clip as its preview square, with rows
// of the square's height; other clip lists and folder lists show names, a
// folder's after the folder glyph.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/clips/ClipNamePopup.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/clips/InlinePreviewCache.h"
#include "platform/gui/Bitmap.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"

namespace {

// The popup painted into a bitmap instead of the screen.
struct TPaintedPopup : TClipNamePopup {
    using TClipNamePopup::Paint;
};

TEST(ClipNamePopup, ClipsBesideAPictureClipShowAsPreviewSquares) {
    const AnsiString savedFolder = Options.ClipLib.Folder;
    Options.ClipLib.Folder = qrv::test::SandboxFile("Clip Library");
    const AnsiString root = TClipLibrary::RootPath();
    for (const char* folder : {"Images", "Letters"}) CreateFolderPath(root + folder);
    const AnsiString picture = root + "Images/Greeting card.rtf";
    const AnsiString letter = root + "Letters/Greeting.rtf";
    for (const AnsiString& clip : {picture, letter}) ASSERT_TRUE(SaveStringToFile(clip, "{\\rtf1 G}"));
    GetClipLibrary().Rescan();

    TClipNamePopup popup;
    const struct {
        const char* Why;
        std::vector<AnsiString> Entries;
        bool Thumbnails;
    } cases[] = {
        {"a clip of Images among them", {letter, picture}, true},
        {"letters alone", {letter}, false},
        {"folders", {root + "Images/", root + "Letters/"}, false},
    };
    for (const auto& c : cases) {
        popup.Hide();
        popup.ShowAt(POINT{50, 50}, 40, c.Entries);
        ASSERT_TRUE(popup.Shown()) << c.Why;
        EXPECT_EQ(popup.ThumbnailMode(), c.Thumbnails) << c.Why;
        // The caption's row and one row a clip.
        const int rows = static_cast<int>(c.Entries.size()) + 1;
        if (c.Thumbnails) EXPECT_GE(popup.Height(), rows * TInlinePreviewCache::PreviewSize()) << c.Why;
        else EXPECT_LT(popup.Height(), rows * TInlinePreviewCache::PreviewSize()) << c.Why;
    }
    popup.Hide();
    Options.ClipLib.Folder = savedFolder;
}

TEST(ClipNamePopup, FolderRowsShowTheFolderGlyphBeforeTheName) {
    CreateSharedManagers();
    const AnsiString root = qrv::test::SandboxFile("Clip Library") + "/";
    TPaintedPopup popup;
    popup.ShowAt(POINT{50, 50}, 40, {root + "Letters/", root + "Images/"});
    ASSERT_TRUE(popup.ListsFolders());
    TBitmap shown;
    shown.SetPixelFormat(TPixelFormat::pf24bit);
    shown.SetSize(popup.Width(), popup.Height());
    popup.Paint(shown.Canvas().Handle());
    // Row 1 is the highlighted "Images", row 2 "Letters" on the popup's
    // colour; each starts with the glyph 6 pixels in.
    const int rowHeight = (popup.Height() - 6) / 3;
    for (int row = 1; row <= 2; ++row) {
        TBitmap glyph;
        DrawStripGlyph(0, glyph, row == 1 ? GetSysColor(COLOR_HIGHLIGHT) : popup.Color);
        ASSERT_EQ(glyph.Width(), 16);
        const int top = 3 + row * rowHeight + (rowHeight - 16) / 2;
        int same = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) same += shown.Canvas().Pixel(6 + x, top + y) == glyph.Canvas().Pixel(x, y) ? 1 : 0;
        EXPECT_EQ(same, 16 * 16) << "row " << row;
    }
    popup.Hide();
    FreeSharedManagers();
}

}  // namespace
