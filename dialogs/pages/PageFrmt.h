#pragma once
// The Page Settings dialog: margins (inside and outside ones when mirrored),
// header and footer distances, paper size and orientation, the header and
// footer layout flags, endnote suppression and, through the Line Numbers
// dialog, line numbering, with a thumbnail of the page and the "Apply to"
// choice. It edits a private copy of a page record; the caller's record
// changes only on OK. The tab page last shown and a copied page record (the
// "Copy" and "Paste" buttons) are kept for the run.

#include <functional>
#include <optional>
#include <vector>

#include "dialogs/pages/PageThumbnail.h"
#include "document/model/Section.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// Makes a page record the default page settings (asking the user first);
// the dialog's "Default..." button is shown only when it is given one.
using TMakeDefaultPageSettings = std::function<void(const TPageParams& params)>;

// The printer's smallest margins (left, top, right, bottom, twips) for a
// page, and whether the document's pages use header or footer areas: what
// the OK check compares the margins with.
struct TPrintableArea {
    RECT MinMargins{};
    bool HeadersOrFooters = false;
};

class TPageFormatForm : public TStdDlgForm {
public:
    // The least text a page keeps between its margins, twips.
    static constexpr Integer MinTextExtent = 180;

    // The apply-to choices as texts with their codes as objects, and the
    // code chosen at first (one the choices offer).
    TPageFormatForm(const TPageParams& params, const TStrings& applyToChoices, Byte applyTo,
                    TMakeDefaultPageSettings makeDefault);

    TPageParams Data;
    // The answer of the printable-area check (the document's printer and
    // pages); the form asks it with the record at OK.
    std::function<TPrintableArea(const TPageParams& params)> GetPrintableArea;
    TDlgFormManager Manager;

    // The code of the chosen "Apply to" item.
    Byte ApplyTo() const;
    // The OK checks: every edit valid, the margins leave room for the
    // text, the margins inside the printable area (or the user keeps them);
    // true when the dialog may close.
    bool CheckMargins();
    void DlgButtonClick(TControl& sender) override;

    TPageControl Pages;
    TTabSheet MarginsPage, FormatPage, LayoutPage;
    TLabel TopMarginLbl, BottomMarginLbl, LeftMarginLbl, RightMarginLbl, HeadMargLbl, FootMargLbl;
    TUpDownEdit TopMarginUpDnEdt, BottomMarginUpDnEdt, LeftMarginUpDnEdt, RightMarginUpDnEdt;
    TCheckBox MirrorMarginChkBx;
    TGroupBox FromEdgeGrpBx;
    TUpDownEdit HeadMargUpDnEdt, FootMargUpDnEdt;
    TLabel PredefPageInfoLbl, PageWidthLbl, PageHeightLbl;
    TComboBox PredefPageInfoCmbBx;
    TUpDownEdit PageWidthUpDnEdt, PageHeightUpDnEdt;
    TGroupBox OrientationGrpBx;
    TRadioButton PortraitRadBtn, LandscapeRadBtn;
    TPageThumbnail PortraitImg, LandscapeImg;
    TGroupBox HeadFootGrpBx;
    TCheckBox DifferHeadFootChkBx, DifferFirstPageChkBx, SuppressEndnotesChkBx;
    TButton LineNumBtn;
    TGroupBox PreviewGrpBx;
    TPageThumbnail PreviewImg;
    TLabel ApplyToLbl;
    TComboBox ApplyToCmbBx;
    TButton DefaultBtn, CopyBtn, PasteBtn;

private:
    void GetDataFromControls(TControl* sender);
    void SetDataToControls();
    void PaperChosen();
    void OrientationClicked();
    void FillPaperList(bool withCustom);
    void ReleaseSizeEdits();
    void ReleaseAllEdits();

    TMakeDefaultPageSettings makeDefault_;
    std::vector<TRadioButton*> orientationGroup_;
};

// Runs the dialog on the record of the document's sections: true on OK,
// with the record as edited and applyTo the code of the "Apply to" choice
// (at... of Document.h). On Cancel both stay as they were. Either way the
// tab page shown is offered first the next time.
// sectionOnly: the dialog edits the caret's section alone ("Apply to"
// offers only "This section", disabled).
bool ExecutePageSettingsDialog(TDoc& doc, TPageParams& params, Byte& applyTo,
                               const TMakeDefaultPageSettings& makeDefault = {}, bool sectionOnly = false);

// The dialog's tab pages, in their order; the next dialog opens on the one
// set here (else on the one shown last).
enum : int { psMarginsPage = 0, psFormatPage = 1, psLayoutPage = 2 };
void SetPageSettingsPage(int page);

// The page record the "Copy" button keeps for the run, if any; Paste takes
// it back.
std::optional<TPageParams>& CopiedPageSettings();
