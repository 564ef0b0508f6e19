#pragma once
// A dialog's row of small picture buttons drawn as the toolbars' buttons
// (flat, framed under the pointer, pressed while held): each shows a
// picture of the toolbar strip, has its hint and runs its click. The
// buttons are the command layer's, so the program makes the bar for the
// dialog (TCommandServices::MakePictureBar in CommandServices.h).

#include <functional>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TWinControl;

class TPictureButtonBar {
public:
    struct TItem {
        // A command id or one of the strip's own picture ids.
        Integer Picture = 0;
        AnsiString Hint;
        std::function<void()> OnClick;
    };

    virtual ~TPictureButtonBar() = default;
    // The bar's window; the dialog makes it its child and places it. It is
    // as large as its buttons.
    virtual TWinControl& Control() = 0;
    // Shows or hides the picture's button; the others keep their places.
    virtual void SetButtonVisible(Integer picture, bool visible) = 0;
    virtual bool ButtonVisible(Integer picture) const = 0;
    virtual AnsiString ButtonHint(Integer picture) const = 0;
    virtual void SetButtonHint(Integer picture, const AnsiString& hint) = 0;
    // Shows the picture's button pressed down (an option that is on) or up.
    virtual void SetButtonDown(Integer picture, bool down) = 0;
    virtual bool ButtonDown(Integer picture) const = 0;
    // Where the picture's button lies in the bar, an empty rectangle when
    // the bar has none.
    virtual RECT ButtonRect(Integer picture) const = 0;
};
