#pragma once
// The hyperlink dialog ("Insert Hyperlink", "Edit Hyperlink"): the link's
// target (a file, a web or mail address, "#" and a bookmark of this
// document, or a document, "#" and a bookmark in it), its ScreenTip and,
// when the selection is plain text, the text it shows. The target can be
// chosen as a file (made relative to the document's folder when the
// program-wide option asks), as a bookmark of the document or as one of
// another document. OK checks
// the target and inserts the HYPERLINK field at the selection, or
// replaces the instruction and the shown text of the link being edited,
// undone in one step; Deactivate removes the link and keeps its text. The
// dialog changes the document itself.

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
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
    // File...: the chosen file's path becomes the target.
    void ChooseFile();
    // Bookmark from the active document...: "#" and the chosen bookmark
    // become the target; false when none was chosen.
    bool ChooseBookmark();
    // Bookmark from another document...: a document chosen in the Open
    // Document dialog (starting at the one chosen here last), then one of
    // its bookmarks; its path, "#" and the bookmark become the target.
    void ChooseBookmarkInOtherDocument();

    TLabel TextLbl, TipLbl, URLLbl, NoteLbl;
    TEditW TextEdt, TipEdt, URLEdt;
    TButton FileBtn, BookmarkBtn, OtherBookmarkBtn, RmvBtn;
    TCheckBox RelPathChkBx;

private:
    // The shown text of the edited link becomes the text edit's.
    void ReplaceShownText();

    TDoc& doc_;
    TField* editing_ = nullptr;
    bool hadSelection_ = false;
    bool locked_ = false;
};

// The chosen file's path as a link target: relative to the folder of the
// document (when it has a file) if the option asks for relative paths.
AnsiString LinkTargetForFile(const AnsiString& file, const AnsiString& documentFile, bool relative);

// The dialog on the active document, modally; true when it changed the
// document.
bool ExecuteHyperlinkDialog(TDoc& doc);
