// The About box: its text names the program, its version and the cipher
// strength; the picture is drawn on the white page at its own size and
// place scaled to the screen, and both Enter and Esc close the box.

#include <gtest/gtest.h>

#include <string>

#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/PngDecode.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "shell/ShellDialogs.h"
#include "shell/help/AboutForm.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/SaveTestSupport.h"

namespace {

TEST(AboutFormTest, TheTextNamesTheProgramItsVersionAndTheCipher) {
    const AnsiString text = AboutText();
    EXPECT_EQ(text.rfind("Quorvane Word Processor (version 4.0.2.2)\rCipher strength: 256-bit\r\r", 0), 0u) << text;
    TAboutForm form;
    EXPECT_EQ(form.Caption(), "About Quorvane Word Processor");
    EXPECT_EQ(form.Lbl.Caption(), text);
    EXPECT_TRUE(form.OkBtn.Default);
    EXPECT_TRUE(form.OkBtn.Cancel);
}

TEST(AboutFormTest, ThePictureIsDrawnOnTheWhitePageAtItsScaledPlace) {
    const RECT r = TAboutForm::PictureBounds();
    EXPECT_EQ(r.left, ScaleByDpi(10));
    EXPECT_EQ(r.top, ScaleByDpi(10));
    EXPECT_EQ(r.right - r.left, ScaleByDpi(130));
    EXPECT_EQ(r.bottom - r.top, ScaleByDpi(270));

    const std::string shot = qrv::test::SandboxFile("about.png");
    OnNextModalForm([&](HWND wnd) {
        ProcessQueuedMessages();
        UpdateWindow(wnd);
        EXPECT_TRUE(DumpWindowTreeToPng(wnd, shot));
    });
    QueueModalAnswer(1);
    ShowAboutDialog();
    const std::string bytes = qrv::test::ReadWholeFile(shot);
    TBitmap picture;
    ASSERT_TRUE(DecodePngToBitmap(bytes.data(), bytes.size(), picture));
    const auto pixel = [&](int x, int y) {
        const auto* row = static_cast<const Byte*>(picture.ScanLine(y));
        return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    };
    const COLORREF page = GetSysColor(COLOR_WINDOW);
    // The corner beside the picture, and the label's free space below its
    // text, are the page's colour.
    EXPECT_EQ(pixel(ScaleByDpi(3), ScaleByDpi(3)), page);
    EXPECT_EQ(pixel(ScaleByDpi(400), ScaleByDpi(230)), page);
    // The badge at the top of the picture is blue.
    const COLORREF badge = pixel(r.left + ScaleByDpi(65), r.top + ScaleByDpi(20));
    EXPECT_GT(GetBValue(badge), GetRValue(badge) + 60) << std::hex << badge;
}

}  // namespace
