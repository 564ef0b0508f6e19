#pragma once
// The Default Language dialog: whether the document gives new text a
// language of its own, and which (the recent languages first, then
// "<none>" and every language); "Default..." makes the choice that of the
// template new documents are made from.

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

class TDefLangForm : public TStdDlgForm {
public:
    explicit TDefLangForm(TDoc& doc);

    TCheckBox DefLangChkBx;
    TComboBox LangCmbBx;
    TButton DefaultBtn;

    // The language to apply: the combo's when the box is ticked, else 0.
    Integer ChosenLanguage() const;
    // Gives the document the chosen default language as one undoable step.
    void Apply(TDoc& doc) const;
    // Asks, then gives the default template the chosen language.
    void MakeDefault() const;

private:
    int recent_ = 0;
};

// Runs the dialog on the document and applies the choice on OK.
void ShowDefaultLanguageDialog(TDoc& doc);
