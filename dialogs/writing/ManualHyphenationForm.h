#pragma once
// The "Manual Hyphenation: <language>" dialog: one word at a line end, the
// breaks the hyphenation offers marked in its box, and the gap the user
// clicks, in which Hyphenate puts the hyphen. Customize edits the user's
// hyphenated words and shows the word's breaks again. The dialog keeps its
// place for the run once the user moved it.

#include <vector>

#include "dialogs/writing/HyphenationBox.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/rtl/SysTypes.h"

class TManualHyphForm : public TStdDlgForm {
public:
    TManualHyphForm(const WideString& word, Integer language, const std::vector<Integer>& suggested,
                    Integer reservedStart, Integer reservedEnd);
    ~TManualHyphForm() override;

    TLabel Lbl1;
    THyphenationBox Box;
    TLabel Lbl2;
    TButton YesBtn;
    TButton NoBtn;
    TButton CustomizeBtn;

    // Hyphenate with a gap chosen, else Don't Hyphenate, is the default.
    void UpdateButtons();
    // The user's hyphenated words edited; the word's breaks shown again.
    void CustomizeBtnClick();

private:
    Integer language_;
    Integer reservedStart_;
    Integer reservedEnd_;
};

// Shows the dialog; false after Cancel, else true with the chosen gap
// (Hyphenate) or -1 (Don't Hyphenate).
bool ShowManualHyphenation(const WideString& word, Integer language, const std::vector<Integer>& suggested,
                           Integer reservedStart, Integer reservedEnd, Integer& chosen);
