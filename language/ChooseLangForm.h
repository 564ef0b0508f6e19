#pragma once
// The Choose Language dialog: the recent languages first (a line under the
// last of them), optionally the no-language entry, then every language the
// language manager lists, and last the given language when it is none of
// these. The given language is selected where it first appears; a double
// click acts as OK.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

// The language of no selection.
constexpr Cardinal NoLanguageChosen = 0x80000000u;

class TChooseLangForm : public TStdDlgForm {
public:
    // options: the cl* bits of LangPickers.h.
    TChooseLangForm(Cardinal language, Byte options, Integer helpTopic);

    TListBox LangLstBx;

    // The language of the selected entry (NoLanguageChosen when none).
    Cardinal Chosen() const;
    // The number of recent languages at the top of the list.
    int RecentCount() const { return recent_; }

private:
    int recent_ = 0;
};
