#pragma once
// The "Document Formats & Templates" dialog: the template a new document of
// each savable format starts from (a name relative to the templates
// folder) and the default format of new documents. It edits its own copy
// of the record; OK gives the copy to the caller.

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TDocFmtAssocForm : public TStdDlgForm {
public:
    TDocFmtAssocForm();

    TDefDocTemplates Data;

    TLabel DocFmtLbl, TemplateLbl, DefFmtLbl;
    TListBox DocFmtLstBx;  // the five savable formats, each row's object its format index
    TEditW TemplateEdt;
    TButton ChangeTemplateBtn;
    TComboBox DocFmtCmbBx;

    void Init(const TDefDocTemplates& templates);
    // Shows the selected format's template; a named template file that is
    // missing is reported at once (the name stays).
    void DocFmtLstBxClick();
    // The template chooser, starting at the selected format's template.
    void ChangeTemplateBtnClick();
    void DocFmtCmbBxChange();

    // The record's template name of a format index.
    static AnsiString& TemplateOf(TDefDocTemplates& templates, Integer format);
};

// The dialog on the record; true (and the record replaced) on OK.
bool EditDocTemplates(TDefDocTemplates& templates);
// File > New > Formats & Templates: the dialog on the program's settings.
void RunDocTemplatesDialog();
