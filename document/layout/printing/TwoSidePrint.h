#pragma once
// The step dialog of manual two-sided printing (TTwoSidePrintFrm): before
// the first pass it asks for blank sheets, between the passes it asks the
// user to put the printed stack back into the input tray, blank side up or
// down as the printer's face code says.

#include <memory>

#include "document/layout/printing/DuplexAnswers.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/gui/PaintBox.h"

class TBitmap;

class TTwoSidePrintFrm : public TStdDlgForm {
public:
    // step 0 before the first pass, 1 between the passes.
    TTwoSidePrintFrm(const AnsiString& printer, Integer sheets, Integer step, const TDuplexAnswers& answers);
    ~TTwoSidePrintFrm() override;

    // The step's picture: blank sheets in the input tray, and for the
    // second pass the way the printed stack goes back.
    TPaintBox StepImg;
    std::unique_ptr<TBitmap> Picture;
    TLabel StepLbl;
    TButton TipBtn;
};

// The text of the step: with one sheet the "first side" wording, with more
// the "%d page(s)" wording; "UP" for a printer printing on the front side
// of sheets from the input tray, else "DOWN".
AnsiString TwoSidedStepText(Integer sheets, Integer step, const TDuplexAnswers& answers);

// The overlays of the step's picture (DuplexPictures.h).
Word TwoSidedStepOverlays(Integer step, const TDuplexAnswers& answers);

// Shows the step dialog; true when the user clicks OK.
bool ShowTwoSidedStep(const AnsiString& printer, Integer sheets, Integer step, const TDuplexAnswers& answers);
