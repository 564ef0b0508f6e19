#pragma once
// The hyperlink dialog ("Insert Hyperlink", "Edit Hyperlink"): the link's
// target (a file, a web or mail address, "#" and a bookmark of this
// document, or a document, "#" and a bookmark in it), its ScreenTip and,
// when the selection is plain text, the text it shows. OK checks the
// target and inserts the HYPERLINK field at the selection, or replaces the
// instruction of the link being edited; Deactivate removes the link and
// keeps its text. The dialog changes the document itself.

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;

class THyperlinkForm : public TStdDlgForm {
public:
    // The text the display edit shows when the selection is more than
    // plain text (the selection itself becomes the link's text).
    static constexpr const char* LockedText = "<<< Current document selection >>>";

    // Opens on the document's selection: on the link at the caret when
    // there is one (editing), else for a new link, with the web address or
    // file path around the caret selected and proposed as the target.
    explicit THyperlinkForm(TDoc& doc);

    // The link being edited (observed; nullptr when inserting) and whether
    // the selection's text may be replaced by the display edit.
    TField* Editing() const { return editing_; }
    bool TextLocked() const { return locked_; }

    // The OK checks and the change; false (the dialog stays, the focus in
    // the target) when a check fails or the user turns back.
    bool Accept();
    // Collapses a selection the dialog made to the caret (Cancel).
    void Restore();
    void DlgButtonClick(TControl& sender) override;

    TLabel TextLbl, TipLbl, URLLbl, NoteLbl;
    TEdit TextEdt, TipEdt, URLEdt;
    TButton RmvBtn;

private:
    TDoc& doc_;
    TField* editing_ = nullptr;
    bool hadSelection_ = false;
    bool locked_ = false;
};

// The dialog on the active document, modally; true when it changed the
// document.
bool ExecuteHyperlinkDialog(TDoc& doc);
