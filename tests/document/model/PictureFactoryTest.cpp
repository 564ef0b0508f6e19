/*
 * Checks how picture files become shapes and how later commands swap the pictures inside them.
 * Files encoded in memory are written to the sandbox and passed to CreateShapeFromFile, and the
 * tests then look at the stored kind, the size, the load state and the pixels. The command tests
 * follow graphics by raw pointer through redo and undo, because the same objects must come back
 * and not equal copies. Ownership matters throughout: the document's Shapes list owns a shape, the
 * shape owns its graphic, and an operation owns whichever graphic is currently swapped out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PictureTestSupport.h"
#include "UndoTestSupport.h"
#include "document/model/shapes/ChangeShapeGraphicOperation.h"
#include "document/model/CompoundFragment.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/shapes/FormatShapeOperation.h"
#include "document/model/undo/Operation.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "platform/sys/Files.h"

namespace {

using namespace qrv::test;

// Up to 32 x 32 every pixel gets its own colour, as 31 * 8 = 248 still fits a byte. That makes
// 1024 colours at full size, plenty for the colour reduction test.
unsigned Gradient(int x, int y) { return unsigned(x * 8) << 16 | unsigned(y * 8) << 8 | 0x40u; }

const Byte kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The size is tested first so that the comparison cannot read past a short vector.
bool StartsWithPng(const std::vector<Byte>& bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0;
}

TEST(PictureFactory, DetectionByBytesAndExtension) {
    const Byte png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0};
    const Byte gif[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    const Byte jfif[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
    const Byte exif[] = {0xFF, 0xD8, 0xFF, 0xE1, 0, 16, 'E', 'x', 'i', 'f'};
    // A bitmap's "BM" is not recognised from its bytes, so bitmaps depend on the extension or on
    // trying the kinds in turn.
    const Byte other[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DetectPictureType(png, 10), pkPng);
    EXPECT_EQ(DetectPictureType(gif, 10), pkGif);
    EXPECT_EQ(DetectPictureType(jfif, 10), pkJpeg);
    EXPECT_EQ(DetectPictureType(exif, 10), pkJpeg);
    EXPECT_EQ(DetectPictureType(other, 10), pkUnknown);
    // The first seven bytes match, but the length given is shorter than the eight-byte signature,
    // so the answer must be unknown.
    EXPECT_EQ(DetectPictureType(png, 7), pkUnknown);

    // Case is ignored in the extension, and a dot in a directory name does not count as one, as
    // "dir.png/file" shows.
    const struct {
        const char* name;
        Integer kind;
    } names[] = {{"a.BMP", pkBmp}, {"a.emf", pkEmf}, {"a.wmf", pkWmf}, {"a.JPeG", pkJpeg}, {"a.gif", pkGif},
                 {"a.png", pkPng}, {"a.tif", pkTiff}, {"a.pcd", pkPcd}, {"a.pcx", pkPcx}, {"a.tga", pkTarga},
                 {"a.txt", pkUnknown}, {"noext", pkUnknown}, {"dir.png/file", pkUnknown}};
    for (const auto& n : names) EXPECT_EQ(GetPictureTypeByExtension(n.name), n.kind) << n.name;
}

TEST(PictureFactory, FitShapeToSizeKeepsTheAspectAndNeverEnlarges) {
    TDoc doc(true);
    // The smaller of the two ratios wins, capped at 100. For 1000 x 500 in 2000 x 100 the width
    // allows 200 percent and the height 20, so the scale is 20. A natural width of zero gives no
    // ratio and leaves 100.
    const struct {
        Integer natW, natH, w, h, scale;
    } cases[] = {
        {1000, 500, 500, 500, 50}, {1000, 500, 2000, 100, 20}, {1000, 500, 5000, 5000, 100}, {0, 500, 10, 1000, 100},
    };
    for (const auto& c : cases) {
        TShape shape(&doc);
        shape.Props->Width = c.natW;
        shape.Props->Height = c.natH;
        FitShapeToSize(&doc, &shape, c.w, c.h);
        EXPECT_EQ(shape.Props->ScaleX, c.scale);
        EXPECT_EQ(shape.Props->ScaleY, c.scale);
    }
}

class CreateShapeTest : public ::testing::Test {
protected:
    TDoc doc{true};
};

TEST_F(CreateShapeTest, EachFormatBecomesOneOfTheThreeKinds) {
    const int w = 12, h = 6;
    // Quadrants puts pure red in the top left corner and white in the bottom right, the two pixels
    // read back below. A swapped channel order or a flipped picture would show there.
    auto color = [&](int x, int y) { return Quadrants(x, y, w, h); };
    // The stored field is the kind the graphic must end up with. keepsSourceBytes tells whether
    // the file's bytes are kept as they are or the picture is encoded again, as happens to GIF and
    // BMP, which become PNG.
    const struct {
        const char* name;
        std::vector<Byte> bytes;
        Integer kind;
        Byte stored;
        bool keepsSourceBytes;
    } cases[] = {
        {"p.png", PngBytes(w, h, color), pkDetect, dgPng, true},
        {"j.jpg", JpegBytes(w, h, color), pkDetect, dgJpeg, true},
        {"g.gif", GifBytes(w, h, color), pkDetect, dgPng, false},
        {"b.bmp", BmpBytes(w, h, color), pkDetect, dgPng, false},
        // Signature detection wins over the extension.
        {"png-named.jpg", PngBytes(w, h, color), pkDetect2, dgPng, true},
        // A wrong kind given: every other kind is tried.
        {"given.png", BmpBytes(w, h, color), pkPng, dgPng, false},
    };
    for (const auto& c : cases) {
        const std::string path = WriteSandboxFile(c.name, c.bytes);
        TShape* shape = doc.CreateShapeFromFile(path, c.kind, cfSilent);
        ASSERT_NE(shape, nullptr) << c.name;
        EXPECT_EQ(shape->Graphic->Kind, c.stored) << c.name;
        // Fifteen units per pixel, so 12 x 6 pixels measure 180 x 90.
        EXPECT_EQ(shape->Props->Width, w * 15) << c.name;
        EXPECT_EQ(shape->Props->Height, h * 15) << c.name;
        EXPECT_FALSE(shape->Graphic->Unloaded) << c.name;
        EXPECT_EQ(shape->Props->GetProp(spLockAspectRatio), 1) << c.name;
        // The graphic keeps its data under a file name of its own and does not point at the user's
        // file.
        EXPECT_NE(shape->Graphic->FileName, path) << c.name;
        const std::vector<Byte> stored = shape->Graphic->ReadSourceBytes();
        EXPECT_EQ(stored == c.bytes, c.keepsSourceBytes) << c.name;
        // Exact pixels are compared for PNG results alone, since JPEG is lossy and its colours may
        // drift.
        if (c.stored == dgPng) {
            EXPECT_TRUE(StartsWithPng(stored)) << c.name;
            std::unique_ptr<TBitmap> bitmap = shape->Graphic->GetBitmap();
            ASSERT_TRUE(bitmap);
            EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0xFF0000u) << c.name;
            EXPECT_EQ(PixelAt(*bitmap, w - 1, h - 1), 0xFFFFFFu) << c.name;
        }
        EXPECT_EQ(doc.Objects.FindAs<TShape>(shape->Handle()), shape);
    }
    EXPECT_EQ(doc.Shapes.Count(), 6);
    // Each new shape stacks above the others.
    EXPECT_LT(doc.Shapes[0]->Props->ZOrder, doc.Shapes[5]->Props->ZOrder);
}

TEST_F(CreateShapeTest, FailuresAddNothing) {
    std::vector<Byte> damaged = PngBytes(10, 10, Gradient);
    // Forty bytes keep the signature and the whole header chunk, which end at byte 33, but cut off
    // the image data. The type is detected and the failure comes later, in decoding.
    damaged.resize(40);
    const std::string bad = WriteSandboxFile("bad.png", damaged);
    const std::string empty = WriteSandboxFile("empty.gif", {});
    const std::string text = WriteSandboxFile("notes.txt", {'h', 'e', 'l', 'l', 'o'});
    // Four ways to fail: damaged data, an empty file, content of no known kind, and a path that
    // was never written.
    for (const std::string& path : {bad, empty, text, SandboxFile("missing.png")}) {
        EXPECT_EQ(doc.CreateShapeFromFile(path, pkDetect, cfSilent), nullptr) << path;
    }
    EXPECT_EQ(doc.Shapes.Count(), 0);
}

TEST_F(CreateShapeTest, LazyPngIsSizedFromItsHeaderOnly) {
    const std::string path = WriteSandboxFile("lazy.png", PngBytes(30, 20, Gradient));
    // Taken before the shape is made, so that an unchanged total shows no decoded pixels were
    // counted for the lazy picture.
    const Int64 before = GetPictureMemoryTotal();
    TShape* shape = doc.CreateShapeFromFile(path, pkDetect, cfSilent | cfLazy | cfNoAspectLock);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Graphic->Kind, dgPng);
    EXPECT_TRUE(shape->Graphic->Unloaded);
    EXPECT_EQ(shape->Props->Width, 450);
    EXPECT_EQ(shape->Props->Height, 300);
    // With cfNoAspectLock the property is absent, not merely set to zero.
    EXPECT_FALSE(shape->Props->HasProp(spLockAspectRatio));
    EXPECT_EQ(GetPictureMemoryTotal(), before);
    // Loading on demand must still work after a lazy creation.
    shape->Graphic->SetUnloaded(false);
    EXPECT_FALSE(shape->Graphic->Unloaded);

    // A lazy JPEG is measured and dropped again.
    const std::string jpeg = WriteSandboxFile("lazy.jpg", JpegBytes(8, 4, Gradient));
    shape = doc.CreateShapeFromFile(jpeg, pkDetect, cfSilent | cfLazy);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Graphic->Kind, dgJpeg);
    EXPECT_TRUE(shape->Graphic->Unloaded);
    EXPECT_EQ(shape->Props->Width, 120);
}

TEST_F(CreateShapeTest, PictureFilesGoWithTheirShapes) {
    const std::string path = WriteSandboxFile("gone.png", PngBytes(4, 4, Gradient));
    TShape* shape = doc.CreateShapeFromFile(path, pkPng, cfSilent);
    ASSERT_NE(shape, nullptr);
    // Taken by value now, because the shape and its graphic are gone by the time the name is
    // checked again.
    const AnsiString file = shape->Graphic->FileName;
    EXPECT_TRUE(FileExists(file));
    // The handle table lets go of the shape first, while the pointer is still valid. Deleting from
    // Shapes destroys the shape, and the picture file must go with it.
    doc.Objects.Remove(shape);
    doc.Shapes.Delete(doc.Shapes.IndexOf(shape));
    EXPECT_FALSE(FileExists(file));
}

// A document with a window (for the undo history) whose selected floating
// shapes are made from picture files.
class PictureCommandTest : public ::testing::Test {
protected:
    // Makes the shape, anchors it to the first paragraph and selects it, since the commands under
    // test work on SelectedShapes.
    TShape* AddPicture(const std::string& name, const std::vector<Byte>& bytes) {
        TShape* shape = doc.CreateShapeFromFile(WriteSandboxFile(name, bytes), pkDetect, cfSilent);
        shape->AnchorPar = doc.Par(0);
        doc.SelectedShapes.Add(shape);
        return shape;
    }
    TDoc doc{false};
};

TEST_F(PictureCommandTest, ReducingColoursIsOneUndoableStep) {
    TShape* rich = AddPicture("rich.png", PngBytes(32, 32, Gradient));
    TShape* poor = AddPicture("poor.png", PngBytes(8, 8, [](int x, int) { return x < 4 ? 0u : 0xFFFFFFu; }));
    // Kept to compare identity: a new pointer means the graphic was replaced, the same one that it
    // was left alone.
    TDocGraphic* richBefore = rich->Graphic.get();
    TDocGraphic* poorBefore = poor->Graphic.get();
    // Without more than eight colours to begin with, the reduction would have nothing to do and
    // the checks below would prove nothing.
    ASSERT_GT(richBefore->GetColorCount(), 8);

    RunOperation(doc, 56, [&] { doc.ReducePictureColors(2); });  // at most 8 colours
    EXPECT_NE(rich->Graphic.get(), richBefore);
    EXPECT_EQ(poor->Graphic.get(), poorBefore);  // two colours: untouched
    EXPECT_EQ(rich->Graphic->Kind, dgPng);
    EXPECT_EQ(rich->Graphic->ColorCount, 8);
    // Clearing the stored count makes GetColorCount work it out from the pixels instead of
    // repeating the 8 recorded by the command.
    rich->Graphic->ColorCount = 0;
    EXPECT_LE(rich->Graphic->GetColorCount(), 8);
    // The replaced graphic is still alive because the undo history holds it, but its picture is
    // unloaded in the meantime.
    EXPECT_TRUE(richBefore->Unloaded);

    TDocGraphic* reduced = rich->Graphic.get();
    doc.Undo(false);
    // Undo puts back the very object that was taken out, and redo does the same with the reduced
    // one.
    EXPECT_EQ(rich->Graphic.get(), richBefore);
    EXPECT_GT(rich->Graphic->GetColorCount(), 8);
    doc.Redo();
    EXPECT_EQ(rich->Graphic.get(), reduced);
    // The back pointer has to name the shape again after the graphic has been out of it.
    EXPECT_EQ(rich->Graphic->Shape, rich);
}

TEST_F(PictureCommandTest, GraphicSubOperationSwapsBothWays) {
    TShape* shape = AddPicture("one.png", PngBytes(4, 4, Gradient));
    TDocGraphic* first = shape->Graphic.get();
    // Loaded explicitly, so that finding it unloaded after the redo can be put down to the swap.
    first->SetUnloaded(false);
    // Created without a shape; the redo has to fill in its Shape when the graphic moves in.
    auto other = std::make_unique<TDocGraphic>(nullptr);
    TDocGraphic* second = other.get();
    const std::vector<Byte> bytes = PngBytes(6, 6, Gradient);
    other->Kind = dgPng;
    other->SetSource("", bytes.data(), Integer(bytes.size()));
    TChangeShapeGraphicOperation sub(&doc, shape, std::move(other), 0);
    sub.Redo();
    EXPECT_EQ(shape->Graphic.get(), second);
    EXPECT_EQ(second->Shape, shape);
    // The operation's Graphic holds whichever picture the shape does not have, which is why one
    // swap serves both directions.
    EXPECT_EQ(sub.Graphic.get(), first);
    EXPECT_TRUE(first->Unloaded);  // the picture taken out is unloaded
    sub.Undo();
    EXPECT_EQ(shape->Graphic.get(), first);
    EXPECT_EQ(sub.Graphic.get(), second);
}

TEST_F(PictureCommandTest, FormattingARuleRemakesItsColourPicture) {
    auto owned = std::make_unique<TShape>(&doc);
    // The raw pointer is taken before ownership moves into Shapes; Objects is given just the
    // pointer.
    TShape* rule = owned.get();
    doc.Objects.Add(rule);
    doc.Shapes.Add(std::move(owned));
    rule->AnchorPar = doc.Par(0);
    rule->Props->SetProp(spHeightHR, 30);
    rule->Props->SetProp(spFillColor, 0x0000FF);
    // Called after the fill colour is set, since the picture is made from it.
    rule->MakeFillPixelPicture();

    auto props = std::make_unique<TShapeProps>();
    // Starts from a full copy so that the fill colour is the one property that differs and the
    // rule's height is kept.
    props->Assign(*rule->Props);
    props->SetProp(spFillColor, 0x00FF00);
    auto sub = std::make_unique<TFormatShapeOperation>(&doc);
    sub->Shape = rule;
    sub->Props = std::move(props);
    // Fetches the graphic anew on each call, because formatting may replace it. The fallback
    // 0xDEAD equals none of the expected colours, so a missing bitmap fails the check instead of
    // crashing.
    auto pixel = [&] {
        std::unique_ptr<TBitmap> bitmap = rule->Graphic->GetBitmap();
        return bitmap ? PixelAt(*bitmap, 0, 0) : 0xDEADu;
    };
    // Fill colours have red in the low byte while PixelAt gives 0xRRGGBB, so the fill 0x0000FF
    // reads back as 0xFF0000. Green looks the same in both orders.
    EXPECT_EQ(pixel(), 0xFF0000u);
    sub->Redo();
    EXPECT_EQ(pixel(), 0x00FF00u);
    sub->Undo();
    EXPECT_EQ(pixel(), 0xFF0000u);
}

}  // namespace
