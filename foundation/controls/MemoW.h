#pragma once
// The multi-line edit box for text in any script: characters the ANSI code
// page lacks are taken from the message loop's wide copy, as in TEditW.

#include "platform/gui/Memo.h"

class TMemoW : public TMemo {
public:
    TMemoW();

    WideString GetWideText() const { return WideText(); }
    // Sets the text and sends CM_TEXTCHANGED, only when it differs.
    void SetWideText(const WideString& text);

    void WndProc(TMessage& message) override;
};
