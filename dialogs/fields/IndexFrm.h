#pragma once
// The Index dialog: an index laid out indented or run-in, its page numbers
// right-aligned after a tab leader (indented only), its columns ("Auto"
// for as many as the section has), letter headings between the groups and
// the language the entries are sorted by, with a preview of an index so
// made. It edits the parse of an INDEX instruction and builds the new
// instruction on OK.

#include <vector>

#include "dialogs/fields/ScrollingPreview.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"

class TDoc;

// The INDEX instruction of a parse: columns only where they are allowed
// and above 0, headings, run-in or right-aligned page numbers with their
// leader, and always the sorting language.
WideString BuildIndexInstruction(const TIndexOptions& options, bool columnsAllowed);

// Fills a window-less document with what the preview shows: the index the
// instruction makes of a sample of many pages (entries and subentries, a
// cross-reference and a page range over a bookmark), alone, on a page
// width twips wide, its columns equal and 144 twips apart.
void MakeIndexPreview(TDoc& scratch, const WideString& instruction, Integer width);

class TIndexForm : public TStdDlgForm {
public:
    // sectionColumns: the columns of the section at the caret, which the
    // preview shows for "Auto".
    TIndexForm(const TIndexOptions& options, bool columnsAllowed, Integer sectionColumns = 1);

    TIndexOptions Data;
    TDlgFormManager Manager;

    bool ColumnsAllowed() const { return columnsAllowed_; }
    // The instruction the preview shows: the one OK gives, but "Auto"
    // columns stand for the section's.
    WideString PreviewInstruction() const;
    // An invalid columns value is reported (and the result is false).
    bool ValidateData();
    void DlgButtonClick(TControl& sender) override;
    // The wheel turned over the preview scrolls it, wherever the focus is.
    void WndProc(TMessage& message) override;

    TLabel TypeLbl, LeaderLbl, ColLbl, LangLbl;
    TRadioButton IndentedBtn, RunInBtn;
    TCheckBox AlignNumChkBx, HChkBx;
    TComboBox TabLeaderCmbBx, LangCmbBx;
    TUpDownEdit ColUpDnEdt;
    TLabel PreviewLbl;
    TScrollingPreview PreviewBox;

    // The preview's index drawn on the window colour, scrolled up by top
    // pixels.
    void PaintPreview(HDC dc, const RECT& client, int top);

private:
    void GetDataFromControls(TControl* sender);
    void SetDataToControls();

    bool columnsAllowed_;
    Integer sectionColumns_;
    std::vector<TRadioButton*> typeGroup_;
};

// Runs the dialog on an INDEX instruction; columnsAllowed is false with
// the caret in a table; sectionColumns are the columns of the caret's
// section. True on OK with the instruction replaced.
bool ExecuteIndexDialog(WideString& instruction, bool columnsAllowed, Integer sectionColumns);
