#pragma once
// "Symbols & Characters": a floating, stay-on-top window that inserts any
// character of any installed font into the active document. One instance
// is made on first use and only ever hidden; its font and character are
// kept in the options ("InsSymbol_Font", "InsSymbol_Symbol").

#include "dialogs/format/CharMap.h"
#include "foundation/forms/FloatingNonModalForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

// The bit of the internal options' flags that shows codes in hexadecimal.
constexpr Integer HexSymbolCodesFlag = 0x100000;

class TInsertSymbolForm : public TFloatingNonModalForm {
public:
    TInsertSymbolForm();

    // Shows the window in front (where the user left it) with the grid
    // focused.
    void Open();
    // Hiding the active window gives the keyboard back to the document's
    // window.
    void SetVisible(bool visible) override;

    // The main map shows the font (one not installed: "Symbol") with the
    // code selected.
    void SelectFontAndChar(const AnsiString& fontName, Integer code);
    // The code edit read in its base: 0x80000000 when it is no number.
    Integer CodeEditValue() const;
    // Inserts the character of the code edit into the active document:
    // when the font lacks it, says so and offers to look for an installed
    // font that has it.
    void InsertSymbol();

    TLabel FontLbl, CodeLbl;
    TComboBox FontCmbBx;
    TCharMap CharMap;
    TEdit CodeEdt;
    TRadioButton DecRadBtn, HexRadBtn;
    TButton InsertBtn, CloseBtn;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    bool Hexadecimal() const;
    void ShowCode(Integer code);
    void MapSelected();
    void CodeEdited();
    void BaseChanged(TCheckBox& sender);
    void FontChosen();
    void ChooseFontInList(const AnsiString& name);

    // Set while the window changes its own controls.
    bool updating_ = false;
};

// The window, made on first use.
TInsertSymbolForm& GetInsertSymbolForm();
