#pragma once
// The "Hyphenation: <language>" dialog: the document's hyphenation
// settings (automatic hyphenation, capitals, the zone in the user's
// measurement unit, the limit of consecutive hyphenated lines with 0 shown
// as "No limit") and the Manual button that starts manual hyphenation.

#include <functional>

#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"
#include "platform/rtl/SysTypes.h"

// The bits of the document's hyphenation options.
constexpr Integer HyphenateCapitalsBit = 1;
constexpr Integer HyphenateAutomaticallyBit = 2;

struct THyphenationSettings {
    Integer Options = 0;  // HyphenateCapitalsBit, HyphenateAutomaticallyBit
    Integer Zone = 360;   // twips
    Integer Limit = 0;    // 0 no limit
};

class THyphOptForm : public TStdDlgForm {
public:
    THyphOptForm(const THyphenationSettings& settings, Integer language);

    TCheckBox AutoChkBx;
    TCheckBox CapsChkBx;
    TLabel ZoneLbl;
    TUpDownEdit HyphZoneUpDnEdt;
    TLabel LimitLbl;
    TUpDownEdit ConsecHyphLimitUpDnEdt;
    TButton ManualBtn;
    TButton CustomizeBtn;

    // The settings the controls show.
    THyphenationSettings Settings() const;
    // Manual with automatic hyphenation ticked asks first (optional
    // message 28); only Yes goes on, unticking it.
    void ManualBtnClick();
};

// 0 after OK, 2 after Manual (the settings written in both cases), 1 after
// Cancel. The callback, when given, runs on the form before it is shown.
int ShowHyphenationOptions(THyphenationSettings& settings, Integer language,
                           const std::function<void(THyphOptForm&)>& beforeShowing = {});
