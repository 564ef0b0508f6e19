/*
 * Exercises pictures and picture-less shapes through real decoding and painting into 24-bit
 * bitmaps whose pixels are then read back. The fixture builds a shape, hands its graphic a kind
 * and some bytes, and the test then loads, paints or queries that graphic. Loading adds to a
 * memory total shared by the pictures, and unloading or destruction takes it off again, so the
 * tests compare against a total read beforehand. The budget is shared in the same way, and
 * painting or counting colours beyond it makes pictures unload. Sizes on shapes are in twips, 15
 * to a pixel, while paint rectangles are in pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PictureTestSupport.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "pictures/PNG.h"
#include "platform/gui/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/sys/Files.h"

namespace {

using namespace qrv::test;

// Pictures made from bytes; the memory budget goes back to its default
// after each test.
class DocGraphicTest : public ::testing::Test {
protected:
    // Runs while the shapes still exist. Some tests leave a budget of 1 byte, which would make
    // pictures in later tests unload right after painting.
    ~DocGraphicTest() override { SetPictureMemoryBudget(0); }

    // The fixture owns the shape. The returned pointer stays valid when the vector grows, because
    // the vector moves the owning pointers and not the shapes themselves.
    TShape* NewShape() {
        shapes.push_back(std::make_unique<TShape>(&doc));
        return shapes.back().get();
    }
    // A shape whose picture holds the bytes as kind.
    TDocGraphic& Picture(Byte kind, const std::vector<Byte>& bytes) {
        // The kind is set by hand, since it decides which decoder gets the bytes. An empty file
        // name makes the pointer and length the source. Nothing is decoded here: the picture stays
        // unloaded, and out of the memory total, until it is loaded or painted.
        TShape* shape = NewShape();
        shape->Graphic->Kind = kind;
        shape->Graphic->SetSource("", bytes.data(), Integer(bytes.size()));
        return *shape->Graphic;
    }

    TDoc doc{true};
    // Declared after doc so that it is destroyed first: the shapes were made with a pointer to the
    // document.
    std::vector<std::unique_ptr<TShape>> shapes;
};

// Pixel functions take x and y and return red in the high byte, as PixelAt does. Colour properties
// of shapes have it the other way round, with red in the low byte.
unsigned White(int, int) { return 0xFFFFFFu; }

TEST_F(DocGraphicTest, NewPictureHasNoKindAndIsUnloaded) {
    // A graphic can live without a shape, so these defaults must not depend on one.
    TDocGraphic g(nullptr);
    EXPECT_EQ(g.Kind, dgNone);
    EXPECT_TRUE(g.Unloaded);
    EXPECT_EQ(g.MapMode, 8);
}

TEST_F(DocGraphicTest, LoadPngFromMemoryDecodesOrPassesTheFailureOn) {
    const std::vector<Byte> bytes = PngBytes(5, 3, [](int x, int) { return x == 0 ? 0xFF0000u : 0x0000FFu; });
    std::unique_ptr<TPNGImage> png = LoadPngFromMemory(bytes.data(), Integer(bytes.size()));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width(), 5);
    EXPECT_EQ(png->Height(), 3);
    // A PNG opens with an 8-byte signature and a 25-byte header chunk, 33 bytes together, so a cut
    // at 30 falls inside the header chunk's checksum.
    std::vector<Byte> damaged(bytes.begin(), bytes.begin() + 30);
    EXPECT_ANY_THROW(LoadPngFromMemory(damaged.data(), Integer(damaged.size())));
    EXPECT_THROW(LoadPngFromMemory(nullptr, 0), Exception);
}

TEST_F(DocGraphicTest, LoadingCountsMemoryAndUnloadingDiscountsIt) {
    const Int64 before = GetPictureMemoryTotal();
    TDocGraphic& png = Picture(dgPng, PngBytes(10, 4, White));
    TDocGraphic& jpeg = Picture(dgJpeg, JpegBytes(8, 8, White));
    png.SetUnloaded(false);
    jpeg.SetUnloaded(false);
    ASSERT_FALSE(png.Unloaded);
    ASSERT_FALSE(jpeg.Unloaded);
    EXPECT_TRUE(png.Png);
    EXPECT_TRUE(jpeg.Jpeg);
    // Three bytes a pixel without row padding: 10 * 4 * 3 is 120, where bitmap rows padded to 4
    // bytes would give 32 * 4 = 128.
    EXPECT_EQ(png.MemorySize, 10 * 4 * 3);
    EXPECT_EQ(jpeg.MemorySize, 8 * 8 * 3);
    EXPECT_EQ(GetPictureMemoryTotal(), before + 120 + 192);
    png.SetUnloaded(false);  // already loaded: counted once
    EXPECT_EQ(GetPictureMemoryTotal(), before + 120 + 192);
    // Unloading frees the decoded image and takes its 120 bytes off, leaving the 192 of the JPEG.
    png.SetUnloaded(true);
    EXPECT_FALSE(png.Png);
    EXPECT_EQ(GetPictureMemoryTotal(), before + 192);
    shapes.clear();  // destroying a loaded picture discounts it too
    EXPECT_EQ(GetPictureMemoryTotal(), before);
}

TEST_F(DocGraphicTest, UndecodableBytesLeaveThePictureUnloaded) {
    const std::vector<Byte> png = PngBytes(4, 4, White);
    // The kind picks the decoder, whatever the bytes hold: an intact PNG fails when marked as
    // JPEG, metafile or no kind. The other rows are a PNG cut inside its header chunk and an empty
    // source.
    const struct {
        Byte kind;
        std::vector<Byte> bytes;
    } cases[] = {
        {dgPng, std::vector<Byte>(png.begin(), png.begin() + 20)},
        {dgJpeg, png},
        {dgMetafile, png},
        {dgNone, png},
        {dgPng, {}},
    };
    for (const auto& c : cases) {
        // Read anew in each round, because pictures from earlier rounds stay alive in the fixture.
        const Int64 before = GetPictureMemoryTotal();
        TDocGraphic& g = Picture(c.kind, c.bytes);
        // Unlike LoadPngFromMemory, which throws, a failed load here is reported by the picture
        // staying unloaded, GetBitmap returning null and the memory total not changing.
        g.SetUnloaded(false);
        EXPECT_TRUE(g.Unloaded) << int(c.kind);
        EXPECT_FALSE(g.GetBitmap()) << int(c.kind);
        EXPECT_EQ(GetPictureMemoryTotal(), before);
    }
}

TEST_F(DocGraphicTest, SourceFileIsAPrivateCopyRemovedWithThePicture) {
    const std::vector<Byte> bytes = PngBytes(2, 2, White);
    const std::string source = WriteSandboxFile("source.png", bytes);
    // Kept outside the block so that the file can be looked for once the picture is gone.
    AnsiString copy;
    {
        TDocGraphic g(nullptr);
        g.Kind = dgPng;
        // With a file name given, the null pointer and zero length are not the source; the picture
        // copies the file and works from the copy from then on.
        g.SetSource(source, nullptr, 0);
        copy = g.FileName;
        EXPECT_NE(copy, source);
        EXPECT_EQ(ReadFileBytes(copy), bytes);
        EXPECT_EQ(g.ReadSourceBytes(), bytes);
        g.SetUnloaded(false);
        EXPECT_FALSE(g.Unloaded);
    }
    EXPECT_FALSE(FileExists(copy));
    // The original outlives the picture, which removes just its own copy.
    EXPECT_TRUE(FileExists(source));

    // Taking the file over: the picture deletes it.
    DocGraphicTakesSourceFile = true;
    {
        TDocGraphic g(nullptr);
        g.SetSource(source, nullptr, 0);
        // Switched off before the picture dies, yet the file is still deleted at the end of the
        // block. The flag therefore matters when SetSource runs, and the picture remembers that it
        // owns the file.
        DocGraphicTakesSourceFile = false;
        EXPECT_EQ(g.FileName, source);
    }
    DocGraphicTakesSourceFile = false;
    EXPECT_FALSE(FileExists(source));
}

TEST_F(DocGraphicTest, OverBudgetUnloadsTheLeastPaintedOtherPicturesFirst) {
    std::vector<TDocGraphic*> g;
    for (int i = 0; i < 3; ++i) g.push_back(&Picture(dgPng, PngBytes(10, 10, White)));  // 300 bytes each
    // The three pictures are not loaded yet, so the budgets below count from a total without them.
    const Int64 base = GetPictureMemoryTotal();
    // Room for two pictures (600 bytes) but not for three (900).
    SetPictureMemoryBudget(base + 650);
    g[0]->PaintCount = 5;
    g[1]->PaintCount = 1;
    g[2]->PaintCount = 3;
    // Loading by itself does not enforce the budget: all three end up loaded, 250 bytes over. Room
    // is made by UnloadLeastUsedPicture.
    for (TDocGraphic* p : g) p->SetUnloaded(false);
    ASSERT_TRUE(IsPictureMemoryOverBudget());
    // g[2] asks: g[1] is the least painted of the others.
    EXPECT_TRUE(UnloadLeastUsedPicture(g[2]));
    // With g[1] gone, 600 bytes are left, which fits into 650.
    EXPECT_FALSE(g[0]->Unloaded);
    EXPECT_TRUE(g[1]->Unloaded);
    EXPECT_FALSE(g[2]->Unloaded);

    // Only the asking picture left: the answer is False.
    SetPictureMemoryBudget(base + 100);
    // Leaves g[2] alone with 300 bytes against a budget of 100. It is still over, but the call
    // spares the picture that asks, so a caller has to handle False by itself.
    g[0]->SetUnloaded(true);
    EXPECT_FALSE(UnloadLeastUsedPicture(g[2]));
    EXPECT_FALSE(g[2]->Unloaded);
}

TEST_F(DocGraphicTest, PaintingOverBudgetUnloadsOthersThenItself) {
    TDocGraphic& a = Picture(dgPng, PngBytes(10, 10, White));
    TDocGraphic& b = Picture(dgPng, PngBytes(10, 10, White));
    // Neither picture is loaded yet, so 400 bytes hold one of them (300) but not both (600).
    SetPictureMemoryBudget(GetPictureMemoryTotal() + 400);
    TBitmap target;
    target.SetPixelFormat(TPixelFormat::pf24bit);
    target.SetSize(20, 20);
    TPictureRequest request;
    request.DC = target.Canvas().Handle();
    request.Rect = RECT{0, 0, 10, 10};
    // Painting loads the picture on demand; no test step has called SetUnloaded.
    a.Paint(request);
    EXPECT_EQ(a.PaintCount, 1);
    EXPECT_FALSE(a.Unloaded);
    b.Paint(request);  // a goes to make room
    EXPECT_TRUE(a.Unloaded);
    EXPECT_FALSE(b.Unloaded);
    // Now b alone is over the budget. The paint still counts, and b then gives up its own image,
    // to be loaded again by the next paint.
    SetPictureMemoryBudget(1);
    b.Paint(request);  // nothing else to unload
    EXPECT_EQ(b.PaintCount, 2);
    EXPECT_TRUE(b.Unloaded);
}

TEST_F(DocGraphicTest, PaintDrawsTheRasterPicture) {
    TDocGraphic& g = Picture(dgPng, PngBytes(4, 4, [](int x, int) { return x < 2 ? 0xFF0000u : 0x00FF00u; }));
    TBitmap target;
    target.SetPixelFormat(TPixelFormat::pf24bit);
    target.SetSize(16, 8);
    TPictureRequest request;
    request.DC = target.Canvas().Handle();
    // Each source pixel covers 2 by 2 target pixels, so red fills columns 0 to 3 and green 4 to 7.
    // Column 12 lies outside the rectangle and keeps the black of the new bitmap.
    request.Rect = RECT{0, 0, 8, 8};  // stretched twice
    g.Paint(request);
    EXPECT_EQ(PixelAt(target, 1, 4), 0xFF0000u);
    EXPECT_EQ(PixelAt(target, 6, 4), 0x00FF00u);
    EXPECT_EQ(PixelAt(target, 12, 4), 0x000000u);
}

// A flipped picture is drawn mirrored, on screen and in print.
TEST_F(DocGraphicTest, FlippedPicturesAreDrawnMirrored) {
    // Red on the left, green on the right; the top row blue.
    TDocGraphic& g = Picture(dgPng, PngBytes(4, 4, [](int x, int y) { return y == 0 ? 0x0000FFu : x < 2 ? 0xFF0000u : 0x00FF00u; }));
    constexpr unsigned red = 0xFF0000u, green = 0x00FF00u, blue = 0x0000FFu;
    // At double size the blue row covers target rows 0 and 1, or 6 and 7 when flipped top to
    // bottom. With both flips the old bottom right pixel, green, lands at the top left and the
    // blue row ends up at the bottom.
    const struct {
        bool H, V;
        unsigned Left, Right, TopLeft, BottomLeft;  // at (1,4), (6,4), (1,0) and (1,7)
    } cases[] = {
        {false, false, red, green, blue, red},
        {true, false, green, red, blue, green},
        {false, true, red, green, red, blue},
        {true, true, green, red, green, blue},
    };
    for (const auto& c : cases) {
        // Painting for print must mirror just as painting on screen does, so every case runs with
        // and without the flag.
        for (const Byte flags : {Byte(0), Byte(prPrinting)}) {
            SCOPED_TRACE(::testing::Message() << "flipH " << c.H << " flipV " << c.V << " printing " << (flags != 0));
            // The flips belong to the shape's properties and are read at each paint: the same
            // picture serves all the rounds without being loaded anew.
            g.Shape->Props->FlipH = c.H;
            g.Shape->Props->FlipV = c.V;
            TBitmap target;
            target.SetPixelFormat(TPixelFormat::pf24bit);
            target.SetSize(8, 8);
            TPictureRequest request;
            request.DC = target.Canvas().Handle();
            request.Rect = RECT{0, 0, 8, 8};
            request.Flags = flags;
            g.Paint(request);
            EXPECT_EQ(PixelAt(target, 1, 4), c.Left);
            EXPECT_EQ(PixelAt(target, 6, 4), c.Right);
            EXPECT_EQ(PixelAt(target, 1, 0), c.TopLeft);
            EXPECT_EQ(PixelAt(target, 1, 7), c.BottomLeft);
        }
    }
}

TEST_F(DocGraphicTest, ScaledCacheOnlyForRepeatedScaledOrDimmedPaints) {
    TDocGraphic& g = Picture(dgPng, PngBytes(128, 128, White));
    // 128 pixels at 15 twips each, which makes 128 by 128 the natural size and any other rectangle
    // a scaled one.
    g.Shape->Props->Width = 128 * 15;
    g.Shape->Props->Height = 128 * 15;
    TBitmap target;
    target.SetPixelFormat(TPixelFormat::pf24bit);
    target.SetSize(256, 256);
    TPictureRequest request;
    request.DC = target.Canvas().Handle();
    // At its natural size, however often: no cache.
    request.Rect = RECT{0, 0, 128, 128};
    // Twelve paints are more than the count that brings the cache for a scaled size, so it is the
    // natural size that keeps it away.
    for (int i = 0; i < 12; ++i) g.Paint(request);
    EXPECT_FALSE(g.ScaledCache);
    // Scaled: the cache comes after more than 8 paints in a row at one size.
    request.Rect = RECT{0, 0, 200, 200};
    for (int i = 0; i < 9; ++i) g.Paint(request);
    EXPECT_FALSE(g.ScaledCache);
    // The tenth paint at 200 by 200 builds the cache, after nine without it. The twelve earlier
    // paints at another size do not count towards it.
    g.Paint(request);
    ASSERT_TRUE(g.ScaledCache);
    EXPECT_EQ(g.ScaledCache->Width(), 200);
    EXPECT_FALSE(g.CacheDimmed);
    // Printing never uses it; dimmed at once, at any size.
    request.Rect = RECT{0, 0, 128, 128};
    request.Flags = prDimmed;
    // One dimmed paint is enough, even at the natural size. It replaces the plain 200 pixel cache
    // by a dimmed one of 128, so the cache has to be matched by both size and dimming.
    g.Paint(request);
    ASSERT_TRUE(g.ScaledCache);
    EXPECT_TRUE(g.CacheDimmed);
    EXPECT_EQ(g.ScaledCache->Width(), 128);
    // White stays brighter than black when dimmed, so a pixel of 0 would mean that nothing was
    // drawn.
    EXPECT_NE(PixelAt(target, 5, 5), 0u);
}

TEST_F(DocGraphicTest, HorizontalRuleIsABarOfItsFillColour) {
    TShape* shape = NewShape();
    shape->Props->SetProp(spHeightHR, 30);
    shape->Props->SetProp(spFillColor, 0x0000FF);  // red as a colour reference
    // The bar is the height less 100 twips, half of which lie above it: 160 - 100 = 60 twips, or 4
    // pixels.
    shape->Props->Height = 100 + 60;  // 4 pixels of bar
    TBitmap target;
    target.SetPixelFormat(TPixelFormat::pf24bit);
    target.SetSize(20, 20);
    TPictureRequest request;
    request.DC = target.Canvas().Handle();
    // The rectangle is 20 pixels high, but the bar keeps its own height and is not stretched to
    // fill it.
    request.Rect = RECT{0, 0, 20, 20};
    shape->Graphic->Paint(request);
    // 50 twips down (3 pixels), then 60 twips (4 pixels).
    EXPECT_EQ(PixelAt(target, 10, 2), 0u);
    // 50 / 15 rounds to 3 and 60 / 15 is 4, so the bar covers rows 3 to 6, with rows 2 and 7 still
    // black.
    EXPECT_EQ(PixelAt(target, 10, 3), 0xFF0000u);
    EXPECT_EQ(PixelAt(target, 10, 6), 0xFF0000u);
    EXPECT_EQ(PixelAt(target, 10, 7), 0u);
}

// Drawing shapes have no picture: their outline in the line colour, the
// inside in the fill colour unless unfilled; a line runs corner to corner,
// from the top left unless flipped one way (flipped both ways it runs as
// unflipped).
TEST_F(DocGraphicTest, DrawingShapesPaintTheirOutlineAndFill) {
    struct TCase {
        Integer Type;
        bool Filled;
        bool FlipH, FlipV;
        RECT Rect;
        // Edge must show the line colour. Inside is a point off the outline and shows
        // InsideColour, which is the fill or the untouched black.
        POINT Edge, Inside;
        unsigned InsideColour;
    };
    // The right edge of a rectangle is exclusive: with a right side of 20 the outline is found at
    // x = 19. A line may have a rectangle of no height and is then horizontal. Flipped one way, a
    // line in a 20 by 20 rectangle runs from the top right, where x + y = 20, so it passes (16, 4)
    // and misses (4, 4).
    const TCase cases[] = {
        {RectangleShapeType, true, false, false, RECT{0, 0, 20, 20}, POINT{0, 10}, POINT{10, 10}, 0x00FF00u},
        {RectangleShapeType, false, false, false, RECT{0, 0, 20, 20}, POINT{19, 10}, POINT{10, 10}, 0u},
        {EllipseShapeType, true, false, false, RECT{0, 0, 20, 20}, POINT{10, 0}, POINT{10, 10}, 0x00FF00u},
        {LineShapeType, true, false, false, RECT{0, 5, 20, 5}, POINT{10, 5}, POINT{10, 10}, 0u},
        {LineShapeType, true, false, false, RECT{0, 0, 20, 20}, POINT{4, 4}, POINT{16, 4}, 0u},
        {LineShapeType, true, true, false, RECT{0, 0, 20, 20}, POINT{16, 4}, POINT{4, 4}, 0u},
        {LineShapeType, true, false, true, RECT{0, 0, 20, 20}, POINT{16, 4}, POINT{4, 4}, 0u},
        {LineShapeType, true, true, true, RECT{0, 0, 20, 20}, POINT{4, 4}, POINT{16, 4}, 0u},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Type << (c.FlipH ? " flipped left to right" : "")
                                        << (c.FlipV ? " flipped top to bottom" : ""));
        TShape* shape = NewShape();
        TShapeProps& props = *shape->Props;
        props.SetProp(spShapeType, c.Type);
        props.FlipH = c.FlipH;
        props.FlipV = c.FlipV;
        // Set in each case, so that the result does not rest on the default. A line ignores the
        // fill even when this is 1.
        props.SetProp(spFilled, c.Filled ? 1 : 0);
        props.SetProp(spFillColor, 0x00FF00);  // green
        props.SetProp(spLineColor, 0xFF0000);  // blue as a colour reference
        ASSERT_TRUE(shape->IsDrawingShape());
        TBitmap target;
        target.SetPixelFormat(TPixelFormat::pf24bit);
        target.SetSize(24, 24);
        TPictureRequest request;
        request.DC = target.Canvas().Handle();
        request.Rect = c.Rect;
        shape->Graphic->Paint(request);
        // Blue in pixel order; the property above holds the same blue as 0xFF0000, with the bytes
        // the other way round.
        EXPECT_EQ(PixelAt(target, c.Edge.x, c.Edge.y), 0x0000FFu);
        EXPECT_EQ(PixelAt(target, c.Inside.x, c.Inside.y), c.InsideColour);
        // Outside each of the rectangles, so nothing may be painted there.
        EXPECT_EQ(PixelAt(target, 22, 22), 0u);
    }
    // A picture frame and a shape with a picture are no drawing shapes; a
    // text box is one (its rectangle painted under its text).
    TShape* frame = NewShape();
    EXPECT_FALSE(frame->IsDrawingShape());
    frame->Props->SetProp(spShapeType, TextBoxShapeType);
    EXPECT_TRUE(frame->IsDrawingShape());
    TDocGraphic& picture = Picture(dgPng, PngBytes(2, 2, White));
    // Having a picture outweighs the shape type: the same type without a picture is a drawing
    // shape in the cases above.
    picture.Shape->Props->SetProp(spShapeType, RectangleShapeType);
    EXPECT_FALSE(picture.Shape->IsDrawingShape());
}

TEST_F(DocGraphicTest, SelectionFrameInvertsHandlesAndEdges) {
    TShape* shape = NewShape();
    TBitmap target;
    target.SetPixelFormat(TPixelFormat::pf24bit);
    target.SetSize(40, 40);
    TPictureRequest request;
    request.DC = target.Canvas().Handle();
    request.Rect = RECT{0, 0, 40, 40};
    // The target starts black, so inverting turns whatever the frame touches white, and 0 shows
    // what it left alone.
    request.Flags = prSelected;
    shape->Graphic->Paint(request);  // no picture: only the frame
    EXPECT_EQ(PixelAt(target, 3, 3), 0xFFFFFFu);     // corner handle
    EXPECT_EQ(PixelAt(target, 20, 2), 0xFFFFFFu);    // top middle handle
    EXPECT_EQ(PixelAt(target, 12, 0), 0xFFFFFFu);    // edge line
    EXPECT_EQ(PixelAt(target, 12, 5), 0u);           // inside, between handles
    EXPECT_EQ(PixelAt(target, 20, 20), 0u);
}

TEST_F(DocGraphicTest, ColorCountIsCountedOnceAndUnloadsOverBudget) {
    TDocGraphic& g = Picture(dgPng, PngBytes(8, 8, [](int x, int y) { return Quadrants(x, y, 8, 8); }));
    EXPECT_EQ(g.GetColorCount(), 4);
    EXPECT_FALSE(g.Unloaded);
    // Overwrites the stored count with a wrong one. Getting 17 back shows that the second call
    // returns the stored value and does not count the pixels again.
    g.ColorCount = 17;
    EXPECT_EQ(g.GetColorCount(), 17);
    // The values x * 40 + y run from 0 to 1599 without repeats, and times 97 they stay below 24
    // bits, so the picture has 1600 different colours.
    TDocGraphic& many = Picture(dgPng, PngBytes(40, 40, [](int x, int y) { return unsigned(x * 40 + y) * 97u; }));
    SetPictureMemoryBudget(1);
    // Counting has to load the picture, which takes 4800 bytes against a budget of 1, so it is
    // unloaded again once the count is known.
    EXPECT_GT(many.GetColorCount(), 256);
    EXPECT_TRUE(many.Unloaded);
}

TEST_F(DocGraphicTest, GetBitmapIsA24BitCopyThatLeavesThePictureLoaded) {
    TDocGraphic& g = Picture(dgPng, PngBytes(3, 2, [](int x, int) { return x == 1 ? 0x123456u : 0xFFFFFFu; }));
    // The caller owns the returned bitmap. The picture is loaded on demand for it and keeps its
    // own image.
    std::unique_ptr<TBitmap> bitmap = g.GetBitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(PixelAt(*bitmap, 1, 1), 0x123456u);
    EXPECT_FALSE(g.Unloaded);
}

// Polygon vertices as (x, y) pairs.
std::vector<std::pair<Integer, Integer>> Vertices(const TMemory& polygon) {
    std::vector<std::pair<Integer, Integer>> v;
    const auto* p = reinterpret_cast<const Integer*>(polygon.Data());
    // Size is in bytes, four to a coordinate: 24 bytes are 6 numbers and give 3 vertices. The test
    // of i + 1 leaves out a last number that has no partner.
    for (Integer i = 0; i + 1 < polygon.Size() / 4; i += 2) v.emplace_back(p[i], p[i + 1]);
    return v;
}

TEST_F(DocGraphicTest, WrapPolygonOfABlankPictureIsTheDefaultSquare) {
    TDocGraphic& g = Picture(dgPng, PngBytes(40, 30, White));
    TMemory polygon;
    g.TraceWrapPolygon(polygon);
    // Stops the test on a wrong length, so that the comparison below cannot read past the end of
    // the polygon.
    ASSERT_EQ(polygon.Size(), DefaultWrapPolygonSize);
    EXPECT_EQ(std::memcmp(polygon.Data(), DefaultWrapPolygon, DefaultWrapPolygonSize), 0);
}

TEST_F(DocGraphicTest, WrapPolygonHugsTheContent) {
    // A dark block in the middle half of a white picture.
    TDocGraphic& g = Picture(dgPng, PngBytes(80, 80, [](int x, int y) {
        return x >= 20 && x < 60 && y >= 20 && y < 60 ? 0x000000u : 0xFFFFFFu;
    }));
    TMemory polygon;
    g.TraceWrapPolygon(polygon);
    const auto v = Vertices(polygon);
    // Without this an empty polygon would pass, since the loop below would check nothing.
    ASSERT_GE(v.size(), 3u);
    for (const auto& [x, y] : v) {
        // Within the block, give or take the probe radius (2 cells of 2 pixels).
        EXPECT_GE(x, 21600 * 16 / 80) << x;
        EXPECT_LE(x, 21600 * 64 / 80) << x;
        EXPECT_GE(y, 21600 * 16 / 80) << y;
        EXPECT_LE(y, 21600 * 64 / 80) << y;
    }
}

TEST_F(DocGraphicTest, MetafileSizeFromItsHeader) {
    // Enhanced: frame 0,0 .. 2540,1270 hundredths of a millimetre.
    std::vector<Byte> emf(88, 0);
    // Stores a 32-bit value with its low byte first, as the metafile header has it.
    auto put = [&](std::size_t at, LongWord v) {
        for (int i = 0; i < 4; ++i) emf[at + i] = Byte(v >> (8 * i));
    };
    put(0, 1);
    put(32, 2540);
    put(36, 1270);
    put(40, 0x464D4520);
    // Placeable Windows metafile: box 0,0 .. 1000,500 at 1000 units per inch.
    std::vector<Byte> wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xE8, 0x03, 0xF4, 0x01, 0xE8, 0x03, 0, 0, 0, 0, 0, 0};
    Integer w = 0, h = 0;
    // Set to the opposite of what is expected, so the call has to write the answer itself.
    bool win = true;
    ASSERT_TRUE(GetMetafileSize(emf, w, h, win));
    // 2540 hundredths of a millimetre are one inch, 1440 twips, and 1270 are half of that.
    EXPECT_EQ(w, 1440);
    EXPECT_EQ(h, 720);
    EXPECT_FALSE(win);
    ASSERT_TRUE(GetMetafileSize(wmf, w, h, win));
    // 1000 units at 1000 to the inch are again 1440 twips; the header's own units per inch set the
    // scale.
    EXPECT_EQ(w, 1440);
    EXPECT_EQ(h, 720);
    EXPECT_TRUE(win);
    // Long enough for either header, but matching neither.
    EXPECT_FALSE(GetMetafileSize(std::vector<Byte>(100, 0), w, h, win));

    // Kept as bytes and counted by their size.
    TDocGraphic& g = Picture(dgMetafile, emf);
    g.SetUnloaded(false);
    EXPECT_FALSE(g.Unloaded);
    // The 88 bytes are a bare header without drawing records, and still load: the header is what
    // is checked, and the count is the byte length, not that of a rendered image.
    EXPECT_EQ(g.MemorySize, 88);
}

// A Windows metafile without the placeable header (as RTF, DOC and Write
// store them) is sized by the window extent its records set, in the units
// of its mapping mode, kept as bytes and drawn.
TEST_F(DocGraphicTest, AWindowsMetafileWithoutThePlaceableHeaderIsSizedKeptAndDrawn) {
    // A header of 9 words, a mapping mode record when mode > 0, a window
    // extent record when x > 0, the end record.
    const auto plain = [](int mode, int x, int y) {
        std::vector<Byte> b;
        auto words = [&](std::initializer_list<int> values) {
            // Words go in low byte first. A negative value keeps its lower 16 bits, so -48 is
            // stored as D0 FF.
            for (const int v : values) b.push_back(Byte(v)), b.push_back(Byte(v >> 8));
        };
        // The second word is the header's own length in words, 9.
        words({1, 9, 0x300, 0, 0, 0, 5, 0, 0});
        if (mode > 0) words({4, 0, 0x0103, mode});
        // A record starts with its length in words, held in two words, then its function number
        // and parameters. The vertical extent comes before the horizontal one.
        if (x > 0) words({5, 0, 0x020C, y, x});
        words({3, 0, 0});
        return b;
    };
    // Each mode scales the extent to twips: 96 pixels * 15, 2540 hundredths of a millimetre * 1440
    // / 2540 and 1000 thousandths of an inch * 1440 / 1000 all make 1440. The sign of an extent
    // gives a direction and does not count for the size.
    const struct {
        const char* Name;
        std::vector<Byte> Bytes;
        Integer Width, Height;  // twips; 0: not a metafile
    } cases[] = {
        {"no mapping mode: pixels", plain(0, 96, 48), 1440, 720},
        {"twips", plain(6, 1440, 720), 1440, 720},
        {"hundredths of a millimetre", plain(3, 2540, 1270), 1440, 720},
        {"thousandths of an inch", plain(5, 1000, 500), 1440, 720},
        {"scaled, a negative extent", plain(8, 96, -48), 1440, 720},
        {"no extent: one inch square", plain(8, 0, 0), 1440, 1440},
        {"a header of another length", [&] {
             // Byte 2 is the low byte of the header length, so the header now claims 8 words and
             // must be refused.
             std::vector<Byte> b = plain(0, 96, 48);
             b[2] = 8;
             return b;
         }(), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Integer w = 0, h = 0;
        bool win = false;
        ASSERT_EQ(GetMetafileSize(c.Bytes, w, h, win), c.Width > 0);
        if (c.Width == 0) continue;
        EXPECT_EQ(w, c.Width);
        EXPECT_EQ(h, c.Height);
        EXPECT_TRUE(win);
    }

    TDocGraphic& g = Picture(dgMetafile, RedHalfWinMetafile());
    // The kind is the same for both metafile forms, so this flag tells them apart. It is set
    // before the picture is loaded.
    g.IsWinMetafile = true;
    g.Shape->Props->Width = g.Shape->Props->Height = 1440;
    g.SetUnloaded(false);
    ASSERT_FALSE(g.Unloaded);
    EXPECT_EQ(g.MemorySize, Integer(RedHalfWinMetafile().size()));
    const std::unique_ptr<TBitmap> drawn = g.GetBitmap();
    ASSERT_NE(drawn, nullptr);
    // The slack allows for pixels along the border between the red half and the rest.
    EXPECT_NEAR(RedShare(*drawn), 0.5, 0.05);
    EXPECT_FALSE(g.BuildPngData().empty());
}

TEST_F(DocGraphicTest, RenderSizeIsTheNaturalSizeInPixelsCappedAt4000) {
    TShape* shape = NewShape();
    shape->Props->Width = 1440;
    // One pixel more than the cap, while 1440 twips give 96 pixels, far below it.
    shape->Props->Height = 4001 * 15;
    Integer w = 0, h = 0;
    shape->GetRenderSize(w, h);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 4000);
}

TEST_F(DocGraphicTest, FillColourPictureIsOnePixelOfTheColour) {
    TShape* shape = NewShape();
    shape->Props->SetProp(spFillColor, 0x00FF8040);  // blue 0xFF, green 0x80, red 0x40
    shape->MakeFillPixelPicture();
    // Taken before the second call, which gives the graphic another file.
    const AnsiString first = shape->Graphic->FileName;
    std::unique_ptr<TBitmap> bitmap = shape->Graphic->GetBitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), 1);
    // The colour reference 0xFF8040 with its red and blue bytes exchanged.
    EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0x4080FFu);
    // Colour 0 is black and counts as a colour that has been set.
    shape->Props->SetProp(spFillColor, 0);
    shape->MakeFillPixelPicture();
    EXPECT_FALSE(FileExists(first));  // the old file is replaced, not rewritten
    bitmap = shape->Graphic->GetBitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0u);
}

}  // namespace
