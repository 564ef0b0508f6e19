#pragma once
// The small window the update check shows while it fetches the update
// description: a tool window with the check's caption saying "Contacting
// remote host %s. Please wait...", centred on the screen, as wide as the
// text. The user cannot close it; the check frees it once the answer is in.

#include "platform/gui/Form.h"
#include "platform/gui/Label.h"
#include "platform/rtl/SysTypes.h"

class TContactingForm : public TForm {
public:
    TContactingForm(const AnsiString& caption, const AnsiString& host);

    // Shows the window and lets it paint before the caller blocks.
    void ShowNow();
    // Only the check ends the window.
    bool CloseQuery() override;

    TLabel TextLbl;

protected:
    void CreateParams(TCreateParams& params) override;
};
