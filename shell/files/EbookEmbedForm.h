#pragma once
// TEbookEmbedForm, the "Font Embedding Exceptions" dialog of the eBook
// dialog: the installed families and the names kept in the setting
// "EbookFntEmbedEx", the ones ticked never embedded in a book.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/Strings.h"

// The family names of the setting (stored joined by "||"), and back.
std::vector<AnsiString> SplitEbookFontExceptions(const AnsiString& setting);
AnsiString JoinEbookFontExceptions(const std::vector<AnsiString>& names);

class TEbookEmbedForm : public TStdDlgForm {
public:
    // The list holds every installed family and the stored names that
    // are not installed, sorted, the stored names ticked.
    TEbookEmbedForm();

    // OK stores the ticked names as the setting.
    void DlgButtonClick(TControl& sender) override;

    TLabel NoteLbl;
    TListBox LstBx;
};
