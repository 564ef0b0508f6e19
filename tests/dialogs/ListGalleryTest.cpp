// The list gallery: the built-in gallery's kinds and entries with the
// clip library's picture bullets, the gallery a setting holds, and the
// defaults per kind.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/ListGallery.h"
#include "document/model/AutoList.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "document/model/shapes/Shape.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "panels/clips/ClipLibrary.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/Sandbox.h"

namespace {

// The gallery dropped before and after, the "ListGallery" setting and the
// defaults put back.
struct TGalleryScope {
    // This copy is made before the constructor body runs, so it holds the options as they were
    // before the test touched them. It covers the whole of Options.Internal, the gallery's edited
    // flag as well as the three defaults. A test must therefore declare its scope before it sets a
    // default.
    TInternalOptions saved = Options.Internal;
    TGalleryScope() { GetListGallery().Free(); }
    ~TGalleryScope() {
        GetListGallery().Free();
        Store("");
        Options.Internal = saved;
    }
    // Being static, this can be called between declaring a scope and loading. The text has to be
    // stored before LoadListGallery runs, since a gallery that is already loaded is kept.
    static void Store(const AnsiString& rtf) {
        TSettingsStorage& store = GetOptionsHolder().GetStorage();
        store.Prefix = TOptionsHolder::RootPath;
        store.WriteLongString("ListGallery", rtf);
    }
};

std::string Narrow(const WideString& text) {
    std::string out;
    // Level placeholders are characters below 32 that hold the level's index, so they are shifted
    // to printable digits: character 0 followed by "." becomes "0.", and character 2 becomes "2".
    // Other characters are cut to one byte, which suits the plain texts compared here.
    for (char16_t c : text) out += c < 32 ? static_cast<char>('0' + c) : static_cast<char>(c);
    return out;
}

// The counts come in the order of the kind's index: bulleted, numbered, outline.
std::vector<std::size_t> KindCounts() {
    std::vector<std::size_t> counts;
    for (Integer k = 0; k < TListGallery::KindCount; ++k) counts.push_back(GetListGallery().EntriesOfKind(k).size());
    return counts;
}

TEST(ListGallery, TheBuiltInGalleryHoldsTwentyListsOfThreeKinds) {
    TGalleryScope scope;
    LoadListGallery(true);
    ASSERT_TRUE(GetListGallery().IsLoaded());
    EXPECT_EQ(KindCounts(), (std::vector<std::size_t>{8, 7, 5}));
    const TListGallery& g = GetListGallery();

    const TAutoList& bullet = *g.EntriesOfKind(0)[0];
    EXPECT_TRUE(bullet.SingleLevel);
    EXPECT_TRUE(bullet.IsLevelBullet(0));
    // A negative first indent makes a hanging one: the bullet stands at 720 - 360 = 360 twips and
    // the text at 720.
    EXPECT_EQ(bullet.Levels[0].ParFormat[psFirstIndent], -360);
    EXPECT_EQ(bullet.Levels[0].ParFormat[psLeftIndent], 720);

    struct TCase {
        const char* Name;
        // All three count from 0, and Entry counts within its kind, not within the whole gallery.
        // The "fourth level" of "1.1." is thus Level 3, whose text "0.1.2.3." quotes levels 0 to
        // 3.
        Integer Kind, Entry, Level;
        std::string Text;  // placeholders as digits
        Integer NumberFormat, Alignment, FirstIndent, LeftIndent;
    } cases[] = {
        {"\"1.\"", 1, 0, 0, "0.", lnfDecimal, 0, -360, 720},
        {"\"a)\"", 1, 4, 0, "0)", 4, 0, -360, 720},
        {"upper Roman, right-aligned", 1, 2, 0, "0.", 1, 2, -360, 720},
        {"\"1)\" outline, third level", 2, 0, 2, "2)", 2, 0, -360, 1080},
        {"\"1.1.\" outline, fourth level", 2, 1, 3, "0.1.2.3.", lnfDecimal, 0, -648, 1728},
        {"\"Article\" outline, first level", 2, 3, 0, "Article 0.", 1, 0, 0, 0},
        {"\"Section\" outline, second level", 2, 3, 1, "Section 0.1", 22, 0, 0, 0},
        {"\"I.\" outline, last level", 2, 4, 8, "(8)", 2, 0, 0, 5760},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TListLevel& level = g.EntriesOfKind(c.Kind)[static_cast<std::size_t>(c.Entry)]->Levels[c.Level];
        EXPECT_EQ(Narrow(level.LevelText), c.Text);
        EXPECT_EQ(level.NumberFormat, c.NumberFormat);
        EXPECT_EQ(level.Alignment, c.Alignment);
        EXPECT_EQ(level.ParFormat[psFirstIndent], c.FirstIndent);
        EXPECT_EQ(level.ParFormat[psLeftIndent], c.LeftIndent);
    }
    // The second level quotes the first through placeholder 0, while the first has a number format
    // of its own. Legal numbering makes the quoted number appear in Arabic digits.
    EXPECT_TRUE(g.EntriesOfKind(2)[3]->Levels[1].LegalNumbering);
    // An outline list whose levels are all bullets still counts as an outline, so bullets alone do
    // not make an entry one of the bulleted kind.
    EXPECT_TRUE(g.EntriesOfKind(2)[2]->IsAllBullets());
    // FindIdentical answers with an index into the whole gallery: the 8 bulleted entries come
    // first, so the numbered entry 1 is at 8 + 1 = 9.
    EXPECT_EQ(g.FindIdentical(*g.EntriesOfKind(1)[1]), 9);
}

// One list of each kind in a gallery of its own; without the outline
// list, a gallery that lacks a kind.
const char* const OwnGallery =
    "{\\rtf1{\\*\\listtable"
    "{\\list\\listsimple{\\listlevel\\levelnfc23{\\leveltext \\'01-;}{\\levelnumbers ;}\\fi-200\\li400}\\listid1}"
    "{\\list\\listsimple{\\listlevel\\levelnfc4{\\leveltext \\'02\\'00>;}{\\levelnumbers \\'01;}\\fi-200\\li400}"
    "\\listid2}"
    "%s}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}"
    "{\\listoverride\\listid3\\ls3}}\\par}";

// OwnGallery serves as the format string, with the outline list put in at its %s; a literal
// percent sign added to it would have to be doubled. The override for list 3 stays in the text
// even when that list is left out.
AnsiString Gallery(bool withOutline) {
    std::string outline;
    if (withOutline) {
        outline = "{\\list";
        // Nine levels make this an outline, where the other two lists are marked as simple. In the
        // level text, \'02 is the length and \'0n the placeholder of level n, so level 3 reads as
        // placeholder 3 and a dot, indented by 1080. The index must stay a single digit, because
        // the escape takes exactly two hex digits.
        for (int n = 0; n < 9; ++n) outline += "{\\listlevel\\levelnfc0{\\leveltext \\'02\\'0" + std::to_string(n) +
                                               ".;}{\\levelnumbers \\'01;}\\li" + std::to_string(360 * n) + "}";
        outline += "\\listid3}";
    }
    // With the outline the text comes to about 1000 characters. snprintf would cut a longer one
    // without failing, so the buffer has to grow with the template.
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, OwnGallery, outline.c_str());
    return buffer;
}

TEST(ListGallery, TheSettingsGalleryIsUsedWhenItHasEveryKind) {
    struct TCase {
        const char* Name;
        AnsiString Stored;
        std::vector<std::size_t> Counts;
    } cases[] = {
        {"a gallery of its own", Gallery(true), {1, 1, 1}},
        {"without an outline list the built-in gallery", Gallery(false), {8, 7, 5}},
        {"unreadable text the built-in gallery", "not rtf", {8, 7, 5}},
        {"nothing stored the built-in gallery", "", {8, 7, 5}},
    };
    // A stored gallery lacking a kind is dropped as a whole, not filled up: without the outline
    // list the counts are 8, 7, 5 and not 1, 1, 5.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The scope belongs inside the loop: it frees the gallery between cases, and without that
        // the next load would keep the one read for the case before.
        TGalleryScope scope;
        TGalleryScope::Store(c.Stored);
        LoadListGallery();
        EXPECT_EQ(KindCounts(), c.Counts);
    }
}

TEST(ListGallery, DefaultsPastTheirKindStartAgainAtTheFirstEntry) {
    TGalleryScope scope;
    // Three cases of the range check: 3 is valid among 8 bulleted entries, 7 is one past the last
    // of the 7 numbered ones, and -1 lies below the range. Both bad values become 0; the 7 is not
    // clamped to 6.
    Options.Internal.DefBulList = 3;
    Options.Internal.DefNumList = 7;
    Options.Internal.DefOutlList = -1;
    LoadListGallery(true);
    EXPECT_EQ(Options.Internal.DefBulList, 3);
    EXPECT_EQ(Options.Internal.DefNumList, 0);
    EXPECT_EQ(Options.Internal.DefOutlList, 0);
    EXPECT_EQ(GetListGallery().DefaultEntry(0), GetListGallery().EntriesOfKind(0)[3]);
    // Loading again keeps the gallery read first.
    TDoc* first = GetListGallery().Document();
    LoadListGallery();
    // The same document pointer shows that nothing was read anew. This is why a test has to call
    // Free before it can load a stored text.
    EXPECT_EQ(GetListGallery().Document(), first);
}

TEST(ListGallery, EditsKeepEachKindsDefaultOnTheSameEntry) {
    struct TCase {
        const char* What;
        // Returns true when the edit went as the case expects; cases where the gallery must refuse
        // negate the result of Delete or Move.
        std::function<bool(TListGallery&)> Act;
        Integer DefaultIndex;  // of the numbered kind afterwards
        bool DefaultSame;      // still the entry that was the default
    };
    // The numbered default starts at the third entry.
    const TCase cases[] = {
        {"deleting an entry before the default moves its index down",
         [](TListGallery& g) { return g.Delete(*g.EntriesOfKind(1)[0]); }, 1, true},
        {"deleting an entry after it keeps its index",
         [](TListGallery& g) { return g.Delete(*g.EntriesOfKind(1)[5]); }, 2, true},
        {"the default itself is not deleted", [](TListGallery& g) { return !g.Delete(*g.EntriesOfKind(1)[2]); }, 2,
         true},
        {"moving the default keeps it the default", [](TListGallery& g) { return g.Move(*g.EntriesOfKind(1)[2], 1); },
         3, true},
        {"moving its neighbour past it shifts its index",
         [](TListGallery& g) { return g.Move(*g.EntriesOfKind(1)[1], 1); }, 1, true},
        {"the first entry of a kind does not move before it",
         [](TListGallery& g) { return !g.Move(*g.EntriesOfKind(1)[0], -1); }, 2, true},
        {"choosing another default", [](TListGallery& g) {
             g.SetDefault(*g.EntriesOfKind(1)[4]);
             return true;
         },
         4, false},
    };
    // With the default at 2, deleting entry 0 gives 1, moving the default down by one gives 3, and
    // moving entry 1 down swaps it with the default, which ends at 1.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TGalleryScope scope;
        // Set before loading, because loading checks the defaults against the number of entries.
        Options.Internal.DefNumList = 2;
        LoadListGallery(true);
        TListGallery& g = GetListGallery();
        const TAutoList* before = g.DefaultEntry(1);
        EXPECT_TRUE(c.Act(g));
        EXPECT_EQ(Options.Internal.DefNumList, c.DefaultIndex);
        // Compares addresses, so an edit must keep the default's own object and not replace it
        // with an equal copy.
        EXPECT_EQ(g.DefaultEntry(1) == before, c.DefaultSame);
    }
}

TEST(ListGallery, ANewEntryGoesAfterTheLastOfItsKind) {
    TGalleryScope scope;
    LoadListGallery(true);
    TListGallery& g = GetListGallery();
    TAutoList bullet;
    bullet.Assign(*g.EntriesOfKind(0)[0]);
    bullet.Levels[0].LevelText = u"*";
    const TAutoList* added = g.Add(bullet);
    EXPECT_EQ(g.EntriesOfKind(0).back(), added);
    EXPECT_EQ(g.Document()->Lists.IndexOf(added), 8) << "after the eight bulleted, before the first numbered";
    TAutoList outline;
    outline.Assign(*g.EntriesOfKind(2)[0]);
    outline.Levels[3].LevelText = u"-";
    added = g.Add(outline);
    // Outlines are the last kind, so the end of their kind is also the end of the document's
    // lists.
    EXPECT_EQ(g.Document()->Lists.IndexOf(added), g.Document()->Lists.Count() - 1);
    EXPECT_NE(Options.Internal.Flags & ifListGalleryEdited, 0) << "the gallery now differs from the built-in one";

    // The edited gallery is what the setting keeps, and is read back.
    const AnsiString text = g.SettingText();
    ASSERT_FALSE(text.empty());
    // In RTF a backslash directly before a carriage return is itself a paragraph mark, so such a
    // pair would change what is read back.
    EXPECT_EQ(text.find("\\\r"), AnsiString::npos);
    g.Free();
    TGalleryScope::Store(text);
    LoadListGallery();
    EXPECT_EQ(KindCounts(), (std::vector<std::size_t>{9, 7, 6}));
    EXPECT_EQ(Narrow(GetListGallery().EntriesOfKind(0).back()->Levels[0].LevelText), "*");

    // Restoring brings the built-in gallery back.
    GetListGallery().Restore();
    EXPECT_EQ(KindCounts(), (std::vector<std::size_t>{8, 7, 5}));
    EXPECT_EQ(Options.Internal.Flags & ifListGalleryEdited, 0);
}

// A square picture of the clip library's bullets folder, side pixels wide.
void PutBulletPicture(const AnsiString& folder, const char* name, int side) {
    const std::vector<std::uint32_t> pixels(std::size_t(side * side), 0x00C00000u);
    const HBITMAP bitmap = CreateBitmap(side, side, 1, 32, pixels.data());
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(DumpBitmapToPng(bitmap, folder + name));
    DeleteObject(bitmap);
}

// Each picture of "Images/Bullets" becomes an entry like the first bulleted
// one with the picture as its bullet, after the last bulleted entry: one
// 40 pixels wide (600 twips) widens the hanging indent to 630 twips (105 %),
// one of 10 pixels keeps it; a file that is no picture is left out. The
// pictures belong to the gallery and last through its setting.
TEST(ListGallery, TheClipLibrarysBulletPicturesJoinTheBuiltInGalleryAfterItsBullets) {
    TGalleryScope scope;
    // The clip library's folder lies outside Options.Internal, so the scope does not restore it
    // and the test does so itself.
    const AnsiString savedFolder = Options.ClipLib.Folder;
    Options.ClipLib.Folder = qrv::test::SandboxFile("Gallery Clips");
    const AnsiString bullets = TClipLibrary::RootPath() + "Images/Bullets/";
    CreateFolderPath(bullets);
    PutBulletPicture(bullets, "Dot.png", 40);
    PutBulletPicture(bullets, "Small.png", 10);
    ASSERT_TRUE(SaveStringToFile(bullets + "Broken.png", "not a picture"));
    // Comes after the files are written and before the gallery is loaded, so that the load meets
    // the new folder's pictures.
    MarkClipLibraryChanged();

    LoadListGallery(true);
    TListGallery& g = GetListGallery();
    EXPECT_EQ(KindCounts(), (std::vector<std::size_t>{10, 7, 5}));
    EXPECT_EQ(Options.Internal.Flags & ifListGalleryEdited, 0) << "still the built-in gallery";
    // The bullet's position stays at 360 twips while the text moves: 720 + (630 - 360) = 990, and
    // 990 - 630 = 360. For the small picture 105 % of 150 is under 360, so the indents stay as
    // they were.
    const struct {
        Integer Entry, Width, FirstIndent, LeftIndent;
    } expected[] = {{8, 600, -630, 990}, {9, 150, -360, 720}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.Entry);
        const TAutoList& entry = *g.Document()->Lists.Get(e.Entry);
        EXPECT_EQ(entry.GetListKind(), 0);
        const TListLevel& level = entry.Levels[0];
        ASSERT_NE(level.PictureBullet, nullptr);
        // The bullet's shape must belong to the gallery's own document, so that it lives as long
        // as the entry using it.
        EXPECT_EQ(level.PictureBullet->Doc, g.Document());
        EXPECT_EQ(level.PictureBullet->Props->Width, e.Width);
        EXPECT_EQ(level.ParFormat[psFirstIndent], e.FirstIndent);
        EXPECT_EQ(level.ParFormat[psLeftIndent], e.LeftIndent);
    }
    EXPECT_EQ(g.Document()->Lists.Get(10)->GetListKind(), 1) << "the numbered entries follow";

    const AnsiString text = g.SettingText();
    g.Free();
    TGalleryScope::Store(text);
    LoadListGallery();
    EXPECT_EQ(KindCounts(), (std::vector<std::size_t>{10, 7, 5}));
    ASSERT_GE(GetListGallery().EntriesOfKind(0).size(), 10u);
    EXPECT_NE(GetListGallery().EntriesOfKind(0)[8]->Levels[0].PictureBullet, nullptr) << "kept in the setting";

    Options.ClipLib.Folder = savedFolder;
    MarkClipLibraryChanged();
}

// A bullet picture of a few colours is kept as a palette image, one of
// more than 256 colours as colour; both pixel for pixel at 15 twips.
TEST(ListGallery, BulletPicturesOfFewColoursAreKeptWithAPalette) {
    TGalleryScope scope;
    const AnsiString savedFolder = Options.ClipLib.Folder;
    Options.ClipLib.Folder = qrv::test::SandboxFile("Palette Clips");
    const AnsiString bullets = TClipLibrary::RootPath() + "Images/Bullets/";
    CreateFolderPath(bullets);
    // Pixels are gathered row by row from the top, the order CreateBitmap reads them in.
    const auto put = [&](const char* name, int side, const std::function<std::uint32_t(int, int)>& pixel) {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) pixels.push_back(pixel(x, y));
        const HBITMAP bitmap = CreateBitmap(side, side, 1, 32, pixels.data());
        ASSERT_TRUE(DumpBitmapToPng(bitmap, bullets + name));
        DeleteObject(bitmap);
    };
    put("Two.png", 12, [](int x, int) { return x < 6 ? 0x00C00000u : 0x000000C0u; });
    // Both coordinates run from 0 to 19, so the products reach at most 228 and fit their bytes.
    // That gives 20 * 20 = 400 different colours, more than a palette of 256 can hold.
    put("Many.png", 20, [](int x, int y) { return std::uint32_t(x * 12) << 16 | std::uint32_t(y * 12) << 8 | 40u; });
    MarkClipLibraryChanged();

    LoadListGallery(true);
    const TListGallery& g = GetListGallery();
    // The PNG colour type: 3 palette, 2 colour.
    const struct {
        // The width also identifies the picture in the search below, so the test pictures need
        // different sides: 180 and 300 twips.
        Integer Width;
        Byte ColourType;
    } expected[] = {{12 * 15, 3}, {20 * 15, 2}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.Width);
        const TShape* found = nullptr;
        for (const TAutoList* entry : g.EntriesOfKind(0))
            if (entry->Levels[0].PictureBullet && entry->Levels[0].PictureBullet->Props->Width == e.Width)
                found = entry->Levels[0].PictureBullet;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Props->Height, e.Width);
        EXPECT_EQ(found->Graphic->Kind, dgPng);
        const std::vector<Byte> bytes = found->Graphic->ReadSourceBytes();
        ASSERT_GT(bytes.size(), 26u);
        // A PNG starts with 8 signature bytes, then 4 for the chunk length, 4 for its name, 4 each
        // for width and height, and 1 for the bit depth, which puts the colour type at offset 25.
        EXPECT_EQ(bytes[25], e.ColourType);
    }

    Options.ClipLib.Folder = savedFolder;
    MarkClipLibraryChanged();
}

}  // namespace
