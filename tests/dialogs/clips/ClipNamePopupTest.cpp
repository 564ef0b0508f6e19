// The clip-name popup's rows: a list of clips of which one lies in
// "Images" or "Symbols" shows every clip as its preview square, with rows
// of the square's height; other clip lists and folder lists show names, a
// folder's after the folder glyph; a clip list's "Preview" button shows the
// highlighted clip large while the popup stays, and a double click on a
// row chooses it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/clips/ClipNamePopup.h"
#include "foundation/forms/ImagePreviewForm.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/clips/InlinePreviewCache.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"

namespace {

// The popup's painting, reachable to draw it into a bitmap.
struct TPaintedPopup : TClipNamePopup {
    using TClipNamePopup::Paint;
};

TEST(ClipNamePopup, ClipsBesideAPictureClipShowAsPreviewSquares) {
    const AnsiString savedFolder = Options.ClipLib.Folder;
    // Set before RootPath is read, so the library's root and all the paths built from it lie in
    // the sandbox.
    Options.ClipLib.Folder = qrv::test::SandboxFile("Clip Library");
    const AnsiString root = TClipLibrary::RootPath();
    for (const char* folder : {"Images", "Letters"}) CreateFolderPath(root + folder);
    const AnsiString picture = root + "Images/Greeting card.rtf";
    const AnsiString letter = root + "Letters/Greeting.rtf";
    for (const AnsiString& clip : {picture, letter}) ASSERT_TRUE(SaveStringToFile(clip, "{\\rtf1 G}"));
    // The folders and clips are made first, so that this scan of the library finds them on disk.
    GetClipLibrary().Rescan();

    TClipNamePopup popup;
    // The picture clip comes second in its list, so the mode cannot be taken from the first entry
    // alone. The Images folder itself, listed as a folder, does not bring up the squares.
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
        // One popup serves all the cases; hiding it first makes each ShowAt start from a closed
        // popup with new entries.
        popup.Hide();
        popup.ShowAt(POINT{50, 50}, 40, c.Entries);
        ASSERT_TRUE(popup.Shown()) << c.Why;
        EXPECT_EQ(popup.ThumbnailMode(), c.Thumbnails) << c.Why;
        // The caption's row and one row a clip.
        const int rows = static_cast<int>(c.Entries.size()) + 1;
        // The caption's row is counted as if it were a square too. Two clips give three rows, so
        // the thumbnail popup must be at least three squares high, while the single letter's popup
        // must stay below two.
        if (c.Thumbnails) EXPECT_GE(popup.Height(), rows * TInlinePreviewCache::PreviewSize()) << c.Why;
        else EXPECT_LT(popup.Height(), rows * TInlinePreviewCache::PreviewSize()) << c.Why;
    }
    popup.Hide();
    Options.ClipLib.Folder = savedFolder;
}

TEST(ClipNamePopup, AFolderListShowsTheFolderGlyphBeforeEachName) {
    const AnsiString savedFolder = Options.ClipLib.Folder;
    Options.ClipLib.Folder = qrv::test::SandboxFile("Clip Library");
    const AnsiString root = TClipLibrary::RootPath();
    for (const char* folder : {"Images", "Letters"}) CreateFolderPath(root + folder);
    const AnsiString letter = root + "Letters/Greeting.rtf";
    ASSERT_TRUE(SaveStringToFile(letter, "{\\rtf1 G}"));
    GetClipLibrary().Rescan();
    // A strip whose folder glyph (the first) is red.
    TBitmap strip;
    strip.SetPixelFormat(TPixelFormat::pf24bit);
    strip.SetSize(16 * 22, 16);
    // The whole strip gets a colour other than red first, so a glyph taken from any other cell
    // would not be counted as the folder's.
    strip.Canvas().Brush.Color = RGB(128, 128, 0);
    strip.Canvas().FillRect(RECT{0, 0, strip.Width(), 16});
    strip.Canvas().Brush.Color = RGB(255, 0, 0);
    // FillRect leaves out the right and bottom edges, so red covers the pixels 2 to 13 each way,
    // inside the first cell of 16 by 16.
    strip.Canvas().FillRect(RECT{2, 2, 14, 14});
    // The shared pointer now refers to a local bitmap, so it has to be cleared before this test
    // returns.
    SharedGlyphStrip = &strip;

    const struct {
        const char* Why;
        std::vector<AnsiString> Entries;
        bool Glyph;
    } cases[] = {{"folders", {root + "Images/", root + "Letters/"}, true}, {"a letter", {letter}, false}};
    for (const auto& c : cases) {
        TPaintedPopup popup;
        popup.ShowAt(POINT{50, 50}, 40, c.Entries);
        ASSERT_TRUE(popup.Shown()) << c.Why;
        TBitmap painted;
        painted.SetPixelFormat(TPixelFormat::pf24bit);
        // The popup has its size for these entries only after ShowAt, so the bitmap is made to
        // measure here, once for each case.
        painted.SetSize(popup.Width(), popup.Height());
        popup.Paint(painted.Canvas().Handle());
        int red = 0, firstRedX = -1;
        // The columns run in the outer loop, so the first red pixel met is also the leftmost one,
        // which the check on the glyph's place relies on. The mask on the pixel keeps the three
        // colour bytes.
        for (int x = 0; x < painted.Width(); ++x)
            for (int y = 0; y < painted.Height(); ++y)
                if ((painted.Canvas().Pixel(x, y) & 0xFFFFFF) == RGB(255, 0, 0)) {
                    ++red;
                    if (firstRedX < 0) firstRedX = x;
                }
        EXPECT_EQ(red > 0, c.Glyph) << c.Why;
        if (c.Glyph) {
            EXPECT_LT(firstRedX, ScaleByDpi(12)) << "the glyph stands at the row's start";
        }
        popup.Hide();
    }
    SharedGlyphStrip = nullptr;
    Options.ClipLib.Folder = savedFolder;
}

TEST(ClipNamePopup, ThePreviewButtonShowsTheClipLargeAndADoubleClickChoosesARow) {
    const AnsiString savedFolder = Options.ClipLib.Folder;
    Options.ClipLib.Folder = qrv::test::SandboxFile("Clip Library");
    const AnsiString root = TClipLibrary::RootPath();
    CreateFolderPath(root + "Letters");
    const AnsiString first = root + "Letters/Greeting.rtf", second = root + "Letters/Thanks.rtf";
    for (const AnsiString& clip : {first, second}) ASSERT_TRUE(SaveStringToFile(clip, "{\\rtf1 Dear friend\\par}"));
    GetClipLibrary().Rescan();
    // Answers left in the queue by an earlier test would otherwise be taken by the modal forms of
    // this one.
    ClearModalAnswers();

    TClipNamePopup popup;
    popup.ShowAt(POINT{50, 50}, 40, {root + "Letters/"});
    // A rectangle without width stands for the missing button.
    EXPECT_EQ(popup.PreviewButtonRect().right, popup.PreviewButtonRect().left) << "a folder list has no button";
    popup.Hide();
    int chosen = 0;
    popup.OnChoose = [&] { ++chosen; };
    popup.ShowAt(POINT{50, 50}, 40, {first, second});
    const RECT button = popup.PreviewButtonRect();
    ASSERT_GT(button.right, button.left);
    EXPECT_LE(button.right, popup.Width());
    // Packs a point as mouse messages carry it, y in the high word and x in the low one: (20, 100)
    // gives 0x640014. The mask keeps a negative x, possible left of the button, from overwriting
    // y.
    const auto at = [](int x, int y) { return LPARAM((y << 16) | (x & 0xFFFF)); };

    bool large = false, keptOpen = false;
    // Set before the first press, so a preview opened too early would set the flag and fail the
    // checks below. It also notes the popup's state while the preview is still open, which cannot
    // be seen after the release has returned.
    OnNextModalForm([&](HWND form) {
        large = dynamic_cast<TImagePreviewForm*>(TWinControl::FromHandle(form)) != nullptr;
        keptOpen = popup.LargePreviewOpen();
    });
    const LPARAM middle = at((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    // Pressed on the button and let go beside it: nothing.
    popup.Perform(WM_LBUTTONDOWN, MK_LBUTTON, middle);
    popup.Perform(WM_LBUTTONUP, 0, at(button.left - 20, button.bottom + 20));
    EXPECT_FALSE(large) << "a press let go off the button showed the preview";
    // Let go over it: the preview, once the mouse is free.
    QueueModalAnswer(2);
    popup.Perform(WM_LBUTTONDOWN, MK_LBUTTON, middle);
    EXPECT_FALSE(large) << "the preview opened while the button was held";
    // The preview opens and is closed by the queued answer within this call, so the next lines see
    // its traces in the two flags and the popup as it is afterwards.
    popup.Perform(WM_LBUTTONUP, 0, middle);
    EXPECT_TRUE(large) << "no large preview";
    EXPECT_TRUE(keptOpen) << "the popup may be hidden while the preview is open";
    EXPECT_FALSE(popup.LargePreviewOpen());
    EXPECT_TRUE(popup.Shown());
    // Looking at a clip is not choosing it: OnChoose must not have run yet.
    EXPECT_EQ(chosen, 0);

    // The second row: its middle lies a row above the popup's bottom margin.
    const int y = popup.Height() - 3 - 2;
    // The point lies five pixels above the popup's lower edge, inside the last row. With two clips
    // that row is the second one, so the double click must both move the highlight there and run
    // OnChoose once.
    popup.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, at(20, y));
    EXPECT_EQ(popup.Highlighted(), second);
    EXPECT_EQ(chosen, 1);
    popup.Hide();
    ClearModalAnswers();
    Options.ClipLib.Folder = savedFolder;
}

}  // namespace
