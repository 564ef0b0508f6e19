// The Picture dialog's data rules: the pictures merged into one summary
// (what differs is mixed), the size in twips and in percent kept in step
// with the aspect ratio locked or free, the 5% floor, the wrapping styles
// with their wrap polygon and behind-text mark, the distances in EMU, and
// an absolute position keeping the picture where it stands on the page.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/pictures/PictureFormatModel.h"
#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "platform/gui/Gdi.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

using namespace qrv::test;

namespace {

// Pictures 1440 x 720 twips of natural size, inline at 100% or floating
// in a frame of that size, with the copies the dialog edits.
struct TPictures {
    explicit TPictures(std::vector<bool> floating, bool locked = false) : doc(true) {
        for (bool f : floating) {
            owned.push_back(std::make_unique<TShape>(&doc));
            TShape& shape = *owned.back();
            TShapeProps& p = *shape.Props;
            p.Width = 1440;
            p.Height = 720;
            p.ScaleX = p.ScaleY = 100;
            if (f) {
                p.WrapType = wtSquare;
                p.PositionRect = RECT{100, 200, 1540, 920};
            }
            if (locked) p.SetProp(spLockAspectRatio, 1);
            shapes.push_back(&shape);
            copies.push_back(std::make_unique<TShapeProps>());
            copies.back()->Assign(p);
        }
    }
    // Size, scale and frame of a copy.
    std::string Describe(std::size_t i) const {
        const TShapeProps& p = *copies[i];
        std::string s = "scale " + std::to_string(p.ScaleX) + "/" + std::to_string(p.ScaleY);
        if (p.WrapType != wtInline)
            s += " frame " + std::to_string(p.PositionRect.left) + "," + std::to_string(p.PositionRect.top) + "," +
                 std::to_string(p.PositionRect.right) + "," + std::to_string(p.PositionRect.bottom);
        return s;
    }
    TDoc doc;
    std::vector<std::unique_ptr<TShape>> owned;
    std::vector<TShape*> shapes;
    std::vector<std::unique_ptr<TShapeProps>> copies;
};

TEST(PictureFormatModel, SizesAndPercentsKeepInStep) {
    struct Case {
        const char* What;
        bool Floating;
        bool Locked;
        std::function<void(TPictureFormatModel&)> Act;
        const char* After;
        Integer Width, Height, ScaleX, ScaleY;
    };
    const Case cases[] = {
        {"inline width, free", false, false, [](TPictureFormatModel& m) { m.SetWidth(2880); }, "scale 200/100", 2880,
         720, 200, 100},
        {"inline width, locked: both scales", false, true, [](TPictureFormatModel& m) { m.SetWidth(2880); },
         "scale 200/200", 2880, 1440, 200, 200},
        {"inline height, locked", false, true, [](TPictureFormatModel& m) { m.SetHeight(360); }, "scale 50/50", 720,
         360, 50, 50},
        {"inline width below 5%", false, true, [](TPictureFormatModel& m) { m.SetWidth(20); }, "scale 5/5", 72, 36, 5,
         5},
        {"inline scale, locked", false, true, [](TPictureFormatModel& m) { m.SetScaleX(150); }, "scale 150/150",
         2160, 1080, 150, 150},
        {"inline vertical scale, free", false, false, [](TPictureFormatModel& m) { m.SetScaleY(300); },
         "scale 100/300", 1440, 2160, 100, 300},
        {"floating width, free", true, false, [](TPictureFormatModel& m) { m.SetWidth(720); },
         "scale 100/100 frame 100,200,820,920", 720, 720, 50, 100},
        {"floating width, locked", true, true, [](TPictureFormatModel& m) { m.SetWidth(720); },
         "scale 100/100 frame 100,200,820,560", 720, 360, 50, 50},
        {"floating height, locked", true, true, [](TPictureFormatModel& m) { m.SetHeight(1440); },
         "scale 100/100 frame 100,200,2980,1640", 2880, 1440, 200, 200},
        {"floating scale, locked", true, true, [](TPictureFormatModel& m) { m.SetScaleX(50); },
         "scale 100/100 frame 100,200,820,560", 720, 360, 50, 50},
        {"locking takes the aspect as it is then", false, false,
         [](TPictureFormatModel& m) {
             m.SetScaleY(200);
             m.SetLockAspect(true);
             m.SetWidth(2880);
         },
         "scale 200/400", 2880, 2880, 200, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPictures pictures({c.Floating}, c.Locked);
        TPictureFormatModel model(pictures.shapes, pictures.copies);
        c.Act(model);
        EXPECT_EQ(pictures.Describe(0), c.After);
        const TPictureSummary s = model.Summary();
        EXPECT_EQ(s.Width, c.Width);
        EXPECT_EQ(s.Height, c.Height);
        EXPECT_EQ(s.ScaleX, c.ScaleX);
        EXPECT_EQ(s.ScaleY, c.ScaleY);
    }
}

TEST(PictureFormatModel, SeveralPicturesMergeIntoOneSummary) {
    TPictures same({true, true});
    TPictureFormatModel model(same.shapes, same.copies);
    TPictureSummary s = model.Summary();
    EXPECT_EQ(s.WrapStyle, wbSquare);
    EXPECT_EQ(s.Width, 1440);
    EXPECT_EQ(s.Distance[0], 180) << "the default left distance, 114305 EMU";
    EXPECT_EQ(s.Distance[1], 0);
    EXPECT_EQ(s.InlineCount, 0);
    EXPECT_EQ(model.MaxWidth(), 14400) << "1000% of the natural width";

    // A width typed for both sizes both.
    model.SetWidth(2000);
    EXPECT_EQ(model.Summary().Width, 2000);
    same.copies[1]->PositionRect.right += 10;
    s = model.Summary();
    EXPECT_EQ(s.Width, PictureValueMixed);
    EXPECT_EQ(s.Height, 720);

    TPictures mixed({false, true});
    TPictureFormatModel other(mixed.shapes, mixed.copies);
    s = other.Summary();
    EXPECT_EQ(s.WrapStyle, PictureValueMixed) << "different wrapping selects no style";
    EXPECT_EQ(s.InlineCount, 1);
    EXPECT_EQ(s.Width, 1440) << "the same displayed size";
    mixed.copies[1]->SetProp(spLockAspectRatio, 1);
    EXPECT_EQ(other.Summary().LockAspect, PictureValueMixed);
}

TEST(PictureFormatModel, WrappingDistancesAndPositions) {
    TPictures pictures({true});
    TShape& shape = *pictures.shapes[0];
    shape.Graphic = std::make_unique<TDocGraphic>(&shape);
    shape.Graphic->Kind = dgPng;
    const std::vector<Byte> png =
        PngBytes(80, 80, [](int x, int y) { return x >= 20 && x < 60 && y >= 20 && y < 60 ? 0u : 0xFFFFFFu; });
    shape.Graphic->SetSource("", png.data(), Integer(png.size()));
    TShapeProps& copy = *pictures.copies[0];
    TPictureFormatModel model(pictures.shapes, pictures.copies);

    // Tight traces a polygon and goes behind; square keeps the polygon.
    model.SetWrapStyle(wbTight);
    EXPECT_EQ(copy.WrapType, wtTight);
    EXPECT_TRUE(copy.HasWrapPolygon());
    EXPECT_EQ(copy.GetProp(spBehindDocument), 1);
    EXPECT_EQ(model.Summary().WrapStyle, wbTight);
    model.SetWrapStyle(wbSquare);
    EXPECT_TRUE(copy.HasWrapPolygon());
    EXPECT_FALSE(copy.HasProp(spBehindDocument));
    model.SetWrapStyle(wbBehind);
    EXPECT_EQ(copy.WrapType, wtNone);
    EXPECT_EQ(model.Summary().WrapStyle, wbBehind);
    model.SetWrapStyle(wbInFront);
    EXPECT_EQ(model.Summary().WrapStyle, wbInFront);
    model.SetWrapStyle(wbSquare);

    model.SetDistance(1, 288);
    model.SetWrapSide(wsLargest);
    EXPECT_EQ(copy.GetProp(spWrapDistTop), 288 * EmuPerTwip);
    EXPECT_EQ(copy.WrapSide, wsLargest);
    EXPECT_EQ(model.Summary().Distance[1], 288);

    // Aligned: an alignment from another mode starts relative to the margin.
    copy.SetProp(spPosRelH, 1);
    model.SetAlignH(2);
    EXPECT_EQ(copy.GetProp(spPosH), 2);
    EXPECT_EQ(copy.GetProp(spPosRelH), 0);
    model.SetRelH(5);
    model.SetAlignH(3);
    EXPECT_EQ(copy.GetProp(spPosRelH), 5) << "changing the alignment keeps the frame";

    // Absolute: relative to the column and the paragraph, the picture
    // staying where the layout put it on the page (the column at the 1800
    // twips margin, the paragraph 600 twips below the 1440 twips top);
    // another frame chosen keeps it there too.
    shape.PageRect = RECT{3000, 4000, 4440, 4720};
    shape.Frame.PageWidth = 12240;
    shape.Frame.PageHeight = 15840;
    shape.Frame.MarginLeft = shape.Frame.MarginRight = 1800;
    shape.Frame.MarginTop = shape.Frame.MarginBottom = 1440;
    shape.Frame.SectionMarginTop = shape.Frame.SectionMarginBottom = 1440;
    shape.Frame.BoxOffsetX = 1800;
    shape.Frame.BoxOffsetY = 1440;
    shape.Frame.ParagraphTop = 600;
    model.SetAbsoluteH();
    model.SetAbsoluteV();
    EXPECT_EQ(copy.GetProp(spPosH), 0);
    EXPECT_EQ(copy.GetProp(spPosV), 0);
    EXPECT_EQ(copy.GetProp(spPosRelH), 2);
    EXPECT_EQ(copy.GetProp(spPosRelV), 2);
    EXPECT_EQ(pictures.Describe(0), "scale 100/100 frame 1200,1960,2640,2680");
    struct Frame {
        const char* What;
        bool Horizontal;
        Integer Rel;
        const char* After;
    };
    const Frame frames[] = {
        {"to the right of the page", true, 1, "scale 100/100 frame 3000,1960,4440,2680"},
        {"below the margin", false, 0, "scale 100/100 frame 3000,2560,4440,3280"},
        {"to the right of the right margin", true, 5, "scale 100/100 frame -7440,2560,-6000,3280"},
        {"below the page", false, 1, "scale 100/100 frame -7440,4000,-6000,4720"},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.What);
        if (f.Horizontal) model.SetRelH(f.Rel);
        else model.SetRelV(f.Rel);
        EXPECT_EQ(pictures.Describe(0), f.After);
    }
    // Not laid out, the picture keeps its frame.
    shape.Frame = TShapeFrame();
    model.SetRelH(2);
    EXPECT_EQ(pictures.Describe(0), "scale 100/100 frame -7440,4000,-6000,4720");
    model.SetLeft(500);
    model.SetTop(-200);
    EXPECT_EQ(pictures.Describe(0), "scale 100/100 frame 500,-200,1940,520");
    const TPictureSummary s = model.Summary();
    EXPECT_EQ(s.Left, 500);
    EXPECT_EQ(s.Top, -200);
}

// A picture in a table cell made absolute: it starts relative to the
// cell's column and paragraph (the cell's text box, where the page's
// layout put it, 2000 twips from the page's left and 3000 from its top;
// the paragraph 240 twips down in it, the box's insets 108 and 0) at the
// place it stands on the page, which the next layout gives it again.
TEST(PictureFormatModel, APictureInATableCellStaysWhereItWasWhenMadeAbsolute) {
    TPictures pictures({true});
    TShape& shape = *pictures.shapes[0];
    TShapeProps& copy = *pictures.copies[0];
    copy.SetProp(spPosH, 2);
    copy.SetProp(spPosRelH, 0);
    shape.PageRect = RECT{3500, 3400, 4940, 4120};
    shape.Frame.PageWidth = 12240;
    shape.Frame.PageHeight = 15840;
    shape.Frame.MarginLeft = shape.Frame.MarginRight = 1800;
    shape.Frame.MarginTop = shape.Frame.MarginBottom = 1440;
    shape.Frame.InTable = true;
    shape.Frame.BoxOffsetX = 2000;
    shape.Frame.BoxOffsetY = 3000;
    shape.Frame.BoxLeftIndent = 108;
    shape.Frame.ParagraphTop = 240;
    TPictureFormatModel model(pictures.shapes, pictures.copies);
    model.SetAbsoluteH();
    model.SetAbsoluteV();
    EXPECT_EQ(copy.GetProp(spPosRelH), 2);
    EXPECT_EQ(copy.GetProp(spPosRelV), 2);
    EXPECT_EQ(pictures.Describe(0), "scale 100/100 frame 1392,160,2832,880");
    // Laid out again in the cell (page coordinates follow from the text
    // box's place), it stands where it stood.
    RECT inCell{};
    shape.RelativeToPageRect(shape.Frame, copy.PositionRect, inCell, copy);
    OffsetRect(inCell, shape.Frame.BoxOffsetX, shape.Frame.BoxOffsetY);
    EXPECT_EQ(inCell, shape.PageRect);
}

// A document whose table holds a picture in its second cell, centred in
// the cell 300 twips below its paragraph's top, laid out: the table stays
// on the first page after the text before it, the picture in its cell.
// Made absolute, the picture starts relative to the cell's column and
// paragraph where it stood, and the next layout puts it there again.
TEST(PictureFormatModel, APictureInATableCellIsLaidOutThereAndStaysWhenMadeAbsolute) {
    const std::string file = SandboxFile("cell-picture.rtf");
    std::ofstream(file, std::ios::binary)
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw12240\\paperh15840\\margl1800\\margr1800"
           "\\margt1440\\margb1440\\f0\\fs24 Before the table.\\par\n"
           "\\trowd\\trleft0\\cellx3000\\cellx8000\\pard\\intbl First cell\\cell\n"
           "\\pard\\intbl Second cell{\\shp{\\*\\shpinst\\shpleft0\\shptop300\\shpright1440\\shpbottom1020"
           "\\shpbxcolumn\\shpbypara\\shpwr3\\shpz0{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn posh}{\\sv 2}}"
           "{\\sp{\\sn posrelh}{\\sv 2}}{\\sp{\\sn posv}{\\sv 0}}{\\sp{\\sn posrelv}{\\sv 2}}}} text\\cell\\row\n"
           "\\pard After the table.\\par}";
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    TShape* shape = nullptr;
    for (Integer i = 0; i < doc.Shapes.Count(); ++i)
        if (doc.Shapes[i]->Props->WrapType != wtInline) shape = doc.Shapes[i];
    ASSERT_NE(shape, nullptr);
    doc.ResetPagination();
    doc.PaginateAll();
    ASSERT_EQ(doc.Pages.Count(), 1);
    for (Integer p = 0; p < doc.ParCount(); ++p) {
        const TPar* par = doc.Par(p);
        EXPECT_TRUE(par->Lines && par->Lines->Count() > 0 && par->Lines->First()->Box) << "paragraph " << p << " placed";
    }
    ASSERT_EQ(doc.Pages[0]->Shapes.IndexOf(shape), 0) << "the picture is on the page";
    ASSERT_TRUE(shape->Frame.InTable);
    const RECT placed = shape->PageRect;
    EXPECT_GT(placed.left, 1800 + 3000) << "in the second cell";
    EXPECT_LT(placed.right, 1800 + 8000);

    std::vector<TShape*> shapes{shape};
    std::vector<std::unique_ptr<TShapeProps>> copies;
    copies.push_back(std::make_unique<TShapeProps>());
    copies.back()->Assign(*shape->Props);
    TPictureFormatModel model(shapes, copies);
    model.SetAbsoluteH();
    model.SetAbsoluteV();
    EXPECT_EQ(copies[0]->GetProp(spPosH), 0);
    EXPECT_EQ(copies[0]->GetProp(spPosRelH), 2);
    EXPECT_EQ(copies[0]->GetProp(spPosRelV), 2);
    shape->Props->Assign(*copies[0]);
    doc.ResetPagination();
    doc.PaginateAll();
    EXPECT_EQ(shape->PageRect, placed);
}

}  // namespace
