#pragma once
// The "Spotlight Settings" dialog: the program-wide Spotlight options (the
// "Spotlight" flag word and the "SpotlightH" minimum height) edited on
// copies, with a preview of sample paragraphs and a blinking caret; the
// settings take the copies on OK. The first-use bit is cleared whatever
// the answer, so the first-use message shows once.

#include <memory>
#include <vector>

#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "foundation/settings/Options.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/PaintBox.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TTimer;

// The flags with the dimming bits cleared and, when on, the bit of the
// level set.
Word WithSpotlightDimming(Word flags, bool on, int level);

class TSpotlightForm : public TStdDlgForm {
public:
    TSpotlightForm(Word flags, Integer height);
    ~TSpotlightForm() override;

    // OK with the height box ticked and an invalid number keeps the
    // dialog open.
    void DlgButtonClick(TControl& sender) override;
    // The controls from the copies.
    void Refresh();
    // A control changed: the copies follow it, then the controls and the
    // preview.
    void ControlChange(TControl& sender);
    // The preview caret blinks unless the text cursor is hidden.
    void BlinkCaret();

    void WndProc(TMessage& message) override;

    // The copies being edited.
    Word Flags;
    Integer MinHeight;
    // The preview's caret shows now.
    bool CaretShown = true;

    TLabel SpotLbl;
    TRadioButton LineBtn, ParBtn;
    TCheckBox BlurBox, DimBox;
    TComboBox DimBox2;
    TCheckBox CenterBox, HBox;
    TUpDownEdit HEdit;
    TLabel HLbl;
    TCheckBox CursorBox;
    TLabel PreviewLbl;
    TPaintBox PreviewImg;

private:
    void PaintPreview(HDC dc, const RECT& client);

    std::vector<TRadioButton*> group_;
    std::unique_ptr<TTimer> blink_;
    bool refreshing_ = false;
};

// Runs the dialog on the flags and the height: true on OK with both
// written back; either way the first-use bit is cleared in the flags.
bool ShowSpotlightSettings(Word& flags, Integer& height);
