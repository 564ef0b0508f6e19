// The large preview windows of the file dialogs: the picture window's
// size and zoom (and its proportions when sized by hand), the document
// window's keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <fstream>
#include <string>

#include "document/layout/DocPreview.h"
#include "document/model/Document.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/User.h"
#include "shell/files/DocPreviewForm.h"
#include "foundation/forms/ImagePreviewForm.h"
#include "tests/common/Sandbox.h"
#include "tests/document/layout/PrintTestSupport.h"

namespace qrv::test {
namespace {

using PreviewFormsTest = PrintDocFixture;

TEST_F(PreviewFormsTest, APictureThatFitsTheScreenShowsAtItsSizeALargerOneMaximisedAndShrunk) {
    TBitmap small;
    small.SetSize(200, 100);
    TImagePreviewForm fits(small);
    EXPECT_EQ(fits.ZoomPercent(), 100);
    EXPECT_EQ(fits.Caption(), "Preview (zoom: 100%)");
    EXPECT_EQ(fits.WindowState(), TWindowState::wsNormal);

    TBitmap large;
    large.SetSize(2 * GetSystemMetrics(SM_CXSCREEN), 2 * GetSystemMetrics(SM_CYSCREEN));
    TImagePreviewForm shrunk(large);
    EXPECT_EQ(shrunk.WindowState(), TWindowState::wsMaximized);
    EXPECT_LT(shrunk.ZoomPercent(), 55);
    EXPECT_GT(shrunk.ZoomPercent(), 40);
}

// Sized by hand (the toolkit's window given another size, as the desktop
// gives it while an edge is dragged), the fitted picture window takes the
// picture's proportions: the side dragged stays as dragged, the other
// follows, on the screen as in the form.
TEST_F(PreviewFormsTest, TheFittedPictureWindowSizedByHandKeepsThePicturesProportions) {
    TBitmap picture;
    picture.SetSize(200, 100);
    TImagePreviewForm form(picture);
    form.Show();
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().startsWith(QStringLiteral("Preview"))) window = top;
    ASSERT_NE(window, nullptr);
    struct TCase {
        const char* Why;
        int Wider;
        int Taller;
    } cases[] = {{"wider", 200, 0}, {"taller", 0, 150}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const QSize before = window->size();
        window->resize(before.width() + c.Wider, before.height() + c.Taller);
        QApplication::processEvents();
        // The picture's area: the client less the frame around it.
        const RECT client = form.ClientRect();
        EXPECT_NEAR(client.right - 6, 2 * (client.bottom - 6), 2) << client.right << " x " << client.bottom;
        if (c.Wider != 0) EXPECT_EQ(form.Width(), before.width() + c.Wider);
        else EXPECT_EQ(form.Height(), before.height() + c.Taller);
        EXPECT_EQ(window->size(), QSize(form.Width(), form.Height())) << "the screen shows the form's size";
    }
}

// Dragged far beyond the screen, the fitted window stops at the screen's
// size with the picture's proportions.
TEST_F(PreviewFormsTest, TheFittedPictureWindowSizedByHandGrowsNoLargerThanTheScreen) {
    TBitmap picture;
    picture.SetSize(200, 100);
    TImagePreviewForm form(picture);
    form.Show();
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().startsWith(QStringLiteral("Preview"))) window = top;
    ASSERT_NE(window, nullptr);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    window->resize(window->width(), 3 * screenH);
    QApplication::processEvents();
    EXPECT_LE(form.Height(), screenH);
    EXPECT_LE(form.Width(), screenW);
    const RECT client = form.ClientRect();
    EXPECT_NEAR(client.right - 6, 2 * (client.bottom - 6), 2) << client.right << " x " << client.bottom;
    EXPECT_GT(form.Width(), screenW - 20) << "as large as the screen lets the picture be";
    EXPECT_EQ(window->size(), QSize(form.Width(), form.Height()));
}

// Full size: maximised at 100 %, a smaller picture centred, a larger one
// scrolled by the keys no further than its edges (the vertical step twice
// the sideways one); Esc closes.
TEST_F(PreviewFormsTest, AtFullSizeThePictureShowsAt100PercentAndItsKeysScrollIt) {
    TBitmap small;
    small.SetSize(200, 100);
    TImagePreviewForm centred(small, false);
    EXPECT_EQ(centred.WindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(centred.Caption(), "Preview (zoom: 100%)");
    centred.Perform(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(centred.ScrollOffset().y, 0) << "nothing to scroll";

    TBitmap large;
    large.SetSize(2 * GetSystemMetrics(SM_CXSCREEN), 2 * GetSystemMetrics(SM_CYSCREEN));
    TImagePreviewForm form(large, false);
    EXPECT_EQ(form.ZoomPercent(), 100);
    const RECT client = form.ClientRect();
    const auto key = [&](int vk) { form.Perform(WM_KEYDOWN, static_cast<WPARAM>(vk), 0); };
    key(VK_DOWN);
    key(VK_RIGHT);
    const POINT stepped = form.ScrollOffset();
    EXPECT_GT(stepped.y, 0);
    EXPECT_EQ(stepped.y, 2 * stepped.x);
    key(VK_NEXT);
    EXPECT_EQ(form.ScrollOffset().y, large.Height() - client.bottom);
    key(VK_DOWN);
    EXPECT_EQ(form.ScrollOffset().y, large.Height() - client.bottom) << "no further than the bottom";
    key(VK_HOME);
    EXPECT_EQ(form.ScrollOffset().y, 0);
    key(VK_LEFT);
    key(VK_LEFT);
    EXPECT_EQ(form.ScrollOffset().x, 0);
    key(VK_ESCAPE);
    EXPECT_EQ(form.ModalResult, 2);
}

TEST_F(PreviewFormsTest, TheDocumentWindowScrollsByItsKeysAndClosesWithEsc) {
    const std::string file = SandboxFile("pages.rtf");
    std::ofstream(file, std::ios::binary) << PagesRtf(3);
    TDocPreviewer previewer;
    ASSERT_TRUE(previewer.LoadDocument(file, 7));
    TDoc& doc = *previewer.Document();
    doc.SetZoomValues(100, zmPercent);
    doc.SetZoom(100);
    doc.PaginateAll();
    ASSERT_EQ(doc.Pages.Count(), 3);
    TDocPreviewForm form(doc);
    // Three A4 pages (1123 pixels) with their gaps.
    EXPECT_GE(form.TotalHeight(), 3 * 1123 + 40);
    const auto key = [&](int vk) { form.Perform(WM_KEYDOWN, static_cast<WPARAM>(vk), 0); };
    key(VK_NEXT);
    EXPECT_EQ(form.VertBar.Position(), form.VertBar.LargeChange);
    key(VK_END);
    const Integer bottom = form.VertBar.Position();
    EXPECT_EQ(bottom, form.TotalHeight() - form.VertBar.GetScrollInfo().nPage);
    key(VK_DOWN);
    EXPECT_EQ(form.VertBar.Position(), bottom) << "no further than the end";
    key(VK_HOME);
    EXPECT_EQ(form.VertBar.Position(), 0);
    key(VK_ESCAPE);
    EXPECT_EQ(form.ModalResult, 2);
}

}  // namespace
}  // namespace qrv::test
