// The Page Settings dialog is not built yet: the entry point answers as
// the dialog does when it is accepted as it opens: OK, the page parameters
// unchanged, the first "Apply to" choice it offers.

#include "dialogs/PageSettingsDlg.h"

#include "document/model/Document.h"
#include "platform/rtl/StringList.h"

bool ExecutePageSettingsDialog(TDoc& doc, TPageParams&, Byte& applyTo) {
    TStringList choices;
    applyTo = 255;
    doc.GetApplyToChoices(0, choices, applyTo);
    return true;
}
