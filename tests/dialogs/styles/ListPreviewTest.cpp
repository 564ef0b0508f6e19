// The list preview: golden pictures of the built-in gallery's first
// bulleted, numbered and outline lists at two sizes, and how a fitted
// preview picks the levels it shows.

#include <gtest/gtest.h>

#include <string>

#include "dialogs/ListGallery.h"
#include "dialogs/styles/BulPicSize.h"
#include "dialogs/styles/ListPreview.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "foundation/fonts/FontManager.h"
#include "platform/text/CharSets.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/Sandbox.h"
#include "tests/common/GoldenPicture.h"

namespace {

// Three lists at two sizes give six pictures, stored under names such as "bullet-120x90.png" and
// "outline-220x300.png". The shared gallery and the global font manager are both set up here and
// cleared again, so that later tests do not start from them.
TEST(ListPreview, TheGallerysFirstListOfEachKindDrawsAsItsGoldenPicture) {
    // The gallery's label fonts (a bullet in "Symbol") are entries of the
    // font table.
    TFontManager fonts{ANSI_CHARSET};
    // FontManager points at a local object, so it has to be reset before that object dies.
    // fontScope is declared after fonts and is therefore destroyed first, also when a failed
    // ASSERT returns early.
    struct TFontScope {
        explicit TFontScope(TFontManager& fonts) { FontManager = &fonts; }
        ~TFontScope() { FontManager = nullptr; }
    } fontScope(fonts);
    // The gallery is shared through GetListGallery(), so whatever was loaded before is dropped and
    // the pictures depend on this load alone.
    GetListGallery().Free();
    LoadListGallery(true);
    const TListGallery& gallery = GetListGallery();
    ASSERT_TRUE(gallery.IsLoaded());
    TDoc doc(true);
    struct TCase {
        const char* Name;
        Integer Kind;
        Integer Highlighted;
    };
    // Highlighted counts levels from zero, so the outline case draws with its second level
    // highlighted while the other two highlight none.
    const TCase cases[] = {{"bullet", 0, NoHighlightedLevel}, {"numbered", 1, NoHighlightedLevel}, {"outline", 2, 1}};
    const SIZE sizes[] = {{120, 90}, {220, 300}};
    for (const TCase& c : cases) {
        // Calling front() on an empty vector is undefined, so an empty kind has to end the test
        // here.
        ASSERT_FALSE(gallery.EntriesOfKind(c.Kind).empty()) << c.Name;
        const TAutoList* list = gallery.EntriesOfKind(c.Kind).front();
        for (const SIZE& size : sizes) {
            TBitmap picture;
            picture.SetSize(size.cx, size.cy);
            TGenerateListPreviewOptions options;
            options.StyleNames.push_back({"List Paragraph", 0});
            RenderListPreview(list, c.Highlighted, doc, RGB(255, 255, 255), nullptr, &options, lpDefaultMark,
                              AllFittingLevels, {0, 0, size.cx, size.cy}, picture.Canvas().Handle());
            const std::string name =
                std::string(c.Name) + "-" + std::to_string(size.cx) + "x" + std::to_string(size.cy) + ".png";
            qrv::test::ExpectGoldenPicture(picture, "tests/dialogs/styles/golden/" + name);
        }
    }
    GetListGallery().Free();
}

TEST(ListPreview, AFittedPreviewShowsTheLevelsThatFitAroundTheHighlightedOne) {
    struct TCase {
        const char* What;
        Integer Levels, Height, LineHeight, Highlighted;
        TListPreviewFit Expected;
    };
    // With three levels shown and level 4 highlighted, the first is 4 - 1 = 3, giving 3, 4 and 5.
    // For level 8 the same centring would run past the last level, so the start falls back to 9 -
    // 3 = 6. In the cramped row 40 / 16 leaves room for two lines, and levels 5 and 6 are shown.
    // Count is not cut to the levels the list has: the single-level row still expects 3, though
    // its start ignores the highlighted 8.
    const TCase cases[] = {
        {"120 pixels of 16-pixel lines hold three levels", 9, 120, 16, NoHighlightedLevel, {0, 3, false}},
        {"the last level highlighted shows the last three", 9, 120, 16, 8, {6, 3, false}},
        {"a middle level stands in the middle", 9, 120, 16, 4, {3, 3, false}},
        {"a single-level list starts at its one level", 1, 120, 16, 8, {0, 3, false}},
        {"a cramped preview still shows two, from the highlighted level", 9, 40, 16, 5, {5, 2, true}},
        {"a tall preview shows at most nine", 9, 2000, 16, NoHighlightedLevel, {0, 9, false}},
    };
    for (const TCase& c : cases) {
        const TListPreviewFit fit = FitListPreview(c.Levels, c.Height, c.LineHeight, c.Highlighted);
        EXPECT_EQ(fit.First, c.Expected.First) << c.What;
        EXPECT_EQ(fit.Count, c.Expected.Count) << c.What;
        EXPECT_EQ(fit.Cramped, c.Expected.Cramped) << c.What;
    }
}

// Both calls pass a null list, so the lpSeveralLists flag is the sole difference between them and
// must account for the differing pixels.
TEST(ListPreview, NoListAndSeveralListsSayWhichTheyAre) {
    TDoc doc(true);
    TBitmap none, several;
    for (TBitmap* b : {&none, &several}) b->SetSize(100, 40);
    RenderListPreview(nullptr, NoHighlightedLevel, doc, RGB(255, 255, 255), nullptr, nullptr, 0, AllFittingLevels,
                      {0, 0, 100, 40}, none.Canvas().Handle());
    RenderListPreview(nullptr, NoHighlightedLevel, doc, RGB(255, 255, 255), nullptr, nullptr, lpSeveralLists,
                      AllFittingLevels, {0, 0, 100, 40}, several.Canvas().Handle());
    // "(No list)" is wider than "(None)": the texts differ and both draw.
    EXPECT_GT(qrv::test::CountPictureDifferences(none, several), 0);
}

// A picture bullet draws as its picture, in the bullet box (glyph only)
// and in the whole preview.
TEST(ListPreview, APictureBulletDrawsItsPicture) {
    TDoc doc(true);
    TBitmap source;
    // One solid colour lets the checks below compare exact pixel values wherever they hit the
    // picture.
    source.SetSize(20, 20);
    source.Canvas().Brush.Color = RGB(0, 160, 0);
    source.Canvas().FillRect({0, 0, 20, 20});
    const AnsiString file = qrv::test::SandboxFile("green.png");
    ASSERT_TRUE(DumpBitmapToPng(source.Handle(), file));
    TShape* picture = doc.CreateShapeFromFile(file, pkDetect, cfSilent);
    ASSERT_NE(picture, nullptr);
    TAutoList list;
    list.SingleLevel = true;
    list.Levels[0].NumberFormat = lnfFirstBullet;
    // The level keeps an ordinary bullet text beside its picture, so finding green shows that the
    // picture is drawn for the label.
    list.Levels[0].LevelText = u"\xB7";
    list.Levels[0].PictureBullet = picture;
    TBitmap box, preview;
    box.SetSize(40, 24);
    preview.SetSize(170, 120);
    RenderListPreview(&list, 0, doc, RGB(255, 255, 255), nullptr, nullptr, lpGlyphOnly, AllFittingLevels,
                      {0, 0, 40, 24}, box.Canvas().Handle());
    // Pixel (20, 12) is the centre of the 40 by 24 box.
    EXPECT_EQ(box.Canvas().Pixel(20, 12), RGB(0, 160, 0)) << "the box's middle is the picture's";
    RenderListPreview(&list, NoHighlightedLevel, doc, RGB(255, 255, 255), nullptr, nullptr, 0, AllFittingLevels,
                      {0, 0, 170, 120}, preview.Canvas().Handle());
    // The search is limited to the left 40 columns, where the labels stand. It counts exact
    // matches, so pixels blended at the picture's edges by scaling would not count, and one full
    // green pixel is enough.
    int green = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 40; ++x) green += preview.Canvas().Pixel(x, y) == RGB(0, 160, 0);
    EXPECT_GT(green, 0) << "the labels are the picture";
}

TEST(BulPicSize, APictureOpensAtTheSizeWhoseFontReachesItsHeight) {
    // 30 pixels at 96 pixels per inch are 450 twips: 27 points, whose 85 %
    // (22.5 points) is 30 pixels high; 26 points reach 29.
    struct TCase {
        Integer Twips;
        Integer Points;
    };
    // The other rows test the ends of the range. 15 twips are one pixel and give 2 points, while
    // 10000000 twips are 500000 points, which would need a font of about 588000 points and stop at
    // 2000.
    for (const TCase& c : {TCase{450, 27}, TCase{15, 2}, TCase{10000000, 2000}})
        EXPECT_EQ(NaturalBulletPointSize(c.Twips), c.Points) << c.Twips;
}

}  // namespace
