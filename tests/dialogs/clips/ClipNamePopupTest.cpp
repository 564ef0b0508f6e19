// The clip-name popup's rows: a list of clips of which one lies in
// "Images" or "Symbols" shows every clip as its preview square, with rows
// of the square's height; other clip lists and folder lists show names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/clips/ClipNamePopup.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/clips/InlinePreviewCache.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"

namespace {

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

}  // namespace
