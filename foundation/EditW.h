#pragma once
// The edit box for text in any script. The program's message loop hands
// character messages over in the ANSI code page, where a character the code
// page lacks arrives as "?"; this edit takes such characters from the wide
// copy the loop kept (LastWideCharMessage) so that they reach the text.

#include "platform/gui/Edit.h"

class TEditW : public TEdit {
public:
    TEditW();

    WideString GetWideText() const { return WideText(); }
    // Sets the text and sends CM_TEXTCHANGED, only when it differs.
    void SetWideText(const WideString& text);

    void WndProc(TMessage& message) override;
};
