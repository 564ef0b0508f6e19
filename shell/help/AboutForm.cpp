// The About box and its entry point.

#include "shell/help/AboutForm.h"

#include <exception>
#include <memory>

#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "shell/ShellDialogs.h"

namespace {


constexpr const char* AboutProductName = "Quorvane Word Processor";
// Stands on its own: RunningVersion in UpdateCheck.h holds the same number, and neither follows
// the other.
constexpr const char* AboutProductVersion = "4.0.2.2";
// The key length of the encrypted document format's cipher.
constexpr Integer AboutCipherBits = 256;

// The picture resource; false when it is missing or unreadable.
bool LoadAboutPicture(TBitmap& picture) {
    // A failed load is turned into false, so the box still opens, only without its picture.
    try {
        LoadPngResource("ABOUT", picture);
    } catch (const std::exception&) {
        return false;
    }
    return picture.Width() > 0 && picture.Height() > 0;
}

// The picture's place: its own size and its place scaled to the screen.
RECT PlaceOf(const TBitmap& picture) {
    // Width and height are scaled apart from the offset, and both PictureBounds and Paint take
    // their rectangle from here, so they agree.
    const int x = ScaleByDpi(10), y = ScaleByDpi(10);
    return RECT{x, y, x + ScaleByDpi(picture.Width()), y + ScaleByDpi(picture.Height())};
}

}  // namespace

// "\r" breaks the lines of the label.
AnsiString AboutText() {
    return Format("%s (version %s)\rCipher strength: %d-bit\r\r"
                  "Encrypted documents use a 256-bit block cipher.\r\r"
                  "This software is based in part on the work of the Independent JPEG Group.\r\r"
                  "Compression by the zlib library.",
                  AnsiString(AboutProductName), AnsiString(AboutProductVersion), AboutCipherBits);
}

TAboutForm::TAboutForm() {
    ReadState(424, 319);
    SetCaption(Format("About %s", AnsiString(AboutProductName)));
    Lbl.SetParent(this);
    Lbl.SetBounds(ScaleDesign(151), ScaleDesign(10), ScaleDesign(263), ScaleDesign(230));
    Lbl.SetCaption(AboutText());
    // The same system colour that Paint fills the page with, so the label does not show as a box.
    Lbl.BackColor = COLOR_WINDOW;
    OkBtn.SetParent(this);
    OkBtn.SetBounds(ScaleDesign(340), ScaleDesign(288), ScaleDesign(75), ScaleDesign(22));
    OkBtn.SetCaption("OK");
    OkBtn.Default = true;
    OkBtn.Cancel = true;
    // Setting ModalResult is what ends ShowModal in ShowAboutDialog.
    OkBtn.OnClick = [this](TButton&) { ModalResult = 1; };
    // Centred on the primary screen: a form 424 wide on a screen of 1920 starts at (1920 - 424) /
    // 2 = 748.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Loads the picture anew for each call, just to learn its size.
RECT TAboutForm::PictureBounds() {
    TBitmap picture;
    return LoadAboutPicture(picture) ? PlaceOf(picture) : RECT{};
}

void TAboutForm::WndProc(TMessage& message) {
    // Painting is finished here and does not reach the base class; every other message does.
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { Paint(dc); });
        return;
    }
    TFormEx::WndProc(message);
}

void TAboutForm::Paint(HDC dc) {
    // The page is filled before the picture is tried, so a missing picture leaves a plain
    // background.
    FillSysColor(dc, ClientRect(), COLOR_WINDOW);
    // Loaded and resampled on every paint; nothing is kept between them.
    TBitmap picture;
    if (!LoadAboutPicture(picture)) return;
    const RECT r = PlaceOf(picture);
    // HALFTONE averages source pixels, which keeps the picture smooth when its scaled size differs
    // from its own.
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, picture.Canvas().Handle(), 0, 0,
               picture.Width(), picture.Height(), SRCCOPY);
}

void ShowAboutDialog() {
    auto form = std::make_unique<TAboutForm>();
    form->ShowModal();
}
