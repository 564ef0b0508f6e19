// The Picture dialog's controls: the merged state shown (mixed values
// empty, no wrapping style chosen), a width typed in the user's unit
// changing the percents, the controls a style does not use disabled, the
// position controls of floating pictures only, the caption and the
// information text, OK checking only the edits the user changed, a
// wrapping style chosen by its thumbnail (a click, the arrow keys, a
// caption's access key or the focus), and a double click on a wrapping style or side
// accepting.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dialogs/pictures/ShpFormat.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "tests/document/model/PictureTestSupport.h"

using namespace qrv::test;

namespace {

struct TPoints {
    TPoints() : saved(Options.General.Measurements) { Options.General.Measurements = 2; }
    ~TPoints() {
        Options.General.Measurements = saved;
        MessageBoxesSuppressed = false;
    }
    Byte saved;
};

// PNG pictures of 20 x 10 pixels shown 600 x 300 twips large, inline or
// floating.
struct TPngPictures {
    explicit TPngPictures(std::vector<bool> floating) : doc(true) {
        const std::vector<Byte> png = PngBytes(20, 10, [](int, int) { return 0x808080u; });
        for (bool f : floating) {
            owned.push_back(std::make_unique<TShape>(&doc));
            TShape& shape = *owned.back();
            shape.Graphic = std::make_unique<TDocGraphic>(&shape);
            shape.Graphic->Kind = dgPng;
            shape.Graphic->SetSource("", png.data(), Integer(png.size()));
            TShapeProps& p = *shape.Props;
            p.Width = 600;
            p.Height = 300;
            p.ScaleX = p.ScaleY = 100;
            if (f) {
                p.WrapType = wtSquare;
                p.PositionRect = RECT{0, 0, 600, 300};
                p.SetProp(spPosH, 2);
            }
            shapes.push_back(&shape);
            copies.push_back(std::make_unique<TShapeProps>());
            copies.back()->Assign(p);
        }
        bytes = png.size();
    }
    TDoc doc;
    std::vector<std::unique_ptr<TShape>> owned;
    std::vector<TShape*> shapes;
    std::vector<std::unique_ptr<TShapeProps>> copies;
    std::size_t bytes = 0;
};

// A click in the middle of the style's thumbnail.
void ChooseStyle(TShpFormatForm& form, int style) {
    const RECT cell = form.WrapLstBx.ItemRect(style);
    const int x = (cell.left + cell.right) / 2, y = (cell.top + cell.bottom) / 2;
    InjectMouseDown(form.WrapLstBx.Handle(), 0, x, y);
    InjectMouseUp(form.WrapLstBx.Handle(), 0, x, y);
    ProcessQueuedMessages();
}

TEST(ShpFormat, OnePictureShowsItsStateAndTakesATypedWidth) {
    TPoints points;
    TPngPictures pictures({false});
    pictures.copies[0]->SetProp(spLockAspectRatio, 1);
    TShpFormatForm form(pictures.shapes, pictures.copies);
    EXPECT_EQ(form.Caption(), "Picture");
    EXPECT_EQ(form.WrapLstBx.ItemIndex(), wbInline);
    EXPECT_FALSE(form.BothRadBtn.Enabled()) << "no sides for an inline picture";
    EXPECT_FALSE(form.DistEdt[0].Enabled());
    EXPECT_FALSE(form.HAlignRadBtn.Enabled()) << "no position for an inline picture";
    EXPECT_TRUE(form.ZoomChkBx.Enabled());
    EXPECT_EQ(form.WidthEdt.Text(), "30 pt");
    EXPECT_EQ(form.ScaleXEdt.Text(), "100%");
    EXPECT_TRUE(form.LockChkBx.Checked());
    const std::string info = form.InfoLbl.Caption();
    EXPECT_NE(info.find("Graphic format: PNG"), std::string::npos) << info;
    EXPECT_NE(info.find("Graphic file size: "), std::string::npos) << info;
    EXPECT_NE(info.find("Original size in pixels: 20 x 10"), std::string::npos) << info;

    form.WidthEdt.SetText("60 pt");
    EXPECT_EQ(pictures.copies[0]->ScaleX, 200);
    EXPECT_EQ(pictures.copies[0]->ScaleY, 200);
    EXPECT_EQ(form.WidthEdt.Text(), "60 pt") << "the edit typed in is left as it is";
    EXPECT_EQ(form.HeightEdt.Text(), "30 pt");
    EXPECT_EQ(form.ScaleYEdt.Text(), "200%");
    form.ScaleXEdt.SetText("50%");
    EXPECT_EQ(form.WidthEdt.Text(), "15 pt");

    // Square: the picture floats, the sides and positions come alive.
    ChooseStyle(form, wbSquare);
    EXPECT_EQ(pictures.copies[0]->WrapType, wtSquare);
    EXPECT_TRUE(form.BothRadBtn.Enabled());
    EXPECT_TRUE(form.BothRadBtn.Checked());
    EXPECT_TRUE(form.DistEdt[1].Enabled());
    EXPECT_TRUE(form.HAlignRadBtn.Enabled());
    EXPECT_FALSE(form.ZoomChkBx.Enabled());
    ChooseStyle(form, wbTight);
    EXPECT_FALSE(form.DistEdt[1].Enabled()) << "tight wrapping has no top distance";
    EXPECT_TRUE(form.DistEdt[0].Enabled());
    form.LargestRadBtn.Select();
    EXPECT_EQ(pictures.copies[0]->WrapSide, wsLargest);
}

TEST(ShpFormat, SeveralPicturesShowWhatTheyShare) {
    TPoints points;
    TPngPictures pictures({true, true});
    pictures.copies[1]->PositionRect = RECT{0, 0, 1200, 300};
    pictures.copies[1]->WrapType = wtTopBottom;
    TShpFormatForm form(pictures.shapes, pictures.copies);
    EXPECT_EQ(form.Caption(), "Pictures (2)");
    EXPECT_EQ(form.WrapLstBx.ItemIndex(), -1) << "no style for different ones";
    EXPECT_EQ(form.WidthEdt.Text(), "") << "different widths";
    EXPECT_EQ(form.HeightEdt.Text(), "15 pt");
    EXPECT_TRUE(form.HAlignRadBtn.Checked());
    EXPECT_EQ(form.HAlignCmbBx.ItemIndex(), 1) << "centred";
    const std::string info = form.InfoLbl.Caption();
    EXPECT_NE(info.find("Total graphic file size: "), std::string::npos) << info;

    // A width typed sizes both; a height typed keeps the width.
    form.WidthEdt.SetText("40 pt");
    for (const auto& copy : pictures.copies) EXPECT_EQ(copy->PositionRect.right - copy->PositionRect.left, 800);
    form.HAbsRadBtn.Select();
    EXPECT_EQ(pictures.copies[0]->GetProp(spPosH), 0);
    form.HAbsEdt.SetText("72 pt");
    EXPECT_EQ(pictures.copies[1]->PositionRect.left, 1440);
    EXPECT_EQ(pictures.copies[1]->PositionRect.right, 2240);

    // OK checks what was changed and holds text: a width beyond 1000%.
    MessageBoxesSuppressed = true;
    EXPECT_TRUE(form.ValidateData());
    form.WidthEdt.SetText("400 pt");
    EXPECT_FALSE(form.ValidateData());
    form.WidthEdt.SetText("");
    EXPECT_TRUE(form.ValidateData()) << "an empty edit changes nothing";
}

// A double click on a wrapping style or on a wrap side chooses it and is
// OK.
TEST(ShpFormat, ADoubleClickOnAWrappingStyleOrSideIsOk) {
    TPoints points;
    struct Case {
        const char* What;
        bool Side;
    } cases[] = {{"a wrapping style", false}, {"a wrap side", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPngPictures pictures({true});
        TShpFormatForm form(pictures.shapes, pictures.copies);
        form.SetBounds(0, 0, form.Width(), form.Height());
        if (c.Side) {
            InjectDoubleClick(form.LeftRadBtn.Handle(), 0, 5, 5);
        } else {
            const RECT cell = form.WrapLstBx.ItemRect(wbTight);
            InjectDoubleClick(form.WrapLstBx.Handle(), 0, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        }
        ProcessQueuedMessages();
        if (c.Side) {
            EXPECT_TRUE(form.LeftRadBtn.Checked());
            EXPECT_EQ(pictures.copies[0]->WrapSide, wsLeft);
        } else {
            EXPECT_EQ(form.WrapLstBx.ItemIndex(), wbTight);
            EXPECT_EQ(pictures.copies[0]->WrapType, wtTight);
        }
        EXPECT_EQ(form.ModalResult, 1);
    }
}

// The thumbnails answer a click, the arrow keys and the captions' access
// keys; the chosen one is framed and the copy takes its wrapping.
TEST(ShpFormat, AWrappingStyleIsChosenByItsThumbnail) {
    TPoints points;
    TPngPictures pictures({false});
    TShpFormatForm form(pictures.shapes, pictures.copies);
    form.SetBounds(0, 0, form.Width(), form.Height());
    form.Show();
    ProcessQueuedMessages();

    ChooseStyle(form, wbThrough);
    EXPECT_EQ(form.WrapLstBx.ItemIndex(), wbThrough);
    EXPECT_EQ(pictures.copies[0]->WrapType, wtThrough);
    EXPECT_EQ(pictures.copies[0]->GetProp(spBehindDocument), 1);

    form.WrapLstBx.SetFocus();
    InjectKey(VK_RIGHT, 0, form.WrapLstBx.Handle());
    ProcessQueuedMessages();
    EXPECT_EQ(form.WrapLstBx.ItemIndex(), wbTopBottom) << "Right goes to the next thumbnail";
    EXPECT_EQ(pictures.copies[0]->WrapType, wtTopBottom);
    InjectKey(VK_LEFT, 0, form.WrapLstBx.Handle());
    InjectKey(VK_LEFT, 0, form.WrapLstBx.Handle());
    ProcessQueuedMessages();
    EXPECT_EQ(pictures.copies[0]->WrapType, wtTight);

    // Alt+Q, the access key of "S&quare" under its thumbnail.
    InjectKeyDown(VK_MENU);
    InjectKey('Q', 0);
    InjectKeyUp(VK_MENU);
    ProcessQueuedMessages();
    EXPECT_EQ(form.WrapLstBx.ItemIndex(), wbSquare);
    EXPECT_EQ(pictures.copies[0]->WrapType, wtSquare);
    EXPECT_NE(pictures.copies[0]->GetProp(spBehindDocument), 1);
    EXPECT_TRUE(form.WrapLstBx.Focused());

    // A click on a caption chooses too.
    InjectMouseDown(form.WrapLbl[wbInline].Handle(), 0, 5, 5);
    InjectMouseUp(form.WrapLbl[wbInline].Handle(), 0, 5, 5);
    ProcessQueuedMessages();
    EXPECT_EQ(pictures.copies[0]->WrapType, wtInline);
}

// Pictures wrapped differently choose no style; the focus arriving at the
// thumbnails chooses the one it lands on (the first from Tab, the last
// from Shift+Tab), and a caption's access key chooses its own style
// straight away, never passing through the one the focus would choose
// (going in line first would drop the floating pictures' frames).
TEST(ShpFormat, TheFocusChoosesAWrappingStyleWhenNoneIsChosen) {
    TPoints points;
    struct Case {
        const char* What;
        bool Backwards;  // Shift+Tab from the wrap side, else Tab from the pages
        char AccessKey;  // 0: Tab or Shift+Tab
        int Style;
    };
    const Case cases[] = {
        {"Tab from the pages", false, 0, wbInline},
        {"Shift+Tab from the wrap side", true, 0, wbInFront},
        {"the access key of \"S&quare\"", false, 'Q', wbSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPngPictures pictures({true, true});
        pictures.copies[1]->WrapType = wtTopBottom;
        TShpFormatForm form(pictures.shapes, pictures.copies);
        form.SetBounds(0, 0, form.Width(), form.Height());
        form.Show();
        ProcessQueuedMessages();
        ASSERT_EQ(form.WrapLstBx.ItemIndex(), -1) << "showing the dialog chooses nothing";
        if (c.AccessKey != 0) {
            InjectKeyDown(VK_MENU);
            InjectKey(c.AccessKey, 0);
            InjectKeyUp(VK_MENU);
        } else if (c.Backwards) {
            form.BothRadBtn.SetFocus();
            InjectKeyDown(VK_SHIFT);
            InjectKey(VK_TAB, 0, form.BothRadBtn.Handle());
            InjectKeyUp(VK_SHIFT);
        } else {
            form.Pages.SetFocus();
            InjectKey(VK_TAB, 0, form.Pages.Handle());
        }
        ProcessQueuedMessages();
        EXPECT_TRUE(form.WrapLstBx.Focused());
        EXPECT_EQ(form.WrapLstBx.ItemIndex(), c.Style);
        for (const auto& copy : pictures.copies) {
            EXPECT_EQ(copy->WrapType, c.Style == wbInline ? wtInline : c.Style == wbSquare ? wtSquare : wtNone);
            if (c.Style != wbInline) {
                EXPECT_EQ(copy->GetProp(spPosH), 2) << "the floating picture keeps its position";
                EXPECT_EQ(copy->PositionRect.right, 600);
            }
        }
        // Space chooses the framed style again; nothing else changes.
        InjectKey(VK_SPACE, ' ', form.WrapLstBx.Handle());
        ProcessQueuedMessages();
        EXPECT_EQ(form.WrapLstBx.ItemIndex(), c.Style);
    }

    // Opened as the command opens it, where the dialog puts the focus
    // first, no style is chosen either.
    TPngPictures pictures({true, true});
    pictures.copies[1]->WrapType = wtTopBottom;
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TShpFormatForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->WrapLstBx.ItemIndex(), -1);
    });
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecutePictureFormatDialog(pictures.shapes, pictures.copies));
    EXPECT_EQ(pictures.copies[0]->WrapType, wtSquare);
    EXPECT_EQ(pictures.copies[1]->WrapType, wtTopBottom);
    ClearModalAnswers();
}

}  // namespace
