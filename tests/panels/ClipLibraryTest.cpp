// The clip library's model: what a rescan reports and keeps, the prefix
// searches of the clip-name popup, the folders with a meaning of their own,
// and the names a clip may be given.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../common/Sandbox.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "panels/clips/ClipIconCache.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/clips/InlinePreviewCache.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "tests/document/model/PictureTestSupport.h"
#include "panels/clips/ClipNameTrigger.h"
#include "panels/clips/ClipNames.h"
#include "platform/sys/Files.h"

namespace {

using qrv::test::SandboxFile;

// Every test gets a library folder inside the sandbox. The library finds its root through the
// global Options, so the old folder is saved first and put back afterwards; otherwise later tests
// in the same process would work on this one.
class TClipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFolder_ = Options.ClipLib.Folder;
        // This must come before RootPath is asked, as the root follows from this setting.
        Options.ClipLib.Folder = SandboxFile("Clip Library");
        root_ = TClipLibrary::RootPath();
    }
    void TearDown() override { Options.ClipLib.Folder = savedFolder_; }

    // Writes a tiny RTF text under the root, whatever the extension says. Only a name with a slash
    // gets its folder made, so for a file directly under the root the root must already exist,
    // through a scan or an earlier Put. A failed assertion here leaves only this helper, not the
    // test that called it.
    void Put(const std::string& relative) {
        const std::size_t slash = relative.find_last_of('/');
        if (slash != std::string::npos) CreateFolderPath(root_ + relative.substr(0, slash));
        ASSERT_TRUE(SaveStringToFile(root_ + relative, "{\\rtf1 x}"));
    }

    // Ends in a slash, so relative paths are simply appended to it.
    AnsiString root_;
    AnsiString savedFolder_;
};

// Keeps the order of the matches, so the comparisons below check the order of the search as well
// as its results.
std::vector<AnsiString> Paths(const std::vector<TClipMatch>& matches) {
    std::vector<AnsiString> paths;
    for (const TClipMatch& m : matches) paths.push_back(m.Path);
    return paths;
}

// A rescan has three answers: the folders changed, only files changed, or nothing did. The
// difference matters to whoever holds folder pointers, because after a change of files alone the
// same folder objects must still be there with their file lists renewed.
TEST_F(TClipLibraryTest, ARescanTellsWhatChangedAndKeepsTheFoldersWhenOnlyFilesDid) {
    TClipLibrary library;
    EXPECT_EQ(library.Rescan(), crStructureChanged) << "the first scan";
    EXPECT_TRUE(DirectoryExists(root_ + "Images")) << "the root and its Images folder are made";
    EXPECT_EQ(library.Rescan(), crUnchanged) << "nothing touched";

    // Kept across the next rescan, to compare the address afterwards. It is not used again once
    // folders are added and renamed.
    TClipLibFolder* images = library.Root()->FindFolder(root_ + "images");
    ASSERT_NE(images, nullptr) << "folders are found in any case";
    Put("Images/Dot.rtf");
    EXPECT_EQ(library.Rescan(), crFilesChanged);
    EXPECT_EQ(library.Root()->FindFolder(root_ + "Images"), images) << "the old folder object stays";
    ASSERT_EQ(images->Files.size(), 1u);
    EXPECT_EQ(images->Files[0].Name, "Dot.rtf");

    Put(".hidden.rtf");
    EXPECT_EQ(library.Rescan(), crUnchanged) << "a hidden file is not listed";

    CreateFolderPath(root_ + "Tables");
    EXPECT_EQ(library.Rescan(), crStructureChanged) << "a folder added";
    // The rename leaves the number of folders as it was, so the change can only be noticed by the
    // names.
    ASSERT_TRUE(RenameFile(root_ + "Tables", root_ + "Quick"));
    EXPECT_EQ(library.Rescan(), crStructureChanged) << "a folder renamed";
    ASSERT_EQ(library.Root()->Subfolders.size(), 2u);
    EXPECT_EQ(library.Root()->Subfolders[0]->Name, "Images") << "folders sorted by name";
    EXPECT_EQ(library.Root()->Subfolders[1]->Name, "Quick");
}

// Letters gets three links: Up leads to the root above it, Here to Letters itself, and Shared to a
// folder beside it. Following either of the first two would lead back into Letters again and
// again; the third ends, so it is scanned like a real folder.
TEST_F(TClipLibraryTest, ALinkBackToAFolderAboveIsLeftOutAndTheScanEnds) {
    Put("Letters/Warm.rtf");
    // A relative link target is resolved from the folder holding the link, so ".." here means the
    // library's root.
    ASSERT_EQ(::symlink("..", (root_ + "Letters/Up").c_str()), 0);
    ASSERT_EQ(::symlink(".", (root_ + "Letters/Here").c_str()), 0);
    CreateFolderPath(root_ + "Shared");
    Put("Shared/Note.rtf");
    ASSERT_EQ(::symlink((root_ + "Shared").c_str(), (root_ + "Letters/Shared").c_str()), 0);
    TClipLibrary library;
    library.Rescan();
    const TClipLibFolder* letters = library.Root()->FindFolder(root_ + "Letters");
    ASSERT_NE(letters, nullptr);
    ASSERT_EQ(letters->Subfolders.size(), 1u) << "the links to the folder and its parent are left out";
    EXPECT_EQ(letters->Subfolders[0]->Name, "Shared") << "a link elsewhere is a folder like any";
    // The note is reached through the link, as a file of the folder below Letters.
    ASSERT_EQ(letters->Subfolders[0]->Files.size(), 1u);
}

// No library folder set (settings not read): the library is empty, and
// nothing of the file system's root is scanned or made.
TEST_F(TClipLibraryTest, WithoutALibraryFolderTheLibraryIsEmpty) {
    // Undoes what SetUp has just set; TearDown still restores the folder saved before that.
    Options.ClipLib.Folder.clear();
    TClipLibrary library;
    library.Rescan();
    // Callers may use the root without a test for null even when there is no library.
    ASSERT_NE(library.Root(), nullptr);
    EXPECT_TRUE(library.Root()->Subfolders.empty());
    EXPECT_TRUE(library.Root()->Files.empty());
}

TEST_F(TClipLibraryTest, PrefixSearchesFindClipsAndFoldersByTheStartOfTheirNames) {
    Put("Letters/Greeting.rtf");
    Put("Letters/Goodbye.txt");
    Put("Greek/Alpha.rtf");
    Put("Greetings card.doc");
    TClipLibrary library;
    library.Rescan();
    TClipLibFolder& root = *library.Root();
    std::vector<TClipMatch> found;
    // The root's own clip comes before the one in a subfolder. "Greek/Alpha.rtf" is not found,
    // because in this mode only the clip's name counts, not its folder's.
    root.FindByPrefix("gre", cmClipsEverywhere, nullptr, found);
    EXPECT_EQ(Paths(found), (std::vector<AnsiString>{root_ + "Greetings card.doc", root_ + "Letters/Greeting.rtf"}));
    // The same vector serves all three searches, so it is emptied between them to keep earlier
    // matches out of the next comparison.
    found.clear();
    root.FindByPrefix("GRE", cmFolders, nullptr, found);
    // A matching folder is reported with a closing slash, and the clip "Greetings card.doc" is no
    // match in this mode.
    EXPECT_EQ(Paths(found), (std::vector<AnsiString>{root_ + "Greek/"}));
    found.clear();
    TClipLibFolder* letters = root.FindFolder(root_ + "Letters");
    // An empty prefix matches every clip of the given folder. Greeting comes before Goodbye
    // because the files are gone through from the last to the first.
    root.FindByPrefix("", cmClipsOfFolder, letters, found);
    EXPECT_EQ(Paths(found), (std::vector<AnsiString>{root_ + "Letters/Greeting.rtf", root_ + "Letters/Goodbye.txt"}))
        << "the folder's clips, tested from the last";
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().Folder, letters);
}

// A folder's meaning comes from its ancestor directly under the root, at whatever depth it lies
// itself: Symbols/Arrows/Thin counts as symbols, Other/Symbols does not.
TEST_F(TClipLibraryTest, TheFoldersUnderTheRootGiveTheirMeaningToTheirWholeSubtree) {
    CreateFolderPath(root_ + "Symbols/Arrows/Thin");
    CreateFolderPath(root_ + "Tables");
    CreateFolderPath(root_ + "Other/Symbols");
    TClipLibrary library;
    library.Rescan();
    TClipLibFolder& root = *library.Root();
    EXPECT_FALSE(root.IsInImagesFolder()) << "the root itself";
    // The test never creates Images; the rescan does.
    EXPECT_TRUE(root.FindFolder(root_ + "Images")->IsInImagesFolder());
    EXPECT_TRUE(root.FindFolder(root_ + "Symbols/Arrows/Thin")->IsInSymbolsFolder());
    EXPECT_TRUE(root.FindFolder(root_ + "Tables")->IsInRootSubfolder("tables"));
    EXPECT_FALSE(root.FindFolder(root_ + "Other/Symbols")->IsInSymbolsFolder()) << "only folders under the root count";
    // There is no x.rtf on disk: the folder is found from the clip's path alone.
    EXPECT_EQ(library.FolderOfClip(root_ + "Symbols/Arrows/x.rtf"), root.FindFolder(root_ + "Symbols/Arrows"));
}

// An empty Problem means the name is accepted. The 129-character row breaks two rules at once, its
// last character being an asterisk, and so fixes the order: length is tested before characters. A
// refused character is quoted whole, even when it takes two or three bytes in UTF-8.
TEST_F(TClipLibraryTest, AClipNameIsRefusedWithTheReason) {
    Put("Letters/Greeting.rtf");
    Put("Letters/Other.rtf");
    TClipLibrary library;
    library.Rescan();
    const TClipLibFolder* letters = library.Root()->FindFolder(root_ + "Letters");
    // The clip being renamed. It is passed along so that its own entry does not count as a
    // duplicate: "GREETING" is allowed for Greeting.rtf, while "OTHER" collides with Other.rtf.
    const AnsiString clip = root_ + "Letters/Greeting.rtf";
    struct TCase {
        const char* Name;
        AnsiString Typed;
        AnsiString Problem;
    };
    const std::vector<TCase> cases = {
        {"blank", "", "Please specify a non-blank clip name."},
        {"128 characters", AnsiString(128, 'a'), ""},
        {"129 characters, too long before the characters are looked at", AnsiString(128, 'a') + "*",
         "The clip name is too long."},
        {"a colon", "a:b", "The clip name contains invalid character: \":\""},
        {"a bracket", "[draft]", "The clip name contains invalid character: \"[\""},
        {"a typographic quote", "\xE2\x80\x9Cquoted", "The clip name contains invalid character: \"\xE2\x80\x9C\""},
        {"a guillemet", "\xC2\xBB", "The clip name contains invalid character: \"\xC2\xBB\""},
        {"another clip's name in another case", "OTHER",
         "A clip with same name (\"OTHER.rtf\") is already present in the current clip folder. Please choose a "
         "different name."},
        {"its own name in another case", "GREETING", ""},
        {"a new name with blanks and a hyphen", "Best wishes - 2", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ClipNameProblem(c.Typed, letters, clip), c.Problem);
    }
}

}  // namespace

namespace {

// The number of asterisks picks the mode: one for clips everywhere, two for folders, three for the
// clips of a folder, and four offer nothing. The first two modes wait for three letters, the third
// needs none.
TEST(ClipNameTrigger, AsterisksAndANameBeforeTheCaretOfferClipsOrFolders) {
    struct TCase {
        const char* Name;
        AnsiString Text;
        bool Offered;
        Byte Mode;
        AnsiString Typed;
        // Offset of the first asterisk of the run that counts: 4 in "see *gre", 2 in "x ***", and
        // 3 in "*a *gre", where the earlier asterisk is passed over.
        std::size_t Start;
    };
    const std::vector<TCase> cases = {
        {"no asterisk", "Dear reader", false, 0, "", 0},
        {"one asterisk and two letters", "see *gr", false, 0, "", 0},
        {"one asterisk and three letters", "see *gre", true, cmClipsEverywhere, "gre", 4},
        {"two asterisks and three letters", "**Let", true, cmFolders, "Let", 0},
        {"two asterisks and two letters", "**Le", false, 0, "", 0},
        {"three asterisks alone", "x ***", true, cmClipsOfFolder, "", 2},
        {"four asterisks and a name", "****Greeting", false, 0, "", 0},
        {"the last asterisk counts", "*a *gre", true, cmClipsEverywhere, "gre", 3},
        {"three letters that are not ASCII", "*\xC3\xA4\xC3\xB6\xC3\xBC", true, cmClipsEverywhere,
         "\xC3\xA4\xC3\xB6\xC3\xBC", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<TClipNameTrigger> trigger = FindClipNameTrigger(c.Text);
        ASSERT_EQ(trigger.has_value(), c.Offered);
        // In rows where nothing is offered the remaining fields are only fillers and are not
        // compared.
        if (!trigger) continue;
        EXPECT_EQ(trigger->Mode, c.Mode);
        EXPECT_EQ(trigger->Name, c.Typed);
        EXPECT_EQ(trigger->Start, c.Start);
    }
}

}  // namespace

namespace {

// The longer side is brought down to the area and the other follows in proportion: 400x100 in 40
// gives 40x10, and in 30 it gives 30x7.5, rounded to 8. A picture that already fits is not
// enlarged. The line of 1x400 would shrink to a tenth of a pixel in width and is held at two.
TEST(ClipPreviews, APictureIsShrunkIntoThePreviewKeepingItsShape) {
    const struct {
        const char* Name;
        SIZE Picture;
        int Area;
        SIZE Shown;
    } cases[] = {
        {"wide", {400, 100}, 40, {40, 10}},
        {"wide in Symbols, rounded", {400, 100}, 30, {30, 8}},
        {"small enough", {20, 12}, 40, {20, 12}},
        {"a thin line keeps two pixels", {1, 400}, 40, {2, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const SIZE shown = PreviewPictureSize(c.Picture, c.Area);
        EXPECT_EQ(shown.cx, c.Shown.cx);
        EXPECT_EQ(shown.cy, c.Shown.cy);
    }
}

TEST_F(TClipLibraryTest, PreviewsAreMadeOnceAndDroppedWhenTheirFileChanges) {
    // The files are written before the first scan, and a stream does not create missing folders.
    CreateFolderPath(root_ + "Images");
    const std::string dot = root_ + "Images/Dot.png";
    const std::vector<Byte> red = qrv::test::PngBytes(5, 4, [](int, int) { return 0xFF0000u; });
    std::ofstream(dot, std::ios::binary).write(reinterpret_cast<const char*>(red.data()), std::streamsize(red.size()));
    // Starts like a PNG but holds no picture, so decoding must fail.
    std::ofstream(root_ + "Images/Broken.png", std::ios::binary) << "\x89PNG cut";
    TClipLibrary library;
    library.Rescan();
    TClipLibFolder& images = *library.Root()->FindFolder(root_ + "Images");
    TInlinePreviewCache cache;
    TBitmap preview;
    cache.GetPreview(root_ + "Images/Broken.png", images, preview);
    EXPECT_EQ(cache.Count(), 0u) << "a picture that cannot be read is not kept";
    // The caller still gets a usable preview, blank white in its middle. The mask leaves the top
    // byte out of the comparison, keeping the three colour bytes.
    EXPECT_EQ(preview.Canvas().Pixel(preview.Width() / 2, preview.Height() / 2) & 0xFFFFFF, 0xFFFFFFu);
    cache.GetPreview(dot, images, preview);
    ASSERT_EQ(cache.Count(), 1u);
    EXPECT_EQ(preview.Width(), TInlinePreviewCache::PreviewSize());
    EXPECT_EQ(preview.Height(), TInlinePreviewCache::PreviewSize());
    EXPECT_NE(preview.Canvas().Pixel(preview.Width() / 2, preview.Height() / 2) & 0xFFFFFF, 0xFFFFFFu)
        << "the picture is drawn in the middle";
    EXPECT_EQ(preview.Canvas().Pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu) << "on white";
    EXPECT_EQ(cache.GetPreviewHint(dot), "Dot.png\rSize: 4x5 pixels");
    cache.GetPreview(dot, images, preview);
    EXPECT_EQ(cache.Count(), 1u) << "made once";

    // Another time of day: the preview goes.
    images.Files[std::size_t(images.IndexOfFile("Dot.png"))].Time += 1000;
    // Only the time in the library's list was changed, not the file on disk, so a preview's age is
    // judged by that list. After a real change to a file, a rescan has to come first.
    cache.DropStalePreviews(*library.Root());
    EXPECT_EQ(cache.Count(), 0u);
    // The hint goes with the preview, so a dropped picture leaves no old size behind.
    EXPECT_EQ(cache.GetPreviewHint(dot), "");
}

}  // namespace

namespace {

// The colours a clip's picture draws over white.
std::set<unsigned> IconColours(const TClipIcon& icon) {
    TBitmap painted;
    painted.SetPixelFormat(TPixelFormat::pf24bit);
    painted.SetSize(16, 16);
    painted.Canvas().FillRect(RECT{0, 0, 16, 16});
    std::set<unsigned> colours;
    // If nothing could be drawn the set stays empty, which matches none of the expected colours.
    if (!icon.Draw(painted.Canvas().Handle(), 0, 0, 16, 0xFFFFFF)) return colours;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) colours.insert(qrv::test::PixelAt(painted, x, y));
    return colours;
}

}  // namespace

// The desktop is asked for a file type's picture once: a second file of
// the type gets the picture the first one got, whatever the case of its
// extension. Icon files each show their own picture; one that cannot be
// read shows its type's. A file asked for again gets its own entry back.
TEST_F(TClipLibraryTest, FilesOfATypeShareOnePictureAndIconFilesEachShowTheirOwn) {
    const auto write = [&](const char* name, const std::vector<Byte>& bytes) {
        std::ofstream(root_ + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    // No scan runs in this test, so nothing else makes the root before the files are written.
    CreateFolderPath(root_);
    write("Apple.ico", qrv::test::IcoBytes(16, [](int, int) { return 0xFF0000u; }));
    // Twice the size at which the colours are read, so it has to be scaled down to fit.
    write("Berry.ico", qrv::test::IcoBytes(32, [](int, int) { return 0x0000FFu; }));
    // Eight bytes are fewer than an icon file's header and one directory entry need (6 + 16), so
    // no picture can be read.
    write("Cut.ico", std::vector<Byte>{0, 0, 1, 0, 1, 0, 16, 16});
    // The three files have the same contents, so only the extension can tell their types apart.
    for (const char* name : {"Note.txt", "Other.TXT", "Letter.rtf"}) write(name, std::vector<Byte>{'H', 'i'});

    TClipIconCache cache;
    // The tests compare addresses, and this reference is held while more icons are asked for. The
    // cache must therefore keep its entries in place as it grows.
    const TClipIcon& note = cache.GetIcon(root_ + "Note.txt");
    EXPECT_FALSE(note.OwnPicture());
    EXPECT_EQ(&cache.GetIcon(root_ + "Other.TXT"), &note) << "one picture per type";
    // No file was written under this spelling; the cache has to find the entry without regard to
    // case.
    EXPECT_EQ(&cache.GetIcon(root_ + "NOTE.TXT"), &note) << "the same file";
    EXPECT_NE(&cache.GetIcon(root_ + "Letter.rtf"), &note) << "another type";

    const TClipIcon& apple = cache.GetIcon(root_ + "Apple.ico");
    const TClipIcon& berry = cache.GetIcon(root_ + "Berry.ico");
    ASSERT_NE(&apple, &berry) << "the second icon file shows the first one's picture";
    EXPECT_TRUE(apple.OwnPicture());
    EXPECT_TRUE(berry.OwnPicture());
    // White is missing from the expected set, so the icon must fill its whole square and leave no
    // background showing.
    EXPECT_EQ(IconColours(apple), (std::set<unsigned>{0xFF0000u}));
    EXPECT_EQ(IconColours(berry), (std::set<unsigned>{0x0000FFu})) << "shrunk into its square";
    EXPECT_EQ(&cache.GetIcon(root_ + "apple.ICO"), &apple);
    EXPECT_FALSE(cache.GetIcon(root_ + "Cut.ico").OwnPicture()) << "unreadable: its type's picture";
}
