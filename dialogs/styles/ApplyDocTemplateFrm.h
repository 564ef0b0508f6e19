#pragma once
// The Apply Document Template dialog: applies the styles and the page
// settings of a template or another open document to the document, as one
// undoable step "apply document template", optionally as a live preview
// that each choice replaces and Cancel takes back.

#include <vector>

#include "dialogs/styles/StyleSources.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// Bit of the internal options' flags: "Enable preview".
constexpr Integer ifTemplatePreview = 0x100;

// The page settings of the source's first section over the main text and
// every style of the source (replacing those of the same name, the lists
// they carry copied) in one operation; true when it changed something.
bool ApplyDocumentTemplate(TDoc& doc, const TDoc& source);

class TApplyTemplateForm : public TStdDlgForm {
public:
    explicit TApplyTemplateForm(TDoc& doc);

    const std::vector<TStyleSource>& Sources() const { return sources_; }
    // Takes back a preview in effect, then applies the source of the row.
    void ApplySource(int row);
    // Undoes the preview and drops its redo step.
    void UndoPreview();
    bool PreviewInEffect() const { return preview_; }
    // A click in the list or on the check box.
    void ControlChange();
    void DlgButtonClick(TControl& sender) override;

    TLabel IntroLbl;
    TListBox DocLstBx;
    TCheckBox PreviewChkBx;

private:
    TDoc& doc_;
    std::vector<TStyleSource> sources_;
    bool preview_ = false;
};

// Runs the dialog on the document; true when a template was applied.
bool ExecuteApplyTemplateDialog(TDoc& doc);
