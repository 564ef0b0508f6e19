#pragma once
// A multi-line edit box: the edit box's text and keys, with Enter starting
// a new line ("\r\n"), a paste keeping its lines, and the text drawn line
// by line from the top.

#include "platform/gui/Edit.h"

class TMemo : public TEdit {
public:
    TMemo();

    // The lines between "\r\n", "\r" or "\n" breaks (one empty line for an
    // empty text).
    std::vector<WideString> Lines() const;

    // Enter and Esc stay in the box too; Tab still leaves it.
    UINT DialogCode() const override { return TEdit::DialogCode() | DLGC_WANTALLKEYS; }
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint(HDC dc) override;
};
