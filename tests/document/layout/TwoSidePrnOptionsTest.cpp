// The two-sided printing wizard from the keyboard: Tab reaches the page's
// radio group, the arrows choose inside it (each page its own group),
// Alt+N is Next, Enter the default button and Esc Cancel; a click on an
// option's picture chooses the option. The pictures of the wizard and the
// step dialog, composed from the printer and its overlays.

#include <gtest/gtest.h>

#include <vector>

#include "document/layout/printing/DuplexPictures.h"
#include "document/layout/printing/TwoSidePrint.h"
#include "document/layout/printing/TwoSidePrnOptions.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "tests/platform/gui/InjectedKeys.h"

namespace {

using namespace qrv::test;

TEST(TwoSidePrnOptionsTest, TheWizardAnswersFromTheKeyboard) {
    ClearModalAnswers();
    struct Case {
        const char* What;
        std::vector<TKey> Keys;
        bool Accepted;
        Byte Duplex, Binding, FaceCode;
    };
    const Case cases[] = {
        // Down chooses "duplex"; Alt+N; back past Back to the binding
        // group, Down: tablet; Enter is OK. The face code stays.
        {"a duplex printer bound as a tablet",
         {{VK_DOWN}, {'N', 0, {VK_MENU}}, {VK_TAB, 0, {VK_SHIFT}}, {VK_TAB, 0, {VK_SHIFT}}, {VK_DOWN},
          {VK_RETURN, U'\r'}},
         true, 1, 1, 1},
        // Tab from the group reaches Next (Back is disabled); on the next
        // page back past Back and Help to the group, Down: reverse side;
        // Enter twice: Next and OK.
        {"a printer printing on the reverse side",
         {{VK_TAB}, {VK_RETURN, U'\r'}, {VK_TAB, 0, {VK_SHIFT}}, {VK_TAB, 0, {VK_SHIFT}}, {VK_TAB, 0, {VK_SHIFT}},
          {VK_DOWN}, {VK_RETURN, U'\r'}, {VK_RETURN, U'\r'}},
         true, 0, 0, 0},
        {"Esc cancels", {{VK_DOWN}, {VK_ESCAPE, 0x1B}}, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TDuplexAnswers answers;
        answers.FaceCode = 1;
        OnNextModalForm([&](HWND) { Press(c.Keys); });
        QueueModalAnswer(0);
        EXPECT_EQ(RunDuplexWizard(answers, "Test Printer"), c.Accepted);
        EXPECT_EQ(answers.Duplex, c.Duplex);
        EXPECT_EQ(answers.Binding, c.Binding);
        EXPECT_EQ(answers.FaceCode, c.FaceCode);
    }
}

TEST(TwoSidePrnOptionsTest, AClickOnAnOptionsPictureChoosesIt) {
    TTwoSidePrnOptFrm form("Test Printer");
    form.Refresh();
    form.Show();
    ProcessQueuedMessages();
    // The main page's second picture: a duplex printer.
    InjectMouseDown(form.OptionImgs[1].Handle(), 0, 10, 10);
    InjectMouseUp(form.OptionImgs[1].Handle(), 0, 10, 10);
    ProcessQueuedMessages();
    EXPECT_EQ(form.Answers.Duplex, 1);
    EXPECT_TRUE(form.OptionRads[1].Checked());
    InjectMouseDown(form.OptionImgs[0].Handle(), 0, 10, 10);
    InjectMouseUp(form.OptionImgs[0].Handle(), 0, 10, 10);
    ProcessQueuedMessages();
    EXPECT_EQ(form.Answers.Duplex, 0);
}

TEST(DuplexPictures, OverlaysShowOnThePrinterWhereTheyBelong) {
    constexpr COLORREF White = RGB(255, 255, 255);
    constexpr COLORREF Ink = RGB(0, 0, 170);
    constexpr COLORREF Tray = RGB(224, 224, 228);
    struct TProbe {
        int X, Y;  // design pixels
        COLORREF Color;
    };
    struct TCase {
        const char* Name;
        Word Overlays;
        std::vector<TProbe> Probes;
    };
    const TCase cases[] = {
        {"printed on the front: ink above the sheet, none below, no output tray",
         DuplexOverlay(doFrontPrinted),
         {{50, 58, Ink}, {50, 66, White}, {15, 23, White}}},
        {"printed on both sides", DuplexOverlay(doFrontPrinted) | DuplexOverlay(doReversePrinted),
         {{50, 58, Ink}, {50, 66, Ink}}},
        {"printed on the back", DuplexOverlay(doReversePrinted), {{50, 58, White}, {50, 66, Ink}}},
        {"blank sheets in the tray", DuplexOverlay(doBlankSheets), {{30, 45, White}, {30, 46, Tray}, {90, 55, White}}},
        {"the stack back blank side up", DuplexOverlay(doBlankSheets) | DuplexOverlay(doBlankSideUp),
         {{30, 45, White}, {30, 51, Ink}, {90, 55, RGB(0, 150, 0)}}},
        {"the stack back blank side down", DuplexOverlay(doBlankSheets) | DuplexOverlay(doBlankSideDown),
         {{30, 44, Ink}, {30, 51, Tray}, {90, 50, RGB(200, 40, 0)}}},
        {"the output tray, printed side up", DuplexOverlay(doOutputFaceUp) | DuplexOverlay(doOutputTray),
         {{15, 23, Tray}, {15, 19, White}, {15, 16, Ink}}},
        {"the output tray, printed side down", DuplexOverlay(doOutputTray), {{15, 23, Tray}, {15, 19, White}, {15, 16, White}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap picture;
        ComposeDuplexPicture(picture, c.Overlays);
        ASSERT_GT(picture.Width(), 0);
        EXPECT_EQ(picture.Width() * DuplexPictureHeight, picture.Height() * DuplexPictureWidth);
        const double scale = double(picture.Width()) / DuplexPictureWidth;
        for (const TProbe& p : c.Probes) {
            const int x = static_cast<int>(p.X * scale + scale / 2), y = static_cast<int>(p.Y * scale + scale / 2);
            EXPECT_EQ(picture.Canvas().Pixel(x, y), p.Color) << "at " << p.X << ", " << p.Y;
        }
        // The see-through colour of the overlays never shows.
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) ASSERT_NE(picture.Canvas().Pixel(x, y), RGB(255, 0, 255));
    }
}

TEST(DuplexPictures, ABookIsBoundBetweenItsPagesSideBySideATabletAlongTheTopOfTheBackPage) {
    constexpr COLORREF White = RGB(255, 255, 255);
    constexpr COLORREF Ink = RGB(0, 0, 170);
    constexpr COLORREF Binding = RGB(64, 64, 64);
    struct TCase {
        bool Tablet;
        std::vector<std::pair<POINT, COLORREF>> Probes;
    };
    const TCase cases[] = {
        // The binding runs down between the pages; the left page's fourth
        // line beside it.
        {false, {{{48, 30}, Binding}, {{20, 36}, Ink}, {{48, 8}, White}}},
        // The binding runs across; nothing beside the pages; the lower page
        // is turned, its first line at its bottom.
        {true, {{{48, 36}, Binding}, {{20, 36}, White}, {{48, 9}, Ink}, {{48, 62}, Ink}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tablet ? "tablet" : "book");
        TBitmap picture;
        DrawBindingPicture(picture, c.Tablet);
        ASSERT_GT(picture.Width(), 0);
        const double scale = double(picture.Width()) / DuplexPictureWidth;
        for (const auto& [at, color] : c.Probes)
            EXPECT_EQ(picture.Canvas().Pixel(static_cast<int>(at.x * scale + scale / 2), static_cast<int>(at.y * scale + scale / 2)),
                      color)
                << "at " << at.x << ", " << at.y;
    }
}

TEST(DuplexPictures, TheStepDialogShowsTheWayTheStackGoesBack) {
    TDuplexAnswers front, back;
    front.FaceCode = 1;
    back.FaceCode = 2;
    EXPECT_EQ(TwoSidedStepOverlays(0, front), DuplexOverlay(doBlankSheets));
    EXPECT_EQ(TwoSidedStepOverlays(1, front), DuplexOverlay(doBlankSheets) | DuplexOverlay(doBlankSideUp));
    EXPECT_EQ(TwoSidedStepOverlays(1, back), DuplexOverlay(doBlankSheets) | DuplexOverlay(doBlankSideDown));
}

}  // namespace
