// The About box and its entry point.

#include "shell/help/AboutForm.h"

#include <memory>

#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "shell/ShellDialogs.h"

namespace {


constexpr const char* AboutProductName = "Quorvane Word Processor";
constexpr const char* AboutProductVersion = "4.0.2.2";
// The key length of the encrypted document format's cipher.
constexpr Integer AboutCipherBits = 256;

}  // namespace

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
    OkBtn.SetParent(this);
    OkBtn.SetBounds(ScaleDesign(340), ScaleDesign(288), ScaleDesign(75), ScaleDesign(22));
    OkBtn.SetCaption("OK");
    OkBtn.Default = true;
    OkBtn.Cancel = true;
    OkBtn.OnClick = [this](TButton&) { ModalResult = 1; };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void ShowAboutDialog() {
    auto form = std::make_unique<TAboutForm>();
    form->ShowModal();
}
