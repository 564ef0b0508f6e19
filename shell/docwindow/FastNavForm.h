#pragma once
// "Fast Navigation", opened by three quick Ctrl releases in a document
// window: a digit key, or a click on the digit's button, marks the active
// document's place (the caret or the selection) for Ctrl and that digit
// and closes; on a digit already marked (its button drawn blue) it frees
// that slot and stays open. A marked button's hint names the document and
// the marked paragraph (the page in Print Layout).

#include <array>

#include "foundation/forms/FormEx.h"
#include "platform/gui/Label.h"
#include "platform/gui/PaintBox.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

class TFastNavForm : public TFormEx {
public:
    explicit TFastNavForm(TDoc& doc);

    // The buttons' hints and colours from the slots.
    void UpdateButtons();
    // Frees the digit's slot when it is marked, else marks the document's
    // place there and closes the dialog.
    void ToggleSlot(Integer digit);
    // The digit of button i: 1 to 9, then 0.
    static Integer DigitOfButton(int index) { return index == 9 ? 0 : index + 1; }

    void WndProc(TMessage& message) override;

    TLabel InfoLbl;
    std::array<TPaintBox, 10> Buttons;

private:
    void PaintButton(int index, HDC dc, const RECT& client);
    TDoc& doc_;
};

// Opens the dialog over the document, modal.
void ExecuteFastNavigationDialog(TDoc& doc);
