#pragma once
// The "Smart Space Management" dialog: the punctuation a language spaces.
// The BEFORE edit lists the marks that get a space before them, the AFTER
// edit those that get one after them (the marks of neither list stay
// glued to their neighbour), each with a button choosing a mark among the
// separators, and the two-spaces-between-sentences and nonbreaking-space
// switches.

#include <functional>
#include <vector>

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "language/autocorrect/AutocorrectLangOptions.h"
#include "dialogs/writing/AutocorrectFonts.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"

class TAutocorrectRulesForm : public TStdDlgForm {
public:
    explicit TAutocorrectRulesForm(const TAutocorrectLangOptions& options);

    // The marks' face (outliving the edits that show it).
    TAutocorrectFonts Fonts;

    TLabel RightAdjLbl;
    TEditW RightAdjEdt;
    TLabel LeftAdjLbl;
    TEditW LeftAdjEdt;
    TCheckBox TwoSpacesChkBx;
    TCheckBox NonbrSpcsChkBx;
    // Each puts a mark chosen among the separators into its edit.
    TButton RightCharMapBtn;
    TButton LeftCharMapBtn;

    // The marks of the set shown as the edits show them: every separator
    // that is not a member, separated by spaces.
    static WideString SpacedMarks(const TAutocorrectLangOptions& options, const std::array<Byte, 256>& set);
    // The controls written into the language's sets and switches.
    void Apply(TAutocorrectLangOptions& options) const;
    // Appends the mark to the edit unless it holds it (after a space when
    // the edit is not empty), and selects it.
    static void AddMark(TEditW& edit, WideChar mark);

private:
    void ChooseMark(TEditW& edit);

    std::vector<Integer> marks_;
};

// Shows the dialog for the language's options; true after OK, which wrote
// the changes. The callback, when given, runs on the form before it is
// shown.
bool ShowSmartSpaceRulesDialog(TAutocorrectLangOptions& options,
                               const std::function<void(TAutocorrectRulesForm&)>& beforeShowing = {});
