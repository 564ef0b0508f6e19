#pragma once
// The "AutoCorrect - Additional Options" dialog: one check box for each of
// a language's own autocorrect options (French ligatures, spaced
// thousands, unaccented capitals; Spanish ordinal letters), bit i of the
// language's option word for the i-th box.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/rtl/SysTypes.h"

class TAutocorrectAdditionalOptionsForm : public TStdDlgForm {
public:
    TAutocorrectAdditionalOptionsForm(const AnsiString& caption, const std::vector<AnsiString>& texts, Integer flags);

    std::vector<std::unique_ptr<TCheckBox>> Boxes;

    // The option word with the boxes' bits written into it.
    Integer Flags(Integer flags) const;
};

// Shows the options; true after OK, which wrote the ticked boxes' bits
// into flags (the bits beyond the boxes kept). The callback, when given,
// runs on the form before it is shown.
bool ShowAutocorrectAdditionalOptions(const AnsiString& caption, const std::vector<AnsiString>& texts, Integer& flags,
                                 const std::function<void(TAutocorrectAdditionalOptionsForm&)>& beforeShowing = {});
