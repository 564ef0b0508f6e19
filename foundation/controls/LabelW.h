#pragma once
// A label whose caption is read and written as UTF-16.

#include "platform/gui/Label.h"

class TLabelW : public TLabel {
public:
    TLabelW();

    WideString GetWideText() const;
    // Sets the caption and sends CM_TEXTCHANGED, only when it differs.
    void SetWideText(const WideString& text);
};
