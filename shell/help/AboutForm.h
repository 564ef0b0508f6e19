#pragma once
// The About box: the program's name and version, the strength of the
// document cipher and the components the program relies on, and
// one OK button (Enter and Esc close it).

#include "foundation/forms/FormEx.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"

class TAboutForm : public TFormEx {
public:
    TAboutForm();

    TLabel Lbl;
    TButton OkBtn;
};

// The text of the box.
AnsiString AboutText();
