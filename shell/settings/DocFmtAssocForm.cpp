// The "Document Formats & Templates" dialog.

#include "shell/settings/DocFmtAssocForm.h"

#include <memory>

#include "document/model/DocSavingOptions.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/tables/FileFormats.h"
#include "foundation/tables/ResConst.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocTemplates.h"

// Edits the template that new documents of each savable format start from, and the default format.
// Init copies the caller's record to Data and fills the list and the combo box, each row carrying
// its format index. The handlers pass that index to TemplateOf, which returns a reference into the
// record, so the same function serves reading and writing. EditDocTemplates copies Data back on OK
// only, and RunDocTemplatesDialog does the same for the program's options.
AnsiString& TDocFmtAssocForm::TemplateOf(TDefDocTemplates& templates, Integer format) {
    switch (format) {
        case fiDoc: return templates.TemplateDoc;
        case fiDocx: return templates.TemplateDocx;
        case fiEncrypted: return templates.TemplateCod;
        case fiText: return templates.TemplateTxt;
        // Every index without a case of its own shares the RTF name, so a further savable format
        // needs a case here.
        default: return templates.TemplateRtf;
    }
}

TDocFmtAssocForm::TDocFmtAssocForm() : TStdDlgForm(396, 156) {
    SetCaption("Document Formats & Templates");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    // Each label stands just before its control, so its access key reaches it.
    place(DocFmtLbl, 9, 8, 215, 16);
    DocFmtLbl.SetCaption("Document &formats:");
    place(DocFmtLstBx, 9, 26, 215, 69);
    DocFmtLstBx.OnClick = [this](TListBox&) { DocFmtLstBxClick(); };
    place(TemplateLbl, 235, 8, 153, 16);
    TemplateLbl.SetCaption("&Template:");
    place(TemplateEdt, 235, 26, 153, 21);
    TemplateEdt.ReadOnly = true;
    place(ChangeTemplateBtn, 235, 60, 153, 22);
    ChangeTemplateBtn.SetCaption("&Change Template...");
    ChangeTemplateBtn.OnClick = [this](TButton&) { ChangeTemplateBtnClick(); };
    place(DefFmtLbl, 9, 106, 215, 16);
    DefFmtLbl.SetCaption("&Default format for new documents:");
    place(DocFmtCmbBx, 9, 126, 215, 21);
    DocFmtCmbBx.Style = TComboBoxStyle::csDropDownList;
    DocFmtCmbBx.OnChange = [this](TComboBox&) { DocFmtCmbBxChange(); };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TDocFmtAssocForm::Init(const TDefDocTemplates& templates) {
    Data = templates;
    DocFmtLstBx.Clear();
    DocFmtCmbBx.Clear();
    for (Integer format = 0; format < DocumentFormatCount; ++format) {
        // Skipped formats make row numbers and format indexes differ: if format 1 were not
        // savable, row 1 would hold format 2. The handlers therefore use the row's object, not its
        // number.
        if (!IsSavableFormat(format)) continue;
        DocFmtLstBx.AddItem(DocumentFormatNames[format], format);
        DocFmtCmbBx.AddItem(DocumentFormatNames[format], format);
    }
    DocFmtLstBx.SetItemIndex(0);
    // Called directly to fill TemplateEdt for the first row. Init runs before ShowModal, so a
    // missing template file of that format is reported before the dialog appears.
    DocFmtLstBxClick();
    // When the default format is not among the rows, nothing is selected here and Data.DefDocFmt
    // keeps its value until the user picks a format.
    for (int i = 0; i < DocFmtCmbBx.Count(); ++i)
        if (DocFmtCmbBx.Object(i) == Data.DefDocFmt) DocFmtCmbBx.SetItemIndex(i);
}

void TDocFmtAssocForm::DocFmtLstBxClick() {
    const int row = DocFmtLstBx.ItemIndex();
    if (row < 0) return;
    const AnsiString& name = TemplateOf(Data, static_cast<Integer>(DocFmtLstBx.Object(row)));
    TemplateEdt.SetText(name);
    if (name.empty()) return;  // the built-in template of the format
    const TDocDispatcher& dispatcher = GetDocDispatcher();
    // Joined without a separator, so the templates folder has to come with its trailing delimiter.
    const AnsiString path = dispatcher.GetTemplatesFolder() + name;
    // A built-in template path counts as present even when there is no such file on disk.
    if (!FileExists(path) && !dispatcher.IsBuiltInTemplatePath(path))
        ShowErrorMessage(Format("Cannot open file \"%s\".", path));
}

void TDocFmtAssocForm::ChangeTemplateBtnClick() {
    const int row = DocFmtLstBx.ItemIndex();
    if (row < 0) return;
    // A copy, not a reference: the chooser works on it, and a cancelled choice leaves Data
    // unchanged.
    AnsiString name = TemplateOf(Data, static_cast<Integer>(DocFmtLstBx.Object(row)));
    if (!SelectTemplate(name, "Choose Document Template")) return;
    TemplateOf(Data, static_cast<Integer>(DocFmtLstBx.Object(row))) = name;
    // Shows the new name and checks its file in the same way as a click on the row.
    DocFmtLstBxClick();
}

void TDocFmtAssocForm::DocFmtCmbBxChange() {
    const int i = DocFmtCmbBx.ItemIndex();
    if (i >= 0) Data.DefDocFmt = static_cast<Integer>(DocFmtCmbBx.Object(i));
}

bool EditDocTemplates(TDefDocTemplates& templates) {
    auto form = std::make_unique<TDocFmtAssocForm>();
    form->Init(templates);
    if (form->ShowModal() != 1) return false;
    templates = form->Data;
    return true;
}

void RunDocTemplatesDialog() {
    TDefDocTemplates templates = Options.General.DefDocTemplates;
    if (EditDocTemplates(templates)) Options.General.DefDocTemplates = templates;
}
