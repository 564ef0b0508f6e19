#pragma once
// The About box: on a white page the program's picture, its name and
// version, the strength of the document cipher and the components the
// program relies on, and one OK button (Enter and Esc close it).

#include "foundation/forms/FormEx.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"

class TAboutForm : public TFormEx {
public:
    TAboutForm();

    TLabel Lbl;
    TButton OkBtn;

    // Where the picture is drawn: its own size and place scaled to the
    // screen; empty when the picture cannot be loaded.
    static RECT PictureBounds();
    void WndProc(TMessage& message) override;

private:
    void Paint(HDC dc);
};

// The text of the box.
AnsiString AboutText();
