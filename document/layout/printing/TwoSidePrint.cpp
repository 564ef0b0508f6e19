// The step dialog of manual two-sided printing.

#include "document/layout/printing/TwoSidePrint.h"

#include <memory>

#include "document/layout/printing/DuplexPictures.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"

// Builds and shows the prompt that pauses manual two-sided printing until the user has loaded the
// paper. The step number and the answers about the printer select both the wording and the picture
// overlays, so the two must read the face code alike. The form composes its picture once when
// constructed and only draws it when painting. ShowTwoSidedStep creates a new form for each prompt
// and reduces its modal result to a yes or no.
AnsiString TwoSidedStepText(Integer sheets, Integer step, const TDuplexAnswers& answers) {
    if (step == 0)
        return Format("Please place %d blank paper sheet(s) in the input tray of your printer, then click OK.", sheets);
    const char* word = (answers.FaceCode & 1) != 0 ? "UP" : "DOWN";
    if (sheets == 1)
        return Format("When printing of the first side is complete, please move the sheet of paper back into the input "
                      "tray with the blank side facing %s, then click OK.",
                      word);
    return Format("When printing of the %d page(s) is complete, please move the stack of printed pages back into the "
                  "input tray with the blank side facing %s, then click OK.",
                  sheets, word);
}

// Blank sheets appear in both steps; the arrow for the stack's direction is added only between the
// passes. Bit 0 of FaceCode decides it, as it does for the UP or DOWN in TwoSidedStepText.
Word TwoSidedStepOverlays(Integer step, const TDuplexAnswers& answers) {
    Word overlays = DuplexOverlay(doBlankSheets);
    if (step == 1) overlays |= DuplexOverlay((answers.FaceCode & 1) != 0 ? doBlankSideUp : doBlankSideDown);
    return overlays;
}

TTwoSidePrintFrm::TTwoSidePrintFrm(const AnsiString& printer, Integer sheets, Integer step, const TDuplexAnswers& answers)
    : TStdDlgForm(372, 195) {
    SetCaption(Format("Two-Sided Printing (%s)", printer.c_str()));
    Picture = std::make_unique<TBitmap>();
    // The bitmap is filled before the paint handler below is set, since that handler draws it
    // without a null check.
    ComposeDuplexPicture(*Picture, TwoSidedStepOverlays(step, answers));
    StepImg.SetParent(this);
    StepImg.SetBounds(ScaleDesign(16), ScaleDesign(16), ScaleDesign(DuplexPictureWidth), ScaleDesign(DuplexPictureHeight));
    StepImg.OnPaint = [this](TPaintBox&, HDC dc, const RECT&) {
        TCanvas canvas(dc);
        canvas.Draw(0, 0, *Picture);
    };
    StepLbl.SetParent(this);
    StepLbl.SetCaption(TwoSidedStepText(sheets, step, answers));
    StepLbl.CaptionFont = GetBoldDialogFont();
    // The text takes the width left beside the picture: 24 + 332 = 356, which leaves a margin of
    // 16 in the 372-wide design.
    StepLbl.SetBounds(ScaleDesign(24 + DuplexPictureWidth), ScaleDesign(16), ScaleDesign(332 - DuplexPictureWidth),
                      ScaleDesign(90));
    TipBtn.SetParent(this);
    TipBtn.SetCaption("Important &Tip...");
    TipBtn.SetBounds(ScaleDesign(16), ScaleDesign(110), ScaleDesign(130), ScaleDesign(25));
    // Rotating the stack matters only when printed sheets go back in, so the first step hides the
    // tip.
    TipBtn.SetVisible(step == 1);
    TipBtn.OnClick = [](TButton&) {
        ShowInfoMessage(
            "Depending on your printer's make and model and on the current printing mode (portrait or landscape), you "
            "might also need to rotate the stack of pages through 180 degrees before reinserting it into the input tray. "
            "To find out about your printer's specific behavior, we suggest that you first print short test documents "
            "both in portrait and landscape mode.");
    };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(),
              Height());
}

// Defined here because the header only forward-declares TBitmap, and the unique_ptr needs the
// complete type to delete it.
TTwoSidePrintFrm::~TTwoSidePrintFrm() = default;

// Only modal result 1 lets printing go on; any other way of closing the dialog returns false.
bool ShowTwoSidedStep(const AnsiString& printer, Integer sheets, Integer step, const TDuplexAnswers& answers) {
    auto form = std::make_unique<TTwoSidePrintFrm>(printer, sheets, step, answers);
    return form->ShowModal() == 1;
}
