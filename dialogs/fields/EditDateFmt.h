#pragma once
// The Edit Date/Time Format dialog: one date or time picture in an edit,
// its rendering of the moment for the language as the preview, and a
// legend of the picture's letters (the time letters only for a time
// format). The preview shows in the language's character set. An empty
// picture is refused.

#include "foundation/controls/EditW.h"
#include "dialogs/fields/LanguageSampleFont.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/Memo.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

class TEditDateFmtForm : public TStdDlgForm {
public:
    TEditDateFmtForm(const AnsiString& picture, bool isTime, Integer language, TDateTime moment);

    // The preview follows the picture.
    void FormatChanged();
    // OK refuses an empty picture.
    void DlgButtonClick(TControl& sender) override;

    TLabel FormatLbl, PreviewLbl, LegendLbl;
    TEditW FormatEdt, PreviewEdt;
    TMemo LegendMemo;

private:
    Integer language_;
    TDateTime moment_;
    TLanguageSampleFont previewFont_;
};

// The legend of the letters: the date ones and then the time ones, or the
// time ones alone, with the two closing notes.
AnsiString DateTimeLegend(bool isTime);

// Runs the dialog on the picture; true on OK, and only then is the picture
// replaced.
bool ExecuteEditDateFormatDialog(AnsiString& picture, bool isTime, Integer language, TDateTime moment = Now());
