#pragma once
// The Table Of Contents dialog: the title and whether it shows, whether
// page numbers show and stand right-aligned after a tab leader, how many
// heading levels are listed, and where the line formats come from, with
// a preview of the table those choices make. It edits a private copy of
// the program-wide table-of-contents options; they change only on OK.

#include <vector>

#include "foundation/controls/EditW.h"
#include "dialogs/fields/ScrollingPreview.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "foundation/settings/Options.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"

class TDoc;
class TStyleList;

// The numbering a set of line styles (TOC 1 to TOC 9) shows: right
// alignment only when every one of them there has tab stops, and, when any
// has, the leader of their last tab stops (kept as -1, mixed, when those
// differ); the leader stays as it was when none has tab stops.
void TakeTocNumberingFromStyles(const TStyleList& styles, TGenerateTOC_Options& options);

// Fills a window-less document with what the preview shows: nine
// paragraphs, the i-th holding "Heading i" in that heading style, and
// before them the table of contents the options make of them, with the
// line formats of source (the document being edited; may be null); its
// page is width twips wide, without margins.
void MakeTocPreview(TDoc& scratch, const TGenerateTOC_Options& options, TDoc* source, Integer width);

class TTOCForm : public TStdDlgForm {
public:
    // source: the document whose formats "This document" means (observed;
    // may be null); templates: those offered to take the formats from
    // (names relative to the templates folder). A template of the options
    // that is not offered is not kept.
    explicit TTOCForm(const TGenerateTOC_Options& options, TDoc* source = nullptr,
                      std::vector<AnsiString> templates = {});

    TGenerateTOC_Options Data;
    TDlgFormManager Manager;

    // Show levels must be valid (else it is reported and the result is
    // false).
    bool ValidateData();
    void DlgButtonClick(TControl& sender) override;
    // The wheel turned over the preview scrolls it, wherever the focus is.
    void WndProc(TMessage& message) override;

    TCheckBox ShowTitleChkBx;
    TEditW TitleEdt;
    TCheckBox PageNumChkBx, RightAlignChkBx;
    TLabel LeaderLbl, LevelLbl, FormatLbl;
    TComboBox LeaderCmbBx, FormatCmbBx;
    TUpDownEdit LevelUpDnEdt;
    TLabel PreviewLbl;
    TScrollingPreview PreviewBox;

    // The preview's first page drawn on the window colour, down to the
    // end of the table, scrolled up by top pixels.
    void PaintPreview(HDC dc, const RECT& client, int top);

private:
    void GetDataFromControls(TControl* sender);
    void SetDataToControls();

    TDoc* source_;
    std::vector<AnsiString> templates_;
};

// Runs the dialog on the program-wide options (Options.Internal.Toc), the
// preview in the formats of source (may be null), offering the templates;
// true on OK, and only then are they replaced.
bool ExecuteTOCDialog(TDoc* source, const std::vector<AnsiString>& templates);
